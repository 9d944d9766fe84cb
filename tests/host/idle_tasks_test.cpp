/*
 * Drives the session's idle-task scheduler on a clock the tests advance themselves, so that run
 * times can be compared exactly. A task class registered for the tests logs its name and the time
 * of a run, performs an optional hook, and answers the delay until its next run. Tests install
 * tasks, move time with Pump or AdvanceClock, and compare the log with the calls they expect. The
 * log and the destruction count are globals, so they have to be reset before a test relies on
 * them.
 */
#include "host/session/idle_tasks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/object/cpm_unknown.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "platform/clock.h"

namespace {

constexpr PluginID kTestPlugin{0x7E5800};
constexpr ImplementationID kRecordingTaskImpl{0x7E5801};
constexpr ClassID kTaskBoss{0x7E5800};

struct Call {
  std::string task;
  std::uint64_t at;  // milliseconds after the session's start
  friend bool operator==(const Call&, const Call&) = default;
};

std::vector<Call> gCalls;
int gDestroyed = 0;

class RecordingTask : public CIdleTask {
 public:
  explicit RecordingTask(IPMUnknown* boss) : CIdleTask(boss) {}
  ~RecordingTask() override { ++gDestroyed; }

  // The call is logged before the hook runs, so a hook that uninstalls tasks cannot hide it. The
  // front delay is dropped while another follows: {100, 1000} answers 100 once and 1000 from then
  // on. An empty list answers 500.
  std::uint32_t RunTask(std::uint32_t) override {
    gCalls.push_back({name, platform::NowMilliseconds() - host::testing::TestSession::kStartTime});
    if (onRun) onRun();
    if (delays.empty()) return 500;
    const std::uint32_t delay = delays.front();
    if (delays.size() > 1) delays.pop_front();
    return delay;
  }
  const char* TaskName() override { return name.c_str(); }

  std::string name;
  std::deque<std::uint32_t> delays;  // answered in turn; the last one stays
  std::function<void()> onRun;
};

void DefineTaskClass(host::Session& session) {
  session.Registry().Register(
      kTestPlugin, kRecordingTaskImpl, &CreateImplementationOf<RecordingTask>,
      &DestroyImplementationOf<RecordingTask>, &SizeOfImplementation<RecordingTask>);
  session.Classes().Define(ClassDefinition{
      kTaskBoss, kInvalidClass, "kTaskBoss", {{IID_IIDLETASK, kRecordingTaskImpl}}});
}

class IdleTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gDestroyed = 0;
    DefineTaskClass(session_.session());
  }

  // A new task object; the test holds one reference.
  InterfacePtr<IIdleTask> MakeTask(std::string name, std::deque<std::uint32_t> delays = {}) {
    InterfacePtr<IIdleTask> task(
        static_cast<IIdleTask*>(session_.session().CreateObject(kTaskBoss, IID_IIDLETASK)));
    auto* recording = static_cast<RecordingTask*>(task.get());
    recording->name = std::move(name);
    recording->delays = std::move(delays);
    return task;
  }
  static RecordingTask& Recording(IIdleTask* task) { return *static_cast<RecordingTask*>(task); }

  host::IdleTaskScheduler& Scheduler() { return session_.session().IdleTasks(); }

  host::testing::TestSession session_;
};

TEST_F(IdleTasksTest, TasksRunWhenDueInInstallOrderAndFollowTheirAnsweredDelays) {
  auto a = MakeTask("a", {500});
  auto b = MakeTask("b", {300});
  auto c = MakeTask("c", {100, 1000});
  a->InstallTask(0);
  b->InstallTask(200);
  c->InstallTask(0);

  // a runs 3 times, b 4 and c 3, which makes 10. At 500 a and b are due together and a goes first,
  // having been installed first.
  EXPECT_EQ(Scheduler().Pump(1200), 10u);
  const std::vector<Call> expected = {{"a", 0},    {"c", 0},   {"c", 100}, {"b", 200},
                                      {"a", 500},  {"b", 500}, {"b", 800}, {"a", 1000},
                                      {"b", 1100}, {"c", 1100}};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(IdleTasksTest, RunDueRunsOnlyWhatHasFallenDue) {
  auto a = MakeTask("a");
  a->InstallTask(100);
  EXPECT_EQ(Scheduler().RunDue(), 0u);
  platform::AdvanceClock(99);
  EXPECT_EQ(Scheduler().RunDue(), 0u);
  platform::AdvanceClock(1);
  EXPECT_EQ(Scheduler().RunDue(), 1u);
  EXPECT_EQ(Scheduler().RunDue(), 0u);  // rescheduled 500 ms on
  EXPECT_EQ(Scheduler().NextDueTime(), host::testing::TestSession::kStartTime + 600);
}

TEST_F(IdleTasksTest, ATaskAnsweringNoDelayDoesNotStallThePump) {
  auto a = MakeTask("a", {0});
  a->InstallTask(0);
  // An answer of 0 is due again one millisecond later, not in the same instant; otherwise time
  // would not move on within Pump.
  EXPECT_EQ(Scheduler().Pump(3), 4u);  // at 0, 1, 2 and 3 ms
  EXPECT_EQ(gCalls.back(), (Call{"a", 3}));
}

TEST_F(IdleTasksTest, ATaskUninstalledDuringATickIsNotCalledAgain) {
  auto a = MakeTask("a");
  auto b = MakeTask("b");
  auto c = MakeTask("c");
  IIdleTask* rawB = b.get();
  // a uninstalls b before b's turn in the same pass, so b is missing from the log. c uninstalls
  // itself while running, and the 500 it then answers must not put it back.
  Recording(a).onRun = [rawB] { rawB->UninstallTask(); };
  Recording(c).onRun = [&c] { c->UninstallTask(); };
  a->InstallTask(0);
  b->InstallTask(0);
  c->InstallTask(0);

  Scheduler().Pump(1000);
  const std::vector<Call> expected = {{"a", 0}, {"c", 0}, {"a", 500}, {"a", 1000}};
  EXPECT_EQ(gCalls, expected);
  EXPECT_FALSE(Scheduler().IsInstalled(b));
  EXPECT_FALSE(Scheduler().IsInstalled(c));
  EXPECT_TRUE(Scheduler().IsInstalled(a));
}

TEST_F(IdleTasksTest, ATaskInstalledDuringATickWaitsForTheNextPass) {
  auto a = MakeTask("a");
  auto b = MakeTask("b");
  IIdleTask* rawB = b.get();
  Recording(a).onRun = [rawB] { rawB->InstallTask(0); };
  a->InstallTask(0);
  EXPECT_EQ(Scheduler().RunDue(), 1u);
  // The clock has not moved: b was due at once but not part of the pass that installed it, and a
  // is next due at 500.
  EXPECT_EQ(Scheduler().RunDue(), 1u);
  const std::vector<Call> expected = {{"a", 0}, {"b", 0}};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(IdleTasksTest, TheSchedulerKeepsAnInstalledTaskAlive) {
  IIdleTask* task = nullptr;
  {
    InterfacePtr<IIdleTask> held = MakeTask("a");
    task = held.get();
    task->InstallTask(0);
    task->InstallTask(0);  // installed again: still one reference
  }
  ASSERT_EQ(gDestroyed, 0);
  // The scheduler now holds the sole reference, so the raw pointer is valid just until the
  // uninstall takes effect and must not be used after RunDue.
  Recording(task).onRun = [task] { task->UninstallTask(); };
  EXPECT_EQ(Scheduler().RunDue(), 1u);
  // The last reference went with the uninstall, once the call had returned.
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(Scheduler().TaskCount(), 0u);
}

TEST_F(IdleTasksTest, InstallingAgainOnlyMovesTheDueTime) {
  auto a = MakeTask("a");
  a->InstallTask(0);
  a->InstallTask(300);
  EXPECT_EQ(Scheduler().TaskCount(), 1u);
  Scheduler().Pump(400);
  const std::vector<Call> expected = {{"a", 300}};
  EXPECT_EQ(gCalls, expected);
  a->UninstallTask();
  EXPECT_EQ(Scheduler().TaskCount(), 0u);
}

TEST_F(IdleTasksTest, SuspendedTasksWaitButAnAskedTickRunsEveryTask) {
  auto a = MakeTask("a");
  auto b = MakeTask("b");
  a->InstallTask(0);
  b->InstallTask(10000);
  Scheduler().Suspend();
  Scheduler().Suspend();
  // Time still passes while suspended, so the clock stands at 1000 afterwards.
  EXPECT_EQ(Scheduler().Pump(1000), 0u);
  Scheduler().Resume();
  EXPECT_EQ(Scheduler().RunDue(), 0u);  // still inside the outer modal wait

  // The tick a script or the engine asks for runs every task, due or not.
  EXPECT_EQ(Scheduler().RunOnce(), 2u);
  Scheduler().Resume();
  EXPECT_EQ(Scheduler().SuspendDepth(), 0);
  EXPECT_EQ(Scheduler().Pump(500), 2u);
  const std::vector<Call> expected = {{"a", 1000}, {"b", 1000}, {"a", 1500}, {"b", 1500}};
  EXPECT_EQ(gCalls, expected);
}

TEST(IdleTaskSchedulerTest, TasksLeftInstalledAreReleasedWithTheSession) {
  gDestroyed = 0;
  {
    host::testing::TestSession session;
    DefineTaskClass(session.session());
    InterfacePtr<IIdleTask> task(
        static_cast<IIdleTask*>(session.session().CreateObject(kTaskBoss, IID_IIDLETASK)));
    // task gives up its reference before session is destroyed, as locals go in reverse order, so
    // the scheduler's reference is the last one.
    task->InstallTask(0);
  }
  EXPECT_EQ(gDestroyed, 1);
}

}  // namespace
