#include "core/command_interceptor.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "host/command/command.h"
#include "host/object/host_object.h"

CREATE_PMINTERFACE(VORACommandInterceptor, kVORACommandInterceptorImpl)

void VORACommandInterceptor::InstallSelf() {
  if (installed) return;
  host::InstallCommandInterceptor(this);
  installed = 1;
}

void VORACommandInterceptor::DeinstallSelf() {
  if (!installed) return;
  host::DeinstallCommandInterceptor(this);
  installed = 0;
}

InterceptResult VORACommandInterceptor::Intercept(ICommand* command) {
  return GetClass(command) == kInterceptedCommandClass ? kInterceptedCommandAnswer : kCmdNotHandled;
}
