// vtd's link job and the link listing of vtd doc, as a user runs them on the examples of the
// checkout.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

// A missing file and an empty one both give an empty string. Copying from rdbuf leaves the state
// of the input stream alone, so the test of it in the return tells whether the file could be
// opened.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return in ? bytes.str() : std::string();
}

// The tests share the Links.indd example as input. What they save goes below the user folder,
// which is new for each test.
class VtdLinkTest : public vtd_test::UserFolderTest {
 protected:
  // The job name is part of the arguments, because these tests run both link and doc.
  Result Vtd(const std::string& arguments) {
    return RunVtd("--user-folder '" + userFolder_ + "' " + arguments);
  }
  // Links comes quoted for the shell. Saved is a bare path, as ReadFile needs it, so a caller that
  // puts it on a command line adds the quotes.
  static std::string Links() { return "'" + ExamplesFolder() + "/Links.indd'"; }
  // The place a link run saves to when no --out is given. The job prints it as C:\Documents\Links
  // linked.indd, so the user folder plays the part of drive C:.
  std::string Saved() const { return userFolder_ + "/Documents/Links linked.indd"; }
};

// The link is checked twice: in the listing of the run that sets it, and by a second process that
// opens the saved document.
TEST_F(VtdLinkTest, ATextLinkIsSetReadBackAndSavedWhereDocListsIt) {
  const std::string original = ReadFile(ExamplesFolder() + "/Links.indd");
  // The range is story 33 from 0 to 5 with the end left out: it covers the five characters of
  // "Visit".
  Result r = Vtd("link " + Links() + " --text 33 0 5 Name --key P0003 --rule Upper");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // One search over five lines also checks that they follow each other directly and in this order.
  EXPECT_NE(r.output.find("set text link story 33 0-5 (status 0)\n"
                          "text link story 33 0-5 \"Visit\"\n"
                          "    extraction  \"Name\"\n"
                          "    key         \"P0003\"\n"
                          "    rule        \"Upper\"\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("saved          C:\\Documents\\Links linked.indd\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(ReadFile(ExamplesFolder() + "/Links.indd"), original);

  Result doc = Vtd("doc '" + Saved() + "'");
  ASSERT_EQ(doc.exitCode, 0) << doc.output;
  // The new link comes before the one after it in the same story.
  const std::size_t set = doc.output.find("text link story 33 0-5 \"Visit\"\n");
  const std::size_t next = doc.output.find("text link story 33 6-12 \"[City]\"\n");
  // Both positions have to be checked before they are compared: npos is the largest value, so a
  // missing second link would still satisfy the order.
  EXPECT_NE(set, std::string::npos) << doc.output;
  EXPECT_NE(next, std::string::npos) << doc.output;
  EXPECT_LT(set, next);
}

// With --out the document goes to the path given, here in a folder the test does not create
// itself. No rule is passed, so the expected text ends with the key.
TEST_F(VtdLinkTest, AFrameLinkIsSetAndSavedAsTheFileGiven) {
  Result r = Vtd("link " + Links() + " --frame 35 Sheet --key P0009 --out '" + userFolder_ +
                 "/out/framed.indd'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame link 35 (status 0)\n"
                          "    extraction  \"Sheet\"\n"
                          "    key         \"P0009\"\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(ReadFile(userFolder_ + "/out/framed.indd").empty());
}

TEST_F(VtdLinkTest, DocListsFrameLinksAndTextLinksInCellsWithEveryField) {
  Result r = Vtd("doc " + Links());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The full field block of one link. Fields that were not set are printed as empty quotes and the
  // aux keys as "none", so each field has its line even without content.
  EXPECT_NE(r.output.find("frame link 38\n"
                          "    extraction  \"Name\"\n"
                          "    key         \"P0002\"\n"
                          "    rule        \"\"\n"
                          "    criteria    \"\"\n"
                          "    style       \"\"\n"
                          "    notes       \"\", \"\", \"\"\n"
                          "    aux keys    none\n"
                          "    page        \"1\" (index 0)\n"
                          "    locked      0\n"),
            std::string::npos)
      << r.output;
  // The table's second row: its cells' links come in their place in the story.
  const std::size_t name = r.output.find("text link story 28 20-26 \"[Name]\"\n");
  const std::size_t price = r.output.find("text link story 28 27-34 \"[Price]\"\n");
  EXPECT_NE(name, std::string::npos) << r.output;
  EXPECT_NE(price, std::string::npos) << r.output;
  // Positions count through the whole story and not per cell: "[Name]" takes 20 to 26 and
  // "[Price]" 27 to 34, which leaves one position between the two cells' texts.
  EXPECT_LT(name, price);
  EXPECT_NE(r.output.find("    bounds      left 72.00, right 108.00, top 72.00, bottom 86.40 "
                          "(pasteboard)\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("(identical)"), std::string::npos) << r.output;
}

// Code 2 is for arguments that do not form a valid command, code 1 for a valid command that the
// document or the file system refuses. "0 x" is no range at all, while "5 99" is one that merely
// runs past the story.
TEST_F(VtdLinkTest, ExitCodesSayWhatFailed) {
  struct Case {
    const char* what;
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"no extraction record", "link " + Links() + " --frame 35", 2},
      {"both a frame and a text", "link " + Links() + " --frame 35 --text 33 0 5 Name", 2},
      {"neither", "link " + Links() + " Name", 2},
      {"a range that is no number", "link " + Links() + " --text 33 0 x Name", 2},
      {"an unknown option", "link " + Links() + " --frame 35 Name --bogus", 2},
      {"a range past the story", "link " + Links() + " --text 33 5 99 Name", 1},
      {"an unknown item", "link " + Links() + " --frame 9999 Name", 1},
      {"a missing document", "link '" + userFolder_ + "/none.indd' --frame 35 Name", 1},
      {"a save that fails", "link " + Links() + " --frame 35 Name --out /proc/none/x.indd", 1},
  };
  // The cases share one user folder, so the check after the loop covers each run that would have
  // saved to the default place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Vtd(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  }
  // A link that was not set leaves no document behind.
  EXPECT_TRUE(ReadFile(Saved()).empty());
}

}  // namespace
