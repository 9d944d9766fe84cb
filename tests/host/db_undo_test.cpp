#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/db/workspace.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "persistent_value.h"

namespace value_test {
namespace {

constexpr InterfaceID kIIDLabel{0x7E5D02};
constexpr ImplementationID kLabelImpl{0x7E5D02};

class ILabel : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDLabel;
  virtual std::string Get() const = 0;
  virtual void Set(std::string label) = 0;
};

int gStateSaves = 0;

// Persists through its stream and counts the states saved of it.
class StreamedValue : public Value {
 public:
  explicit StreamedValue(IPMUnknown* boss) : Value(boss) {}
  std::unique_ptr<host::PersistState> SaveState() override {
    ++gStateSaves;
    return Value::SaveState();
  }
};

// Keeps a copy of its data as its saved state, as the host's model objects do.
class Label : public CPMPersist<ILabel> {
 public:
  explicit Label(IPMUnknown* boss) : CPMPersist<ILabel>(boss) {}
  std::string Get() const override { return label_; }
  void Set(std::string label) override {
    PreDirty();
    label_ = std::move(label);
  }
  std::unique_ptr<host::PersistState> SaveState() override {
    return std::make_unique<host::ValueState<std::string>>(label_);
  }
  void RestoreState(const host::PersistState& state) override {
    label_ = static_cast<const host::ValueState<std::string>&>(state).value;
  }

 private:
  std::string label_;
};

class DbUndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStateSaves = 0;
    Register<Label>(session(), kLabelImpl);
    DefineItemClass<StreamedValue>(test_, {{kIIDLabel, kLabelImpl}});
  }

  host::Session& session() { return test_.session(); }
  InterfacePtr<IValue> ValueOf(UID uid) { return InstantiateUID<IValue>(UIDRef(&db_, uid)); }
  InterfacePtr<ILabel> LabelOf(UID uid) { return InstantiateUID<ILabel>(UIDRef(&db_, uid)); }
  void SetValue(UID uid, std::int32_t value) { ValueOf(uid)->Set(value); }

  host::testing::TestSession test_;
  host::Database db_{"document"};
};

TEST_F(DbUndoTest, ObjectsHaveUIDsFromOneThatAreNeverGivenTwice) {
  const UID first = db_.NewUID(kItemBoss);
  const UID second = db_.NewUID(kItemBoss);
  EXPECT_EQ(first, UID(1));
  EXPECT_EQ(second, UID(2));
  EXPECT_EQ(db_.GetClass(first), kItemBoss);
  EXPECT_TRUE(db_.DeleteUID(second));
  EXPECT_EQ(db_.NewUID(kItemBoss), UID(3));
  EXPECT_EQ(db_.GetUIDs(), (std::vector<UID>{UID(1), UID(3)}));

  EXPECT_EQ(db_.NewUID(ClassID(0x7E5DFF)), kInvalidUID);  // unknown class
  EXPECT_FALSE(db_.DeleteUID(second));
  EXPECT_FALSE(db_.IsValidUID(kInvalidUID));
  EXPECT_EQ(db_.GetClass(second), kInvalidClass);
  EXPECT_FALSE(InstantiateUID<IValue>(UIDRef(&db_, second)));
  EXPECT_FALSE(InstantiateUID<IValue>(UIDRef(nullptr, first)));
}

TEST_F(DbUndoTest, ReferencesAreValidOnlyWithBothHalves) {
  const UID uid = db_.NewUID(kItemBoss);
  EXPECT_TRUE(UIDRef(&db_, uid).ExistsInDB());
  EXPECT_FALSE(UIDRef(&db_, kInvalidUID).IsValid());
  EXPECT_FALSE(UIDRef(nullptr, uid).IsValid());
  EXPECT_FALSE(UIDRef(&db_, UID(99)).ExistsInDB());
  EXPECT_EQ(UIDRef(), kInvalidUIDRef);
  EXPECT_TRUE(UIDList(kInvalidUIDRef).IsEmpty());

  UIDList list(&db_);
  list.Append(UID(4));
  list.Append(UID(7));
  list.Insert(UID(5), 1);
  EXPECT_EQ(list.UIDs(), (std::vector<UID>{UID(4), UID(5), UID(7)}));
  EXPECT_EQ(list.Location(UID(7)), 2);
  EXPECT_EQ(list.Location(UID(6)), -1);
  EXPECT_EQ(list.GetRef(0), UIDRef(&db_, UID(4)));
  list.Remove(0);
  list.Remove(9);  // no such index
  EXPECT_EQ(list.UIDs(), (std::vector<UID>{UID(5), UID(7)}));
}

TEST_F(DbUndoTest, AnInterfaceKnowsItsDatabaseAndUID) {
  const UID uid = db_.NewUID(kItemBoss);
  InterfacePtr<ILabel> label = LabelOf(uid);
  EXPECT_EQ(GetDataBase(label), &db_);
  EXPECT_EQ(GetUID(label), uid);
  EXPECT_EQ(GetUIDRef(label), UIDRef(&db_, uid));

  db_.DeleteUID(uid);
  EXPECT_EQ(GetDataBase(label), nullptr);
  EXPECT_EQ(GetUID(label), kInvalidUID);
  db_.Undo();
  EXPECT_EQ(GetUIDRef(label), UIDRef(&db_, uid));
}

TEST_F(DbUndoTest, UndoAndRedoRestoreStatesOnceSavedPerStep) {
  const UID a = db_.NewUID(kItemBoss);
  const UID b = db_.NewUID(kItemBoss);
  db_.ClearUndoHistory();
  {
    CmdUtils::SequenceContext sequence(PMString("edit"));
    SetValue(a, 1);
    SetValue(a, 2);
    SetValue(a, 3);
    LabelOf(b)->Set("changed");
  }
  EXPECT_EQ(gStateSaves, 1);  // a's value once, however often it changed
  EXPECT_EQ(db_.UndoDepth(), 1u);
  EXPECT_EQ(db_.UndoStepSize(), 2u);
  EXPECT_EQ(db_.GetUndoName(), PMString("edit"));

  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(ValueOf(a)->Get(), 0);
  EXPECT_EQ(LabelOf(b)->Get(), "");
  EXPECT_EQ(db_.GetRedoName(), PMString("edit"));
  EXPECT_FALSE(db_.Undo());

  ASSERT_TRUE(db_.Redo());
  EXPECT_EQ(ValueOf(a)->Get(), 3);
  EXPECT_EQ(LabelOf(b)->Get(), "changed");
  EXPECT_FALSE(db_.Redo());

  // Again, so that each direction works from what the other one left.
  ASSERT_TRUE(db_.Undo());
  ASSERT_TRUE(db_.Redo());
  EXPECT_EQ(ValueOf(a)->Get(), 3);
}

TEST_F(DbUndoTest, UndoTouchesOnlyWhatTheStepChanged) {
  std::vector<UID> uids;
  for (int i = 0; i < 200; ++i) uids.push_back(db_.NewUID(kItemBoss));
  db_.ClearUndoHistory();
  {
    CmdUtils::SequenceContext sequence;
    SetValue(uids[7], 70);
  }
  gStateSaves = 0;
  EXPECT_EQ(db_.UndoStepSize(), 1u);
  ASSERT_TRUE(db_.Undo());
  ASSERT_TRUE(db_.Redo());
  EXPECT_EQ(gStateSaves, 2);  // the one changed object, once each way
  EXPECT_EQ(ValueOf(uids[7])->Get(), 70);
}

TEST_F(DbUndoTest, CreationAndDeletionAreReversed) {
  UID created;
  UID kept = db_.NewUID(kItemBoss);
  SetValue(kept, 5);
  db_.ClearUndoHistory();
  {
    CmdUtils::SequenceContext sequence;
    created = db_.NewUID(kItemBoss);
    SetValue(created, 9);
    db_.DeleteUID(kept);
  }
  EXPECT_FALSE(db_.IsValidUID(kept));
  ASSERT_TRUE(db_.Undo());
  EXPECT_FALSE(db_.IsValidUID(created));
  ASSERT_TRUE(db_.IsValidUID(kept));
  EXPECT_EQ(ValueOf(kept)->Get(), 5);

  ASSERT_TRUE(db_.Redo());
  EXPECT_FALSE(db_.IsValidUID(kept));
  ASSERT_TRUE(db_.IsValidUID(created));
  EXPECT_EQ(ValueOf(created)->Get(), 9);
  EXPECT_EQ(db_.NewUID(kItemBoss), UID(created.Get() + 1));
}

TEST_F(DbUndoTest, AnObjectCreatedAndDeletedInOneStepIsGoneAfterUndoAndRedo) {
  const UID kept = db_.NewUID(kItemBoss);
  db_.ClearUndoHistory();
  const std::vector<UID> before = db_.GetUIDs();
  UID passing;
  {
    CmdUtils::SequenceContext sequence;
    passing = db_.NewUID(kItemBoss);
    SetValue(passing, 4);
    db_.DeleteUID(passing);
    SetValue(kept, 8);
  }
  EXPECT_FALSE(db_.IsValidUID(passing));
  ASSERT_TRUE(db_.Undo());
  EXPECT_FALSE(db_.IsValidUID(passing));
  EXPECT_EQ(db_.GetUIDs(), before);
  EXPECT_EQ(ValueOf(kept)->Get(), 0);
  ASSERT_TRUE(db_.Redo());
  EXPECT_FALSE(db_.IsValidUID(passing));
  EXPECT_EQ(db_.GetUIDs(), before);
  EXPECT_EQ(ValueOf(kept)->Get(), 8);
  ASSERT_TRUE(db_.Undo());
  EXPECT_FALSE(db_.IsValidUID(passing));
}

TEST_F(DbUndoTest, ANewStepDropsTheRedoList) {
  const UID uid = db_.NewUID(kItemBoss);
  SetValue(uid, 1);
  SetValue(uid, 2);
  ASSERT_TRUE(db_.Undo());
  EXPECT_TRUE(db_.CanRedo());
  SetValue(uid, 7);
  EXPECT_FALSE(db_.CanRedo());
  ASSERT_TRUE(db_.Undo());
  EXPECT_EQ(ValueOf(uid)->Get(), 1);
}

TEST_F(DbUndoTest, NothingIsUndoneWhileAStepIsOpen) {
  const UID uid = db_.NewUID(kItemBoss);
  CmdUtils::SequenceContext sequence;
  EXPECT_FALSE(db_.CanUndo());
  EXPECT_FALSE(db_.Undo());
  EXPECT_TRUE(db_.IsValidUID(uid));
}

TEST_F(DbUndoTest, AnObjectOutsideEveryDatabaseSavesNothing) {
  InterfacePtr<IValue> loose(CreateObject2<IValue>(kItemBoss));
  ASSERT_TRUE(loose);
  loose->Set(4);
  EXPECT_EQ(gStateSaves, 0);
  EXPECT_EQ(GetDataBase(loose), nullptr);
}

TEST_F(DbUndoTest, LoadedObjectsKeepTheirUIDsOutsideUndo) {
  EXPECT_TRUE(db_.LoadUID(UID(5), kItemBoss));
  EXPECT_FALSE(db_.LoadUID(UID(5), kItemBoss));  // taken
  EXPECT_FALSE(db_.LoadUID(kInvalidUID, kItemBoss));
  EXPECT_FALSE(db_.CanUndo());
  EXPECT_FALSE(db_.IsModified());
  EXPECT_EQ(db_.NewUID(kItemBoss), UID(6));
  EXPECT_TRUE(db_.IsModified());
}

TEST_F(DbUndoTest, ObjectsGoWithTheirDatabase) {
  InterfacePtr<ILabel> label;
  {
    host::Database temporary("temporary");
    label = InstantiateUID<ILabel>(UIDRef(&temporary, temporary.NewUID(kItemBoss)));
    EXPECT_EQ(HostObject::Of(label)->RefCount(), 3);  // database, creation step, this test
  }
  EXPECT_EQ(HostObject::Of(label)->RefCount(), 1);
  EXPECT_EQ(GetDataBase(label), nullptr);
}

TEST_F(DbUndoTest, PersistentInterfacesAreListedInClassOrder) {
  const UID uid = db_.NewUID(kItemBoss);
  InterfacePtr<IValue> value = ValueOf(uid);
  const auto found = host::PersistentInterfacesOf(value);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].interfaceID, kIIDValue);
  EXPECT_EQ(found[1].interfaceID, kIIDLabel);
  EXPECT_EQ(found[1].implementation, dynamic_cast<IPMPersist*>(LabelOf(uid).get()));

  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  EXPECT_TRUE(host::PersistentInterfacesOf(workspace).empty());
}

TEST_F(DbUndoTest, TheWorkspaceHoldsAddedInterfacesForTheSession) {
  session().Classes().AddIn(kWorkspaceBoss, {kIIDLabel, kLabelImpl});
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  ASSERT_TRUE(workspace);
  InterfacePtr<ILabel> label(workspace, kIIDLabel);
  ASSERT_TRUE(label);
  host::Database& database = session().WorkspaceDatabase();
  EXPECT_EQ(GetUIDRef(label), UIDRef(&database, database.GetRootUID()));

  label->Set("preference");
  EXPECT_EQ(database.GetUndoName(), PMString());
  ASSERT_TRUE(database.Undo());
  EXPECT_EQ(label->Get(), "");
  EXPECT_FALSE(db_.CanUndo());  // another database's history
}

}  // namespace
}  // namespace value_test
