// The host's own classes and implementations. None of these numbers is named by the
// plug-in; they come from the band 0x00FF0000.
#pragma once

#include "host/base/ids.h"

// The host plug-in: owner of the host's own implementations.
inline constexpr PluginID kHostPluginID{0x00FF0000};

// The session: registry, memory service and the other session-wide services.
inline constexpr ClassID kSessionBoss{0x00FF0001};

// The utilities object: the host's stateless utility interfaces (Utils<T>) are its
// interfaces, each area adding its own.
inline constexpr ClassID kUtilsBoss{0x00FF0002};
// The session's one active context. Plug-ins add interfaces of their own to it.
inline constexpr ClassID kActiveContextBoss{0x00FF0003};

inline constexpr ImplementationID kSessionImpl{0x00FF0001};
inline constexpr ImplementationID kImplementationRegistryImpl{0x00FF0002};
inline constexpr ImplementationID kMemoryServiceImpl{0x00FF0003};
inline constexpr ImplementationID kApplicationImpl{0x00FF0004};
// The host's subject: any host class that observers attach to aggregates it as ISubject.
inline constexpr ImplementationID kSubjectImpl{0x00FF0040};
