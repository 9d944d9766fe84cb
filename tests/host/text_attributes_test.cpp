/*
 * Checks text attributes as objects, as values in a list and as formatting of a story. An
 * attribute is made and filled in as an object, then handed to a list or an apply command, which
 * keeps a value of its own; reading goes through a queried copy or the typed getters, which answer
 * whether a fitting attribute was found. Blocks of tag data come from the session's memory
 * service, and ownership moves with them: the tag frees what it is given, and the caller frees
 * what it gets from CopyData.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/doc/graphic_attributes.h"
#include "host/session/memory_service.h"
#include "host/text/text_attributes.h"
#include "text_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using text_test::TextTest;

class TextAttributesTest : public TextTest {
 protected:
  // The result is meant for SetData, which takes the block over, so the caller must not free it.
  // An empty vector may have a null data pointer, which is why the copy is skipped for it.
  void* Block(const Bytes& bytes) {
    void* block = test_.memory().Allocate(bytes.size(), false);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
  }
  // CopyData hands out a new block that the caller owns, so it is freed here once its bytes are
  // copied. No block and a block of size 0 both give an empty result.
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
    // Four empty strings still leave the three underscores between them.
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
    // The top bit is set, so the stamp has to be kept as an unsigned 32-bit value.
    tag->SetStamp(0xFEDCBA98);
    const std::uint32_t& stamp = tag->GetStamp();
    EXPECT_EQ(stamp, 0xFEDCBA98u);

    // The block is taken over and freed; the data keeps its zero bytes.
    const std::size_t live = test_.memory().LiveBlocks();
    tag->SetData(Block({1, 0, 0, 2}));
    // Back to the count from before the block was allocated: the tag has freed it and keeps the
    // bytes elsewhere.
    EXPECT_EQ(test_.memory().LiveBlocks(), live);
    EXPECT_EQ(tag->GetDataSize(), 4);
    EXPECT_EQ(Copied(tag), (Bytes{1, 0, 0, 2}));
    // A block of size 0 is data of no bytes and leaves a non-null pointer; a null block takes the
    // data away.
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
  // Stamp 5 takes the place of stamp 1, so the count is two; the pricing class comes first in the
  // order although it was added later.
  ASSERT_TRUE(list.ApplyAttribute(Tag(5)));
  EXPECT_EQ(list.CountBosses(), 2);
  EXPECT_EQ(list.GetClassN(0), kPricingDataTagTextAttrBoss);
  EXPECT_EQ(list.GetClassN(1), kDataTagTextAttrBoss);
  EXPECT_EQ(other.CountBosses(), 1);  // a copy of the list does not change with it

  // Equal values make equal lists, whichever objects they came from.
  AttributeBossList same;
  // Built in the opposite order, which does not matter since the list orders its values by class.
  same.ApplyAttribute(Tag(5));
  same.ApplyAttribute(Tag(4, kPricingDataTagTextAttrBoss));
  EXPECT_TRUE(same == list);
  same.ClearOverride(kPricingDataTagTextAttrBoss);
  EXPECT_FALSE(same == list);
  EXPECT_FALSE(list.ApplyAttribute(nullptr));
}

TEST_F(TextAttributesTest, APlugInsAttributeIsCopiedThroughItsStreamForm) {
  // The class has to be known to the session before an object of it can be created.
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

// The character attributes of the price styles and the tag heads, each applied by the text
// model's apply command over a range and read at a position from the local overrides.
TEST_F(TextAttributesTest, CharacterAttributesApplyOverARangeAndReadAtAPosition) {
  // Positions: "Price" 0 to 4, the space 5, "12" 6 and 7, the point 8, "45" 9 and 10, the final CR
  // 11.
  const UIDRef story = doc_.AddStory(u"Price 12.45");
  const UID magenta = doc_.AddProcessSwatch("C=0 M=100 Y=0 K=0", 0, 100, 0, 0);
  auto at = [&](TextIndex index) { return doc_.CharAttributesAt(story, index); };
  // Gives -1 for an absent attribute, so the values used with it have to differ from -1.
  auto real = [&](ClassID c, TextIndex index) {
    PMReal value = -1;
    return TextAttributeUtils::GetRealNumber(at(index), c, &value) ? value.Value() : -1.0;
  };
  for (ClassID c : {kTextAttrPointSizeBoss, kTextAttrBaselineShiftBoss, kTextAttrKerningBoss,
                    kTextAttrLeadingBoss}) {
    SCOPED_TRACE(host::HexId(c.Get()));
    ASSERT_EQ(Apply(story, 9, 2, TextAttributeUtils::NewRealNumberAttr(c, 3.5)), kSuccess);
    EXPECT_EQ(real(c, 8), -1.0);  // absent: the value is left as it was
    EXPECT_EQ(real(c, 9), 3.5);
    EXPECT_EQ(real(c, 10), 3.5);
    EXPECT_EQ(real(c, 11), -1.0);
  }
  ASSERT_EQ(
      Apply(story, 9, 2, TextAttributeUtils::NewPositionAttr(ITextAttrPosition::kSuperscript)),
      kSuccess);
  ASSERT_EQ(Apply(story, 6, 5, TextAttributeUtils::NewBooleanAttr(kTextAttrUnderlineBoss, true)),
            kSuccess);
  ASSERT_EQ(Apply(story, 0, 5, TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, magenta)),
            kSuccess);
  ITextAttrPosition::Position position = ITextAttrPosition::kNormal;
  EXPECT_TRUE(TextAttributeUtils::GetPosition(at(10), &position));
  EXPECT_EQ(position, ITextAttrPosition::kSuperscript);
  EXPECT_FALSE(TextAttributeUtils::GetPosition(at(8), &position));
  bool underline = false;
  EXPECT_TRUE(TextAttributeUtils::GetBoolean(at(6), kTextAttrUnderlineBoss, &underline));
  EXPECT_TRUE(underline);
  EXPECT_FALSE(TextAttributeUtils::GetBoolean(at(5), kTextAttrUnderlineBoss, &underline));
  UID colour;
  EXPECT_TRUE(TextAttributeUtils::GetUID(at(4), kTextAttrFillColorBoss, &colour));
  EXPECT_EQ(colour, magenta);
  EXPECT_FALSE(TextAttributeUtils::GetUID(at(5), kTextAttrFillColorBoss, &colour));
  // Five pieces: the colour on "Price", nothing on the space, the underline on "12.", the
  // underline with the five others on "45", and nothing on the CR. Within a run the attributes
  // stand in order of class.
  EXPECT_EQ(RunsOf(story),
            "0+5 x:0xFF0F10 | 5+1 | 6+3 x:0x1B2A | "
            "9+2 x:0x1B03 x:0x1B10 x:0x1B13 x:0x1B1B x:0x1B2A x:0x1B3C | 11+1");

  // A later value replaces the earlier over its range only, and is undone with its command;
  // the same value again joins the runs.
  doc_.Clean();
  // Normal is a value that is held like superscript, so the attribute is still found at 10
  // afterwards.
  ASSERT_EQ(Apply(story, 10, 1, TextAttributeUtils::NewPositionAttr(ITextAttrPosition::kNormal)),
            kSuccess);
  ASSERT_EQ(Apply(story, 9, 1, TextAttributeUtils::NewRealNumberAttr(kTextAttrKerningBoss, -20)),
            kSuccess);
  EXPECT_TRUE(TextAttributeUtils::GetPosition(at(10), &position));
  EXPECT_EQ(position, ITextAttrPosition::kNormal);
  EXPECT_EQ(real(kTextAttrKerningBoss, 9), -20.0);
  EXPECT_EQ(real(kTextAttrKerningBoss, 10), 3.5);
  ASSERT_TRUE(db()->Undo());
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(real(kTextAttrKerningBoss, 9), 3.5);
  EXPECT_TRUE(TextAttributeUtils::GetPosition(at(10), &position));
  EXPECT_EQ(position, ITextAttrPosition::kSuperscript);
  // The range takes in the space at 5, which then equals "Price" and joins its run: 0+5 becomes
  // 0+6.
  ASSERT_EQ(Apply(story, 0, 6, TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, magenta)),
            kSuccess);
  EXPECT_EQ(RunsOf(story).substr(0, 19), "0+6 x:0xFF0F10 | 6+");
}

TEST_F(TextAttributesTest, AttributesOfOtherKindsOrClassesAreNotRead) {
  AttributeBossList list;
  list.ApplyAttribute(TextAttributeUtils::NewRealNumberAttr(kTextAttrPointSizeBoss, 9));
  list.ApplyAttribute(TextAttributeUtils::NewBooleanAttr(kTextAttrUnderlineBoss, false));
  PMReal size = 0;
  EXPECT_FALSE(TextAttributeUtils::GetRealNumber(list, kTextAttrKerningBoss, &size));
  // The class is in the list, but its attribute is a boolean; the getter refuses it and leaves
  // size as it was.
  EXPECT_FALSE(TextAttributeUtils::GetRealNumber(list, kTextAttrUnderlineBoss, &size));
  EXPECT_EQ(size.Value(), 0);
  // Without an output pointer the getter just tells whether the attribute is there.
  EXPECT_TRUE(TextAttributeUtils::GetRealNumber(list, kTextAttrPointSizeBoss, nullptr));
  bool on = true;
  // The return value tells of presence, the output of the value: false is a value that is found.
  EXPECT_TRUE(TextAttributeUtils::GetBoolean(list, kTextAttrUnderlineBoss, &on));
  EXPECT_FALSE(on);
  UID uid;
  EXPECT_FALSE(TextAttributeUtils::GetUID(list, kTextAttrPointSizeBoss, &uid));
  // An attribute that cannot be made is null.
  test_.session().SetCreateObjectFails(kTextAttrFillColorBoss, true);
  test_.session().SetCreateObjectFails(kTextAttrPositionBoss, true);
  EXPECT_FALSE(TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, UID(5)));
  EXPECT_FALSE(TextAttributeUtils::NewPositionAttr(ITextAttrPosition::kSuperscript));
}

}  // namespace
