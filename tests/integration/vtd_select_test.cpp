// vtd's select job as a user runs it on the examples of the checkout.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

// Drives the select job through the real command line. The cases look for fragments of the output
// rather than whole texts, and parse it only where the UIDs themselves matter.
class VtdSelectTest : public vtd_test::UserFolderTest {
 protected:
  // Only the user folder is quoted here; the rest goes in as it stands, so a case quotes its own
  // paths, as Links() does.
  Result Select(const std::string& arguments) {
    return RunVtd("--user-folder '" + userFolder_ + "' select " + arguments);
  }
  static std::string Links() { return "'" + ExamplesFolder() + "/Links.indd'"; }

  // The UIDs listed under "target frames".
  static std::vector<std::string> TargetFrames(const std::string& output) {
    std::vector<std::string> uids;
    std::istringstream lines(output);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
      // rfind with position 0 matches only at the start of the line. The lines "target frames", "
      // 245", "link x" give {"245"}: the heading opens the list and the first line without the
      // two-space indent closes it.
      if (line.rfind("target frames", 0) == 0) {
        inList = true;
      } else if (inList && line.rfind("  ", 0) == 0) {
        uids.push_back(line.substr(2));
      } else {
        inList = false;
      }
    }
    return uids;
  }
};

TEST_F(VtdSelectTest, APageSelectsItsItemsAndPrintsTheirFramesAndLink) {
  Result page = Select(Links() + " --page 1");
  ASSERT_EQ(page.exitCode, 0) << page.output;
  EXPECT_NE(page.output.find("(status 0)"), std::string::npos) << page.output;
  EXPECT_NE(page.output.find("link "), std::string::npos) << page.output;
  const std::vector<std::string> frames = TargetFrames(page.output);
  // Stops the test here, since front() on an empty vector is undefined.
  ASSERT_FALSE(frames.empty()) << page.output;

  // One of those frames selected by its UID is its own target frame.
  Result one = Select(Links() + " " + frames.front() + " --keep-groups");
  ASSERT_EQ(one.exitCode, 0) << one.output;
  // Comparing whole vectors also rules out further frames beside the chosen one.
  EXPECT_EQ(TargetFrames(one.output), std::vector<std::string>{frames.front()}) << one.output;
}

TEST_F(VtdSelectTest, WhatTheDocumentLacksEndsWithCode2BeforeAnyMessage) {
  // Two UIDs and a page number, all well formed, so the refusal comes from looking into the
  // document and not from parsing.
  for (const std::string& arguments :
       {Links() + " 999999", Links() + " 1", Links() + " --page 999"}) {
    SCOPED_TRACE(arguments);
    Result r = Select(arguments);
    EXPECT_EQ(r.exitCode, 2);
    // The exit code is the only sign of this failure, unlike the usage errors below, which share
    // code 2 but print a message.
    EXPECT_EQ(r.output, "");
  }
}

TEST_F(VtdSelectTest, UsageErrorsEndWithCode2) {
  struct Case {
    std::string arguments;
    const char* message;
  };
  // In order: neither a page nor UIDs, a page number below 1, a list with a part that is no
  // number, and an unknown option after a valid UID.
  const Case cases[] = {
      {Links(), "select needs a document"},
      {Links() + " --page 0", "--page needs a page number"},
      {Links() + " 12,x", "UIDs as numbers"},
      {Links() + " 12 --all", "does not know the option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Select(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
