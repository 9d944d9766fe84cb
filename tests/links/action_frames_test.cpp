#include "links/action_frames.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionFramesTest, NothingIsCollectedAndZeroAnsweredUntilADoubleStandsIn) {
  EXPECT_EQ(CollectActionFrames(nullptr), 0);
  int collected = 0;
  SetCollectActionFramesForTesting([&](ITextModel*) { return ++collected; });
  EXPECT_EQ(CollectActionFrames(nullptr), 1);
  EXPECT_EQ(CollectActionFrames(nullptr), 2);
  SetCollectActionFramesForTesting(nullptr);
  EXPECT_EQ(CollectActionFrames(nullptr), 0);
}

}  // namespace
