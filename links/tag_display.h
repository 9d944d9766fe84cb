// The tag-display actions on the front document, as far as the engine reaches them.
#pragma once

#include <functional>

// Flips the highlight switch of the front document's data tags; twice in a row leaves the
// switch as it was and redraws every view.
//
// The tag actions are not built yet: this does nothing. A test can stand a function in for
// it; an empty function puts the default back.
void ToggleDataTagHilite();
using ToggleDataTagHiliteFn = std::function<void()>;
void SetToggleDataTagHiliteForTesting(ToggleDataTagHiliteFn fn);
