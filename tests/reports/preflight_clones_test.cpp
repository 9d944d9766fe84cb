#include "reports/preflight_clones.h"

#include <gtest/gtest.h>

#include "host/db/uid_ref.h"

namespace {

TEST(PreflightClonesTest, NoItemIsACloneUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  EXPECT_EQ(GetCloneFlagOfItem(item), 0);
  SetGetCloneFlagOfItemForTesting(
      [](const UIDRef& asked) { return asked.GetUID() == UID{5} ? 1 : 0; });
  EXPECT_EQ(GetCloneFlagOfItem(item), 1);
  EXPECT_EQ(GetCloneFlagOfItem(UIDRef(nullptr, UID{6})), 0);
  SetGetCloneFlagOfItemForTesting(nullptr);
  EXPECT_EQ(GetCloneFlagOfItem(item), 0);
}

}  // namespace
