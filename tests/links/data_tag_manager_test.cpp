/*
 * Runs the data tag manager against a simulated host session and checks its results, the document
 * it leaves behind and the alerts it raises. A base fixture attaches the plug-in, gets the manager
 * and compares the count of live memory blocks at teardown, so a block a test gets back has to be
 * freed, while one it hands in becomes the manager's to deal with, even when the call fails.
 * Derived fixtures add tagged stories, a page item or a table, and most tests walk a list of cases
 * through one body. Product mode, global error code and alert display are shared state: tests
 * change them on the way and teardown puts them back.
 */
#include "links/data_tag_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/object/host_object.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "tests/links/table_tag_fixture.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::TextTag;

// Makes the data argument of the setters. The tests don't free such a block after handing it over,
// not even when the call answers an error; the live-block count in TearDown would show one left
// behind.
void* Block(const std::string& bytes) {
  void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// The block's bytes, freed; "<null>" for none.
std::string Take(void* block) {
  if (!block) return "<null>";
  // The length comes from the block itself and not from a terminator, so data with zero bytes in
  // it compares whole. The string has its own copy before the block is disposed of.
  std::string bytes(static_cast<const char*>(block), GetPtrSize(block));
  DisposePtr(block);
  return bytes;
}

// Expected once per failed tag removal, whether RemoveTags was called directly or ApplyTag was
// clearing the way for a new tag.
constexpr const char* kRemoveFailedKey = "0x1B9B00kVORAErrorRemoveSequenceFailed";
// Expected from ProcessRange and RunInSequence when the command processor refuses to open a
// sequence.
constexpr const char* kMergeFailedKey = "0x1B9B00kVORAErrorMergeSequenceFailed";

// A key as the alert shows it, translated from the plug-in's string tables.
std::string Translated(const char* key) {
  return PMString(key, PMString::kTranslateDuringCall).GetUtf8String();
}

class DataTagManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The plug-in is attached before the manager is asked for. A fatal failure here makes gtest
    // skip the test body, but TearDown still runs.
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    manager_ = QueryDataTagManager();
    ASSERT_TRUE(manager_);
    // The descriptor for store 0, the variable-data one. Tests that work in pricing mode with a
    // matching owner build their own with 1.
    InitTagDescriptor(&tag_, 0);
    // Hidden alerts still reach the session's log, which is where TakeAlerts finds them.
    CAlert::SetShowAlerts(false);
  }
  void TearDown() override {
    // Mode and error code outlive the test, so they are reset here and not at the end of each
    // body: a body that stops at a failed ASSERT would otherwise pass its mode or error on to the
    // next test.
    Globals().productMode = kProductModeVariableData;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    CAlert::SetShowAlerts(true);
    // The interface is let go before the count is taken, so whatever its release frees no longer
    // counts as live. The document still exists at this point.
    manager_.reset();
    EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_);
  }

  // Empties the log as it reads, so a call reports just the alerts raised since the one before. A
  // test can therefore first show that one step raised none and then count those of the next step.
  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    test_.session().Alerts().ClearLog();
    return texts;
  }

  host::testing::TestSession test_;
  // Declaration order matters: the baseline is taken after the session is up, but before the
  // document, the manager and the members of derived fixtures exist.
  std::size_t liveAtStart_ = test_.memory().LiveBlocks();
  DocumentBuilder doc_;
  InterfacePtr<IVORADataTagManager> manager_;
  tagDataRec tag_;
};

// --- Finding tags -------------------------------------------------------------------------------

enum class Query { kGet, kNext, kPrevious };

// One lookup and its expected answer. A length of 0 means a caret. The expected range is checked
// twice when a tag is found, in the separate out-parameters and in the in-out range.
struct QueryCase {
  const char* name;
  Query query;
  int story;
  TextIndex start;
  std::int32_t length;
  // The tag reported, or -1 and -1 for none.
  TextIndex tagStart;
  std::int32_t tagLength;
  // Last and defaulted, so that just the rows for pricing mode have to name it.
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
    // The text has 15 characters, which puts the CR at 15 and makes this run [10, 16). Lookups are
    // expected to answer 10 and 5, without the CR.
    doc_.AddTag(stories_[0], 10, 6, 3, {'C'});
    // Leaves alpha as three runs, [0, 1), [1, 3) and [3, 5), that share stamp 1. A lookup at 3 has
    // to go back over the run borders to answer 0 and 5.
    doc_.ApplyStyle(stories_[0], 1, 2, doc_.AddCharacterStyle("Bold"), kCharAttrStrandBoss);
    // 1: "In" then a 1x2 table with cells "ab" and "cd", one stamp over both cells and
    //    their CRs: [0, 3) primary with the anchor at 2, cells [3, 6) and [6, 9), " end".
    stories_.push_back(doc_.AddStory(u"In end"));
    const UIDRef table = doc_.AddTable(stories_[1], 2, 1, 2, {u"ab", u"cd"});
    // The rows for this story rest on these two offsets, so they are pinned here. If the builder
    // laid cells out differently, this would fail before the lookups gave puzzling results.
    EXPECT_EQ(doc_.CellStart(table, 0, 0), 3);
    EXPECT_EQ(doc_.CellStart(table, 0, 1), 6);
    // The six characters cross from one cell into the next, so the stamp alone can't separate the
    // tags. [3, 9) has to come back as 3+2 and 6+2, each cut at its cell's end and without the
    // cell's CR.
    doc_.AddTag(stories_[1], 3, 6, 4);
    // 2: a pricing-mode tag on "mode", a variable-data class with another owner on "owner",
    //    and a tag on the cell-less story's last characters "xy".
    stories_.push_back(doc_.AddStory(u"mode owner xy"));
    TextTag pricing;
    pricing.stamp = 5;
    pricing.attributeClass = kPricingDataTagTextAttrBoss;
    pricing.owner = "Tallivo";
    doc_.AddTag(stories_[2], 0, 4, pricing);
    // The class stays at its default and just the owner differs from a tag of ours, so a lookup
    // that compared classes alone would report this one.
    TextTag foreign;
    foreign.stamp = 6;
    foreign.owner = "Tallivo";
    doc_.AddTag(stories_[2], 5, 5, foreign);
    doc_.AddTag(stories_[2], 11, 2, 7);
    // 3: "ab" + anchored frame + "cd": a tag over the frame is none, one beside it is.
    stories_.push_back(doc_.AddStory(u"abcd ef"));
    // The anchor takes up a character at 2, which moves "cd" to 3 and "ef" to 6. Adding the frame
    // before the tags lets their offsets below be given as final positions.
    doc_.AddAnchoredFrame(stories_[3], 2, 10, 10);
    doc_.AddTag(stories_[3], 0, 5, 8);
    doc_.AddTag(stories_[3], 6, 2, 9);
  }

  InterfacePtr<ITextModel> Model(int story) { return StoryUtils::GetTextModel(stories_[story]); }

  // Indexed by QueryCase::story, so the order in which SetUp adds the stories is part of the case
  // list.
  std::vector<UIDRef> stories_;
};

// The rows give story, start, length and then the expected start and length. Where the range
// starts decides first: [2, 10) starts in alpha and answers 0+5 although beta begins within it,
// while [9, 12) starts on a space and answers 10+5. Next keeps the tag a caret stands right
// before, but from a selection it moves on, so 0+0 gives alpha and 0+2 gives beta. Previous goes
// by what lies before the caret: 10 gives beta and 15 gives gamma. A position past the end still
// has a previous tag, but no next one.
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
    // Starts out with an empty owner, which is how the no-tag rows can tell that the descriptor
    // was not written.
    tagDataRec found;
    std::int32_t start = c.start;
    std::int32_t length = c.length;
    // A non-null filler that is never dereferenced: the no-tag rows expect null, so the call
    // itself must have cleared it. The 99s and the 1 below serve the same end, being values that
    // no row expects.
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
    // Finding no tag is not an error. The result is 0 either way, and a caller has to look at the
    // start of -1 to tell the two apart.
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
      // The module name follows the mode set above, so this one check fits the rows of both modes.
      EXPECT_EQ(found.owner, PMString(GetModuleName()));
      EXPECT_EQ(found.spare, PMString("Spare"));
      // The data is a copy that belongs to the caller.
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
  // Start and length are written back: 6 lies inside beta, so they become 5 and 4. The GetNextTag
  // call below carries on from that range and arrives at gamma, at 10.
  EXPECT_EQ(manager_->GetTag(model, &found, &start, &length, &data, &outStart, &outLength), 0);
  EXPECT_EQ(Take(data), "B");
  EXPECT_EQ(found.owner, PMString("Rastelmo"));
  EXPECT_EQ(found.highlight, PMString("Highlight"));
  EXPECT_EQ(found.colour, PMString("Green"));
  // Without an out-parameter for the data none is made; a null model finds nothing.
  EXPECT_EQ(manager_->GetNextTag(model, &found, &start, &length, nullptr, &outStart, &outLength),
            0);
  EXPECT_EQ(outStart, 10);
  // At this point data still holds the address that Take has freed, so the null check below shows
  // that the pointer is cleared even when there is no model to search.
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
  // Pointers to members let one test body run over all three trios, whose setters, getters and
  // clearers share these signatures.
  std::int32_t (IVORADataTagManager::*set)(const UIDRef&, const tagDataRec&, void*);
  std::int32_t (IVORADataTagManager::*get)(const UIDRef&, const tagDataRec&, void**);
  std::int32_t (IVORADataTagManager::*clear)(const UIDRef&);
  bool inVariableDataStore;  // whatever the mode
  // The getter's answer when there is no chunk or the item is invalid: 1 for the link blob and the
  // chart tag, 0 for the action-frame rules. The out pointer is null in both cases, so it tells
  // more than the result does.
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
    // Reads the slug store directly and not through the manager. A setter and a getter that agreed
    // on the wrong store would pass a round trip, but not this.
    if (!GetItemSlugChunk(frame_, chunk, &data, &length, store)) return "<none>";
    return Take(data);
  }

  // The builder is a member of the base fixture, so it already exists when this initialiser runs,
  // ahead of SetUp.
  UIDRef frame_ = doc_.AddFrame(PMRect(0, 0, 50, 50));
};

TEST_F(ChunkTest, EachTrioKeepsItsChunkInItsStore) {
  for (const ChunkTrio& trio : kTrios) {
    for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
      SCOPED_TRACE(std::string(trio.name) + (mode ? " in pricing mode" : ""));
      Globals().productMode = mode;
      // Mode values double as store numbers, 0 for variable data and 1 for pricing, so 1 - store
      // below is the other store. The action-frame rules in pricing mode are expected in store 0,
      // with store 1 left empty.
      const std::int16_t store = trio.inVariableDataStore ? 0 : static_cast<std::int16_t>(mode);
      IVORADataTagManager& m = *manager_;

      void* out = reinterpret_cast<void*>(1);
      // Relies on the frame having no such chunk yet, which holds on the second pass because the
      // first one ends with a clear. The action-frame rules use store 0 in both modes, so a chunk
      // left over would be found here.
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
      // The store picks the command that writes the slug: store 0 goes through the frame tag
      // command, store 1 through the page-item data command. For the action-frame rules that means
      // the frame tag command in pricing mode too.
      const ClassID command = store ? kPageItemDataCmdBoss : kFrameTagCmdBoss;
      IVORADataTagManager& m = *manager_;
      // "kept" is the known content that the refused calls below must leave in place.
      ASSERT_EQ((m.*trio.set)(frame_, tag_, Block("kept")), 0);

      // The command changes the blob but fails: neither the write nor the delete happened.
      test_.session().Commands().SetCommandFailure(command, kFailure);
      EXPECT_EQ((m.*trio.set)(frame_, tag_, Block("lost")), 1);
      // A set error code keeps the next command from running, as the step further down shows.
      // Without this reset the clear could answer 1 for that reason and not because its own
      // command failed.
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
      // Null data is an error for these setters and does not act as a clear. SetTableTag differs:
      // it answers 0 for null and sets nothing.
      EXPECT_EQ((m.*trio.set)(frame_, tag_, nullptr), 1);
      EXPECT_EQ(Stored(trio.chunk, store), "kept");
      EXPECT_EQ((m.*trio.set)(kInvalidUIDRef, tag_, Block("x")), 1);
      void* out = reinterpret_cast<void*>(1);
      EXPECT_EQ((m.*trio.get)(kInvalidUIDRef, tag_, &out), trio.getWithoutChunk);
      EXPECT_EQ(out, nullptr);
      // Shows that the item still takes commands after the refusals, and leaves it without the
      // chunk for the next mode or trio.
      ASSERT_EQ((m.*trio.clear)(frame_), 0);
    }
  }
}

TEST_F(ChunkTest, TheUnsupportedSlotsClearTheirOutput) {
  for (auto slot : {&IVORADataTagManager::Unsupported1, &IVORADataTagManager::Unsupported2,
                    &IVORADataTagManager::Unsupported3, &IVORADataTagManager::Unsupported4}) {
    // The filler shows that the slot writes null even though it answers 1, so a caller that
    // ignores the result does not go on with a stale pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(((*manager_).*slot)(frame_, tag_, 0, &out), 1);
    EXPECT_EQ(out, nullptr);
  }
}

// --- Applying and removing tags ------------------------------------------------------------------

// The tags on a story's runs, adjacent runs of one stamp as one entry: "0+5 a | 6+4 b", each
// stamp named by a letter in order of appearance, a pricing-mode tag with "P" before it.
std::string TagsOf(const UIDRef& story) {
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  // Letters stand in for the stamps because ApplyTag chooses those itself and the tests can't
  // predict them. The class is part of the key, so equal stamps in the two classes still get two
  // letters.
  std::vector<std::pair<ClassID, std::uint32_t>> names;
  struct Entry {
    TextIndex start;
    TextIndex end;
    std::string name;
  };
  std::vector<Entry> entries;
  for (TextIndex at = 0; at < model->TotalLength();) {
    TextIndex start = 0;
    std::int32_t length = 0;
    AttributeBossList overrides;
    // Entries show the runs as stored. Unlike the manager's lookups they keep CRs and don't stop
    // at a cell's end: the tag on the cell [6, 9) reads "6+3 a" here, while GetTag would give its
    // length as 2.
    runs->GetRun(at, &start, &length, nullptr, &overrides);
    // Variable data comes first, which fixes the order of two tags on one run: "6+4 a | 6+4 Pb".
    for (ClassID c : {kDataTagTextAttrBoss, kPricingDataTagTextAttrBoss}) {
      InterfacePtr<IVORADataTagAttr> tag(
          static_cast<IVORADataTagAttr*>(overrides.QueryByClassID(c, IID_IVORADATATAGATTR)));
      if (!tag) continue;
      const std::pair<ClassID, std::uint32_t> key{c, tag->GetStamp()};
      auto found = std::find(names.begin(), names.end(), key);
      if (found == names.end()) found = names.insert(names.end(), key);
      const std::string name = (c == kPricingDataTagTextAttrBoss ? "P" : "") +
                               std::string(1, static_cast<char>('a' + (found - names.begin())));
      // Joins runs that touch and have the same letter, so a tag split by a style reads as one
      // entry, while touching tags with different stamps stay two.
      if (!entries.empty() && entries.back().end == start && entries.back().name == name) {
        entries.back().end = start + length;
      } else {
        entries.push_back({start, start + length, name});
      }
    }
    // Continues from the end of the run found, which may have begun before the position asked for.
    // The walk moves forward as long as runs are not empty.
    at = start + length;
  }
  std::string line;
  for (const Entry& entry : entries) {
    if (!line.empty()) line += " | ";
    line += std::to_string(entry.start) + "+" + std::to_string(entry.end - entry.start) + " " +
            entry.name;
  }
  return line;
}

// A tag put on a story before the edit.
struct PresetTag {
  TextIndex start;
  std::int32_t length;
  // Tags that touch need different stamps to count as two.
  std::uint32_t stamp;
  bool pricing = false;
};

struct EditCase {
  const char* name;
  std::u16string text;
  std::vector<PresetTag> tags;
  // The edit; answers its result and may leave a range in start and length.
  std::function<std::int32_t(IVORADataTagManager&, ITextModel*, const tagDataRec&,
                             std::int32_t& start, std::int32_t& length)>
      edit;
  std::string tagsAfter;
  // The test puts -1 in both variables before the edit, so the defaults fit the edits that hand no
  // range back, such as those made by Apply.
  std::int32_t startAfter = -1;
  std::int32_t lengthAfter = -1;
};

// Captures by value because the edit runs long after this function has returned. The block is made
// when the edit runs and not when the case list is built, so no block waits unused. Without data
// the edit passes null.
auto Apply(TextIndex start, std::int32_t length, bool withData = true) {
  return [=](IVORADataTagManager& m, ITextModel* model, const tagDataRec& tag, std::int32_t&,
             std::int32_t&) {
    return m.ApplyTag(model, tag, withData ? Block("L") : nullptr, start, length);
  };
}

// Puts the range in the caller's variables, so the test can see what RemoveTags writes back to
// them.
auto Remove(TextIndex at, std::int32_t count) {
  return [=](IVORADataTagManager& m, ITextModel* model, const tagDataRec& tag, std::int32_t& start,
             std::int32_t& length) {
    start = at;
    length = count;
    return m.RemoveTags(model, tag, &start, &length);
  };
}

// Tags are replaced or removed whole: with one on [0, 10), applying to [6, 8) leaves just "6+2 a"
// and no remainder on either side. A removal at a caret hands back the range it cleared, so 7+0
// becomes 6+4, while a range with a length comes back as given. In a cell the cleared range
// includes the CR: 4+0 becomes 3+3, and the other cell keeps "6+3 a" although both had the same
// stamp.
TEST_F(DataTagManagerTest, AppliesAndRemovesWholeTags) {
  const std::vector<EditCase> cases = {
      {"a tag over plain text", u"alpha beta", {}, Apply(0, 5), "0+5 a"},
      {"two tags applied side by side stay two",
       u"alpha beta",
       {},
       [](IVORADataTagManager& m, ITextModel* model, const tagDataRec& tag, std::int32_t&,
          std::int32_t&) {
         // Two calls must give two stamps. With a single one, TagsOf would join the touching
         // ranges into "0+10 a".
         return m.ApplyTag(model, tag, Block("1"), 0, 5) + m.ApplyTag(model, tag, Block("2"), 5, 5);
       },
       "0+5 a | 5+5 b"},
      {"a tag applied over half of one replaces it whole",
       u"alpha beta",
       {{0, 10, 1}},
       Apply(6, 2),
       "6+2 a"},
      {"a range to the story's end leaves the final CR", u"alpha beta", {}, Apply(6, 5), "6+4 a"},
      {"no data only removes the tags the range touches",
       u"alpha beta",
       {{0, 5, 1}, {6, 4, 2}},
       Apply(2, 1, false),
       "6+4 a"},
      {"no data over an empty range removes nothing",
       u"alpha beta",
       {{0, 5, 1}, {6, 4, 2}},
       Apply(2, 0, false),
       "0+5 a | 6+4 b"},
      {"a tag in a cell", u"In end", {}, Apply(3, 2), "3+2 a"},
      {"removing half a tag removes it whole", u"alpha beta", {{0, 10, 1}}, Remove(7, 2), "", 7, 2},
      {"removing at a caret takes the tag there",
       u"alpha beta",
       {{0, 5, 1}, {6, 4, 2}},
       Remove(7, 0),
       "0+5 a",
       6,
       4},
      {"removing at a caret in plain text does nothing",
       u"alpha beta",
       {{0, 5, 1}},
       Remove(5, 0),
       "0+5 a",
       5,
       0},
      {"a range over two tags removes both",
       u"alpha beta",
       {{0, 5, 1}, {6, 4, 2}},
       Remove(4, 3),
       "",
       4,
       3},
      {"tags of the other mode are not removed",
       u"alpha beta",
       {{0, 5, 1, true}, {6, 4, 2}},
       Remove(0, 10),
       "0+5 Pa",
       0,
       10},
      // The story below gets a 1x2 table at 2: cells [3, 6) and [6, 9), one stamp over both.
      {"removing in one cell leaves the next cell's tag",
       u"In end",
       {{3, 6, 4}},
       Remove(4, 0),
       "6+3 a",
       3,
       3},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new story per case keeps tags of earlier cases out of the result.
    const UIDRef story = doc_.AddStory(c.text);
    // The text also marks the cases that need a table. The table goes in before the preset tags
    // because it shifts what follows, and their offsets count its cells.
    if (c.text == u"In end") doc_.AddTable(story, 2, 1, 2, {u"ab", u"cd"});
    for (const PresetTag& preset : c.tags) {
      TextTag tag;
      tag.stamp = preset.stamp;
      if (preset.pricing) {
        tag.attributeClass = kPricingDataTagTextAttrBoss;
        tag.owner = "Tallivo";
      }
      doc_.AddTag(story, preset.start, preset.length, tag);
    }
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    std::int32_t start = -1;
    std::int32_t length = -1;
    EXPECT_EQ(c.edit(*manager_, model, tag_, start, length), 0);
    EXPECT_EQ(TagsOf(story), c.tagsAfter);
    EXPECT_EQ(start, c.startAfter);
    EXPECT_EQ(length, c.lengthAfter);
  }
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(DataTagManagerTest, AppliedTagsCarryTheDescriptorTheDataAndTheModesClass) {
  const UIDRef story = doc_.AddStory(u"alpha beta");
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  // Both passes work on the same four characters, and the second must not take away the first
  // one's tag, which the check after the loop relies on.
  for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
    SCOPED_TRACE(mode ? "pricing mode" : "variable-data mode");
    Globals().productMode = mode;
    tagDataRec tag;
    InitTagDescriptor(&tag, static_cast<std::int16_t>(mode));
    // Differs from the "Spare" that the descriptor starts with, so reading it back proves that the
    // caller's field was stored and not a default.
    tag.spare = PMString("Extra");
    ASSERT_EQ(manager_->ApplyTag(model, tag, Block("blob"), 6, 4), 0);

    tagDataRec found;
    std::int32_t start = 6;
    std::int32_t length = 0;
    void* data = nullptr;
    std::int32_t outStart = 0;
    std::int32_t outLength = 0;
    manager_->GetTag(model, &found, &start, &length, &data, &outStart, &outLength);
    EXPECT_EQ(outLength, 4);
    EXPECT_EQ(found.owner, PMString(mode ? "Tallivo" : "Rastelmo"));
    EXPECT_EQ(found.spare, PMString("Extra"));
    EXPECT_EQ(Take(data), "blob");
  }
  // Each mode's tag in its own class, side by side on the same text.
  EXPECT_EQ(TagsOf(story), "6+4 a | 6+4 Pb");
}

TEST_F(DataTagManagerTest, FailuresOfApplyingAndRemoving) {
  const UIDRef story = doc_.AddStory(u"alpha beta");
  doc_.AddTag(story, 0, 5, 1);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  host::CommandProcessor& commands = test_.session().Commands();

  // No attribute can be made: no tag, and the answer says so.
  test_.session().SetCreateObjectFails(kDataTagTextAttrBoss, true);
  // The range [6, 10) has no tag on it, so there is nothing to remove first and the failure comes
  // from making the attribute alone.
  EXPECT_EQ(manager_->ApplyTag(model, tag_, Block("L"), 6, 4), 1);
  test_.session().SetCreateObjectFails(kDataTagTextAttrBoss, false);
  EXPECT_EQ(TagsOf(story), "0+5 a");

  // The attribute command fails: its error.
  commands.SetCommandFailure(kApplyTextAttrCmdBoss, 7);
  // The command's own code comes back unchanged, where the missing attribute above gave a plain 1.
  EXPECT_EQ(manager_->ApplyTag(model, tag_, Block("L"), 6, 4), 7);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  commands.ClearCommandFailures();
  EXPECT_EQ(TagsOf(story), "0+5 a");
  EXPECT_TRUE(TakeAlerts().empty());

  // The removal fails: an alert and its error, and nothing applied.
  commands.SetCommandFailure(kClearTextAttrCmdBoss, 6);
  // [3, 7) overlaps the tag on [0, 5), so ApplyTag has to remove that one before it can apply its
  // own. The removal fails, the new tag is not applied and the old one stays.
  EXPECT_EQ(manager_->ApplyTag(model, tag_, Block("L"), 3, 4), 6);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  std::int32_t start = 2;
  std::int32_t length = 0;
  EXPECT_EQ(manager_->RemoveTags(model, tag_, &start, &length), 6);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // A removal that worked would have written back 0 and 5. After a failure the caller's range is
  // still the caret it passed in.
  EXPECT_EQ(start, 2);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(TagsOf(story), "0+5 a");
  // One alert from ApplyTag and one from RemoveTags.
  EXPECT_EQ(TakeAlerts(), std::vector<std::string>(2, Translated(kRemoveFailedKey)));

  // Without a text model nothing happens.
  EXPECT_EQ(manager_->ApplyTag(nullptr, tag_, Block("L"), 0, 1), 1);
}

// --- Callbacks in sequences
// -------------------------------------------------------------------------

class RecordingStoryCallback : public IStoryCallback {
 public:
  // Copies what the pointers lead to, because the test reads the values after the call has ended.
  std::int32_t ProcessStory(ITextModel* model, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t* abortFlag) override {
    ++calls;
    seenModel = model;
    seenStart = *start;
    seenLength = *length;
    // True just for a pointer to an invalid reference. A null pointer gives false, so the test
    // tells "no frame" passed as an empty reference from no argument at all.
    frameWasNull = frame && !frame->IsValid();
    abortWasNull = abortFlag == nullptr;
    // Has to be read while the callback runs, because it is the proof that the call happens inside
    // an open sequence.
    depth = host::Session::Current()->Commands().SequenceDepth();
    return result;
  }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 0; }
  std::int32_t ProcessLink(ITextModel*) override { return 0; }

  // The tests set this to a value other than 0, so that they can follow it through the manager to
  // its caller.
  std::int32_t result = 0;
  int calls = 0;
  ITextModel* seenModel = nullptr;
  std::int32_t seenStart = -1;
  std::int32_t seenLength = -1;
  bool frameWasNull = false;
  bool abortWasNull = false;
  int depth = 0;
};

class RecordingFrameCallback : public IFrameCallback {
 public:
  std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) override {
    ++calls;
    // Takes a copy of the reference, which the test compares with the frame it passed in.
    seenItem = *item;
    abortWasNull = abortFlag == nullptr;
    depth = host::Session::Current()->Commands().SequenceDepth();
    return result;
  }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }

  std::int32_t result = 0;
  int calls = 0;
  UIDRef seenItem;
  bool abortWasNull = false;
  int depth = 0;
};

// Keeps the range the callback sees apart from the one the caller gets back, since the two can
// differ.
struct ProcessCase {
  const char* name;
  TextIndex start;
  std::int32_t length;
  // The range the callback is given, and the range written back.
  TextIndex givenStart;
  std::int32_t givenLength;
  TextIndex startAfter;
  std::int32_t lengthAfter;
};

// Traced for the first row: 2+4 is [2, 6), which starts inside alpha and ends where beta begins.
// The callback gets 0+10, covering both tags, yet the caller gets back 0+5, alpha alone. In the
// last row 11+6 reaches the story's end at 17; the callback sees all of it and the caller gets
// 11+5, without the CR at 16.
TEST_F(DataTagManagerTest, ProcessRangeRunsTheCallbackOverWholeTagsInANamedSequence) {
  // "alpha" [0, 5) and "beta" [6, 4) tagged, "gamma" not; the story is 17 long.
  const UIDRef story = doc_.AddStory(u"alpha beta gamma");
  doc_.AddTag(story, 0, 5, 1);
  doc_.AddTag(story, 6, 4, 2);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  const std::vector<ProcessCase> cases = {
      {"a range from inside a tag to just before the next takes both in", 2, 4, 0, 10, 0, 5},
      {"an empty range becomes the tag there", 7, 0, 6, 4, 6, 4},
      {"an empty range outside the tags stays", 5, 0, 5, 0, 5, 0},
      {"a range over the final CR is written back without it", 11, 6, 11, 6, 11, 5},
  };
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log runs on from row to row, so it is emptied to let the size check below count this
    // row's sequence alone.
    test_.session().Commands().ClearSequenceLog();
    RecordingStoryCallback callback;
    callback.result = 7;
    std::int32_t start = c.start;
    std::int32_t length = c.length;
    EXPECT_EQ(
        manager_->ProcessRange(model, tag_, &callback, "0x1B9B00kTestSequenceKey", &start, &length),
        7);
    EXPECT_EQ(callback.calls, 1);
    EXPECT_EQ(callback.seenModel, model.get());
    EXPECT_EQ(callback.seenStart, c.givenStart);
    EXPECT_EQ(callback.seenLength, c.givenLength);
    EXPECT_TRUE(callback.frameWasNull);
    EXPECT_TRUE(callback.abortWasNull);
    EXPECT_EQ(callback.depth, 1);
    EXPECT_EQ(start, c.startAfter);
    EXPECT_EQ(length, c.lengthAfter);
    const auto& sequences = test_.session().Commands().SequenceLog();
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0].name.GetUtf8String(), "0x1B9B00kTestSequenceKey");
  }
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(DataTagManagerTest, RunInSequenceHandsTheItemToTheFrameCallback) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  RecordingFrameCallback callback;
  callback.result = 3;
  EXPECT_EQ(manager_->RunInSequence(frame, tag_, &callback, "0x1B9B00kTestSequenceKey"), 3);
  EXPECT_EQ(callback.calls, 1);
  EXPECT_EQ(callback.seenItem, frame);
  EXPECT_TRUE(callback.abortWasNull);
  EXPECT_EQ(callback.depth, 1);
  const auto& sequences = test_.session().Commands().SequenceLog();
  ASSERT_EQ(sequences.size(), 1u);
  EXPECT_EQ(sequences[0].name.GetUtf8String(), "0x1B9B00kTestSequenceKey");
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(DataTagManagerTest, WithoutASequenceNeitherCallbackRuns) {
  const UIDRef story = doc_.AddStory(u"alpha beta");
  doc_.AddTag(story, 0, 5, 1);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  // Both calls below answer 0, although the callbacks are set to return 7 and 3. That shows the 0
  // isn't theirs, and also that the result does not reveal the refusal: the alert does.
  test_.session().Commands().SetRefuseSequences(true);

  RecordingStoryCallback storyCallback;
  storyCallback.result = 7;
  std::int32_t start = 2;
  std::int32_t length = 0;
  EXPECT_EQ(manager_->ProcessRange(model, tag_, &storyCallback, "0x1B9B00kTestSequenceKey", &start,
                                   &length),
            0);
  RecordingFrameCallback frameCallback;
  frameCallback.result = 3;
  EXPECT_EQ(manager_->RunInSequence(frame, tag_, &frameCallback, "0x1B9B00kTestSequenceKey"), 0);
  test_.session().Commands().SetRefuseSequences(false);

  EXPECT_EQ(storyCallback.calls, 0);
  EXPECT_EQ(frameCallback.calls, 0);
  // One alert for each of the two refused calls.
  EXPECT_EQ(TakeAlerts(), std::vector<std::string>(2, Translated(kMergeFailedKey)));
}

// --- Table tags
// -----------------------------------------------------------------------------------

class TableTagManagerTest : public DataTagManagerTest {
 protected:
  void SetUp() override {
    DataTagManagerTest::SetUp();
    table_ = InstantiateUID<ITableModel>(tableRef_);
    ASSERT_TRUE(table_);
    doc_.Clean();
  }

  // The table's tag as "stamp-set owner_highlight_colour_spare data", or "(none)".
  std::string Stored() {
    InterfacePtr<IQVLDataTagTableAttr> tag = table_tag_test::QueryStoredTag(table_);
    if (!tag) return "(none)";
    // Reports just whether there is a stamp, since its value can't be predicted. Empty data leaves
    // the text ending in a space, as the check after ApplyTagToTarget expects.
    return std::string(tag->GetStamp() ? "stamped " : "unstamped ") +
           tag->GetDescription().GetUtf8String() + " " +
           std::string(static_cast<const char*>(tag->GetData()),
                       static_cast<std::size_t>(tag->GetDataSize()));
  }

  // The table is built from the story, so the story has to be declared first. Both exist before
  // SetUp looks up the table model.
  UIDRef story_ = doc_.AddStory(u"ab");
  UIDRef tableRef_ = doc_.AddTable(story_, 1, 1, 2, {u"x", u"y"});
  InterfacePtr<ITableModel> table_;
};

TEST_F(TableTagManagerTest, TagsAreSetReadAndClearedUndoably) {
  tagDataRec read;
  // Starts with the pricing owner, so a read that wrote the descriptor without finding a tag would
  // show.
  InitTagDescriptor(&read, 1);
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(manager_->GetTableTag(table_, &read, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(read.owner, PMString("Tallivo"));  // untouched

  // Null data means there is nothing to set: the answer is 0 and no tag appears.
  EXPECT_EQ(manager_->SetTableTag(table_, tag_, nullptr), 0);
  EXPECT_EQ(Stored(), "(none)");
  EXPECT_EQ(manager_->SetTableTag(table_, tag_, Block("rules")), 0);
  EXPECT_EQ(Stored(), "stamped <Rastelmo_Highlight_Green_Spare> rules");
  EXPECT_EQ(manager_->GetTableTag(table_, &read, &data), 0);
  EXPECT_EQ(read.owner, PMString("Rastelmo"));
  EXPECT_EQ(read.colour, PMString("Green"));
  EXPECT_EQ(Take(data), "rules");
  // Both outputs may be left out, and no copy of the data is made that would have to be freed.
  EXPECT_EQ(manager_->GetTableTag(table_, nullptr, nullptr), 0);

  const std::string stored = Stored();
  EXPECT_EQ(manager_->ClearTableTag(tableRef_, tag_), 0);
  EXPECT_EQ(Stored(), "(none)");
  // The first undo takes back the clear and the second the set, so each of those calls has to be a
  // single undo step.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Stored(), stored);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Stored(), "(none)");

  // Any object that takes table overrides takes a tag without data.
  EXPECT_EQ(manager_->ApplyTagToTarget(table_, tag_), 0);
  EXPECT_EQ(Stored(), "stamped <Rastelmo_Highlight_Green_Spare> ");
  // A text model takes no table overrides, so it answers 1 just as a null target does.
  InterfacePtr<ITextModel> text = StoryUtils::GetTextModel(story_);
  EXPECT_EQ(manager_->ApplyTagToTarget(text, tag_), 1);
  EXPECT_EQ(manager_->ApplyTagToTarget(nullptr, tag_), 1);
}

TEST_F(TableTagManagerTest, MissingInterfacesObjectsAndFailedCommandsAnswerOne) {
  // The attribute cannot be made: the data is freed, nothing is set or cleared.
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, true);
  EXPECT_EQ(manager_->SetTableTag(table_, tag_, Block("rules")), 1);
  EXPECT_EQ(manager_->ApplyTagToTarget(table_, tag_), 1);
  // Clearing fails here too, so it needs the attribute object as well as the command.
  EXPECT_EQ(manager_->ClearTableTag(tableRef_, tag_), 1);
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, false);
  EXPECT_EQ(Stored(), "(none)");
  ASSERT_EQ(manager_->SetTableTag(table_, tag_, Block("rules")), 0);

  // The command cannot be made, or fails: its error.
  test_.session().SetCreateObjectFails(kQVLClearTableOverridesCmdBoss, true);
  EXPECT_EQ(manager_->ClearTableTag(tableRef_, tag_), 1);
  test_.session().SetCreateObjectFails(kQVLClearTableOverridesCmdBoss, false);
  test_.session().Commands().SetCommandFailure(kQVLClearTableOverridesCmdBoss, 9);
  // The failed command's code comes through as it is, while a command that can't be made gives 1.
  EXPECT_EQ(manager_->ClearTableTag(tableRef_, tag_), 9);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  test_.session().Commands().ClearCommandFailures();
  EXPECT_EQ(manager_->ClearTableTag(kInvalidUIDRef, tag_), 1);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The tag set above has outlasted all the failed clears.
  EXPECT_NE(Stored(), "(none)");

  // A table without its override interfaces.
  void* data = reinterpret_cast<void*>(1);
  // Reading goes through the accessor and writing through the modifier. The first one missing is
  // enough to make GetTableTag answer 1, with its data pointer cleared.
  HostObject::Of(table_.get())->SetInterfaceAbsent(IID_ITABLEATTRACCESSOR, true);
  EXPECT_EQ(manager_->GetTableTag(table_, &tag_, &data), 1);
  EXPECT_EQ(data, nullptr);
  HostObject::Of(table_.get())->SetInterfaceAbsent(IID_ITABLEATTRMODIFIER, true);
  // The block is handed over although nothing can be stored, and so is the one for the null table
  // below. The live-block check at teardown covers both.
  EXPECT_EQ(manager_->SetTableTag(table_, tag_, Block("more")), 1);
  EXPECT_EQ(manager_->ApplyTagToTarget(table_, tag_), 1);
  EXPECT_EQ(manager_->SetTableTag(nullptr, tag_, Block("more")), 1);
  EXPECT_EQ(manager_->GetTableTag(nullptr, &tag_, &data), 1);
}

}  // namespace
