#include <gtest/gtest.h>

#include <cstdint>

#include "host/command/cmd_utils.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kTestPlugin{0x7E5E00};
constexpr InterfaceID kIIDValue{0x7E5E01};
constexpr ImplementationID kValueImpl{0x7E5E01};
constexpr ClassID kItemBoss{0x7E5E00};

class IValue : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDValue;
  virtual std::int32_t Get() const = 0;
  // Changes the value inside a transaction of its database, as a store's setter does.
  virtual void Set(std::int32_t value) = 0;
  // Changes it with PreDirty alone.
  virtual void SetDirect(std::int32_t value) = 0;
};

class Value : public CPMPersist<IValue> {
 public:
  explicit Value(IPMUnknown* boss) : CPMPersist<IValue>(boss) {}
  std::int32_t Get() const override { return value_; }
  void Set(std::int32_t value) override {
    host::DatabaseTransaction transaction(GetDataBase());
    SetDirect(value);
  }
  void SetDirect(std::int32_t value) override {
    PreDirty();
    value_ = value;
  }
  void ReadWrite(IPMStream* stream) override {
    stream->XferByte(reinterpret_cast<std::uint8_t*>(&value_), sizeof value_);
  }

 private:
  std::int32_t value_ = 0;
};

class DbTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_.session().Registry().Register(kTestPlugin, kValueImpl, &CreateImplementationOf<Value>,
                                        &DestroyImplementationOf<Value>,
                                        &SizeOfImplementation<Value>);
    test_.session().Classes().Define(
        {kItemBoss, kInvalidClass, "kItemBoss", {{kIIDValue, kValueImpl}}});
    a_ = NewItem(db_);
    b_ = NewItem(db_);
  }

  UID NewItem(host::Database& db) {
    const UID uid = db.NewUID(kItemBoss);
    db.ClearUndoHistory();
    return uid;
  }
  InterfacePtr<IValue> Item(UID uid, host::Database* db = nullptr) {
    return InstantiateUID<IValue>(UIDRef(db ? db : &db_, uid));
  }

  host::testing::TestSession test_;
  host::Database db_{"document"};
  UID a_;
  UID b_;
};

TEST_F(DbTransactionTest, OutsideASequenceATransactionIsOneUnnamedStep) {
  {
    host::DatabaseTransaction transaction(&db_);
    Item(a_)->Set(1);  // a nested transaction joins
    Item(b_)->Set(2);
    Item(a_)->Set(3);
  }
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.UndoStepSize(), 2u);
  EXPECT_EQ(db_.GetUndoName(), PMString());
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 0);
  EXPECT_EQ(Item(b_)->Get(), 0);
}

TEST_F(DbTransactionTest, EachChangeOutsideEverythingIsAStepOfItsOwn) {
  Item(a_)->Set(1);
  Item(a_)->SetDirect(2);
  EXPECT_EQ(db_.UndoDepth(), 2u);
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 1);
}

TEST_F(DbTransactionTest, InsideASequenceItJoinsTheSequencesStep) {
  {
    CmdUtils::SequenceContext sequence(PMString("edit"));
    Item(a_)->SetDirect(1);
    Item(b_)->Set(2);
  }
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.GetUndoName(), PMString("edit"));
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(Item(a_)->Get(), 0);
  EXPECT_EQ(Item(b_)->Get(), 0);
}

TEST_F(DbTransactionTest, ARolledBackSequenceTakesItsTransactionsWithIt) {
  Item(a_)->Set(5);
  {
    CmdUtils::SequenceContext sequence;
    Item(a_)->Set(6);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  EXPECT_EQ(Item(a_)->Get(), 5);
  EXPECT_EQ(db_.UndoDepth(), 1u);  // the step before it
}

TEST_F(DbTransactionTest, ATransactionOfItsOwnIsNoCommandAndKeepsItsChanges) {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  Item(a_)->Set(4);
  EXPECT_EQ(Item(a_)->Get(), 4);
  EXPECT_TRUE(db_.CanUndo());
}

TEST_F(DbTransactionTest, EndingEarlyClosesTheStepOnce) {
  host::DatabaseTransaction transaction(&db_);
  Item(a_)->SetDirect(1);
  transaction.End();
  EXPECT_EQ(db_.UndoDepth(), 1u);
  transaction.End();
  Item(a_)->SetDirect(2);
  EXPECT_EQ(db_.UndoDepth(), 2u);  // the transaction no longer holds the step open
}

TEST_F(DbTransactionTest, ASequenceMakesOneStepInEveryDatabaseItChanges) {
  host::Database other("other");
  const UID c = NewItem(other);
  Item(c, &other)->Set(1);
  {
    CmdUtils::SequenceContext sequence(PMString("both"));
    Item(a_)->Set(2);
    Item(c, &other)->Set(3);
  }
  EXPECT_EQ(db_.GetUndoName(), PMString("both"));
  EXPECT_EQ(other.GetUndoName(), PMString("both"));
  ASSERT_TRUE(other.Undo());
  EXPECT_EQ(Item(c, &other)->Get(), 1);
  EXPECT_EQ(Item(a_)->Get(), 2);  // each database undoes its own part

  {
    CmdUtils::SequenceContext sequence;
    Item(a_)->Set(7);
    Item(c, &other)->Set(8);
    sequence.SetState(kFailure);
  }
  EXPECT_EQ(Item(a_)->Get(), 2);
  EXPECT_EQ(Item(c, &other)->Get(), 1);
  EXPECT_TRUE(other.CanRedo());  // a rollback leaves the redo list as it was
}

}  // namespace
