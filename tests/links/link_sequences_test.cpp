/*
 * Follows text on its way to linked cells: a range of a story or a grid becomes a table of cell
 * ranges, and ApplyLinkSequence walks that table and tags cells with keys taken from cell text or
 * from links already there. The helpers on that path, which derive keys, parse and extend key
 * lists and trim values, are tested on their own first. Results are compared as short strings that
 * Describe and Links make from the model. The preferences are global, so the fixture saves them
 * before a test and restores them afterwards. A table that a builder hands out is freed by the
 * test.
 */
#include "links/link_sequences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "links/link_facade.h"
#include "links/link_record.h"
#include "tests/links/suite_fixture.h"

namespace {

// The first byte is the length and the text follows without a terminator, so the string is built
// from the count.
std::string P(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The text must fit both the one-byte length and the destination field, as the copy goes by the
// size of the text alone.
void SetP(unsigned char* p, const std::string& text) {
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
}

class LinkSequencesTest : public suite_testing::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // Saved after the base SetUp, so the copy includes whatever that call leaves in the
    // preferences, and restored before the base TearDown.
    saved_ = Prefs();
  }
  void TearDown() override {
    Prefs() = saved_;
    SuiteTest::TearDown();
  }

  // Each cell as its usable text and its delimiter, rows split by " / ".
  static std::string Describe(ITextModel* model, const CellRangeTable* table) {
    if (!table) return "no table";
    std::string out;
    for (const CellRangeRow& row : table->rows) {
      if (!out.empty()) out += " / ";
      std::string cells;
      for (const CellRange& cell : row.cells) {
        if (!cells.empty()) cells += " ";
        // UsableLength leaves the delimiter out of the text; its code is printed after the bar, so
        // a cell "red" ended by a tab reads "red|9".
        cells += PMString(std::u16string(model->GetText().substr(cell.start, cell.UsableLength())))
                     .GetUtf8String() +
                 "|" + std::to_string(cell.delimiter);
      }
      out += cells;
    }
    return out;
  }

  // The key of the current mode's link at each character that starts a tag, as "index:key".
  static std::string Links(ITextModel* model) {
    std::string out;
    std::int32_t at = 0;
    dbLinkRec link{};
    // The record needs a handle of its own to receive auxiliary keys; it is reused for each link
    // found and disposed after the loop.
    link.auxKeys = NewHandle(0);
    std::int32_t start = -1;
    std::int32_t length = -1;
    // A start below the search position means that nothing further was found, which ends the loop
    // even when the call returns 0.
    while (GetNextTextLink(model, at, 0, &link, &start, &length) == 0 && start >= at) {
      if (!out.empty()) out += " ";
      out += std::to_string(start) + ":" + P(link.key);
      if (link.auxKeys) {
        const auto* bytes = static_cast<const unsigned char*>(*link.auxKeys);
        // The keys are packed as a length byte and then the text, so "K1" and "K2" would take six
        // bytes, with items at 0 and 3.
        for (std::int32_t i = 0; i < GetHandleSize(link.auxKeys); i += 1 + bytes[i])
          out += "+" + P(bytes + i);
      }
      // The search resumes one character past the end of the link: start 0 and length 2 give 3,
      // the first character after a tab.
      at = start + length + 1;
    }
    DisposeHandle(link.auxKeys);
    return out;
  }

  PrefsBlock saved_{};
};

// --- Building the table -----------------------------------------------------------------

TEST_F(LinkSequencesTest, TextTableSplitsRowsAndCells) {
  struct BuildCase {
    const char16_t* text;
    const char* cells;
  };
  // Tab and character 8 end a cell, return and newline end a row, and 0 marks a cell ended by the
  // end of the range. A final return opens no further row, while an empty line still gives a row
  // with one empty cell.
  const BuildCase cases[] = {
      {u"red\tblue\rgreen\tgold\r", "red|9 blue|13 / green|9 gold|13"},
      {u"a\bb\nc", "a|8 b|10 / c|0"},
      {u"one\r\rtwo", "one|13 / |13 / two|0"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.cells);
    host::testing::DocumentBuilder doc;
    const std::u16string text(c.text);
    const UIDRef story = doc.AddStory(text);
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    CellRangeTable* table = nullptr;
    EXPECT_EQ(BuildCellRangeTableFromText(model.get(), 0, static_cast<std::int32_t>(text.size()),
                                          &table, 0),
              0);
    EXPECT_EQ(Describe(model.get(), table), c.cells);
    FreeCellRangeTable(table);
  }
}

TEST_F(LinkSequencesTest, InlineTableIsSkippedWithItsAnchor) {
  const UIDRef story = doc_.AddStory(u"a\tb\rc\td\r");
  // Index 4 lies right after the first return, so the table sits where the second row begins. The
  // expected cells are those of the text without it.
  doc_.AddTable(story, 4, 1, 2, {u"x", u"y"});
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  CellRangeTable* table = nullptr;
  ASSERT_EQ(BuildCellRangeTableFromText(model.get(), 0, model->TotalLength(), &table, 0), 0);
  EXPECT_EQ(Describe(model.get(), table), "a|9 b|13 / c|9 d|13");
  FreeCellRangeTable(table);
}

TEST_F(LinkSequencesTest, BuildersKeepTheErrorChain) {
  const UIDRef story = doc_.AddStory(u"a\tb\r");
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  CellRangeTable* table = nullptr;
  // The last argument is the error so far: a nonzero value comes back unchanged and no table is
  // made, while a missing output pointer with no earlier error answers -1.
  EXPECT_EQ(BuildCellRangeTableFromText(model.get(), 0, 3, &table, 9), 9);
  EXPECT_EQ(BuildCellRangeTableFromText(model.get(), 0, 3, nullptr, 0), -1);
  EXPECT_EQ(BuildCellRangeTableFromGrid(nullptr, GridArea(), nullptr, 0), -1);
  EXPECT_EQ(BuildCellRangeTableFromGrid(nullptr, GridArea(), &table, 9), 9);
  EXPECT_EQ(table, nullptr);
}

TEST_F(LinkSequencesTest, GridTableGivesEachCellItsTextAndNothingPastTheTable) {
  const UIDRef story = doc_.AddStory(u"\r");
  const UIDRef tableRef = doc_.AddTable(story, 0, 2, 2, {u"k1", u"v1", u"k2", u"v2"});
  InterfacePtr<ITableModel> grid = InstantiateUID<ITableModel>(tableRef);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  CellRangeTable* table = nullptr;
  // The area covers rows 1 and 2, with the end row and column exclusive, but the grid has only
  // rows 0 and 1. The row past the grid still gets its two cells, empty and with delimiter 0.
  ASSERT_EQ(BuildCellRangeTableFromGrid(grid.get(), GridArea(1, 0, 3, 2), &table, 0), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Describe(model.get(), table), "k2|1 v2|1 / |0 |0");
  EXPECT_EQ(table->rows[1].cells[0].end, 0);
  FreeCellRangeTable(table);
}

// --- Deriving keys ----------------------------------------------------------------------

TEST_F(LinkSequencesTest, DeriveKeyFollowsTheKeyPreferences) {
  struct DeriveCase {
    const char* name;
    std::uint8_t digits, letters;
    std::uint16_t prefixMode;
    const char* prefix;
    std::uint16_t suffixMode;
    const char* suffix;
    const char* key;
    bool fits;
    const char* derived;
  };
  // The cases keep only a pointer to this text, so it must outlive them.
  const std::string sixty(60, 'P');
  // In a list the longest matching prefix wins in either order: "ABCD" loses "ABC", not "AB". A
  // list item counts only up to 15 characters, so 15 of the 19 letters go and "PQRS" stays. A
  // suffix equal to the whole key is not removed. The last case adds 60 bytes to 10, which is too
  // long, so the call returns false and leaves the key as it was.
  const DeriveCase cases[] = {
      {"digits only", 1, 0, 0, "", 0, "", "AB-12 34", true, "1234"},
      {"both filters", 1, 1, 0, "", 0, "", "AB-12 34", true, "AB1234"},
      {"prefix and suffix added", 0, 0, 1, "P-", 1, "-S", "K", true, "P-K-S"},
      {"exact prefix removed", 0, 0, 2, "AB", 0, "", "ABC", true, "C"},
      {"longer prefix of a list", 0, 0, 3, "AB, ABC", 0, "", "ABCD", true, "D"},
      {"shorter prefix of a list", 0, 0, 3, "AB,ABC", 0, "", "ABD", true, "D"},
      {"no prefix of a list", 0, 0, 3, "AB,ABC", 0, "", "XAB", true, "XAB"},
      {"list item counts 15", 0, 0, 3, "ABCDEFGHIJKLMNOPQ", 0, "", "ABCDEFGHIJKLMNOPQRS", true,
       "PQRS"},
      {"one-character key keeps its suffix", 0, 0, 0, "", 3, "A", "A", true, "A"},
      {"suffix of a list", 0, 0, 0, "", 3, "-X,X", "K-X", true, "K"},
      {"angle codes removed", 0, 0, 0, "", 0, "", "K<0001>1", true, "K1"},
      {"70 bytes refused", 0, 0, 1, sixty.c_str(), 0, "", "0123456789", false, "0123456789"},
  };
  for (const DeriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every key preference used by the table is set on each pass, so no case inherits one from the
    // case before it.
    Prefs().keyDigitsOnly = c.digits;
    Prefs().keyLettersOnly = c.letters;
    Prefs().keyPrefixMode = c.prefixMode;
    SetP(Prefs().keyPrefixText, c.prefix);
    Prefs().keySuffixMode = c.suffixMode;
    SetP(Prefs().keySuffixText, c.suffix);
    unsigned char key[kLinkKeyMaxLength + 1] = {};
    SetP(key, c.key);
    EXPECT_EQ(DeriveKeyFromText(key, kLinkKeyMaxLength), c.fits);
    EXPECT_EQ(P(key), c.derived);
  }
}

// --- Key lists --------------------------------------------------------------------------

TEST_F(LinkSequencesTest, ParseKeyListStoresTrimmedItemsAsUtf8) {
  const std::u16string longKey(65, u'k');
  const std::u16string accents32(32, u'\u00e9');
  const std::u16string accents33(33, u'\u00e9');
  struct ParseCase {
    const char* name;
    std::u16string text;
    std::int32_t result;
    std::vector<std::string> keys;
  };
  // A refused item is reported in one number whose low half is the offset where the item starts: 2
  // after "x,". The high half, 67, is where it ends. The limit counts UTF-8 bytes, so 32 accented
  // letters make 64 bytes and fit, while 33 make 66 and are refused. A refusal leaves the list
  // empty, even of items that were accepted before it.
  const ParseCase cases[] = {
      {"empty item skipped", u"a, b,,c", 0, {"a", "b", "c"}},
      {"empty text", u"", 0, {}},
      {"65 characters", u"x," + longKey, (67 << 16) | 2, {}},
      {"64 bytes of UTF-8", accents32, 0, {std::string(32, 'x')}},
      {"66 bytes of UTF-8", u"a ," + accents33, (36 << 16) | 3, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Handle handle = NewHandle(3);
    // Both success and failure must replace this content, or the old key would turn up among the
    // parsed ones.
    std::memcpy(*handle, "\2ab", 3);  // another link's aux keys
    EXPECT_EQ(ParseKeyList(PMString(c.text), handle), c.result);
    std::vector<std::string> keys;
    const auto* bytes = static_cast<const unsigned char*>(*handle);
    for (std::int32_t i = 0; i < GetHandleSize(handle); i += 1 + bytes[i])
      keys.push_back(P(bytes + i));
    // The row of "x" in this case only stands in for the expected key; the real comparison is with
    // the accented text itself.
    if (c.text == accents32) {
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0], PMString(accents32).GetUtf8String());
    } else {
      EXPECT_EQ(keys, c.keys);
    }
    DisposeHandle(handle);
  }
  EXPECT_EQ(ParseKeyList(PMString("a"), nullptr), -1);
}

TEST_F(LinkSequencesTest, AppendKeyToListKeepsItemsOnceWithinItsCapacity) {
  std::string list;
  EXPECT_TRUE(AppendKeyToList(list, 20, "a"));
  EXPECT_TRUE(AppendKeyToList(list, 20, "bb"));
  // A key already in the list counts as success and is not added again.
  EXPECT_TRUE(AppendKeyToList(list, 20, "a"));
  EXPECT_EQ(list, "a, bb");
  // Adding ", cc" to the five characters of "a, bb" would make nine, over the capacity of 8, so
  // the list stays unchanged.
  EXPECT_FALSE(AppendKeyToList(list, 8, "cc"));
  EXPECT_EQ(list, "a, bb");
}

TEST_F(LinkSequencesTest, TrimValueRangeByTheValuePreferences) {
  struct TrimCase {
    const char* name;
    const char16_t* text;
    std::uint16_t numeric;
    std::uint8_t dollar;
    const char* kept;
  };
  const TrimCase cases[] = {
      {"tabs and 8 at both ends", u"\t\b 12 \b\t", 1, 0, "12"},
      {"dollar kept", u"$12$", 1, 0, "$12$"},
      {"dollar trimmed", u"$12$", 1, 1, "12"},
      {"before the number", u"ab .5 cd", 2, 0, ".5 cd"},
      {"after the number", u"ab 12 cd", 3, 0, "ab 12"},
      {"both", u"ab $12 cd", 4, 0, "$12"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().valueTrimNumeric = c.numeric;
    Prefs().keySkipDollar = c.dollar;
    Prefs().startupFlagA = 1;
    Prefs().startupFlagB = 1;
    const std::u16string text(c.text);
    std::int32_t start = 0;
    std::int32_t length = static_cast<std::int32_t>(text.size());
    // The text itself is not edited: start and length are moved inward, and the kept part is cut
    // out with them below.
    TrimValueRange(text, &start, &length);
    EXPECT_EQ(PMString(text.substr(start, length)).GetUtf8String(), c.kept);
  }
}

// --- Sequences --------------------------------------------------------------------------

struct SequenceCase {
  const char* name;
  const char16_t* text;
  std::int32_t mode;
  std::int32_t first;
  // In mode 1 first is the cell that holds the key and second the cell that gets the link; -1
  // stands for the last cell of the row.
  std::int32_t second;
  const char* links;
  // Compared as a whole, so an empty list means that the sequence must show no alert.
  std::vector<std::string> alerts;
};

// Runs one case from text to links in a document of its own, so tags from one case cannot reach
// the next.
class LinkSequenceRunTest : public LinkSequencesTest {
 protected:
  void Run(
      const SequenceCase& c,
      const std::function<void(host::testing::DocumentBuilder&, const UIDRef&)>& prepare = {}) {
    SCOPED_TRACE(c.name);
    host::testing::DocumentBuilder doc;
    const UIDRef story = doc.AddStory(c.text);
    // Existing links go in before the sequence runs, since modes 2 to 5 take their keys from them.
    if (prepare) prepare(doc, story);
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    CellRangeTable* table = nullptr;
    ASSERT_EQ(BuildCellRangeTableFromText(model.get(), 0, model->TotalLength() - 1, &table, 0), 0);
    // Drops alerts raised so far, so that the check at the end sees only those of the sequence.
    TakeAlerts();
    dbLinkRec templateLink = Link("T");
    EXPECT_EQ(ApplyLinkSequence(model.get(), table, &templateLink, c.mode, c.first, c.second, 0),
              0);
    FreeCellRangeTable(table);
    EXPECT_EQ(Links(model.get()), c.links);
    EXPECT_EQ(TakeAlerts(), c.alerts);
  }

  static void TagAt(host::testing::DocumentBuilder& doc, const UIDRef& story, TextIndex at,
                    std::int32_t length, const std::string& key) {
    dbLinkRec link{};
    SetField(link.key, key);
    void* blob = nullptr;
    ASSERT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
    const auto* bytes = static_cast<const std::uint8_t*>(blob);
    // The tag data is copied into a vector here, which lets the blob be disposed right after.
    doc.AddTag(story, at, length, 1, std::vector<std::uint8_t>(bytes, bytes + GetPtrSize(blob)));
    DisposePtr(blob);
  }
};

TEST_F(LinkSequenceRunTest, KeyColumnKeysTheValueCell) {
  const std::string longKeyRow = std::string(256, 'k') + "\tv\r";
  const std::u16string longRow = PMString(longKeyRow).GetWideString().Text();
  const std::u16string seventy = std::u16string(70, u'7') + u"\tv\r";
  const std::u16string codes = u" <0001>K1 \tv\r";
  // The value cells start at 4, after "red" and its tab, and at 15, after a nine-character row and
  // "green" with its tab. A key that is too long, before or after deriving, leaves its row
  // unlinked, and an unknown mode links nothing; all of these still return 0 without an alert.
  const SequenceCase cases[] = {
      {"two lines", u"red\tblue\rgreen\tgold\r", 1, 0, 1, "4:red 15:green", {}},
      {"last cell", u"a\tb\tc\r", 1, 0, -1, "4:a", {}},
      {"key text over 255 bytes", longRow.c_str(), 1, 0, 1, "", {}},
      {"derived key over 64 bytes", seventy.c_str(), 1, 0, 1, "", {}},
      {"key stripped and trimmed", codes.c_str(), 1, 0, 1, "11:K1", {}},
      {"another mode", u"a\tb\r", 9, 0, 1, "", {}},
  };
  for (const SequenceCase& c : cases) Run(c);
}

TEST_F(LinkSequenceRunTest, RowAndColumnTaggersCloseWithTheirMessages) {
  const auto alert = [](const char* key) {
    // Translating the key here gives the text as the user would see it, which is what the recorded
    // alerts are compared with.
    return std::vector<std::string>{PMString(key, PMString::kTranslateDuringCall).GetUtf8String()};
  };
  const auto rowNone = alert("0x1B9E00kVORAErrorAuxKeyRowTaggerNoPlaceholders");
  const auto rowAll = alert("0x1B9E00kVORAErrorAuxKeyRowTaggerNoUnassignedCells");
  const auto colNone = alert("0x1B9E00kVORAErrorAuxKeyColTaggerNoPlaceholders");
  const auto colAll = alert("0x1B9E00kVORAErrorAuxKeyColTaggerNoUnassignedCells");
  // "A1\tx\rB2\ty\rC3\tz\r": the first column's cells at 0, 5 and 10, the second's at 3, 8, 13.
  const char16_t* grid = u"A1\tx\rB2\ty\rC3\tz\r";
  Run({"rows without links", grid, 2, 0, 1, "", rowNone});
  // Each row takes the key of its own link. The third row has none and stays unlinked, without an
  // alert because other rows were served.
  Run({"rows linked", grid, 2, 1, 1, "0:K1 3:K1 5:K2 8:K2", {}},
      [](auto& doc, const UIDRef& story) {
        TagAt(doc, story, 0, 2, "K1");
        TagAt(doc, story, 5, 2, "K2");
      });
  // The first link in the row gives the key and the second becomes an auxiliary key.
  Run({"other cells give the aux keys", u"A1\tB1\tx\r", 2, 2, 2, "0:K1 3:K2 6:K1+K2", {}},
      [](auto& doc, const UIDRef& story) {
        TagAt(doc, story, 0, 2, "K1");
        TagAt(doc, story, 3, 2, "K2");
      });
  // A cell that already has a link keeps it: K9 is not replaced by K1, and the alert says that no
  // cell was left to fill.
  Run({"rows all linked already", u"A1\tx\r", 2, 1, 1, "0:K1 3:K9", rowAll},
      [](auto& doc, const UIDRef& story) {
        TagAt(doc, story, 0, 2, "K1");
        TagAt(doc, story, 3, 1, "K9");
      });
  Run({"column without links", grid, 3, 0, 1, "", colNone});
  Run({"column all linked already", u"A1\tx\r", 3, 0, 1, "3:K1", colAll},
      [](auto& doc, const UIDRef& story) { TagAt(doc, story, 3, 1, "K1"); });
  Run({"mode 3 links every row", grid, 3, 0, 1, "3:K1 8:K1 13:K1", {}},
      [](auto& doc, const UIDRef& story) { TagAt(doc, story, 3, 1, "K1"); });
  // The key may come from below: the only link is in the last row, at 13, and the rows at 3 and 8
  // receive it. Mode 4, next, fills only the one at 3.
  Run({"mode 5 links the first two rows", grid, 5, 0, 1, "3:K1 8:K1 13:K1", {}},
      [](auto& doc, const UIDRef& story) { TagAt(doc, story, 13, 1, "K1"); });
  Run({"mode 4 links the first row", grid, 4, 0, 1, "3:K1 13:K1", {}},
      [](auto& doc, const UIDRef& story) { TagAt(doc, story, 13, 1, "K1"); });
}

// A table cell's key text may hold returns: the key is what comes before the first one.
TEST_F(LinkSequenceRunTest, GridKeyIsCutAtItsFirstReturn) {
  const UIDRef story = doc_.AddStory(u"\r");
  const UIDRef tableRef = doc_.AddTable(story, 0, 1, 2, {u" K2\rmore", u"v"});
  InterfacePtr<ITableModel> grid = InstantiateUID<ITableModel>(tableRef);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  CellRangeTable* table = nullptr;
  ASSERT_EQ(BuildCellRangeTableFromGrid(grid.get(), GridArea(0, 0, 1, 2), &table, 0), 0);
  dbLinkRec templateLink = Link("T");
  EXPECT_EQ(ApplyLinkSequence(model.get(), table, &templateLink, 1, 0, 1, 0), 0);
  FreeCellRangeTable(table);
  // The value cell's position depends on where the grid's text lies in the story, so it is asked
  // for instead of written as a number. The leading space of the key is trimmed as well.
  EXPECT_EQ(Links(model.get()), std::to_string(doc_.CellStart(tableRef, 0, 1)) + ":K2");
}

}  // namespace
