// How the engine opens one of the plug-in's dialogs for an answer: modally, as dialog type 1,
// creation flag 0, in no given position.
#pragma once

#include <cstdint>

#include "ui/widget_ids.h"

// Opens the dialog and waits until it has closed: true when it opened at all.
bool OpenModalDialog(DialogViewId view);
// Clears the context's cancelled flag, opens the dialog and answers true when it closed
// without the flag set. A dialog that cannot be opened counts as cancelled.
bool RunModalDialog(DialogViewId view, std::uint16_t* cancelled);
