/*
 * Drives the table suite on selected areas of cells and checks which characters get tagged, which
 * tag a read or a step answers, and how walks over cells are split into runs and command
 * sequences. Positions are indexes into the story's text, so expected values are counted from a
 * cell's start. A cell's text is followed by a closing character, which links and steps leave out,
 * and many expectations turn on that one character. Walks leave traces in the shared log and in
 * the session's sequence log; a test that measures more than once clears both first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/ids/text_ids.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "tests/links/suite_fixture.h"
#include "walk/tag_descriptor.h"

namespace {

using suite_testing::TheLog;

// The flattened blob belongs to the caller. Its length is taken from the block itself, and the
// bytes are copied out before the block is freed.
std::vector<std::uint8_t> LinkBytes(const std::string& key) {
  dbLinkRec link{};
  SetField(link.key, key);
  SetField(link.extractionRecord, "Rec");
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

class TableSuiteTest : public suite_testing::SuiteTest {
 protected:
  // A story holding one table of the cells' texts.
  UIDRef MakeTable(std::int32_t rows, std::int32_t columns,
                   const std::vector<std::u16string>& cells) {
    // The table goes in at index 0, ahead of the T. Cell texts are given row by row: with 3
    // columns, cells[3] is row 1, column 0.
    story_ = doc_.AddStory(u"T");
    return doc_.AddTable(story_, 0, rows, columns, cells);
  }
  // The last two numbers of an area are counts from a start of 0, or exclusive ends: GridArea(0,
  // 0, 1, 2) takes columns 0 and 1 of the first row.
  InterfacePtr<IVORASuiteTable> Select(const UIDRef& table, const GridArea& area) {
    EXPECT_TRUE(host::SelectTableArea(Manager(), table, area));
    return AbstractSuite<IVORASuiteTable>();
  }
  // The cell's characters that carry a variable-data tag: '#' tagged, '.' not, without its
  // closing character.
  std::string CellMap(const UIDRef& table, std::int32_t row, std::int32_t column,
                      std::int32_t length) {
    // The length is the caller's choice and is not checked against the cell. Asking for one more
    // than the text has takes in the closing character, which then shows up as the last dot.
    std::string map;
    const TextIndex start = doc_.CellStart(table, row, column);
    for (TextIndex i = start; i < start + length; ++i)
      map += doc_.CharAttributesAt(story_, i).ContainsClass(kDataTagTextAttrBoss) ? '#' : '.';
    return map;
  }

  // Set by MakeTable and read by CellMap, so MakeTable has to run first.
  UIDRef story_;
};

TEST_F(TableSuiteTest, InsertLinkTagsEveryNonEmptyCellWithoutItsClosingCharacter) {
  const UIDRef table = MakeTable(2, 3, {u"ab", u"", u"cd", u"e", u"fg", u"h"});
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 2, 3));
  ASSERT_TRUE(suite);
  const dbLinkRec link = Link("K1");
  // No start or length can be -7, so an argument that the call left alone can be told from one it
  // wrote.
  std::int32_t outStart = -7;
  std::int32_t outLength = -7;
  EXPECT_EQ(suite->InsertLink(GridArea(0, 0, 2, 3), 1, &link, outStart, outLength, 0), 0);
  // Each length is the text plus one: 3 for ab, 1 for the empty cell, 3 for cd. Joined, that gives
  // ##. then . then ##., so the dots are the closing characters.
  EXPECT_EQ(CellMap(table, 0, 0, 3) + CellMap(table, 0, 1, 1) + CellMap(table, 0, 2, 3), "##..##.");
  EXPECT_EQ(CellMap(table, 1, 0, 2) + CellMap(table, 1, 1, 3) + CellMap(table, 1, 2, 2), "#.##.#.");
  EXPECT_EQ(outStart, doc_.CellStart(table, 0, 0));
  // The out values describe the first tagged cell, not the whole area: ab with its 2 characters.
  EXPECT_EQ(outLength, 2);
  EXPECT_EQ(host::RecordedValues(Manager()).tableAction, 0);
}

TEST_F(TableSuiteTest, WithSmartTagsACellOfOnlyAReturnAndSpacesStaysUntagged) {
  const UIDRef table = MakeTable(1, 2, {u"\r  ", u" ab "});
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 2));
  // This preference trims the ends of what gets tagged. In the second cell the spaces at offsets 0
  // and 3 go and offsets 1 and 2 are tagged; in the first cell nothing is left to tag.
  Prefs().trimLinkSelection = 1;
  const dbLinkRec link = Link("K1");
  std::int32_t outStart = -7;
  std::int32_t outLength = -7;
  EXPECT_EQ(suite->InsertLink(GridArea(0, 0, 1, 2), 0, &link, outStart, outLength, 0), 0);
  EXPECT_EQ(CellMap(table, 0, 0, 3), "...");
  EXPECT_EQ(CellMap(table, 0, 1, 4), ".##.");
  // The first cell got no tag, so the out values come from the second, one past its start because
  // of the trimmed space.
  EXPECT_EQ(outStart, doc_.CellStart(table, 0, 1) + 1);
  EXPECT_EQ(outLength, 2);
}

TEST_F(TableSuiteTest, GetLinkReturnsTheFirstCellsLinkOfTheCurrentMode) {
  const UIDRef table = MakeTable(1, 3, {u"aa", u"bb", u"cc"});
  // Only the third cell is linked, so the read over the full row has to pass two untagged cells
  // first.
  doc_.AddTag(story_, doc_.CellStart(table, 0, 2), 2, 7, LinkBytes("K3"));
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 3));
  dbLinkRec link{};
  std::int32_t outStart = 0;
  std::int32_t outLength = 0;
  EXPECT_EQ(suite->GetLink(GridArea(0, 0, 1, 3), 0, &link, outStart, outLength, 0), 0);
  EXPECT_EQ(link.status, 0);
  EXPECT_EQ(Field(link.key), "K3");
  EXPECT_EQ(outStart, doc_.CellStart(table, 0, 2));
  EXPECT_EQ(outLength, 2);
  dbLinkRec none{};
  // This area ends before the linked cell. The miss is told by status -1, while the call itself
  // still answers 0.
  EXPECT_EQ(suite->GetLink(GridArea(0, 0, 1, 2), 0, &none, outStart, outLength, 0), 0);
  EXPECT_EQ(none.status, -1);
}

TEST_F(TableSuiteTest, InsertLinkSequenceRefusesAColumnOutsideTheTable) {
  const UIDRef table = MakeTable(1, 2, {u"a", u"b"});
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 2));
  const dbLinkRec link = Link("K1");
  // A column of 5 in a table of two, like the null link after it, is turned down with 0, so 0 does
  // not prove that something was inserted. An incoming error comes back unchanged: 6 in, 6 out.
  EXPECT_EQ(suite->InsertLinkSequence(GridArea(0, 0, 1, 2), 0, &link, 1, 5, -1, 0), 0);
  EXPECT_EQ(suite->InsertLinkSequence(GridArea(0, 0, 1, 2), 0, nullptr, 1, 0, -1, 0), 0);
  EXPECT_EQ(suite->InsertLinkSequence(GridArea(0, 0, 1, 2), 0, &link, 1, 0, -1, 6), 6);
}

struct CellProgressCase {
  std::int32_t cells;
  std::uint16_t shown;
};

TEST_F(TableSuiteTest, CellsShowProgressFrom1024CharactersWhateverThePreference) {
  Prefs().showProgress = 0;
  // Each cell holds 30 characters, so 20 cells make 600 and 40 make 1200, one on each side of the
  // limit. The preference is off, and the larger area shows progress all the same.
  for (const CellProgressCase c : {CellProgressCase{20, 0}, CellProgressCase{40, 1}}) {
    SCOPED_TRACE(c.cells);
    TheLog() = suite_testing::Log();
    // The sequence count at the end of the loop is meant for this case alone, so the earlier
    // case's entries have to go.
    test_.session().Commands().ClearSequenceLog();
    host::testing::DocumentBuilder doc;
    const UIDRef story = doc.AddStory(u"T");
    const UIDRef table = doc.AddTable(
        story, 0, c.cells, 1, std::vector<std::u16string>(c.cells, std::u16string(30, u'x')));
    InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, c.cells, 1));
    EXPECT_EQ(suite->ProofCells(GridArea(0, 0, c.cells, 1), 0, 0), 0);
    ASSERT_EQ(TheLog().builds.size(), 1u);
    EXPECT_EQ(TheLog().builds[0].progress, c.shown);
    // The total leaves the closing characters out: 20 cells of 30 give 600, not 620.
    EXPECT_EQ(TheLog().builds[0].total, static_cast<std::uint32_t>(c.cells * 30));
    EXPECT_EQ(TheLog().builds[0].taskText, "0x1B9B00kVORAProcessingTableSelectionMessageStringKey");
    // The area is set up once, but each cell is its own run and its own named sequence.
    EXPECT_EQ(TheLog().runs.size(), static_cast<std::size_t>(c.cells));
    EXPECT_EQ(SequencesNamed("0x1B9B00kVORAProofRangeStringKey"), c.cells);
  }
}

TEST_F(TableSuiteTest, ChangeKeysGivesTheKeyOnceAndRunsOneNamedSequencePerCell) {
  // Three of the four cells hold text. The empty one gets neither a run nor a sequence, hence the
  // 3 in both counts below.
  const UIDRef table = MakeTable(2, 2, {u"a", u"b", u"", u"d"});
  Globals().productMode = kProductModePricing;
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 2, 2));
  // The key starts with its length, 2; the log shows it without that byte.
  unsigned char key[] = {2, 'K', '9'};
  EXPECT_EQ(suite->ChangeKeys(GridArea(0, 0, 2, 2), 0, key, 0), 0);
  ASSERT_EQ(TheLog().builds.size(), 1u);
  EXPECT_EQ(TheLog().builds[0].key, "K9");
  EXPECT_EQ(TheLog().runs.size(), 3u);
  EXPECT_EQ(SequencesNamed("0x1B9B00kVORAChangeKeysStringKey"), 3);
}

TEST_F(TableSuiteTest, PullCellsGivesEachCellItsOwnTrackerAndPasses) {
  const UIDRef table = MakeTable(1, 3, {u"a", u"b", u"c"});
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 3));
  // Makes the first pass leave links over, so every cell needs a second. Three cells give 6 runs,
  // ordered cell by cell: runs 0 and 1 are cell 0, runs 2 and 3 are cell 1.
  TheLog().deferFirstPass = true;
  EXPECT_EQ(suite->PullCells(GridArea(0, 0, 1, 3), 0, 0), 0);
  ASSERT_EQ(TheLog().runs.size(), 6u);
  for (std::size_t cell = 0; cell < 3; ++cell) {
    const auto& first = TheLog().runs[2 * cell];
    const auto& second = TheLog().runs[2 * cell + 1];
    EXPECT_EQ(first.secondCycle, 0);
    EXPECT_EQ(second.secondCycle, 1);
    EXPECT_NE(first.tracker, nullptr);
    // The second pass of a cell must be given the tracker its first pass had.
    EXPECT_EQ(first.tracker, second.tracker);
    EXPECT_EQ(first.start, doc_.CellStart(table, 0, static_cast<std::int32_t>(cell)));
  }
  EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);
  // Each pass is a sequence of its own: 3 cells with 2 passes make 6.
  EXPECT_EQ(SequencesNamed("0x1B9B00kVORAPriceTableStringKey"), 6);
}

// --- Stepping between the tags of cell text ---------------------------------------------------

struct StepCase {
  const char* name;
  // True steps forward with GetCellDataTag, false steps back with GetOtherCellDataTag.
  bool next;
  std::int32_t cell;  // 0 or 1: the cell the position is counted from
  std::int32_t offset;
  std::int32_t length;
  // The tag answered, from the start of its cell; -1 for none.
  std::int32_t foundCell;
  std::int32_t foundOffset;
  std::int32_t foundLength;
};

TEST_F(TableSuiteTest, CellDataTagsAreSteppedByStampWithoutTheClosingCharacter) {
  // Cell 0 "aaaa" one tag; cell 1 "bbbbcc": "bbbb" and "cc" with its closing character,
  // two tags that touch.
  const UIDRef table = MakeTable(1, 2, {u"aaaa", u"bbbbcc"});
  const TextIndex cells[] = {doc_.CellStart(table, 0, 0), doc_.CellStart(table, 0, 1)};
  doc_.AddTag(story_, cells[0], 4, 1, {1});
  doc_.AddTag(story_, cells[1], 4, 2, {2});
  // The tag is 3 long over two letters, so it covers the closing character too, yet the length
  // answered is 2. Its stamp differs from that of the tag before it, which keeps the two touching
  // tags apart.
  doc_.AddTag(story_, cells[1] + 4, 3, 3, {3});
  // Forward answers the first tag that starts at or after the position: offset 0 of cell 0 gives
  // aaaa, offset 1 already gives bbbb in the next cell. Backward answers the last tag that has
  // ended by the position: offset 5 of cell 1 is still inside cc and gives bbbb, offset 6 gives
  // cc.
  const StepCase cases[] = {
      {"caret at a tag's start", true, 0, 0, 0, 0, 0, 4},
      {"caret inside a tag", true, 0, 1, 0, 1, 0, 4},
      {"caret at a touching tag's start", true, 1, 4, 0, 1, 4, 2},
      {"nothing after", true, 1, 5, 0, -1, 0, 0},
      {"previous from inside", false, 1, 5, 0, 1, 0, 4},
      {"previous from the cell's end", false, 1, 6, 0, 1, 4, 2},
      {"previous across cells", false, 1, 1, 0, 0, 0, 4},
      {"nothing before the first tag", false, 0, 2, 0, -1, 0, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Selected anew for each case, because a step that finds a tag replaces the cell selection by
    // a text selection of that tag.
    InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 2));
    tagDataRec tag;
    // Starts as a non-null value that is never followed, so a miss has to set it to null to pass,
    // while the two numbers must keep their -7.
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    std::int32_t outStart = -7;
    std::int32_t outLength = -7;
    const TextIndex at = cells[c.cell] + c.offset;
    // Both methods share one signature, so a single pointer to member serves either direction.
    const auto step =
        c.next ? &IVORASuiteTable::GetCellDataTag : &IVORASuiteTable::GetOtherCellDataTag;
    EXPECT_EQ(((*suite).*step)(tag, at, c.length, 1, &data, outStart, outLength), 0);
    if (c.foundCell < 0) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(outStart, -7);
      EXPECT_EQ(outLength, -7);
      EXPECT_EQ(Manager()->GetSelectionKind(), SelectionKind::kTable);
      continue;
    }
    EXPECT_EQ(outStart, cells[c.foundCell] + c.foundOffset);
    EXPECT_EQ(outLength, c.foundLength);
    EXPECT_EQ(tag.owner.GetUtf8String(), "Rastelmo");
    ASSERT_NE(data, nullptr);
    // The data block is the caller's to free; its size is the single byte that was put on the tag.
    EXPECT_EQ(GetPtrSize(data), 1);
    DisposePtr(data);
    EXPECT_EQ(Manager()->GetTextStart(), outStart);
    EXPECT_EQ(Manager()->GetTextLength(), outLength);
    EXPECT_EQ(host::RecordedValues(Manager()).textAction, 0);
  }
}

TEST_F(TableSuiteTest, TheOtherModesCellTagsAreInvisible) {
  const UIDRef table = MakeTable(1, 1, {u"aaaa"});
  // This tag differs from a variable data tag in both its owner and its attribute class.
  host::testing::TextTag pricing;
  pricing.owner = kOwnerNamePricing;
  pricing.attributeClass = kPricingDataTagTextAttrBoss;
  doc_.AddTag(story_, doc_.CellStart(table, 0, 0), 4, pricing);
  InterfacePtr<IVORASuiteTable> suite = Select(table, GridArea(0, 0, 1, 1));
  tagDataRec tag;
  unsigned char* data = nullptr;
  std::int32_t outStart = -7;
  std::int32_t outLength = -7;
  // One step goes forward from index 0 and the other back from index 6. Both miss, which answers 0
  // and leaves the out start as it was.
  EXPECT_EQ(suite->GetCellDataTag(tag, 0, 0, 1, &data, outStart, outLength), 0);
  EXPECT_EQ(suite->GetOtherCellDataTag(tag, 6, 0, 1, &data, outStart, outLength), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(outStart, -7);
}

}  // namespace
