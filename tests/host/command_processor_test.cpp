/*
 * Tests what processing one command does to the database, the undo history, the command log and
 * the global error code. SetValues builds a command with its item list and data and passes it to
 * CmdUtils::ProcessCommand, which runs Do and, if that succeeds, DoNotify; a code set during Do
 * rolls the changes back instead. The code outlives the command: while it is set no further
 * command runs, until a test clears it or host::EndTopLevelOperation reports it in an alert and
 * clears it. The later tests cover that last step for plain operations, open sequences and idle
 * tasks.
 */
#include "host/command/command_processor.h"

#include <gtest/gtest.h>

#include <string>

#include <cstdint>
#include <memory>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "persistent_value.h"

namespace value_test {
namespace {

constexpr InterfaceID kIIDSetValueData{0x7E5C02};
constexpr ImplementationID kSetValueDataImpl{0x7E5C02};
constexpr ImplementationID kSetValueCmdImpl{0x7E5C03};
constexpr ImplementationID kFailingTaskImpl{0x7E5C04};
constexpr ClassID kSetValueCmdBoss{0x7E5C01};
constexpr ClassID kTaskBoss{0x7E5C02};

// The command's data: the value to set, and whether Do fails after setting it.
class ISetValueData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDSetValueData;
  std::int32_t value = 0;
  ErrorCode failWith = kSuccess;
};

// Sits on the same boss as the command, so that a test can fill it in before processing and Do can
// query it from this.
class SetValueData : public CPMUnknown<ISetValueData> {
 public:
  explicit SetValueData(IPMUnknown* boss) : CPMUnknown<ISetValueData>(boss) {}
};

int gDone = 0;
int gNotified = 0;
std::string gStates;  // the command's state in Do and in DoNotify

class SetValueCmd : public Command {
 public:
  explicit SetValueCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    ++gDone;
    // One digit per call, so the string shows both state and order: "1" in Do followed by "2" in
    // DoNotify gives "12".
    gStates += std::to_string(GetCommandState());
    InterfacePtr<ISetValueData> data(this, kIIDSetValueData);
    for (UID uid : GetItemList()) {
      InstantiateUID<IValue>(UIDRef(GetTarget(), uid))->Set(data->value);
    }
    // Raised after the values are written, so that a failing command leaves changes for the
    // rollback to undo.
    if (data->failWith != kSuccess) ErrorUtils::PMSetGlobalErrorCode(data->failWith);
  }
  void DoNotify() override {
    ++gNotified;
    gStates += std::to_string(GetCommandState());
  }
  PMString* CreateName() override { return new PMString("Set Value"); }
};

// An idle task that leaves the error code it is told.
ErrorCode gTaskError = kSuccess;
class FailingTask : public CIdleTask {
 public:
  explicit FailingTask(IPMUnknown* boss) : CIdleTask(boss) {}
  std::uint32_t RunTask(std::uint32_t) override {
    // Sets the code directly, with no command involved, so what is reported afterwards comes from
    // the task run itself.
    ErrorUtils::PMSetGlobalErrorCode(gTaskError);
    return 500;
  }
  const char* TaskName() override { return "failing"; }
};

class CommandProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDone = gNotified = 0;
    gStates.clear();
    host::Session& session = test_.session();
    DefineItemClass(test_);
    Register<SetValueData>(session, kSetValueDataImpl);
    Register<SetValueCmd>(session, kSetValueCmdImpl);
    Register<FailingTask>(session, kFailingTaskImpl);
    session.Classes().Define({kSetValueCmdBoss,
                              kInvalidClass,
                              "kSetValueCmdBoss",
                              {{IID_ICOMMAND, kSetValueCmdImpl},
                               {kIIDSetValueData, kSetValueDataImpl},
                               {IID_IBOOLDATA, kBoolDataImpl}}});
    session.Classes().Define(
        {kTaskBoss, kInvalidClass, "kTaskBoss", {{IID_IIDLETASK, kFailingTaskImpl}}});
    a_ = db_.NewUID(kItemBoss);
    b_ = db_.NewUID(kItemBoss);
    // Creating the items must not count as undo steps, as the tests expect a depth of 1 after one
    // command.
    db_.ClearUndoHistory();
  }

  host::CommandProcessor& processor() { return test_.session().Commands(); }
  const std::vector<host::AlertRecord>& alerts() { return test_.session().Alerts().Log(); }
  std::int32_t ValueOf(UID uid) { return InstantiateUID<IValue>(UIDRef(&db_, uid))->Get(); }

  // Creates the command on a and b with the value, fills its data and processes it.
  ErrorCode SetValues(std::int32_t value, ErrorCode failWith = kSuccess) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetValueCmdBoss));
    UIDList items(&db_);
    items.Append(a_);
    items.Append(b_);
    // No target is set separately: GetTarget gives the database of this list, which Do needs to
    // reach the items.
    command->SetItemList(items);
    // Queried from this very command, since that is where Do reads it, and filled before
    // ProcessCommand because Do runs inside that call.
    InterfacePtr<ISetValueData> data(command, kIIDSetValueData);
    data->value = value;
    data->failWith = failWith;
    return CmdUtils::ProcessCommand(command);
  }

  host::testing::TestSession test_;
  // Declared after test_, so the database is destroyed while the session still exists.
  host::Database db_{"document"};
  UID a_;
  UID b_;
};

TEST_F(CommandProcessorTest, ACommandOutsideASequenceIsOneUndoStepUnderItsName) {
  ASSERT_EQ(SetValues(7), kSuccess);
  EXPECT_EQ(ValueOf(a_), 7);
  EXPECT_EQ(ValueOf(b_), 7);
  EXPECT_EQ(gNotified, 1);
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.GetUndoName(), PMString("Set Value"));
  // One step covers both items, so a single undo takes 7 back to 0 in each.
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(ValueOf(a_), 0);
  EXPECT_EQ(ValueOf(b_), 0);
}

TEST_F(CommandProcessorTest, TheLogRecordsClassItemsDataAndResult) {
  SetValues(7);
  SetValues(8, kFailure);
  const auto& log = processor().CommandLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].commandClass, kSetValueCmdBoss);
  EXPECT_EQ(log[0].name, PMString("Set Value"));
  EXPECT_EQ(log[0].items.GetDataBase(), &db_);
  EXPECT_EQ(log[0].items.UIDs(), (std::vector<UID>{a_, b_}));
  EXPECT_EQ(log[0].result, kSuccess);
  EXPECT_TRUE(log[0].ran);
  EXPECT_EQ(log[0].sequenceDepth, 0);
  EXPECT_EQ(log[0].command->GetTarget(), &db_);  // from the item list
  // SetValues has already released its own pointer, so the log is what keeps the command, and with
  // it the data, alive.
  InterfacePtr<ISetValueData> data(log[1].command, kIIDSetValueData);
  EXPECT_EQ(data->value, 8);
  EXPECT_EQ(log[1].result, kFailure);
}

TEST_F(CommandProcessorTest, AFailedCommandSetsTheErrorCodeAndIsRolledBack) {
  SetValues(3);
  EXPECT_EQ(SetValues(9, 42), 42);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 42);
  // Do had already written 9 to both items; the rollback brings back the 3 of the first command,
  // whose undo step stays the only one.
  EXPECT_EQ(ValueOf(a_), 3);
  EXPECT_EQ(ValueOf(b_), 3);
  EXPECT_EQ(gNotified, 1);  // only the first
  EXPECT_EQ(db_.UndoDepth(), 1u);
}

TEST_F(CommandProcessorTest, ACommandIsBeingDoneInDoAndDoneWhenItNotifies) {
  struct Case {
    ErrorCode failWith;
    std::string states;            // in Do, then in DoNotify
    ICommand::CommandState after;  // once processed
  };
  for (const Case& c : {Case{kSuccess, "12", ICommand::kDone}, Case{42, "1", ICommand::kNotDone}}) {
    SCOPED_TRACE(c.failWith);
    gStates.clear();
    // A code left by an earlier case would keep the next command from running and leave gStates
    // empty.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    SetValues(1, c.failWith);
    EXPECT_EQ(gStates, c.states);
    EXPECT_EQ(processor().CommandLog().back().command->GetCommandState(), c.after);
  }
}

TEST_F(CommandProcessorTest, NoCommandRunsWhileTheErrorCodeIsSet) {
  ErrorUtils::PMSetGlobalErrorCode(5);
  EXPECT_EQ(SetValues(1), 5);
  EXPECT_EQ(gDone, 0);
  EXPECT_EQ(ValueOf(a_), 0);
  ASSERT_EQ(processor().CommandLog().size(), 1u);
  // A refused command still gets a log entry, with ran false and the waiting code as its result.
  EXPECT_FALSE(processor().CommandLog()[0].ran);
  EXPECT_EQ(processor().CommandLog()[0].result, 5);
}

TEST_F(CommandProcessorTest, ATestCanMakeACommandClassFail) {
  // The injected failure comes in place of Do, so no value changes and no undo step appears, but
  // the code is set as for a failure inside Do.
  processor().SetCommandFailure(kSetValueCmdBoss, -43);
  EXPECT_EQ(SetValues(1), -43);
  EXPECT_EQ(gDone, 0);
  EXPECT_EQ(ValueOf(a_), 0);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), -43);
  EXPECT_FALSE(db_.CanUndo());
  EXPECT_EQ(processor().CommandLog().back().result, -43);

  processor().ClearCommandFailures();
  // A set code keeps commands from running, so it is cleared as well before the command is tried
  // again.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(SetValues(1), kSuccess);
}

TEST_F(CommandProcessorTest, CreateCommandNeedsACommandClass) {
  // Null both for an id that was not defined and for a class that exists but is no command.
  EXPECT_EQ(CmdUtils::CreateCommand(ClassID(0x7E5CFF)), nullptr);
  EXPECT_EQ(CmdUtils::CreateCommand(kItemBoss), nullptr);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetValueCmdBoss));
  ASSERT_TRUE(command);
  InterfacePtr<IBoolData> flag(command, IID_IBOOLDATA);
  ASSERT_TRUE(flag);
  flag->Set(1);
  EXPECT_EQ(flag->Get(), 1);
  command->SetName(PMString("Renamed"));
  EXPECT_EQ(command->GetName(), PMString("Renamed"));
}

TEST_F(CommandProcessorTest, TheEndOfATopLevelOperationReportsAFailureOnceAndClearsIt) {
  SetValues(1, 17);
  // The first end raises the alert and clears 17, so the second finds no code and adds nothing to
  // the log or the count.
  host::EndTopLevelOperation();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].kind, host::AlertKind::kError);
  EXPECT_EQ(alerts()[0].text, host::FailureAlertText(17));
  EXPECT_FALSE(alerts()[0].asked);
  host::EndTopLevelOperation();
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(processor().FailureAlertCount(), 1);
}

TEST_F(CommandProcessorTest, ACodeClearedBeforeTheEndIsNotReported) {
  SetValues(1, 17);
  // The command did fail, but what counts is the code at the end of the operation, not what
  // happened during it.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  host::EndTopLevelOperation();
  EXPECT_TRUE(alerts().empty());
}

TEST_F(CommandProcessorTest, AnOpenSequenceKeepsTheCodeUntilTheOperationEnds) {
  {
    CmdUtils::SequenceContext sequence;
    ErrorUtils::PMSetGlobalErrorCode(3);
    host::EndTopLevelOperation();  // an inner end: neither cleared nor reported
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 3);
    EXPECT_TRUE(alerts().empty());
  }
  // The sequence has closed but its 3 is still set, so this end is the one that reports it.
  host::EndTopLevelOperation();
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(CommandProcessorTest, EachIdleTaskIsATopLevelOperation) {
  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kTaskBoss));
  task->InstallTask(0);
  gTaskError = 8;
  // RunOnce ends a top-level operation after the task, with no call from the test: 8 is reported
  // and cleared before it returns.
  test_.session().IdleTasks().RunOnce();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].text, host::FailureAlertText(8));
  gTaskError = kSuccess;
  test_.session().IdleTasks().RunOnce();
  EXPECT_EQ(alerts().size(), 1u);
  task->UninstallTask();
}

}  // namespace
}  // namespace value_test
