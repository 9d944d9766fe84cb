// The pass-through mark of placed images ('zrkL').
#pragma once

#include <functional>

class UIDRef;

// Marks the item as pass-through, or unmarks it when marked, and redraws it.
//
// Not built yet: nothing is done. A test can stand a function in for it; an empty function
// puts the default back.
void ToggleImagePassThrough(const UIDRef& item);
using ToggleImagePassThroughFn = std::function<void(const UIDRef& item)>;
void SetToggleImagePassThroughForTesting(ToggleImagePassThroughFn fn);
