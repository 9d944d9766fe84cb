#include "reports/link_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(LinkReportTest, NoEntryIsCurrentAndAddsPassTheErrorOnUntilADoubleStandsIn) {
  EXPECT_FALSE(HasCurrentReportDdf());
  StoryLinkReportArgs args;
  args.oldText = "old";
  args.oldLength = 3;
  EXPECT_EQ(AddStoryLinkToReport(args, 0), 0);
  EXPECT_EQ(AddStoryLinkToReport(args, 12), 12);

  std::string added;
  SetHasCurrentReportDdfForTesting([] { return true; });
  SetAddStoryLinkToReportForTesting([&](const StoryLinkReportArgs& link, std::int16_t) {
    added.assign(link.oldText, link.oldLength);
    return std::int16_t{0};
  });
  EXPECT_TRUE(HasCurrentReportDdf());
  EXPECT_EQ(AddStoryLinkToReport(args, 0), 0);
  EXPECT_EQ(added, "old");
  added.clear();
  EXPECT_EQ(AddStoryLinkToReport(args, 5), 5);  // an error pending reaches no double
  EXPECT_TRUE(added.empty());
  SetHasCurrentReportDdfForTesting(nullptr);
  SetAddStoryLinkToReportForTesting(nullptr);
  EXPECT_FALSE(HasCurrentReportDdf());
}

}  // namespace
