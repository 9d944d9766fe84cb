// Command interceptors: objects installed with the session's command processor that see
// every command before it runs and may take it over. The processor asks the installed
// interceptors, the one installed last first; the first that answers anything but
// kCmdNotHandled takes the command: it is not run, processing it answers success, and the
// command log records the answer. An interceptor may install or remove interceptors (itself
// too) while it is asked; the change counts from the next command.
//
// The host knows four ways a command reaches the processor, each with its slot; this host
// only processes commands (it schedules none, and its undo and redo restore states rather
// than commands), so it calls InterceptProcess alone.
#pragma once

#include <cstdint>

#include "host/ids/db_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;

using InterceptResult = std::int32_t;
// The command runs as usual.
inline constexpr InterceptResult kCmdNotHandled = 0;
// The interceptor did the command's work itself.
inline constexpr InterceptResult kCmdHandled = 1;
// The command must not happen: it is dropped without running and without an error.
inline constexpr InterceptResult kCmdSuppressed = 2;

class ICommandInterceptor : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICOMMANDINTERCEPTOR;

  // A command about to be processed.
  virtual InterceptResult InterceptProcess(ICommand* command) = 0;
  // A command about to be scheduled for later processing.
  virtual InterceptResult InterceptSchedule(ICommand* command) = 0;
  // A command about to be undone.
  virtual InterceptResult InterceptUndo(ICommand* command) = 0;
  // Install or remove the interceptor with the session's command processor.
  virtual void InstallSelf() = 0;
  virtual void DeinstallSelf() = 0;
  // A command about to be redone.
  virtual InterceptResult InterceptRedo(ICommand* command) = 0;
};

namespace host {

// The session's command processor holds a reference to each installed interceptor until it
// is removed. Installing one that is installed already, removing one that is not, or either
// outside a session changes nothing.
void InstallCommandInterceptor(ICommandInterceptor* interceptor);
void DeinstallCommandInterceptor(ICommandInterceptor* interceptor);
bool IsCommandInterceptorInstalled(const ICommandInterceptor* interceptor);

}  // namespace host
