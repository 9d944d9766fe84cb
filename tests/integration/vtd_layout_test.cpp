// vtd layout as a user runs it on the layout example.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

using VtdLayoutTest = vtd_test::UserFolderTest;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(VtdLayoutTest, LayoutPrintsPagesBoundsRotationAndLinesAndSavesNothing) {
  const std::string file = ExamplesFolder() + "/Layout.indd";
  const std::string before = ReadFile(file);
  Result r = RunVtd("--user-folder '" + userFolder_ + "' layout '" + file + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {
           // The thread: two lines on the first page, the rest on the second.
           "  item 26  page 1  (72.00, 72.00, 272.00, 112.00)  rotation 0.00\n"
           "    lines 0+33 33+33  overset no\n",
           "  item 30  page 2  (72.00, 72.00, 272.00, 272.00)  rotation 0.00\n"
           "    lines 66+32  overset no\n",
           // The turned frame's box grows about its centre.
           "  item 34  page 1  (294.20, 378.35, 405.80, 471.65)  rotation 30.00\n",
           // The group, its members after it.
           "  item 35  page 1  (72.00, 500.00, 372.00, 700.00)  rotation 0.00\n"
           "    item 36  page 1  (72.00, 500.00, 172.00, 600.00)  rotation 0.00\n"
           "    item 37  page 1  (222.00, 550.00, 372.00, 700.00)  rotation 0.00\n",
           "  item 38  pasteboard  (-250.00, 100.00, -50.00, 200.00)  rotation 0.00\n",
       }) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
  EXPECT_EQ(ReadFile(file), before);

  r = RunVtd("--user-folder '" + userFolder_ + "' layout '" + userFolder_ + "/none.indd'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  r = RunVtd("--user-folder '" + userFolder_ + "' layout");
  EXPECT_EQ(r.exitCode, 2) << r.output;
}

}  // namespace
