#include "run/record_passes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "host/doc/document.h"
#include "host/doc/masters.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/page_map.h"
#include "run/run_lists.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/run/page_groups.h"

namespace {

// What the stand-in pull passes do on a call: the code they report and whether they abort.
struct FakePass {
  // A negative code is an error and stops the run; a positive one lets the step count.
  std::int16_t code = 0;
  std::int32_t abortOnCall = 0;  // 0: never
  std::int32_t calls = 0;
};

class RecordPassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests overwrite single preferences, so the whole block is saved here and put back in
    // TearDown.
    savedPrefs_ = Prefs();
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    SetRecordPassesForTesting(Fake('F', frames_), Fake('T', text_));
    RunState& run = GetRunState();
    run.rangeMode = 1;
    run.recordsPerPage = 1;
    run.groupsPerStep = 1;
    run.totalSteps = 10;
    run.templatePageCount = 1;
  }
  void TearDown() override {
    SetRecordPassesForTesting(nullptr, nullptr);
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    Globals().errorWord = 0;
    Prefs() = savedPrefs_;
  }
  RecordPassFn Fake(char name, FakePass& pass) {
    return [this, name, &pass](IPMUnknown*, std::uint16_t* code, StringPtr, std::uint8_t,
                               std::int16_t* abortFlag) {
      ++pass.calls;
      order_ += name;
      // The range has to be noted during the call, because it is back to zero once the step is
      // over.
      pages_.push_back({Globals().walkFirstPage, Globals().walkLastPage});
      *code = static_cast<std::uint16_t>(pass.code);
      // The call has already been counted, so abortOnCall 1 means the first call.
      if (pass.abortOnCall == pass.calls) *abortFlag = 1;
    };
  }
  std::int16_t Apply(std::uint32_t order, std::uint16_t apply = 1) {
    return VORAApplyRecordPasses(doc_.Root(), order, apply, 0, &abort_, 0);
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{3};
  PrefsBlock savedPrefs_;
  FakePass frames_;
  FakePass text_;
  std::string order_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pages_;
  std::int16_t abort_ = 0;
};

TEST_F(RecordPassesTest, ThePullPassesRunByPassOrderFramesFirstAndAbort) {
  const struct {
    std::uint32_t order;
    // Matters only when both passes run; an order that names a single pass gives the same result
    // with either value.
    std::uint8_t framesFirst;
    char aborting;  // the pass that aborts on its first call, or 0
    // An abort in the first pass skips the second, and one in the second pass comes too late to
    // skip anything. The order 7 matches no pass: nothing runs, yet the step still advances.
    const char* ran;
  } kCases[] = {
      {kPassOrderBoth, 1, 0, "FT"},
      {kPassOrderBoth, 0, 0, "TF"},
      {kPassOrderBoth, 1, 'F', "F"},
      {kPassOrderBoth, 0, 'T', "T"},
      {kPassOrderBoth, 1, 'T', "FT"},
      {kPassOrderTextAndFrames, 1, 0, "T"},
      {kPassOrderFrames, 0, 0, "F"},
      {kPassOrderTextAndFrames, 0, 'T', "T"},
      {7, 1, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.order) + " " + std::to_string(c.framesFirst) + " " +
                 (c.aborting ? c.aborting : '-'));
    Prefs().docPassVariant = c.framesFirst;
    frames_ = FakePass{0, c.aborting == 'F' ? 1 : 0};
    text_ = FakePass{0, c.aborting == 'T' ? 1 : 0};
    order_.clear();
    abort_ = 0;
    GetRunState().doneSteps = 0;
    GetRunState().abortFlag = 0;
    EXPECT_EQ(Apply(c.order), 0);
    EXPECT_EQ(order_, c.ran);
    // An aborted step advances nothing, and so ends the run's loop.
    EXPECT_EQ(GetRunState().doneSteps, c.aborting ? 0 : 1);
    EXPECT_EQ(GetRunState().abortFlag, c.aborting ? 1 : 0);
    EXPECT_EQ(Globals().runCloneList, nullptr);
    EXPECT_EQ(Globals().runPlacedGroupsList, nullptr);
  }
}

TEST_F(RecordPassesTest, ThePassesWalkTheBuiltPagesOnly) {
  const struct {
    std::int32_t rangeMode;
    // In mode 1 the 10 records at 4 a page need 3 groups of 2 template pages, so the last page is
    // 6. In mode 3 each of the 10 counts as a group, which gives 10 x 2 = 20.
    std::uint32_t lastPage;
  } kCases[] = {{1, 6}, {3, 20}};
  for (const auto& c : kCases) {
    RunState& run = GetRunState();
    run.rangeMode = c.rangeMode;
    run.totalSteps = 10;
    run.doneSteps = 0;
    run.recordsPerPage = 4;
    run.templatePageCount = 2;
    pages_.clear();
    ASSERT_EQ(Apply(kPassOrderFrames), 0);
    ASSERT_EQ(pages_.size(), 1u);
    EXPECT_EQ(pages_[0].first, 1u);
    EXPECT_EQ(pages_[0].second, c.lastPage) << c.rangeMode;
    EXPECT_EQ(Globals().walkFirstPage + Globals().walkLastPage, 0u);
  }
}

TEST_F(RecordPassesTest, AStepAdvancesByItsRecordsUpToTheTotal) {
  const struct {
    const char* what;
    std::int32_t rangeMode, groups, perPage, done;
    std::uint16_t preview;
    // The done count is clamped to the total of 10. From 8, a direct step of 4 records ends at 10
    // and moves the index by the 2 that were left, while mode 5 moves it by the full 4. Stacked
    // mode counts its 2 groups, not their 8 records.
    std::int32_t doneAfter, indexAfter;
    std::uint16_t stops;
  } kCases[] = {
      {"direct, clamped to the total", 1, 1, 4, 8, 0, 10, 2, 0},
      {"direct, whole", 1, 2, 3, 0, 0, 6, 6, 0},
      {"stacked, by groups", 3, 2, 4, 0, 0, 2, 2, 0},
      {"step, clamped", 5, 4, 1, 8, 0, 10, 4, 0},
      {"preview keeps its record", 1, 1, 1, 0, 1, 1, 0, 0},
      {"another range mode advances nothing", 0, 2, 1, 0, 0, 0, 2, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The step advances alike with the apply argument on or off.
    for (std::uint16_t apply : {0, 1}) {
      RunState& run = GetRunState();
      run.rangeMode = c.rangeMode;
      run.groupsPerStep = c.groups;
      run.recordsPerPage = c.perPage;
      run.totalSteps = 10;
      run.doneSteps = c.done;
      run.currentIndex = 0;
      run.previewActive = c.preview;
      run.abortFlag = 0;
      ASSERT_EQ(Apply(kPassOrderFrames, apply), 0);
      EXPECT_EQ(run.doneSteps, c.doneAfter);
      EXPECT_EQ(run.currentIndex, c.indexAfter);
      EXPECT_EQ(run.abortFlag, c.stops);
    }
  }
}

TEST_F(RecordPassesTest, TheWorseCodeOfThePassesIsChosenWithItsText) {
  const PStr textMessage("text");
  const PStr framesMessage("frames");
  // Kept as plain pointers because the test compares addresses: the chosen text is one of the two
  // pointers passed in, not a copy.
  const unsigned char* const text = textMessage;
  const unsigned char* const frames = framesMessage;
  const struct {
    // A negative code beats any other, and the text pass wins a tie of negatives. Without
    // negatives, the text's code is chosen only if both are set: 2 and 7 give 2, but 2 and 0 give
    // 0 with the frames' text.
    std::int16_t textCode, framesCode, code;
    bool textsText;
  } kCases[] = {
      {0, 0, 0, false},   {0, -5, -5, false}, {3, -5, -5, false}, {-5, 3, -5, true},
      {-5, -5, -5, true}, {2, 0, 0, false},   {2, 7, 2, true},    {0, 4, 4, false},
  };
  for (const auto& c : kCases) {
    const PassOutcome chosen = VORAWorsePassCode(c.textCode, text, c.framesCode, frames);
    EXPECT_EQ(chosen.code, c.code) << c.textCode << " " << c.framesCode;
    EXPECT_EQ(chosen.text, c.textsText ? text : frames) << c.textCode << " " << c.framesCode;
  }
}

TEST_F(RecordPassesTest, ANegativePassCodeStopsTheRunWithThatCodeAsItsLastError) {
  text_.code = -1006;
  frames_.code = 5;
  // The run's loop, bounded: its fake pass aborts on its second call.
  text_.abortOnCall = 2;
  RunState& run = GetRunState();
  std::int32_t iterations = 0;
  // The same end conditions as a run, plus a limit of five, so that a step that neither advances
  // nor aborts fails the test instead of hanging it.
  while (run.doneSteps != run.totalSteps && run.abortFlag == 0 && iterations < 5) {
    EXPECT_EQ(Apply(kPassOrderBoth), 0);
    ++iterations;
  }
  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(text_.calls, 1);
  EXPECT_EQ(abort_ & 1, 1);
  // The error of the text pass is kept, not the frames' 5, while the call itself still answers 0.
  EXPECT_EQ(run.lastError, -1006);
  EXPECT_EQ(run.doneSteps, 0);

  // A positive code is no error: the step counts.
  text_ = FakePass{3, 0};
  abort_ = 0;
  run.abortFlag = 0;
  run.lastError = 0;
  EXPECT_EQ(Apply(kPassOrderBoth), 0);
  EXPECT_EQ(run.doneSteps, 1);
  EXPECT_EQ(run.lastError, 0);

  // A pending engine error is answered and stops the loop too.
  Globals().errorWord = 113;
  // The pending code is returned as it is, and doneSteps stays at the 1 reached by the step
  // before.
  EXPECT_EQ(Apply(kPassOrderBoth), 113);
  EXPECT_EQ(run.doneSteps, 1);
  EXPECT_EQ(run.abortFlag, 1);
}

TEST_F(RecordPassesTest, AnotherRangeModeEndsABoundedLoopAfterOneStep) {
  RunState& run = GetRunState();
  run.rangeMode = 2;
  frames_.abortOnCall = 2;
  std::int32_t iterations = 0;
  // Mode 2 never moves doneSteps towards the total of 10, so only the abort flag set by the step
  // itself can end this loop.
  while (run.doneSteps != run.totalSteps && run.abortFlag == 0 && iterations < 5) {
    EXPECT_EQ(Apply(kPassOrderFrames), 0);
    ++iterations;
  }
  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(frames_.calls, 1);
}

TEST_F(RecordPassesTest, WithoutADocumentNothingRuns) {
  const UIDRef none;
  // Any non-null value will do, since it is only compared here. Finding null afterwards shows that
  // the list pointer is cleared even when no pass runs.
  Globals().runCloneList = reinterpret_cast<UIDList*>(this);
  EXPECT_EQ(VORAApplyRecordPasses(none, kPassOrderBoth, 1, 0, &abort_, 0), 0);
  EXPECT_EQ(VORAApplyRecordPasses(doc_.Root(), kPassOrderBoth, 1, 0, &abort_, 9), 9);
  EXPECT_EQ(Globals().runCloneList, nullptr);
  EXPECT_EQ(order_, "");
  EXPECT_EQ(GetRunState().doneSteps, 0);
}

TEST_F(RecordPassesTest, MarkedPagesLeaveTheIndexAndTheDocument) {
  BuildPageGroups(3, 1);
  GetRunState().pageIndex[1].markFlags = 1;
  InterfacePtr<IPageList> pages(doc_.document(), IID_IPAGELIST);
  // Taken before the removal, because the third page moves to position 1 once the marked one is
  // gone.
  const UID third = pages->GetNthPageUID(2);
  VORARemoveMarkedPages(doc_.Root());
  ASSERT_EQ(pages->GetPageCount(), 2);
  EXPECT_EQ(pages->GetNthPageUID(1), third);
  ASSERT_EQ(GetRunState().pageIndexCount, 2);
  // The entries behind the removed page move up but keep their group number: 0, 2 and not 0, 1.
  EXPECT_EQ(GetRunState().pageIndex[1].entryNumber, 2);

  // An index that does not cover the document changes nothing.
  GetRunState().pageIndex[0].markFlags = 1;
  // One entry against two pages. Positions no longer match one to one, so even the marked entry
  // removes nothing.
  GetRunState().pageIndexCount = 1;
  VORARemoveMarkedPages(doc_.Root());
  EXPECT_EQ(pages->GetPageCount(), 2);
}

TEST_F(RecordPassesTest, CreatedItemsAreCountedOnTheirPages) {
  BuildPageGroups(3, 1);
  const UIDRef onSecond = doc_.AddFrame(PMRect(36, 36, 100, 100), 1);
  const UIDRef onThird = doc_.AddFrame(PMRect(36, 36, 100, 100), 2);
  UIDList created(doc_.database());
  created.Append(onSecond.GetUID());
  created.Append(onThird.GetUID());
  // The same item twice on purpose: the count follows the list's entries, not distinct items, so
  // the third page ends at 2.
  created.Append(onThird.GetUID());
  GetRunState().createdItemsList = created;
  VORACountCreatedItemsPerPage(doc_.Root());
  const RunState& run = GetRunState();
  EXPECT_EQ(run.pageIndex[0].itemCount, 0u);
  EXPECT_EQ(run.pageIndex[1].itemCount, 1u);
  EXPECT_EQ(run.pageIndex[2].itemCount, 2u);
}

// The text's fonts, and the placed graphics' fonts the host lacks, each once whatever its case.
TEST_F(RecordPassesTest, TheDocumentsFontsAreCollectedOnceEach) {
  const UIDRef story = doc_.AddStory(u"Bold plain\r");
  doc_.ApplyFont(story, 0, 4, "Helvetica", "Bold", kCharAttrStrandBoss);
  doc_.ApplyFont(story, 5, 5, "Futura", "", kCharAttrStrandBoss);  // a family the host lacks
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  // Three outcomes: the host has Helvetica-Bold, so it is not added; Futura-Book is already listed
  // in capitals; Garamond is new.
  doc_.AddPlacedFonts(&frame, {"Helvetica-Bold", "Futura-Book", "Garamond"});
  VORAClearDocumentFontList();
  VORAAddDocumentFontEntry(PMString("FUTURA-BOOK"), PMString(), 0, 1);

  EXPECT_EQ(VORACollectDocumentFonts(doc_.Root()), 1);
  // The second collection finds each font listed already, so the names below still appear once
  // each.
  EXPECT_EQ(VORACollectDocumentFonts(doc_.Root()), 1);
  std::vector<std::string> names;
  for (const ResourceCheckEntry& entry : DocumentFontList())
    names.push_back(entry.text.GetUtf8String());
  EXPECT_EQ(names, (std::vector<std::string>{"FUTURA-BOOK", "Helvetica Bold", "Futura Regular",
                                             "Garamond"}));
  VORAClearDocumentFontList();
}

TEST_F(RecordPassesTest, AnItemsNameIsABigEndianChunkOf260BytesFoundByPageAndAnyCase) {
  const UIDRef first = doc_.AddFrame(PMRect(36, 36, 100, 100), 0);
  const UIDRef second = doc_.AddFrame(PMRect(36, 36, 100, 100), 1);
  const std::uint64_t foreign = test_.memory().ForeignFrees();
  ASSERT_EQ(VORASetItemName(first, PStr("Logo")), 0);
  EXPECT_EQ(test_.memory().ForeignFrees(), foreign) << "the store frees its own copy";
  ASSERT_EQ(VORASetItemName(second, PStr("logo")), 0);
  void* data = nullptr;
  std::int32_t length = 0;
  ASSERT_EQ(GetItemSlugChunk(first, kSlugTagRunMark, &data, &length, 0), 1);
  // Four bytes of version and a 256-byte Pascal string, stored at full size however short the name
  // is.
  ASSERT_EQ(length, 260);
  const auto* bytes = static_cast<const unsigned char*>(data);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 9),
            (std::vector<unsigned char>{0, 0, 0, 1, 4, 'L', 'o', 'g', 'o'}));
  // The chunk was handed out as a copy that the caller has to free.
  DisposePtr(data);

  Str255 name = {};
  ASSERT_EQ(VORAGetItemName(second, name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "logo");
  UIDRef found;
  const UIDRef root = doc_.Root();
  // Pages count from one here, while AddFrame counts from zero, so page 2 is where the second
  // frame lies. Both names match LOGO when case is ignored, and only the page tells them apart.
  const std::uint32_t page = 2;
  EXPECT_EQ(VORAFindNamedObject(&root, PStr("LOGO"), &page, &found), 0);
  EXPECT_EQ(found, second);
  EXPECT_EQ(VORAFindNamedObject(&root, PStr("LOGO"), nullptr, &found), 0);
  EXPECT_TRUE(found == first || found == second);
  // An empty name matches nothing and also resets the result left by the previous search.
  EXPECT_EQ(VORAFindNamedObject(&root, PStr(""), nullptr, &found), 1);
  EXPECT_FALSE(found.IsValid());

  // An empty name removes it; another version is not read.
  ASSERT_EQ(VORASetItemName(second, PStr("")), 0);
  EXPECT_EQ(GetItemSlugChunk(second, kSlugTagRunMark, nullptr, nullptr, 0), 0);
  // The leading big-endian number is 2 where stored names have 1. The name after it is well
  // formed, so only the version can be the reason for not reading it.
  unsigned char other[260] = {0, 0, 0, 2, 3, 'a', 'b', 'c'};
  ASSERT_TRUE(StoreItemSlugChunk(first, kSlugTagRunMark, other, sizeof(other), 0));
  // Filled beforehand to show that the call empties the name while still answering 0.
  PStrCopy(name, PStr("stale"));
  EXPECT_EQ(VORAGetItemName(first, name), 0);
  EXPECT_EQ(name[0], 0);
}

TEST_F(RecordPassesTest, TheOptimizePassRefreshesThePagesUnlessOnlyFramesArePassed) {
  InterfacePtr<IDocumentRefresh> refresh(doc_.document(), IID_IDOCUMENTREFRESH);
  Prefs().linkReportScope = 2;
  VORAOptimizePass(doc_.Root());
  EXPECT_TRUE(refresh->GetRequests().empty());
  Prefs().linkReportScope = 0;
  VORAOptimizePass(doc_.Root());
  EXPECT_EQ(refresh->GetRequests(), std::vector<std::string>{"pages"});
}

TEST_F(RecordPassesTest, TheItemScopeOfARun) {
  const struct {
    std::int32_t groups, mode;
    // More than one group gives 0 even with a mode that gives 2 for a single group. With one group
    // the modes 0x20002 and 0x20006 give 2, and the others listed give 3.
    std::uint32_t scope;
  } kCases[] = {{2, 0x20002, 0}, {1, 0x20002, 2}, {1, 0x20006, 2},
                {1, 0x20001, 3}, {1, 0x10001, 3}, {1, 0x20007, 3}};
  for (const auto& c : kCases) {
    GetRunState().groupsPerStep = c.groups;
    GetRunState().runMode = c.mode;
    EXPECT_EQ(VORARunItemScope(), c.scope) << c.groups << " " << c.mode;
  }
}

}  // namespace
