/*
 * Checks the text that record definitions are written out as, and the paths that text takes: into
 * a handle, through a temporary file to a DDF's own file, or to a file picked by the user. Most
 * tests build a DDF in the manager's list with OpenCurrent and Add, write it, then compare the
 * text or read it back into a separate list. Faults are injected through a write limit and an
 * allocation limit, both of which stay in force until lifted, so tests lift them before checking
 * results and TearDown lifts them again. The functions under test take the error so far as their
 * last argument and hand a nonzero one straight back.
 */
#include "data/ddf_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/ddf_reader.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/data_protection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using ddf_test::Text;

// The length comes from the handle's size, not from a terminating zero, so extra or missing bytes
// at the end show up in comparisons.
std::string HandleText(Handle handle) {
  return std::string(static_cast<const char*>(*handle),
                     static_cast<std::size_t>(GetHandleSize(handle)));
}

// Splits at CR LF and drops the pair. "a\r\n\r\n" gives "a" and "", so a blank line shows as an
// empty entry, while a text that ends properly adds no extra entry after its last CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // A tail without CR LF is marked, so that a text with an unfinished last line can't compare
      // equal to a finished one.
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Holds a test session, a scripted user that answers dialogs, and a list for DDFs that are read
// back. SetUp supplies the strings the tests need; TearDown must leave nothing behind in the
// manager's list or in the fault limits, which are reached through free functions and the session
// rather than through the DDF.
class DDFWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns a complaint from the scripted user into a failure of the running test.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    auto& strings = test_.session().Strings();
    strings.Add(MessageKey(kSaveDDFAsTitleMsg), u"Save Data Definitions As");
    strings.Add(MessageKey(kSaveDDFAsNameMsg), u"Record Definitions.ddf");
    strings.Add(kPasswordNotProtectedKey, u"A password could not be protected.");
    // Set for each test, so that the databasePath statements expected below don't depend on what
    // ran earlier.
    SetSkipDatabasePath(false);
  }
  void TearDown() override {
    // The limits go first: a test stopped by a failed ASSERT may have left them set, and the
    // disposal below should not run under them.
    platform::SetWriteLimit(std::nullopt);
    test_.memory().FailAllocations(std::nullopt);
    DisposeDDFs(0);
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
    SetCurrentRecordDefinition(nullptr);
    // Comes last, so that answers scripted but never asked for fail the test.
    user_.VerifyAllConsumed();
  }

  // The current DDF, bound to C:\<file>, which holds `content`.
  DDF* OpenCurrent(const std::string& file = "Record Definitions",
                   const std::string& content = "old") {
    // The DDF goes into the manager's list, which TearDown empties through DisposeDDFs; callers
    // don't free it. The default content "old" is no DDF text but a marker that tells whether a
    // save touched the file.
    DDF* ddf = nullptr;
    EXPECT_EQ(NewDDF(PStr(file), &ManagerDDFList(), &ddf, 0), 0);
    std::snprintf(ddf->path, sizeof ddf->path, "C:\\%s", file.c_str());
    WriteNative(file, content);
    return ddf;
  }
  // A null signature is passed on as a null pointer, an empty one as an empty string. The two
  // differ: "" is written as "\"\"", null takes the default definition's signature. The definition
  // returned belongs to the DDF.
  RecordDefinition* Add(DDF* ddf, const std::string& name, const char* signature = "SIG",
                        const char* sc = "", const char* er = "", const char* sr = "") {
    DefinitionNode* node = nullptr;
    PStr sig(signature != nullptr ? signature : "");
    EXPECT_EQ(CreateRecordDefinition(ddf, PStr(name), signature != nullptr ? sig.bytes : nullptr,
                                     PStr(sc), PStr(er), PStr(""), PStr(sr), &node, 0),
              0);
    return node->definition;
  }
  std::string Write(const RecordDefinition* definition, std::int16_t expected = 0) {
    return ddf_test::WrittenText(definition, expected);
  }
  // The text read back into a DDF of the test's own list.
  DDF* ReadBack(const std::string& text) { return ddf_test::LoadText(text, &list_); }

  // The same file has two names here: C:\defs.ddf for the code under test and <user
  // folder>/defs.ddf for the test's own checks, which therefore don't go through the platform file
  // calls.
  std::string Native(const std::string& name) const { return test_.userFolder() + "/" + name; }
  void WriteNative(const std::string& name, const std::string& content) const {
    std::ofstream(Native(name), std::ios::binary | std::ios::trunc) << content;
  }
  std::string ReadNative(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    // Tells an absent file from an empty one, which some tests below expect as the result.
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool NativeExists(const std::string& name) const {
    struct stat st;
    return stat(Native(name).c_str(), &st) == 0;
  }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  // Members are destroyed in reverse order, so this one, which holds the address of user_, must
  // stay declared after it.
  host::ScopedUserAgent install_{&user_};
  // Kept apart from the manager's list, so that definitions read back never mix with those of the
  // current DDF.
  DDFList list_ = nullptr;
};

// --- Lines -----------------------------------------------------------------------------------

TEST_F(DDFWriterTest, ADefinitionIsOneStatementALineWithTabIndents) {
  DDF* ddf = OpenCurrent();
  RecordDefinition* definition = Add(ddf, "Cat", "SIG", "Find", "Pull", "Price");
  definition->body.fields[0].number = 1;
  CopyName(definition->body.fields[0].name, PStr("Name"));
  // The full statement order for a nearly empty definition; a change to the writer's order or
  // defaults shows here first. An empty string stands for a blank line. There is no databasePath
  // line because the path is empty and no ruleSetData block because none was set, while the empty
  // ruleSetData2 still gets its opening and closing lines.
  const std::vector<std::string> expected = {
      "\"Cat\" recordDefinition;",
      "",
      "\tSIG signature;",
      "\t\"URL\" httpDataSourceName;",
      "\t0 lastUpdate;",
      "\t1:\"Name\" fieldName;",
      "\tTRUE useKeyfieldCase;",
      "\tFALSE \"\" sqlPrologue;",
      "\tFALSE \"\" sqlEpilogue;",
      "\tFALSE \"\" sqlRowCount;",
      "\tFALSE \"\" reqPrologue;",
      "\tFALSE \"\" reqEpilogue;",
      "\tFALSE \"\" reqRowCount;",
      "\t0 dataAccessMode;",
      "\t0 dataType;",
      "\t0 fileType;",
      "\t\",\" fDelimiter;",
      "\tTRUE \"\\\"\" textQualifier;",
      "\tFALSE \"\" vtTranslation;",
      "\tFALSE \"\" FALSE \"\" transTable;",
      "\tFALSE \"\" FALSE \"\" bsrSet;",
      "\tFALSE \"\" ruleSet;",
      "\t\"",
      "\t\" ruleSetData2;",
      "\t0 osType;",
      "\tpictureSearch;",
      "\t\tFALSE enable;",
      "\t\tFALSE subDirs;",
      "",
      "\t\"Find\" searchCriteria;",
      "\t\tnone context;",
      "\t\tFALSE \"\" sqlFragment;",
      "\t\tFALSE \"\" reqFragment;",
      "",
      "\t\"Pull\" extractionRecord;",
      "\t\t0 0 0 FALSE useColorAttr;",
      "\t\t0 nodata;",
      "\t\t0 deleteline;",
      "\t\t\"\" nodatastring;",
      "\t\t0 missingasset;",
      "\t\t0 pdfExportType;",
      "\t\t0 type;",
      "\t\t0 0 0 \"\" magicKey;",
      "\t\tFALSE xpressTags;",
      "\t\t0 importFilter;",
      "\t\tFALSE resetStyles;",
      "\t\tFALSE isafile;",
      "\t\t0 picturePosition;",
      "\t\t0 hAlign;",
      "\t\t0 vAlign;",
      "\t\t\"\" field;",
      "\t\tFALSE \"\" sqlFragment;",
      "\t\tFALSE \"\" reqFragment;",
      "\t\t0 pictureBoxAction;",
      "\t\tFALSE addPicBoxToGroup;",
      "\t\t0 importPosition;",
      "",
      "\t\"Price\" styleRecord;",
      "\t\tTRUE checkPrice;",
  };
  // The price and currency statements that a style record repeats three times in a row, each group
  // closed by a blank line.
  std::vector<std::string> part = {
      "\t\tprice;",
      "\t\t\tnone format;",
      "\t\t\tFALSE FALSE underline;",
      "\t\t\t0 useRadix;",
      "\t\t\t0 0 FALSE specialCents;",
      "\t\t\t0 FALSE kernCents;",
      "\t\t\t\"\" xpressTagString;",
      "\t\tcurrency;",
      "\t\t\tFALSE enable;",
      "\t\t\t\"\" string;",
      "\t\t\tFALSE insAfter;",
      "\t\t\tFALSE superior;",
      "\t\t\t0 65536 TRUE sizeSymbol;",
      "\t\t\t0 FALSE kernSymbol;",
      "",
  };
  std::vector<std::string> all = expected;
  for (int i = 0; i < 3; ++i) all.insert(all.end(), part.begin(), part.end());
  // One more blank line ends the definition, after the one that closes the third group.
  all.push_back("");
  EXPECT_EQ(Lines(Write(definition)), all);
}

TEST_F(DDFWriterTest, SignatureAndDatabasePathAreQuotedWhenTheyNeedIt) {
  DDF* ddf = OpenCurrent();
  // A value is quoted if it is empty or holds a space, tab, comma, semicolon or quote mark.
  // Escaping is a separate matter: a backslash is doubled but does not call for quotes, so C:\back
  // comes out bare, whereas it's gets both quotes and an escape.
  const struct {
    std::optional<std::string> value;
    std::string written;
  } cases[] = {
      {"QUORVELJNT", "QUORVELJNT"},
      {"two words", "\"two words\""},
      {std::string(32, 's'), std::string(32, 's')},
      {"tab\there", "\"tab\there\""},
      {"a,b", "\"a,b\""},
      {"a;b", "\"a;b\""},
      {"it's", "\"it\\'s\""},
      {"say \"x\"", "\"say \\\"x\\\"\""},
      {"C:\\back", "C:\\\\back"},
      {"", "\"\""},
      {std::nullopt, "QUORVELJNT"},  // none read for it: the default definition's
  };
  for (const auto& c : cases) {
    RecordDefinition* definition = Add(ddf, "D", c.value ? c.value->c_str() : nullptr);
    const std::string text = Write(definition);
    EXPECT_EQ(Lines(text)[2], "\t" + c.written + " signature;");
    DDF* back = ReadBack(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(back->definitions->definition->body.signature), c.value.value_or("QUORVELJNT"));

    // An empty path is left out because it produces no databasePath statement to compare.
    if (c.value && !c.value->empty()) {
      std::snprintf(definition->body.databasePath, sizeof definition->body.databasePath, "%s",
                    c.value->c_str());
      const std::string withPath = Write(definition);
      EXPECT_EQ(Lines(withPath)[3], "\t" + c.written + " databasePath;");
      DDF* pathBack = ReadBack(withPath);
      EXPECT_EQ(std::string(pathBack->definitions->definition->body.databasePath), *c.value);
    }
    // Empties both lists before the next case, so that the head of each list is again the
    // definition under test. The definition pointer is dead from here on.
    DeleteRecordDefinition(ddf, ddf->definitions);
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
}

TEST_F(DDFWriterTest, TheFieldTableIsWrittenInLinesOfAtMost80Characters) {
  DDF* ddf = OpenCurrent();
  RecordDefinition* definition = Add(ddf, "D");
  // From number 100 on an item such as 100:"Field099", takes 16 characters with its comma and
  // space, so five of them fill a line to exactly 80. That puts the limit itself under test.
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Field%03d", i);
    ASSERT_TRUE(
        InsertFieldInOrder(&definition->body, static_cast<std::uint16_t>(i + 1), PStr(name)));
  }
  std::vector<std::string> lines;
  for (const std::string& line : Lines(Write(definition))) {
    if (line.find(":\"Field") != std::string::npos) lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 10u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i][0], '\t');
    // The leading tab is not counted in the 80 characters.
    std::string items = lines[i].substr(1);
    if (i + 1 == lines.size()) {
      ASSERT_THAT(items, ::testing::EndsWith("\" fieldName;"));
      // The keyword isn't counted either, so it is cut off the last line before the length is
      // checked.
      items.resize(items.size() - std::string(" fieldName;").size());
    } else {
      EXPECT_THAT(items, ::testing::EndsWith("\", ")) << i;
      // Guards against lines broken too early. With 16 characters for the longest item, a line
      // that is not the last must hold at least 65.
      EXPECT_GT(items.size() + std::string("200:\"Field199\", ").size(), 80u)
          << "the next item would not have fitted";
    }
    EXPECT_LE(items.size(), 80u) << lines[i];
  }
  EXPECT_EQ(lines.front().substr(0, 15), "\t1:\"Field000\", ");
  EXPECT_EQ(CountFields(ReadBack(Write(definition))->definitions->definition), 200);
}

TEST_F(DDFWriterTest, HexBlocksAreWrittenEightyDigitsALine) {
  DDF* ddf = OpenCurrent();
  RecordDefinition* definition = Add(ddf, "D");
  definition->ruleSetData = VORAPoolAlloc(100, &ddf->zone);
  auto* bytes = static_cast<unsigned char*>(definition->ruleSetData);
  // The cast keeps the low byte, so the values start A0, A7, AE, B5 and wrap past FF. That covers
  // digits and letters in both halves of a byte.
  for (int i = 0; i < 100; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 0xA0);
  const std::vector<std::string> lines = Lines(Write(definition));
  // Finds the first line that is only a tab and a quote mark. ruleSetData is written before
  // ruleSetData2, so this is where its block opens.
  const auto open = std::find(lines.begin(), lines.end(), "\t\"");
  ASSERT_NE(open, lines.end());
  // Keeps the indexing up to open[6] inside the vector.
  ASSERT_GE(lines.end() - open, 7);
  // 100 bytes make 200 digits, split 80, 80 and 40; the tab adds one to each line.
  EXPECT_EQ(open[1].size(), 81u);
  EXPECT_EQ(open[1].substr(0, 9), "\tA0A7AEB5");
  EXPECT_EQ(open[2].size(), 81u);
  EXPECT_EQ(open[3].size(), 41u);
  EXPECT_EQ(open[4], "\t\" ruleSetData;");
  // An empty block still has its opening and closing lines.
  EXPECT_EQ(open[5], "\t\"");
  EXPECT_EQ(open[6], "\t\" ruleSetData2;");

  RecordDefinition* back = ReadBack(Write(definition))->definitions->definition;
  // The size must come back as exactly 100: the tabs and line breaks within the block are not
  // data.
  ASSERT_EQ(GetPtrSize(back->ruleSetData), 100u);
  EXPECT_EQ(std::memcmp(back->ruleSetData, bytes, 100), 0);
  EXPECT_EQ(GetPtrSize(back->body.ruleSetData2), 0u);
}

TEST_F(DDFWriterTest, ValuesAreQuotedEscapedAndNeverTooLongForTheBuffer) {
  DDFStatementBuffer buffer{};
  auto text = [&buffer] { return std::string(buffer.text, buffer.length); };
  // The first flag starts the buffer afresh, the second asks for quotes. With the first flag off,
  // a space goes between values but not before the first, hence the single space ahead of TRUE
  // below.
  EXPECT_EQ(AppendDDFValue(&buffer, false, true, PStr("a\"b'c\\d"), 0), 0);
  EXPECT_EQ(AppendDDFCString(&buffer, false, false, "TRUE", 0), 0);
  EXPECT_EQ(text(), "\"a\\\"b\\'c\\\\d\" TRUE");
  EXPECT_EQ(AppendDDFCString(&buffer, true, false, "bare", 0), 0);
  EXPECT_EQ(text(), "bare");

  // A full text of quote marks doubles in length: it still fits.
  EXPECT_EQ(AppendDDFValue(&buffer, true, true, PStr(std::string(255, '\'')), 0), 0);
  // 255 marks become 510 characters when escaped, plus the two enclosing quotes.
  EXPECT_EQ(buffer.length, 2 + 510);

  // Paths are held to the limit, counted without their escapes.
  const std::string path(1000, 'p');
  EXPECT_EQ(AppendDDFPathValue(&buffer, true, false, path.c_str(), kDDFPathValueLimit, 0), 0);
  EXPECT_EQ(AppendDDFPathValue(&buffer, false, true, path.c_str(), kDDFPathValueLimit, 0), 0);
  const std::int32_t before = buffer.length;
  // Two paths of 1000 characters are accepted and the third is refused as a whole, so a caller
  // that gets this error still has the earlier values intact.
  EXPECT_EQ(AppendDDFPathValue(&buffer, false, true, path.c_str(), kDDFPathValueLimit, 0),
            kDDFPathValueErr);
  EXPECT_EQ(buffer.length, before) << "nothing appended";
  const std::string backslashes(1023, '\\');
  EXPECT_EQ(AppendDDFPathValue(&buffer, true, true, backslashes.c_str(), kDDFPathValueLimit, 0), 0);
  // Each of the 1023 backslashes is doubled, and two quotes enclose them.
  EXPECT_EQ(buffer.length, 2 + 2046);
  EXPECT_EQ(AppendDDFValue(&buffer, true, true, PStr("x"), 9), 9);
  // Must come before the allocation failure below: a buffer that still had its storage could take
  // the "x" without asking for memory.
  DisposeDDFStatementBuffer(&buffer);

  // 136 is left for memory that cannot be had.
  test_.memory().FailAllocations(0);
  EXPECT_EQ(AppendDDFCString(&buffer, false, false, "x", 0), kDDFStatementMemoryErr);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(buffer.length, 0);
}

TEST_F(DDFWriterTest, WriteDDFStatementBuildsOneLine) {
  DDFStatementBuffer values{};
  AppendDDFCString(&values, false, false, "a", 0);
  AppendDDFCString(&values, false, false, "b", 0);
  DDFStatementBuffer empty{};
  // A null buffer and an empty one give the same line, with no space before the keyword. Without a
  // keyword there is no semicolon either, and with neither the line is just CR LF.
  const struct {
    const DDFStatementBuffer* buffer;
    const char* keyword;
    std::int32_t indent;
    std::int32_t blankLines;
    std::string line;
  } cases[] = {
      {&values, "key", 2, 1, "\t\ta b key;\r\n\r\n"},
      {nullptr, "price", 2, 0, "\t\tprice;\r\n"},
      {&empty, "price", 1, 0, "\tprice;\r\n"},
      {&values, nullptr, 1, 0, "\ta b\r\n"},
      {nullptr, nullptr, 0, 0, "\r\n"},
  };
  WriteNative("lines.txt", "");
  FileRefNum ref = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\lines.txt", kFilePermReadWrite, &ref, nullptr, 0), 0);
  std::string all;
  for (const auto& c : cases) {
    Handle handle = NewHandle(0);
    // Each call writes to the file and to the handle. The handle is new for each case and shows
    // one line; the file stays open and collects them all for the comparison after the loop.
    EXPECT_EQ(WriteDDFStatement(c.buffer, c.keyword, c.indent, c.blankLines, ref, handle, 0), 0);
    EXPECT_EQ(HandleText(handle), c.line);
    DisposeHandle(handle);
    all += c.line;
  }
  FileClose(ref);
  EXPECT_EQ(ReadNative("lines.txt"), all);
  EXPECT_EQ(std::string(values.text, values.length), "a b") << "the buffer is not changed";

  ASSERT_EQ(FileOpen("C:\\lines.txt", kFilePermReadWrite, &ref, nullptr, 0), 0);
  // The line is a tab, "a b key;" and CR LF, 11 bytes, so a limit of 3 cuts it short.
  platform::SetWriteLimit(3);
  EXPECT_EQ(WriteDDFStatement(&values, "key", 1, 0, ref, nullptr, 0), kDDFLineWriteErr);
  platform::SetWriteLimit(std::nullopt);
  FileClose(ref);
  Handle handle = NewHandle(0);
  test_.memory().FailAllocations(0);
  EXPECT_EQ(WriteDDFStatement(&values, "key", 1, 0, kNoFileRef, handle, 0), kDDFHandleGrowErr);
  test_.memory().FailAllocations(std::nullopt);
  // A failed growth leaves the handle at its old size rather than with part of a line.
  EXPECT_EQ(GetHandleSize(handle), 0);
  DisposeHandle(handle);
  EXPECT_EQ(WriteDDFStatement(&values, "key", 1, 0, kNoFileRef, nullptr, 4), 4);
  DisposeDDFStatementBuffer(&values);
}

// --- Files -----------------------------------------------------------------------------------

TEST_F(DDFWriterTest, WriteDDFFileWritesEveryDefinitionThroughATemporaryFile) {
  ASSERT_EQ(mkdir(Native("sub").c_str(), 0700), 0);
  DDF* ddf = OpenCurrent("sub/defs.ddf");
  RecordDefinition* b = Add(ddf, "B");
  RecordDefinition* a = Add(ddf, "A");
  ASSERT_EQ(WriteDDFFile(ddf, "C:\\sub\\defs.ddf", 0), 0);
  // B was added first, yet A leads in the file: the order written is that of the DDF's list, not
  // the order of adding.
  EXPECT_EQ(ReadNative("sub/defs.ddf"), Write(a) + Write(b));
  // The temporary file is made in the target's own folder and must be gone once the write
  // succeeds.
  EXPECT_FALSE(NativeExists("sub/rds.tmp"));

  // With no definitions the file is left empty, which is no DDF.
  DeleteRecordDefinition(ddf, ddf->definitions);
  DeleteRecordDefinition(ddf, ddf->definitions);
  ASSERT_EQ(WriteDDFFile(ddf, "C:\\sub\\defs.ddf", 0), 0);
  EXPECT_EQ(ReadNative("sub/defs.ddf"), "");
  FileRefNum ref = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\sub\\defs.ddf", kFilePermRead, &ref, nullptr, 0), 0);
  DDF* back = nullptr;
  EXPECT_EQ(LoadDDFFromHandle(PStr("x"), ref, nullptr, &list_, &back, 0, 0), kNotADDFErr);
  EXPECT_EQ(WriteDDFFile(ddf, "C:\\sub\\defs.ddf", 3), 3);
}

TEST_F(DDFWriterTest, AFailedWriteLeavesTheFileAsItWas) {
  DDF* ddf = OpenCurrent("defs.ddf", "the old definitions");
  Add(ddf, "A");
  // The cases fail at successive stages: while the temporary file is written, when it is created,
  // and when it is exchanged with the target. The last shows that the target must already exist,
  // since the exchange does not create it.
  const struct {
    const char* what;
    const char* path;
    std::optional<std::uint64_t> writeLimit;
    std::int16_t err;
  } cases[] = {
      {"a write falls short", "C:\\defs.ddf", 200, kDDFLineWriteErr},
      {"nothing can be written", "C:\\defs.ddf", 0, kDDFLineWriteErr},
      {"no folder for the temporary file", "C:\\none\\defs.ddf", std::nullopt, kDDFTempCreateErr},
      {"no file to exchange with", "C:\\missing.ddf", std::nullopt, kDDFExchangeErr},
  };
  for (const auto& c : cases) {
    platform::SetWriteLimit(c.writeLimit);
    EXPECT_EQ(WriteDDFFile(ddf, c.path, 0), c.err) << c.what;
    platform::SetWriteLimit(std::nullopt);
    EXPECT_EQ(ReadNative("defs.ddf"), "the old definitions") << c.what;
    // Whichever stage fails, the temporary file is removed again.
    EXPECT_FALSE(NativeExists("rds.tmp")) << c.what;
    EXPECT_FALSE(NativeExists("missing.ddf")) << c.what;
  }
}

TEST_F(DDFWriterTest, SaveDDFWritesADirtyDDFUntilASaveSucceeds) {
  DDF* ddf = OpenCurrent("defs.ddf", "old");
  RecordDefinition* definition = Add(ddf, "A");
  // Cleared by hand, so that the result doesn't depend on whether adding a definition marks the
  // DDF dirty.
  ddf->dirty = 0;
  EXPECT_EQ(SaveDDF(0), 0);
  EXPECT_EQ(ReadNative("defs.ddf"), "old") << "a clean DDF is not written";

  ddf->dirty = 1;
  platform::SetWriteLimit(10);
  EXPECT_EQ(SaveDDF(0), kDDFLineWriteErr);
  platform::SetWriteLimit(std::nullopt);
  // The mark survives a failed save, which is what lets the later call without a limit write the
  // file.
  EXPECT_EQ(ddf->dirty, 1);
  EXPECT_EQ(ReadNative("defs.ddf"), "old");

  // With an error passed in nothing is saved and the DDF stays dirty; the next call proves it by
  // writing.
  EXPECT_EQ(SaveDDF(7), 7);
  EXPECT_EQ(SaveDDF(0), 0);
  EXPECT_EQ(ddf->dirty, 0);
  EXPECT_EQ(ReadNative("defs.ddf"), Write(definition));
  DisposeDDFs(0);
  EXPECT_EQ(SaveDDF(0), 0) << "no DDF open";
}

TEST_F(DDFWriterTest, SaveDDFAsWritesTheChosenFile) {
  ASSERT_EQ(mkdir(Native("out").c_str(), 0700), 0);
  WriteNative("out/mine.ddf", "something else");
  DDF* ddf = OpenCurrent("defs.ddf", "old");
  RecordDefinition* definition = Add(ddf, "A");
  ddf->dirty = 1;
  user_.ChooseSaveFile("C:\\out\\mine.ddf", "Save Data Definitions As");
  std::uint8_t cancelled = 0;
  EXPECT_EQ(SaveDDFAs(&cancelled, 0), 0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(ReadNative("out/mine.ddf"), Write(definition));
  EXPECT_FALSE(NativeExists("out/rds.tmp"));
  // Stops the test here if no dialog was answered, because back() on an empty vector is undefined.
  ASSERT_FALSE(user_.Answered().empty());
  EXPECT_THAT(user_.Answered().back(), HasSubstr("Record Definitions.ddf"));
  EXPECT_THAT(user_.Answered().back(), HasSubstr("DDF Filter"));
  EXPECT_THAT(user_.Answered().back(), HasSubstr("ddf"));
  EXPECT_STREQ(ddf->path, "C:\\defs.ddf") << "the DDF stays bound to its own file";
  // The copy doesn't count as saving the DDF: the mark stays, so a later SaveDDF still writes
  // C:\defs.ddf.
  EXPECT_EQ(ddf->dirty, 1);
  EXPECT_EQ(ReadNative("defs.ddf"), "old");

  user_.CancelSaveFileChooser();
  EXPECT_EQ(SaveDDFAs(&cancelled, 0), 0);
  // Cancelling is reported only through the flag; the return value stays 0, so a caller has to
  // look at both.
  EXPECT_EQ(cancelled, 1);
}

TEST_F(DDFWriterTest, SaveDDFAsReplacesTheChosenFileBeforeWritingIt) {
  WriteNative("mine.ddf", "something else");
  DDF* ddf = OpenCurrent("defs.ddf", "old");
  Add(ddf, "A");
  user_.ChooseSaveFile("C:\\mine.ddf");
  // The first line, "A" recordDefinition; with its CR LF, is 23 bytes, so the write fails before a
  // single line is complete.
  platform::SetWriteLimit(20);
  std::uint8_t cancelled = 0;
  EXPECT_EQ(SaveDDFAs(&cancelled, 0), kDDFLineWriteErr);
  platform::SetWriteLimit(std::nullopt);
  // Unlike SaveDDF, which keeps the old file on failure, this path has already replaced the chosen
  // file with an empty one, so its former content is gone.
  EXPECT_EQ(ReadNative("mine.ddf"), "") << "deleted and made again before the write";
  EXPECT_FALSE(NativeExists("rds.tmp"));

  // A chosen file that cannot be made.
  user_.ChooseSaveFile("C:\\no folder\\mine.ddf");
  EXPECT_EQ(SaveDDFAs(&cancelled, 0), kDDFSaveAsCreateErr);
  EXPECT_EQ(SaveDDFAs(&cancelled, 5), 5);
  DisposeDDFs(0);
  EXPECT_EQ(SaveDDFAs(&cancelled, 0), 0) << "no DDF: no chooser";
}

// --- Handles -------------------------------------------------------------------------------

TEST_F(DDFWriterTest, SerializeRecordDefinitionGivesOneDefinitionsText) {
  // Any address that isn't null will do. It is never used as a handle and only shows that the
  // function itself sets the result to null.
  Handle handle = reinterpret_cast<Handle>(&list_);
  EXPECT_EQ(SerializeRecordDefinition(PStr("Cat"), &handle, 0), 0);
  EXPECT_EQ(handle, nullptr) << "no DDF open";

  DDF* ddf = OpenCurrent();
  RecordDefinition* definition = Add(ddf, "Cat", "SIG", "Find", "Pull", "Price");
  Add(ddf, "Dog");
  // The name is matched without regard to case, and Dog, in the same DDF, must not appear in the
  // text.
  EXPECT_EQ(SerializeRecordDefinition(PStr("cAT"), &handle, 0), 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(HandleText(handle), Write(definition));
  DisposeHandle(handle);
  for (const char* name : {"", "Cow"}) {
    // An empty or unknown name is no error. The caller learns of it from the null handle alone.
    EXPECT_EQ(SerializeRecordDefinition(PStr(name), &handle, 0), 0);
    EXPECT_EQ(handle, nullptr) << name;
  }
  EXPECT_EQ(SerializeRecordDefinition(PStr("Cat"), &handle, 12), 12);
}

TEST_F(DDFWriterTest, ASerializationThatFailsGivesNoText) {
  DDF* ddf = OpenCurrent();
  std::string big;
  RecordDefinition* definition = Add(ddf, "Cat", "SIG", "Find", "Pull", "Price");
  // The many records make the text long, so that building it needs repeated allocations and can
  // fail at different points.
  for (int i = 0; i < 400; ++i) {
    ExtractionRecord* record = nullptr;
    ASSERT_EQ(NewExtractionRecord(ddf, PStr("E" + std::to_string(i)), &record, 0), 0);
    InsertExtractionRecordInOrder(definition, record);
  }
  // Counted after the setup, so that a rise after a failed call means a block was not released.
  const std::size_t blocks = test_.memory().LiveBlocks();
  bool failed = false;
  // Lets 0, then 1, then 2 allocations and so on succeed before the next one fails, moving the
  // failure step by step through the serialization.
  for (std::uint32_t successes = 0; successes < 50; ++successes) {
    Handle handle = reinterpret_cast<Handle>(&list_);
    test_.memory().FailAllocations(successes);
    const std::int16_t err = SerializeRecordDefinition(PStr("Cat"), &handle, 0);
    // Lifted before the checks, so that only the call itself runs short of memory.
    test_.memory().FailAllocations(std::nullopt);
    if (err == 0) {
      ASSERT_NE(handle, nullptr);
      // The caller owns a returned handle. Keeping it would raise the block count that later
      // failures are compared with.
      DisposeHandle(handle);
      continue;
    }
    failed = true;
    EXPECT_TRUE(err == kDDFHandleGrowErr || err == kDDFStatementMemoryErr) << err;
    EXPECT_EQ(handle, nullptr) << "no text cut short";
    EXPECT_EQ(test_.memory().LiveBlocks(), blocks);
  }
  // Without this the test would pass even if no allocation had ever failed.
  EXPECT_TRUE(failed);
}

// --- Passwords -----------------------------------------------------------------------------

TEST_F(DDFWriterTest, PasswordsAreWrittenOnlyInTheProtectedForm) {
  DDF* ddf = OpenCurrent();
  RecordDefinition* definition = Add(ddf, "D");
  CToPStr(definition->body.odbcPassword, "open sesame");
  // The longest string the type holds, made only of characters that need escaping in plain text,
  // to show that length and content both survive protection.
  PStrCopy(definition->body.httpPassword, PStr(std::string(255, '"')));
  const std::string text = Write(definition);
  EXPECT_THAT(text, Not(HasSubstr("open sesame")));
  EXPECT_THAT(text, HasSubstr("\t\"dp1:"));
  RecordDefinition* back = ReadBack(text)->definitions->definition;
  EXPECT_EQ(Text(back->body.odbcPassword), "open sesame");
  EXPECT_EQ(Text(back->body.httpPassword), std::string(255, '"'));

  // A plain password of an older file goes back protected.
  const std::string older = "\"D\" recordDefinition; S signature; \"plain\" odbcPassword;";
  const std::string rewritten = Write(ReadBack(older)->definitions->next->definition);
  EXPECT_THAT(rewritten, Not(HasSubstr("plain")));
  EXPECT_THAT(rewritten, HasSubstr("odbcPassword;"));
}

TEST_F(DDFWriterTest, WithoutAUsableKeyASaveLeavesThePasswordsOutAndSaysSoOnce) {
  // Protecting something first makes the key file exist; the chmod below then opens it to group
  // and others, after which the key is no longer accepted.
  ASSERT_TRUE(platform::ProtectSecret("x").has_value());
  const std::string key = test_.userFolder() + "/Users/User/AppData/Roaming/vtd-key";
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);

  DDF* ddf = OpenCurrent("defs.ddf", "old");
  // Two definitions with two passwords each give four values that can't be protected, against the
  // single alert expected at the end.
  for (const char* name : {"A", "B"}) {
    RecordDefinition* definition = Add(ddf, name);
    CToPStr(definition->body.odbcPassword, "secret");
    CToPStr(definition->body.httpPassword, "secret");
    CToPStr(definition->body.odbcUserId, "ann");
  }
  ddf->dirty = 1;
  user_.PressButton(host::AlertKind::kError, 1, "password could not be protected");
  // The save still counts as a success and clears the mark, so the alert is the only sign that the
  // file lacks the passwords.
  EXPECT_EQ(SaveDDF(0), 0);
  EXPECT_EQ(ddf->dirty, 0);
  const std::string saved = ReadNative("defs.ddf");
  // The whole statement is dropped, keyword included, rather than written with an empty value. The
  // user id beside it is kept.
  EXPECT_THAT(saved, Not(HasSubstr("Password")));
  EXPECT_THAT(saved, Not(HasSubstr("secret")));
  EXPECT_THAT(saved, HasSubstr("\t\"ann\" odbcUserId;"));
  EXPECT_EQ(test_.session().Alerts().Log().size(), 1u);
}

}  // namespace
