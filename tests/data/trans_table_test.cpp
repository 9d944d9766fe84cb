/*
 * Checks the translation tables that replace or drop single bytes of imported and exported text.
 * Lines are first parsed on their own; then whole table files are written to the session's folder,
 * loaded by name and applied to short texts. A loaded table stays in shared state together with
 * its name and file date, which decide whether a later load reads the file again, so the fixture
 * clears the tables before and after each of its tests. The last tests cover the folder, the paths
 * and the template file.
 */
#include "data/trans_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/files.h"
#include "tests/core/pstr.h"

namespace {

namespace fs = std::filesystem;
using host::AlertKind;

// The table folder as the engine sees it. NativeFolder() spells the same folder on the host's
// disk, so a change to one needs the same change in the other.
constexpr const char* kFolder =
    "C:\\Users\\User\\AppData\\Roaming\\Quorvel\\Voltrane Tag Display\\TransTable";

class TransTableTest : public ::testing::Test {
 protected:
  // The globals are copied before the test runs and put back in the destructor, after TearDown.
  TransTableTest() : saved_(Globals()) {}
  ~TransTableTest() override { Globals() = saved_; }

  void SetUp() override {
    // A table left by an earlier test would still be applied, and a file with the same name and
    // date would not be read again.
    ClearTransTables();
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    // ^0 takes the table's name and ^1 the line number; the test of bad lines searches the alert
    // for both.
    session_.session().Strings().Add(kTransTableReadErrorKey, u"Table \"^0\": line ^1 is bad.");
  }
  void TearDown() override {
    user_.VerifyAllConsumed();
    ClearTransTables();
  }

  std::string NativeFolder() const {
    return session_.userFolder() +
           "/Users/User/AppData/Roaming/Quorvel/Voltrane Tag Display/TransTable";
  }
  std::string WindowsPath(const std::string& name) const {
    return std::string(kFolder) + "\\" + name;
  }
  void WriteTable(const std::string& name, const std::string& bytes) {
    // Also creates the folder, so a test that needs the folder to be new must not call this first.
    // The binary mode below keeps CR LF and LF exactly as given.
    fs::create_directories(NativeFolder());
    std::ofstream(NativeFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void SetDate(const std::string& name, std::uint32_t date) {
    ASSERT_TRUE(platform::SetModificationTime(WindowsPath(name), date));
  }
  std::size_t AlertCount() { return session_.session().Alerts().Log().size(); }

  // The import table applied to text.
  static std::string Import(std::string text) {
    // Goes in as the number of bytes and comes back smaller when bytes are dropped; the table
    // works in place, so the leftover tail is cut off below.
    std::int32_t length = static_cast<std::int32_t>(text.size());
    ApplyImportTransTable(text.data(), &length);
    return text.substr(0, static_cast<std::size_t>(length));
  }

  host::testing::TestSession session_;
  EngineGlobals saved_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

TEST(TransTableLineTest, EntryLinesParseInTheirThreeForms) {
  struct Case {
    const char* line;
    std::optional<int> source;  // none: the line is not an entry
    std::optional<int> target;  // none: the byte is dropped
  };
  // The line is trimmed at both ends, of byte CA too, and then split at its last TAB. That is why
  // "<\t>\t0" has a TAB as its source, while "65\t66\t67" is left with "65\t66" as a source and is
  // refused. A byte is written as one to three decimal digits up to 255, as $ with two hex digits,
  // or as one character in angle brackets. A source without a target means that the byte is
  // dropped.
  const Case cases[] = {
      {"65\t66", 65, 66},
      {"$41\t<C>", 0x41, 'C'},
      {"$4a\t$4B", 0x4A, 0x4B},
      {"<\t>\t0", '\t', 0},  // the character between the brackets may be a TAB
      {"<A>\t<>>", 'A', '>'},
      {"0\t255", 0, 255},
      {"9", 9, std::nullopt},
      {"9\t", 9, std::nullopt},  // the trailing TAB is trimmed away
      {"  65\t66 \xCA", 65, 66},
      {"65 \t66", std::nullopt, std::nullopt},  // a blank before the TAB
      {"0x41\t66", std::nullopt, std::nullopt},
      {"256\t1", std::nullopt, std::nullopt},
      {"0065\t1", std::nullopt, std::nullopt},  // more than three digits
      {"65\t-1", std::nullopt, std::nullopt},
      {"$4G\t1", std::nullopt, std::nullopt},
      {"$411\t1", std::nullopt, std::nullopt},
      {"<A\t1", std::nullopt, std::nullopt},
      {"65\t66\t67", std::nullopt, std::nullopt},  // split at the last TAB
      {"65\t\t66", std::nullopt, std::nullopt},
      {"A\t66", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::uint8_t source = 77;
    std::uint8_t target = 77;
    // Starts as true so that a line without a target has to clear it.
    bool hasTarget = true;
    const std::int16_t result = ParseTransTableLine(PStr(c.line), &source, &target, &hasTarget);
    if (!c.source) {
      EXPECT_EQ(result, -1);
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(source, *c.source);
    EXPECT_EQ(hasTarget, c.target.has_value());
    if (c.target) {
      EXPECT_EQ(target, *c.target);
    }
  }
}

TEST(TransTableLineTest, HexBytesAreADollarAndExactlyTwoDigits) {
  struct Case {
    const char* token;
    int value;  // -1: refused
  };
  for (const Case& c : {Case{"$41", 0x41}, Case{"$ff", 255}, Case{"$0A", 10}, Case{"$4", -1},
                        Case{"$411", -1}, Case{"41", -1}, Case{"$g1", -1}, Case{"#41", -1}}) {
    SCOPED_TRACE(c.token);
    std::uint8_t value = 7;
    const std::int16_t result = ParseHexByte(PStr(c.token), &value);
    EXPECT_EQ(result, c.value < 0 ? -1 : 0);
    // A refused token must leave the old value, 7, in place.
    EXPECT_EQ(value, c.value < 0 ? 7 : c.value);
  }
}

TEST_F(TransTableTest, ALoadedTableMapsAndDropsBytes) {
  // A becomes B, B becomes C and the TAB, byte 9, is dropped. The last line would turn TAB into A,
  // but its semicolon makes it a comment.
  WriteTable("latin", "; comment\r\n65\t66\r\n$42\t<C>\r\n\r\n9\r\n;9\t65");
  ASSERT_EQ(LoadImportTransTable(PStr("latin")), 0);
  // Each byte is translated once: the A that becomes B is not taken on to C.
  EXPECT_EQ(Import("AB\tA"), "BCB");
  EXPECT_EQ(AlertCount(), 0u);
  // The export instance is separate.
  std::string text = "AB";
  std::int32_t length = 2;
  ApplyExportTransTable(text.data(), &length);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(length, 2);

  // Later lines override earlier ones; dropping everything leaves no data.
  WriteTable("drop", "65\t66\n65\n66\n");
  ASSERT_EQ(LoadImportTransTable(PStr("drop")), 0);
  EXPECT_EQ(Import("ABAB"), "");
  // A negative length is treated as no data and comes back as 0.
  std::int32_t negative = -3;
  ApplyImportTransTable(text.data(), &negative);
  EXPECT_EQ(negative, 0);
}

TEST_F(TransTableTest, NoNameOrAMissingFileTranslatesNothing) {
  EXPECT_EQ(Import("AB\t"), "AB\t");
  EXPECT_EQ(LoadImportTransTable(PStr("")), 0);
  EXPECT_EQ(Import("AB\t"), "AB\t");
  EXPECT_EQ(LoadImportTransTable(PStr("absent")), 0);
  EXPECT_EQ(Import("AB\t"), "AB\t");
  EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(TransTableTest, ABadLineIsReportedOnceWithTableAndLineAndDisablesTheTable) {
  struct Case {
    const char* name;
    std::string bytes;
    int line;
  };
  // Comments and empty lines count towards the line number, so the bad line of "lf" is the third.
  // The 300 digits of "long" count as one line, and "unended" shows that a last line without a
  // line end is still checked.
  const Case cases[] = {
      {"first", "256\t1\r\n65\t66\r\n", 1},
      // CR LF leaves an empty, counted line after each text line.
      {"crlf", "65\t66\r\n66\t67\r\n67 \t68\r\n", 5},
      {"lf", "65\t66\n; fine\n0x41\t66\n", 3},
      {"long", "65\t66\n" + std::string(300, '6') + "\n", 2},
      {"unended", "65\t66\n$4", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTable(c.name, c.bytes);
    const std::string where = "line " + std::to_string(c.line) + " is bad";
    // Scripts one press for the error alert that names this line; TearDown fails the test if the
    // press is never used.
    user_.PressButton(AlertKind::kError, 1, where);
    const std::size_t before = AlertCount();
    // The result is 0 for a bad table too, so a caller can't tell from it that the table was
    // refused.
    EXPECT_EQ(LoadImportTransTable(PStr(c.name)), 0);
    ASSERT_EQ(AlertCount(), before + 1);
    const std::string text = session_.session().Alerts().Log().back().text.GetUtf8String();
    EXPECT_NE(text.find(std::string("\"") + c.name + "\""), std::string::npos) << text;
    // In "crlf" two good lines come before the bad one, and they must not take effect either.
    EXPECT_EQ(Import("AB"), "AB");  // nothing of the table applies

    // Asking again for the unchanged file neither reads nor reports it.
    EXPECT_EQ(LoadImportTransTable(PStr(c.name)), 0);
    EXPECT_EQ(AlertCount(), before + 1);
    EXPECT_EQ(Import("AB"), "AB");
  }

  // Mended and saved again, the table is read.
  WriteTable("first", "65\t66\r\n");
  SetDate("first", 2000000000);
  EXPECT_EQ(LoadImportTransTable(PStr("first")), 0);
  EXPECT_EQ(Import("AB"), "BB");
}

TEST_F(TransTableTest, ATableIsReadAgainOnlyWhenNameOrDateChange) {
  WriteTable("t", "65\t66\n");
  SetDate("t", 1600000000);
  ASSERT_EQ(LoadImportTransTable(PStr("t")), 0);
  EXPECT_EQ(Import("A"), "B");

  // New content under the old date is not read.
  WriteTable("t", "65\t67\n");
  // Writing the file gave it a new time; putting the old one back makes it look unchanged, so A
  // still becomes B. One second more, below, is enough for the new line to be read.
  SetDate("t", 1600000000);
  ASSERT_EQ(LoadImportTransTable(PStr("t")), 0);
  EXPECT_EQ(Import("A"), "B");

  SetDate("t", 1600000001);
  ASSERT_EQ(LoadImportTransTable(PStr("t")), 0);
  EXPECT_EQ(Import("A"), "C");

  // Names compare byte for byte.
  WriteTable("T", "65\t68\n");
  ASSERT_EQ(LoadImportTransTable(PStr("T")), 0);
  EXPECT_EQ(Import("A"), "D");
  // An empty name takes the loaded table out of use, so A comes through as A again.
  ASSERT_EQ(LoadImportTransTable(PStr("")), 0);
  EXPECT_EQ(Import("A"), "A");
}

TEST_F(TransTableTest, TheFolderIsMadeOnceAndTablePathsLieInIt) {
  char path[kTransTablePathSize];
  bool justCreated = false;
  // An empty name asks for the folder itself. It is made by this very call, yet the answer is
  // already that it exists; justCreated alone tells the two cases apart.
  EXPECT_EQ(GetTransTableFolder(PStr(""), path, &justCreated), kTransTablePathExists);
  EXPECT_TRUE(justCreated);
  EXPECT_EQ(std::string(path), kFolder);

  // A missing table file is reported, not created, and the path is filled in all the same.
  EXPECT_EQ(GetTransTableFolder(PStr("x.txt"), path, &justCreated), kTransTablePathMissing);
  EXPECT_FALSE(justCreated);
  EXPECT_EQ(std::string(path), WindowsPath("x.txt"));
  WriteTable("x.txt", "");
  EXPECT_EQ(GetTransTableFolder(PStr("x.txt"), path, &justCreated), kTransTablePathExists);

  // The longest name is used whole.
  const std::string longName(255, 'n');
  EXPECT_EQ(GetTransTableFolder(PStr(longName), path, &justCreated), kTransTablePathMissing);
  EXPECT_EQ(std::string(path), WindowsPath(longName));
}

TEST_F(TransTableTest, FilePathsComeInThePlatformEncoding) {
  char* path = nullptr;
  // The two bytes C3 A9 of the name come out as the single byte E9. The path is a block of its
  // own, which the caller has to dispose.
  ASSERT_EQ(GetTransTableFilePathC(PStr("caf\xC3\xA9"), &path, 0), 0);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), WindowsPath("caf\xE9"));
  DisposePtr(path);

  path = nullptr;
  // An earlier error, here 5, is handed back and no path is allocated.
  EXPECT_EQ(GetTransTableFilePathC(PStr("x"), &path, 5), 5);
  EXPECT_EQ(path, nullptr);
}

TEST_F(TransTableTest, TheTemplateIsWrittenOnlyWhenTheFolderIsNew) {
  ASSERT_EQ(CreateTransTableTemplate(0), 0);
  const std::string file = NativeFolder() + "/" + kTransTableTemplateFileName;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(bytes.empty());

  std::vector<std::string> lines;
  std::size_t start = 0;
  // start moves past each CR LF, so it reaches the end of the file only if the last line is ended
  // too.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  // 23 comment lines, then one line for each byte value, so byte n stands at index 23 + n.
  ASSERT_EQ(lines.size(), 23u + 256u);
  EXPECT_EQ(lines[1], "; Rastelmo Translation Table");
  EXPECT_EQ(lines[16], "; Entries must be separated by one or more spacebar characters.");
  EXPECT_EQ(lines[22], ";");
  EXPECT_EQ(lines[23], "0\t0");
  EXPECT_EQ(lines[23 + 255], "255\t255");

  // The template is a valid table: identity, no alert.
  ASSERT_EQ(LoadImportTransTable(PStr(kTransTableTemplateFileName)), 0);
  EXPECT_EQ(ImportTransTable().name[0], std::strlen(kTransTableTemplateFileName));
  EXPECT_EQ(Import("A\tB\xE9"), "A\tB\xE9");
  EXPECT_EQ(AlertCount(), 0u);

  // With the folder there, nothing is written again.
  fs::remove(file);
  EXPECT_EQ(CreateTransTableTemplate(0), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(CreateTransTableTemplate(9), 9);
}

}  // namespace
