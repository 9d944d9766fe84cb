#include "core/app_prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/ids/db_ids.h"
#include "host/object/interface_ptr.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kPlugInID{0x1B9B00};

// A pointer block of the memory layer holding the text's bytes.
void* Block(const std::string& bytes) {
  void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

class AppPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetPlugIn()->RegisterFactories(kPlugInID);
    session_.session().Classes().AddIn(kWorkspaceBoss, {IID_IVORAAPPPREFS, kVORAAppPrefsImpl});
    prefs_.reset(QueryAppPrefs());
    ASSERT_TRUE(prefs_);
  }

  // The block's bytes, or "(none)".
  std::string Blob() const {
    void* copy = prefs_->GetBlobCopy();
    if (!copy) return "(none)";
    std::string bytes(static_cast<const char*>(copy), GetPtrSize(copy));
    DisposePtr(copy);
    return bytes;
  }
  void SetBlob(const std::string& bytes) {
    void* block = Block(bytes);
    prefs_->SetBlob(block);
    DisposePtr(block);
  }
  host::Database& Workspace() { return session_.session().WorkspaceDatabase(); }

  host::testing::TestSession session_;
  InterfacePtr<IVORAAppPrefs> prefs_;
};

TEST_F(AppPrefsTest, StartsEmptyAndKeepsItsOwnCopyOfTheBlock) {
  EXPECT_EQ(prefs_->GetFlagA(), 0);
  EXPECT_EQ(prefs_->GetFlagB(), 0);
  EXPECT_EQ(prefs_->GetBlobCopy(), nullptr);

  void* block = Block("abc");
  prefs_->SetBlob(block);
  std::memcpy(block, "xyz", 3);
  DisposePtr(block);
  EXPECT_EQ(Blob(), "abc");

  prefs_->SetBlob(nullptr);
  EXPECT_EQ(Blob(), "(none)");
}

TEST_F(AppPrefsTest, EachChangeOutsideASequenceIsAnUndoStepOfItsOwn) {
  prefs_->SetFlagA(3);
  prefs_->SetFlagB(-2);
  SetBlob("first");
  SetBlob("second, longer");
  EXPECT_EQ(Workspace().UndoDepth(), 4u);

  // Unchanged values make no step.
  prefs_->SetFlagA(3);
  SetBlob("second, longer");
  EXPECT_EQ(Workspace().UndoDepth(), 4u);

  // Undo across a change of the block's size brings the old block back whole.
  ASSERT_TRUE(Workspace().Undo());
  EXPECT_EQ(Blob(), "first");
  ASSERT_TRUE(Workspace().Undo());
  EXPECT_EQ(Blob(), "(none)");
  ASSERT_TRUE(Workspace().Undo());
  EXPECT_EQ(prefs_->GetFlagB(), 0);
  EXPECT_EQ(prefs_->GetFlagA(), 3);
  ASSERT_TRUE(Workspace().Undo());
  EXPECT_EQ(prefs_->GetFlagA(), 0);

  ASSERT_TRUE(Workspace().Redo());
  ASSERT_TRUE(Workspace().Redo());
  ASSERT_TRUE(Workspace().Redo());
  ASSERT_TRUE(Workspace().Redo());
  EXPECT_EQ(prefs_->GetFlagA(), 3);
  EXPECT_EQ(prefs_->GetFlagB(), -2);
  EXPECT_EQ(Blob(), "second, longer");
}

TEST_F(AppPrefsTest, ChangesInsideASequenceJoinItsStepAndRollBackWithIt) {
  {
    CmdUtils::SequenceContext sequence(PMString("kSetAppPrefs"));
    prefs_->SetFlagA(1);
    prefs_->SetFlagB(2);
    SetBlob("kept");
  }
  EXPECT_EQ(Workspace().UndoDepth(), 1u);
  EXPECT_EQ(Workspace().GetUndoName().GetUtf8String(), "kSetAppPrefs");

  {
    CmdUtils::SequenceContext sequence;
    prefs_->SetFlagA(9);
    SetBlob("dropped");
    sequence.SetState(kFailure);
  }
  EXPECT_EQ(prefs_->GetFlagA(), 1);
  EXPECT_EQ(Blob(), "kept");
  EXPECT_EQ(Workspace().UndoDepth(), 1u);

  ASSERT_TRUE(Workspace().Undo());
  EXPECT_EQ(prefs_->GetFlagA(), 0);
  EXPECT_EQ(prefs_->GetFlagB(), 0);
  EXPECT_EQ(Blob(), "(none)");
}

}  // namespace
