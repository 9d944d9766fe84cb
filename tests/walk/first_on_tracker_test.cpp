#include "walk/first_on_tracker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/ddf_records.h"
#include "tests/core/pstr.h"

namespace {

// An extraction record of the name, everything else zero.
struct NamedRecord {
  explicit NamedRecord(const char* name) {
    std::memset(&record, 0, sizeof record);
    CToPStr(record.name, name);
  }
  ExtractionRecord record;
};

dbLinkRec LinkWithKey(const std::string& key) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  CToPStr(link.key, key.c_str());
  return link;
}

std::string KeyOf(const dbLinkRec& link) {
  return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
}

// One occurrence: its link's key names it in the expectations.
struct Occurrence {
  const char* record;
  double left;
  double top;
  const char* key;
};

struct PickCase {
  const char* what;
  std::vector<Occurrence> occurrences;
  std::int16_t level;
  std::int16_t order;
  const char* name;
  std::uint32_t found;
  const char* key;  // "" when nothing is copied
};

class OccurrencePickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(OccurrencePickTest, PicksTheExtremeOfTheSlot) {
  const PickCase& c = GetParam();
  NamedRecord a("A"), b("B");
  LocationEntry entry;
  for (const Occurrence& o : c.occurrences) {
    const ExtractionRecord* record = std::string(o.record) == "A" ? &a.record : &b.record;
    dbLinkRec link = LinkWithKey(o.key);
    link.auxKeys = reinterpret_cast<Handle>(&entry);  // the recorder's own, never copied
    RecordOccurrence(&entry, record, PMRect(o.left, o.top, o.left + 50, o.top + 12), link);
  }
  dbLinkRec out;
  ClearLinkRecord(&out);
  EXPECT_EQ(FirstOnLinkTracker::PickOccurrence(entry, c.level, c.order, PStr(c.name), &out),
            c.found);
  EXPECT_EQ(KeyOf(out), c.key);
  EXPECT_EQ(out.auxKeys, nullptr);
}

const std::vector<Occurrence> kTwoRows = {
    {"A", 100, 100, "low"},
    {"A", 100, 50, "high"},
};
// Tops within 1e-8 of each other are one row; 2e-8 apart they are not.
const std::vector<Occurrence> kOneRow = {
    {"A", 200, 100, "right"},
    {"A", 100, 100 + 5e-9, "left"},
};
const std::vector<Occurrence> kTwoNearRows = {
    {"A", 200, 100, "upper right"},
    {"A", 100, 100 + 2e-8, "lower left"},
};
// A square of four, recorded in an order that leaves no slot to its first occurrence.
const std::vector<Occurrence> kSquare = {
    {"A", 300, 300, "bottom right"},
    {"A", 100, 300, "bottom left"},
    {"A", 300, 100, "top right"},
    {"A", 100, 100, "top left"},
};
const std::vector<Occurrence> kSamePlace = {
    {"A", 100, 100, "first"},
    {"A", 100, 100, "second"},
};
const std::vector<Occurrence> kTwoRecords = {
    {"A", 100, 200, "A low"},
    {"B", 100, 100, "B high"},
    {"A", 50, 150, "A middle"},
    {"B", 300, 400, "B lowest"},
};
const std::vector<Occurrence> kRecordsTied = {
    {"B", 100, 100, "B"},
    {"A", 100, 100 + 5e-9, "A"},
};
// Columns first: lefts within 1e-8 are one column.
const std::vector<Occurrence> kOneColumn = {
    {"A", 100, 300, "lower"},
    {"A", 100 - 5e-9, 100, "upper"},
    {"A", 400, 50, "far right"},
};

INSTANTIATE_TEST_SUITE_P(
    Slots, OccurrencePickTest,
    ::testing::Values(
        PickCase{"level 0 takes the smaller top", kTwoRows, 0, 0, "A", 1, "high"},
        PickCase{"level 2 takes the larger top", kTwoRows, 2, 0, "A", 1, "low"},
        PickCase{"one row: level 0 takes the smaller left", kOneRow, 0, 0, "A", 1, "left"},
        PickCase{"one row: level 1 takes the larger left", kOneRow, 1, 0, "A", 1, "right"},
        PickCase{"one row: level 2 as level 0", kOneRow, 2, 0, "A", 1, "left"},
        PickCase{"one row: level 3 as level 1", kOneRow, 3, 0, "A", 1, "right"},
        PickCase{"2e-8 apart: two rows", kTwoNearRows, 0, 0, "A", 1, "upper right"},
        PickCase{"2e-8 apart: level 2 the lower", kTwoNearRows, 2, 0, "A", 1, "lower left"},
        PickCase{"slot 0", kSquare, 0, 0, "A", 1, "top left"},
        PickCase{"slot 1", kSquare, 0, 1, "A", 1, "top left"},
        PickCase{"slot 2", kSquare, 1, 0, "A", 1, "top right"},
        PickCase{"slot 3", kSquare, 1, 1, "A", 1, "bottom left"},
        PickCase{"slot 4", kSquare, 2, 0, "A", 1, "bottom left"},
        PickCase{"slot 5", kSquare, 2, 1, "A", 1, "top right"},
        PickCase{"slot 6", kSquare, 3, 0, "A", 1, "bottom right"},
        PickCase{"slot 7", kSquare, 3, 1, "A", 1, "bottom right"},
        PickCase{"any order but 0 reads columns", kSquare, 1, 7, "A", 1, "bottom left"},
        PickCase{"columns: one column, smallest top", kOneColumn, 0, 1, "A", 1, "upper"},
        PickCase{"columns: one column, largest top", kOneColumn, 1, 1, "A", 1, "lower"},
        PickCase{"columns: level 2 the right column", kOneColumn, 2, 1, "A", 1, "far right"},
        PickCase{"equal places keep the first, level 0", kSamePlace, 0, 0, "A", 1, "first"},
        PickCase{"equal places keep the first, level 3", kSamePlace, 3, 1, "A", 1, "first"},
        PickCase{"named record only", kTwoRecords, 0, 0, "A", 1, "A middle"},
        PickCase{"named record, level 3", kTwoRecords, 3, 0, "B", 1, "B lowest"},
        PickCase{"no name: over every record", kTwoRecords, 0, 0, "", 1, "B high"},
        PickCase{"no name: columns first", kTwoRecords, 0, 1, "", 1, "A middle"},
        PickCase{"no name: the largest", kTwoRecords, 3, 0, "", 1, "B lowest"},
        PickCase{"no name: a tie keeps the record met first", kRecordsTied, 0, 0, "", 1, "B"},
        PickCase{"no name: a tie at level 3 too", kRecordsTied, 3, 1, "", 1, "B"},
        PickCase{"a name with no record", kTwoRecords, 0, 0, "C", 0, ""},
        PickCase{"nothing recorded", {}, 0, 0, "", 0, ""},
        PickCase{"nothing recorded, named", {}, 0, 0, "A", 0, ""},
        PickCase{"a level past 3 finds but copies nothing", kTwoRecords, 4, 0, "", 1, ""},
        PickCase{"a negative level, named", kTwoRecords, -1, 0, "A", 1, ""}),
    [](const ::testing::TestParamInfo<PickCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST(OccurrenceRecordTest, OneRecordPerNameWithTheFirstOccurrenceInEverySlot) {
  NamedRecord a("A"), b("B");
  LocationEntry entry;
  dbLinkRec link = LinkWithKey("7");
  link.auxKeys = reinterpret_cast<Handle>(&entry);
  RecordOccurrence(&entry, &a.record, PMRect(10, 20, 30, 40), link);
  ASSERT_EQ(entry.records.size(), 1u);
  const OccurrenceRecord& record = entry.records[0];
  EXPECT_EQ(PStr("A").Text(), std::string(reinterpret_cast<const char*>(record.name + 1), 1));
  for (const OccurrenceSlot& slot : record.slots) {
    EXPECT_EQ(slot.left, 10);
    EXPECT_EQ(slot.top, 20);
    EXPECT_EQ(slot.right, 30);
    EXPECT_EQ(slot.bottom, 40);
    EXPECT_EQ(KeyOf(slot.link), "7");
    EXPECT_EQ(slot.link.auxKeys, nullptr);
  }

  OccurrenceRecord* found = nullptr;
  EXPECT_EQ(FindOccurrenceRecord(&entry.records, &a.record, &found), 1);
  EXPECT_EQ(found, &entry.records[0]);
  EXPECT_EQ(FindOccurrenceRecord(&entry.records, &b.record, &found), 1);
  ASSERT_EQ(entry.records.size(), 2u);
  EXPECT_EQ(found, &entry.records[1]);
  // A fresh record's slots lie beyond anything on a page, right and bottom the other way.
  EXPECT_EQ(found->slots[0].top, kOccurrenceFarAway);
  EXPECT_EQ(found->slots[0].bottom, -kOccurrenceFarAway);
  EXPECT_EQ(found->slots[7].left, -kOccurrenceFarAway);
  EXPECT_EQ(found->slots[7].right, kOccurrenceFarAway);
  EXPECT_EQ(found->slots[3].left, kOccurrenceFarAway);
  EXPECT_EQ(found->slots[3].top, -kOccurrenceFarAway);

  dbLinkRec copy = LinkWithKey("old");
  CopyOccurrenceLink(&copy, &link);
  EXPECT_EQ(KeyOf(copy), "7");
  EXPECT_EQ(copy.auxKeys, nullptr);

  DestroyLinkKeyEntries(&entry, &entry + 1);
  EXPECT_TRUE(entry.records.empty());
  EXPECT_EQ(entry.records.capacity(), 0u);
}

TEST(FirstOnLinkTrackerTest, SpreadRequestsKeepTheirEntriesAndAnswerNothing) {
  FirstOnLinkTracker tracker{UIDRef()};
  dbLinkRec out = LinkWithKey("stale");
  EXPECT_EQ(tracker.FindFirstFrameOccurrence(3, 0, 0, PStr(""), &out), 0u);
  EXPECT_EQ(KeyOf(out), "");
  EXPECT_EQ(tracker.FindFirstFrameOccurrence(3, 2, 1, PStr("A"), nullptr), 0u);
  EXPECT_EQ(tracker.FindFirstFrameOccurrence(1, 0, 0, nullptr, nullptr), 0u);
  ASSERT_EQ(tracker.SpreadEntries().size(), 2u);
  EXPECT_EQ(tracker.SpreadEntries()[0].id, 3u);
  EXPECT_EQ(tracker.SpreadEntries()[0].kind, kOccurrenceSpread);
  EXPECT_TRUE(tracker.PageEntries().empty());
}

}  // namespace
