// The plug-in's own class and interface IDs, named once; resources/plugin.json uses the
// same numbers for the class table.
#pragma once

#include "host/base/ids.h"

// The plug-in's own ID: the owner of its resources ('VIEW' layouts, string tables).
inline constexpr PluginID kVORAPluginID{0x1B9B00};

// The start-up and shut-down service's class.
inline constexpr ClassID kVORAStartupShutdownBoss{0x1B9B01};

// The idle task's interface on the host session.
inline constexpr InterfaceID IID_IVORAIDLETASK{0x1B9B04};

// The small persistent preferences, an add-in of the session workspace (kWorkspaceBoss).
inline constexpr InterfaceID IID_IVORAAPPPREFS{0x1B9B05};

// The dialogs' classes: each adds its controller and observer to the host's kDialogBoss.
inline constexpr ClassID kVORAProgressDialogBoss{0x1B9E80};    // 'VIEW' 250
inline constexpr ClassID kVORAGetNameDialogBoss{0x1B9E81};     // 'VIEW' 253
inline constexpr ClassID kVORAModalAlertDialogBoss{0x1B9E82};  // 'VIEW' 306
