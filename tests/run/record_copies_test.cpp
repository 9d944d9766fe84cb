/*
 * Checks how a run's record list is sorted onto label sheets, repeated by a fixed count or a
 * field's value, and counted into copies per page group. A test puts zero-based record indices in
 * the shared list or leaves it empty, sets the one-based requested range, makes the call, and
 * reads back the list, the range and the run state. Expected alerts are queued before the call
 * that raises them. The lists, range and run state are global, so one case's leftovers reach the
 * next unless they are reset.
 */
#include "run/record_copies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/record_range.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

// Marks a label position that holds no record; the short name keeps the expected sheets below
// readable.
constexpr std::int32_t S = kSkippedRecord;

// A definition "Prices" whose Price field says how many copies each record wants.
class RecordCopiesTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    // In the alert, ^1 becomes the field name and ^2 the record number counted from one, so the
    // bad record at index 2 is reported as "record 3".
    test_.session().Strings().Add("0x1B9E00kVORARecordDuplicationInvalidDataErrorKey",
                                  u"Duplication: field \"^1\" of record ^2");
    test_.session().Strings().Add("0x1B9E00kVORAControlFrameCopiesInvalidDataErrorKey",
                                  u"Control frame: field \"^1\" of record ^2");
    GetRunState() = RunState{};
    GroupCopiesList().clear();
  }
  void TearDown() override {
    GetRunState() = RunState{};
    GroupCopiesList().clear();
    SourceFixture::TearDown();
  }

  // A failed ASSERT here returns from this helper only, so the calling test goes on with a partly
  // filled list.
  static void SetList(const std::vector<std::int32_t>& entries) {
    ClearRecordList(&RecordRemapTable());
    for (std::int32_t entry : entries)
      ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), entry));
  }
  static std::vector<std::int32_t> List() {
    const RecordList& list = RecordRemapTable();
    return std::vector<std::int32_t>(list.entries, list.entries + list.count);
  }
  // Both ends are one-based and inclusive, while list entries are zero-based: the range 3 to 6
  // stands for the entries 2, 3, 4, 5.
  static void RequestRange(std::int32_t from, std::int32_t to) {
    Globals().requestedFrom = from;
    Globals().requestedTo = to;
  }
  static std::vector<std::int32_t> Records(std::int32_t count) {
    std::vector<std::int32_t> records;
    for (std::int32_t r = 0; r < count; ++r) records.push_back(r);
    return records;
  }
};

TEST_F(RecordCopiesTest, LabelSortPlacesRecordsOnSheets) {
  struct Case {
    const char* what;
    std::int32_t records;
    // In order: columns, rows, 1 to fill by row or 0 by column, 1 to gather the blanks on the last
    // sheet, 1 to reverse.
    LabelSortSettings settings;
    // The list runs sheet by sheet. One row or column is filled through all sheets before the next
    // begins: five records on 2 x 2 sheets give 0,1 then 2,3 for the first row, and 4 opens the
    // second row of sheet one. Reversing by row mirrors the list to 3,2,1,0, while by column it
    // swaps the sheets 0,2 and 1,3 and keeps the order inside each.
    std::vector<std::int32_t> expect;
  } cases[] = {
      {"by column", 4, {2, 1, 0, 0, 0}, {0, 2, 1, 3}},
      {"by row", 4, {2, 1, 1, 0, 0}, {0, 1, 2, 3}},
      {"by row, padded", 5, {2, 2, 1, 0, 0}, {0, 1, 4, S, 2, 3, S, S}},
      {"by column, padded", 5, {2, 2, 0, 0, 0}, {0, 1, 4, S, 2, 3, S, S}},
      {"by row, padded on the last sheet", 5, {2, 2, 1, 1, 0}, {0, 1, 3, 4, 2, S, S, S}},
      {"by column, padded on the last sheet", 5, {2, 2, 0, 1, 0}, {0, 1, 3, 4, 2, S, S, S}},
      {"by row, reversed", 4, {2, 1, 1, 0, 1}, {3, 2, 1, 0}},
      {"by column, reversed", 4, {2, 1, 0, 0, 1}, {1, 3, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetList(Records(c.records));
    RequestRange(1, c.records);
    VORASortRecordsForLabels(&c.settings);
    EXPECT_EQ(List(), c.expect);
    // Blank positions count as entries: five records on sheets of four labels take two sheets, so
    // the range and the record count both become 8.
    EXPECT_EQ(Globals().requestedTo, static_cast<std::int32_t>(c.expect.size()));
    EXPECT_EQ(GetRunState().recordCount, static_cast<std::int32_t>(c.expect.size()));
  }
}

TEST_F(RecordCopiesTest, LabelSortFillsAnEmptyListFromTheRangeAndReadsThePreferences) {
  RequestRange(3, 6);
  const LabelSortSettings defaults{2, 1, 0, 0, 0};
  // A null settings argument makes the sort read these bytes of the preferences, so the struct is
  // copied there as it lies in memory.
  std::memcpy(PrefsBlockBytes() + 26116, &defaults, sizeof defaults);
  VORASortRecordsForLabels(nullptr);
  // The range 3 to 6 becomes 2,3,4,5. Two labels a sheet, filled by column, put 2 and 3 in the
  // first column of the two sheets and 4 and 5 in the second. The range then counts positions in
  // the new list, 1 to 4.
  EXPECT_EQ(List(), (std::vector<std::int32_t>{2, 4, 3, 5}));
  EXPECT_EQ(Globals().requestedFrom, 1);
  EXPECT_EQ(Globals().requestedTo, 4);
}

TEST_F(RecordCopiesTest, SheetsWithoutColumnsOrRowsLeaveTheList) {
  for (const LabelSortSettings& settings :
       {LabelSortSettings{0, 2, 0, 0, 0}, LabelSortSettings{2, 0, 1, 0, 0},
        LabelSortSettings{-1, -3, 0, 1, 1}}) {
    SCOPED_TRACE(settings.columns);
    SetList({0, 1, 2});
    RequestRange(1, 3);
    VORASortRecordsForLabels(&settings);
    EXPECT_EQ(List(), (std::vector<std::int32_t>{0, 1, 2}));
    // The preferences and a document's settings reach the same check.
    std::memcpy(PrefsBlockBytes() + 26116, &settings, sizeof settings);
    VORASortRecordsForLabels(nullptr);
    EXPECT_EQ(List(), (std::vector<std::int32_t>{0, 1, 2}));
  }
}

TEST_F(RecordCopiesTest, FixedCopiesRepeatEachRecordInPlace) {
  SetList({4, 7});
  // A fixed count needs neither definition nor source, so both may be null; a count of 1 leaves
  // the list as it is.
  EXPECT_EQ(VORADuplicateRecords(nullptr, nullptr, 1, PMString()), 0);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{4, 7}));
  EXPECT_EQ(VORADuplicateRecords(nullptr, nullptr, 3, PMString()), 0);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{4, 4, 4, 7, 7, 7}));
  // Two records times three copies make six entries, and the range is rewritten to cover list
  // positions instead of source records.
  EXPECT_EQ(Globals().requestedFrom, 1);
  EXPECT_EQ(Globals().requestedTo, 6);
  EXPECT_EQ(GetRunState().recordCount, 6);
  // Without a list the requested range is duplicated.
  ClearRecordList(&RecordRemapTable());
  RequestRange(2, 3);
  EXPECT_EQ(VORADuplicateRecords(nullptr, nullptr, 2, PMString()), 0);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{1, 1, 2, 2}));
}

TEST_F(RecordCopiesTest, CopiesFromAFieldAndABadValueKeepsTheList) {
  OpenSourceRecord* source = OpenData(WriteData("K1,Apple,2\r\nK2,Pear,1\r\nK3,Fig,none\r\n"));
  ASSERT_NE(source, nullptr);
  // The range stops before the third record, whose Price is no number. A copy count of 0 in the
  // call below means that the field decides.
  RequestRange(1, 2);
  EXPECT_EQ(VORADuplicateRecords(definition_, source, 0, PMString("Price")), 0);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{0, 0, 1}));

  // Record 1 has a usable count of 1 and comes first, so the failure at record 2 happens midway.
  // The list must still come back whole, without the copies worked out so far.
  SetList({1, 2});
  user_.PressButton(host::AlertKind::kError, 1, "Duplication: field \"Price\" of record 3");
  EXPECT_EQ(VORADuplicateRecords(definition_, source, 0, PMString("Price")), 1);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{1, 2}));
  // Without a field, definition or source nothing can be counted.
  EXPECT_EQ(VORADuplicateRecords(definition_, source, 0, PMString()), 1);
  EXPECT_EQ(VORADuplicateRecords(nullptr, source, 0, PMString("Price")), 1);
  EXPECT_EQ(List(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(RecordCopiesTest, GroupCopiesOnePerPageGroup) {
  struct Case {
    std::int32_t rangeMode, perPage, from, to;
    // One group per started page of records, counted from the start of the range: records 3 to 7
    // are five, which at two a page make 3 groups. Dividing the end alone, 7 by 2, would give 4.
    std::size_t groups;
  } cases[] = {{1, 2, 1, 5, 3},
               {1, 1, 2, 4, 3},
               {3, 2, 1, 5, 3},
               {5, 3, 1, 9, 3},
               // Ranges that start after the first record count their groups from there.
               {3, 2, 3, 7, 3},
               {4, 1, 4, 6, 3},
               {5, 3, 2, 10, 3},
               {3, 1, 9, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rangeMode * 100 + c.perPage);
    GroupCopiesList().clear();
    RequestRange(c.from, c.to);
    Globals().requestedRecordsPerPage = c.perPage;
    EXPECT_EQ(VORACollectGroupCopies(nullptr, nullptr, c.rangeMode, 4, PMString(), 1), 0);
    // The parentheses build c.groups elements of value 4, one for each group.
    EXPECT_EQ(GroupCopiesList(), std::vector<std::uint32_t>(c.groups, 4));
  }
}

TEST_F(RecordCopiesTest, GroupCopiesFromTheField) {
  OpenSourceRecord* source = OpenData(WriteData("K1,Apple,2\r\nK2,Pear,5\r\nK3,Fig,x\r\n"));
  ASSERT_NE(source, nullptr);
  RequestRange(1, 2);
  Globals().requestedRecordsPerPage = 1;
  EXPECT_EQ(VORACollectGroupCopies(definition_, source, 1, 0, PMString("Price"), 1), 0);
  EXPECT_EQ(GroupCopiesList(), (std::vector<std::uint32_t>{2, 5}));

  // The third record holds no number: the copies error of a control frame.
  GroupCopiesList().clear();
  RequestRange(1, 3);
  user_.PressButton(host::AlertKind::kError, 1, "Control frame: field \"Price\" of record 3");
  EXPECT_EQ(VORACollectGroupCopies(definition_, source, 1, 0, PMString("Price"), 1), 1);
  // Copies that the record-duplication dialog asked for have their own message.
  GroupCopiesList().clear();
  Globals().duplicateFromControlFrame = 1;
  user_.PressButton(host::AlertKind::kError, 1, "Duplication: field \"Price\" of record 3");
  EXPECT_EQ(VORACollectGroupCopies(definition_, source, 1, 0, PMString("Price"), 1), 1);
  // Unlike duplication, a failure here leaves the counts gathered before the bad record in the
  // list.
  EXPECT_EQ(GroupCopiesList(), (std::vector<std::uint32_t>{2, 5}));

  // A stacked range from the second record fetches from there.
  GroupCopiesList().clear();
  // Record 2 holds 5 and record 1 holds 2, so a fetch that ignored the start of the range would
  // show up as 2.
  RequestRange(2, 2);
  EXPECT_EQ(VORACollectGroupCopies(definition_, source, 3, 0, PMString("Price"), 1), 0);
  EXPECT_EQ(GroupCopiesList(), (std::vector<std::uint32_t>{5}));
}

TEST_F(RecordCopiesTest, AMissingSubRecordIsError196) {
  OpenSourceRecord* source = OpenData(WriteData("K1,Apple,2\r\n"));
  RequestRange(1, 1);
  Globals().requestedRecordsPerPage = 1;
  user_.PressButton(host::AlertKind::kError, 1, "ErrStr196Key");
  EXPECT_EQ(VORACollectGroupCopies(definition_, source, 1, 0, PMString("Nothing"), 1), 1);
  EXPECT_TRUE(GroupCopiesList().empty());
}

TEST_F(RecordCopiesTest, ACopiesControlFrameGivesANumberOrAField) {
  std::string error;
  ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  for (const char* key : {"0x1B9E00kVORAControlFrameCopiesInvalidNumberErrorKey",
                          "0x1B9E00kVORAControlFrameCopiesMultipleVariableLinksErrorKey",
                          "0x1B9E00kVORAControlFrameCopiesBothLinkAndStaticTextError",
                          "0x1B9E00kVORAControlFrameCopiesRuleErrorKey"}) {
    // Skipping the eight characters of "0x1B9E00" makes each string read as its own key name,
    // which is the alert text the table expects.
    test_.session().Strings().Add(key, PMString(key + 8).Text());
  }
  host::testing::DocumentBuilder doc;
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> tags;  // start, blob
    // Shared by all tags of a case. In "Pear Fig" the length 3 covers "Pea" and "Fig" and leaves
    // "r " untagged, yet the expected alert is the one for several links, so that check takes
    // precedence over the static text one.
    std::int32_t tagLength;
    std::int32_t result;
    std::uint32_t copies;
    const char* field;
    // The number given as the first argument of LinkBlobBytes when a link is accepted; plain
    // numbers and refused frames give 1.
    std::uint32_t sequence;
    const char* alert;
  };
  const std::vector<Case> cases = {
      {"a number", u"12", {}, 0, 0, 12, "", 1, nullptr},
      {"not a number",
       u"12 copies",
       {},
       0,
       1,
       0,
       "",
       1,
       "kVORAControlFrameCopiesInvalidNumberErrorKey"},
      {"one link",
       u"Pear",
       {{0, walk_test::LinkBlobBytes("2", "Price")}},
       4,
       0,
       0,
       "Price",
       2,
       nullptr},
      {"two links",
       u"Pear Fig",
       {{0, walk_test::LinkBlobBytes("2", "Price")}, {5, walk_test::LinkBlobBytes("3", "Price")}},
       3,
       1,
       0,
       "",
       1,
       "kVORAControlFrameCopiesMultipleVariableLinksErrorKey"},
      {"a link beside static text",
       u"Copies: Pear",
       {{8, walk_test::LinkBlobBytes("2", "Price")}},
       4,
       1,
       0,
       "",
       1,
       "kVORAControlFrameCopiesBothLinkAndStaticTextError"},
      {"a link with a rule",
       u"Pear",
       {{0, walk_test::LinkBlobBytes("1", "Price", "Double")}},
       4,
       1,
       0,
       "",
       1,
       "kVORAControlFrameCopiesRuleErrorKey"},
  };
  Globals().copiesControlFrameFlag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = doc.AddTextFrame(PMRect(36, 36, 236, 136), c.text);
    for (const auto& [start, blob] : c.tags)
      doc.AddTag(doc.StoryOf(frame), start, c.tagLength, 1, blob);
    if (c.alert) user_.PressButton(host::AlertKind::kError, 1, c.alert);
    // The outputs start with values that no case expects, which shows that a refused frame resets
    // them as well: 0 copies, no field, sequence 1.
    std::uint32_t copies = 99;
    PMString field("stale");
    std::uint32_t sequence = 99;
    EXPECT_EQ(VORAReadCopiesControlFrame(&frame, &copies, &field, &sequence), c.result);
    EXPECT_EQ(copies, c.copies);
    EXPECT_EQ(field.GetUtf8String(), c.field);
    EXPECT_EQ(sequence, c.sequence);
  }
  // The frame's own link counts when its story has none.
  const UIDRef linked = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(linked, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("4", "Name")}});
  std::uint32_t copies = 0, sequence = 0;
  PMString field;
  EXPECT_EQ(VORAReadCopiesControlFrame(&linked, &copies, &field, &sequence), 0);
  EXPECT_EQ(field.GetUtf8String(), "Name");
  EXPECT_EQ(sequence, 4u);
  // Without a copies control frame there is nothing to read.
  Globals().copiesControlFrameFlag = 0;
  EXPECT_EQ(VORAReadCopiesControlFrame(&linked, &copies, &field, &sequence), 1);
}

}  // namespace
