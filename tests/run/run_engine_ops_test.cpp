/*
 * Calls the run's page, group, font, tag and rectangle operations directly, on a run state filled
 * by hand instead of by a run. The fixture builds a page map, points the working copy at the test
 * document, and each test changes single fields and reads back the answers. Most operations return
 * a code: 0 is success, 1 from the page queries means no working copy, no such index or no control
 * box, and an error handed in comes back unchanged. Run state, preferences and globals are shared,
 * so TearDown puts them back.
 */
#include "run/run_engine_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "host/db/database.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/font_check.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/run_state.h"
#include "run/template_document.h"
#include "tests/run/page_groups.h"

namespace {

using ::testing::ElementsAre;

// Four page groups of two pages in a working copy: group 0 the template's, 1 and 3 with
// data, 3 overset.
class RunEngineOpsTest : public ::testing::Test {
 protected:
  // The state is cleared before the page map is allocated; clearing it afterwards would wipe the
  // new map out of it.
  void SetUp() override {
    savedPrefs_ = Prefs();
    GetRunState() = RunState{};
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    RunState& run = GetRunState();
    run.phase = kRunPhaseRunning;
    BuildPageGroups(4, 2);
    run.pageMap[1].hasData = run.pageMap[3].hasData = 1;
    run.pageMap[3].hasOverset = 1;
    run.tempCopyDocument = doc_.Root();
  }
  // The page map is freed while the run state still refers to it, and only then is the state
  // reset.
  void TearDown() override {
    SetFontCheckForTesting({});
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    Globals().duplicateFromControlFrame = 0;
    Prefs() = savedPrefs_;
  }
  // Takes over a block an operation allocated: it copies the values out and frees it, so a block
  // may be passed only once. The count comes from the block's size, so 16 bytes give four values
  // and an empty block gives an empty vector.
  static std::vector<std::uint32_t> Block(std::uint32_t* block) {
    std::vector<std::uint32_t> values(block, block + GetPtrSize(block) / sizeof(std::uint32_t));
    DisposePtr(block);
    return values;
  }

  host::testing::TestSession test_;
  // Eight pages, enough for the four groups of two that SetUp builds.
  host::testing::DocumentBuilder doc_{8};
  PrefsBlock savedPrefs_;
};

// A working copy is needed before the map is even looked at, so without one valid indexes fail
// too. Listing differs from the other queries: a group past the map is an empty result there, not
// an error.
TEST_F(RunEngineOpsTest, PageAndGroupOperationsAnswerOneWithoutAWorkingCopyOrOutsideTheMap) {
  UIDRef document;
  std::uint32_t value = 0;
  std::uint32_t* pages = nullptr;
  std::uint32_t* flags = nullptr;
  char* text = nullptr;
  // The first invalid values: groups run from 0 to 3 and pages from 0 to 7.
  const std::int32_t pastMap = 4, pastIndex = 8;
  // Makes the five queries and returns their codes in call order, so one matcher covers them all.
  // The first three take the group, the last two the page.
  const auto all = [&](std::int32_t group, std::int32_t page) {
    return std::vector<std::int16_t>{
        VORAApiCountPageGroups(&document, group, 9, &value, &value, &value),
        VORAApiListDataPages(&document, group, 1, &pages, &flags),
        VORAApiGetPageGroupInfo(&document, group, nullptr, &value, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
        VORAApiGetPageInfo(&document, page, &value, nullptr, nullptr, nullptr),
        VORAApiGetControlBoxText(&document, page, 0, &text, nullptr),
    };
  };
  // An empty reference is how the run state says that no working copy is open.
  GetRunState().tempCopyDocument = UIDRef();
  EXPECT_THAT(all(0, 0), ElementsAre(1, 1, 1, 1, 1));
  GetRunState().tempCopyDocument = doc_.Root();
  // Past the map and index; listing pages of groups past the map lists none.
  EXPECT_THAT(all(pastMap, pastIndex), ElementsAre(1, 0, 1, 1, 1));
  EXPECT_TRUE(Block(pages).empty());
  // Both lists belong to the caller. Block has freed the first, so this one is freed by hand.
  DisposePtr(flags);
  EXPECT_EQ(text, nullptr);
  const std::int32_t page = pastIndex;
  EXPECT_EQ(VORAApiMarkPage(&document, &page), 1);
  EXPECT_EQ(VORAApiMarkPage(&document, nullptr), 1);
}

// The total covers the whole map, whatever the first group is. The window count takes at most
// `window` groups from `first` on, and the usable count leaves overset ones out of that if asked
// to. From group 2 on this gives 4 in total but 2 in the window.
TEST_F(RunEngineOpsTest, GroupsAreCountedByDataAndUsedUnlessOverset) {
  struct Case {
    const char* what;
    std::uint8_t dataOnly, skipOverset;
    std::int32_t first, window;
    std::uint32_t total, inWindow, usable;
  };
  const Case cases[] = {
      {"every group", 0, 0, 0, 9, 4, 4, 4},
      {"groups with data", 1, 0, 0, 9, 2, 2, 2},
      {"an overset group is not usable", 1, 1, 0, 9, 2, 2, 1},
      {"from group 2", 0, 0, 2, 9, 4, 2, 2},
      {"a window of one", 0, 0, 1, 1, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs().u8_8701 = c.dataOnly;
    Prefs().u8_8706 = c.skipOverset;
    // No case expects 9, so a count that was not written shows up.
    std::uint32_t total = 9, inWindow = 9, usable = 9;
    EXPECT_EQ(VORAApiCountPageGroups(nullptr, c.first, c.window, &total, &inWindow, &usable), 0);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(inWindow, c.inWindow);
    EXPECT_EQ(usable, c.usable);
  }
}

// Pages are numbered through all groups from 0, so group 1 has pages 2 and 3 and group 3 has pages
// 6 and 7. Groups 0 and 2 have no data and are passed over.
TEST_F(RunEngineOpsTest, DataPagesAreListedWithTheirFlags) {
  RunState& run = GetRunState();
  run.pageIndex[2].itemCount = 3;  // group 1, first page
  run.pageIndex[7].pageFlags = 1;  // group 3, second page
  UIDRef document;
  std::uint32_t* pages = nullptr;
  std::uint32_t* flags = nullptr;
  ASSERT_EQ(VORAApiListDataPages(&document, 0, 4, &pages, &flags), 0);
  EXPECT_THAT(Block(pages), ElementsAre(2, 3, 6, 7));
  // The flags add up: 4 for a page with items, 2 for a page of an overset group, 1 for a page with
  // page flags. Page 7 is in overset group 3 and has page flags, hence 2 + 1 = 3.
  EXPECT_THAT(Block(flags), ElementsAre(4, 0, 2, 3));
  EXPECT_EQ(document, doc_.Root());
  ASSERT_EQ(VORAApiListDataPages(&document, 2, 1, &pages, &flags), 0);  // group 2: no data
  EXPECT_TRUE(Block(pages).empty());
  EXPECT_TRUE(Block(flags).empty());
}

// Records are stored counting from 0 and shown counting from 1 when the header offset is 0, so the
// stored 4 and 6 come out as 5 and 7.
TEST_F(RunEngineOpsTest, GroupAndPageInfoShowRecordNumbersPastTheHeader) {
  RunState& run = GetRunState();
  run.headerOffset = 0;
  run.pageMap[1].lowestRecord = 4;
  run.pageMap[1].highestRecord = 6;
  run.pageMap[1].missingFiles = 2;
  run.pageMap[1].badFiles = 1;
  run.pageNumberCount = 3;
  // The values starting at 9 are expected to become 0, which proves that zeros are written too.
  // Null may be passed for a result that is not wanted.
  std::uint8_t overset = 9;
  std::uint32_t lowest = 0, highest = 0, missingFiles = 0, missingRecords = 9, badFiles = 0;
  ASSERT_EQ(VORAApiGetPageGroupInfo(nullptr, 1, &overset, &lowest, &highest, nullptr, &missingFiles,
                                    &missingRecords, &badFiles),
            0);
  EXPECT_EQ(overset, 0);
  EXPECT_EQ(lowest, 5u);
  EXPECT_EQ(highest, 7u);
  EXPECT_EQ(missingFiles, 2u);
  EXPECT_EQ(missingRecords, 0u);
  EXPECT_EQ(badFiles, 1u);
  std::uint32_t group = 0, templatePage = 0;
  // Page 3 is the second page of group 1, because 3 = 1 * 2 + 1. Its records are those of its
  // group.
  ASSERT_EQ(VORAApiGetPageInfo(nullptr, 3, &group, &templatePage, &lowest, &highest), 0);
  EXPECT_EQ(group, 1u);
  EXPECT_EQ(templatePage, 1u);
  EXPECT_EQ(lowest, 5u);
  // A group on which no record was noted keeps its markers.
  ASSERT_EQ(VORAApiGetPageInfo(nullptr, 0, nullptr, nullptr, &lowest, &highest), 0);
  // The markers come out as stored, without the one that is added to a real record number.
  EXPECT_EQ(lowest, 0x7FFFFFFFu);
  EXPECT_EQ(highest, 0u);
}

TEST_F(RunEngineOpsTest, AControlBoxGivesItsStoryTextAndCopiesFromTheDialogGiveNone) {
  RunState& run = GetRunState();
  run.pageMap[1].controlBox0 = doc_.AddTextFrame(PMRect(0, 0, 100, 40), u"12 copies");
  UIDRef document;
  char* text = nullptr;
  // Page 2 is the first page of group 1, and the box is found through that group's entry. The text
  // is a new block that the caller must free.
  ASSERT_EQ(VORAApiGetControlBoxText(&document, 2, 0, &text, nullptr), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "12 copies");
  DisposePtr(text);
  EXPECT_EQ(document, doc_.Root());
  EXPECT_EQ(VORAApiGetControlBoxText(&document, 2, 1, &text, nullptr), 1);  // no box
  // The pointer still held the freed text, so this shows that a failed call overwrites it with
  // null.
  EXPECT_EQ(text, nullptr);

  // With this global set, the box that was missing a moment ago is no error: the call succeeds,
  // reports the flag and returns an empty string. That string is allocated as well and has to be
  // freed.
  Globals().duplicateFromControlFrame = 1;
  std::uint16_t fromControlFrame = 0;
  ASSERT_EQ(VORAApiGetControlBoxText(&document, 2, 1, &text, &fromControlFrame), 0);
  EXPECT_EQ(fromControlFrame, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "");
  DisposePtr(text);
}

TEST_F(RunEngineOpsTest, AMarkedPageIsMarkedForRemoval) {
  const std::int32_t page = 5;
  EXPECT_EQ(VORAApiMarkPage(nullptr, &page), 0);
  EXPECT_EQ(GetRunState().pageIndex[5].markFlags, 1);
  // Page 4 is the other page of the same group, so marking works on single pages and not on
  // groups.
  EXPECT_EQ(GetRunState().pageIndex[4].markFlags, 0);
}

// The fakes log their calls and pass the error through, so the log shows the order of the steps.
// Settings are saved before the export and restored only after the fonts are extracted.
TEST_F(RunEngineOpsTest, DocumentFontsAreExtractedFromTheExportedSampleWhichIsThenDeleted) {
  std::vector<std::string> calls;
  const UIDRef sample = doc_.AddTextFrame(PMRect(0, 0, 100, 40), u"Aa");
  FontCheckForTesting fonts;
  fonts.clearList = [&] { calls.push_back("clear"); };
  fonts.check = [&](const UIDRef&, UIDRef* placed, std::int16_t err) {
    calls.push_back("check");
    *placed = sample;
    return err;
  };
  fonts.saveSettings = [&] { calls.push_back("save settings"); };
  fonts.exportEps = [&](const UIDRef& item, std::string* path, std::int16_t err) {
    EXPECT_EQ(item, sample);
    calls.push_back("export");
    *path = "sample.eps";
    return err;
  };
  fonts.extractFonts = [&](const std::string& path, const char* folder, void**,
                           std::uint32_t* count, std::int16_t err) {
    calls.push_back("extract " + path + " into " + folder);
    *count = 2;
    return err;
  };
  fonts.restoreSettings = [&] { calls.push_back("restore settings"); };
  SetFontCheckForTesting(fonts);

  const UIDRef document = doc_.Root();
  void* list = nullptr;
  std::uint32_t count = 0;
  // An error handed in comes back before any step is taken. A null folder also skips the work, but
  // counts as success.
  EXPECT_EQ(VORAApiCollectDocumentFonts(&document, "fonts", &list, &count, 0, 7), 7);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(VORAApiCollectDocumentFonts(&document, nullptr, &list, &count, 0, 0), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(VORAApiCollectDocumentFonts(&document, "fonts", &list, &count, 0, 0), 0);
  EXPECT_THAT(calls, ElementsAre("clear", "check", "save settings", "export",
                                 "extract sample.eps into fonts", "restore settings"));
  EXPECT_EQ(count, 2u);
  // The sample placed by the check step is temporary, so its UID must no longer have a class in
  // the database.
  EXPECT_EQ(doc_.database()->GetClass(sample.GetUID()), kInvalidClass);
}

TEST_F(RunEngineOpsTest, ChartTagRecordsAreCopiedWhole) {
  lorrinTagRec source;
  source.kind = 3;
  source.tagText[0] = 1;
  source.tagText[1] = 'Q';
  source.labelPosition = 7;
  lorrinTagRec* copy = nullptr;
  ASSERT_EQ(VORADupChartTagRec(&source, &copy, 0), 0);
  EXPECT_EQ(GetPtrSize(copy), sizeof(lorrinTagRec));
  EXPECT_EQ(std::memcmp(copy, &source, sizeof source), 0);
  lorrinTagRec target;
  // A null source is no error and leaves the target as it was.
  EXPECT_EQ(VORACopyChartTagRec(nullptr, 1, &target, 0), 0);
  EXPECT_EQ(target.labelPosition, 0);
  // With an error handed in, nothing is copied and the source is not freed either, which is why
  // the next call can still use it.
  EXPECT_EQ(VORACopyChartTagRec(copy, 1, &target, 5), 5);
  EXPECT_EQ(target.labelPosition, 0);
  EXPECT_EQ(VORACopyChartTagRec(copy, 1, &target, 0), 0);  // frees the copy
  // Compared with the original record, as the heap copy is gone by now.
  EXPECT_EQ(std::memcmp(&target, &source, sizeof source), 0);
}

// Eight entries fit inside the list itself. The ninth moves them to the heap with room for 8 + 4 =
// 12, and the thirteenth grows that to 12 + 6 = 18.
TEST_F(RunEngineOpsTest, RectValuesMoveToTheHeapAtTheNinthAndGrowByHalf) {
  RectValueList list;
  struct Step {
    std::uint32_t count, capacity;
    bool onHeap;
  };
  std::uint32_t added = 0;
  for (const Step& step : {Step{8, 8, false}, Step{9, 12, true}, Step{13, 18, true}}) {
    while (added < step.count) {
      ASSERT_TRUE(VORAAppendRectValue(&list, {{0, 0, 1, 1}, double(added)}));
      ++added;
    }
    EXPECT_EQ(list.capacity, step.capacity) << step.count;
    EXPECT_EQ(list.heap != nullptr, step.onHeap) << step.count;
  }
  // Each value equals its position, so an entry lost or moved while growing would show here.
  for (std::uint32_t i = 0; i < added; ++i) EXPECT_EQ(list.Entries()[i].value, double(i));
  VORAFreeRectValues(&list);
  EXPECT_EQ(list.count, 0u);
}

TEST_F(RunEngineOpsTest, TheWorkingCopyOpensWithItsPageMapAndTheCallerHearsTheResult) {
  std::vector<std::int16_t> notices;
  SetNotifyCallerModuleForTesting(
      [&](std::uint8_t, std::int16_t result) { notices.push_back(result); });
  UIDRef document;
  // One is open: only the notice.
  EXPECT_EQ(VORAApiOpenWorkingCopy(&document, 0), 0);
  EXPECT_FALSE(document.IsValid());
  // None open and no copy saved: it cannot be opened, and the restore hands that on.
  GetRunState().tempCopyDocument = UIDRef();
  EXPECT_EQ(VORAApiOpenWorkingCopy(&document, 0), kTemplateCopyOpenErr);
  // In the expected notices the first 0 comes from the open that found a copy, the next two from
  // the failed open, and the last 0 from this close.
  EXPECT_EQ(VORAApiCloseWorkingCopy(&document, 0), 0);  // nothing to close
  // The failed open tells the caller at once; a waiting module hears only the first notice.
  EXPECT_THAT(notices, ElementsAre(0, -1, kTemplateCopyOpenErr, 0));
  SetNotifyCallerModuleForTesting({});
}

}  // namespace
