// vtd's data job as a user runs it, on the examples of the checkout: a process with a command
// line, an exit code and its output, reaching the plug-in only through its engine API.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/module_gateway.h"
#include "core/plugin_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "platform/paths.h"
#include "run/engine_api.h"
#include "tests/integration/vtd_runner.h"

namespace {

using vtd_test::BinFolder;
using vtd_test::ExamplesFolder;
using vtd_test::Result;
using vtd_test::RunVtd;

// A file that cannot be opened reads as an empty string, the same as an empty file, so the first
// test asserts that both examples are non-empty before it compares them with a later read.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A folder that does not exist gives an empty list, just as an empty folder does. The names come
// in the order readdir yields them, which is not sorted; comparing two of these lists is sound
// while the folder holds a single file.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      // Every folder lists itself and its parent; left in, they would break the count of one index
      // file.
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Each test starts with an empty user folder from the base class. That folder is the one thing two
// Data calls of the same test share, since every call runs a new process.
class VtdDataTest : public vtd_test::UserFolderTest {
 protected:
  // The arguments go to the shell as they stand, so that a test can pass several words at once.
  // Paths therefore have to arrive already quoted, as Examples returns them.
  Result Data(const std::string& arguments) {
    return RunVtd("--user-folder '" + userFolder_ + "' data " + arguments);
  }
  std::string Examples(const std::string& name) {
    return "'" + ExamplesFolder() + "/" + name + "'";
  }
  // Where the plug-in keeps its index files in the user folder.
  std::string IndexFolder() const {
    return userFolder_ + "/Users/User/AppData/Roaming/Quorvel/Voltrane Tag Display/Index Files";
  }
};

// The line break is part of the search, so the end of the line has to match: "record         1" is
// not found in "record         17". The start is not tied to a line start, so callers write the
// leading spaces themselves.
bool Holds(const std::string& output, const std::string& line) {
  return output.find(line + "\n") != std::string::npos;
}

// Two processes run on one user folder. What the second knows of the first can come only from the
// files left there: the stored definition and the index.
TEST_F(VtdDataTest, TheFirstRunBuildsTheIndexAndTheSecondFindsItAgain) {
  const std::string ddf = ReadFile(ExamplesFolder() + "/Sample.ddf");
  const std::string data = ReadFile(ExamplesFolder() + "/Sample.txt");
  ASSERT_FALSE(ddf.empty());
  ASSERT_FALSE(data.empty());

  // No record number is given here, and the run shows record 1; the second run below asks for
  // record 17.
  Result first = Data(Examples("Sample.ddf") + " " + Examples("Sample.txt"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Searched without Holds, because the line goes on after "taken from " with text the test does
  // not fix.
  EXPECT_NE(first.output.find("definition     Sample (taken from "), std::string::npos)
      << first.output;
  EXPECT_TRUE(Holds(first.output, "records        300")) << first.output;
  EXPECT_TRUE(Holds(first.output, "record         1")) << first.output;
  EXPECT_TRUE(Holds(first.output, "  Name         value     Hugo Lang")) << first.output;
  EXPECT_TRUE(Holds(first.output, "  City         value     Florence")) << first.output;
  EXPECT_TRUE(Holds(first.output, "  Price        value     42.13")) << first.output;
  EXPECT_TRUE(Holds(first.output, "  Notes        empty")) << first.output;

  // One data file has to give exactly one index file. The assertion also guards the access to
  // indexes[0] that follows.
  const std::vector<std::string> indexes = FilesIn(IndexFolder());
  ASSERT_EQ(indexes.size(), 1u);
  const std::string index = IndexFolder() + "/" + indexes[0];
  const std::string built = ReadFile(index);
  // Dated back, so that any rewrite of the index would show.
  utimbuf past{1000000000, 1000000000};
  ASSERT_EQ(utime(index.c_str(), &past), 0);

  Result second = Data(Examples("Sample.ddf") + " " + Examples("Sample.txt") + " 17");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // The first run reported the definition as taken from the DDF. This new process already has it
  // at start, so it was kept in the user folder and is not read in a second time.
  EXPECT_TRUE(Holds(second.output, "definition     Sample (already in the session's definitions)"))
      << second.output;
  EXPECT_TRUE(Holds(second.output, "record         17")) << second.output;
  EXPECT_TRUE(Holds(second.output, "  Name         value     Uwe Hahn")) << second.output;
  // A field without content is printed as "empty" and not as a value of no characters. In record
  // 17 that is City, which had a value in record 1.
  EXPECT_TRUE(Holds(second.output, "  City         empty")) << second.output;

  // The same single name has to come back: a second index beside the first, or one under a new
  // name, would make the lists differ.
  EXPECT_EQ(FilesIn(IndexFolder()), indexes);
  struct stat info {};
  ASSERT_EQ(stat(index.c_str(), &info), 0);
  // The date and the bytes are both needed: an index rebuilt with the same content would pass the
  // comparison of bytes and show only in its date.
  EXPECT_EQ(info.st_mtime, 1000000000);
  EXPECT_EQ(ReadFile(index), built);

  // The examples are only read.
  EXPECT_EQ(ReadFile(ExamplesFolder() + "/Sample.ddf"), ddf);
  EXPECT_EQ(ReadFile(ExamplesFolder() + "/Sample.txt"), data);
}

// The data has 300 records, so 301 is the first number past the end. That is no failure of the
// job: it exits with 0 and reports the missing record field by field.
TEST_F(VtdDataTest, ARecordPastTheDataHasNoRecordForAnyField) {
  Result r = Data(Examples("Sample.ddf") + " " + Examples("Sample.txt") + " 301");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> names = {"Badge",      "City",  "First City", "Name",  "Notes",
                                          "Notes Line", "Photo", "Price",      "Sheet", "_PageNum"};
  for (const std::string& name : names) {
    // "  Notes" is also the start of the "  Notes Line" row, so this search proves a name is
    // printed but not that it has a row of its own. The count below covers that.
    EXPECT_NE(r.output.find("  " + name), std::string::npos) << r.output;
  }
  std::size_t noRecords = 0;
  // The increment steps past the start of the last match; without it find would return the same
  // position for ever. The loop ends when find returns npos.
  for (std::size_t at = 0; (at = r.output.find("no record\n", at)) != std::string::npos; ++at) {
    ++noRecords;
  }
  EXPECT_EQ(noRecords, names.size()) << r.output;
}

// Code 2 stands for a command line that is incomplete or malformed, code 1 for a well-formed one
// whose files cannot be read or used.
TEST_F(VtdDataTest, FailuresEndWithAMessageAndANonZeroCode) {
  struct Case {
    std::string arguments;
    int exitCode;
    const char* message;
  };
  // "1x" shows that the whole argument has to be a number, not just its first digits. In the fifth
  // case Sample.txt stands in the DDF's place: it can be read, so the failure comes from its
  // content.
  const Case cases[] = {
      {Examples("Sample.ddf"), 2, "vtd: data needs"},
      {Examples("Sample.ddf") + " " + Examples("Sample.txt") + " 0", 2, "not a whole number"},
      {Examples("Sample.ddf") + " " + Examples("Sample.txt") + " 1x", 2, "not a whole number"},
      {Examples("None.ddf") + " " + Examples("Sample.txt"), 1, "vtd: cannot read"},
      {Examples("Sample.txt") + " " + Examples("Sample.txt"), 1, "holds no record definition"},
      {Examples("Sample.ddf") + " " + Examples("None.txt"), 1, "vtd: cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Data(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// The channel the data job uses: once the host has loaded the plug-in, both module
// interfaces stand on the session and answer the engine API.
TEST(EngineApiChannelTest, TheSessionOffersBothModuleInterfaces) {
  // Here the host runs inside the test process and no vtd is started, so the interfaces can be
  // asked for directly.
  host::testing::TestSession session;
  std::string error;
  ASSERT_TRUE(session.session().PlugIns().Load(
      platform::FromNativePath(BinFolder() + "/Voltrane Tag Display.pln"), error))
      << error;
  session.session().PlugIns().Startup();
  // Both interfaces get the same message and have to give the same answer, so a caller may use
  // either of them for it.
  for (InterfaceID id : {IID_IVORARASTELMOMODULE, IID_IVORATALLIVOMODULE}) {
    SCOPED_TRACE(id.Get());
    InterfacePtr<IVORAModule> module(GetExecutionContextSession(), id);
    ASSERT_TRUE(module);
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    // The plug-in answers by writing a text pointer through slot 0. Starting from null means that
    // a message left unanswered fails the comparison below, as EXPECT_STREQ accepts a null pointer
    // and reports a mismatch.
    const char* version = nullptr;
    args.slots[0].pointer = &version;
    ModuleMessage message{-1, 1408, &caller, &args};
    module->HandleMessage(&message);
    EXPECT_EQ(message.result, 0);
    EXPECT_STREQ(version, "17.7.5.2");
  }
  // Shut-down comes while the session is still alive; the session object goes only at the end of
  // the test.
  session.session().PlugIns().Shutdown();
}

}  // namespace

// --- vtd params -------------------------------------------------------------------------------

namespace {

// Derived from the data fixture for its Examples helper and user folder; the tests of the base
// class are not run again for it.
class VtdParamsTest : public VtdDataTest {
 protected:
  Result Params(const std::string& record, const std::string& text) {
    return RunVtd("--user-folder '" + userFolder_ + "' params " + Examples("Sample.ddf") + " " +
                  Examples("Sample.txt") + " " + record + " '" + text + "'");
  }
};

TEST_F(VtdParamsTest, TheTextComesBackWithTheRecordsValues) {
  struct Case {
    const char* record;
    const char* text;
    const char* printed;
  };
  // With record 2, <$Name> gives Olga Hahn while <$Name++> gives Ben Dorn, the name in the record
  // after it. The shell passes \<$Price\> unchanged, and the job prints it as <$Price> without
  // looking up a value. A name that is no field stays as written, whereas a known field without a
  // value, or one past the data, becomes "<no data>".
  const std::vector<Case> cases = {
      {"2", "Dear <$Name> of <$City>: <$Price> EUR", "Dear Olga Hahn of Krakow: 79.26 EUR"},
      {"2", "then <$Name++>, escaped \\<$Price\\>", "then Ben Dorn, escaped <$Price>"},
      {"1", "[$Name] in [$City]", "Hugo Lang in Florence"},
      // An empty field takes the preferences' no-data text, as a fetched link does.
      {"1", "<$Nope> stays, <$Notes> is empty", "<$Nope> stays, <no data> is empty"},
      {"301", "past the data: <$Name>", "past the data: <no data>"},
      {"2", "no placeholder", "no placeholder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result r = Params(c.record, c.text);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The whole output is compared, and it includes stderr, so the job may print nothing besides
    // the text and one line break.
    EXPECT_EQ(r.output, std::string(c.printed) + "\n");
  }
}

TEST_F(VtdParamsTest, ItNeedsFourArgumentsAndARecordFromOne) {
  // The DDF alone is one argument of the four. The second run has all four and fails on the value
  // of the record number, which counts from 1.
  EXPECT_EQ(RunVtd("--user-folder '" + userFolder_ + "' params " + Examples("Sample.ddf")).exitCode,
            2);
  Result zero = Params("0", "<$Name>");
  EXPECT_EQ(zero.exitCode, 2);
  EXPECT_NE(zero.output.find("not a whole number of 1 or more"), std::string::npos) << zero.output;
}

}  // namespace
