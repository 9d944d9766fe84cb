/*
 * Runs the row and table deletion commands on a story that holds two tables inline, and compares
 * the story text, cell threads, command log and undo behaviour that follow. Deletions go through
 * the command interface, while the model, the thread dictionary and the cell iterator serve to
 * read the result. Helpers look a table's interfaces up again from its UID, so they show the state
 * after a command, an undo or a redo. A test that provokes an error resets the global error code
 * before it goes on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/io/document_file.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

// A story "a", a table of 4 x 2, "b", a table of 1 x 1, "c".
class TableCommandsTest : public TextTest {
 protected:
  TableCommandsTest() {
    story_ = doc_.AddStory(u"abc");
    // The table at index 2 goes in before the one at index 1: in the other order the first table's
    // characters would push "c" along, and 2 would no longer be the place before it.
    second_ = doc_.AddTable(story_, 2, 1, 1, {u"z"});
    table_ = doc_.AddTable(story_, 1, 4, 2, {u"r0a", u"r0b", u"r1a", u"", u"r2a", u"r2b", u"r3a"});
    // A frame anchored in a cell of row 1 leaves with its row.
    anchored_ = doc_.AddAnchoredFrame(story_, doc_.CellStart(table_, 1, 1), 10, 10);
    doc_.Clean();
    whole_ = TextOf(story_);
  }

  InterfacePtr<ITableModel> Table(const UIDRef& table) {
    return InstantiateUID<ITableModel>(table);
  }
  InterfacePtr<ITableCommands> Commands(const UIDRef& table) {
    return InstantiateUID<ITableCommands>(table);
  }
  // The commands of the log as "Delete Rows 1+2: 0" (class name, rows, result).
  std::vector<std::string> Logged() {
    std::vector<std::string> lines;
    for (const host::CommandRecord& record : test_.session().Commands().CommandLog()) {
      std::string line = record.name.GetUtf8String();
      if (InterfacePtr<ITableRowsData> rows(record.command, IID_ITABLEROWSDATA);
          rows && record.commandClass == kDeleteTableRowsCmdBoss)
        line += " " + std::to_string(rows->Get().start) + "+" + std::to_string(rows->Get().count);
      lines.push_back(line + ": " + std::to_string(record.result));
    }
    return lines;
  }
  // Each cell's text as its thread gives it, rows split by "|".
  std::string Cells(const UIDRef& table) {
    InterfacePtr<ITableModel> model = Table(table);
    InterfacePtr<ITextStoryThreadDict> threads(model, IID_ITEXTSTORYTHREADDICT);
    InterfacePtr<ITextModel> text = Model(story_);
    std::string line;
    for (std::int32_t row = 0; row < model->GetRowCount(); ++row) {
      if (row) line += "|";
      for (std::int32_t col = 0; col < model->GetColumnCount(); ++col) {
        InterfacePtr<ITextStoryThread> thread(threads->QueryThread(model->GetGridID({row, col})));
        if (col) line += ",";
        // The span counts the cell's closing CR, hence the minus one; an empty cell has span 1 and
        // gives an empty string. The text is read from story_, so the table passed in has to lie
        // in that story.
        const std::u16string_view cell =
            text->GetText().substr(thread->GetTextStart(), thread->GetTextSpan() - 1);
        for (char16_t c : cell) line += c == kTextChar_ObjectReplacementCharacter ? '*' : char(c);
      }
    }
    return line;
  }

  UIDRef story_;
  UIDRef table_;
  UIDRef second_;
  UIDRef anchored_;
  std::u16string whole_;
};

TEST_F(TableCommandsTest, CellsGoBackwardsAndStayValidWhenRowsBelowGo) {
  InterfacePtr<ITableModel> table = Table(table_);
  EXPECT_EQ(table->GetTotalRows(), (RowRange{0, 4}));
  std::vector<GridAddress> visited;
  std::vector<GridID> ids;
  for (TableCellReverseIterator cell(table); !cell.AtEnd(); ++cell) {
    visited.push_back(cell.Address());
    ids.push_back(*cell);
  }
  EXPECT_EQ(visited, (std::vector<GridAddress>{
                         {3, 1}, {3, 0}, {2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}));
  EXPECT_EQ(ids.front(), table->GetGridID({3, 1}));
  EXPECT_EQ(ids.back(), table->GetGridID({0, 0}));
  EXPECT_TRUE(TableCellReverseIterator().AtEnd());
  EXPECT_EQ(*TableCellReverseIterator(), kInvalidGridID);

  // Standing in row 1, the rows below it go: the walk goes on to row 0.
  TableCellReverseIterator cell(table);
  while (cell.Address().row != 1) ++cell;
  // The loop stops at {1, 1}, the first cell of row 1 met from below. The deletion then takes rows
  // 2 and 3, which the walk has passed, so neither the cell's ID nor the addresses still to come
  // change.
  const GridID here = *cell;
  ASSERT_EQ(Commands(table_)->DeleteRows({2, 2}), kSuccess);
  EXPECT_EQ(*cell, here);
  visited.clear();
  for (; !cell.AtEnd(); ++cell) visited.push_back(cell.Address());
  EXPECT_EQ(visited, (std::vector<GridAddress>{{1, 1}, {1, 0}, {0, 1}, {0, 0}}));
}

TEST_F(TableCommandsTest, DeletingRowsTakesTheirCellThreadsOutOfTheStoryUntilUndone) {
  // A grid ID stays with its cell while the address moves: row 3 less the two deleted rows makes
  // row 1.
  const GridID kept = Table(table_)->GetGridID({3, 0});
  ASSERT_EQ(Commands(table_)->DeleteRows({1, 2}), kSuccess);
  EXPECT_EQ(Cells(table_), "r0a,r0b|r3a,");
  EXPECT_EQ(TextOf(story_), u"a\u0016r0a\rr0b\rr3a\r\rb\u0016z\rc\r");
  EXPECT_EQ(Table(table_)->GetTotalRows(), (RowRange{0, 2}));
  EXPECT_EQ(Table(table_)->GetGridAddress(kept), GridAddress(1, 0));
  EXPECT_FALSE(db()->IsValidUID(anchored_.GetUID()));  // with its cell
  // A single entry, since the removal of the cells' text and of the anchored frame is not logged
  // as commands of its own.
  EXPECT_EQ(Logged(), std::vector<std::string>{"Delete Rows 1+2: 0"});
  // The text after the table still lies in the primary text, and the other table's cell in
  // its own thread.
  TextStoryThreadSpan span;
  // Tables cut the primary text into pieces. Here "b" is at 15 and the second table's anchor at
  // 16, so the piece starts at 15 and has two characters.
  ASSERT_TRUE(Model(story_)->GetStoryThread(16, &span));
  EXPECT_EQ(span, (TextStoryThreadSpan{15, 2, kInvalidUID, kInvalidGridID}));
  EXPECT_EQ(Cells(second_), "z");

  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TextOf(story_), whole_);
  EXPECT_EQ(Cells(table_), "r0a,r0b|r1a,*|r2a,r2b|r3a,");
  EXPECT_TRUE(db()->IsValidUID(anchored_.GetUID()));
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(Cells(table_), "r0a,r0b|r3a,");
}

TEST_F(TableCommandsTest, DeletingTheTableTakesItsAnchorAsWell) {
  ASSERT_EQ(Commands(table_)->DeleteTable(), kSuccess);
  EXPECT_EQ(TextOf(story_), u"ab\u0016z\rc\r");
  EXPECT_FALSE(db()->IsValidUID(table_.GetUID()));
  EXPECT_EQ(Model(story_)->GetTables(), std::vector<UID>{second_.GetUID()});
  TextStoryThreadSpan span;
  ASSERT_TRUE(Model(story_)->GetStoryThread(0, &span));
  // With the first anchor and its cells gone, "a", "b" and the second anchor lie side by side as
  // one piece of three characters.
  EXPECT_EQ(span, (TextStoryThreadSpan{0, 3, kInvalidUID, kInvalidGridID}));
  EXPECT_EQ(Logged(), std::vector<std::string>{"Delete Table: 0"});
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TextOf(story_), whole_);
  EXPECT_EQ(Cells(table_), "r0a,r0b|r1a,*|r2a,r2b|r3a,");
  EXPECT_EQ(Model(story_)->GetTables(), (std::vector<UID>{table_.GetUID(), second_.GetUID()}));
}

TEST_F(TableCommandsTest, RefusedAndFailedDeletionsChangeNothing) {
  // In turn: the whole table, a start below zero, an end at 5 past the four rows, an empty range,
  // and a start just after the last row. Removing the whole table is left to DeleteTable.
  const RowRange refused[] = {{0, 4}, {-1, 1}, {3, 2}, {1, 0}, {4, 1}};
  for (const RowRange& rows : refused) {
    SCOPED_TRACE(std::to_string(rows.start) + "+" + std::to_string(rows.count));
    EXPECT_EQ(Commands(table_)->DeleteRows(rows), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  test_.session().Commands().SetCommandFailure(kDeleteTableRowsCmdBoss, 77);
  test_.session().Commands().SetCommandFailure(kDeleteTableCmdBoss, 78);
  {
    // In a sequence, as the rules run: the sequence's step is rolled back.
    CmdUtils::SequenceContext sequence;
    EXPECT_EQ(Commands(table_)->DeleteRows({1, 1}), 77);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(Commands(second_)->DeleteTable(), 78);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(TextOf(story_), whole_);
  EXPECT_TRUE(db()->IsValidUID(second_.GetUID()));
  // Five refusals and two forced failures: a deletion that fails is logged too, even one whose
  // sequence was rolled back.
  EXPECT_EQ(Logged().size(), 7u);
  EXPECT_EQ(Logged().back(), "Delete Table: 78");
}

TEST_F(TableCommandsTest, ThreadDictionaryWalkListsTheStoryThenItsTablesInTextOrder) {
  std::vector<UID> walked;
  for (UID item = story_.GetUID(); item != kInvalidUID;) {
    walked.push_back(item);
    InterfacePtr<ITextStoryThreadDictHier> hierarchy =
        InstantiateUID<ITextStoryThreadDictHier>(UIDRef(db(), item));
    ASSERT_TRUE(hierarchy);
    item = hierarchy->NextUID();
  }
  // second_ was created before table_, so this order comes from the anchors' positions and not
  // from the order of creation.
  EXPECT_EQ(walked, (std::vector<UID>{story_.GetUID(), table_.GetUID(), second_.GetUID()}));
  const UIDRef plain = doc_.AddStory(u"no tables");
  EXPECT_EQ(InstantiateUID<ITextStoryThreadDictHier>(plain)->NextUID(), kInvalidUID);
}

TEST_F(TableCommandsTest, DeletionsPersist) {
  ASSERT_EQ(Commands(table_)->DeleteRows({0, 1}), kSuccess);
  ASSERT_EQ(Commands(second_)->DeleteTable(), kSuccess);
  std::string written, error;
  ASSERT_TRUE(host::WriteDocumentJson(*db(), written, error)) << error;
  std::unique_ptr<host::Database> read = host::ReadDocumentJson(written, "read", error);
  ASSERT_TRUE(read) << error;
  // UIDs survive writing and reading, so the old numbers are looked up in the new database.
  const UIDRef story(read.get(), story_.GetUID());
  EXPECT_EQ(std::u16string(StoryUtils::GetTextModel(story)->GetText()), TextOf(story_));
  EXPECT_EQ(TextOf(story_), u"a\u0016r1a\r\uFFFC\rr2a\rr2b\rr3a\r\rbc\r");
  // Declared after the database it reads from, and so released before that database is destroyed.
  InterfacePtr<ITableModel> table =
      InstantiateUID<ITableModel>(UIDRef(read.get(), table_.GetUID()));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetTotalRows(), (RowRange{0, 3}));
  EXPECT_FALSE(read->IsValidUID(second_.GetUID()));
}

TEST_F(TableCommandsTest, ATableMayLackItsCommands) {
  InterfacePtr<ITableModel> table = Table(table_);
  // The absence is set on this one object, so the other table keeps its commands.
  HostObject::Of(table.get())->SetInterfaceAbsent(IID_ITABLECOMMANDS, true);
  EXPECT_FALSE(Commands(table_));
  EXPECT_TRUE(Commands(second_));
}

}  // namespace
