#include "walk/selection_walkers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/core/pstr.h"

namespace {

TEST(SelectionWalkersTest, KeyChangeChangesNothingUntilATestStandsIn) {
  EXPECT_EQ(ChangeKeysInPageItem(nullptr, PStr("12"), 1), 0);

  std::string key;
  std::int16_t scope = 0;
  SetChangeKeysInPageItemForTesting([&](IHierarchy*, ConstStr255Param newKey, std::int16_t s) {
    key.assign(reinterpret_cast<const char*>(newKey + 1), newKey[0]);
    scope = s;
    return 3;
  });
  EXPECT_EQ(ChangeKeysInPageItem(nullptr, PStr("12"), 2), 3);
  EXPECT_EQ(key, "12");
  EXPECT_EQ(scope, 2);
  SetChangeKeysInPageItemForTesting(nullptr);
  EXPECT_EQ(ChangeKeysInPageItem(nullptr, PStr("12"), 1), 0);
}

}  // namespace
