#include "links/var_table_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(VarTableRulesTest, NothingIsAppliedAndZeroAnsweredUntilADoubleStandsIn) {
  EXPECT_EQ(RunVarTableRules(nullptr), 0);
  SetRunVarTableRulesForTesting([](ITextModel*) { return 372; });
  EXPECT_EQ(RunVarTableRules(nullptr), 372);
  SetRunVarTableRulesForTesting(nullptr);
  EXPECT_EQ(RunVarTableRules(nullptr), 0);
}

}  // namespace
