#include "links/data_tag_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::TextTag;

void* Block(const std::string& bytes) {
  void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// The block's bytes, freed; "<null>" for none.
std::string Take(void* block) {
  if (!block) return "<null>";
  std::string bytes(static_cast<const char*>(block), GetPtrSize(block));
  DisposePtr(block);
  return bytes;
}

class DataTagManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    manager_ = QueryDataTagManager();
    ASSERT_TRUE(manager_);
    InitTagDescriptor(&tag_, 0);
    CAlert::SetShowAlerts(false);
  }
  void TearDown() override {
    Globals().productMode = kProductModeVariableData;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    CAlert::SetShowAlerts(true);
    manager_.reset();
    EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_);
  }

  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    test_.session().Alerts().ClearLog();
    return texts;
  }

  host::testing::TestSession test_;
  std::size_t liveAtStart_ = test_.memory().LiveBlocks();
  DocumentBuilder doc_;
  InterfacePtr<IVORADataTagManager> manager_;
  tagDataRec tag_;
};

// --- Finding tags -------------------------------------------------------------------------------

enum class Query { kGet, kNext, kPrevious };

struct QueryCase {
  const char* name;
  Query query;
  int story;
  TextIndex start;
  std::int32_t length;
  // The tag reported, or -1 and -1 for none.
  TextIndex tagStart;
  std::int32_t tagLength;
  std::uint16_t mode = kProductModeVariableData;
};

class TagQueryTest : public DataTagManagerTest {
 protected:
  void SetUp() override {
    DataTagManagerTest::SetUp();
    // 0: "alpha" stamp 1, "beta" stamp 2 touching it, "gamma" stamp 3 over the final CR; a
    //    character style splits alpha's run.
    stories_.push_back(doc_.AddStory(u"alphabeta gamma"));
    doc_.AddTag(stories_[0], 0, 5, 1, {'A'});
    doc_.AddTag(stories_[0], 5, 4, 2, {'B'});
    doc_.AddTag(stories_[0], 10, 6, 3, {'C'});
    doc_.ApplyStyle(stories_[0], 1, 2, doc_.AddCharacterStyle("Bold"), kCharAttrStrandBoss);
    // 1: "In" then a 1x2 table with cells "ab" and "cd", one stamp over both cells and
    //    their CRs: [0, 3) primary with the anchor at 2, cells [3, 6) and [6, 9), " end".
    stories_.push_back(doc_.AddStory(u"In end"));
    const UIDRef table = doc_.AddTable(stories_[1], 2, 1, 2, {u"ab", u"cd"});
    EXPECT_EQ(doc_.CellStart(table, 0, 0), 3);
    EXPECT_EQ(doc_.CellStart(table, 0, 1), 6);
    doc_.AddTag(stories_[1], 3, 6, 4);
    // 2: a pricing-mode tag on "mode", a variable-data class with another owner on "owner",
    //    and a tag on the cell-less story's last characters "xy".
    stories_.push_back(doc_.AddStory(u"mode owner xy"));
    TextTag pricing;
    pricing.stamp = 5;
    pricing.attributeClass = kPricingDataTagTextAttrBoss;
    pricing.owner = "Tallivo";
    doc_.AddTag(stories_[2], 0, 4, pricing);
    TextTag foreign;
    foreign.stamp = 6;
    foreign.owner = "Tallivo";
    doc_.AddTag(stories_[2], 5, 5, foreign);
    doc_.AddTag(stories_[2], 11, 2, 7);
    // 3: "ab" + anchored frame + "cd": a tag over the frame is none, one beside it is.
    stories_.push_back(doc_.AddStory(u"abcd ef"));
    doc_.AddAnchoredFrame(stories_[3], 2, 10, 10);
    doc_.AddTag(stories_[3], 0, 5, 8);
    doc_.AddTag(stories_[3], 6, 2, 9);
  }

  InterfacePtr<ITextModel> Model(int story) { return StoryUtils::GetTextModel(stories_[story]); }

  std::vector<UIDRef> stories_;
};

TEST_F(TagQueryTest, FindsWholeTagsInTheirThreads) {
  const std::vector<QueryCase> cases = {
      // One tag over runs split by a style; touching tags stay apart.
      {"caret at a tag's start", Query::kGet, 0, 0, 0, 0, 5},
      {"caret inside a split tag", Query::kGet, 0, 3, 0, 0, 5},
      {"next from a caret at a tag's start is that tag", Query::kNext, 0, 0, 0, 0, 5},
      {"next from inside a tag is the touching one", Query::kNext, 0, 2, 0, 5, 4},
      {"next from a selection inside a tag", Query::kNext, 0, 0, 2, 5, 4},
      {"a range finds the first tag beginning in it", Query::kGet, 0, 9, 3, 10, 5},
      {"a range in a tag finds that tag", Query::kGet, 0, 2, 8, 0, 5},
      {"a tag over its thread's end is one shorter", Query::kGet, 0, 10, 0, 10, 5},
      {"a caret at the final CR has no tag", Query::kGet, 0, 15, 0, -1, -1},
      {"nothing after the last tag", Query::kNext, 0, 12, 0, -1, -1},
      {"previous from the final CR is the tag before the caret", Query::kPrevious, 0, 15, 0, 10, 5},
      {"previous skips untagged text", Query::kPrevious, 0, 10, 0, 5, 4},
      {"previous from inside a tag", Query::kPrevious, 0, 7, 0, 0, 5},
      {"previous of the first tag is itself", Query::kPrevious, 0, 0, 0, 0, 5},
      {"untagged text", Query::kGet, 0, 9, 0, -1, -1},
      // Cells: one stamp, two tags.
      {"a tag in a cell", Query::kGet, 1, 3, 0, 3, 2},
      {"a tag stops at its cell's end", Query::kGet, 1, 4, 0, 3, 2},
      {"the next cell's tag, same stamp", Query::kNext, 1, 4, 0, 6, 2},
      {"next from a caret at a cell's CR", Query::kNext, 1, 5, 0, 6, 2},
      {"a caret at a cell's CR has no tag", Query::kGet, 1, 5, 0, -1, -1},
      {"previous from the next cell", Query::kPrevious, 1, 6, 0, 3, 2},
      {"previous from the primary text after the table", Query::kPrevious, 1, 10, 0, 6, 2},
      {"the primary text before the table", Query::kNext, 1, 0, 0, 3, 2},
      // Modes and owners.
      {"a pricing tag is invisible in variable-data mode", Query::kGet, 2, 0, 0, -1, -1},
      {"a tag of another owner is invisible", Query::kGet, 2, 6, 0, -1, -1},
      {"next passes both", Query::kNext, 2, 0, 0, 11, 2},
      {"previous passes both", Query::kPrevious, 2, 13, 0, 11, 2},
      {"nothing before the first tag of ours", Query::kPrevious, 2, 11, 0, -1, -1},
      {"previous before the first tag of ours", Query::kPrevious, 2, 9, 0, -1, -1},
      {"a pricing tag in pricing mode", Query::kGet, 2, 1, 0, 0, 4, kProductModePricing},
      {"the variable-data tags are invisible in pricing mode", Query::kNext, 2, 2, 0, -1, -1,
       kProductModePricing},
      // Anchored objects.
      {"a run over an anchored frame is no tag", Query::kGet, 3, 0, 0, -1, -1},
      {"the tag beside it is", Query::kNext, 3, 0, 0, 6, 2},
      // Outside the text.
      {"before the text", Query::kGet, 0, -3, 0, -1, -1},
      {"after the text", Query::kNext, 0, 40, 0, -1, -1},
      {"previous after the text", Query::kPrevious, 0, 40, 0, 10, 5},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Globals().productMode = c.mode;
    InterfacePtr<ITextModel> model = Model(c.story);
    tagDataRec found;
    std::int32_t start = c.start;
    std::int32_t length = c.length;
    void* data = reinterpret_cast<void*>(1);
    std::int32_t outStart = 99;
    std::int32_t outLength = 99;
    std::int32_t result = 1;
    switch (c.query) {
      case Query::kGet:
        result = manager_->GetTag(model, &found, &start, &length, &data, &outStart, &outLength);
        break;
      case Query::kNext:
        result = manager_->GetNextTag(model, &found, &start, &length, &data, &outStart, &outLength);
        break;
      case Query::kPrevious:
        result =
            manager_->GetPreviousTag(model, &found, &start, &length, &data, &outStart, &outLength);
        break;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(outStart, c.tagStart);
    EXPECT_EQ(outLength, c.tagLength);
    if (c.tagStart < 0) {
      // The in-out range and the descriptor stay as they were.
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(data, nullptr);
      EXPECT_TRUE(found.owner.IsEmpty());
    } else {
      EXPECT_EQ(start, c.tagStart);
      EXPECT_EQ(length, c.tagLength);
      EXPECT_EQ(found.owner, PMString(GetModuleName()));
      EXPECT_EQ(found.spare, PMString("Spare"));
      DisposePtr(data);
    }
  }
}

TEST_F(TagQueryTest, HandsOutACopyOfTheTagsDataAndTheStrings) {
  InterfacePtr<ITextModel> model = Model(0);
  tagDataRec found;
  std::int32_t start = 6;
  std::int32_t length = 0;
  void* data = nullptr;
  std::int32_t outStart = 0;
  std::int32_t outLength = 0;
  EXPECT_EQ(manager_->GetTag(model, &found, &start, &length, &data, &outStart, &outLength), 0);
  EXPECT_EQ(Take(data), "B");
  EXPECT_EQ(found.owner, PMString("Rastelmo"));
  EXPECT_EQ(found.highlight, PMString("Highlight"));
  EXPECT_EQ(found.colour, PMString("Green"));
  // Without an out-parameter for the data none is made; a null model finds nothing.
  EXPECT_EQ(manager_->GetNextTag(model, &found, &start, &length, nullptr, &outStart, &outLength),
            0);
  EXPECT_EQ(outStart, 10);
  EXPECT_EQ(manager_->GetTag(nullptr, &found, &start, &length, &data, &outStart, &outLength), 0);
  EXPECT_EQ(outStart, -1);
  EXPECT_EQ(data, nullptr);
}

// --- Page-item chunks
// -----------------------------------------------------------------------------

// One of the three chunk trios.
struct ChunkTrio {
  const char* name;
  std::uint32_t chunk;
  std::int32_t (IVORADataTagManager::*set)(const UIDRef&, const tagDataRec&, void*);
  std::int32_t (IVORADataTagManager::*get)(const UIDRef&, const tagDataRec&, void**);
  std::int32_t (IVORADataTagManager::*clear)(const UIDRef&);
  bool inVariableDataStore;  // whatever the mode
  std::int32_t getWithoutChunk;
};

const std::vector<ChunkTrio> kTrios = {
    {"link blob", kSlugTagLinkBlob, &IVORADataTagManager::SetFrameLinkData,
     &IVORADataTagManager::GetFrameLinkData, &IVORADataTagManager::ClearFrameLinkData, false, 1},
    {"chart tag", kSlugTagChartTag, &IVORADataTagManager::SetChartTagData,
     &IVORADataTagManager::GetChartTagData, &IVORADataTagManager::ClearChartTagData, false, 1},
    {"action-frame rules", kSlugTagActionFrameRules, &IVORADataTagManager::SetActionFrameData,
     &IVORADataTagManager::GetActionFrameData, &IVORADataTagManager::ClearActionFrameData, true, 0},
};

class ChunkTest : public DataTagManagerTest {
 protected:
  // The chunk as the store of the mode holds it, or "<none>".
  std::string Stored(std::uint32_t chunk, std::int16_t store) {
    void* data = nullptr;
    std::int32_t length = 0;
    if (!GetItemSlugChunk(frame_, chunk, &data, &length, store)) return "<none>";
    return Take(data);
  }

  UIDRef frame_ = doc_.AddFrame(PMRect(0, 0, 50, 50));
};

TEST_F(ChunkTest, EachTrioKeepsItsChunkInItsStore) {
  for (const ChunkTrio& trio : kTrios) {
    for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
      SCOPED_TRACE(std::string(trio.name) + (mode ? " in pricing mode" : ""));
      Globals().productMode = mode;
      const std::int16_t store = trio.inVariableDataStore ? 0 : static_cast<std::int16_t>(mode);
      IVORADataTagManager& m = *manager_;

      void* out = reinterpret_cast<void*>(1);
      EXPECT_EQ((m.*trio.get)(frame_, tag_, &out), trio.getWithoutChunk);
      EXPECT_EQ(out, nullptr);

      EXPECT_EQ((m.*trio.set)(frame_, tag_, Block("data")), 0);
      EXPECT_EQ(Stored(trio.chunk, store), "data");
      EXPECT_EQ(Stored(trio.chunk, 1 - store), "<none>");
      EXPECT_EQ((m.*trio.get)(frame_, tag_, &out), 0);
      EXPECT_EQ(Take(out), "data");

      EXPECT_EQ((m.*trio.clear)(frame_), 0);
      EXPECT_EQ(Stored(trio.chunk, store), "<none>");
    }
  }
}

TEST_F(ChunkTest, AFailedSlugCommandOrAMissingStoreAnswersOne) {
  for (const ChunkTrio& trio : kTrios) {
    for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
      SCOPED_TRACE(std::string(trio.name) + (mode ? " in pricing mode" : ""));
      Globals().productMode = mode;
      const std::int16_t store = trio.inVariableDataStore ? 0 : static_cast<std::int16_t>(mode);
      const ClassID command = store ? kPageItemDataCmdBoss : kFrameTagCmdBoss;
      IVORADataTagManager& m = *manager_;
      ASSERT_EQ((m.*trio.set)(frame_, tag_, Block("kept")), 0);

      // The command changes the blob but fails: neither the write nor the delete happened.
      test_.session().Commands().SetCommandFailure(command, kFailure);
      EXPECT_EQ((m.*trio.set)(frame_, tag_, Block("lost")), 1);
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      EXPECT_EQ((m.*trio.clear)(frame_), 1);
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      EXPECT_EQ(Stored(trio.chunk, store), "kept");
      test_.session().Commands().ClearCommandFailures();

      // An error code left set by an earlier step: the command does not run.
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      EXPECT_EQ((m.*trio.set)(frame_, tag_, Block("lost")), 1);
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      EXPECT_EQ(Stored(trio.chunk, store), "kept");

      // No store at all (a spread), or no data, or no item.
      EXPECT_EQ((m.*trio.set)(doc_.Spread(), tag_, Block("x")), 1);
      EXPECT_EQ((m.*trio.clear)(doc_.Spread()), 1);
      EXPECT_EQ((m.*trio.set)(frame_, tag_, nullptr), 1);
      EXPECT_EQ(Stored(trio.chunk, store), "kept");
      EXPECT_EQ((m.*trio.set)(kInvalidUIDRef, tag_, Block("x")), 1);
      void* out = reinterpret_cast<void*>(1);
      EXPECT_EQ((m.*trio.get)(kInvalidUIDRef, tag_, &out), trio.getWithoutChunk);
      EXPECT_EQ(out, nullptr);
      ASSERT_EQ((m.*trio.clear)(frame_), 0);
    }
  }
}

TEST_F(ChunkTest, TheUnsupportedSlotsClearTheirOutput) {
  for (auto slot : {&IVORADataTagManager::Unsupported1, &IVORADataTagManager::Unsupported2,
                    &IVORADataTagManager::Unsupported3, &IVORADataTagManager::Unsupported4}) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(((*manager_).*slot)(frame_, tag_, 0, &out), 1);
    EXPECT_EQ(out, nullptr);
  }
}

}  // namespace
