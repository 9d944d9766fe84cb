// The text utilities through Utils: 0x028A, the owners of inline items (0x028B), the text
// frame of an item in text (0x2C2F) and the type tests 11 and 24 of 0x2C38 with text on a
// path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_utils.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

class TextUtilsTest : public TextTest {
 protected:
  TextUtilsTest() {
    first_ = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"ab\rcd\ref\rgh");
    second_ = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
    doc_.Thread(first_, second_);
    story_ = doc_.StoryOf(first_);
    inline_ = doc_.AddAnchoredFrame(story_, 7, 5, 5);  // in "ef", the second frame's
    plain_ = doc_.AddFrame(PMRect(0, 200, 10, 210));
    path_ = doc_.AddFrame(PMRect(0, 300, 60, 310));
    doc_.AddTextOnPath(path_, u"path");
  }
  UID Column(std::int32_t n) { return Frames()->GetNthFrameUID(n); }
  InterfacePtr<IFrameList> Frames() { return InstantiateUID<IFrameList>(story_); }

  UIDRef first_, second_, story_, inline_, plain_, path_;
};

TEST_F(TextUtilsTest, TypeTestsTellTextFramesTextOnAPathAndWhatLiesInText) {
  Utils<IPageItemTypeUtils> types;
  ASSERT_TRUE(types);
  const UIDRef column(db(), Column(1));
  const struct {
    const char* name;
    UIDRef item;
    bool textFrame, textOnPath, inText;
  } cases[] = {
      {"a text frame", first_, true, false, false},
      {"a frame", plain_, false, false, false},
      {"a frame with text on its path", path_, false, true, false},
      {"a column", column, false, false, true},
      {"a multi-column item", doc_.ColumnsOf(first_), false, false, true},
      {"an inline frame", inline_, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(types->IsTextFrame(c.item), c.textFrame);
    EXPECT_EQ(types->IsTextOnPath(c.item), c.textOnPath);
    EXPECT_EQ(types->IsInText(c.item), c.inText);
  }
}

TEST_F(TextUtilsTest, TheTextFrameOfAnItemInTextAndTheOwnerOfAnInlineItem) {
  Utils<ITextFrameUtils> frames;
  Utils<IInlineItemUtils> inlines;
  ASSERT_TRUE(frames && inlines);
  auto hierarchy = [](const UIDRef& item) { return InstantiateUID<IHierarchy>(item); };
  EXPECT_EQ(frames->GetTextFrame(hierarchy(UIDRef(db(), Column(0)))), first_);
  EXPECT_EQ(frames->GetTextFrame(hierarchy(inline_)), second_);
  EXPECT_EQ(frames->GetTextFrame(hierarchy(plain_)), UIDRef());
  EXPECT_EQ(frames->GetTextFrame(nullptr), UIDRef());

  UIDRef owner = plain_;
  EXPECT_EQ(inlines->GetOwningItem(inline_, &owner), 1);
  EXPECT_EQ(owner, second_);
  // A column lies in text but is no inline item; a frame anchored in the story it shows
  // itself has no owner to climb to.
  EXPECT_EQ(inlines->GetOwningItem(UIDRef(db(), Column(0)), &owner), 0);
  EXPECT_EQ(owner, UIDRef());
  const UIDRef self = doc_.AddTextFrame(PMRect(0, 0, 60, 60), u"x");
  doc_.InsertText(doc_.StoryOf(self), 0, u"\uFFFC");
  StoryUtils::AnchorPageItem(doc_.StoryOf(self), self, 0);
  EXPECT_EQ(inlines->GetOwningItem(self, &owner), 0);
}

TEST_F(TextUtilsTest, TheTextUtilitiesAnswerForFrameListsAndBuildTheirCommands) {
  Utils<ITextUtils> text;
  ASSERT_TRUE(text);
  InterfacePtr<IFrameList> list = Frames();
  // "ab" "cd" | U+FFFC-"ef" "gh": all shown.
  EXPECT_FALSE(text->IsOverset(list));
  EXPECT_FALSE(text->IsOverset(nullptr));
  EXPECT_EQ(text->GetFrameIndexShowing(list, 1, 0), 0);
  EXPECT_EQ(text->GetFrameIndexShowing(list, 7, 0), 1);
  EXPECT_EQ(text->GetFrameIndexShowing(nullptr, 0, 0), -1);
  EXPECT_EQ(text->GetOwningFrame(UIDRef(db(), Column(1))), second_);
  EXPECT_EQ(text->GetOwningFrame(plain_), UIDRef());
  EXPECT_EQ(text->SplitSpanByThread(Model(story_), 0, 3),
            (std::vector<std::pair<TextIndex, TextIndex>>{{0, 3}}));

  // The recompose command through the last index; then more text makes the story overset.
  EXPECT_EQ(Process(text->QueryRecomposeCmd(Model(story_), Model(story_)->TotalLength() - 1)),
            kSuccess);
  EXPECT_EQ(text->QueryRecomposeCmd(nullptr, 0), nullptr);
  ASSERT_EQ(Insert(story_, 0, u"more\r"), kSuccess);
  EXPECT_TRUE(text->IsOverset(list));
  EXPECT_EQ(text->GetFrameIndexShowing(list, Model(story_)->TotalLength() - 1, 0), -1);

  // The merge command: the destination's text goes to the end of the source.
  const UIDRef destination = doc_.AddStory(u"tail");
  const UIDRef source = doc_.AddStory(u"head ");
  EXPECT_EQ(Process(text->QueryStoryMergeCmd(destination, source, 0)), kSuccess);
  EXPECT_EQ(TextOf(source), u"head tail\r");
  EXPECT_EQ(TextOf(destination), u"\r");
}

}  // namespace
