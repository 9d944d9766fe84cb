/*
 * Checks the entry points of the link report. Without a double there is no current report and an
 * add hands back the error it was given; with one, an add reaches the double only while no error
 * is pending.
 */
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
    // The text comes with its own length, so exactly oldLength characters are copied.
    added.assign(link.oldText, link.oldLength);
    return std::int16_t{0};
  });
  EXPECT_TRUE(HasCurrentReportDdf());
  EXPECT_EQ(AddStoryLinkToReport(args, 0), 0);
  EXPECT_EQ(added, "old");
  added.clear();
  EXPECT_EQ(AddStoryLinkToReport(args, 5), 5);  // an error pending reaches no double
  EXPECT_TRUE(added.empty());
  // The doubles outlive the test unless removed, and the second one holds a reference to the local
  // string.
  SetHasCurrentReportDdfForTesting(nullptr);
  SetAddStoryLinkToReportForTesting(nullptr);
  EXPECT_FALSE(HasCurrentReportDdf());
}

TEST(LinkReportTest, FrameLinksReachOnlyADouble) {
  FrameLinkReportArgs args;
  args.changeKind = 1;
  EXPECT_EQ(AddFrameLinkToReport(args, 0), 0);
  EXPECT_EQ(AddFrameLinkToReport(args, 4), 4);
  std::int16_t kind = -1;
  SetAddFrameLinkToReportForTesting([&](const FrameLinkReportArgs& link, std::int16_t) {
    kind = link.changeKind;
    return std::int16_t{2};
  });
  // With no error pending, the double's own answer comes back.
  EXPECT_EQ(AddFrameLinkToReport(args, 0), 2);
  EXPECT_EQ(kind, 1);
  kind = -1;
  EXPECT_EQ(AddFrameLinkToReport(args, 5), 5);
  // Still -1, so the pending 5 kept the double from being called.
  EXPECT_EQ(kind, -1);
  SetAddFrameLinkToReportForTesting(nullptr);
}

}  // namespace
