// vtd's build jobs as a user runs them, on the examples of the checkout: a process with a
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

// The tests run two jobs, merge and pull, on the same kind of input: a template, a definition and
// a data file, in this order on the command line.
class VtdMergeTest : public vtd_test::UserFolderTest {
 protected:
  // The job is a parameter of its own so that a test can put the same arguments to merge and to
  // pull.
  Result Vtd(const std::string& job, const std::string& arguments) {
    return RunVtd("--user-folder '" + userFolder_ + "' " + job + " " + arguments);
  }
  static std::string Example(const std::string& name) {
    return "'" + ExamplesFolder() + "/" + name + "'";
  }
  // A template, the example definition and the example data.
  static std::string Inputs(const std::string& document = "Merge.indd") {
    // Only the template varies between tests. A record number or options are appended by the
    // caller, with a leading space.
    return Example(document) + " " + Example("Sample.ddf") + " " + Example("Merge.txt");
  }
};

// Arguments are checked in full before any work starts, so a wrong option is reported even though
// the document named with it does not exist.
TEST_F(VtdMergeTest, UsageErrorsEndWithCode2BeforeAnyMessage) {
  struct Case {
    const char* job;
    std::string arguments;
    const char* message;
  };
  // The missing document shows that nothing was opened or sent.
  const std::string missing =
      "'" + userFolder_ + "/none.indd' " + Example("Sample.ddf") + " " + Example("Merge.txt");
  // The range has to be two numbers from 1 on in rising order: 0-3 fails on its start, 5-4 on its
  // order, and 3 on the missing second number. -1-2 is taken as the value of --records in spite of
  // its leading dash, as the message about the range shows.
  const Case cases[] = {
      {"merge", missing + " --records 0-3", "is not FROM-TO with 1 <= FROM <= TO"},
      {"merge", missing + " --records 5-4", "is not FROM-TO"},
      {"merge", missing + " --records 3", "is not FROM-TO"},
      {"merge", missing + " --records 2-x", "is not FROM-TO"},
      {"merge", missing + " --records -1-2", "is not FROM-TO"},
      {"merge", missing + " --range-mode 2", "is not 1, 3, 4 or 5"},
      {"merge", missing + " --header yes", "takes on or off"},
      {"merge", missing + " --out", "needs a value"},
      {"merge", missing + " --pages 1-2", "does not know the option"},
      {"merge", Example("Merge.indd") + " " + Example("Sample.ddf"), "needs a document, a DDF"},
      {"pull", missing + " 0", "not a whole number"},
      {"pull", Example("Merge.indd"), "pull needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Vtd(c.job, c.arguments);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // A run that gets as far as its definition prints a line with this word, so its absence shows
    // that the job stopped before that.
    EXPECT_EQ(r.output.find("definition"), std::string::npos) << r.output;
  }
}

TEST_F(VtdMergeTest, ADocumentWithoutLinksIsRefusedWhenTheBuildIsArmed) {
  // Both jobs arm the build in the same way, so they have to fail with the same status. The link
  // count is still printed, which tells the user the cause, and no document is saved.
  for (const char* job : {"merge", "pull"}) {
    SCOPED_TRACE(job);
    Result r = Vtd(job, Inputs("Layout.indd"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("arming the build failed (status -6024)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("links          0\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("saved"), std::string::npos) << r.output;
  }
}

TEST_F(VtdMergeTest, AMissingInputFailsWithCode1) {
  // The arguments are complete and well formed, so the failure is one of reading the DDF and ends
  // with 1 instead of 2.
  Result r =
      Vtd("merge", Example("Merge.indd") + " " + Example("None.ddf") + " " + Example("Merge.txt"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("vtd: cannot read"), std::string::npos) << r.output;
}

TEST_F(VtdMergeTest, TheTemplateIsBuiltForTheRangeAndSavedInTheUserFolder) {
  // The range 1-4 includes both ends. Four records at two a page make the two pages expected
  // afterwards, grown from the template's one.
  Result r = Vtd("merge", Inputs() + " --records 1-4 --header on --range-mode 1 --out '" +
                              userFolder_ + "/built.indd'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* line :
       {"range          1 to 4\n", "links          8\n", "per page       2\n", "range mode     1\n",
        "pages before   1\n", "pages after    2\n", "alerts         0\n", "last error     0\n",
        "warnings       none\n", "saved          C:\\built.indd\n"}) {
    // Each line is searched for on its own, so the order in which the job prints them is not fixed
    // here.
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }
  // The saved document holds the four records, two a page.
  std::ifstream in(userFolder_ + "/built.indd", std::ios::binary);
  // Reads the saved file as raw bytes and looks for the finished sentences in it, so the proof
  // does not rest on what the job reports about itself.
  const std::string built((std::istreambuf_iterator<char>(in)), {});
  for (const char* text : {"Hugo Lang of Florence: 42.13 EUR", "Olga Hahn of Krakow: 79.26 EUR",
                           "Ben Dorn of Dresden: 116.39 EUR", "Ida Otto of Innsbruck: 33.52 EUR"}) {
    EXPECT_NE(built.find(text), std::string::npos) << text;
  }
}

// Without a range every record is built once, from the first: six records, two a page.
TEST_F(VtdMergeTest, WithoutARangeEveryRecordIsBuiltOnce) {
  Result r = Vtd("merge", Inputs() + " --header on --range-mode 1");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The page count shows that no record is built twice: 6 records / 2 a page = 3 pages, and a
  // further round through the data would need more.
  for (const char* line : {"range          all records\n", "pages after    3\n",
                           "records        0 missing, 0 module failures, 0 data errors\n"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }
}

TEST_F(VtdMergeTest, PullPrintsTheStoriesAndTheLinkedFramesOfOneRecordAndSavesNothing) {
  // The record number is the fourth argument and sets where the build starts. The range is 2 to 2,
  // yet the page is filled to its end, so the values of record 3 are printed too.
  Result r = Vtd("pull", Inputs() + " 2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Records 2 and 3 fill the page's two places.
  for (const char* line :
       {"range          2 to 2\n", "pages after    1\n", "  \"Olga Hahn of Krakow: 79.26 EUR\"\n",
        "  \"Ben Dorn of Dresden: 116.39 EUR\"\n", "on page 1\n  text\n    \"Krakow\"\n",
        "on page 1\n  text\n    \"Dresden\"\n"}) {
    // Story texts are indented by two spaces; the text of a linked frame stands below its "on
    // page" line with four. The leading spaces in the expected lines tell the two apart.
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }
  // The word would appear in the line naming the output file, so its absence shows that pull
  // reported no saved document.
  EXPECT_EQ(r.output.find("saved"), std::string::npos) << r.output;
}

// The links example's data has no header record: its record 2 is P0002, whose values every
// link shows whatever its key.
TEST_F(VtdMergeTest, PullOfTheLinksExampleWithoutAHeaderShowsItsRecord) {
  // Here the links come from the document itself and carry keys of their own, while the record is
  // picked by its number, 2.
  Result r = Vtd("pull", Example("Links.indd") + " " + Example("Sample.ddf") + " " +
                             Example("Sample.txt") + " 2 --header off");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The first two lines are stories in which the link is part of a sentence; the last, indented by
  // four, is a linked frame.
  for (const char* line : {"  \"Olga Hahn lives in Krakow.\"\n", "  \"Visit Krakow again.\"\n",
                           "    \"Olga Hahn\"\n"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }
  // The value of --header is checked by pull as well as by merge: a word other than on or off is
  // refused with the same message.
  EXPECT_NE(Vtd("pull", Inputs() + " 2 --header maybe").output.find("takes on or off"),
            std::string::npos);
}

}  // namespace
