/*
 * Tests how command sequences group commands and direct changes into one undo step, or undo them
 * all. The outermost sequence owns the step: nested ones fold into it, and its own end either
 * keeps the changes or, if the error code or a state marks a failure, rolls them back. TouchCmd
 * adds one to an item, so the value tells which commands still have their effect, starting from
 * the 10 that SetUp stores. Sequences are opened either through CmdUtils::SequenceContext, whose
 * scope ends them, or with BeginCommandSequence, which needs a matching EndCommandSequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "persistent_value.h"

namespace value_test {
namespace {

constexpr ImplementationID kTouchCmdImpl{0x7E5B02};
constexpr ClassID kTouchCmdBoss{0x7E5B01};

// Adds one to the value of each item.
class TouchCmd : public Command {
 public:
  explicit TouchCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    for (UID uid : GetItemList()) {
      InterfacePtr<IValue> value = InstantiateUID<IValue>(UIDRef(GetTarget(), uid));
      value->Set(value->Get() + 1);
    }
  }
  PMString* CreateName() override { return new PMString("Touch"); }
};

class CommandSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Session& session = test_.session();
    DefineItemClass(test_);
    Register<TouchCmd>(session, kTouchCmdImpl);
    session.Classes().Define(
        {kTouchCmdBoss, kInvalidClass, "kTouchCmdBoss", {{IID_ICOMMAND, kTouchCmdImpl}}});
    a_ = db_.NewUID(kItemBoss);
    Set(a_, 10);
    db_.ClearUndoHistory();
  }

  host::CommandProcessor& processor() { return test_.session().Commands(); }
  std::int32_t Get(UID uid) { return InstantiateUID<IValue>(UIDRef(&db_, uid))->Get(); }
  // Writes without a command, so outside a sequence it is a step of its own and inside one it
  // joins that sequence.
  void Set(UID uid, std::int32_t value) { InstantiateUID<IValue>(UIDRef(&db_, uid))->Set(value); }
  ErrorCode Touch(UID uid) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTouchCmdBoss));
    command->SetItemList(UIDList(&db_, uid));
    return CmdUtils::ProcessCommand(command);
  }

  host::testing::TestSession test_;
  host::Database db_{"document"};
  UID a_;
};

TEST_F(CommandSequenceTest, ATopLevelSequenceIsOneUndoStepUnderItsName) {
  {
    CmdUtils::SequenceContext sequence(PMString("0x1B9B00kVORADisplaySequenceStringKey"));
    Touch(a_);
    Touch(a_);
    // A direct change belongs to the step too: (10 + 1 + 1) * 2 = 24, and one undo goes back to
    // 10.
    Set(a_, Get(a_) * 2);
  }
  EXPECT_EQ(Get(a_), 24);
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.UndoStepSize(), 1u);  // one object, saved once
  EXPECT_EQ(db_.GetUndoName(), PMString("0x1B9B00kVORADisplaySequenceStringKey"));
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Get(a_), 10);
  EXPECT_EQ(processor().CommandLog().back().sequenceDepth, 1);
}

TEST_F(CommandSequenceTest, AnUnnamedSequenceTakesTheNameOfItsFirstCommand) {
  {
    CmdUtils::SequenceContext sequence;
    // A direct change has no name to give, so the step takes its name from the command that
    // follows.
    Set(a_, 1);
    Touch(a_);
  }
  EXPECT_EQ(db_.GetUndoName(), PMString("Touch"));
}

TEST_F(CommandSequenceTest, NestedSequencesFoldIntoTheOuterOne) {
  ICommandSequence* outer = CmdUtils::BeginCommandSequence();
  outer->SetName(PMString("outer"));
  Touch(a_);
  {
    CmdUtils::SequenceContext inner(PMString("inner"));
    Touch(a_);
  }
  EXPECT_FALSE(db_.CanUndo());  // nothing is kept before the outer end
  CmdUtils::EndCommandSequence(outer);

  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.GetUndoName(), PMString("outer"));
  const auto& log = processor().SequenceLog();
  // A sequence is logged when it ends, so inner comes before outer.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, PMString("inner"));
  EXPECT_EQ(log[0].depth, 2);
  EXPECT_EQ(log[1].name, PMString("outer"));
  EXPECT_EQ(log[1].depth, 1);
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Get(a_), 10);
}

// Ways a top-level sequence fails; each one undoes all it did, before and inside a nested
// sequence, created objects included.
struct FailureCase {
  const char* name;
  bool inNested;
  bool byState;
};

class SequenceRollbackTest : public CommandSequenceTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SequenceRollbackTest, RollsTheWholeStepBack) {
  const FailureCase& failure = GetParam();
  Set(a_, 11);  // a step of its own, which stays
  UID created;
  {
    CmdUtils::SequenceContext outer(PMString("outer"));
    Touch(a_);
    created = db_.NewUID(kItemBoss);
    {
      CmdUtils::SequenceContext inner;
      Touch(a_);
      // The failure is raised while both sequences are open. For the state this picks the context
      // that is marked; the error code is global, so there the choice makes no difference.
      CmdUtils::SequenceContext& failing = failure.inNested ? inner : outer;
      if (failure.byState) {
        failing.SetState(kFailure);
      } else {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
      }
    }
    // 11 plus one touch from each sequence.
    EXPECT_EQ(Get(a_), 13);  // the nested end rolls nothing back by itself
  }
  // Back to the direct change that came before the outer sequence, not to 10; that earlier step is
  // what the depth of 1 counts.
  EXPECT_EQ(Get(a_), 11);
  EXPECT_FALSE(db_.IsValidUID(created));
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_TRUE(processor().SequenceLog().back().rolledBack);
  // The code stays for the caller to read until the operation ends.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), failure.byState ? kSuccess : kFailure);
}

// The last argument makes the name field part of each test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, SequenceRollbackTest,
                         ::testing::Values(FailureCase{"code", false, false},
                                           FailureCase{"codeInNested", true, false},
                                           FailureCase{"state", false, true},
                                           FailureCase{"stateInNested", true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CommandSequenceTest, ATopLevelBeginClearsTheErrorCodeANestedOneDoesNot) {
  ErrorUtils::PMSetGlobalErrorCode(7);
  CmdUtils::SequenceContext outer;
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // The outer begin has cleared the first 7, so the code is set again before the nested one.
  ErrorUtils::PMSetGlobalErrorCode(7);
  CmdUtils::SequenceContext inner;
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 7);
}

TEST_F(CommandSequenceTest, AClearedCodeKeepsTheChanges) {
  {
    CmdUtils::SequenceContext sequence;
    Touch(a_);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  // What decides is the code at the end of the sequence, so a failure cleared inside it rolls
  // nothing back.
  EXPECT_EQ(Get(a_), 11);
  EXPECT_FALSE(processor().SequenceLog().back().rolledBack);
}

TEST_F(CommandSequenceTest, ASequenceThatIsNotUndoableKeepsItsChangesWithoutHistory) {
  Set(a_, 20);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  sequence->SetUndoable(false);
  Touch(a_);
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_EQ(Get(a_), 21);
  // The direct Set to 20 had made an undo step of its own; after a sequence that is not undoable,
  // that earlier history is gone too.
  EXPECT_FALSE(db_.CanUndo());
  EXPECT_FALSE(processor().SequenceLog().back().undoable);
}

TEST_F(CommandSequenceTest, EndingTheOuterSequenceEndsTheInnerOnesStillOpen) {
  ICommandSequence* outer = CmdUtils::BeginCommandSequence();
  ICommandSequence* inner = CmdUtils::BeginCommandSequence();
  // Holds a reference of its own, so the object can still be examined after both ends.
  InterfacePtr<ICommandSequence> watch(inner, IID_ICOMMANDSEQUENCE);
  Touch(a_);
  CmdUtils::EndCommandSequence(outer);
  EXPECT_EQ(processor().SequenceDepth(), 0);
  EXPECT_EQ(processor().SequenceLog().size(), 2u);
  EXPECT_TRUE(db_.CanUndo());
  EXPECT_EQ(HostObject::Of(watch)->RefCount(), 2);  // its caller's and ours
  // The outer end has already closed this one, so no third entry is logged; the call is still
  // needed to balance BeginCommandSequence.
  CmdUtils::EndCommandSequence(inner);              // gives back the caller's reference only
  EXPECT_EQ(HostObject::Of(watch)->RefCount(), 1);
  EXPECT_EQ(processor().SequenceLog().size(), 2u);
  CmdUtils::EndCommandSequence(nullptr);
}

TEST_F(CommandSequenceTest, ASequenceThatCannotBeBegunIsNullAndFailed) {
  processor().SetRefuseSequences(true);
  EXPECT_EQ(CmdUtils::BeginCommandSequence(), nullptr);
  // A context without a sequence can still be made and reports the failure through State alone:
  // the error code stays clear, or the Touch below would be refused.
  CmdUtils::SequenceContext sequence;
  EXPECT_EQ(sequence.GetSequence(), nullptr);
  EXPECT_EQ(sequence.State(), kFailure);
  EXPECT_EQ(Touch(a_), kSuccess);  // commands still run, each a step of its own
  EXPECT_EQ(db_.UndoDepth(), 1u);
}

}  // namespace
}  // namespace value_test
