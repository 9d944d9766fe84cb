#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/session/memory_service.h"
#include "text_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using text_test::TextTest;

class TextAttributesTest : public TextTest {
 protected:
  void* Block(const Bytes& bytes) {
    void* block = test_.memory().Allocate(bytes.size(), false);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
  }
  Bytes Copied(const IVORADataTagAttr* tag) {
    void* block = tag->CopyData();
    if (!block) return {};
    EXPECT_TRUE(test_.memory().Owns(block));
    const auto* first = static_cast<const std::uint8_t*>(block);
    Bytes bytes(first, first + test_.memory().SizeOf(block));
    test_.memory().Free(block);
    return bytes;
  }
};

TEST_F(TextAttributesTest, TheDataTagAttributeKeepsItsStringsStampAndData) {
  for (ClassID c : {kDataTagTextAttrBoss, kPricingDataTagTextAttrBoss}) {
    SCOPED_TRACE(host::HexId(c.Get()));
    InterfacePtr<IVORADataTagAttr> tag(
        static_cast<IVORADataTagAttr*>(CreateObject(c, IID_IVORADATATAGATTR)));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetDescription().GetUtf8String(), "<___>");
    EXPECT_EQ(tag->GetStamp(), 0u);
    EXPECT_EQ(tag->GetData(), nullptr);
    EXPECT_EQ(tag->CopyData(), nullptr);
    tag->SetOwnerName("Tallivo");
    tag->SetHiliteName("Highlight");
    tag->SetColorName("Green");
    tag->SetSpareName("Spare");
    EXPECT_EQ(tag->GetDescription().GetUtf8String(), "<Tallivo_Highlight_Green_Spare>");
    EXPECT_EQ(tag->GetOwnerName().GetUtf8String(), "Tallivo");
    EXPECT_EQ(tag->GetSpareName().GetUtf8String(), "Spare");
    tag->SetStamp(0xFEDCBA98);
    const std::uint32_t& stamp = tag->GetStamp();
    EXPECT_EQ(stamp, 0xFEDCBA98u);

    // The block is taken over and freed; the data keeps its zero bytes.
    const std::size_t live = test_.memory().LiveBlocks();
    tag->SetData(Block({1, 0, 0, 2}));
    EXPECT_EQ(test_.memory().LiveBlocks(), live);
    EXPECT_EQ(tag->GetDataSize(), 4);
    EXPECT_EQ(Copied(tag), (Bytes{1, 0, 0, 2}));
    tag->SetData(Block({}));
    EXPECT_EQ(tag->GetDataSize(), 0);
    EXPECT_NE(tag->GetData(), nullptr);
    tag->SetData(nullptr);
    EXPECT_EQ(tag->GetDataSize(), 0);
    EXPECT_EQ(tag->CopyData(), nullptr);
    EXPECT_EQ(test_.memory().LiveBlocks(), live);
  }
}

TEST_F(TextAttributesTest, AListHoldsOneValuePerClassAndAnswersCopies) {
  InterfacePtr<IVORADataTagAttr> tag = Tag(1);
  tag->SetData(Block({7, 8}));
  AttributeBossList list;
  ASSERT_TRUE(list.ApplyAttribute(tag));
  tag->SetStamp(2);  // the list holds the value it was given
  InterfacePtr<IVORADataTagAttr> copy(static_cast<IVORADataTagAttr*>(
      list.QueryByClassID(kDataTagTextAttrBoss, IID_IVORADATATAGATTR)));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), tag.get());
  EXPECT_EQ(copy->GetStamp(), 1u);
  EXPECT_EQ(Copied(copy), (Bytes{7, 8}));
  copy->SetStamp(3);
  InterfacePtr<IVORADataTagAttr> again(
      static_cast<IVORADataTagAttr*>(list.QueryBossN(0, IID_IVORADATATAGATTR)));
  EXPECT_EQ(again->GetStamp(), 1u);
  EXPECT_EQ(list.QueryBossN(0, text_test::kIIDNoteAttr), nullptr);

  // A second attribute of the class replaces the first; others are kept in class order.
  AttributeBossList other = list;
  ASSERT_TRUE(list.ApplyAttribute(Tag(4, kPricingDataTagTextAttrBoss)));
  ASSERT_TRUE(list.ApplyAttribute(Tag(5)));
  EXPECT_EQ(list.CountBosses(), 2);
  EXPECT_EQ(list.GetClassN(0), kPricingDataTagTextAttrBoss);
  EXPECT_EQ(list.GetClassN(1), kDataTagTextAttrBoss);
  EXPECT_EQ(other.CountBosses(), 1);  // a copy of the list does not change with it

  // Equal values make equal lists, whichever objects they came from.
  AttributeBossList same;
  same.ApplyAttribute(Tag(5));
  same.ApplyAttribute(Tag(4, kPricingDataTagTextAttrBoss));
  EXPECT_TRUE(same == list);
  same.ClearOverride(kPricingDataTagTextAttrBoss);
  EXPECT_FALSE(same == list);
  EXPECT_FALSE(list.ApplyAttribute(nullptr));
}

TEST_F(TextAttributesTest, APlugInsAttributeIsCopiedThroughItsStreamForm) {
  text_test::DefineNoteAttr(test_.session());
  InterfacePtr<text_test::INoteAttr> note(static_cast<text_test::INoteAttr*>(
      CreateObject(text_test::kNoteAttrBoss, text_test::kIIDNoteAttr)));
  note->Set("hello");
  AttributeBossList list;
  ASSERT_TRUE(list.ApplyAttribute(note));
  ASSERT_EQ(list.CountBosses(), 1);
  EXPECT_TRUE(list.Values()[0]->IsStreamed());
  EXPECT_EQ(list.Values()[0]->Stream(), text_test::NoteStream("hello"));
  InterfacePtr<text_test::INoteAttr> copy(static_cast<text_test::INoteAttr*>(
      list.QueryByClassID(text_test::kNoteAttrBoss, text_test::kIIDNoteAttr)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Get(), "hello");
  // Text runs hold it the same way.
  const UIDRef story = doc_.AddStory(u"abc");
  ASSERT_EQ(Apply(story, 0, 2, note), kSuccess);
  EXPECT_EQ(RunsOf(story), "0+2 x:0x7E5B01 | 2+2");
}

}  // namespace
