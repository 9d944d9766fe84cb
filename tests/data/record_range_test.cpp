/*
 * Checks how record selections are handled: range texts become a from, a to and a list of
 * zero-based records, and lists are trimmed, written as text, used as a remap table or compared
 * with a range. Further tests cover the record count, the run's range text and the remembered
 * settings. The code under test works on shared state, namely Prefs(), Globals() and
 * RecordRemapTable(), so the fixture sets the base to one beforehand and resets that state
 * afterwards. It then compares the number of live memory blocks with the number at the start, so a
 * buffer left behind fails the test.
 */
#include "data/record_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/module_clients.h"
#include "host/resources/string_tables.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"

namespace {

// Copies the entries so that a list can be compared by value; a count of 0 gives an empty vector.
std::vector<std::int32_t> Entries(const RecordList& list) {
  return std::vector<std::int32_t>(list.entries, list.entries + list.count);
}

// Resets the count but keeps the buffer, so the list still has to be cleared at the end. A failed
// ASSERT_TRUE leaves this helper, not the calling test, which runs on with a shorter list.
void SetList(RecordList* list, const std::vector<std::int32_t>& entries) {
  list->count = 0;
  for (std::int32_t entry : entries) ASSERT_TRUE(AppendRecordListEntry(list, entry));
}

class RecordRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken once test_ exists but before the test allocates, so the session's own blocks count on
    // both sides of the comparison in TearDown.
    startBlocks_ = test_.memory().LiveBlocks();
    prefs_ = Prefs();
    Prefs().recordBaseOne = 1;
  }
  void TearDown() override {
    // Both lists have to be cleared before the blocks are counted below, or their buffers would be
    // reported as left behind.
    ClearRecordList(&list_);
    ClearRecordList(&RecordRemapTable());
    Prefs() = prefs_;
    Globals() = EngineGlobals{};
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
  }

  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  RecordList list_;
  PrefsBlock prefs_;
  std::size_t startBlocks_ = 0;
};

// --- Parsing -------------------------------------------------------------------------------

struct ParseCase {
  const char* text;
  // 0 for success; otherwise the code whose key, from RecordRangeErrorKey, is the text of the one
  // alert shown.
  std::int16_t error;
  // For a lone range these are record numbers; for a text with commas they are positions in the
  // list, from 1 to its count. -9 marks a case where the parse must leave the caller's value
  // alone.
  std::int32_t from;
  std::int32_t to;
  std::vector<std::int32_t> list;  // after the parse, also after an error
};

TEST_F(RecordRangeTest, RangeTextsParseIntoFromToAndTheList) {
  // "1-3,5" holds four records, so from and to are 1 and 4 and the list is 0, 1, 2, 4, one less
  // than the numbers typed. "3-7" has no comma, so its bounds come back as typed and the list
  // stays empty. A range may go back, as in "5,1-3", but a single number below the one before it,
  // as in "5,3", is an order error. After an error the list keeps the records read up to that
  // point: "2,0" leaves 1.
  const ParseCase cases[] = {
      {"1-3,5", 0, 1, 4, {0, 1, 2, 4}},
      {"3-7", 0, 3, 7, {}},
      {"5", 0, 5, 5, {}},
      {"4-4", 0, 4, 4, {}},
      {"2147483647", 0, 2147483647, 2147483647, {}},
      {"  2 - 4  ", 0, 2, 4, {}},
      {"5,1-3", 0, 1, 4, {4, 0, 1, 2}},
      {"4, 9,12", 0, 1, 3, {3, 8, 11}},
      {"1,,3,", 0, 1, 2, {0, 2}},
      {",7", 0, 1, 1, {6}},
      {"5,3", kRecordRangeOrder, -9, -9, {4}},
      {"3-1", kRecordRangeOrder, -9, -9, {}},
      {"2,2", kRecordRangeDuplicateRecords, -9, -9, {1}},
      {"1-3,3", kRecordRangeDuplicateRecords, -9, -9, {0, 1, 2}},
      {"4,1-5", kRecordRangeDuplicateRecords, -9, -9, {3}},
      {"1-3,2-6", kRecordRangeDuplicateRecords, -9, -9, {0, 1, 2}},
      {"0", kRecordRangeRecordZero, -9, -9, {}},
      {"0-2", kRecordRangeRecordZero, -9, -9, {}},
      {"2,0", kRecordRangeRecordZero, -9, -9, {1}},
      {"-3", kRecordRangeIncompleteSequence, -9, -9, {}},
      {"3-", kRecordRangeIncompleteSequence, -9, -9, {}},
      {"1-2-3", kRecordRangeIncompleteSequence, -9, -9, {}},
      {"1, 2-", kRecordRangeIncompleteSequence, -9, -9, {0}},
      {"1, ,2", kRecordRangeInvalidNumber, -9, -9, {0}},
      {"1, -3", kRecordRangeInvalidNumber, -9, -9, {0}},
      {"3000000000", 0, 2147483647, 2147483647, {}},  // as the host's conversion reads it
      {"1-3000000000", kRecordRangeInvalidNumber, -9, -9, {}},
      {"1-2147483647", kRecordRangeInvalidNumber, -9, -9, {}},  // more than memory holds
      {"2, 5-2000000000", kRecordRangeInvalidNumber, -9, -9, {1}},
      {"a", kRecordRangeInvalidCharacters, -9, -9, {}},
      {"1;2", kRecordRangeInvalidCharacters, -9, -9, {}},
      {"1\t2", kRecordRangeInvalidCharacters, -9, -9, {}},
      {",", kRecordRangeNoRecordNumbers, -9, -9, {}},
      {" - ", kRecordRangeNoRecordNumbers, -9, -9, {}},
      {"", kRecordRangeEmpty, -9, -9, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    test_.session().Alerts().ClearLog();
    // Leftover entries that no case expects: they show that the parse empties the list first, even
    // for a text it refuses.
    SetList(&list_, {99, 98});
    std::int32_t from = -9;
    std::int32_t to = -9;
    EXPECT_EQ(VORAParseRecordRange(PMString(c.text), &from, &to, &list_), c.error);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(Entries(list_), c.list);
    // An error is shown at once, under its key.
    if (c.error == 0) {
      EXPECT_TRUE(Alerts().empty());
    } else {
      ASSERT_EQ(Alerts().size(), 1u);
      EXPECT_EQ(Alerts()[0].kind, host::AlertKind::kError);
      EXPECT_EQ(Alerts()[0].text.GetUtf8String(), RecordRangeErrorKey(c.error));
    }
  }
}

TEST_F(RecordRangeTest, TheListFlagOrAMissingListChangesOnlyWhatIsKept) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  // With the flag, one range is walked as a list too.
  EXPECT_EQ(VORAParseRecordRange(PMString("3-5"), &from, &to, &list_, 1), 0);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  EXPECT_EQ(Entries(list_), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(VORAParseRecordRange(PMString("4-4"), &from, &to, &list_, 1), 0);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 1);
  EXPECT_EQ(Entries(list_), (std::vector<std::int32_t>{3}));
  // Without a list, a list text still counts its records.
  EXPECT_EQ(VORAParseRecordRange(PMString("2,4,8"), &from, &to), 0);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  EXPECT_EQ(VORAParseRecordRange(PMString("8-12"), &from, &to), 0);
  EXPECT_EQ(from, 8);
  EXPECT_EQ(to, 12);
}

TEST_F(RecordRangeTest, ALongRangeIsTestedForDuplicatesWithoutWalkingTheList) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  // 400002 is stored as entry 400001 after the 400000 entries of the range, which makes 400001
  // entries. The next number, 400001, is lower than the one before it and stops the parse.
  EXPECT_EQ(VORAParseRecordRange(PMString("1-400000,400002,400001"), &from, &to, &list_),
            kRecordRangeOrder);
  EXPECT_EQ(list_.count, 400001u);
  for (std::uint32_t i = 0; i < 400000; ++i) ASSERT_EQ(list_.entries[i], std::int32_t(i));
  // The last range meets the second in record 300000 alone, and that is enough for a duplicate. In
  // the parse after this one it ends at 299999 and passes: 100001 + 200000 + 50000 records give
  // 350001.
  EXPECT_EQ(
      VORAParseRecordRange(PMString("1-200000,300000-400000,250000-300000"), &from, &to, &list_),
      kRecordRangeDuplicateRecords);
  EXPECT_EQ(
      VORAParseRecordRange(PMString("300000-400000,1-200000,250000-299999"), &from, &to, &list_),
      0);
  EXPECT_EQ(to, 350001);
}

// --- Mapping through the remap table -------------------------------------------------------

TEST_F(RecordRangeTest, RecordNumbersMapThroughTheRemapTable) {
  // A record is looked up at record - base, and base is added to the entry found there. With base
  // 1, record 4 reads index 3, which holds 2, and gives 3; with base 0, record 3 reads the same
  // entry and gives 2. kSkippedRecord comes back without the base, and a number outside the table
  // comes back unchanged.
  struct Case {
    std::int32_t record;
    std::uint32_t base;
    std::int32_t mapped;
  };
  // Without a table every number stays.
  for (std::int32_t record : {-1, 0, 3, 2147483647}) EXPECT_EQ(MapRecordNumber(record, 1), record);

  SetList(&RecordRemapTable(), {4, 0, 1, 2, kSkippedRecord});
  const Case cases[] = {
      {1, 1, 5}, {4, 1, 3}, {5, 1, kSkippedRecord}, {6, 1, 6}, {0, 1, 0},   {-1, 1, -1},
      {0, 0, 4}, {3, 0, 2}, {4, 0, kSkippedRecord}, {5, 0, 5}, {-3, 0, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " base " + std::to_string(c.base));
    EXPECT_EQ(MapRecordNumber(c.record, c.base), c.mapped);
  }
  // The example of a four-entry table: the count itself lies outside.
  SetList(&RecordRemapTable(), {4, 0, 1, 2});
  EXPECT_EQ(MapRecordNumber(5, 1), 5);
}

TEST_F(RecordRangeTest, ThePreferencesSayTheBase) {
  Prefs().recordBaseOne = 1;
  EXPECT_EQ(RecordNumberBase(), 1u);
  Prefs().recordBaseOne = 0;
  EXPECT_EQ(RecordNumberBase(), 0u);
}

// --- Counting the records to process ---------------------------------------------------------

TEST_F(RecordRangeTest, TheRecordsToProcessAreTheRemapTablesOrTheSourcesLessTheFirst) {
  // An ODBC source whose row-count statement answers 12.
  host::testing::FakeModules modules(test_.session());
  // The answer goes back through pointers in the slots: slot 10 receives the text and slot 11 its
  // length. The length matters because the two bytes have no terminator. The block comes from
  // NewPtr and this test never disposes it, so the live-block check in TearDown expects the code
  // under test to do so.
  modules.Install(ModuleInterfaceID(kModuleOdbcData)).On(kOdbcOpExecute, [](ModuleMessage& m) {
    auto& block = *static_cast<HttpArgumentBlock*>(m.params);
    auto* text = static_cast<unsigned char*>(NewPtr(2));
    std::memcpy(text, "12", 2);
    *static_cast<unsigned char**>(block.slots[10].pointer) = text;
    *static_cast<std::uint32_t*>(block.slots[11].pointer) = 2;
    return 0;
  });
  SourceConnection connection = {};
  connection.rowCountEnabled = 1;
  // A length byte of 5 and five letters, six bytes in all. The literal is split because C is a hex
  // digit, so "\x05C" would be read as one escape.
  std::memcpy(connection.rowCount,
              "\x05"
              "COUNT",
              6);
  OpenSourceRecord source = {};
  source.odbcConnection = &connection;

  // Without a remap table both results are the source's 12 rows less first, so first 1 gives 11.
  // With a table, toProcess is the table's length, 3, skipped entry included, while count stays
  // 11. A first of 20 lies past the 12 rows and gives 0 instead of wrapping round below zero.
  struct Case {
    std::uint32_t first;
    std::vector<std::int32_t> remap;
    std::uint32_t toProcess;
    std::uint32_t count;
  };
  const Case cases[] = {
      {0, {}, 12, 12}, {1, {}, 11, 11}, {1, {3, 1, kSkippedRecord}, 3, 11}, {20, {}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // An empty remap list counts as no table, so these cases fall back on the source's rows.
    SetList(&RecordRemapTable(), c.remap);
    std::uint32_t toProcess = 99;
    std::uint32_t count = 99;
    EXPECT_EQ(CountRecordsToProcess(&source, c.first, &toProcess, &count, 0), 0);
    EXPECT_EQ(toProcess, c.toProcess);
    EXPECT_EQ(count, c.count);
  }
  std::uint32_t toProcess = 99;
  // A null count still answers 0 but leaves toProcess at 99. The last argument is an earlier
  // error, which comes straight back: 4 in, 4 out.
  EXPECT_EQ(CountRecordsToProcess(&source, 0, &toProcess, nullptr, 0), 0);
  EXPECT_EQ(toProcess, 99u);
  EXPECT_EQ(CountRecordsToProcess(&source, 0, &toProcess, &toProcess, 4), 4);
}

// --- Record lists ----------------------------------------------------------------------------

TEST_F(RecordRangeTest, TrimmingDropsTheRecordsBeyondTheDataFromTheEnd) {
  struct Case {
    std::vector<std::int32_t> list;
    std::uint32_t recordCount;
    std::uint32_t removed;
    std::vector<std::int32_t> kept;
  };
  // Entries are zero-based, so with 6 records entry 5 is the last that stays and 9 goes. Trimming
  // stops at the first entry from the end that fits: in {7, 1} the 1 fits 5 records, so the 7
  // before it is never reached. A skipped entry at the end is dropped as well.
  const Case cases[] = {
      {{0, 3, 5, 9}, 6, 1, {0, 3, 5}},
      {{0, 3, 5, 9}, 10, 0, {0, 3, 5, 9}},
      {{4, 5}, 0, 2, {}},
      {{}, 5, 0, {}},
      {{7, 1}, 5, 0, {7, 1}},  // only from the end
      {{1, kSkippedRecord}, 5, 1, {1}},
  };
  for (const Case& c : cases) {
    SetList(&list_, c.list);
    EXPECT_EQ(TrimRecordList(&list_, c.recordCount), c.removed);
    EXPECT_EQ(Entries(list_), c.kept);
  }
}

TEST_F(RecordRangeTest, AListIsWrittenWithRunsOfThreeOrMoreAsRanges) {
  struct Case {
    std::vector<std::int32_t> list;
    const char* text;
  };
  // The numbers are written as they stand, without adding a base: 0 gives "0" although the fixture
  // sets the base to one. Two neighbours stay separate, as in "1,2,5"; a third makes a range. The
  // last case ends at the largest 32-bit value, where adding one to look for the next record would
  // overflow.
  const Case cases[] = {
      {{1, 2, 3, 5}, "1-3,5"},
      {{1, 2, 5}, "1,2,5"},
      {{1, 5, 6, 7}, "1,5-7"},
      {{}, ""},
      {{0}, "0"},
      {{3, 4, 5, 6, 9, 10}, "3-6,9,10"},
      {{2147483646, 2147483647}, "2147483646,2147483647"},
  };
  for (const Case& c : cases) {
    SetList(&list_, c.list);
    // The old content shows that the text is replaced, not appended to; for an empty list it has
    // to end up empty.
    PMString text("stale");
    RecordListToText(list_, text);
    EXPECT_EQ(text.GetUtf8String(), c.text);
  }
}

// --- Testing a range against a range text -----------------------------------------------------

TEST_F(RecordRangeTest, ARangeIsCoveredByTheTextsSpanWithoutARemapTable) {
  struct Case {
    const char* text;
    std::int32_t from;
    std::int32_t to;
    std::int16_t covered;
  };
  // Both ends have to lie inside the text's span: 1-5 starts before 2-9 and 3-10 ends after it.
  // For "2,5,9" the parse answers positions 1 to 3, which would leave 4 out, so the test has to go
  // by the record numbers. A text that can't be parsed covers nothing.
  const Case cases[] = {
      {"2-9", 2, 9, 1},  {"2-9", 3, 5, 1},   {"2-9", 1, 5, 0},
      {"2-9", 3, 10, 0}, {"2,5,9", 3, 4, 1},  // the span, not the list, without a remap table
      {"x", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TestRangeAgainstRecordList(PMString(c.text), c.from, c.to), c.covered);
  }
}

TEST_F(RecordRangeTest, WithARemapTableEveryMappedPositionMustBeListed) {
  // The run walks the list of "5,1-3": positions 1 to 4 give records 5, 1, 2 and 3.
  std::int32_t from = 0;
  std::int32_t to = 0;
  ASSERT_EQ(VORAParseRecordRange(PMString("5,1-3"), &from, &to, &RecordRemapTable()), 0);
  struct Case {
    const char* text;
    std::int32_t from;
    std::int32_t to;
    std::int16_t covered;
  };
  // The positions are mapped first, then looked up in the text. Position 1 is record 5, so "1-3"
  // doesn't cover 1-1 but does cover 2-4, which are records 1, 2 and 3. "1-2,5" fails over 1-4
  // because record 3 is not in it. Position 6 keeps its number, which "1-5" lacks. From 4 to 2
  // there is no position to check, so the answer is 1.
  const Case cases[] = {
      {"5,1-3", 1, 4, 1}, {"1-3,5", 2, 4, 1}, {"1-3", 1, 1, 0}, {"1-3", 2, 4, 1},
      {"1-2,5", 1, 4, 0}, {"1-5", 1, 5, 1},  // position 5 lies past the table and keeps 5
      {"1-5", 1, 6, 0},   {"1-3", 4, 2, 1},   {"9", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.from) + "-" + std::to_string(c.to));
    EXPECT_EQ(TestRangeAgainstRecordList(PMString(c.text), c.from, c.to), c.covered);
  }
  // A skipped position is never covered.
  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), kSkippedRecord));
  EXPECT_EQ(TestRangeAgainstRecordList(PMString("1-9"), 4, 5), 0);
}

// --- The run's range text ----------------------------------------------------------------------

TEST_F(RecordRangeTest, TheRunsRangeTextIsTheRequestedRangeOrTheCustomText) {
  Globals().requestedFrom = 3;
  Globals().requestedTo = 40;
  Prefs().useCustomRange = 0;
  // Filled in while the custom range is still off, to show that the flag decides, not whether
  // there is a text.
  std::strcpy(Prefs().customRangeText, "1-3,5");
  PMString text;
  GetRecordRangeText(text);
  EXPECT_EQ(text.GetUtf8String(), "3-40");
  Prefs().useCustomRange = 1;
  GetRecordRangeText(text);
  EXPECT_EQ(text.GetUtf8String(), "1-3,5");
  // A slot without its terminator is read to its end and no further.
  std::memset(Prefs().customRangeText, '7', sizeof(Prefs().customRangeText));
  GetRecordRangeText(text);
  EXPECT_EQ(text.GetUtf8String(), std::string(256, '7'));
}

// --- Remembered settings -----------------------------------------------------------------------

RecordRangePreset Setting(std::int32_t from, std::int32_t to, std::int32_t mode = 0) {
  // inUse is left at 0; the slots read as in use afterwards, so remembering a setting has to mark
  // it itself.
  return RecordRangePreset{0, from, to, 1, 0, mode};
}

std::vector<std::int32_t> Froms(const PrefsBlock& prefs) {
  std::vector<std::int32_t> froms;
  // Unused slots show as 0, which no setting remembered below has as its from.
  for (const RecordRangePreset& p : prefs.recordRangePresets) froms.push_back(p.inUse ? p.from : 0);
  return froms;
}

TEST_F(RecordRangeTest, RememberingASettingMovesItToTheFrontAndKeepsTen) {
  PrefsBlock& prefs = Prefs();
  std::memset(prefs.recordRangePresets, 0, sizeof(prefs.recordRangePresets));
  // Counts down, so the setting remembered last, 1, ends up in front.
  for (std::int32_t n = 10; n >= 1; --n) RememberRecordRangePreset(Setting(n, n + 5), prefs);
  EXPECT_EQ(Froms(prefs), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // Equal in all fields to the setting made with n = 4. It leaves slot 3 for slot 0, slots 0 to 2
  // move back by one, and the slots behind it stay where they are.
  RememberRecordRangePreset(Setting(4, 9), prefs);  // slot 3
  EXPECT_EQ(Froms(prefs), (std::vector<std::int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
  RememberRecordRangePreset(Setting(4, 9), prefs);  // slot 0: nothing moves
  EXPECT_EQ(Froms(prefs), (std::vector<std::int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
  // A setting that differs in one field is a new one; the oldest goes.
  RememberRecordRangePreset(Setting(5, 10, 3), prefs);
  EXPECT_EQ(Froms(prefs), (std::vector<std::int32_t>{5, 4, 1, 2, 3, 5, 6, 7, 8, 9}));
  // Two slots now have 5 as their from; the range mode tells the new one in front from the older
  // one in slot 5.
  EXPECT_EQ(prefs.recordRangePresets[0].rangeMode, 3);
  EXPECT_EQ(prefs.recordRangePresets[5].rangeMode, 0);
}

TEST_F(RecordRangeTest, ASettingIsDescribedByItsRangeModeAndFirstRecord) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"0x1B9E00kVORARecordRangeFromTo", "Records ^0 to ^1"},
      {"0x1B9E00kVORARecordRangeAllRecords", "All records"},
      {"0x1B9E00kVORARecordRangeStepBy", ", step ^0"},
      {"0x1B9E00kVORARecordRangeCutAndStack", ", cut and stack"},
      {"0x1B9E00kVORARecordRangeStackRange", ", stack range"},
      {"0x1B9E00kVORARecordRangeStackSubset", ", stack subset"},
      {"0x1B9E00kVORARecordRangeLabelSort", ", label sort"},
      {"0x1B9E00kVORARecordRangeSkipFirstRecord", ", skip first"},
      {"0x1B9E00kVORARecordRangeIncludeFirstRecord", ", with first"},
  };
  for (const auto& [key, text] : texts) test_.session().Strings().Add(key, PMString(text).Text());

  struct Case {
    RecordRangePreset setting;  // in use, from, to, step, skip first, range mode
    const char* text;
  };
  // Modes 0 and 1 name the step, even a step of 1, while modes 3 to 6 name their own arrangement
  // instead. From 0 to 0 means all records, but 0 to 4 is written as a range. Modes 2, 7 and -1
  // have no description and must clear the text.
  const Case cases[] = {
      {{1, 2, 9, 3, 0, 0}, "Records 2 to 9, step 3, with first"},
      {{1, 0, 0, 1, 1, 1}, "All records, step 1, skip first"},
      {{1, 0, 4, 1, 0, 3}, "Records 0 to 4, cut and stack, with first"},
      {{1, 1, 1, 1, 1, 4}, "Records 1 to 1, stack range, skip first"},
      {{1, 5, 6, 1, 0, 5}, "Records 5 to 6, stack subset, with first"},
      {{1, 0, 0, 1, 0, 6}, "All records, label sort, with first"},
      {{1, 1, 2, 1, 0, 2}, ""},
      {{1, 1, 2, 1, 0, 7}, ""},
      {{1, 1, 2, 1, 0, -1}, ""},
  };
  PrefsBlock& prefs = Prefs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PMString text("stale");
    DescribeRecordRange(c.setting, text);
    EXPECT_EQ(text.GetUtf8String(), c.text);

    prefs.recordRangePresets[2] = c.setting;
    // Going through a slot gives the same text, and the result is true just when that text isn't
    // empty.
    EXPECT_EQ(DescribeRecordRangePreset(2, text, prefs), *c.text != '\0');
    EXPECT_EQ(text.GetUtf8String(), c.text);
  }
  // An unused slot, and slots outside the ten, describe nothing.
  prefs.recordRangePresets[2].inUse = 0;
  // Slot 2 was marked unused just above; 10 is the first index past the end and -1 lies before the
  // start.
  for (std::int32_t slot : {2, 10, -1}) {
    PMString text("stale");
    EXPECT_FALSE(DescribeRecordRangePreset(slot, text, prefs));
    EXPECT_TRUE(text.empty());
  }
}

}  // namespace
