/*
 * Finds the active context's run notification, unless a replacement function is set, which then
 * answers every query.
 */
#include "run/run_notification.h"

#include <utility>

#include "host/session/active_context.h"
#include "host/session/session.h"

namespace {
QueryRunNotificationFn& Override() {
  static QueryRunNotificationFn fn;
  return fn;
}
}  // namespace

InterfacePtr<IVORARunNotification> QueryRunNotification() {
  if (Override()) return Override()();
  ISession* session = GetExecutionContextSession();
  // Without a session the context stays null and the interface pointer starts from null.
  IActiveContext* context = session != nullptr ? session->GetActiveContext() : nullptr;
  return InterfacePtr<IVORARunNotification>(context, IID_IVORARUNNOTIFICATION);
}

void SetQueryRunNotificationForTesting(QueryRunNotificationFn fn) {
  Override() = std::move(fn);
}
