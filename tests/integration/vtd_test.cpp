// vtd as a user runs it: a process with a command line, an exit code and its output.
#include <gtest/gtest.h>

#include <string>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

using VtdTest = vtd_test::UserFolderTest;

TEST_F(VtdTest, InfoLoadsAndStartsThePlugIn) {
  Result r = RunVtd("--user-folder '" + userFolder_ + "' info");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("plug-in ID     0x1B9B00"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("drive C:       " + userFolder_), std::string::npos) << r.output;
}

TEST_F(VtdTest, DocListsTheChunksAndSavesAnIdenticalCopy) {
  Result r =
      RunVtd("--user-folder '" + userFolder_ + "' doc '" + ExamplesFolder() + "/Sample.indd'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("'ZRKs' 620 bytes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(identical)"), std::string::npos) << r.output;
}

TEST_F(VtdTest, DocOfAMissingFileFails) {
  Result r = RunVtd("--user-folder '" + userFolder_ + "' doc '" + userFolder_ + "/none.indd'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot open"), std::string::npos) << r.output;
}

TEST_F(VtdTest, UsageErrorsEndWithAOneLineMessage) {
  for (const char* arguments : {"", "frobnicate", "--bogus info", "--user-folder"}) {
    Result r = RunVtd(arguments);
    EXPECT_EQ(r.exitCode, 2) << arguments;
    EXPECT_EQ(r.output.rfind("vtd: ", 0), 0u) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
  }
}

TEST_F(VtdTest, HelpListsTheJobs) {
  Result r = RunVtd("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("info"), std::string::npos);
}

}  // namespace
