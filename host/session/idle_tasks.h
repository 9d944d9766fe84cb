// Idle tasks: the host calls each installed task on its user-interface thread when its
// delay has run out, and the task answers the delay before its next call. Time comes from
// the platform clock, so on the manual clock of tests nothing runs until the clock moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/ids/host_interface_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"

class IIdleTask : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIDLETASK;

  // One call of the task; answers the delay in milliseconds before the next call. The
  // host passes no flags (0).
  virtual std::uint32_t RunTask(std::uint32_t flags) = 0;
  // Puts the task on the session's scheduler, first due after the delay.
  virtual void InstallTask(std::uint32_t firstDelayMs) = 0;
  // Takes the task off the scheduler; it is not called again.
  virtual void UninstallTask() = 0;
  virtual const char* TaskName() = 0;
};

// The host's idle-task base: installing and uninstalling go to the current session's
// scheduler. A task derives from it and answers RunTask and TaskName.
class CIdleTask : public CPMUnknown<IIdleTask> {
 public:
  explicit CIdleTask(IPMUnknown* boss) : CPMUnknown<IIdleTask>(boss) {}

  void InstallTask(std::uint32_t firstDelayMs) override;
  void UninstallTask() override;
};

namespace host {

class IdleTaskScheduler {
 public:
  IdleTaskScheduler() = default;
  // Releases the tasks still installed.
  ~IdleTaskScheduler();
  IdleTaskScheduler(const IdleTaskScheduler&) = delete;
  IdleTaskScheduler& operator=(const IdleTaskScheduler&) = delete;

  // Installs the task, due after the delay; the scheduler holds a reference to its object
  // until it is uninstalled. Installing a task again only sets its new due time.
  void Install(IIdleTask* task, std::uint32_t firstDelayMs);
  // Takes the task off and releases its object; a task that is not installed is ignored.
  void Uninstall(IIdleTask* task);
  // Uninstalls every task. The session calls it before plug-in modules close, since the
  // last release may run a task's destructor.
  void UninstallAll();

  // Runs once, in install order, every task whose time has come, and reschedules each by
  // the delay it answers. Tasks installed meanwhile wait for the next call; a task
  // uninstalled meanwhile is not called. Runs nothing while suspended. Answers the number
  // of calls made.
  std::size_t RunDue();
  // One call of every installed task at once, due or not and suspended or not: the tick
  // that the engine API or a scripted user asks for.
  std::size_t RunOnce();
  // Lets the given time pass on the platform clock (the manual clock moves, the real one
  // is slept on), running each task whenever it falls due, as the host's event loop would.
  std::size_t Pump(std::uint32_t milliseconds);

  // A modal dialog suspends the idle tasks while it waits; suspensions nest.
  void Suspend() { ++suspendDepth_; }
  void Resume() {
    if (suspendDepth_ > 0) --suspendDepth_;
  }
  int SuspendDepth() const { return suspendDepth_; }

  bool IsInstalled(const IIdleTask* task) const;
  std::size_t TaskCount() const { return entries_.size(); }
  // The earliest due time of the installed tasks (milliseconds since 1970 on the platform
  // clock); none when no task is installed.
  std::optional<std::uint64_t> NextDueTime() const;

 private:
  struct Entry {
    IIdleTask* task;  // one reference held
    std::uint64_t due;
    std::uint64_t serial;  // tells a task apart from the same task installed again
  };

  std::size_t RunEntries(const std::vector<std::uint64_t>& serials);
  Entry* FindSerial(std::uint64_t serial);

  std::vector<Entry> entries_;  // in install order
  std::uint64_t nextSerial_ = 1;
  int suspendDepth_ = 0;
};

}  // namespace host
