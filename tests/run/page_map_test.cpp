/*
 * Checks the run's page map from allocation to release: adding groups, turning pages and sequence
 * numbers into records, noting missing records and file or overset problems, and saving, restoring
 * and resetting the map. A page leads through the page index to a group entry in the map, and that
 * entry holds the counts, marks and missing-record list the tests read back. The fixture allocates
 * the map and sets the running phase, without which the noting calls change no group. Many calls
 * take a pending error as their last argument and answer it unchanged.
 */
#include "run/page_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "run/run_lists.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/run/page_groups.h"

namespace {

// Marks an unused slot in a missing-record list; a slot with another value holds a record number.
constexpr std::uint32_t kFree = 0xFFFFFFFFu;

// Gives each test an empty allocated map in a running phase, with short texts for the two
// substitutions so that a result shows which one was chosen. Prefs and run state are global and
// are put back afterwards.
class PageMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = Prefs();
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    GetRunState().phase = kRunPhaseRunning;
    SetSubstitution(kSubstitutionEndOfFile, "EOF");
    SetSubstitution(kSubstitutionStackPad, "PAD");
  }
  void TearDown() override {
    // Freeing needs the pointers in the run state, so it comes before the reset.
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    GetRunState().phase = kRunPhaseIdle;
    // These lists live outside RunState, so resetting it does not empty them and their entries
    // would carry over into the next test.
    VORAClearOversetFrameList();
    VORAClearReportOrderList();
    Prefs() = savedPrefs_;
  }
  static void SetSubstitution(int entry, const char* text) {
    SubstitutionEntry& e = Prefs().substitutionTexts[kTextLinkSubstitutions].entries[entry];
    e.enabled = 1;
    PStrCopy(e.text, PStr(text));
  }
  static RunState& Run() { return GetRunState(); }
  // Reads the whole list, free slots included. The number of slots follows from the size of the
  // block, so 12 bytes give three slots and an empty block gives none.
  static std::vector<std::uint32_t> Missing(const PageMapEntry& group) {
    const std::uint32_t slots = GetPtrSize(group.missingRecords) / sizeof(std::uint32_t);
    return {group.missingRecords, group.missingRecords + slots};
  }

  host::testing::TestSession test_;
  PrefsBlock savedPrefs_;
};

TEST_F(PageMapTest, AnEntryIsNumberedByItsPlaceAndGetsOneFreeSlotPerUsedPageNumber) {
  // The number of slots is fixed when an entry is added, so pageNumberCount has to be set before
  // the map is built.
  Run().pageNumberCount = 3;
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  EXPECT_EQ(VORAPageMapAddEntry(7), 7);  // an error pending adds nothing
  ASSERT_EQ(Run().pageMapCount, 2);
  const PageMapEntry& second = Run().pageMap[1];
  EXPECT_EQ(second.entryNumber, 1);
  EXPECT_EQ(second.recordOffset, 0);
  // The bounds start inverted, at the largest value and at 0, so that the first record noted can
  // pull both to itself.
  EXPECT_EQ(second.lowestRecord, 0x7FFFFFFF);
  EXPECT_EQ(second.highestRecord, 0);
  EXPECT_EQ(second.oversetFrames + second.missingFiles + second.badFiles, 0u);
  EXPECT_EQ(Missing(second), (std::vector<std::uint32_t>{kFree, kFree, kFree}));

  // No page numbers in use: an empty list, still a block of its own.
  Run().pageNumberCount = 0;
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  ASSERT_NE(Run().pageMap[2].missingRecords, nullptr);
  EXPECT_TRUE(Missing(Run().pageMap[2]).empty());
}

TEST_F(PageMapTest, TheMapGrowsBy256EntriesKeepingThemAndStaysAsItWasWithoutMemory) {
  for (int i = 0; i < 257; ++i) ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  // The 257th entry does not fit into the first 256, so the block now has room for 512.
  EXPECT_EQ(GetPtrSize(Run().pageMap), 512u * sizeof(PageMapEntry));
  EXPECT_EQ(Run().pageMap[200].entryNumber, 200);
  EXPECT_EQ(Run().pageMap[256].entryNumber, 256);

  // Fills the block to its last entry, so that the next add has to grow it and meets the failing
  // allocation.
  for (int i = 257; i < 512; ++i) ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  PageMapEntry* const before = Run().pageMap;
  test_.memory().FailAllocations(0);
  EXPECT_EQ(VORAPageMapAddEntry(0), kPageMapMemoryErr);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Run().pageMap, before);
  EXPECT_EQ(Run().pageMapCount, 512);
}

// RunRecordOfPage = (recordsPerPage in direct mode, else 1) x entry + recordOffset +
// headerOffset + currentIndex, over three template pages and four groups.
TEST_F(PageMapTest, TheRecordOfAPageFollowsItsFormula) {
  // Twelve pages, three to a group, so page 7 lies in group 2, whose recordOffset is set to 5
  // below. With header offset 1 and current index 10, direct mode gives 4 x 2 + 5 + 1 + 10 = 24,
  // while mode 3 counts the group once and gives 2 + 5 + 1 + 10 = 18. Pages 12 and -1 are outside
  // the index and give -1.
  BuildPageGroups(4, 3);
  Run().pageMap[2].recordOffset = 5;
  struct Case {
    std::int32_t rangeMode, perPage, header, current, page, expect;
  };
  const Case cases[] = {
      {1, 4, 0, 0, 0, 0},   {1, 4, 0, 0, 2, 0},   {1, 4, 0, 0, 4, 4},
      {1, 4, 1, 10, 7, 24}, {3, 4, 1, 10, 7, 18}, {5, 4, 0, 0, 11, 3},
      {1, 4, 0, 0, 12, -1}, {1, 4, 0, 0, -1, -1}, {4, 2, 1, 0, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.rangeMode << " page " << c.page);
    Run().rangeMode = c.rangeMode;
    Run().recordsPerPage = c.perPage;
    Run().headerOffset = c.header;
    Run().currentIndex = c.current;
    EXPECT_EQ(VORARunRecordOfPage(c.page), c.expect);
  }
  // A page whose group was never added stands on no group.
  Run().pageIndex[11].entryNumber = 4;
  EXPECT_EQ(VORARunRecordOfPage(11), -1);
}

// RecordForSequence: the number itself in direct mode; in the stacked and step modes
// (sequenceEnd - 1 + (recordsPerPage - sequenceStart)) / recordsPerPage x (sequence - 1) + 1.
TEST_F(PageMapTest, TheRecordOfASequenceNumberFollowsItsFormula) {
  struct Case {
    std::int32_t rangeMode, start, end, perPage;
    std::uint32_t sequence;
    std::int32_t expect;
  };
  // The division drops the remainder: for range 0 to 100 with 4 per page the step is (99 + 4) / 4
  // = 25, so sequence 2 gives 25 x 1 + 1 = 26. For 10 to 20 with 2 per page it is (19 - 8) / 2 =
  // 5, so sequence 3 gives 11. A recordsPerPage of 0 answers -1 in direct mode too, where nothing
  // is divided. Sequence 0 would give -24 by the first step, but is answered with 1.
  const Case cases[] = {
      {1, 0, 100, 3, 2, 2},
      {3, 0, 100, 4, 1, 1},
      {3, 0, 100, 4, 2, 26},
      {3, 0, 100, 4, 4, 76},
      {4, 0, 100, 4, 3, 51},
      {5, 10, 20, 2, 2, 6},
      {5, 10, 20, 2, 3, 11},
      {2, 0, 100, 4, 2, -1},
      {0, 0, 100, 4, 2, -1},
      {1, 0, 100, 0, 2, -1},
      {3, 0, 100, 0, 2, -1},
      {5, 0, 9, 0, 1, -1},
      // A key that is no number: the first record of the page, in every mode.
      {1, 0, 100, 3, 0, 1},
      {3, 0, 100, 4, 0, 1},
      {5, 10, 20, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.rangeMode << " sequence " << c.sequence);
    Run().rangeMode = c.rangeMode;
    Run().sequenceStart = c.start;
    Run().sequenceEnd = c.end;
    Run().recordsPerPage = c.perPage;
    EXPECT_EQ(VORARecordForSequence(c.sequence), c.expect);
  }
}

// A record inside the data and range (number below headerOffset + recordCount and below
// sequenceEnd + headerOffset) marks its group; one past either is handed the end-of-file text
// (past the data in direct mode) or the stack-pad text, and noted once on its group.
TEST_F(PageMapTest, RecordDataOfAPageByWhereTheRecordLies) {
  struct Case {
    std::int32_t rangeMode, record;
    std::uint16_t state;
    const char* text;
    std::uint16_t hasData, hasMissing;
    std::vector<std::uint32_t> missing;
  };
  // The data ends below 1 + 10 = 11 and the range below 8 + 1 = 9. Record 5 is inside both, record
  // 9 is past the range only and gets the pad text, and record 12 is past both, where the mode
  // decides between the two texts.
  const std::vector<Case> cases = {
      {1, 5, 0, "", 1, 0, {kFree, kFree}},
      {1, 9, kRecordStatePastData, "PAD", 0, 1, {9, kFree}},
      {1, 12, kRecordStatePastData, "EOF", 0, 1, {12, kFree}},
      {3, 12, kRecordStatePastData, "PAD", 0, 1, {12, kFree}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.rangeMode << " record " << c.record);
    // Each case starts from a cleared map, since the marks and the missing list of the case before
    // would otherwise add up.
    VORAClearPageMap(0);
    Run().pageNumberCount = 2;
    BuildPageGroups(2, 2);
    Run().headerOffset = 1;
    Run().recordCount = 10;
    Run().sequenceEnd = 8;
    Run().rangeMode = c.rangeMode;
    Prefs().ReportUnmatchedKeys = 1;
    // The outputs start with values the call would not leave there, so a skipped write shows up in
    // the checks.
    char* data = nullptr;
    std::uint32_t length = 99;
    std::uint16_t state = 99;
    ASSERT_EQ(VORARunGetPageRecordData(3, c.record, &data, &length, &state, 0), 0);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(std::string(data ? data : "", length), c.text);
    // The text is a block of its own that the caller has to dispose of.
    DisposePtr(data);
    const PageMapEntry& group = Run().pageMap[1];
    EXPECT_EQ(group.hasData, c.hasData);
    EXPECT_EQ(group.hasMissingRecord, c.hasMissing);
    EXPECT_EQ(Missing(group), c.missing);
    // The bounds follow the record asked for, whether it was found or missing.
    EXPECT_EQ(group.lowestRecord, c.record);
    EXPECT_EQ(group.highestRecord, c.record);
    EXPECT_EQ(Run().pageMap[0].hasData + Run().pageMap[0].hasMissingRecord, 0);
  }
}

TEST_F(PageMapTest, MissingRecordsAreNotedOnceUntilTheListIsFull) {
  // Two slots for four requests: 7 and 5 take one each, and their repeats find themselves listed
  // and take none.
  Run().pageNumberCount = 2;
  BuildPageGroups(1, 1);
  Run().recordCount = 3;
  Run().sequenceEnd = 3;
  Run().rangeMode = 1;
  Prefs().ReportUnmatchedKeys = 0;
  for (std::int32_t record : {7, 7, 5, 5}) {
    EXPECT_EQ(VORARunGetPageRecordData(0, record, nullptr, nullptr, nullptr, 0), 0);
  }
  EXPECT_EQ(Missing(Run().pageMap[0]), (std::vector<std::uint32_t>{7, 5}));
  // The end-of-file text made for the record is not handed to a caller that sees only the
  // error.
  char* data = nullptr;
  std::uint32_t length = 0;
  // The block count is taken before the call, so a text that was made and then neither returned
  // nor freed would show as one block more.
  const std::size_t blocks = test_.memory().LiveBlocks();
  EXPECT_EQ(VORARunGetPageRecordData(0, 6, &data, &length, nullptr, 0), kMissingRecordListFullErr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(test_.memory().LiveBlocks(), blocks);
  // Without reporting, the group is not marked, but the record is still listed.
  EXPECT_EQ(Run().pageMap[0].hasMissingRecord, 0);
  EXPECT_EQ(Run().pageMap[0].lowestRecord, 5);
  EXPECT_EQ(Run().pageMap[0].highestRecord, 7);

  // A group whose list has no slot at all.
  Run().pageNumberCount = 0;
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  // Page 0 is pointed at the new group, whose list is an empty block, so already its first missing
  // record has no place to go.
  Run().pageIndex[0].entryNumber = 1;
  EXPECT_EQ(VORARunGetPageRecordData(0, 4, nullptr, nullptr, nullptr, 0),
            kMissingRecordListFullErr);
}

TEST_F(PageMapTest, RecordDataOnNoPageOrOutsideARunTouchesNoGroup) {
  Run().pageNumberCount = 1;
  BuildPageGroups(2, 1);
  Run().recordCount = 3;
  Run().sequenceEnd = 3;
  Run().rangeMode = 1;
  Prefs().ReportUnmatchedKeys = 1;
  // Tells whether both groups are still as they were added. A highestRecord of 0 is enough to rule
  // out a noted record here, because the records asked for are 1 and 7.
  const auto untouched = [&] {
    for (std::int32_t g = 0; g < 2; ++g) {
      const PageMapEntry& group = Run().pageMap[g];
      if (group.hasData || group.hasMissingRecord || group.highestRecord != 0 ||
          Missing(group) != std::vector<std::uint32_t>{kFree}) {
        return false;
      }
    }
    return true;
  };
  // Page -1 (no page) and pages outside the page index, inside and past the data.
  for (std::int32_t page : {-1, 2, 40, -2}) {
    for (std::int32_t record : {1, 7}) {
      SCOPED_TRACE(testing::Message() << "page " << page << " record " << record);
      char* data = nullptr;
      std::uint32_t length = 0;
      std::uint16_t state = 0;
      // State and text depend on the record alone, so they are handed back even when there is no
      // group to note it on: nothing for record 1, the three letters of EOF for record 7.
      EXPECT_EQ(VORARunGetPageRecordData(page, record, &data, &length, &state, 0), 0);
      EXPECT_EQ(state, record == 1 ? 0 : kRecordStatePastData);
      EXPECT_EQ(length, record == 1 ? 0u : 3u);
      DisposePtr(data);
      EXPECT_TRUE(untouched());
    }
  }
  // A substitution that is not enabled, or no data out, hands back no text.
  Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionEndOfFile].enabled = 0;
  char* data = nullptr;
  std::uint32_t length = 0;
  EXPECT_EQ(VORARunGetPageRecordData(-1, 7, &data, &length, nullptr, 0), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0u);

  // Outside a run: cleared outputs and nothing else; an error pending is answered.
  GetRunState().phase = kRunPhaseIdle;
  // The phase check clears the outputs, but a pending error returns before that: the same starting
  // value 5 becomes 0 in the first call and stays 5 in the second.
  std::uint16_t state = 5;
  EXPECT_EQ(VORARunGetPageRecordData(0, 7, nullptr, nullptr, &state, 0), 0);
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(untouched());
  state = 5;
  EXPECT_EQ(VORARunGetPageRecordData(0, 7, nullptr, nullptr, &state, 3), 3);
  EXPECT_EQ(state, 5);
}

TEST_F(PageMapTest, AnOversetStoryIsCountedOnItsGroupAndListed) {
  BuildPageGroups(2, 2);
  const UIDRef item(nullptr, UID{42});
  // This pref decides only about the hasOverset mark; the count and the lists grow either way.
  Prefs().u16_8708 = 0;
  EXPECT_EQ(VORAPageMapNoteOversetFrame(2, &item, 3, 0), 0);
  // With two pages to a group, pages 2 and 3 both count on group 1.
  EXPECT_EQ(Run().pageMap[1].oversetFrames, 1u);
  EXPECT_EQ(Run().pageMap[1].hasOverset, 0);
  Prefs().u16_8708 = 1;
  EXPECT_EQ(VORAPageMapNoteOversetFrame(3, &item, 4, 0), 0);
  EXPECT_EQ(Run().pageMap[1].oversetFrames, 2u);
  EXPECT_EQ(Run().pageMap[1].hasOverset, 1);
  ASSERT_EQ(OversetFrameList().size(), 2u);
  EXPECT_EQ(OversetFrameList()[1].item, item);
  EXPECT_EQ(OversetFrameList()[1].number, 4u);
  // The order list holds a kind and an index into the list of that kind, here entry 1 of the
  // overset frames, so that a report can follow the order in which problems were noted.
  ASSERT_EQ(RunReportOrderList().Count(), 2u);
  EXPECT_EQ(RunReportOrderList().At(1).kind, kReportOrderOversetFrame);
  EXPECT_EQ(RunReportOrderList().At(1).index, 1u);

  // Outside the page index, outside a run or with an error pending: nothing.
  EXPECT_EQ(VORAPageMapNoteOversetFrame(4, &item, 5, 0), 0);
  EXPECT_EQ(VORAPageMapNoteOversetFrame(-1, &item, 5, 0), 0);
  EXPECT_EQ(VORAPageMapNoteOversetFrame(0, &item, 5, 9), 9);
  GetRunState().phase = kRunPhaseIdle;
  EXPECT_EQ(VORAPageMapNoteOversetFrame(0, &item, 5, 0), 0);
  EXPECT_EQ(Run().pageMap[0].oversetFrames, 0u);
  EXPECT_EQ(OversetFrameList().size(), 2u);
}

TEST_F(PageMapTest, FileProblemsAreCountedOnTheirGroupAndListedWithThePath) {
  BuildPageGroups(2, 2);
  const UIDRef item(nullptr, UID{42});
  const std::string path = "C:\\art\\logo.tif";
  Prefs().u16_8710 = 0;
  // This call counts in missingFiles and the B variant below in badFiles. Both add the path to the
  // same text list, and both set hasOverset when this pref is on, even though the problem is a
  // file.
  EXPECT_EQ(VORAPageMapNoteOversetStory(2, &item, 3, path.data(),
                                        static_cast<std::uint32_t>(path.size()), 0),
            0);
  EXPECT_EQ(Run().pageMap[1].missingFiles, 1u);
  EXPECT_EQ(Run().pageMap[1].hasOverset, 0);
  Prefs().u16_8710 = 1;
  // Page 1 belongs to group 0, so the second problem lands on a different group than the first.
  EXPECT_EQ(VORAPageMapNoteOversetStoryB(1, &item, 4, path.data(),
                                         static_cast<std::uint32_t>(path.size()), 0),
            0);
  EXPECT_EQ(Run().pageMap[0].badFiles, 1u);
  EXPECT_EQ(Run().pageMap[0].hasOverset, 1);
  ASSERT_EQ(OversetTextList().size(), 2u);
  EXPECT_EQ(OversetTextList()[1].number, 4u);
  EXPECT_EQ(OversetTextList()[1].text.GetUtf8String(), path);
  ASSERT_EQ(RunReportOrderList().Count(), 2u);
  EXPECT_EQ(RunReportOrderList().At(1).kind, kReportOrderOversetText);

  // Outside the page index, outside a run or with an error pending: nothing.
  EXPECT_EQ(VORAPageMapNoteOversetStory(4, &item, 5, nullptr, 0, 0), 0);
  EXPECT_EQ(VORAPageMapNoteOversetStoryB(0, &item, 5, nullptr, 0, 9), 9);
  GetRunState().phase = kRunPhaseIdle;
  EXPECT_EQ(VORAPageMapNoteOversetStory(0, &item, 5, nullptr, 0, 0), 0);
  EXPECT_EQ(Run().pageMap[0].missingFiles, 0u);
  EXPECT_EQ(OversetTextList().size(), 2u);
  // TearDown does not clear this list, so the test that fills it has to.
  VORAClearOversetTextList();
}

TEST_F(PageMapTest, ControlBoxesTakeSlotsZeroAndOne) {
  BuildPageGroups(2, 2);
  const UIDRef first(nullptr, UID{7});
  const UIDRef second(nullptr, UID{8});
  EXPECT_EQ(VORAPageMapSetControlBox(2, &first, 0, 0), 0);
  EXPECT_EQ(VORAPageMapSetControlBox(3, &second, 1, 0), 0);
  // A slot number other than 0 or 1 is ignored without an error, and the two boxes already set on
  // group 1 stay.
  EXPECT_EQ(VORAPageMapSetControlBox(3, &first, 2, 0), 0);
  EXPECT_EQ(VORAPageMapSetControlBox(0, &first, 1, 6), 6);
  EXPECT_EQ(Run().pageMap[1].controlBox0, first);
  EXPECT_EQ(Run().pageMap[1].controlBox1, second);
  EXPECT_EQ(Run().pageMap[0].controlBox1, UIDRef());
  GetRunState().phase = kRunPhaseIdle;
  EXPECT_EQ(VORAPageMapSetControlBox(0, &first, 0, 0), 0);
  EXPECT_EQ(Run().pageMap[0].controlBox0, UIDRef());
}

TEST_F(PageMapTest, ClearingAndFreeingReleaseEveryMissingRecordList) {
  // The base count includes the four blocks made by the allocation: the map, the page index and a
  // saved copy of each. That is why freeing everything later gives empty - 4.
  const std::size_t empty = test_.memory().LiveBlocks();
  Run().pageNumberCount = 2;
  BuildPageGroups(3, 2);
  Run().templatePageCount = 2;
  Run().pagesConsumed = 6;
  // Clearing is cleanup, so it does its work despite the pending error and then answers that
  // error. Freeing below behaves the same way.
  EXPECT_EQ(VORAClearPageMap(4), 4);
  EXPECT_EQ(
      Run().pageMapCount + Run().pageIndexCount + Run().templatePageCount + Run().pagesConsumed, 0);
  // The blocks keep their room (the grown map took the place of the empty one); only the
  // lists went.
  EXPECT_EQ(test_.memory().LiveBlocks(), empty);
  EXPECT_EQ(GetPtrSize(Run().pageMap), 256u * sizeof(PageMapEntry));
  BuildPageGroups(2, 1);
  EXPECT_EQ(VORAFreePageMap(6), 6);
  EXPECT_EQ(Run().pageMap, nullptr);
  EXPECT_EQ(Run().savedPageMap, nullptr);
  EXPECT_EQ(Run().pageIndex, nullptr);
  EXPECT_EQ(Run().savedPageIndex, nullptr);
  EXPECT_EQ(test_.memory().LiveBlocks(), empty - 4);
  EXPECT_EQ(test_.memory().ForeignFrees(), 0u);

  // Made again over a map in use, nothing of the old one is left behind.
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(2, 1);
  // Allocating over a map in use has to release the old blocks and their lists first, or the count
  // would end above empty.
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  EXPECT_EQ(test_.memory().LiveBlocks(), empty);
  EXPECT_EQ(Run().pageMapCount, 0);
  EXPECT_EQ(VORAAllocPageMap(5), 5);
}

TEST_F(PageMapTest, SavingAndRestoringCopyTheMapDeeplyAndFreeEachReplacedListOnce) {
  const std::size_t empty = test_.memory().LiveBlocks();
  Run().pageNumberCount = 2;
  BuildPageGroups(2, 3);
  Run().templatePageCount = 3;
  Run().pageMap[1].missingRecords[0] = 41;
  ASSERT_EQ(VORASavePageMap(0), 0);
  EXPECT_EQ(Run().savedPageMapCount, 2);
  EXPECT_EQ(Run().savedPageIndexCount, 6);
  EXPECT_EQ(Run().savedTemplatePageCount, 3);
  // A copied pointer would make both maps own one list, and freeing both would free it twice; the
  // values match but the blocks differ.
  EXPECT_NE(Run().savedPageMap[1].missingRecords, Run().pageMap[1].missingRecords);
  EXPECT_EQ(Missing(Run().savedPageMap[1]), (std::vector<std::uint32_t>{41, kFree}));

  // A later step changes the live map; saving again and restoring replace whole maps.
  BuildPageGroups(3, 1);
  Run().templatePageCount = 1;
  ASSERT_EQ(VORASavePageMap(0), 0);
  // The second save replaces a saved map that already has lists, so these have to be freed along
  // with it.
  ASSERT_EQ(VORASavePageMap(0), 0);
  // Changed after the save, so the restored map must show a free slot here and not 7.
  Run().pageMap[0].missingRecords[0] = 7;
  ASSERT_EQ(VORARestorePageMap(0), 0);
  EXPECT_EQ(Run().pageMapCount, 5);
  EXPECT_EQ(Run().pageIndexCount, 9);
  EXPECT_EQ(Run().templatePageCount, 1);
  EXPECT_EQ(Missing(Run().pageMap[0]), (std::vector<std::uint32_t>{kFree, kFree}));
  EXPECT_EQ(VORARestorePageMap(9), 9);

  // Each list was freed once with the block it lay in, and freeing leaves nothing behind.
  VORAFreePageMap(0);
  EXPECT_EQ(test_.memory().ForeignFrees(), 0u);
  EXPECT_EQ(test_.memory().LiveBlocks(), empty - 4);
}

TEST_F(PageMapTest, ACopyThatCannotBeMadeLeavesBothSlotsAsTheyWere) {
  // Copying two groups takes three blocks for the map, the entries and two lists, and then one for
  // the index. So 0 successes fail at the first block, 2 fail inside the map with parts already
  // made, and 3 fail at the index, which has its own error.
  const struct {
    std::uint32_t successes;
    std::int16_t error;
  } kCases[] = {{0, kPageMapMemoryErr}, {2, kPageMapMemoryErr}, {3, kPageIndexMemoryErr}};
  Run().pageNumberCount = 1;
  BuildPageGroups(2, 1);
  // A first save fills the saved slots, so the failing ones have something to leave untouched.
  ASSERT_EQ(VORASavePageMap(0), 0);
  PageMapEntry* const savedMap = Run().savedPageMap;
  PageIndexEntry* const savedIndex = Run().savedPageIndex;
  for (const auto& c : kCases) {
    const std::size_t live = test_.memory().LiveBlocks();
    test_.memory().FailAllocations(c.successes);
    EXPECT_EQ(VORASavePageMap(0), c.error) << c.successes;
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(Run().savedPageMap, savedMap);
    EXPECT_EQ(Run().savedPageIndex, savedIndex);
    // The parts copied before the failure have to be freed again, or the count would grow.
    EXPECT_EQ(test_.memory().LiveBlocks(), live) << c.successes;
  }
}

TEST_F(PageMapTest, ResettingForADocumentTakesItsPageCountAndRestoringForOneNeedsIt) {
  IDocument* document = host::Session::Current()->Documents().NewDocument({}, 4, kSuppressUI);
  IDataBase* db = document->GetDocumentDataBase();
  const UIDRef doc(db, db->GetRootUID());
  Run().pageNumberCount = 1;
  BuildPageGroups(2, 2);
  // Resetting empties the groups and the index, and sets templatePageCount to the four pages of
  // the document; without a document it becomes 0.
  ASSERT_EQ(VORAResetPageMap(&doc, 0), 0);
  EXPECT_EQ(Run().templatePageCount, 4);
  EXPECT_EQ(Run().pageMapCount + Run().pageIndexCount + Run().pagesConsumed, 0);
  EXPECT_EQ(VORAResetPageMap(nullptr, 0), 0);
  EXPECT_EQ(Run().templatePageCount, 0);

  BuildPageGroups(1, 2);
  ASSERT_EQ(VORASavePageMap(0), 0);
  BuildPageGroups(1, 2);
  std::uint8_t flags[2] = {1, 1};
  // A default reference names no document. Even with an error pending both flags are cleared, but
  // the live map keeps its two groups.
  const UIDRef closed;
  EXPECT_EQ(VORARestorePageMapFor(&closed, flags, 3), 3);
  EXPECT_EQ(flags[0] + flags[1], 0);
  EXPECT_EQ(Run().pageMapCount, 2);
  // The flags may be null. With an open document the saved map of one group and two pages takes
  // the place of the live one.
  EXPECT_EQ(VORARestorePageMapFor(&doc, nullptr, 0), 0);
  EXPECT_EQ(Run().pageMapCount, 1);
  EXPECT_EQ(Run().pageIndexCount, 2);
  EXPECT_EQ(Run().pageIndex[1].templatePage, 1);
}

TEST_F(PageMapTest, MixAndMissingCountsAndThePageNumberTable) {
  Run().pageNumberCount = 3;
  BuildPageGroups(3, 1);
  Run().pageMap[0].missingRecords[0] = 5;
  Run().pageMap[2].missingRecords[1] = 6;
  Run().pageMap[2].missingRecords[2] = 8;
  // Only slots that are no longer free are counted, for one group or, with -1, for the whole map:
  // 1 + 0 + 2 = 3. A group past the end counts as 0.
  EXPECT_EQ(VORACountMissingRecords(0), 1u);
  EXPECT_EQ(VORACountMissingRecords(1), 0u);
  EXPECT_EQ(VORACountMissingRecords(-1), 3u);
  EXPECT_EQ(VORACountMissingRecords(3), 0u);

  Run().pageMap[0].hasData = 1;
  Run().pageMap[1].hasMissingRecord = 1;
  ASSERT_EQ(VORARunNotePageMix(0), 0);
  // One group with data and another with a missing record are no mix; the flag needs both marks on
  // the same group, which the next lines give to group 1.
  EXPECT_EQ(Run().pageMixFlag, 0);
  Run().pageMap[1].hasData = 1;
  ASSERT_EQ(VORARunNotePageMix(0), 0);
  EXPECT_EQ(Run().pageMixFlag, 1);

  // The count is the number of entries in use, and the answer tells whether they run without a
  // gap. 1, 2, 4 skips a number and gives 0xFFFF, while 2, 3 is accepted although it does not
  // start at 1.
  const struct {
    std::vector<std::uint32_t> numbers;
    std::uint32_t count;
    std::uint16_t answer;
  } kTables[] = {{{}, 0, 0}, {{1, 2, 3}, 3, 0}, {{1, 2, 4}, 3, 0xFFFF}, {{2, 3}, 2, 0}};
  for (const auto& t : kTables) {
    // The whole table is zeroed each time, as the 4 left from the third case would otherwise be a
    // third number in the last one.
    std::fill(std::begin(Run().pageNumbers), std::end(Run().pageNumbers), 0u);
    std::copy(t.numbers.begin(), t.numbers.end(), Run().pageNumbers);
    std::uint32_t count = 99;
    EXPECT_EQ(VORAPageNumberTableCount(&count), t.answer);
    EXPECT_EQ(count, t.count);
  }
  // The table still holds 2, 3 from the last case. Positions count from 0, so position 1 gives 3,
  // and a position past the table gives 0.
  EXPECT_EQ(VORAPageNumberTableGet(1), 3u);
  EXPECT_EQ(VORAPageNumberTableGet(kPageNumberTableSize), 0u);
}

}  // namespace
