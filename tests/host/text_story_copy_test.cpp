// Duplicating text frames (0x2C41): a frame alone takes a copy of its story; a frame of a
// thread takes, unthreaded, a new story of what it showed, and merging those again in
// thread order gives the story back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/graphic_attributes.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/object/utils.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_utils.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;

class TextStoryCopyTest : public TextTest {
 protected:
  // The duplicate command's copy of the item into the parent (its own by default).
  UIDRef Duplicate(const UIDRef& item, UIDRef parent = UIDRef()) {
    if (!parent.IsValid()) parent = doc_.SpreadLayer();
    InterfacePtr<ICommand> command(Utils<IDuplicateUtils>()->CreateDuplicateCommand(
        UIDList(item), parent, PMPoint(0, 0), kDuplicateOnTop));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return command->GetItemList().GetRef(0);
  }
  std::vector<UID> Owned(const UIDRef& story) {
    InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(
        Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    OwnedItemDataList items;
    strand->CollectOwnedItems(0, Model(story)->TotalLength(), &items);
    std::vector<UID> objects;
    for (const OwnedItemData& item : items) objects.push_back(item.fUID);
    return objects;
  }
  // What the run does to copied frames: the later copy's story merged into the
  // earlier's, then the two threaded.
  void MergeAndThread(const UIDRef& first, const UIDRef& second) {
    if (Model(doc_.StoryOf(second))->TotalLength() > 1) {
      ASSERT_EQ(Process(Utils<ITextUtils>()->QueryStoryMergeCmd(doc_.StoryOf(second),
                                                                doc_.StoryOf(first), 0)),
                kSuccess);
    }
    ASSERT_TRUE(doc_.Thread(first, second));
  }
};

TEST_F(TextStoryCopyTest, AFrameAloneTakesACopyOfItsWholeStory) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 200, 100), u"Price 12\rCells:");
  const UIDRef story = doc_.StoryOf(frame);
  doc_.AddTag(story, 6, 2, 5, {7});
  const UID heading = doc_.AddParagraphStyle("Heading");
  doc_.ApplyStyle(story, 0, 1, heading, kParaAttrStrandBoss);
  const UIDRef table = doc_.AddTable(story, 15, 1, 2, {u"a", u"b"});
  const UIDRef anchored = doc_.AddAnchoredFrame(story, 0, 10, 10);
  InterfacePtr<IStoryList> stories(doc_.document(), IID_ISTORYLIST);
  const std::int32_t before = stories->GetStoryCount();
  doc_.Clean();

  const UIDRef copy = Duplicate(frame);
  ASSERT_TRUE(copy.IsValid());
  EXPECT_NE(copy, frame);
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(copy));
  const UIDRef copied = doc_.StoryOf(copy);
  ASSERT_TRUE(copied.IsValid());
  EXPECT_NE(copied, story);
  EXPECT_EQ(stories->GetStoryCount(), before + 1);
  EXPECT_EQ(TextOf(copied), TextOf(story));
  EXPECT_EQ(RunsOf(copied), RunsOf(story));
  EXPECT_EQ(RunsOf(copied, kParaAttrStrandBoss), RunsOf(story, kParaAttrStrandBoss));
  // Its own table and anchored item, and the original keeps its own.
  const std::vector<UID> tables = Model(copied)->GetTables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_NE(tables[0], table.GetUID());
  EXPECT_EQ(InstantiateUID<ITableModel>(UIDRef(db(), tables[0]))->GetStoryUID(), copied.GetUID());
  const std::vector<UID> owned = Owned(copied);
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_NE(owned, Owned(story));
  InterfacePtr<IHierarchy> object = InstantiateUID<IHierarchy>(UIDRef(db(), owned[0]));
  EXPECT_NE(object->GetChildUID(0), anchored.GetUID());
  EXPECT_EQ(TextFrameUtils::GetTextFrameOf(UIDRef(db(), object->GetChildUID(0))), copy);
  EXPECT_EQ(Owned(story).size(), 1u);
  InterfacePtr<IFrameList> list(Model(copied)->QueryFrameList());
  EXPECT_EQ(list->GetContainers(), std::vector<UID>{doc_.ColumnsOf(copy).GetUID()});

  // One undo takes the copy and its story away.
  ASSERT_TRUE(db()->Undo());
  EXPECT_FALSE(db()->IsValidUID(copy.GetUID()));
  EXPECT_FALSE(db()->IsValidUID(copied.GetUID()));
  EXPECT_EQ(stories->GetStoryCount(), before);
}

TEST_F(TextStoryCopyTest, FramesOfAThreadTakeWhatTheyShowedAndMergeBackIntoTheStory) {
  // Frames two lines high; the story runs on past the third (overset).
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"aa\rbb\rcc\rdd\ree\rff\rgg");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  const UIDRef third = doc_.AddTextFrame(PMRect(0, 200, 60, 230));
  ASSERT_TRUE(doc_.Thread(first, second));
  ASSERT_TRUE(doc_.Thread(second, third));
  const UIDRef story = doc_.StoryOf(first);
  doc_.AddTag(story, 4, 4, 3, {1});       // "b\rcc" across the first two frames
  doc_.AddAnchoredFrame(story, 7, 5, 5);  // in "cc", in the second frame
  const std::u16string text = TextOf(story);
  const std::string runs = RunsOf(story);
  ASSERT_TRUE(InstantiateUID<IFrameList>(story)->IsOverset());

  const UIDRef copyFirst = Duplicate(first);
  const UIDRef copySecond = Duplicate(second);
  const UIDRef copyThird = Duplicate(third);
  EXPECT_EQ(TextOf(doc_.StoryOf(copyFirst)), u"aa\rbb\r\r");
  EXPECT_EQ(TextOf(doc_.StoryOf(copySecond)), u"c\uFFFCc\rdd\r\r");
  EXPECT_EQ(TextOf(doc_.StoryOf(copyThird)), u"ee\rff\rgg\r");  // overset included
  EXPECT_EQ(RunsOf(doc_.StoryOf(copyFirst)), "0+4 | 4+2 t3 | 6+1");
  EXPECT_EQ(Owned(doc_.StoryOf(copySecond)).size(), 1u);
  // Each copy stands alone; the originals are as they were.
  EXPECT_EQ(InstantiateUID<IFrameList>(doc_.StoryOf(copySecond))->GetFrameCount(), 1);
  EXPECT_EQ(TextOf(story), text);
  EXPECT_EQ(InstantiateUID<IFrameList>(story)->GetFrameCount(), 3);

  MergeAndThread(copyFirst, copySecond);
  MergeAndThread(copySecond, copyThird);
  const UIDRef merged = doc_.StoryOf(copyFirst);
  EXPECT_EQ(TextOf(merged), text);
  EXPECT_EQ(RunsOf(merged), runs);
  EXPECT_EQ(doc_.StoryOf(copyThird), merged);
}

TEST_F(TextStoryCopyTest, ACopyIntoAnotherDocumentTakesItsStylesByName) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 200, 100), u"Title\rBody");
  const UIDRef story = doc_.StoryOf(frame);
  doc_.ApplyStyle(story, 0, 1, doc_.AddParagraphStyle("Heading"), kParaAttrStrandBoss);
  doc_.ApplyStyle(story, 6, 4, doc_.AddCharacterStyle("Bold"), kCharAttrStrandBoss);
  host::testing::DocumentBuilder other(1);
  const UID heading = other.AddParagraphStyle("Heading");
  const UIDRef copy = Duplicate(frame, other.SpreadLayer());
  ASSERT_EQ(copy.GetDataBase(), other.database());
  const UIDRef copied = other.StoryOf(copy);
  ASSERT_EQ(copied.GetDataBase(), other.database());
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(copied);
  EXPECT_EQ(std::u16string(model->GetText()), u"Title\rBody\r");
  InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
      model->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  EXPECT_EQ(paragraphs->GetStyleUID(0), heading);
  // The other document has no "Bold": its root style stands in.
  EXPECT_EQ(characters->GetStyleUID(7),
            StyleUtils::GetRootStyle(other.document(), kCharAttrStrandBoss));
}

TEST_F(TextStoryCopyTest, ACopyIntoAnotherDocumentTakesItsFillColoursByName) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 200, 100), u"ab cd ef");
  const UIDRef story = doc_.StoryOf(frame);
  doc_.ApplyFillColor(story, 0, 2, doc_.Swatch("Magenta"));
  doc_.ApplyFillColor(story, 3, 2, doc_.AddProcessSwatch("Tag", 0, 100, 0, 0));
  host::testing::DocumentBuilder other(1);
  other.AddFrame(PMRect(0, 0, 10, 10));  // so that UIDs differ between the documents
  const UIDRef copied = other.StoryOf(Duplicate(frame, other.SpreadLayer()));
  auto colourAt = [&](TextIndex at) {
    UID colour;
    TextAttributeUtils::GetUID(other.CharAttributesAt(copied, at), kTextAttrFillColorBoss, &colour);
    return colour;
  };
  EXPECT_EQ(colourAt(1), other.Swatch("Magenta"));
  // A swatch the other document lacks comes along as a process colour of its values.
  const UID tag = other.Swatch("Tag");
  ASSERT_NE(tag, kInvalidUID);
  EXPECT_EQ(colourAt(3), tag);
  EXPECT_EQ(InstantiateUID<ISwatchColor>(other.Ref(tag))->GetColor(),
            (SwatchColor{SwatchColor::kProcess, {0, 100, 0, 0}}));
  EXPECT_EQ(colourAt(2), kInvalidUID);
  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*other.database(), text, error)) << error;
  EXPECT_NE(host::ReadDocumentJson(text, "copy", error), nullptr) << error;
}

}  // namespace
