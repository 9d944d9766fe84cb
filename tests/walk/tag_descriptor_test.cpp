#include "walk/tag_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/ids/text_ids.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/testing/test_session.h"
#include "platform/clock.h"

namespace {

void* Block(const std::string& bytes) {
  void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

std::string Data(const IVORADataTagAttr* tag) {
  return std::string(static_cast<const char*>(tag->GetData()),
                     static_cast<std::size_t>(tag->GetDataSize()));
}

// The stamp the tick count gives now.
std::uint32_t TickStamp() {
  return static_cast<std::uint32_t>(platform::GetTickCount() / 16.6667);
}

// Moves the clock on until the tick count gives a stamp above the one given.
void MoveClockPast(std::uint32_t stamp) {
  const auto wanted = static_cast<std::uint64_t>((stamp + 1.0) * 16.6667) + 1;
  const std::uint32_t now = platform::GetTickCount();
  if (wanted > now) platform::AdvanceClock(wanted - now);
}

class TagObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    liveAtStart_ = test_.memory().LiveBlocks();
  }
  void TearDown() override { EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_); }

  InterfacePtr<IVORADataTagAttr> TextTag(std::int16_t mode, const std::string& data = "") {
    return InterfacePtr<IVORADataTagAttr>(
        CreateTextTagObject("Rastelmo", "Highlight", "Green", "Spare", Block(data), mode));
  }
  InterfacePtr<IQVLDataTagTableAttr> TableTag(void* data = nullptr) {
    return InterfacePtr<IQVLDataTagTableAttr>(
        CreateFrameTagObject("Rastelmo", "Highlight", "Green", "Spare", data));
  }

  host::testing::TestSession test_;
  std::size_t liveAtStart_ = 0;
};

TEST(TagDescriptorTest, ModesOtherThanTheTwoLeaveTheOwnerAndDestroyEmptiesAll) {
  struct Case {
    std::int16_t mode;
    const char* owner;
  };
  for (const Case& c : {Case{0, "Rastelmo"}, Case{1, "Tallivo"}, Case{2, "kept"}}) {
    tagDataRec tag{PMString("kept"), PMString("h"), PMString("c"), PMString("s")};
    InitTagDescriptor(&tag, c.mode);
    EXPECT_EQ(tag.owner.GetUtf8String(), c.owner) << c.mode;
    EXPECT_EQ(
        tag.highlight.GetUtf8String() + tag.colour.GetUtf8String() + tag.spare.GetUtf8String(),
        "HighlightGreenSpare");
    DestroyTagDescriptor(&tag);
    EXPECT_TRUE(tag.owner.IsEmpty() && tag.highlight.IsEmpty() && tag.colour.IsEmpty() &&
                tag.spare.IsEmpty());
  }
  DestroyTagDescriptor(nullptr);
}

TEST_F(TagObjectsTest, ATextTagIsOfItsModesClassWithTheStringsAndTheDataHandedOver) {
  for (std::int16_t mode : {0, 1}) {
    InterfacePtr<IVORADataTagAttr> tag(
        CreateTextTagObject("Tallivo", "H", "C", "S", Block(std::string("a\0b", 3)), mode));
    ASSERT_TRUE(tag);
    EXPECT_EQ(GetClass(tag), mode == 0 ? kDataTagTextAttrBoss : kPricingDataTagTextAttrBoss);
    EXPECT_EQ(tag->GetDescription().GetUtf8String(), "<Tallivo_H_C_S>");
    EXPECT_EQ(Data(tag), std::string("a\0b", 3));
  }
}

TEST_F(TagObjectsTest, TwoTagsMadeWhileTheClockStandsStillGetDifferentStamps) {
  MoveClockPast(TextTag(0)->GetStamp());
  InterfacePtr<IVORADataTagAttr> first = TextTag(0);
  InterfacePtr<IVORADataTagAttr> second = TextTag(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetStamp(), TickStamp());
  EXPECT_EQ(second->GetStamp(), first->GetStamp() + 1);

  // Once the clock has moved past them, the tick count gives the stamp again.
  MoveClockPast(second->GetStamp());
  InterfacePtr<IVORADataTagAttr> later = TextTag(0);
  EXPECT_EQ(later->GetStamp(), TickStamp());
}

TEST_F(TagObjectsTest, TextAndTableStampsCountApart) {
  InterfacePtr<IVORADataTagAttr> text = TextTag(0);
  InterfacePtr<IQVLDataTagTableAttr> table = TableTag(Block("rules"));
  ASSERT_TRUE(table);
  EXPECT_EQ(GetClass(table), kQVLDataTagTableAttrBoss);
  EXPECT_EQ(table->GetDescription().GetUtf8String(), "<Rastelmo_Highlight_Green_Spare>");
  EXPECT_EQ(Data(table), "rules");
  MoveClockPast(std::max(text->GetStamp(), table->GetStamp()));
  const std::uint32_t tick = TickStamp();
  // Each kind goes on from the tick stamp, whatever the other handed out.
  EXPECT_EQ(TableTag()->GetStamp(), tick);
  EXPECT_EQ(TableTag()->GetStamp(), tick + 1);
  EXPECT_EQ(TextTag(1)->GetStamp(), tick);
  EXPECT_EQ(TableTag()->GetStamp(), tick + 2);
  EXPECT_EQ(TextTag(0)->GetStamp(), tick + 1);
}

TEST_F(TagObjectsTest, AModeOutsideTheTwoOrAFailedCreationGivesNullAndStampsNothing) {
  InterfacePtr<IVORADataTagAttr> before = TextTag(0);
  ASSERT_TRUE(before);
  for (std::int16_t mode : {-1, 2}) EXPECT_FALSE(TextTag(mode, "data")) << mode;
  test_.session().SetCreateObjectFails(kDataTagTextAttrBoss, true);
  EXPECT_FALSE(TextTag(0, "data"));
  test_.session().SetCreateObjectFails(kDataTagTextAttrBoss, false);

  InterfacePtr<IVORADataTagAttr> after = TextTag(0);
  EXPECT_EQ(after->GetStamp(), before->GetStamp() + 1);

  const std::uint32_t last = TableTag()->GetStamp();
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, true);
  EXPECT_FALSE(TableTag(Block("rules")));
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, false);
  EXPECT_EQ(TableTag()->GetStamp(), last + 1);
}

}  // namespace
