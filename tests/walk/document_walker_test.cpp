#include "walk/document_walker.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DocumentWalkerTest, WalksNothingUntilATestStandsInAndCountsFromZero) {
  std::uint32_t frames = 9;
  std::uint32_t chars = 4;
  std::int16_t abort = 0;
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 0, 0, 2, 1, 1, &frames, &chars, &abort, 0), 0);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(chars, 4u);
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 0, 0, 2, 1, 1, nullptr, nullptr, nullptr, 0),
            0);

  // The stand-in receives every option as given, and the frame count already cleared.
  std::uint32_t seenFrames = 1;
  std::uint32_t seenItemMode = 0;
  SetWalkDocumentForTesting([&](IPMUnknown*, IFrameCallback*, IStoryCallback*, std::uint32_t first,
                                std::uint32_t last, std::uint32_t itemMode, std::int16_t,
                                std::int16_t, std::uint32_t* frameCount, std::uint32_t*,
                                std::int16_t*, std::int16_t walkHidden) {
    seenFrames = *frameCount;
    seenItemMode = itemMode;
    return static_cast<std::int32_t>(first + last + walkHidden);
  });
  frames = 9;
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 2, 5, 3, 1, 1, &frames, &chars, &abort, 1), 8);
  EXPECT_EQ(seenFrames, 0u);
  EXPECT_EQ(seenItemMode, 3u);
  SetWalkDocumentForTesting(nullptr);
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 2, 5, 3, 1, 1, &frames, &chars, &abort, 1), 0);
}

}  // namespace
