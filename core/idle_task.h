// The plug-in's one idle task: all deferred work runs from it, about every 500 ms.
#pragma once

#include <cstdint>

#include "host/session/idle_tasks.h"

class VORAIdleTask : public CIdleTask {
 public:
  explicit VORAIdleTask(IPMUnknown* boss) : CIdleTask(boss) {}
  std::uint32_t RunTask(std::uint32_t flags) override;
  const char* TaskName() override;
  ~VORAIdleTask() override = default;
};

// The delay before the next tick, in milliseconds.
inline constexpr std::uint32_t kIdleTaskDelayMs = 500;

// Set while a tick runs; a tick that finds it set returns at once.
bool IdleTaskBusy();
// Set after the first complete tick.
bool IdleTaskFirstTickDone();
