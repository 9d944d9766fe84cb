// vtd as a user runs it: a process with a command line, an exit code and its output.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/io/document_file.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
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
  // The story's tags, the one in the table's cell among them, and the table's data tag in
  // its stored form.
  for (const char* line :
       {"story 37, 58 characters\n", "  data tag 7+8 \"SKU-1001\": stamp 1, owner \"Rastelmo\"",
        "  data tag 51+5 \"12.50\": stamp 2, owner \"Rastelmo\"", "  table 38 at 32, 2 x 2\n",
        "    override 0xE2C19, 219 bytes stored\n"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
}

// Whatever a tag's text holds, it is listed on one line, and tags of one stamp over several
// runs are one tag.
TEST_F(VtdTest, DocListsEachDataTagOnOneLine) {
  const std::string file = userFolder_ + "/tags.indd";
  {
    host::testing::TestSession test;
    host::testing::DocumentBuilder doc;
    // Settings that name a definition of their own, so the plug-in leaves the document as
    // it is and the copy stays identical.
    std::vector<std::uint8_t> settings(620, 0);
    settings[60] = 1;
    settings[61] = 'D';
    doc.SetDocSlug({{host::testing::SlugTag("ZRKs"), settings}});
    const UIDRef story = doc.AddStory(u"say \"hi\"\rthere\tnow");
    doc.AddTag(story, 4, 10, 3, {1, 2, 3});
    const UID bold = doc.AddCharacterStyle("Bold");
    doc.ApplyStyle(story, 6, 2, bold, kCharAttrStrandBoss);
    host::testing::TextTag pricing;
    pricing.stamp = 4;
    pricing.owner = "Tallivo";
    pricing.attributeClass = kPricingDataTagTextAttrBoss;
    pricing.hasData = false;
    doc.AddTag(story, 14, 3, pricing);
    std::string text, error;
    ASSERT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
    std::ofstream(file, std::ios::binary) << text;
  }
  Result r = RunVtd("--user-folder '" + userFolder_ + "' doc '" + file + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("  data tag 4+10 \"\\\"hi\\\"\\rthere\": stamp 3, owner \"Rastelmo\", 3 "
                          "bytes of data\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("  data tag 14+3 \"\\u0009no\": stamp 4, owner \"Tallivo\", 0 bytes of "
                          "data (pricing mode)\n"),
            std::string::npos)
      << r.output;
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
