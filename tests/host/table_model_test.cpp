/*
 * Checks where a table's cells lie in the story text, how text positions map to cells and back,
 * and how the table keeps its attribute overrides. The cells' threads lie in the same text as the
 * primary thread, directly after the anchor character, so an edit before or inside a cell changes
 * the positions or spans that are reported. Overrides take a separate route: a modifier applies or
 * clears them by attribute class as undoable steps, and an accessor answers with copies of what is
 * held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/object/utils.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

class TableModelTest : public TextTest {
 protected:
  TableModelTest() {
    story_ = doc_.AddStory(u"ab");
    table_ = doc_.AddTable(story_, 1, 2, 2, {u"x", u"", u"yz", u"w"});
    doc_.Clean();
  }
  InterfacePtr<ITableModel> Table() { return InstantiateUID<ITableModel>(table_); }
  InterfacePtr<ITableAttrModifier> Modifier() { return InstantiateUID<ITableAttrModifier>(table_); }
  InterfacePtr<ITableAttrAccessor> Accessor() { return InstantiateUID<ITableAttrAccessor>(table_); }
  // An absent attribute and a stamp of 0 both give 0, so stamps that are to be found here have to
  // be non-zero.
  std::uint32_t TagStampOf(ClassID c) {
    InterfacePtr<IPMUnknown> attribute(Accessor()->QueryTableAttribute(c));
    InterfacePtr<IVORADataTagAttr> tag(attribute, IID_IVORADATATAGATTR);
    return tag ? tag->GetStamp() : 0;
  }
  AttributeBossList ListOf(const IPMUnknown* attribute) {
    AttributeBossList list;
    EXPECT_TRUE(list.ApplyAttribute(attribute));
    return list;
  }

  UIDRef story_;
  UIDRef table_;
};

TEST_F(TableModelTest, CellThreadsLieInlineAfterTheAnchorRowByRow) {
  ASSERT_EQ(TextOf(story_), u"a\u0016x\r\ryz\rw\rb\r");
  InterfacePtr<ITableModel> table = Table();
  InterfacePtr<ITextModel> model = Model(story_);
  const GridID cells[] = {table->GetGridID({0, 0}), table->GetGridID({0, 1}),
                          table->GetGridID({1, 0}), table->GetGridID({1, 1})};
  // Indexed by text position, one entry per character. Position 6, the "z", lies in the thread
  // that starts at 5 and spans 3, which is cell {1, 0}; the CR at 4 is the whole thread of the
  // empty cell {0, 1}.
  struct Expect {
    TextIndex start;
    std::int32_t span;
    int cell;  // -1 for the primary text
  };
  // a anchor | x CR | CR | y z CR | w CR | b CR
  const Expect expected[] = {{0, 2, -1}, {0, 2, -1}, {2, 2, 0},   {2, 2, 0},
                             {4, 1, 1},  {5, 3, 2},  {5, 3, 2},   {5, 3, 2},
                             {8, 2, 3},  {8, 2, 3},  {10, 2, -1}, {10, 2, -1}};
  for (TextIndex at = 0; at < model->TotalLength(); ++at) {
    SCOPED_TRACE(at);
    const Expect& e = expected[at];
    TextStoryThreadSpan span;
    ASSERT_TRUE(model->GetStoryThread(at, &span));
    EXPECT_EQ(span,
              (TextStoryThreadSpan{e.start, e.span, e.cell < 0 ? kInvalidUID : table_.GetUID(),
                                   e.cell < 0 ? kInvalidGridID : cells[e.cell]}));
    // The anchor at 1 belongs to the primary text, so no table holds that position, though
    // GetTableAnchoredAt below names the table there.
    EXPECT_EQ(TableUtils::GetTableAt(model, at), e.cell < 0 ? kInvalidUID : table_.GetUID());
    InterfacePtr<ITableModel> holder(Utils<ITableUtils>()->QueryTableModel(model, at));
    EXPECT_EQ(holder.get(), e.cell < 0 ? nullptr : table.get());
    EXPECT_EQ(model->GetTableAnchoredAt(at), at == 1 ? table_.GetUID() : kInvalidUID);
  }
  EXPECT_EQ(model->GetTables(), std::vector<UID>{table_.GetUID()});

  EXPECT_EQ(table->GetTotalRows(), (RowRange{0, 2}));
  EXPECT_EQ(table->GetTotalArea(), GridArea(0, 0, 2, 2));
  EXPECT_TRUE(table->IsValidCell({1, 1}));
  EXPECT_FALSE(table->IsValidCell({2, 0}));
  EXPECT_FALSE(table->IsValidColumn(-1));
  EXPECT_EQ(table->GetGridID({0, 2}), kInvalidGridID);
  EXPECT_EQ(table->GetGridAddress(cells[2]), GridAddress(1, 0));
  // An unknown ID has no address and gives -1 for row and column.
  EXPECT_EQ(table->GetGridAddress(GridID(99)), GridAddress(-1, -1));
  EXPECT_EQ(table->GetStoryUID(), story_.GetUID());
  EXPECT_EQ(table->GetAnchorTextIndex(), 1);
  InterfacePtr<ITableTextContainer> container = InstantiateUID<ITableTextContainer>(table_);
  EXPECT_EQ(container->GetTextModelRef(), story_);

  // The threads follow the text as it changes.
  ASSERT_EQ(Insert(story_, 0, u"zz"), kSuccess);
  // The second cell began at 4 and moved to 6 with the two characters before it. Text put at its
  // first position goes into this cell and not into the one that ends there: it still starts at 6
  // and its span grows from 1 to 2.
  ASSERT_EQ(Insert(story_, 6, u"q"), kSuccess);  // at the start of the second cell
  EXPECT_EQ(table->GetAnchorTextIndex(), 3);
  InterfacePtr<ITextStoryThreadDict> threads = InstantiateUID<ITextStoryThreadDict>(table_);
  InterfacePtr<ITextStoryThread> second(threads->QueryThread(cells[1]));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetTextStart(), 6);
  EXPECT_EQ(second->GetTextSpan(), 2);
  InterfacePtr<ITextModel> threadModel(second->QueryTextModel());
  EXPECT_EQ(threadModel.get(), model.get());
  EXPECT_EQ(threads->QueryThread(GridID(99)), nullptr);
  EXPECT_EQ(TextOf(story_), u"zza\u0016x\rq\ryz\rw\rb\r");
}

TEST_F(TableModelTest, TablesGoOnlyIntoThePrimaryText) {
  EXPECT_FALSE(StoryUtils::NewTable(story_, 2, 1, 1).IsValid());  // inside a cell
  EXPECT_FALSE(StoryUtils::NewTable(story_, 0, 0, 1).IsValid());
  // The story has 12 characters, so 11 is the last position a table can take and 12 is past the
  // text.
  EXPECT_FALSE(StoryUtils::NewTable(story_, 12, 1, 1).IsValid());
  EXPECT_EQ(db()->UndoDepth(), 0u);
  const UIDRef second = StoryUtils::NewTable(story_, 11, 1, 1);  // before the final CR
  ASSERT_TRUE(second.IsValid());
  // The new table adds two characters after "b": its anchor and the CR of its empty cell.
  EXPECT_EQ(TextOf(story_), u"a\u0016x\r\ryz\rw\rb\u0016\r\r");
  EXPECT_EQ(Model(story_)->GetTables(), (std::vector<UID>{table_.GetUID(), second.GetUID()}));
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TextOf(story_), u"a\u0016x\r\ryz\rw\rb\r");
  EXPECT_FALSE(db()->IsValidUID(second.GetUID()));
  TextStoryThreadSpan span;
  ASSERT_TRUE(Model(story_)->GetStoryThread(10, &span));
  EXPECT_EQ(span, (TextStoryThreadSpan{10, 2, kInvalidUID, kInvalidGridID}));
}

TEST_F(TableModelTest, RunsAreNotCutAtThreadEnds) {
  ASSERT_EQ(Apply(story_, 2, 8, Tag(6)), kSuccess);
  // The tag covers positions 2 to 9, the text of all four cells, and gives one run, although
  // threads begin inside it at 4, 5 and 8.
  EXPECT_EQ(RunsOf(story_), "0+2 | 2+8 t6 | 10+2");
}

TEST_F(TableModelTest, OverridesAreAppliedInPlaceOfTheirClassAndClearedByClass) {
  InterfacePtr<ITableAttrModifier> modifier = Modifier();
  ASSERT_TRUE(modifier->AcceptsAttributes());
  InterfacePtr<IVORADataTagAttr> first = Tag(1);
  ASSERT_EQ(modifier->ApplyOverrides(ListOf(first)), kSuccess);
  first->SetStamp(50);  // the table holds a copy
  EXPECT_EQ(TagStampOf(kDataTagTextAttrBoss), 1u);
  {
    InterfacePtr<IPMUnknown> copy(Accessor()->QueryTableAttribute(kDataTagTextAttrBoss));
    InterfacePtr<IVORADataTagAttr>(copy, IID_IVORADATATAGATTR)->SetStamp(60);
  }
  EXPECT_EQ(TagStampOf(kDataTagTextAttrBoss), 1u);

  // This tag replaces the first one of its class, while the pricing tag joins as a second class;
  // hence a count of two after three applications.
  ASSERT_EQ(modifier->ApplyOverrides(ListOf(Tag(2))), kSuccess);
  ASSERT_EQ(modifier->ApplyOverrides(ListOf(Tag(3, kPricingDataTagTextAttrBoss))), kSuccess);
  EXPECT_EQ(Accessor()->GetTableOverrides().CountBosses(), 2);
  EXPECT_EQ(TagStampOf(kDataTagTextAttrBoss), 2u);
  EXPECT_EQ(TagStampOf(kPricingDataTagTextAttrBoss), 3u);

  // Clearing goes by class alone: the tag passed in has stamp 0, the one held has 3.
  ASSERT_EQ(modifier->ClearOverrides(ListOf(Tag(0, kPricingDataTagTextAttrBoss))), kSuccess);
  EXPECT_FALSE(Accessor()->HasTableAttribute(kPricingDataTagTextAttrBoss));
  EXPECT_TRUE(Accessor()->HasTableAttribute(kDataTagTextAttrBoss));
  EXPECT_EQ(Accessor()->QueryTableAttribute(kPricingDataTagTextAttrBoss), nullptr);

  // Each change outside a sequence is a step of its own; undo puts the overrides back.
  const std::uint32_t expected[] = {2, 2, 1, 0};
  const bool pricing[] = {true, false, false, false};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(db()->Undo());
    EXPECT_EQ(TagStampOf(kDataTagTextAttrBoss), expected[i]);
    EXPECT_EQ(Accessor()->HasTableAttribute(kPricingDataTagTextAttrBoss), pricing[i]);
  }
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(TagStampOf(kDataTagTextAttrBoss), 1u);
  ASSERT_EQ(modifier->ClearAllOverrides(), kSuccess);
  EXPECT_EQ(Accessor()->GetTableOverrides().CountBosses(), 0);
}

TEST_F(TableModelTest, APlugInsOverrideIsHeldAsItsStreamForm) {
  // Unknown to this host: kept as bytes, and no object can be had.
  const std::vector<std::uint8_t> bytes = text_test::NoteStream("rules");
  doc_.SetTableOverride(table_, text_test::kNoteAttrBoss, bytes);
  // Presence is answered from the stored class, so it holds for a class of which no object can be
  // made.
  ASSERT_TRUE(Accessor()->HasTableAttribute(text_test::kNoteAttrBoss));
  EXPECT_EQ(Accessor()->QueryTableAttribute(text_test::kNoteAttrBoss), nullptr);
  EXPECT_EQ(Accessor()->GetTableOverrides().Values()[0]->Stream(), bytes);

  // Known: each query reads a new object from the stream; applying one streams it.
  text_test::DefineNoteAttr(test_.session());
  InterfacePtr<IPMUnknown> read(Accessor()->QueryTableAttribute(text_test::kNoteAttrBoss));
  InterfacePtr<text_test::INoteAttr> note(read, text_test::kIIDNoteAttr);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Get(), "rules");
  // This changes the queried object alone; the table holds the new text once the object is
  // applied.
  note->Set("changed");
  ASSERT_EQ(Modifier()->ApplyOverrides(ListOf(note)), kSuccess);
  EXPECT_EQ(Accessor()->GetTableOverrides().Values()[0]->Stream(),
            text_test::NoteStream("changed"));
  // A stream that fails gives no object.
  doc_.SetTableOverride(table_, text_test::kNoteAttrBoss, {9, 0, 0, 0, 'a'});
  EXPECT_EQ(Accessor()->QueryTableAttribute(text_test::kNoteAttrBoss), nullptr);
}

}  // namespace
