// The clones that preflight placed for the frames it checked, as far as the run's ungroup
// of the items it created asks about them.
#pragma once

#include <cstdint>
#include <functional>

class UIDRef;

// The links flag of the clone entry whose placed item is the item; 0 when there is none.
//
// The clone placement is not built yet: there are no clone entries, so this answers 0. A
// test can stand a function in for it; an empty function puts the default back.
std::uint16_t GetCloneFlagOfItem(const UIDRef& item);
using GetCloneFlagOfItemFn = std::function<std::uint16_t(const UIDRef& item)>;
void SetGetCloneFlagOfItemForTesting(GetCloneFlagOfItemFn fn);
