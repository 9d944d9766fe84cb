// Utils<T>: the host's utility interfaces ("utility 0x2C38" and the others), reached as
//
//   Utils<IPageItemTypeUtils>()->IsGroup(item)
//
// Each utility is an interface of the session's one utilities object (class kUtilsBoss),
// which every area gives its utilities as add-ins. A utility can be missing: Utils<T>
// then tests false, and a test makes one missing with SetUtilityAbsent.
#pragma once

#include "host/base/ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

namespace host {

// The utility's interface with a reference added; null outside a session or when the
// utility is missing.
IPMUnknown* QueryUtility(InterfaceID interfaceID);
// The session sets its utilities object (null when it ends); no reference is taken.
void SetUtilitiesObject(IPMUnknown* utilities);
// Tests make a utility missing, to reach the paths where a caller finds none.
void SetUtilityAbsent(InterfaceID interfaceID, bool absent);

}  // namespace host

template <class T>
class Utils {
 public:
  Utils() : utility_(static_cast<T*>(host::QueryUtility(T::kDefaultIID))) {}

  T* operator->() const { return utility_.get(); }
  T* get() const { return utility_.get(); }
  explicit operator bool() const { return static_cast<bool>(utility_); }

 private:
  InterfacePtr<T> utility_;
};
