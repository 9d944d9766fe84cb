/*
 * Checks the list of frames that preflight keeps, where each frame record holds groups of uses by
 * asset and page. Adding a use finds or creates the frame's record, then finds or creates the
 * group and counts it. Lookups go by frame UID or by the clone UID in a group. The list is shared
 * by the whole process, so tests clear it behind them.
 */
#include "reports/preflight_objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// The tests check absolute counts and capacities, so records left over from one would break the
// next.
class PreflightObjectsTest : public ::testing::Test {
 protected:
  void TearDown() override { PreflightObjects().Clear(); }
};

TEST_F(PreflightObjectsTest, UsesAreCountedPerFrameAssetAndPage) {
  AddPreflightAssetUse(UID{10}, 0, 1);
  AddPreflightAssetUse(UID{10}, 0, 1);
  AddPreflightAssetUse(UID{10}, 0, 2);  // another page of the same asset
  AddPreflightAssetUse(UID{11}, 3, 0);
  AddPreflightAssetUse(UID{10}, 1, 1);

  PreflightObjectList& list = PreflightObjects();
  // Five uses name only two frames, 10 and 11.
  ASSERT_EQ(list.Count(), 2u);
  const PreflightObjectRecord* frame = FindPreflightObjectRecord(UID{10});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->referenceCopyUID, kInvalidUID);
  ASSERT_EQ(frame->clones.Count(), 3u);
  // Three groups need storage outside the record, while the single group of frame 11 below does
  // not.
  EXPECT_TRUE(frame->clones.OutsideRecord());
  struct Use {
    std::uint32_t asset;
    std::int32_t page;
    std::uint32_t count;
  };
  // Groups stand in the order of their first use. The two equal adds merge into a count of 2; the
  // same asset on page 2 gets a group of its own.
  const Use uses[] = {{0, 1, 2}, {0, 2, 1}, {1, 1, 1}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(frame->clones[i].assetIndex, uses[i].asset);
    EXPECT_EQ(frame->clones[i].page, uses[i].page);
    EXPECT_EQ(frame->clones[i].useCount, uses[i].count);
    EXPECT_EQ(frame->clones[i].cloneUID, kInvalidUID);
  }
  // One asset stays inside its record.
  EXPECT_FALSE(FindPreflightObjectRecord(UID{11})->clones.OutsideRecord());
  EXPECT_EQ(FindPreflightObjectRecord(UID{12}), nullptr);
}

TEST_F(PreflightObjectsTest, TheListGrowsFromEightByHalfAndClearsWhole) {
  // Growth happens only when a full list gets one more: the 9th record makes 8 into 12, the 13th
  // makes 12 into 18, the 19th makes 18 into 27.
  const std::uint32_t capacities[] = {8, 8, 12, 18, 27};
  const std::uint32_t counts[] = {1, 8, 9, 13, 19};
  std::uint32_t added = 0;
  for (int step = 0; step < 5; ++step) {
    while (added < counts[step]) AddPreflightAssetUse(UID{100 + added++}, 0, 0);
    EXPECT_EQ(PreflightObjects().Capacity(), capacities[step]) << counts[step];
  }
  // UIDs start at 100, so index 18 holds 118, which shows the newest record landed in its place
  // after the last growth.
  EXPECT_EQ(PreflightObjects()[18].frameUID, UID{118});
  PreflightObjects().Clear();
  EXPECT_EQ(PreflightObjects().Count(), 0u);
  // Clearing gives the storage back too, not just the records.
  EXPECT_EQ(PreflightObjects().Capacity(), 0u);
}

TEST_F(PreflightObjectsTest, CloneGroupsAreFoundByTheirCloneUid) {
  AddPreflightAssetUse(UID{10}, 0, 0);
  AddPreflightAssetUse(UID{10}, 1, 0);
  EXPECT_FALSE(IsPreflightCloneUID(UID{50}));
  // The pointer leads to the stored record itself, so the next search sees the clone UID written
  // here.
  FindPreflightObjectRecord(UID{10})->clones[1].cloneUID = UID{50};
  EXPECT_TRUE(IsPreflightCloneUID(UID{50}));
  EXPECT_FALSE(IsPreflightCloneUID(UID{10}));  // the frame itself is no clone
  // Entries without a clone never match the invalid UID.
  EXPECT_FALSE(IsPreflightCloneUID(kInvalidUID));
}

TEST_F(PreflightObjectsTest, AFrameListedTwiceIsFoundByItsFirstRecord) {
  // Stored results read back may list a frame twice; the first record takes its uses.
  PreflightObjectRecord first;
  first.frameUID = UID{7};
  first.referenceCopyUID = UID{1};
  PreflightObjectRecord second;
  second.frameUID = UID{7};
  second.referenceCopyUID = UID{2};
  PreflightObjects().Append(std::move(first));
  PreflightObjects().Append(std::move(second));
  ASSERT_NE(FindPreflightObjectRecord(UID{7}), nullptr);
  EXPECT_EQ(FindPreflightObjectRecord(UID{7})->referenceCopyUID, UID{1});
  // The lookup stops at the first record for the frame, so the second one gains no group.
  AddPreflightAssetUse(UID{7}, 3, 0);
  EXPECT_EQ(PreflightObjects()[0].clones.Count(), 1u);
  EXPECT_EQ(PreflightObjects()[1].clones.Count(), 0u);

  PreflightAssetEntries().push_back({PMString("C:\\a.png"), PMString("a.png"), PMString("OK"), 0});
  // One call empties both the asset entries and the object list.
  ClearPreflightLists();
  EXPECT_TRUE(PreflightAssetEntries().empty());
  EXPECT_EQ(PreflightObjects().Count(), 0u);
  EXPECT_EQ(FindPreflightObjectRecord(UID{7}), nullptr);
}

}  // namespace
