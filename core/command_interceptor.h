// The plug-in's command interceptor: it takes over the host's commands of one class. The
// host makes it on request (kVORACommandInterceptorBoss); nothing in the plug-in installs it.
#pragma once

#include <cstdint>

#include "host/command/command_interceptor.h"
#include "host/object/cpm_unknown.h"

// The class of the commands it takes over, and its answer for them.
inline constexpr ClassID kInterceptedCommandClass{0xAF0D};
inline constexpr InterceptResult kInterceptedCommandAnswer = kCmdSuppressed;

class VORACommandInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  explicit VORACommandInterceptor(IPMUnknown* boss) : CPMUnknown<ICommandInterceptor>(boss) {}

  // Every way a command reaches the processor is answered alike.
  InterceptResult InterceptProcess(ICommand* command) override { return Intercept(command); }
  InterceptResult InterceptSchedule(ICommand* command) override { return Intercept(command); }
  InterceptResult InterceptUndo(ICommand* command) override { return Intercept(command); }
  // Installs the object with the session's command processor once, and removes it again.
  void InstallSelf() override;
  void DeinstallSelf() override;
  InterceptResult InterceptRedo(ICommand* command) override { return Intercept(command); }

  // kInterceptedCommandAnswer for a command of kInterceptedCommandClass, else kCmdNotHandled.
  InterceptResult Intercept(ICommand* command);
  ~VORACommandInterceptor() override = default;

 private:
  std::uint8_t installed = 0;
};
