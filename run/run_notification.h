// The run notification: an interface that a component may add to the host's active context
// to be told when a merge run starts and when it ends.
#pragma once

#include <functional>

#include "core/plugin_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class IVORARunNotification : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORARUNNOTIFICATION;

  // The three operations before the two the run calls; the run never calls them.
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  // Neither takes arguments, and the run uses no answer.
  virtual void RunStarted() = 0;
  virtual void RunEnded() = 0;

 protected:
  ~IVORARunNotification() override = default;
};

// The active context's run notification with one reference; null when the context or the
// interface is missing.
//
// A test can stand a function in for it; an empty function puts the default back.
InterfacePtr<IVORARunNotification> QueryRunNotification();
using QueryRunNotificationFn = std::function<InterfacePtr<IVORARunNotification>()>;
void SetQueryRunNotificationForTesting(QueryRunNotificationFn fn);
