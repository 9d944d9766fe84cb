#include "core/app_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/base/pm_stream.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/model_persist.h"
#include "host/ids/db_ids.h"
#include "host/io/document_file.h"
#include "host/object/interface_ptr.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kPlugInID{0x1B9B00};

// The stored state as ReadWrite writes it: flagA 3, flagB 4, the block's length as the
// state claims it, then the bytes that follow.
std::string StoredState(std::int32_t claimed, const std::string& bytes) {
  std::string state("\x03\x00\x04\x00", 4);
  state.append(reinterpret_cast<const char*>(&claimed), sizeof claimed);
  return state + bytes;
}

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

TEST_F(AppPrefsTest, AStoredLengthBeyondTheBytesThatFollowFailsTheReadWithoutAskingForIt) {
  auto* persist = dynamic_cast<IPMPersist*>(prefs_.get());
  ASSERT_NE(persist, nullptr);
  struct Case {
    const char* what;
    std::string state;
    bool good;
    std::string blob;
  };
  const Case cases[] = {
      {"a whole block", StoredState(4, "abcd"), true, "abcd"},
      {"no block", StoredState(-1, ""), true, "(none)"},
      {"an empty block", StoredState(0, ""), true, ""},
      {"one byte short", StoredState(5, "abcd"), false, "(none)"},
      {"a length of 2 GB", StoredState(0x7FFFFFF0, "abcd"), false, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBlob("old");
    const std::size_t liveBytes = session_.memory().LiveBytes();
    MemoryReadStream stream(c.state.data(), c.state.size());
    persist->ReadWrite(&stream);
    EXPECT_EQ(stream.GetStreamState() == IPMStream::kStreamStateGood, c.good);
    EXPECT_LE(session_.memory().LiveBytes(), liveBytes + c.state.size());
    EXPECT_EQ(prefs_->GetFlagA(), 3);
    EXPECT_EQ(Blob(), c.blob);
  }
}

TEST_F(AppPrefsTest, ADocumentWhoseStoredBlockClaimsMoreThanItHoldsIsDamaged) {
  host::testing::DocumentBuilder doc(1);
  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  // An object of the workspace's class that carries the preferences' stored state.
  auto withPrefs = [&](const std::string& state) {
    const std::string object =
        R"({"uid": 999, "class": "0xFF0D01", "model": {}, "data": {)"
        R"("0x1B9B05": ")" +
        host::HexEncode(reinterpret_cast<const std::uint8_t*>(state.data()), state.size()) +
        "\"}},";
    std::string changed = text;
    const std::string list = "\"objects\": [";
    changed.insert(changed.find(list) + list.size(), object);
    return changed;
  };
  std::string reason;
  EXPECT_NE(host::ReadDocumentJson(withPrefs(StoredState(4, "abcd")), "whole", reason), nullptr)
      << reason;
  EXPECT_EQ(host::ReadDocumentJson(withPrefs(StoredState(0x7FFFFFF0, "abcd")), "2 GB", reason),
            nullptr);
  EXPECT_THAT(reason, ::testing::HasSubstr("object 999: the data of 0x1B9B05 ends"));
}

}  // namespace
