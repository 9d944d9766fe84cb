// The session's preferences: interfaces of the session workspace, which plug-ins and host
// areas add to its class (kWorkspaceBoss).
#pragma once

#include "host/db/workspace.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"

// The session's preferences of an interface (an interface of the session workspace), with a
// reference added; null when the workspace lacks it:
//
//   InterfacePtr<IGeometryPreferences> prefs(QuerySessionPreferences<IGeometryPreferences>());
template <class T>
T* QuerySessionPreferences(InterfaceID interfaceID = T::kDefaultIID) {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return workspace ? static_cast<T*>(workspace->QueryInterface(interfaceID)) : nullptr;
}
