// The plug-in's start-up and shut-down service: brings the process-wide state up once,
// in a fixed order, and releases it once.
#pragma once

#include "host/object/cpm_unknown.h"
#include "host/session/startup_shutdown.h"

class VORAStartupShutdown : public CPMUnknown<IStartupShutdownService> {
 public:
  explicit VORAStartupShutdown(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}
  void Startup() override;
  void Shutdown() override;
  ~VORAStartupShutdown() override = default;
};
