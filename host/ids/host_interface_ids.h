// The host's interface IDs. Numbers the plug-in's code names are the host's own; the rest
// are this host's choice, taken from the band 0x00FF0000 so they meet none of them.
#pragma once

#include "host/base/ids.h"

// The session's implementation registry: plug-ins register their implementations with it.
inline constexpr InterfaceID IID_IIMPLEMENTATIONREGISTRY{260};
// The session's memory service: allocate, allocate zeroed, size of, resize in place, free.
inline constexpr InterfaceID IID_IMEMORYSERVICE{0xFA500};
// The session object's own interface.
inline constexpr InterfaceID IID_ISESSION{0x00FF0001};
// The idle-task interface of an idle task object.
inline constexpr InterfaceID IID_IIDLETASK{0x00FF0002};
// The start-up and shut-down service of a service provider.
inline constexpr InterfaceID IID_ISTARTUPSHUTDOWN{0x00FF0003};
// A service provider: names the services an object offers.
inline constexpr InterfaceID IID_IK2SERVICEPROVIDER{0x00FF0004};
// A subject: the object observers attach to for a protocol and that tells them of changes
// (a widget, the document list).
inline constexpr InterfaceID IID_ISUBJECT{281};
// An observer: told by the subjects it is attached to of each change.
inline constexpr InterfaceID IID_IOBSERVER{0x00FF0005};
// The application: the product this host is (its product code).
inline constexpr InterfaceID IID_IAPPLICATION{0x00FF0006};
// The session's active context: the front document, its front layout view and its
// selection.
inline constexpr InterfaceID IID_IACTIVECONTEXT{0x00FF0007};
