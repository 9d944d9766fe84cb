// vtd's record search as a user runs it on the checkout's examples: the records and values
// the engine API's search gives, and an exit code for each way it ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

class VtdSearchTest : public vtd_test::UserFolderTest {
 protected:
  Result Search(const std::string& arguments) {
    const std::string examples = "'" + ExamplesFolder() + "/";
    return RunVtd("--user-folder '" + userFolder_ + "' search " + examples + "Sample.ddf' " +
                  examples + "Sample.txt' " + arguments);
  }
};

bool Holds(const std::string& output, const std::string& line) {
  return output.find(line + "\n") != std::string::npos;
}

TEST_F(VtdSearchTest, MatchesAreNumberedPastTheHeaderTheEngineReports) {
  struct Case {
    const char* arguments;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // P0013 is the data's thirteenth line: record 12 once the first line is the header.
      {"City florence --result Name",
       {"header         the first record, skipped", "matches        22",
        "  record 12    Leon Imhof", "  record 24    Paul Fuchs"}},
      {"City Florence --result Name --exact", {"matches        22"}},
      {"City florence --result Name --exact", {"matches        0"}},
      {"Name 'Anna Kern' --result Price --distinct",
       {"  record 19    25.60", "  record 79    85.40"}},
      {"City --distinct",
       {"result         City (distinct values)", "matches        13", "  record 1     Krakow",
        "  record 12    Florence"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = Search(c.arguments);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const std::string& line : c.lines) EXPECT_TRUE(Holds(r.output, line)) << r.output;
  }
}

TEST_F(VtdSearchTest, EachFailureHasItsExitCodeAndALine) {
  struct Case {
    std::string arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"", 2, "vtd: search needs"},
      {"City a b", 2, "vtd: search needs"},
      {"City --result", 2, "vtd: --result needs a field"},
      {"City --fast", 2, "vtd: search knows no option --fast"},
      {"Nope x", 1, "vtd: the search failed (status -6073)"},
      {"City x --result Nope", 1, "vtd: the search failed (status -6074)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = Search(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// In a fresh user folder, where no index recorded for the definition stands in for the file.
TEST_F(VtdSearchTest, AMissingDataFileEndsWithCode1) {
  const Result missing = RunVtd("--user-folder '" + userFolder_ + "' search '" + ExamplesFolder() +
                                "/Sample.ddf' '" + ExamplesFolder() + "/None.txt' City");
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("vtd: cannot open"), std::string::npos) << missing.output;
}

}  // namespace
