// The plug-in's own class and interface IDs, named once; resources/plugin.json uses the
// same numbers for the class table.
#pragma once

#include "host/base/ids.h"

// The plug-in's own ID: the owner of its resources ('VIEW' layouts, string tables).
inline constexpr PluginID kVORAPluginID{0x1B9B00};

// The start-up and shut-down service's class.
inline constexpr ClassID kVORAStartupShutdownBoss{0x1B9B01};
// The document watch: the responder to the document signals with its service provider, and
// the observer of the front document.
inline constexpr ClassID kVORADocWatchBoss{0x1B9B02};
// The command interceptor, made by the host on request.
inline constexpr ClassID kVORACommandInterceptorBoss{0x1B9B03};

// The idle task's interface on the host session.
inline constexpr InterfaceID IID_IVORAIDLETASK{0x1B9B04};

// The small persistent preferences, an add-in of the session workspace (kWorkspaceBoss).
inline constexpr InterfaceID IID_IVORAAPPPREFS{0x1B9B05};

// The two module interfaces on the host session, one per product mode, through which
// sibling modules send the engine API its messages. Each has its implementation's number.
inline constexpr InterfaceID IID_IVORATALLIVOMODULE{0x1B9B1F};
inline constexpr InterfaceID IID_IVORARASTELMOMODULE{0x1B9B20};

// The document watch's observer of the front document, on kVORADocWatchBoss.
inline constexpr InterfaceID IID_IVORADOCWATCHOBSERVER{0x1B9C00};

// The data-tag manager on the host session: applies, finds and removes data tags, runs
// callbacks in command sequences, and keeps the tag data of page items and tables.
inline constexpr InterfaceID IID_IVORADATATAGMANAGER{0x1B9C01};

// The batch processor on the host session.
inline constexpr InterfaceID IID_IQVLBATCHPROCESSOR{0x1B9D02};

// The run notification on the host's active context, told when a merge run starts and ends.
inline constexpr InterfaceID IID_IVORARUNNOTIFICATION{0x1B9D04};

// The table data-tag attribute (kept on tables as a table-level override) with its report,
// and the command that clears table overrides with its data; numbers of the maker's shared
// library.
inline constexpr ClassID kQVLDataTagTableAttrBoss{0xE2C19};
inline constexpr InterfaceID IID_IQVLDATATAGTABLEATTR{0xC3B01};
inline constexpr ClassID kQVLClearTableOverridesCmdBoss{0xC3B1B};
inline constexpr InterfaceID IID_IQVLCLEARTABLEOVERRIDESCMDDATA{0xC3B02};
// The script provider of the table's data-tag property 'QVta'.
inline constexpr ClassID kQVLTableTagScriptProviderBoss{0x1B9EF0};

// The dialogs' classes: each adds its controller and observer to the host's kDialogBoss.
inline constexpr ClassID kVORAProgressDialogBoss{0x1B9E80};    // 'VIEW' 250
inline constexpr ClassID kVORAGetNameDialogBoss{0x1B9E81};     // 'VIEW' 253
inline constexpr ClassID kVORAModalAlertDialogBoss{0x1B9E82};  // 'VIEW' 306

// The selection suites: text, table cells and layout frames. Each is offered abstract on
// the host's selection manager and concrete on the selection targets that hold its kind.
inline constexpr InterfaceID IID_IVORASUITETEXT{0x1B9B02};
inline constexpr InterfaceID IID_IVORASUITETABLE{0x1B9B03};
inline constexpr InterfaceID IID_IVORASUITEFRAME{0x1B9D01};
