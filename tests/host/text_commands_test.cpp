/*
 * Runs the insert, delete, replace, apply and clear commands on stories and compares the text and
 * the attribute runs with written-out strings. In such a string, "6+5 s:Bold t7" is a run of five
 * characters from position 6 with that style and a tag of stamp 7; character and paragraph
 * attributes are kept in separate strands with runs of their own. Several tests use undo to get
 * back to a known state, so the order of commands and undos within them matters. Counts of undo
 * steps start from zero after the document is cleaned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/page_items.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

class TextCommandsTest : public TextTest {
 protected:
  TextCommandsTest() {
    bold_ = doc_.AddCharacterStyle("Bold");
    hello_ = doc_.AddStory(u"Hello world");
    // "world" takes positions 6 to 10, and the story's closing CR is at 11.
    doc_.ApplyStyle(hello_, 6, 5, bold_, kCharAttrStrandBoss);
    doc_.AddTag(hello_, 6, 5, 7);
    tagged_ = doc_.AddStory(u"Tagged");
    doc_.AddTag(tagged_, 0, 6, 9);
    doc_.Clean();
  }

  UID bold_;
  UIDRef hello_;   // "Hello world\r", "world" bold and tagged
  UIDRef tagged_;  // "Tagged\r", all tagged
};

TEST_F(TextCommandsTest, ReplacedTextKeepsItsTagAndInsertedTextStaysOutOfIt) {
  ASSERT_EQ(RunsOf(hello_), "0+6 | 6+5 s:Bold t7 | 11+1");
  struct Case {
    const char* name;
    bool replace;
    TextIndex at;
    std::int32_t length;
    std::u16string text;
    bool inTagged;
    std::u16string expectText;
    std::string expectRuns;
  };
  // A replacement takes over style and tag of the first character it replaces: from position 5
  // that is the plain space, so "__" joins the run before, which grows to 7. An insertion takes
  // the style of the character before it but no tag, so "ab" inside the tag splits it into 6+2 and
  // 10+3 with a bold, untagged piece between. At the thread's start there is no character before,
  // and the next one serves.
  const Case cases[] = {
      {"replace the whole tag", true, 6, 5, u"there!", false, u"Hello there!\r",
       "0+6 | 6+6 s:Bold t7 | 12+1"},
      {"replace inside the tag", true, 7, 2, u"OOO", false, u"Hello wOOOld\r",
       "0+6 | 6+6 s:Bold t7 | 12+1"},
      {"replace from before the tag", true, 5, 3, u"__", false, u"Hello__rld\r",
       "0+7 | 7+3 s:Bold t7 | 10+1"},
      {"insert at the tag's start", false, 6, 0, u"ab", false, u"Hello abworld\r",
       "0+8 | 8+5 s:Bold t7 | 13+1"},
      {"insert inside the tag", false, 8, 0, u"ab", false, u"Hello woabrld\r",
       "0+6 | 6+2 s:Bold t7 | 8+2 s:Bold | 10+3 s:Bold t7 | 13+1"},
      {"insert just after the tag", false, 11, 0, u"ab", false, u"Hello worldab\r",
       "0+6 | 6+5 s:Bold t7 | 11+2 s:Bold | 13+1"},
      {"insert at the thread's start takes the next character's", false, 0, 0, u"ab", true,
       u"abTagged\r", "0+2 | 2+6 t9 | 8+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef story = c.inTagged ? tagged_ : hello_;
    const ErrorCode result =
        c.replace ? Replace(story, c.at, c.length, c.text) : Insert(story, c.at, c.text);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(TextOf(story), c.expectText);
    EXPECT_EQ(RunsOf(story), c.expectRuns);
    ASSERT_TRUE(db()->Undo());
  }
  EXPECT_EQ(RunsOf(hello_), "0+6 | 6+5 s:Bold t7 | 11+1");
  EXPECT_EQ(RunsOf(tagged_), "0+6 t9 | 6+1");
}

TEST_F(TextCommandsTest, RunsSplitWhereAnAttributeChangesAndMergeWhereAllAreEqual) {
  const UIDRef story = doc_.AddStory(u"abcdefghij");
  EXPECT_EQ(Apply(story, 2, 4, Tag(1)), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+4 t1 | 6+5");
  // The style covers 4 to 7: it cuts the tagged run at 4 and ends at 8, so tag and style overlap
  // on 4 and 5.
  EXPECT_EQ(ApplyStyle(story, 4, 4, bold_), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+2 t1 | 4+2 s:Bold t1 | 6+2 s:Bold | 8+3");
  const UID root = StyleUtils::GetRootStyle(doc_.document(), kCharAttrStrandBoss);
  // Applying the root style takes "Bold" off again, and the pieces that are now equal merge.
  EXPECT_EQ(ApplyStyle(story, 4, 4, root), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+4 t1 | 6+5");
  // An equal attribute next to a run joins it; one that differs in its stamp does not.
  EXPECT_EQ(Apply(story, 6, 2, Tag(1)), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+6 t1 | 8+3");
  EXPECT_EQ(Apply(story, 6, 2, Tag(2)), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+4 t1 | 6+2 t2 | 8+3");
  EXPECT_EQ(Clear(story, 0, 11, kDataTagTextAttrBoss), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+11");
  // Each class is its own: clearing the pricing class leaves the variable-data tag.
  EXPECT_EQ(Apply(story, 0, 3, Tag(4, kPricingDataTagTextAttrBoss)), kSuccess);
  EXPECT_EQ(Apply(story, 1, 3, Tag(5)), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+1 p4 | 1+2 p4 t5 | 3+1 t5 | 4+7");
  EXPECT_EQ(Clear(story, 0, 11, kPricingDataTagTextAttrBoss), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+1 | 1+3 t5 | 4+7");
  // A style of the other group, or of none, is refused.
  const UID heading = doc_.AddParagraphStyle("Heading");
  EXPECT_EQ(ApplyStyle(story, 0, 2, heading), kFailure);
  EXPECT_EQ(ApplyStyle(story, 0, 2, heading, kParaAttrStrandBoss), kSuccess);
  EXPECT_EQ(ApplyStyle(story, 0, 2, kInvalidUID), kFailure);
}

TEST_F(TextCommandsTest, ParagraphAttributesCoverWholeParagraphsAndBelongToTheirEnds) {
  const UIDRef story = doc_.AddStory(u"p1\rp2\rp3");
  // These runs end with each paragraph, even where the neighbours have equal attributes.
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 | 3+3 | 6+3");
  // A range of length 0 stands for the paragraph around it: position 4 gives the run from 3 to 5.
  EXPECT_EQ(Apply(story, 4, 0, Tag(5), kParaAttrStrandBoss), kSuccess);
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 | 3+3 t5 | 6+3");
  // Positions 2 and 3 are the end of the first paragraph and the start of the second, so both are
  // covered as a whole.
  EXPECT_EQ(Apply(story, 2, 2, Tag(5), kParaAttrStrandBoss), kSuccess);
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 t5 | 3+3 t5 | 6+3");
  // A CR inserted into a paragraph splits it into two of the same attributes.
  EXPECT_EQ(Insert(story, 4, u"x\ry"), kSuccess);
  EXPECT_EQ(TextOf(story), u"p1\rpx\ry2\rp3\r");
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 t5 | 3+3 t5 | 6+3 t5 | 9+3");
  // Deleting a paragraph's end joins it to the next, which keeps its own attributes.
  EXPECT_EQ(Delete(story, 8, 1), kSuccess);
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 t5 | 3+3 t5 | 6+5");
  EXPECT_EQ(Clear(story, 0, 11, kDataTagTextAttrBoss, kParaAttrStrandBoss), kSuccess);
  EXPECT_EQ(RunsOf(story, kParaAttrStrandBoss), "0+3 | 3+3 | 6+5");
  EXPECT_EQ(RunsOf(story), "0+11");
}

TEST_F(TextCommandsTest, NoCommandRemovesAClosingCharacterOrAnAnchor) {
  const UIDRef story = doc_.AddStory(u"ab");
  doc_.AddTable(story, 1, 1, 2, {u"x", u"y"});
  doc_.Clean();
  // a, anchor, x, CR, y, CR, b, CR
  ASSERT_EQ(TextOf(story), u"a\u0016x\ry\rb\r");
  const std::string runs = RunsOf(story);
  struct Case {
    const char* name;
    char op;  // 'i'nsert, 'd'elete, 'r'eplace
    TextIndex at;
    std::int32_t length;
  };
  // Positions refer to the eight characters listed above, 0 to 7, where 1 is the anchor and 3, 5
  // and 7 are the closing CRs.
  const Case refused[] = {
      {"the end-of-story CR", 'd', 7, 1},
      {"text with the end-of-story CR", 'd', 6, 2},
      {"a cell's CR", 'd', 3, 1},
      {"a cell's text with its CR", 'd', 2, 2},
      {"the table's anchor", 'd', 1, 1},
      {"text with the anchor", 'd', 0, 2},
      {"across two cells", 'd', 2, 3},
      {"replacing the final CR", 'r', 7, 1},
      {"replacing the anchor", 'r', 1, 1},
      {"a range before the text", 'd', -1, 1},
      {"a range past the text", 'd', 7, 2},
      {"inserting past the final CR", 'i', 8, 0},
      {"inserting before the text", 'i', -1, 0},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that the log shows the refused command alone; a refusal is logged
    // but makes no undo step.
    test_.session().Commands().ClearCommandLog();
    const ErrorCode result = c.op == 'i'   ? Insert(story, c.at, u"z")
                             : c.op == 'd' ? Delete(story, c.at, c.length)
                                           : Replace(story, c.at, c.length, u"z");
    EXPECT_EQ(result, kFailure);
    ASSERT_EQ(test_.session().Commands().CommandLog().size(), 1u);
    EXPECT_EQ(test_.session().Commands().CommandLog()[0].result, kFailure);
    EXPECT_EQ(TextOf(story), u"a\u0016x\ry\rb\r");
    EXPECT_EQ(RunsOf(story), runs);
    EXPECT_EQ(db()->UndoDepth(), 0u);
  }
  // The "x" at 2 goes first, since deleting "a" would move it to 1. Its cell is left with the CR
  // alone.
  EXPECT_EQ(Delete(story, 2, 1), kSuccess);
  EXPECT_EQ(Delete(story, 0, 1), kSuccess);
  EXPECT_EQ(TextOf(story), u"\u0016\ry\rb\r");
}

TEST_F(TextCommandsTest, DeletingAnAnchoredItemsCharacterDeletesTheItemUndoably) {
  const UIDRef story = doc_.AddStory(u"ab");
  const UIDRef frame = doc_.AddAnchoredFrame(story, 1, 20, 10);
  doc_.Clean();
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  // The strand gives the UID of an object between the text and the frame: the frame is its child.
  const UID anchored = owned->GetOwnedUID(1);
  ASSERT_NE(anchored, kInvalidUID);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(db(), anchored));
  ASSERT_EQ(hierarchy->GetChildUID(0), frame.GetUID());

  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "delete");
    EXPECT_EQ(replace ? Replace(story, 0, 3, u"z") : Delete(story, 1, 1), kSuccess);
    EXPECT_FALSE(db()->IsValidUID(anchored));
    EXPECT_FALSE(db()->IsValidUID(frame.GetUID()));
    // After the replacement the "z" stands at 0, after the deletion the "b" at 1; neither owns an
    // item.
    EXPECT_EQ(owned->GetOwnedUID(replace ? 0 : 1), kInvalidUID);
    ASSERT_TRUE(db()->Undo());
    EXPECT_EQ(TextOf(story), u"a\uFFFCb\r");
    EXPECT_EQ(owned->GetOwnedUID(1), anchored);
    ASSERT_TRUE(db()->IsValidUID(frame.GetUID()));
    EXPECT_EQ(InstantiateUID<IHierarchy>(frame)->GetParentUID(), anchored);
    OwnedItemDataList items;
    owned->CollectOwnedItems(0, 4, &items);
    EXPECT_EQ(items, (OwnedItemDataList{{1, anchored, kAnchoredObjectBoss}}));
  }
  // Text before the item moves its entry along with it.
  EXPECT_EQ(Insert(story, 0, u"xyz"), kSuccess);
  EXPECT_EQ(owned->GetOwnedUID(4), anchored);
  EXPECT_EQ(owned->GetOwnedUID(1), kInvalidUID);
}

TEST_F(TextCommandsTest, UndoAndRedoPutBackTextAndRunsStepByStep) {
  const UIDRef story = doc_.AddStory(u"one two\rthree");
  doc_.Clean();
  std::vector<std::pair<std::u16string, std::string>> states;
  auto snapshot = [&] {
    states.emplace_back(TextOf(story), RunsOf(story) + " / " + RunsOf(story, kParaAttrStrandBoss));
  };
  snapshot();
  ASSERT_EQ(Insert(story, 3, u" and"), kSuccess);
  snapshot();
  ASSERT_EQ(Apply(story, 0, 7, Tag(3)), kSuccess);
  snapshot();
  ASSERT_EQ(Replace(story, 4, 3, u"&"), kSuccess);
  snapshot();
  // The text is now "one & two", CR, "three"; five characters from 5 take " two" and the CR, so
  // two paragraphs become one.
  ASSERT_EQ(Delete(story, 5, 5), kSuccess);
  snapshot();
  ASSERT_EQ(Apply(story, 0, 1, Tag(8), kParaAttrStrandBoss), kSuccess);
  snapshot();
  // Six states lie around five commands, so undoing command i leads back to states[i - 1].
  EXPECT_EQ(db()->UndoDepth(), states.size() - 1);
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(db()->Undo());
    EXPECT_EQ(TextOf(story), states[i - 1].first) << i;
    EXPECT_EQ(RunsOf(story) + " / " + RunsOf(story, kParaAttrStrandBoss), states[i - 1].second)
        << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(db()->Redo());
    EXPECT_EQ(TextOf(story), states[i].first) << i;
    EXPECT_EQ(RunsOf(story) + " / " + RunsOf(story, kParaAttrStrandBoss), states[i].second) << i;
  }
}

TEST_F(TextCommandsTest, ATextCommandSavesOnlyWhatItChanges) {
  // A story of many runs: each change is one record of its own window, whatever the rest.
  std::u16string text(2000, u'x');
  const UIDRef story = doc_.AddStory(text);
  // The stamps differ from tag to tag and gaps of two characters lie between, so the story has 500
  // tagged runs that cannot merge.
  for (TextIndex at = 0; at < 2000; at += 4)
    doc_.AddTag(story, at, 2, 100u + static_cast<std::uint32_t>(at));
  doc_.Clean();
  ASSERT_EQ(Insert(story, 1000, u"abc"), kSuccess);
  EXPECT_EQ(db()->UndoStepSize(), 1u);
  ASSERT_EQ(Apply(story, 10, 20, Tag(1)), kSuccess);
  EXPECT_EQ(db()->UndoStepSize(), 1u);
  ASSERT_TRUE(db()->Undo());
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TextOf(story), text + u"\r");
  EXPECT_EQ(Model(story)->TotalLength(), 2001);
}

TEST_F(TextCommandsTest, ASequenceThatFailsRollsItsTextBack) {
  const std::string runs = RunsOf(hello_);
  {
    CmdUtils::SequenceContext sequence(PMString("edit"));
    // The temporary pointer lives until the end of the full expression, so the command stays alive
    // while it is processed.
    ASSERT_EQ(CmdUtils::ProcessCommand(
                  InterfacePtr<ICommand>(Cmds(hello_)->InsertCmd(0, WideString(u"Oh, "))).get()),
              kSuccess);
    // The range goes past the text and is refused; when the scope closes, the insertion that had
    // succeeded is rolled back.
    ASSERT_EQ(
        CmdUtils::ProcessCommand(InterfacePtr<ICommand>(Cmds(hello_)->DeleteCmd(0, 100)).get()),
        kFailure);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(TextOf(hello_), u"Hello world\r");
  EXPECT_EQ(RunsOf(hello_), runs);
  EXPECT_EQ(db()->UndoDepth(), 0u);
}

}  // namespace
