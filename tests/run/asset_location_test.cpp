#include "run/asset_location.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/db/uid_ref.h"

namespace {

TEST(AssetLocationTest, NoItemIsA2DBarcodeUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 0), 0);
  std::int32_t passed = -1;
  SetIs2DBarcodeItemForTesting([&](const UIDRef& asked, std::int32_t passThrough) {
    passed = passThrough;
    return static_cast<std::uint8_t>(asked.GetUID() == UID{5} ? 1 : 0);
  });
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 4), 1);
  EXPECT_EQ(passed, 4);
  SetIs2DBarcodeItemForTesting(nullptr);
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 0), 0);
}

}  // namespace
