// vtd as a user runs it: a process with a command line, an exit code and its output.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct Result {
  int exitCode = -1;
  std::string output;
};

std::string VtdPath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string self(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/')) + "/vtd";
}

Result RunVtd(const std::string& arguments) {
  Result result;
  std::string command = "'" + VtdPath() + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class VtdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vtd-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    userFolder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + userFolder_ + "'").c_str()); }
  std::string userFolder_;
};

TEST_F(VtdTest, InfoLoadsAndStartsThePlugIn) {
  Result r = RunVtd("--user-folder '" + userFolder_ + "' info");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("plug-in ID     0x1B9B00"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("drive C:       " + userFolder_), std::string::npos) << r.output;
}

// The examples lie two folders above the build's bin folder, in the checkout.
std::string ExamplesFolder() {
  std::string vtd = VtdPath();
  std::string bin = vtd.substr(0, vtd.find_last_of('/'));
  std::string build = bin.substr(0, bin.find_last_of('/'));
  return build.substr(0, build.find_last_of('/')) + "/examples";
}

TEST_F(VtdTest, DocListsTheChunksAndSavesAnIdenticalCopy) {
  Result r = RunVtd("--user-folder '" + userFolder_ + "' doc '" + ExamplesFolder() +
                    "/Sample.indd'");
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
