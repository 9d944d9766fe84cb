#include "host/session/idle_tasks.h"

#include <algorithm>

#include "host/command/error_utils.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "platform/clock.h"

void CIdleTask::InstallTask(std::uint32_t firstDelayMs) {
  if (host::Session* session = host::Session::Current()) {
    session->IdleTasks().Install(this, firstDelayMs);
  }
}

void CIdleTask::UninstallTask() {
  if (host::Session* session = host::Session::Current()) session->IdleTasks().Uninstall(this);
}

namespace host {

IdleTaskScheduler::~IdleTaskScheduler() {
  UninstallAll();
}

void IdleTaskScheduler::Install(IIdleTask* task, std::uint32_t firstDelayMs) {
  const std::uint64_t due = platform::NowMilliseconds() + firstDelayMs;
  for (Entry& entry : entries_) {
    if (entry.task == task) {
      entry.due = due;
      return;
    }
  }
  task->AddRef();
  entries_.push_back(Entry{task, due, nextSerial_++});
}

void IdleTaskScheduler::Uninstall(IIdleTask* task) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [task](const Entry& entry) { return entry.task == task; });
  if (it == entries_.end()) return;
  entries_.erase(it);
  // Released only once the entry is gone: the release may destroy the task's object.
  task->Release();
}

void IdleTaskScheduler::UninstallAll() {
  while (!entries_.empty()) Uninstall(entries_.front().task);
}

IdleTaskScheduler::Entry* IdleTaskScheduler::FindSerial(std::uint64_t serial) {
  for (Entry& entry : entries_) {
    if (entry.serial == serial) return &entry;
  }
  return nullptr;
}

std::size_t IdleTaskScheduler::RunEntries(const std::vector<std::uint64_t>& serials) {
  std::size_t calls = 0;
  for (std::uint64_t serial : serials) {
    // A task may install, uninstall or destroy tasks (itself too) while it runs, so each
    // is looked up afresh and held for the length of its call.
    Entry* entry = FindSerial(serial);
    if (!entry) continue;
    entry->task->AddRef();
    InterfacePtr<IIdleTask> held(entry->task);
    const std::uint32_t delay = held->RunTask(0);
    // Each task is a top-level operation: a failure it leaves is reported and cleared.
    EndTopLevelOperation();
    ++calls;
    if (Entry* after = FindSerial(serial)) after->due = platform::NowMilliseconds() + delay;
  }
  return calls;
}

std::size_t IdleTaskScheduler::RunDue() {
  if (suspendDepth_ > 0) return 0;
  const std::uint64_t now = platform::NowMilliseconds();
  std::vector<std::uint64_t> due;
  for (const Entry& entry : entries_) {
    if (entry.due <= now) due.push_back(entry.serial);
  }
  return RunEntries(due);
}

std::size_t IdleTaskScheduler::RunOnce() {
  std::vector<std::uint64_t> all;
  for (const Entry& entry : entries_) all.push_back(entry.serial);
  return RunEntries(all);
}

std::size_t IdleTaskScheduler::Pump(std::uint32_t milliseconds) {
  const std::uint64_t end = platform::NowMilliseconds() + milliseconds;
  std::size_t calls = RunDue();
  for (;;) {
    const std::uint64_t now = platform::NowMilliseconds();
    if (now >= end) break;
    std::uint64_t target = end;
    std::optional<std::uint64_t> next = NextDueTime();
    // A task that answers no delay runs once per millisecond, so that a manual clock
    // always moves on and the pump ends.
    if (next && suspendDepth_ == 0) target = std::min(end, std::max(*next, now + 1));
    platform::Sleep(static_cast<std::uint32_t>(target - now));
    calls += RunDue();
  }
  return calls;
}

bool IdleTaskScheduler::IsInstalled(const IIdleTask* task) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [task](const Entry& entry) { return entry.task == task; });
}

std::optional<std::uint64_t> IdleTaskScheduler::NextDueTime() const {
  std::optional<std::uint64_t> next;
  for (const Entry& entry : entries_) {
    if (!next || entry.due < *next) next = entry.due;
  }
  return next;
}

}  // namespace host
