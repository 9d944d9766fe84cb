#include "run/run_notification.h"

#include <utility>

namespace {
QueryRunNotificationFn& Override() {
  static QueryRunNotificationFn fn;
  return fn;
}
}  // namespace

InterfacePtr<IVORARunNotification> QueryRunNotification() {
  return Override() ? Override()() : InterfacePtr<IVORARunNotification>();
}

void SetQueryRunNotificationForTesting(QueryRunNotificationFn fn) {
  Override() = std::move(fn);
}
