/*
 * Tests how a host::DatabaseTransaction marks out an undo step when no command is involved. The
 * outermost transaction opens and closes the step and inner ones join it, while inside a command
 * sequence a transaction joins the step of the sequence and shares its fate. Item gives direct
 * access to a value, SetInTransaction wraps a change in a transaction, and the undo depth and the
 * values after Undo show how the changes were grouped.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "host/command/cmd_utils.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "persistent_value.h"

namespace value_test {
namespace {

class DbTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineItemClass(test_);
    a_ = NewItem(db_);
    b_ = NewItem(db_);
  }

  UID NewItem(host::Database& db) {
    const UID uid = db.NewUID(kItemBoss);
    db.ClearUndoHistory();
    return uid;
  }
  // Its Set changes the value with PreDirty alone.
  InterfacePtr<IValue> Item(UID uid, host::Database* db = nullptr) {
    return InstantiateUID<IValue>(UIDRef(db ? db : &db_, uid));
  }
  // Changes the value inside a transaction of its database, as a store's setter does.
  void SetInTransaction(UID uid, std::int32_t value, host::Database* db = nullptr) {
    InterfacePtr<IValue> item = Item(uid, db);
    // Taken from the item itself, so the transaction is opened on the database the item lives in,
    // whichever was passed.
    host::DatabaseTransaction transaction(GetDataBase(item));
    item->Set(value);
  }

  host::testing::TestSession test_;
  host::Database db_{"document"};
  UID a_;
  UID b_;
};

TEST_F(DbTransactionTest, OutsideASequenceATransactionIsOneUnnamedStep) {
  {
    host::DatabaseTransaction transaction(&db_);
    SetInTransaction(a_, 1);  // a nested transaction joins
    SetInTransaction(b_, 2);
    SetInTransaction(a_, 3);
  }
  EXPECT_EQ(db_.UndoDepth(), 1u);
  // Three changes but two objects: the state kept for a_ is the one before its first change, so
  // undo gives 0 and not 1.
  EXPECT_EQ(db_.UndoStepSize(), 2u);
  EXPECT_EQ(db_.GetUndoName(), PMString());
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 0);
  EXPECT_EQ(Item(b_)->Get(), 0);
}

TEST_F(DbTransactionTest, EachChangeOutsideEverythingIsAStepOfItsOwn) {
  SetInTransaction(a_, 1);
  // With no transaction or sequence around it, a direct change still makes a step.
  Item(a_)->Set(2);
  EXPECT_EQ(db_.UndoDepth(), 2u);
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 1);
}

TEST_F(DbTransactionTest, InsideASequenceItJoinsTheSequencesStep) {
  {
    CmdUtils::SequenceContext sequence(PMString("edit"));
    Item(a_)->Set(1);
    SetInTransaction(b_, 2);
  }
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.GetUndoName(), PMString("edit"));
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 0);
  EXPECT_EQ(Item(b_)->Get(), 0);
}

TEST_F(DbTransactionTest, ARolledBackSequenceTakesItsTransactionsWithIt) {
  SetInTransaction(a_, 5);
  {
    CmdUtils::SequenceContext sequence;
    SetInTransaction(a_, 6);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  // The transaction had ended, but its 6 was not final until the sequence ended.
  EXPECT_EQ(Item(a_)->Get(), 5);
  EXPECT_EQ(db_.UndoDepth(), 1u);  // the step before it
}

TEST_F(DbTransactionTest, ATransactionOfItsOwnIsNoCommandAndKeepsItsChanges) {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  // A command would be refused while the code is set; a transaction goes ahead and is not rolled
  // back because of it.
  SetInTransaction(a_, 4);
  EXPECT_EQ(Item(a_)->Get(), 4);
  EXPECT_TRUE(db_.CanUndo());
}

TEST_F(DbTransactionTest, EndingEarlyClosesTheStepOnce) {
  host::DatabaseTransaction transaction(&db_);
  Item(a_)->Set(1);
  transaction.End();
  EXPECT_EQ(db_.UndoDepth(), 1u);
  transaction.End();
  Item(a_)->Set(2);
  EXPECT_EQ(db_.UndoDepth(), 2u);  // the transaction no longer holds the step open
}

TEST_F(DbTransactionTest, ASequenceMakesOneStepInEveryDatabaseItChanges) {
  host::Database other("other");
  const UID c = NewItem(other);
  // A value of 1 from before the sequence shows that undo goes back one step and not to the
  // initial 0.
  SetInTransaction(c, 1, &other);
  {
    CmdUtils::SequenceContext sequence(PMString("both"));
    SetInTransaction(a_, 2);
    SetInTransaction(c, 3, &other);
  }
  EXPECT_EQ(db_.GetUndoName(), PMString("both"));
  EXPECT_EQ(other.GetUndoName(), PMString("both"));
  ASSERT_TRUE(other.Undo());
  EXPECT_EQ(Item(c, &other)->Get(), 1);
  EXPECT_EQ(Item(a_)->Get(), 2);  // each database undoes its own part

  {
    // Starts from a_ at 2 and c at 1, the latter with a step to redo since the undo above; the
    // failed state brings both databases back to these values.
    CmdUtils::SequenceContext sequence;
    SetInTransaction(a_, 7);
    SetInTransaction(c, 8, &other);
    sequence.SetState(kFailure);
  }
  EXPECT_EQ(Item(a_)->Get(), 2);
  EXPECT_EQ(Item(c, &other)->Get(), 1);
  EXPECT_TRUE(other.CanRedo());  // a rollback leaves the redo list as it was
}

}  // namespace
}  // namespace value_test
