#include "core/idle_task.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"

namespace {
std::uint16_t gBusy = 0;
std::uint16_t gFirstTickDone = 0;
}  // namespace

CREATE_PMINTERFACE(VORAIdleTask, kVORAIdleTaskImpl)

std::uint32_t VORAIdleTask::RunTask(std::uint32_t /*flags*/) {
  // A tick that finds the previous one still running (a modal wait inside it lets the host
  // call again) must not start a second round of work.
  if (gBusy) return kIdleTaskDelayMs;
  gBusy = 1;
  gFirstTickDone = 1;
  gBusy = 0;
  return kIdleTaskDelayMs;
}

const char* VORAIdleTask::TaskName() { return "0x1B9B00kVORAIdleTaskKey"; }

bool IdleTaskBusy() { return gBusy != 0; }
bool IdleTaskFirstTickDone() { return gFirstTickDone != 0; }
