// The host's stateless utility interfaces, reached as Utils<IFooUtils>():
//
//   Utils<ISelectionUtils> selection;
//   if (selection) selection->...;        // or Utils<ISelectionUtils>()->... when it is known
//
// Every utility is an interface of the session object, added to its class (kSessionBoss) by
// the area that builds it, so a test makes one absent as it makes any interface absent:
// HostObject::Of(GetExecutionContextSession())->SetInterfaceAbsent(IID_..., true).
#pragma once

#include "host/db/workspace.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"

template <class T>
class Utils {
 public:
  Utils() : utility_(GetExecutionContextSession(), T::kDefaultIID) {}

  T* operator->() const { return utility_.get(); }
  T* get() const { return utility_.get(); }
  explicit operator bool() const { return static_cast<bool>(utility_); }

 private:
  InterfacePtr<T> utility_;
};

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
