// vtd run as a process from the build's bin folder, and a user folder of its own per test.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vtd_test {

struct Result {
  int exitCode = -1;
  std::string output;
};

inline std::string BinFolder() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string self(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/'));
}

// The checkout's examples, wherever the build folder lies: CMake names the folder.
inline std::string ExamplesFolder() {
  return VTD_EXAMPLES_DIR;
}

// vtd with the arguments as a shell reads them; its output joins stdout and stderr.
inline Result RunVtd(const std::string& arguments) {
  Result result;
  std::string command = "'" + BinFolder() + "/vtd' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A fresh user folder for each test, so that no run sees what an earlier one left.
class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vtd-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    userFolder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + userFolder_ + "'").c_str()); }

  std::string userFolder_;
};

}  // namespace vtd_test
