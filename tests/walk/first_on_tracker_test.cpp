#include "walk/first_on_tracker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/ddf_records.h"
#include "host/db/persist.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/text/text_frames.h"
#include "links/link_blob.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"
#include "tests/walk/link_blob_bytes.h"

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
  EXPECT_EQ(ddf_test::Text(record.name), "A");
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

// --- gathering a page ----------------------------------------------------------------------------

using host::testing::DocumentBuilder;

struct RecordKind {
  const char* name;
  std::uint16_t kind;
};
// Kinds 1 and 2 take the first/last occurrence themselves; kind 3 takes the previous link's
// text; the others are ordinary.
const RecordKind kRecords[] = {{"Price", 0}, {"Name", 3}, {"Anchor", 0}, {"First", 1}, {"Last", 2}};

class TrackerPageTest : public ddf_test::DefinitionsFixture {
 protected:
  void SetUp() override {
    DefinitionsFixture::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    DDF* ddf = nullptr;
    ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf, 0), 0);
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf, PStr("Tracker"), PStr("SIG"), PStr(""), PStr(""),
                                     PStr(""), PStr(""), &node, 0),
              0);
    for (const RecordKind& r : kRecords) {
      ExtractionRecord* record = nullptr;
      ASSERT_EQ(NewExtractionRecord(ddf, PStr(r.name), &record, 0), 0);
      record->magicKey.values[0] = r.kind;
      ASSERT_TRUE(InsertExtractionRecordInOrder(node->definition, record));
    }
    SetCurrentDbDefName(PStr("Tracker"));
    BuildPages();
  }
  void TearDown() override {
    DisposeDDFs(0);
    SetCurrentRecordDefinition(nullptr);
    DefinitionsFixture::TearDown();
  }

  static std::vector<std::uint8_t> Blob(const char* key, const char* record) {
    return walk_test::LinkBlobBytes(key, record);
  }
  void Link(const UIDRef& frame, const char* key, const char* record) {
    doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, Blob(key, record)}});
  }
  void Tag(TextIndex start, std::int32_t length, std::uint32_t stamp, const char* key,
           const char* record) {
    doc_.AddTag(story_, start, length, stamp, Blob(key, record));
  }

  // Page 0: a text frame threaded on to page 1, an item anchored in its text, a frame, a
  // group holding a frame and a group with a frame, a first-occurrence frame at the page's
  // corner and a frame on the pasteboard. Page 1: the thread's second frame and a frame.
  // Page 2 is empty.
  void BuildPages() {
    const UIDRef first = doc_.AddTextFrame(PMRect(36, 36, 236, 56), u"aaaa bbbb cccc\rdddd eeee");
    const UIDRef second = doc_.AddTextFrame(PMRect(36, 36, 236, 56), {}, 1);
    ASSERT_TRUE(doc_.Thread(first, second));
    story_ = doc_.StoryOf(first);
    // "\uFFFCaaaa bbbb cccc\r" on page 0, "dddd eeee\r" on page 1.
    Link(doc_.AddAnchoredFrame(story_, 0, 20, 10), "A1", "Anchor");
    Tag(1, 4, 1, "last", "Last");
    Tag(6, 4, 2, "T-b", "Name");
    Tag(11, 9, 3, "T-span", "Price");  // "cccc\rdddd", from page 0 into page 1
    Tag(21, 4, 4, "T-e", "Price");
    Link(doc_.AddFrame(PMRect(400, 600, 450, 650)), "F1", "Price");
    Link(doc_.AddFrame(PMRect(0, 0, 10, 10)), "first", "First");
    const UIDRef group = doc_.AddGroup(PMRect(300, 300, 500, 500));
    Link(doc_.AddFrameTo(group, PMRect(10, 10, 50, 50)), "G1", "Price");
    const UIDRef inner = doc_.AddGroupTo(group, PMRect(100, 100, 190, 190));
    Link(doc_.AddFrameTo(inner, PMRect(10, 10, 50, 50)), "G2", "Price");
    Link(doc_.AddFrame(PMRect(-300, 10, -250, 60)), "P1", "Price");
    Link(doc_.AddFrame(PMRect(36, 500, 100, 560), 1), "F3", "Price");
    doc_.Clean();
  }

  // The key found, "<none>" for a 0 answer.
  std::string Find(std::uint32_t page, std::int16_t level, std::int16_t order, const char* name) {
    dbLinkRec link;
    ClearLinkRecord(&link);
    if (tracker_.FindFirstTextOccurrence(page, level, order, PStr(name), &link) == 0) {
      EXPECT_EQ(KeyOf(link), "");
      return "<none>";
    }
    return KeyOf(link);
  }

  DocumentBuilder doc_{3};
  UIDRef story_;
  FirstOnLinkTracker tracker_{::GetUIDRef(doc_.document())};
};

struct PageCase {
  std::uint32_t page;
  std::int16_t level;
  std::int16_t order;
  const char* name;
  const char* key;
};

TEST_F(TrackerPageTest, PicksAmongTheLinksOfEachPage) {
  const PageCase cases[] = {
      // The text on top, the lowest frame, the group's members by their place on the page;
      // the pasteboard frame left of the page is no candidate.
      {0, 0, 0, "Price", "T-span"},
      {0, 2, 0, "Price", "F1"},
      {0, 3, 0, "Price", "F1"},
      {0, 0, 1, "Price", "T-span"},
      {0, 2, 1, "Price", "G2"},
      {0, 1, 1, "Price", "T-span"},
      {0, 0, 0, "Name", "T-b"},
      {0, 3, 1, "Name", "T-b"},
      {0, 0, 0, "Anchor", "A1"},
      // First/last-occurrence links are never gathered.
      {0, 0, 0, "First", "<none>"},
      {0, 0, 0, "Last", "<none>"},
      {0, 3, 0, "", "F1"},
      // The link that began on page 0 is page 0's only.
      {1, 0, 0, "Price", "T-e"},
      {1, 0, 0, "", "T-e"},
      {1, 2, 0, "", "F3"},
      {1, 0, 0, "Name", "<none>"},
      {2, 0, 0, "", "<none>"},
  };
  for (const PageCase& c : cases) {
    EXPECT_EQ(Find(c.page, c.level, c.order, c.name), c.key)
        << "page " << c.page << " level " << c.level << " order " << c.order << " " << c.name;
  }
  // Each page gathered once, the empty one kept with its empty entry, in the order asked.
  ASSERT_EQ(tracker_.PageEntries().size(), 3u);
  std::vector<std::string> names;
  for (const OccurrenceRecord& record : tracker_.PageEntries()[0].records)
    names.push_back(ddf_test::Text(record.name));
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Price", "Anchor"}));
  EXPECT_EQ(tracker_.PageEntries()[1].id, 1u);
  EXPECT_TRUE(tracker_.PageEntries()[2].records.empty());
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(TrackerPageTest, APageIsGatheredOnceAndAFailedGatheringIsTriedAgain) {
  // Without the record definition in force the callbacks cannot be built.
  SetCurrentDbDefName(PStr("Missing"));
  EXPECT_EQ(Find(0, 0, 0, "Price"), "<none>");
  EXPECT_TRUE(tracker_.PageEntries().empty());
  // A page the document does not have.
  SetCurrentDbDefName(PStr("Tracker"));
  EXPECT_EQ(Find(7, 0, 0, ""), "<none>");
  EXPECT_TRUE(tracker_.PageEntries().empty());

  EXPECT_EQ(Find(0, 0, 0, "Price"), "T-span");
  // What the page holds from now on does not change the answers.
  Link(doc_.AddFrame(PMRect(20, 20, 30, 30)), "late", "Price");
  EXPECT_EQ(Find(0, 0, 0, "Price"), "T-span");
  EXPECT_EQ(tracker_.PageEntries().size(), 1u);
  FirstOnLinkTracker fresh{::GetUIDRef(doc_.document())};
  dbLinkRec link;
  ASSERT_EQ(fresh.FindFirstTextOccurrence(0, 0, 0, PStr("Price"), &link), 1u);
  EXPECT_EQ(KeyOf(link), "late");
}

TEST_F(TrackerPageTest, ADamagedFrameLinkLeavesTheDecodersErrorForTheCaller) {
  doc_.SetItemSlug(doc_.AddFrame(PMRect(0, 700, 10, 710), 1),
                   {{kSlugTagLinkBlob, {0, 0, 0, 4, 0, 1}}});
  Find(1, 0, 0, "");
  EXPECT_EQ(Globals().errorWord, kLinkBlobUnknownTagErr);
}

TEST_F(TrackerPageTest, ALinkBeginningAtTheNextFramesStartIsThatPagesOnly) {
  const UIDRef first = doc_.AddTextFrame(PMRect(36, 100, 236, 120), u"xxxx\ryyyy", 2);
  const UIDRef second = doc_.AddTextFrame(PMRect(36, 300, 236, 320), {}, 1);
  ASSERT_TRUE(doc_.Thread(first, second));
  doc_.AddTag(doc_.StoryOf(first), 5, 4, 9, Blob("Y", "Name"));
  EXPECT_EQ(Find(2, 0, 0, "Name"), "<none>");
  EXPECT_EQ(Find(1, 0, 0, "Name"), "Y");
}

TEST_F(TrackerPageTest, AFrameShowingNothingTakesNoLinkFromTheNextFrame) {
  // The middle frame is too low for a line: it shows nothing, where "bbbb" begins.
  const UIDRef first = doc_.AddTextFrame(PMRect(36, 100, 236, 120), u"aaaa\rbbbb", 2);
  const UIDRef middle = doc_.AddTextFrame(PMRect(36, 300, 236, 305), {}, 1);
  const UIDRef last = doc_.AddTextFrame(PMRect(36, 700, 236, 720), {});
  ASSERT_TRUE(doc_.Thread(first, middle));
  ASSERT_TRUE(doc_.Thread(middle, last));
  doc_.AddTag(doc_.StoryOf(first), 5, 4, 14, Blob("B", "Name"));
  EXPECT_EQ(Find(1, 0, 0, "Name"), "<none>");
  EXPECT_EQ(Find(0, 2, 0, "Name"), "B");
}

TEST_F(TrackerPageTest, TextOnAPathCountsAndTagsOfAnotherOwnerDoNot) {
  const UIDRef spline = doc_.AddFrame(PMRect(300, 50, 400, 80), 2);
  InterfacePtr<ITextColumn> path =
      InstantiateUID<ITextColumn>(doc_.AddTextOnPath(spline, u"on the path"), IID_IPATHTEXTCOLUMN);
  ASSERT_TRUE(path);
  doc_.AddTag(path->GetTextModelRef(), 3, 3, 11, Blob("Path", "Price"));
  const UIDRef frame = doc_.AddTextFrame(PMRect(36, 100, 236, 120), u"mine theirs", 2);
  host::testing::TextTag theirs{12, Blob("Theirs", "Name")};
  theirs.owner = "Tallivo";
  doc_.AddTag(doc_.StoryOf(frame), 5, 6, theirs);
  EXPECT_EQ(Find(2, 0, 0, "Price"), "Path");
  EXPECT_EQ(Find(2, 0, 0, "Name"), "<none>");
}

TEST_F(TrackerPageTest, LinksInTableCellsCount) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(36, 100, 536, 300), u"table:", 2);
  const UIDRef table = doc_.AddTable(doc_.StoryOf(frame), 6, 2, 2, {u"a1", u"b1", u"a2", u"b2"});
  doc_.AddTag(doc_.StoryOf(frame), doc_.CellStart(table, 1, 0), 2, 13, Blob("cell", "Name"));
  EXPECT_EQ(Find(2, 0, 0, "Name"), "cell");
}

struct MeasureCase {
  std::uint32_t kind;
  bool inGroup;
  PMRect bounds;
};

TEST_F(TrackerPageTest, FrameLinksAreMeasuredOnTheirPageOrInTheirParent) {
  const UIDRef group = doc_.AddGroup(PMRect(200, 300, 400, 500), 2);
  const UIDRef member = doc_.AddFrameTo(group, PMRect(10, 20, 50, 60));
  const UIDRef single = doc_.AddFrame(PMRect(30, 40, 70, 90), 2);
  Link(member, "M", "Price");
  Link(single, "S", "Price");
  const MeasureCase cases[] = {
      {kOccurrencePage, true, PMRect(210, 320, 250, 360)},
      {kOccurrenceSpread, true, PMRect(10, 20, 50, 60)},
      {kOccurrencePage, false, PMRect(30, 40, 70, 90)},
      {kOccurrenceSpread, false, PMRect(30, 40, 70, 90)},
  };
  for (const MeasureCase& c : cases) {
    LocationEntry entry;
    entry.kind = c.kind;
    VORACalcFirstOnFrameLinksCallback callback(&entry);
    ASSERT_EQ(callback.GetStatus(), 0);
    UIDRef item = c.inGroup ? member : single;
    EXPECT_EQ(callback.ProcessFrame(&item, nullptr), 0);
    ASSERT_EQ(entry.records.size(), 1u);
    const OccurrenceSlot& slot = entry.records[0].slots[0];
    EXPECT_EQ(KeyOf(slot.link), c.inGroup ? "M" : "S");
    EXPECT_EQ(PMRect(slot.left, slot.top, slot.right, slot.bottom), c.bounds)
        << "kind " << c.kind << (c.inGroup ? " in the group" : "");
  }
}

TEST_F(TrackerPageTest, CallbacksWithoutTheirHandleCannotGather) {
  LocationEntry entry;
  test_.memory().FailAllocations(0);
  VORACalcFirstOnFrameLinksCallback frames(&entry);
  test_.memory().FailAllocations(0);
  VORACalcFirstOnTextLinksCallback texts(&entry);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(frames.GetStatus(), 1);
  EXPECT_EQ(texts.GetStatus(), 1);
}

}  // namespace
