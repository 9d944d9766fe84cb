// vtd pass as a user runs it, on the pricing example of the checkout: a process with a
// command line, an exit code and its output, reaching the plug-in only through its engine API.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

// The pass tests work on the pricing example together with the sample definition and data, and
// write their results below the test's own user folder.
class VtdPassTest : public vtd_test::UserFolderTest {
 protected:
  Result Pass(const std::string& arguments) {
    return RunVtd("--user-folder '" + userFolder_ + "' pass " + arguments);
  }
  static std::string Example(const std::string& name) {
    return "'" + ExamplesFolder() + "/" + name + "'";
  }
  // The order is fixed: document, DDF, data. Options follow, and the caller adds the leading
  // space.
  static std::string Inputs() {
    return Example("Pricing.indd") + " " + Example("Sample.ddf") + " " + Example("Sample.txt");
  }
};

TEST_F(VtdPassTest, UsageErrorsEndWithCode2BeforeAnyMessage) {
  struct Case {
    std::string arguments;
    const char* message;
  };
  const std::string missing =
      "'" + userFolder_ + "/none.indd' " + Example("Sample.ddf") + " " + Example("Sample.txt");
  // At this stage --pages is checked for its form alone, two whole numbers joined by a dash.
  // Whether the range makes sense is left to the plug-in, so 2-1 passes here and is refused in the
  // last test. The options --records and --header, which merge takes, are unknown to pass.
  const Case cases[] = {
      {missing + " --pages 3", "is not FROM-TO of two whole numbers"},
      {missing + " --pages 1-x", "is not FROM-TO"},
      {missing + " --pages -1-2", "is not FROM-TO"},
      {missing + " --pages", "needs a value"},
      {missing + " --records 1-2", "pass does not know the option --records"},
      {missing + " --header on", "does not know the option"},
      {Example("Pricing.indd") + " " + Example("Sample.ddf"), "pass needs a document, a DDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Pass(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // No definition is reported, so the run ended while it was still reading its arguments.
    EXPECT_EQ(r.output.find("definition"), std::string::npos) << r.output;
  }
}

TEST_F(VtdPassTest, ThePassPullsEveryPriceTagInPlaceAndSavesTheDocument) {
  // Without --pages the pass covers the whole document, reported as "all pages".
  Result r = Pass(Inputs() + " --out '" + userFolder_ + "/priced.indd'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* line :
       {"definition     Sample", "pages          all pages\n", "  \"Prices from Florence\"\n",
        "  \"Hugo Lang\"\n  \"42.13 EUR\"\n", "  \"Ben Dorn\"\n  \"116.39 EUR\"\n",
        "  \"Paul Kern\"\n  \"70.65 EUR\"\n", "alerts         0\n", "last error     0\n",
        "warnings       none\n", "saved          C:\\priced.indd\n"}) {
    // Each expected tag joins a name and its price in one text, such as "Hugo Lang" and "42.13
    // EUR" on the next line, so a price pulled from another record would not match.
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }
  std::ifstream in(userFolder_ + "/priced.indd", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  // Looks into the saved file for the name from the last tag in the list above, since the output
  // alone would not prove that the values reached the document.
  EXPECT_NE(saved.find("Paul Kern"), std::string::npos);
}

// The range is well formed but runs backwards. The refusal comes from the plug-in as a status, so
// the job ends with 1, not with the 2 of a usage error.
TEST_F(VtdPassTest, APageRangeThePlugInRefusesFailsAndSavesNothing) {
  Result r = Pass(Inputs() + " --pages 2-1");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("setting the page range failed (status -6026)"), std::string::npos)
      << r.output;
  // The page range is set before anything is saved, so a refusal leaves no line about a saved
  // document.
  EXPECT_EQ(r.output.find("saved"), std::string::npos) << r.output;
}

}  // namespace
