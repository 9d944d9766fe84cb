// The plug-in's own class and interface IDs, named once; resources/plugin.json uses the
// same numbers for the class table.
#pragma once

#include "host/base/ids.h"

// The start-up and shut-down service's class.
inline constexpr ClassID kVORAStartupShutdownBoss{0x1B9B01};

// The idle task's interface on the host session.
inline constexpr InterfaceID IID_IVORAIDLETASK{0x1B9B04};
