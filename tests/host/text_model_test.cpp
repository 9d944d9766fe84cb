/*
 * Checks a story's text model through its interfaces: the length and characters, the list of
 * stories in the document, the runs of the character strand, and iteration by code point. Each
 * test adds its stories through the fixture's doc_ and reads them back by UIDRef, so the expected
 * numbers follow from the literal passed to AddStory plus the one CR added at its end. Positions
 * count UTF-16 units from 0, and a range's end lies outside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/document.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

class TextModelTest : public TextTest {};

TEST_F(TextModelTest, AStoryEndsWithItsCrAndIsListedInItsDocument) {
  const UIDRef first = doc_.AddStory(u"");
  const UIDRef second = doc_.AddStory(u"One\rTwo");
  InterfacePtr<IStoryList> stories(doc_.document(), IID_ISTORYLIST);
  ASSERT_EQ(stories->GetStoryCount(), 2);
  EXPECT_EQ(stories->GetNthStoryUID(0), first.GetUID());
  EXPECT_EQ(stories->GetStoryIndex(second.GetUID()), 1);
  EXPECT_EQ(stories->GetNthStoryUID(2), kInvalidUID);
  EXPECT_EQ(TextOf(first), u"\r");
  EXPECT_EQ(TextOf(second), u"One\rTwo\r");
  InterfacePtr<ITextModel> model = Model(second);
  // Seven units were given and the closing CR makes eight, so the last character is at 7 and index
  // 8 reads as 0.
  EXPECT_EQ(model->TotalLength(), 8);
  EXPECT_EQ(model->GetChar(3), u'\r');
  EXPECT_EQ(model->GetChar(8), 0);
  TextStoryThreadSpan span;
  ASSERT_TRUE(model->GetStoryThread(5, &span));
  EXPECT_EQ(span, (TextStoryThreadSpan{0, 8, kInvalidUID, kInvalidGridID}));
  EXPECT_FALSE(model->GetStoryThread(8, &span));
  EXPECT_FALSE(model->GetStoryThread(-1, &span));
  // New text is in the document's root styles, one paragraph per CR.
  InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
      model->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  EXPECT_EQ(paragraphs->GetRunCount(), 2);
  // Index 5 is the "w" of "Two", inside the second paragraph, which covers 4 to 7.
  EXPECT_EQ(paragraphs->GetStyleUID(5),
            StyleUtils::GetRootStyle(doc_.document(), kParaAttrStrandBoss));
  InterfacePtr<IStyleGroupManager> group =
      StyleUtils::GetStyleGroup(doc_.document(), kCharAttrStrandBoss);
  EXPECT_EQ(group->FindByName(PMString(kRootCharacterStyleName)), group->GetRootStyleUID());
  EXPECT_EQ(model->QueryStrand(kTextStoryBoss, IID_IATTRIBUTESTRAND), nullptr);
  // Undoing the new story takes it out of the list again.
  ASSERT_TRUE(db()->Undo());
  // One undo takes back only the later AddStory, and the list pointer fetched before it shows the
  // new count.
  EXPECT_EQ(stories->GetStoryCount(), 1);
  EXPECT_FALSE(db()->IsValidUID(second.GetUID()));
}

TEST_F(TextModelTest, TheCharacterStrandStepsRunByRunBothWays) {
  const UIDRef story = doc_.AddStory(u"abcdefgh");
  doc_.AddTag(story, 2, 3, 4, {1, 0, 2});
  InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
      Model(story)->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  ASSERT_TRUE(strand);
  std::vector<std::pair<TextIndex, std::int32_t>> forward;
  // The nine positions are eight letters and the CR. The assert must end the test on a failed
  // lookup: start and length would both stay -1, at would become -2 and the loop would not finish.
  for (TextIndex at = 0; at < 9;) {
    TextIndex start = -1;
    std::int32_t length = -1;
    ASSERT_TRUE(strand->GetRun(at, &start, &length));
    forward.emplace_back(start, length);
    at = start + length;
  }
  EXPECT_EQ(forward, (std::vector<std::pair<TextIndex, std::int32_t>>{{0, 2}, {2, 3}, {5, 4}}));
  std::vector<TextIndex> backward;
  for (TextIndex at = 8; at >= 0;) {
    TextIndex start = -1;
    ASSERT_TRUE(strand->GetRun(at, &start, nullptr));
    backward.push_back(start);
    at = start - 1;
  }
  EXPECT_EQ(backward, (std::vector<TextIndex>{5, 2, 0}));
  // The 7 is a marker: a lookup past the end must return false and leave the output as it was.
  TextIndex start = 7;
  EXPECT_FALSE(strand->GetRun(9, &start, nullptr));
  EXPECT_EQ(start, 7);

  // The overrides are copies: a change to one is no change to the run.
  std::int32_t toEnd = 0;
  AttributeBossList overrides = strand->GetLocalOverrides(3, &toEnd);
  // Counted from the index asked for, not from the run's start: the run 2 to 5 has 2 characters
  // left at 3.
  EXPECT_EQ(toEnd, 2);
  InterfacePtr<IVORADataTagAttr> tag(static_cast<IVORADataTagAttr*>(
      overrides.QueryByClassID(kDataTagTextAttrBoss, IID_IVORADATATAGATTR)));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetStamp(), 4u);
  ASSERT_EQ(tag->GetDataSize(), 3);
  // The zero byte in the middle shows that the data is kept by size and not cut at a zero.
  EXPECT_EQ(static_cast<const std::uint8_t*>(tag->GetData())[1], 0);
  tag->SetStamp(99);
  EXPECT_EQ(RunsOf(story), "0+2 | 2+3 t4 | 5+4");
  EXPECT_EQ(strand->GetLocalOverrides(1, &toEnd).CountBosses(), 0);
  EXPECT_EQ(toEnd, 1);
}

TEST_F(TextModelTest, IteratorsTakeASurrogatePairAsOneCharacter) {
  // "a", U+1F600 as a pair, an unpaired low surrogate, "b", CR
  const UIDRef story = doc_.AddStory(
      u"a\U0001F600\xDC00"
      u"b");
  // The literal is in two pieces because \x takes in every hex digit that follows, and "b" is one.
  InterfacePtr<ITextModel> model = Model(story);
  ASSERT_EQ(model->TotalLength(), 6);
  TextIterator it(model, 0);
  std::vector<UTF32TextChar> chars;
  std::vector<TextIndex> positions;
  for (const TextIterator end(model, model->TotalLength()); it < end; ++it) {
    chars.push_back(*it);
    positions.push_back(it.Position());
  }
  EXPECT_EQ(chars, (std::vector<UTF32TextChar>{u'a', 0x1F600, 0xDC00, u'b', u'\r'}));
  EXPECT_EQ(positions, (std::vector<TextIndex>{0, 1, 3, 4, 5}));
  EXPECT_EQ(*it, 0u);
  // Stepping past either end leaves the iterator where it is, here at 6 and below at 0.
  ++it;
  EXPECT_EQ(it.Position(), 6);
  std::vector<TextIndex> back;
  while (it.Position() > 0) back.push_back((--it).Position());
  EXPECT_EQ(back, (std::vector<TextIndex>{5, 4, 3, 1, 0}));
  --it;
  EXPECT_EQ(it.Position(), 0);
  // Steps are characters, not units: two from 0 pass "a" and the pair, 1 + 2 units, to reach 3.
  it += 2;
  EXPECT_EQ(it.Position(), 3);
  it -= 1;
  EXPECT_EQ(it.Position(), 1);
  // A start beyond the text is brought back to its length.
  EXPECT_EQ(TextIterator(model, 99).Position(), 6);
  EXPECT_TRUE(TextIterator().IsNull());
  EXPECT_EQ(*TextIterator(), 0u);
}

}  // namespace
