#include "reports/pass_through.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/db/uid_ref.h"

namespace {

TEST(PassThroughTest, TheToggleDoesNothingUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  ToggleImagePassThrough(item);
  std::vector<UID> toggled;
  SetToggleImagePassThroughForTesting(
      [&](const UIDRef& asked) { toggled.push_back(asked.GetUID()); });
  ToggleImagePassThrough(item);
  EXPECT_EQ(toggled, std::vector<UID>{UID{5}});
  SetToggleImagePassThroughForTesting(nullptr);
  ToggleImagePassThrough(item);
  EXPECT_EQ(toggled.size(), 1u);
}

}  // namespace
