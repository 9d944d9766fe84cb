// The numbers of the host's databases and commands: the session workspace, the command
// interfaces and the host's generic command data. The first three data interfaces carry the
// numbers the plug-in's commands use; the rest are this host's own, from the band 0x00FF0D00.
#pragma once

#include "host/base/ids.h"

// The session workspace: the root object of the session's workspace database. Plug-ins
// add their session-wide persistent interfaces to it.
inline constexpr ClassID kWorkspaceBoss{0x00FF0D01};
// A command sequence: the object CmdUtils::BeginCommandSequence answers.
inline constexpr ClassID kCommandSequenceBoss{0x00FF0D02};

// A command's own interface: its item list, target, name and the framework's calls.
inline constexpr InterfaceID IID_ICOMMAND{0x00FF0D01};
// A command sequence's interface: its name and undoability.
inline constexpr InterfaceID IID_ICOMMANDSEQUENCE{0x00FF0D02};
// A command interceptor: installed with the command processor, it sees each command first.
inline constexpr InterfaceID IID_ICOMMANDINTERCEPTOR{0x00FF0D04};
// Command data: a 32-bit integer.
inline constexpr InterfaceID IID_IINTDATA{0x1002};
// Command data: a 16-bit boolean.
inline constexpr InterfaceID IID_IBOOLDATA{0x1003};
// Command data: a reference to a persistent object (UIDRef).
inline constexpr InterfaceID IID_IUIDDATA{0x1004};
// Command data: a string.
inline constexpr InterfaceID IID_ISTRINGDATA{0x00FF0D05};

inline constexpr ImplementationID kCommandSequenceImpl{0x00FF0D02};
inline constexpr ImplementationID kBoolDataImpl{0x00FF0D03};
inline constexpr ImplementationID kUIDDataImpl{0x00FF0D04};
inline constexpr ImplementationID kIntDataImpl{0x00FF0D06};
inline constexpr ImplementationID kStringDataImpl{0x00FF0D07};

// The session workspace's own interface.
inline constexpr InterfaceID IID_IWORKSPACE{0x00FF0D03};
inline constexpr ImplementationID kWorkspaceImpl{0x00FF0D05};
