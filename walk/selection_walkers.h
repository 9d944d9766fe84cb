// The selection walkers: one page item and everything inside it (its text, the items
// anchored there, its children), each with its own pair of callbacks.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"

class IHierarchy;

// Gives every link in the item (its hierarchy) and its descendants the new key, as far as
// the scope says: 1 and 4 the text and every frame, 2 the text and text frames only, 3 no
// text but the empty graphic frames; any other scope changes nothing. Answers 0 when done,
// 1 when a callback cannot be built or a text frame has no text, else the first non-zero
// callback result.
//
// The key-change walk is not built yet: this changes nothing and answers 0. A test can
// stand a function in for it; an empty function puts the default back.
std::int32_t ChangeKeysInPageItem(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope);
using ChangeKeysInPageItemFn =
    std::function<std::int32_t(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope)>;
void SetChangeKeysInPageItemForTesting(ChangeKeysInPageItemFn fn);
