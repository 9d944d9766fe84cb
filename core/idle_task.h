// The plug-in's one idle task: the plug-in has no thread and no timer of its own, so every
// piece of deferred work runs from here, about every 500 ms: the panel refresh, the tag
// highlight, the save of a changed DDF, the deletion of queued index files, the report of a
// pending engine error, one step of a document pass or batch, and one step of a merge run.
#pragma once

#include <cstdint>

#include "host/session/idle_tasks.h"

class VORAIdleTask : public CIdleTask {
 public:
  explicit VORAIdleTask(IPMUnknown* boss) : CIdleTask(boss) {}
  // One tick; answers the delay before the next: always kIdleTaskDelayMs.
  std::uint32_t RunTask(std::uint32_t flags) override;
  const char* TaskName() override;
  ~VORAIdleTask() override = default;
};

// One tick of the task, as the host runs it; also run by an engine API sender that steps a
// build itself.
void RunIdleTaskTick();

// The delay before the next tick, in milliseconds.
inline constexpr std::uint32_t kIdleTaskDelayMs = 500;
inline constexpr const char* kIdleTaskName = "0x1B9B00kVORAIdleTaskKey";

// Set while a tick runs; a tick that finds it set returns at once.
bool IdleTaskBusy();
// Set after the first complete tick.
bool IdleTaskFirstTickDone();
// Puts both flags back to their values at load, so that the first tick after a start-up
// probes again; start-up calls it before it installs the task.
void ResetIdleTaskFlags();
