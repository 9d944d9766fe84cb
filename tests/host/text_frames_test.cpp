// Text frames: the spline, its multi-column item and columns, the story's frame list and
// what the composer lays into it; threads, story merges, text on a path, anchoring, the
// tests of what lies in text, undo and the document file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

// Helpers that reduce a story's frames to short strings and pairs, so a test can state a whole
// layout in one expectation. They take the spline as the frame and go to its multi-column item
// through doc_.ColumnsOf, since that item and not the spline carries the column data.
class TextFramesTest : public TextTest {
 protected:
  InterfacePtr<IFrameList> Frames(const UIDRef& story) { return InstantiateUID<IFrameList>(story); }
  InterfacePtr<IMultiColumnTextFrame> Columns(const UIDRef& frame) {
    return InstantiateUID<IMultiColumnTextFrame>(doc_.ColumnsOf(frame));
  }
  // Each column's lines as "start+span@x,y" (the origin), columns apart by " | ".
  std::string Lines(const UIDRef& story) {
    InterfacePtr<IFrameList> list = Frames(story);
    std::string text;
    for (std::int32_t n = 0; n < list->GetFrameCount(); ++n) {
      // The separator goes in before a column's lines, whether or not it has any, so an empty last
      // column still shows as a trailing " |" and a missing column can be told from an empty one.
      if (n > 0) text += " |";
      for (const WaxLine& line : list->GetLines(n)) {
        char origin[64];
        std::snprintf(origin, sizeof origin, "@%g,%g", line.origin.X().Value(),
                      line.origin.Y().Value());
        text += " " + std::to_string(line.start) + "+" + std::to_string(line.span) + origin;
      }
    }
    // Each line adds a space in front of itself, which is cut from the start of the result. If the
    // first column is empty the text starts with the space of " |" instead, and that one is cut as
    // well.
    return text.empty() ? text : text.substr(text[0] == ' ' ? 1 : 0);
  }
  // The first index and the number of characters, not an end index, taken over all columns of the
  // frame: (6, 6) means the characters 6 to 11.
  std::pair<TextIndex, std::int32_t> Shown(const UIDRef& frame) {
    InterfacePtr<IMultiColumnTextFrame> columns = Columns(frame);
    return {columns->TextStart(), columns->TextSpan()};
  }
  // Order matters: the second frame joins the thread directly after the first. The item list takes
  // the multi-column items, not the splines.
  ErrorCode ThreadCmd(const UIDRef& first, const UIDRef& second) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kThreadTextFramesCmdBoss));
    UIDList items(doc_.ColumnsOf(first));
    items.Append(doc_.ColumnsOf(second).GetUID());
    command->SetItemList(items);
    // Process puts the raw pointer into an InterfacePtr of its own, so this one gives its
    // reference up with forget; otherwise both would release the same reference.
    return Process(command.forget());
  }
};

TEST_F(TextFramesTest, ATextFrameIsASplineWhoseColumnsKnowItAndShowItsStory) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"Hello", 0, 3);
  const UIDRef story = doc_.StoryOf(frame);
  const UIDRef columns = doc_.ColumnsOf(frame);
  EXPECT_EQ(db()->GetClass(frame.GetUID()), kSplineItemBoss);
  EXPECT_EQ(db()->GetClass(columns.GetUID()), kMultiColumnItemBoss);
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(frame));
  EXPECT_FALSE(TextFrameUtils::IsTextFrame(doc_.AddFrame(PMRect(0, 0, 10, 10))));
  // Only the spline counts as the text frame; the multi-column item below it does not, although it
  // holds the columns.
  EXPECT_FALSE(TextFrameUtils::IsTextFrame(columns));
  EXPECT_EQ(TextOf(story), u"Hello\r");

  // The frame list holds the three columns, children of the multi-column item, and each
  // text column names the spline.
  InterfacePtr<IFrameList> list(Model(story)->QueryFrameList());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetFrameCount(), 3);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(columns);
  // The order is compared too: the children of the multi-column item stand in the order in which
  // text flows through the frame list.
  EXPECT_EQ(hierarchy->GetChildren(),
            (std::vector<UID>{list->GetNthFrameUID(0), list->GetNthFrameUID(1),
                              list->GetNthFrameUID(2)}));
  EXPECT_EQ(list->GetFrameIndex(list->GetNthFrameUID(2)), 2);
  // The list is searched by column, so the spline that owns the columns has no index in it.
  EXPECT_EQ(list->GetFrameIndex(frame.GetUID()), -1);
  // One entry per multi-column item, however many columns it has: three frames in the list, one
  // container.
  EXPECT_EQ(list->GetContainers(), std::vector<UID>{columns.GetUID()});
  for (UID item : {columns.GetUID(), list->GetNthFrameUID(1)}) {
    EXPECT_EQ(InstantiateUID<ITextColumnOwner>(UIDRef(db(), item))->GetFrameUID(), frame.GetUID());
    EXPECT_EQ(TextFrameUtils::GetColumnFrame(UIDRef(db(), item)), frame);
  }
  InterfacePtr<IMultiColumnTextFrame> data = Columns(frame);
  EXPECT_EQ(data->GetTextModelRef(), story);
  EXPECT_EQ(data->GetFirstColumnUID(), list->GetNthFrameUID(0));
  EXPECT_EQ(data->GetLastColumnUID(), list->GetNthFrameUID(2));
  EXPECT_FALSE(data->GetProofOption());

  // A story no frame shows has no frame list.
  EXPECT_EQ(Model(doc_.AddStory(u"alone"))->QueryFrameList(), nullptr);
}

TEST_F(TextFramesTest, ColumnsGutterAndInsetsPlaceTheLinesInTheFramesCoordinates) {
  // Inner bounds (0, 0, 130, 40); insets 5, 7, 5, 0 and a gutter of 10 give two columns
  // 55 wide (9 characters of 6) and 33 high (two lines of 14.4).
  const UIDRef frame = doc_.AddTextFrame(PMRect(100, 200, 230, 240), u"a\rb\rc\rd\re");
  doc_.SetColumns(frame, 2, 10);
  // The rectangle is read as left, top, right and bottom insets. Width: 130 - 5 - 5 - 10 leaves
  // 110, so 55 a column; height: 40 - 7 leaves 33.
  doc_.SetInsets(frame, PMRect(5, 7, 5, 0));
  const UIDRef story = doc_.StoryOf(frame);
  // The second column starts at 5 + 55 + 10 = 70. The first baseline is the top inset plus the
  // 12-point ascent, 19, and the next lies 14.4 lower. A third line would need 43.2 of the 33, so
  // "e" is left over.
  EXPECT_EQ(Lines(story), "0+2@5,19 2+2@5,33.4 | 4+2@70,19 6+2@70,33.4");
  InterfacePtr<IFrameList> list = Frames(story);
  EXPECT_TRUE(list->IsOverset());
  // The end is the first index not composed: four lines of two characters reach 8 of the story's
  // 10.
  EXPECT_EQ(list->GetComposedEnd(), 8);
  EXPECT_EQ(list->GetFrameIndexAt(5), 1);
  EXPECT_EQ(list->GetFrameIndexAt(8), -1);  // overset
  EXPECT_EQ(list->GetFrameIndexAt(-1), -1);
  EXPECT_EQ(Shown(frame), std::make_pair(0, 8));
  // Glyph areas: each character's advance, its line high, relative to the origin.
  const std::vector<WaxLine> lines = list->GetLines(1);
  ASSERT_EQ(lines[0].glyphs.size(), 2u);
  // Index 5 is the CR after "c"; a paragraph's return has a glyph area and a 6-point advance like
  // any other character. The area runs from the ascent above the baseline, -12, to 14.4 - 12 = 2.4
  // below it.
  EXPECT_EQ(lines[0].glyphs[1].index, 5);
  EXPECT_EQ(lines[0].glyphs[1].area, PMRect(6, -12, 12, 2.4));

  // Point size and leading: "c" at 24 points, leading 20, makes its line 20 high with the
  // baseline 24 down, so the column holds only one more line.
  doc_.ApplyRealNumber(story, 4, 1, kTextAttrPointSizeBoss, 24);
  doc_.ApplyRealNumber(story, 4, 1, kTextAttrLeadingBoss, 20);
  // The baseline is now 7 + 24 = 31. The line uses 20 of the 33, and the 13 left are less than the
  // 14.4 that "d" needs, so "d" becomes overset and the composed end falls from 8 to 6.
  EXPECT_EQ(Lines(story), "0+2@5,19 2+2@5,33.4 | 4+2@70,31");
  // The list was fetched before the attributes changed and still answers for the new composition,
  // so a held interface need not be fetched again.
  EXPECT_EQ(list->GetComposedEnd(), 6);
}

TEST_F(TextFramesTest, AThreadShowsOneStoryAcrossItsFramesAndTakesOnlyAnEmptyFrame) {
  // Frames two lines high (28.8 of 30).
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"aa\rbb\rcc\rdd\ree");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  const UIDRef third = doc_.AddTextFrame(PMRect(0, 200, 60, 230), u"full");
  const UIDRef story = doc_.StoryOf(first);
  const UIDRef secondStory = doc_.StoryOf(second);
  InterfacePtr<IStoryList> stories(doc_.document(), IID_ISTORYLIST);
  ASSERT_EQ(stories->GetStoryCount(), 3);
  doc_.Clean();

  EXPECT_EQ(ThreadCmd(first, second), kSuccess);
  EXPECT_EQ(doc_.StoryOf(second), story);
  // Threading moves the second frame to the first one's story; its own story, now shown by
  // nothing, is deleted and leaves the story list.
  EXPECT_FALSE(db()->IsValidUID(secondStory.GetUID()));
  EXPECT_EQ(stories->GetStoryCount(), 2);
  EXPECT_EQ(Lines(story), "0+3@0,12 3+3@0,26.4 | 6+3@0,12 9+3@0,26.4");
  EXPECT_EQ(Shown(first), std::make_pair(0, 6));
  EXPECT_EQ(Shown(second), std::make_pair(6, 6));
  EXPECT_TRUE(Frames(story)->IsOverset());

  // A frame whose story holds text cannot be threaded: nothing changes.
  EXPECT_EQ(ThreadCmd(second, third), kFailure);
  EXPECT_EQ(TextOf(doc_.StoryOf(third)), u"full\r");
  EXPECT_EQ(Frames(story)->GetFrameCount(), 2);

  // Undo gives the second frame its own story back.
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(doc_.StoryOf(second), secondStory);
  EXPECT_EQ(stories->GetStoryCount(), 3);
  EXPECT_EQ(Lines(story), "0+3@0,12 3+3@0,26.4");
  // One character: an empty story still holds its final CR, and that is what the frame shows
  // again.
  EXPECT_EQ(Shown(second), std::make_pair(0, 1));
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(Shown(second), std::make_pair(6, 6));

  // A frame threaded after the first goes between it and the second; a frame past the
  // text shows nothing where the text ends.
  const UIDRef between = doc_.AddTextFrame(PMRect(0, 300, 60, 330));
  EXPECT_EQ(ThreadCmd(first, between), kSuccess);
  EXPECT_EQ(Shown(between), std::make_pair(6, 6));
  // Five paragraphs of three characters make 15. The first two frames of the thread take six each,
  // which leaves "ee" and its CR for this one.
  EXPECT_EQ(Shown(second), std::make_pair(12, 3));
  const UIDRef last = doc_.AddTextFrame(PMRect(0, 400, 60, 430));
  EXPECT_EQ(ThreadCmd(second, last), kSuccess);
  // A frame with nothing to show reports the end of the text as its start, 15, and not 0 or -1.
  EXPECT_EQ(Shown(last), std::make_pair(15, 0));
  EXPECT_FALSE(Frames(story)->IsOverset());
}

TEST_F(TextFramesTest, DeletingAStorysLastFrameTakesTheStoryWithItAsOneUndoStep) {
  const UIDRef alone = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"ab\rcd");
  const UIDRef story = doc_.StoryOf(alone);
  const UIDRef anchored = doc_.AddAnchoredFrame(story, 2, 10, 10);
  // Index 4 counts the anchor character that the frame before it put at 2: "ab", U+FFFC, CR, so
  // the table goes in at the start of the "cd" paragraph.
  const UIDRef table = doc_.AddTable(story, 4, 1, 2, {u"x", u"y"});
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 100, 60, 130), u"threaded");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 200, 60, 230));
  ASSERT_EQ(ThreadCmd(first, second), kSuccess);
  const UIDRef threaded = doc_.StoryOf(first);
  InterfacePtr<IStoryList> stories(doc_.document(), IID_ISTORYLIST);
  // Two, not three: the second frame's empty story went when it was threaded, and the table's
  // cells are text of the story that holds the table.
  ASSERT_EQ(stories->GetStoryCount(), 2);
  const std::u16string text = TextOf(story);
  doc_.Clean();
  // Each call is one command and so one step for undo, which the single Undo and Redo below depend
  // on.
  const auto remove = [this](const UIDRef& frame) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    command->SetItemList(UIDList(frame));
    return Process(command.forget());
  };

  // A story still shown by another frame stays; its last frame takes it.
  ASSERT_EQ(remove(first), kSuccess);
  // The index stays 1, after the story of the first frame made, because the other frame of the
  // thread still shows this one.
  EXPECT_EQ(stories->GetStoryIndex(threaded.GetUID()), 1);
  EXPECT_EQ(Frames(threaded)->GetFrameCount(), 1);
  ASSERT_EQ(remove(second), kSuccess);
  EXPECT_EQ(stories->GetStoryIndex(threaded.GetUID()), -1);
  EXPECT_FALSE(threaded.ExistsInDB());

  // The story goes with its table and its anchored item, and one undo brings all back.
  ASSERT_EQ(remove(alone), kSuccess);
  EXPECT_EQ(stories->GetStoryCount(), 0);
  EXPECT_FALSE(story.ExistsInDB());
  EXPECT_FALSE(table.ExistsInDB());
  EXPECT_FALSE(anchored.ExistsInDB());
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(stories->GetStoryCount(), 1);
  EXPECT_EQ(TextOf(story), text);
  EXPECT_EQ(doc_.StoryOf(alone), story);
  // The same UIDRefs work again after the undo: the objects come back under their old UIDs, and
  // the table again names its story.
  EXPECT_EQ(InstantiateUID<ITableModel>(table)->GetStoryUID(), story.GetUID());
  EXPECT_TRUE(TextFrameUtils::IsInText(anchored));
  ASSERT_TRUE(db()->Redo());
  EXPECT_FALSE(story.ExistsInDB());

  // A group that holds every frame of a story takes the story too.
  const UIDRef group = doc_.AddGroup(PMRect(300, 0, 500, 300));
  const UIDRef head = doc_.AddTextFrameTo(group, PMRect(0, 0, 60, 30), u"grouped");
  const UIDRef tail = doc_.AddTextFrameTo(group, PMRect(0, 100, 60, 130));
  ASSERT_EQ(ThreadCmd(head, tail), kSuccess);
  const UIDRef grouped = doc_.StoryOf(head);
  ASSERT_EQ(stories->GetStoryCount(), 1);
  // Neither frame is the story's only one when the command starts, so the deletion has to take
  // account of all the frames that go together, not of each by itself.
  ASSERT_EQ(remove(group), kSuccess);
  EXPECT_EQ(stories->GetStoryCount(), 0);
  EXPECT_FALSE(grouped.ExistsInDB());
}

TEST_F(TextFramesTest, EditsAndFrameChangesRecomposeTheThread) {
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"aa\rbb\rcc");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  ASSERT_TRUE(doc_.Thread(first, second));
  const UIDRef story = doc_.StoryOf(first);
  EXPECT_EQ(Shown(second), std::make_pair(6, 3));
  doc_.Clean();

  // A line inserted at the start pushes the second line into the next frame.
  ASSERT_EQ(Insert(story, 0, u"new\r"), kSuccess);
  // "new" and its CR are 4 characters and "aa" with its CR 3, so the first frame shows 7; "bb" and
  // "cc" with their returns move on as the 6 from index 7.
  EXPECT_EQ(Shown(first), std::make_pair(0, 7));
  EXPECT_EQ(Shown(second), std::make_pair(7, 6));
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(Shown(second), std::make_pair(6, 3));

  // A deleted character that joins two paragraphs pulls the text back.
  ASSERT_EQ(Delete(story, 2, 1), kSuccess);
  // Joining makes "aabb" and its CR, 5 characters, and "cc" follows on the second line. The second
  // frame is left empty, hence the bare separator at the end.
  EXPECT_EQ(Lines(story), "0+5@0,12 5+3@0,26.4 |");

  // The first frame made one line high, and a column more in the second.
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(first);
  // The box is set straight on the interface, without a command, and the next look at the lines
  // already shows the new layout: 20 high holds one line of 14.4, not two.
  geometry->SetPathBoundingBox(PMRect(0, 0, 60, 20));
  EXPECT_EQ(Lines(story), "0+5@0,12 | 5+3@0,12");
  doc_.SetColumns(second, 2, 0);
  EXPECT_EQ(Frames(story)->GetFrameCount(), 3);
  EXPECT_EQ(Lines(story), "0+5@0,12 | 5+3@0,12 |");
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(Frames(story)->GetFrameCount(), 2);
  // Undo restores the gutter along with the column count; 12 is what this frame had before
  // SetColumns gave it 0.
  EXPECT_EQ(Columns(second)->GetGutter(), 12);
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(Lines(story), "0+5@0,12 | 5+3@0,12 |");
  InterfacePtr<IGeometry> narrow = InstantiateUID<IGeometry>(second);
  narrow->SetPathBoundingBox(PMRect(0, 0, 12, 15));  // two columns of 6: a character each
  // The last column is 6 wide yet takes "c" and the CR: a return hangs past the edge and needs no
  // room, so the text ends there and nothing is overset.
  EXPECT_EQ(Lines(story), "0+5@0,12 | 5+1@0,12 | 6+2@6,12");
  EXPECT_FALSE(Frames(story)->IsOverset());

  // The recompose command composes through an index of the text and refuses one outside it.
  InterfacePtr<ICommand> recompose(TextFrameUtils::NewRecomposeCmd(story, 7));
  EXPECT_EQ(Process(recompose.forget()), kSuccess);
  // The story is 8 characters long after the deletion, so 7 is its last index and 8, its length,
  // is already outside. Process answers kFailure for a null command as well, so the expectation
  // covers a refusal at creation or at processing.
  EXPECT_EQ(Process(TextFrameUtils::NewRecomposeCmd(story, 8)), kFailure);
}

TEST_F(TextFramesTest, TextOnAPathIsOneLineAlongItsSpline) {
  const UIDRef spline = doc_.AddFrame(PMRect(10, 10, 70, 110));
  const UIDRef path = doc_.AddTextOnPath(spline, u"along the path");
  ASSERT_TRUE(path.IsValid());
  // A spline takes one text on its path; a second request answers an invalid reference and the
  // first stays in place.
  EXPECT_FALSE(doc_.AddTextOnPath(spline, u"again").IsValid());
  EXPECT_EQ(InstantiateUID<ITextOnPathData>(spline)->GetPathTextFrameUID(), path.GetUID());
  EXPECT_EQ(
      InstantiateUID<ITextOnPathData>(doc_.AddFrame(PMRect(0, 0, 1, 1)))->GetPathTextFrameUID(),
      kInvalidUID);
  // Text on the path does not make the spline a text frame; that needs a multi-column item.
  EXPECT_FALSE(TextFrameUtils::IsTextFrame(spline));
  InterfacePtr<ITextColumn> column = InstantiateUID<ITextColumn>(path, IID_IPATHTEXTCOLUMN);
  ASSERT_TRUE(column);
  EXPECT_EQ(InstantiateUID<ITextColumnOwner>(path)->GetFrameUID(), spline.GetUID());
  const UIDRef story = column->GetTextModelRef();
  EXPECT_EQ(TextOf(story), u"along the path\r");
  // The path text is a single column, so it names itself as its first one.
  EXPECT_EQ(column->GetFirstColumnUID(), path.GetUID());
  // 60 wide: ten characters on the one line; the rest is overset.
  EXPECT_EQ(Lines(story), "0+10@0,12");
  EXPECT_EQ(column->TextStart(), 0);
  EXPECT_EQ(column->TextSpan(), 10);
  EXPECT_TRUE(Frames(story)->IsOverset());
}

TEST_F(TextFramesTest, AMergeMovesTextAttributesTablesAndAnchoredItemsBeforeTheFinalReturn) {
  const UIDRef taker = doc_.AddStory(u"Keep");
  const UIDRef giver = doc_.AddStory(u"ab\rcd");
  doc_.AddTag(giver, 0, 2, 9, {1});
  const UIDRef anchored = doc_.AddAnchoredFrame(giver, 2, 10, 10);
  // "ab", U+FFFC, CR, the table's anchor, "x" CR, "y" CR, "cd" CR
  const UIDRef table = doc_.AddTable(giver, 4, 1, 2, {u"x", u"y"});
  // Taken after the anchored frame and the table are in, so it includes their anchor characters
  // and the cells' text: 12 characters with the final CR.
  const std::u16string moved = TextOf(giver);
  doc_.Clean();

  EXPECT_EQ(Process(TextFrameUtils::NewMergeStoriesCmd(giver, taker)), kSuccess);
  // The giver's text without its final CR goes in before the taker's own, so each story keeps
  // exactly one: 4 + 11 + 1 = 16 characters, which is also where the last run below ends.
  EXPECT_EQ(TextOf(taker), u"Keep" + moved);
  EXPECT_EQ(TextOf(giver), u"\r");
  EXPECT_EQ(RunsOf(taker), "0+4 | 4+2 t9 | 6+10");
  InterfacePtr<ITableModel> tableModel = InstantiateUID<ITableModel>(table);
  EXPECT_EQ(tableModel->GetStoryUID(), taker.GetUID());
  EXPECT_EQ(tableModel->GetAnchorTextIndex(), 4 + 4);
  // Everything moves by the 4 characters of "Keep". In the giver the table's anchor was at 4, "x"
  // with its return at 5 and 6, and the second cell at 7.
  EXPECT_EQ(doc_.CellStart(table, 0, 1), 4 + 7);
  InterfacePtr<IHierarchy> item = InstantiateUID<IHierarchy>(anchored);
  InterfacePtr<IAnchoredObject> object =
      InstantiateUID<IAnchoredObject>(UIDRef(db(), item->GetParentUID()));
  EXPECT_EQ(object->GetStoryUID(), taker.GetUID());
  EXPECT_EQ(TextFrameUtils::IsInText(anchored), true);

  // Undo puts both stories back; a merge into the story itself fails.
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TextOf(taker), u"Keep\r");
  EXPECT_EQ(TextOf(giver), moved);
  // The interfaces held since the merge follow the undo too, so the table and the anchored object
  // name the giver again.
  EXPECT_EQ(tableModel->GetStoryUID(), giver.GetUID());
  EXPECT_EQ(object->GetStoryUID(), giver.GetUID());
  EXPECT_EQ(Process(TextFrameUtils::NewMergeStoriesCmd(giver, giver)), kFailure);
  EXPECT_EQ(TextOf(giver), moved);
}

TEST_F(TextFramesTest, WhatLiesInTextAndTheFrameThatHoldsIt) {
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"ab\rcd\ref");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  ASSERT_TRUE(doc_.Thread(first, second));
  const UIDRef story = doc_.StoryOf(first);
  const UIDRef shownFirst = doc_.AddAnchoredFrame(story, 0, 5, 5);
  // The first anchor has pushed the text along by one, so 7 is the start of "ef", the third line
  // and the first one in the second frame.
  const UIDRef shownSecond = doc_.AddAnchoredFrame(story, 7, 5, 5);
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 5, 5));
  const UIDRef member = doc_.AddFrameTo(group, PMRect(0, 0, 5, 5));
  doc_.InsertText(story, 10, u"\r\r\r\uFFFC");  // the anchor past both frames
  // The inserted text puts U+FFFC at 13. The second frame has room for the lines from 7 and from
  // 11 only, so this anchor is overset. The character has to be in place before the group is
  // anchored to it.
  StoryUtils::AnchorPageItem(story, group, 13);
  const UIDRef plain = doc_.AddFrame(PMRect(0, 0, 5, 5));
  InterfacePtr<IFrameList> list = Frames(story);
  const UIDRef column(db(), list->GetNthFrameUID(1));

  // Columns and multi-column items count as lying in text, while the text frame around them does
  // not. An anchor in overset text answers the last frame of the thread, and a member of a group
  // goes by the group's anchor.
  const struct {
    const char* name;
    UIDRef item;
    bool inText;
    UIDRef frame;
  } cases[] = {
      {"a column", column, true, second},
      {"a multi-column item", doc_.ColumnsOf(first), true, first},
      {"an item anchored in the first frame", shownFirst, true, first},
      {"an item anchored in the second frame", shownSecond, true, second},
      {"a group anchored in overset text", group, true, second},
      {"a member of an anchored group", member, true, second},
      {"a text frame", first, false, UIDRef()},
      {"a frame", plain, false, UIDRef()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextFrameUtils::IsInText(c.item), c.inText);
    EXPECT_EQ(TextFrameUtils::GetTextFrameOf(c.item), c.frame);
  }
  EXPECT_EQ(TextFrameUtils::GetFrameShowing(doc_.AddStory(u"no frame"), 0), UIDRef());
}

TEST_F(TextFramesTest, AnAnchoredItemLiesAtItsAnchorInTheFrameThatShowsIt) {
  // The path box in spread and pasteboard coordinates, and the spread and page it lies on.
  auto where = [&](const UIDRef& item) {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item);
    auto box = [&](const PMMatrix& matrix) {
      const PMRect r = geometry->GetPathBoundingBox(matrix);
      char text[96];
      std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.Left().Value(), r.Top().Value(),
                    r.Right().Value(), r.Bottom().Value());
      return std::string(text);
    };
    return box(PageItemUtils::GetInnerToSpreadMatrix(item)) + " on pasteboard " +
           box(PageItemUtils::GetInnerToPasteboardMatrix(item));
  };
  // A text frame whose inner (0, 0) lies at (100, 50): the anchor after "abc" lies on the
  // first line's baseline (12 below its top) after three 6-point advances.
  const UIDRef frame = doc_.AddTextFrame(PMRect(100, 50, 300, 150), u"abc");
  const UIDRef story = doc_.StoryOf(frame);
  const UIDRef anchored = doc_.AddAnchoredFrame(story, 3, 10, 20);
  // Three advances of 6 give 100 + 18 = 118 and the baseline gives 50 + 12 = 62. The item's top
  // left corner sits on that point, so the item hangs below the baseline.
  EXPECT_EQ(where(anchored), "118,62,128,82 on pasteboard 118,62,128,82");
  EXPECT_EQ(PageItemUtils::GetSpreadUID(anchored), doc_.Spread().GetUID());
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(anchored), doc_.Page().GetUID());

  // Text before the anchor moves it; so does the frame.
  doc_.InsertText(story, 0, u"zz");
  // Two more characters before the anchor move it right by 2 * 6 = 12.
  EXPECT_EQ(where(anchored), "130,62,140,82 on pasteboard 130,62,140,82");
  InstantiateUID<ITransform>(frame)->SetInnerToParentMatrix(PMMatrix::Translation(100, 60));
  EXPECT_EQ(where(anchored), "130,72,140,92 on pasteboard 130,72,140,92");

  // A text frame anchored in that story, and a frame anchored in its own story.
  const UIDRef inner = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"de");
  doc_.InsertText(story, 0, u"\uFFFC");
  ASSERT_TRUE(StoryUtils::AnchorPageItem(story, inner, 0).IsValid());
  const UIDRef nested = doc_.AddAnchoredFrame(doc_.StoryOf(inner), 2, 4, 4);
  EXPECT_EQ(where(inner), "100,72,160,102 on pasteboard 100,72,160,102");
  // Both anchors add up: the inner frame lies at (100, 72), and within it "de" takes 12 across and
  // the baseline 12 down, which gives (112, 84).
  EXPECT_EQ(where(nested), "112,84,116,88 on pasteboard 112,84,116,88");
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(nested), doc_.Page().GetUID());

  // On the second spread's page.
  const UIDRef spread(db(), PageItemUtils::NewSpread(doc_.document(), false));
  const UID page = PageItemUtils::NewPage(spread, 612, 792);
  const UIDRef second = doc_.AddTextFrame(PMRect(100, 50, 300, 150), u"abc", 1);
  const UIDRef onSecond = doc_.AddAnchoredFrame(doc_.StoryOf(second), 3, 10, 20);
  // Spread coordinates start anew on each spread, so they equal those of the first frame; only the
  // pasteboard ones show that the second spread lies 20000 lower.
  EXPECT_EQ(where(onSecond), "118,62,128,82 on pasteboard 118,20062,128,20082");
  EXPECT_EQ(PageItemUtils::GetSpreadUID(onSecond), spread.GetUID());
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(onSecond), page);

  // An anchor in overset text, and one in a story no frame shows, lie on no spread.
  const UIDRef small = doc_.AddTextFrame(PMRect(0, 0, 30, 15), u"abcde fghij klmno");
  // The box holds one line of five characters with the space hanging after it, so the anchor at 12
  // lies past the composed text.
  const UIDRef overset = doc_.AddAnchoredFrame(doc_.StoryOf(small), 12, 5, 5);
  const UIDRef unshown = doc_.AddAnchoredFrame(doc_.AddStory(u"ab"), 1, 5, 5);
  for (const UIDRef& item : {overset, unshown}) {
    // With no place in a frame, both matrices leave the item's own box as it is, and the spread
    // and page are invalid instead of falling back to some other frame's.
    EXPECT_EQ(where(item), "0,0,5,5 on pasteboard 0,0,5,5");
    EXPECT_EQ(PageItemUtils::GetSpreadUID(item), kInvalidUID);
    EXPECT_EQ(PageItemUtils::GetOwnerPageUID(item), kInvalidUID);
  }
}

TEST_F(TextFramesTest, AFramesSpanSplitsIntoOneRangePerStoryThread) {
  const UIDRef story = doc_.AddStory(u"ab\rcd");
  doc_.AddTable(story, 3, 1, 2, {u"x", u"yz"});
  // "ab\r" anchor "x\r" "yz\r" "cd\r"
  using Ranges = std::vector<std::pair<TextIndex, TextIndex>>;
  InterfacePtr<ITextModel> model = Model(story);
  // The arguments are a start and a span, the results pairs of start and end. The main text comes
  // as two ranges, since the cells lie between its parts, and the table's anchor at 3 belongs to
  // the first.
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 0, 12), (Ranges{{0, 4}, {4, 6}, {6, 9}, {9, 12}}));
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 5, 5), (Ranges{{5, 6}, {6, 9}, {9, 10}}));
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 1, 2), (Ranges{{1, 3}}));
  // A span past the end is cut at the text's length, 12. A span of zero still gives one empty
  // range, whereas a negative span or a null model gives none.
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 10, 50), (Ranges{{10, 12}}));
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 3, 0), (Ranges{{3, 3}}));
  EXPECT_EQ(TextFrameUtils::SplitByThread(model, 3, -1), Ranges{});
  EXPECT_EQ(TextFrameUtils::SplitByThread(nullptr, 0, 3), Ranges{});
}

TEST_F(TextFramesTest, TheAnchoringCommandAnchorsAnItemAtAnObjectCharacter) {
  const UIDRef story = doc_.AddStory(u"a\uFFFCb");
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  doc_.Clean();
  // The story is the command's item, the character's index the start of the range, and the page
  // item goes in by its UID data.
  auto anchor = [&](TextIndex at) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAnchorItemCmdBoss));
    InterfacePtr<ITextCmdData>(command, IID_ITEXTCMDDATA)->SetRange(at, 0);
    InterfacePtr<IUIDData>(command, IID_IUIDDATA)->Set(frame);
    command->SetItemList(UIDList(story));
    return Process(command.forget());
  };
  EXPECT_EQ(anchor(0), kFailure);  // no U+FFFC there
  EXPECT_EQ(anchor(1), kSuccess);
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  const UID object = owned->GetOwnedUID(1);
  ASSERT_NE(object, kInvalidUID);
  // An anchored object now stands between the character and the frame: the strand owns the object,
  // and the object is the frame's parent.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame)->GetParentUID(), object);
  EXPECT_EQ(anchor(1), kFailure);  // taken
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(owned->GetOwnedUID(1), kInvalidUID);
  // Undo skips the refused second attempt and takes back the one that worked, so the frame hangs
  // under its spread layer again.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame)->GetParentUID(), doc_.SpreadLayer().GetUID());
}

class TextFramesFileTest : public TextFramesTest {
 protected:
  // Finds an object's JSON by UID so that a test can damage it. ADD_FAILURE records the miss
  // without leaving the function, so the whole file is returned to give the caller a valid
  // reference.
  static rapidjson::Value& Object(rapidjson::Document& file, UID uid) {
    for (auto& object : file["objects"].GetArray()) {
      if (object["uid"].GetUint() == uid.Get()) return object;
    }
    ADD_FAILURE() << "no object " << uid.Get();
    return file;
  }
  std::string Write(IDataBase* database) {
    std::string text, error;
    EXPECT_TRUE(host::WriteDocumentJson(*database, text, error)) << error;
    return text;
  }
};

TEST_F(TextFramesFileTest, FramesThreadsAndPathTextReadBackAndComposeAsBefore) {
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 130, 40), u"a\rb\rc\rd\re\rf\rg");
  doc_.SetColumns(first, 2, 10);
  doc_.SetInsets(first, PMRect(1, 2, 3, 4));
  Columns(first)->SetProofOption(true);
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  ASSERT_TRUE(doc_.Thread(first, second));
  const UIDRef spline = doc_.AddFrame(PMRect(0, 200, 60, 210));
  const UIDRef path = doc_.AddTextOnPath(spline, u"path");
  const UIDRef story = doc_.StoryOf(first);
  // Mixed sizes and a leading make the line breaks depend on attributes, so equal lines after
  // reading show that the runs came back as well.
  doc_.ApplyRealNumber(story, 2, 3, kTextAttrPointSizeBoss, 20);
  doc_.ApplyRealNumber(story, 4, 1, kTextAttrLeadingBoss, 30);
  const std::string lines = Lines(story);
  // A deleted frame leaves its story's frames.
  const UIDRef gone = doc_.AddTextFrame(PMRect(0, 300, 60, 330));
  ASSERT_TRUE(doc_.Thread(second, gone));
  std::vector<UID> doomed;
  // The UIDs are gathered before anything is removed, because the walk follows the very hierarchy
  // that the next two lines take apart.
  PageItemUtils::WalkItem(gone, [&doomed](const UIDRef& ref) { doomed.push_back(ref.GetUID()); });
  InstantiateUID<IHierarchy>(doc_.SpreadLayer())->RemoveChild(gone.GetUID());
  for (UID uid : doomed) db()->DeleteUID(uid);
  EXPECT_EQ(Frames(story)->GetContainers(),
            (std::vector<UID>{doc_.ColumnsOf(first).GetUID(), doc_.ColumnsOf(second).GetUID()}));

  const std::string written = Write(db());
  std::string error;
  std::unique_ptr<host::Database> read = host::ReadDocumentJson(written, "read", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(Write(read.get()), written);
  // UIDs survive the file, so an object's counterpart is the same UID in the database that was
  // read.
  const UIDRef readStory(read.get(), story.GetUID());
  InterfacePtr<IFrameList> list = InstantiateUID<IFrameList>(readStory);
  ASSERT_EQ(list->GetFrameCount(), 3);
  // The read story composes as the one written.
  EXPECT_EQ(Lines(readStory), lines);
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(UIDRef(read.get(), doc_.ColumnsOf(first).GetUID()));
  EXPECT_EQ(columns->GetColumnCount(), 2);
  EXPECT_EQ(columns->GetGutter(), 10);
  EXPECT_EQ(columns->GetInsets(), PMRect(1, 2, 3, 4));
  EXPECT_TRUE(columns->GetProofOption());
  EXPECT_EQ(Lines(story), lines);
  EXPECT_EQ(
      InstantiateUID<ITextOnPathData>(UIDRef(read.get(), spline.GetUID()))->GetPathTextFrameUID(),
      path.GetUID());

  // Frames that name what shows no story, or a story that does not list them, are refused.
  using Doc = rapidjson::Document;
  const UID columnsUID = doc_.ColumnsOf(first).GetUID();
  const struct {
    const char* name;
    std::function<void(Doc&)> damage;
  } cases[] = {
      {"frames naming a plain frame",
       [&](Doc& f) {
         Object(f, story.GetUID())["model"]["0x202"]["frames"].PushBack(spline.GetUID().Get(),
                                                                        f.GetAllocator());
       }},
      {"a container its story does not list",
       [&](Doc& f) {
         Object(f, story.GetUID())["model"]["0x202"]["frames"].Erase(
             Object(f, story.GetUID())["model"]["0x202"]["frames"].Begin());
       }},
      {"a container that names another story",
       [&](Doc& f) {
         // The story put in exists and is a proper one, that of the path text; only the agreement
         // between container and story is broken.
         Object(f, columnsUID)["model"]["0xCA12"]["story"].SetUint(
             InstantiateUID<ITextColumn>(path, IID_IPATHTEXTCOLUMN)
                 ->GetTextModelRef()
                 .GetUID()
                 .Get());
       }},
      {"a column under a spline",
       [&](Doc& f) {
         // The column stays a child of its multi-column item too, so it now has a place under
         // both.
         Object(f, spline.GetUID())["model"]["0x2C04"]["children"].PushBack(
             list->GetNthFrameUID(0).Get(), f.GetAllocator());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc file;
    // Each case parses the written text anew, so it is refused for its own damage and not for that
    // of a case before it.
    file.Parse(written.c_str());
    c.damage(file);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    file.Accept(writer);
    std::string reason;
    // A refused file yields no database and a reason in the last argument.
    EXPECT_FALSE(host::ReadDocumentJson(buffer.GetString(), "damaged", reason));
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
