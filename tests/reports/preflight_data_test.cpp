#include "reports/preflight_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(PreflightDataTest, NoListIsActiveAndNothingIsRecordedUntilADoubleStandsIn) {
  EXPECT_FALSE(IsPreflightDataActive());
  std::uint8_t active = 1;
  EXPECT_EQ(AddPreflightDataItem(nullptr, 0, "a.tif", 5, 0, 0, &active, 0), 0);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(AddPreflightDataItem(nullptr, 0, "a.tif", 5, 0, 0, &active, 8), 8);

  std::string recorded;
  SetIsPreflightDataActiveForTesting([] { return true; });
  SetAddPreflightDataItemForTesting([&](const ExtractionRecord*, std::int16_t frameFlag,
                                        const char* value, std::uint32_t length, std::uint16_t,
                                        std::int32_t assetIndex, std::uint8_t* on, std::int16_t) {
    recorded = std::string(value, length) + " " + std::to_string(frameFlag) + " " +
               std::to_string(assetIndex);
    *on = 1;
    return assetIndex > 3 ? kPreflightAssetIndexErr : std::int16_t{0};
  });
  EXPECT_TRUE(IsPreflightDataActive());
  EXPECT_EQ(AddPreflightDataItem(nullptr, 1, "b.pdf", 5, 0, 2, &active, 0), 0);
  EXPECT_EQ(recorded, "b.pdf 1 2");
  EXPECT_EQ(active, 1);
  EXPECT_EQ(AddPreflightDataItem(nullptr, 1, "b.pdf", 5, 0, 9, &active, 0),
            kPreflightAssetIndexErr);
  SetIsPreflightDataActiveForTesting(nullptr);
  SetAddPreflightDataItemForTesting(nullptr);
  EXPECT_FALSE(IsPreflightDataActive());
}

}  // namespace
