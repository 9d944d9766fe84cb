/*
 * Builds index files from small delimited data files, then checks their bytes, the lookups through
 * the loader, staleness, damage, temporary files, paths and pruning. The fixture gives each test a
 * session with its own folders, a default definition and a scripted user. A typical test writes
 * data, writes a placeholder index naming that data, builds over the placeholder, and loads the
 * result or parses its bytes. Build settings for batch size, threads and the write limit are
 * shared state outside the fixture, so TearDown puts them back.
 */
#include "data/index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/folders.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/delimited_file.h"
#include "data/key_compare.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

namespace fs = std::filesystem;

// Writes a length-prefixed string: "F1" becomes 2, 'F', '1'. The length has to fit one byte and
// the text its slot. Bytes behind a shorter new text stay as they were, so only the length says
// where the text ends.
void SetSlot(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

using ddf_test::Text;

// The copy through memcpy allows offsets that are not multiples of four. These occur in section 2,
// where a key record takes 9 bytes plus its key, so a one-letter key puts the next record 10 bytes
// further on. The four bytes at the offset must lie inside the string.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Helpers that return a value use EXPECT here, because an ASSERT macro leaves the function with a
// plain return and compiles only in functions that return nothing. After a failed conversion the
// caller goes on with whatever the path then holds.
std::string Native(const std::string& windowsPath) {
  std::string native;
  EXPECT_TRUE(platform::ToNativePath(windowsPath, native)) << windowsPath;
  return native;
}

// A file that cannot be opened reads as an empty string, so a test that compares two files needs
// another sign that they were written, such as the result of the build.
std::string ReadNative(const std::string& windowsPath) {
  std::ifstream in(Native(windowsPath), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteNative(const std::string& windowsPath, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the caller starts a build or a load on it.
  std::ofstream(Native(windowsPath), std::ios::binary | std::ios::trunc) << bytes;
}

// A comma-separated definition with fields F1 to F3 and key F1, key case off, the double
// quote as qualifier and CR LF records.
std::unique_ptr<RecordDefinition> NewDefinition() {
  auto definition = std::make_unique<RecordDefinition>();
  RecordDefinitionBody& body = definition->body;
  SetSlot(body.name, "Prices");
  for (std::uint16_t n = 1; n <= 3; ++n) {
    EXPECT_TRUE(InsertFieldInOrder(&body, n, PStr("F" + std::to_string(n))));
  }
  // The key field is named, not numbered: the name has to match one in the field table, without
  // regard to case. A name that matches none gives empty keys.
  SetSlot(body.keyField, "F1");
  body.fileType = kFileTypeComma;
  body.osType = kOsTypeCRLF;
  body.dataType = kDataTypePlatform;
  body.textQualifierEnabled = 1;
  SetSlot(body.textQualifier, "\"");
  // This delimiter has no effect while the file type is comma. Tests that switch to
  // kFileTypeCustom without setting another one split at "||".
  SetSlot(body.fDelimiter, "||");
  return definition;
}

// The index as its bytes say, read without the loader.
struct ParsedIndex {
  std::vector<std::string> keys;                   // section 1 order
  std::vector<std::vector<std::uint32_t>> groups;  // record numbers per key, in group order
  std::vector<std::pair<std::uint32_t, std::uint32_t>> map;  // section 4
};

// Follows the offsets in the header: section 1 entries point into section 2, whose key records
// give a group's place in section 3. It does no bounds checks and expects a well-formed index; an
// entry length of zero in section 3 would keep the inner loop on one spot for good.
ParsedIndex Parse(const std::string& file) {
  ParsedIndex parsed;
  // From byte 1288 the header holds an offset and a length for each of the four sections, eight
  // numbers up to byte 1319. Offsets count from the start of the file, lengths are in bytes.
  const std::uint32_t s1 = U32At(file, 1288), n1 = U32At(file, 1292);
  const std::uint32_t s2 = U32At(file, 1296);
  const std::uint32_t s3 = U32At(file, 1304);
  const std::uint32_t s4 = U32At(file, 1312), n4 = U32At(file, 1316);
  for (std::uint32_t at = 0; at < n1; at += 8) {
    // A section 1 entry is 8 bytes: the key record's offset within section 2, then its length. Two
    // keys therefore make n1 equal to 16.
    const std::uint32_t record = s2 + U32At(file, s1 + at);
    const std::uint32_t groupOffset = U32At(file, record);
    const std::uint32_t groupLength = U32At(file, record + 4);
    // A key record is the group's offset (4 bytes), the group's length (4 bytes), a length byte
    // and the key, so the key text starts at byte 9.
    parsed.keys.emplace_back(file.substr(record + 9, static_cast<unsigned char>(file[record + 8])));
    std::vector<std::uint32_t> group;
    // Group offsets are relative to section 3. Entries vary in size with their field count, so the
    // walk steps by each entry's own length at byte 0; the record number is at byte 16.
    for (std::uint32_t e = groupOffset; e < groupOffset + groupLength; e += U32At(file, s3 + e)) {
      group.push_back(U32At(file, s3 + e + 16));
    }
    parsed.groups.push_back(group);
  }
  // A map entry is a pair of key number and ordinal within that key's group, and its position is
  // the record number. The pair {1, 0} in first place says that record 0 is the first record of
  // key 1.
  for (std::uint32_t at = 0; at < n4; at += 8) {
    parsed.map.emplace_back(U32At(file, s4 + at), U32At(file, s4 + at + 4));
  }
  return parsed;
}

// A record as the lookups by number give it.
struct FoundRecord {
  std::uint32_t dataOffset = 0;
  std::uint32_t dataLength = 0;
  std::uint32_t flags = 0;
  std::vector<std::string> fields;  // as they stand in the file
  std::string key;

  bool operator==(const FoundRecord&) const = default;
};

// Lets a failed comparison of records print their offsets, fields and keys in place of the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FoundRecord& r) {
  out << "{" << r.dataOffset << ", " << r.dataLength << ", " << r.flags << ", [";
  for (const std::string& f : r.fields) out << "'" << f << "' ";
  return out << "], key '" << r.key << "'}";
}

class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Problems that the scripted user reports become test failures, which is how a prompt that no
    // test step planned for would show up.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    SetDefaultPrefs(0);
    ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);
    // The drive C: of the paths in these tests maps to the session's user folder, so this creates
    // the C:\data that WriteData writes to. It has to exist first, since opening an output stream
    // does not create folders.
    fs::create_directories(session_.userFolder() + "/data");
    IDFile folder;
    GetIndexFilesFolder(folder);
    indexFolder_ = folder.GetUtf8Path();
    definition_ = NewDefinition();
  }
  void TearDown() override {
    // The records go before the pool they were loaded with, since closing one still needs the
    // pool.
    for (IndexRecord* record : loaded_) CloseIndexRecord(&pool_, record);
    VORAPoolFreeAll(&pool_);
    ShutdownDataSources(0);
    // These settings are not members of the fixture and would carry over into the next test in the
    // process. Resetting them here also covers a test that an ASSERT ended before its own reset.
    SetIndexSortBatchBytesForTesting(0);
    SetIndexBuildThreadsForTesting(0, 0);
    platform::SetWriteLimit(std::nullopt);
    user_.VerifyAllConsumed();
  }

  std::string WriteData(const std::string& bytes, const std::string& name = "data.txt") {
    const std::string path = "C:\\data\\" + name;
    WriteNative(path, bytes);
    return path;
  }

  // The placeholder an index file starts as: a header of zeros naming the data file.
  std::string Placeholder(const std::string& dataPath, const std::string& name = "Prices") {
    // The zeros behind the copied path end it as a C string, and the zeroed tag marks the file as
    // not yet built. BuildSourceIndex takes the data file's path from byte 256, so a placeholder
    // is all that a first build needs.
    std::string header(kIndexHeaderSize, '\0');
    std::memcpy(header.data() + 256, dataPath.data(), dataPath.size());
    const std::string path = indexFolder_ + "\\" + name;
    WriteNative(path, header);
    return path;
  }

  // There are two kinds of outcome. Failures of the build come back as the error, while an open
  // that ends quietly returns 0 and reports through the state. A build that goes well leaves the
  // state as it was passed in, so callers set it before each call whose state they check.
  std::int16_t Build(std::string* indexPath, std::int16_t* state = nullptr,
                     std::uint8_t noPrompt = 1) {
    // The path goes through a buffer of kIndexPathSize because the build may rewrite it: a
    // relative path comes back as the full path in the index folder. The zeroed buffer supplies
    // the terminator as long as the path is shorter than the buffer.
    char path[kIndexPathSize] = {};
    std::memcpy(path, indexPath->c_str(), indexPath->size());
    std::int16_t localState = state != nullptr ? *state : 0;
    Str255 message = {};
    const std::int16_t err =
        BuildSourceIndex(definition_.get(), path, noPrompt, 0, 0, &localState, message, 0);
    *indexPath = path;
    if (state != nullptr) *state = localState;
    return err;
  }

  // Builds the index of the bytes into a new placeholder and answers the index's path.
  std::string BuildData(const std::string& bytes) {
    std::string indexPath = Placeholder(WriteData(bytes));
    // 99 is not a state that the build reports, so finding it again shows that a successful build
    // did not touch the state.
    std::int16_t state = 99;
    EXPECT_EQ(Build(&indexPath, &state), 0);
    EXPECT_EQ(state, 99);
    return indexPath;
  }

  // Without err the load must return 0, yet the record may still be null: that is the answer for a
  // header that is not an index. With err the caller judges the code itself. Loaded records are
  // kept until TearDown, so one from before a rebuild stays open beside the new one.
  IndexRecord* Load(const std::string& indexPath, std::int16_t* err = nullptr) {
    IndexRecord* record = nullptr;
    const std::int16_t result =
        LoadIndexFileAt(&pool_, indexPath.c_str(), definition_.get(), &record, 0);
    if (err != nullptr) {
      *err = result;
    } else {
      EXPECT_EQ(result, 0);
    }
    if (record != nullptr) loaded_.push_back(record);
    return record;
  }

  // Gives no value for a number that is not found, which is a normal answer and not an error.
  // Callers that dereference the result directly rely on the record being there.
  std::optional<FoundRecord> ByNumber(IndexRecord* record, std::uint32_t n) {
    RecordEntryView entry{};
    unsigned char key[kMaxIndexKeyLength + 1] = {};
    std::uint8_t found = 0;
    EXPECT_EQ(GetRecordEntryByNumber(record, n, &entry, key, &found, 0), 0);
    if (!found) return std::nullopt;
    FoundRecord out;
    out.dataOffset = entry.fixed.dataOffset;
    out.dataLength = entry.fixed.dataLength;
    out.flags = entry.fixed.flags;
    out.key = Text(key);
    // Field numbers start at 1 and run up to and including the field count. The bytes are copied
    // into strings, so the result does not depend on the loaded record staying open.
    for (std::uint32_t f = 1; f <= entry.fixed.fieldCount; ++f) {
      const unsigned char* bytes = nullptr;
      std::uint32_t length = 0;
      std::uint8_t exists = 0;
      EXPECT_EQ(GetRecordFieldBytes(record, entry, f, &bytes, &length, &exists, 0), 0);
      EXPECT_EQ(exists, 1);
      out.fields.emplace_back(reinterpret_cast<const char*>(bytes), length);
    }
    return out;
  }

  std::vector<FoundRecord> AllRecords(IndexRecord* record) {
    std::vector<FoundRecord> records;
    // The count comes from the record map, so for an index built without one this loop does not
    // run and the result is empty.
    for (std::uint32_t n = 0; n < IndexRecordCount(record); ++n) {
      std::optional<FoundRecord> found = ByNumber(record, n);
      EXPECT_TRUE(found.has_value()) << n;
      if (found) records.push_back(*found);
    }
    return records;
  }

  // The record numbers of the key's group, by a search.
  std::vector<std::uint32_t> GroupOf(IndexRecord* record, const std::string& key) {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    EXPECT_EQ(FindKeyInIndex(record, PStr(key), nullptr, nullptr, &offset, &length, 0), 0);
    std::vector<std::uint32_t> numbers;
    // A key that is not found has length 0, which skips the loop and gives an empty list. The
    // offset moves on by each entry's own length, and the check for zero keeps an entry that could
    // not be read from holding the loop in place.
    for (std::uint32_t at = offset; at < offset + length;) {
      RecordEntryView entry{};
      EXPECT_EQ(ReadRecordEntry(record, at, &entry, 0), 0);
      if (entry.fixed.entryLength == 0) break;
      numbers.push_back(entry.fixed.recordNumber);
      at += entry.fixed.entryLength;
    }
    return numbers;
  }

  std::vector<std::string> IndexFolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(indexFolder_))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }

  // Members are constructed in this order and destroyed in reverse. The session comes first and so
  // outlives the rest, and install_ holds the address of user_, so it must stand after it.
  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  BlockPool pool_ = nullptr;
  std::string indexFolder_;
  std::unique_ptr<RecordDefinition> definition_;
  std::vector<IndexRecord*> loaded_;
};

// --- The key order -------------------------------------------------------------------------

TEST(KeyCompareTest, OrdersByBytesOrByUpperCasedLetters) {
  struct Case {
    std::string a;
    std::string b;
    std::uint8_t keyCase;
    int sign;
  };
  // With case off, "a" folds to 'A' (0x41) and sorts before 'B' (0x42); with case on, 'a' stays
  // 0x61 and sorts after it. When one key is the start of the other, the shorter one comes first.
  const Case cases[] = {
      {"B", "a", 0, 1},
      {"B", "a", 1, -1},
      {"Prices", "PRICES", 0, 0},
      {"Prices", "PRICES", 1, 1},
      {"ab", "abc", 0, -1},
      {"abc", "ab", 1, 1},
      {"", "", 0, 0},
      {"", "a", 0, -1},
      // Upper-casing, never lower-casing: '_' (0x5F) sorts after every letter.
      {"_", "z", 0, 1},
      {"_", "Z", 0, 1},
      {"_", "z", 1, -1},
      // Only ASCII letters fold; bytes above 127 compare unsigned.
      {"\xE9", "\xC9", 0, 1},
      {"\xE9", "e", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const auto* a = reinterpret_cast<const unsigned char*>(c.a.data());
    const auto* b = reinterpret_cast<const unsigned char*>(c.b.data());
    const std::int32_t order = CompareIndexKeys(a, static_cast<std::uint32_t>(c.a.size()), b,
                                                static_cast<std::uint32_t>(c.b.size()), c.keyCase);
    // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1 before
    // the comparison.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
  }
}

// --- The file format -----------------------------------------------------------------------

TEST_F(IndexFileTest, KeysGroupsAndTheRecordMapFollowTheKeyOrder) {
  // Keys B, a, B with key case off.
  const std::string dataPath = WriteData("B\r\na\r\nB");
  // The passwords, the path and the signature pointer are set so that the check on the stored copy
  // means something: had they been empty, a copy that kept them would look the same.
  SetSlot(definition_->body.odbcPassword, "secret");
  SetSlot(definition_->body.httpPassword, "hidden");
  std::strcpy(definition_->body.databasePath, "C:\\elsewhere\\index");
  unsigned char signature[8] = {3, 's', 'i', 'g'};
  definition_->body.signature = signature;
  std::string indexPath = Placeholder(dataPath);
  ASSERT_EQ(Build(&indexPath), 0);

  const std::string file = ReadNative(indexPath);
  ASSERT_GT(file.size(), kIndexHeaderSize);
  // The tag is itself length-prefixed: the byte 3 and then "r13".
  EXPECT_EQ(file.substr(0, 4), std::string("\3r13"));
  EXPECT_EQ(file.substr(4, 252), std::string(252, '\0'));
  EXPECT_EQ(std::string(file.c_str() + 256), dataPath);
  EXPECT_EQ(U32At(file, 1284) & 0xFFFF, 0u);  // data type 0, then zero
  EXPECT_EQ(U32At(file, 1288), kIndexHeaderSize);
  EXPECT_EQ(U32At(file, 1292), 16u);  // two keys
  EXPECT_EQ(U32At(file, 1296), kIndexHeaderSize + 16);
  // Two key records of 9 bytes plus one letter each: 2 * 9 + 2 = 20 bytes.
  EXPECT_EQ(U32At(file, 1300), 2u * 9 + 2);
  // Section 4 starts where section 3 ends and is the last thing in the file. Its 24 bytes are
  // three records of 8 bytes each.
  EXPECT_EQ(U32At(file, 1312), U32At(file, 1304) + U32At(file, 1308));
  EXPECT_EQ(U32At(file, 1316), 24u);
  EXPECT_EQ(file.size(), U32At(file, 1312) + 24u);
  std::uint32_t date = 0;
  ASSERT_EQ(FileGetModDate(dataPath.c_str(), &date), 0);
  // The header's stamp is the data file's modification date, not the time of the build. Staleness
  // is later judged against it.
  EXPECT_EQ(U32At(file, 1280), date);

  // The copy of the definition keeps its settings but no path, password or pointer.
  RecordDefinition copy;
  std::memcpy(&copy, file.data() + 1320, sizeof copy);
  EXPECT_EQ(Text(copy.body.name), "Prices");
  EXPECT_EQ(Text(copy.body.keyField), "F1");
  EXPECT_EQ(copy.body.fileType, kFileTypeComma);
  EXPECT_EQ(copy.body.databasePath[0], 0);
  // The whole 256 bytes are compared, not just the length byte. Clearing the length alone would
  // still leave the password's letters in the index file.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.body.odbcPassword), 256),
            std::string(256, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.body.httpPassword), 256),
            std::string(256, '\0'));
  EXPECT_EQ(copy.body.signature, nullptr);

  const ParsedIndex parsed = Parse(file);
  EXPECT_EQ(parsed.keys, (std::vector<std::string>{"a", "B"}));
  // "a" is key 0 and "B" is key 1. Record 0 ("B") maps to {1, 0}, record 1 ("a") to {0, 0}, and
  // record 2 (the second "B") to {1, 1}. Within a group the records keep their order in the file.
  EXPECT_EQ(parsed.groups, (std::vector<std::vector<std::uint32_t>>{{1}, {0, 2}}));
  EXPECT_EQ(parsed.map,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0}, {0, 0}, {1, 1}}));
}

TEST_F(IndexFileTest, WithKeyCaseUpperCaseKeysSortFirstAndCaseVariantsStayApart) {
  definition_->body.useKeyfieldCase = 1;
  // 'B' is 0x42 and 'b' is 0x62, so by plain bytes "B" is key 0 although it comes second in the
  // data. With key case off the three records would form one group.
  IndexRecord* record = Load(BuildData("b\r\nB\r\nb"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Parse(ReadNative(indexFolder_ + "\\Prices")).keys,
            (std::vector<std::string>{"B", "b"}));
  EXPECT_EQ(GroupOf(record, "b"), (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(GroupOf(record, "B"), (std::vector<std::uint32_t>{1}));
}

TEST_F(IndexFileTest, WithoutTheRecordMapSectionFourIsEmptyAndTheIndexIsStaleOnceItIsAsked) {
  Prefs().indexRecordMap = 0;
  const std::string indexPath = BuildData("a\r\nb\r\n");
  const std::string file = ReadNative(indexPath);
  EXPECT_EQ(U32At(file, 1312), 0u);
  EXPECT_EQ(U32At(file, 1316), 0u);
  EXPECT_EQ(file.size(), U32At(file, 1304) + U32At(file, 1308));
  for (const char* name : {"idx3.tmp", "idx4.tmp", "sidxout.tmp"}) {
    EXPECT_FALSE(fs::exists(Native(indexFolder_ + "\\" + name))) << name;
  }

  IndexRecord* record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  // The data holds three records, counting the empty one after the last record end, but the count
  // is taken from the map and is 0 here. Lookups by number then find nothing and still return no
  // error.
  EXPECT_EQ(IndexRecordCount(record), 0u);
  EXPECT_EQ(record->sections[3], nullptr);
  std::uint8_t found = 1;
  RecordEntryView entry{};
  EXPECT_EQ(GetRecordEntryByNumber(record, 0, &entry, nullptr, &found, 0), 0);
  EXPECT_EQ(found, 0);
  // A date of 0 is never newer than the stamp, so only the settings decide here. The same header
  // turns stale once the preference asks for a map that the index does not have.
  EXPECT_FALSE(IndexIsStale(&record->header, definition_.get(), 0));
  Prefs().indexRecordMap = 1;
  EXPECT_TRUE(IndexIsStale(&record->header, definition_.get(), 0));
}

// --- Splitting records into fields -----------------------------------------------------

TEST_F(IndexFileTest, RecordsSplitIntoFieldsByEveryDelimiterAndTheQualifier) {
  struct Case {
    const char* name;
    std::function<void(RecordDefinitionBody&)> settings;
    std::string data;
    std::vector<FoundRecord> records;
  };
  const auto comma = [](RecordDefinitionBody&) {};
  // Field text is kept whole and only the key is cut: the record is 70 + 2 = 72 bytes long, while
  // its key has 64.
  const std::string longKey(70, 'k');
  // Offset and length cover the record with its delimiter: "a,b,c" and CR LF make 7 bytes, so the
  // next record starts at 7. Flags are 0 for the records whose fields are all empty and 1 for the
  // others. Fields keep their qualifiers, but keys lose them: the field "k""1" in quotes gives the
  // key k"1.
  const Case cases[] = {
      {"a record end closes the last record; an empty one follows it",
       comma,
       "a,b,c\r\nd,e\r\n",
       {{0, 7, 1, {"a", "b", "c"}, "a"}, {7, 5, 1, {"d", "e"}, "d"}, {12, 0, 0, {""}, ""}}},
      {"the last record without an ending",
       comma,
       "a,b\r\nc,d",
       {{0, 5, 1, {"a", "b"}, "a"}, {5, 3, 1, {"c", "d"}, "c"}}},
      {"empty fields; a record of delimiters holds no data",
       comma,
       ",,x\r\n,\r\n",
       {{0, 5, 1, {"", "", "x"}, ""}, {5, 3, 0, {"", ""}, ""}, {8, 0, 0, {""}, ""}}},
      {"delimiters and doubled qualifiers inside the qualifier",
       comma,
       "\"a,b\",\"x\"\"y\"\r\n\"k\"\"1\",z",
       {{0, 14, 1, {"\"a,b\"", "\"x\"\"y\""}, "a,b"}, {14, 8, 1, {"\"k\"\"1\"", "z"}, "k\"1"}}},
      {"a quoted quote and a qualifier inside a field",
       comma,
       "\"\"\"\",x\r\na\"b,c\"d,e",
       {{0, 8, 1, {"\"\"\"\"", "x"}, "\""}, {8, 9, 1, {"a\"b,c\"d", "e"}, "ab,cd"}}},
      {"a record end inside the qualifier",
       comma,
       "\"a\r\nb\",c\r\nd",
       {{0, 10, 1, {"\"a\r\nb\"", "c"}, "a\r\nb"}, {10, 1, 1, {"d"}, "d"}}},
      {"an empty quoted key", comma, "\"\",x", {{0, 4, 1, {"\"\"", "x"}, ""}}},
      {"without the qualifier quotes are data",
       [](RecordDefinitionBody& b) { b.textQualifierEnabled = 0; },
       "\"a,b\"\r\n",
       {{0, 7, 1, {"\"a", "b\""}, "\"a"}, {7, 0, 0, {""}, ""}}},
      {"TAB and CR",
       [](RecordDefinitionBody& b) {
         // Field and record delimiters are chosen apart, so "a", TAB, "b", CR is a record of 4
         // bytes: the record end counts as one byte here.
         b.fileType = kFileTypeTab;
         b.osType = kOsTypeCR;
       },
       "a\tb\rc\td\r",
       {{0, 4, 1, {"a", "b"}, "a"}, {4, 4, 1, {"c", "d"}, "c"}, {8, 0, 0, {""}, ""}}},
      {"semicolon and LF",
       [](RecordDefinitionBody& b) {
         // With LF as the record end, a CR before it is ordinary data and stays in the last field,
         // as "b\r" shows. The first record is still 5 bytes long.
         b.fileType = kFileTypeSemicolon;
         b.osType = kOsTypeLF;
       },
       "a;b\r\nc;d",
       {{0, 5, 1, {"a", "b\r"}, "a"}, {5, 3, 1, {"c", "d"}, "c"}}},
      {"blank and caret",
       [](RecordDefinitionBody& b) { b.fileType = kFileTypeBlank; },
       "a b^c",
       {{0, 5, 1, {"a", "b^c"}, "a"}}},
      {"a custom delimiter of two bytes",
       [](RecordDefinitionBody& b) { b.fileType = kFileTypeCustom; },
       "a||b|c||\r\n|x",
       {{0, 10, 1, {"a", "b|c", ""}, "a"}, {10, 2, 1, {"|x"}, "|x"}}},
      {"the record end detected from the file",
       [](RecordDefinitionBody& b) { b.osType = kOsTypeDetect; },
       "a,b\nc\nd\r\n",
       {{0, 4, 1, {"a", "b"}, "a"},
        {4, 2, 1, {"c"}, "c"},
        {6, 3, 1, {"d\r"}, "d\r"},
        {9, 0, 0, {""}, ""}}},
      {"a UTF-8 byte-order mark is skipped for UTF-8 data",
       [](RecordDefinitionBody& b) { b.dataType = kDataTypeUtf8; },
       "\xEF\xBB\xBF"
       "a,b\r\nc",
       {{3, 5, 1, {"a", "b"}, "a"}, {8, 1, 1, {"c"}, "c"}}},
      {"the encoding detected as UTF-8 skips the mark too",
       [](RecordDefinitionBody& b) { b.dataType = kDataTypeDetect; },
       "\xEF\xBB\xBF"
       "\xC3\xA9,b",
       {{3, 4, 1, {"\xC3\xA9", "b"}, "\xC3\xA9"}}},
      {"the mark is data in platform text",
       comma,
       "\xEF\xBB\xBF"
       "a,b",
       {{0,
         6,
         1,
         {"\xEF\xBB\xBF"
          "a",
          "b"},
         "\xEF\xBB\xBF"
         "a"}}},
      {"an empty file has one empty record", comma, "", {{0, 0, 0, {""}, ""}}},
      {"a key longer than 64 bytes is indexed under its first 64",
       comma,
       longKey + ",v",
       {{0, 72, 1, {longKey, "v"}, longKey.substr(0, 64)}}},
      {"the key field is the definition's",
       [](RecordDefinitionBody& b) { SetSlot(b.keyField, "f2"); },
       "a,b,c",
       {{0, 5, 1, {"a", "b", "c"}, "b"}}},
      {"a key field the table does not hold gives empty keys",
       [](RecordDefinitionBody& b) { SetSlot(b.keyField, "None"); },
       "a,b",
       {{0, 3, 1, {"a", "b"}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings change the definition in place, so each case starts from a new one. Otherwise a
    // delimiter or key field from one case would leak into the next.
    definition_ = NewDefinition();
    c.settings(definition_->body);
    IndexRecord* record = Load(BuildData(c.data));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(AllRecords(record), c.records);
  }
}

TEST_F(IndexFileTest, FieldsAreLocatedByTheStoredLengths) {
  // In the first record the third field starts at 2 + 1 + 1 + 1 = 5: the lengths of the two fields
  // before it plus one delimiter byte after each. The comma inside the qualifier does not count as
  // a delimiter.
  IndexRecord* record = Load(BuildData("k1,x,\"y,z\"\r\nk2"));
  ASSERT_NE(record, nullptr);
  RecordEntryView entry{};
  std::uint8_t found = 0;
  ASSERT_EQ(GetRecordEntryByNumber(record, 0, &entry, nullptr, &found, 0), 0);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(entry.fixed.delimiterLength, 1u);
  // An entry has 28 bytes before its field lengths and 4 bytes for each field, so three fields
  // make 40.
  EXPECT_EQ(entry.fixed.entryLength, 28u + 4 * 3);
  const unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
  std::uint8_t exists = 1;
  // Fields count from 1, so 0 is as much outside a record of three fields as 4 is. Such a number
  // is answered with exists 0 and length 0, not with an error.
  for (std::uint32_t beyond : {0u, 4u, 1000u}) {
    EXPECT_EQ(GetRecordFieldBytes(record, entry, beyond, &bytes, &length, &exists, 0), 0);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(length, 0u);
  }
  // A single-field record carries no delimiter length.
  ASSERT_EQ(GetRecordEntryByNumber(record, 1, &entry, nullptr, &found, 0), 0);
  EXPECT_EQ(entry.fixed.delimiterLength, 0u);
}

TEST_F(IndexFileTest, ARecordOf1501FieldsFailsTheBuildAndKeepsTheOldIndex) {
  std::string indexPath = BuildData("a,b\r\n");
  const std::string before = ReadNative(indexPath);
  std::string wide = "a";
  // The loop starts at 1 because "a" is already the first field, so it adds 1,499 fields for a
  // total of 1,500. The ",g" further down makes 1,501.
  for (int i = 1; i < 1500; ++i) wide += ",f";
  WriteData(wide + "\r\n");  // 1,500 fields are fine
  ASSERT_EQ(Build(&indexPath), 0);
  IndexRecord* record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(ByNumber(record, 0)->fields.size(), 1500u);

  const std::string good = ReadNative(indexPath);
  WriteData(wide + ",g\r\n");
  EXPECT_EQ(Build(&indexPath), kIndexTooManyFieldsErr);
  // The failed build must leave the index of the 1,500 fields byte for byte, and the folder must
  // hold no temporary file.
  EXPECT_EQ(ReadNative(indexPath), good);
  EXPECT_EQ(IndexFolderNames(), std::vector<std::string>{"Prices"});
  // Shows that the second build really replaced the first index. Without it, the check that the
  // old index is kept could pass even if builds never wrote anything.
  EXPECT_NE(before, good);
}

// --- Lookups -------------------------------------------------------------------------------

TEST_F(IndexFileTest, KeysAreFoundWithTheDefinitionsCaseRuleAndRecordsByNumber) {
  // The last record has no record end, so there is no empty seventh record and the numbers run
  // from 0 to 5.
  const std::string data = "PRICES,1\r\nother,2\r\nPrices,3\r\nzeta,4\r\nother,5\r\nprices,6";
  IndexRecord* record = Load(BuildData(data));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IndexKeyCount(record), 3u);
  EXPECT_EQ(IndexRecordCount(record), 6u);
  // Without key case the variants are one key, stored as its first record has it.
  EXPECT_EQ(GroupOf(record, "prices"), (std::vector<std::uint32_t>{0, 2, 5}));
  EXPECT_EQ(GroupOf(record, "OTHER"), (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(GroupOf(record, "missing"), std::vector<std::uint32_t>{});
  EXPECT_EQ(GroupOf(record, "price"), std::vector<std::uint32_t>{});

  // Prefix and suffix join the key before the search.
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  // The arguments are key, prefix, suffix, in that order: "pr" + "ic" + "es" is looked up as
  // "prices".
  ASSERT_EQ(FindKeyInIndex(record, PStr("ic"), PStr("pr"), PStr("es"), &offset, &length, 0), 0);
  EXPECT_GT(length, 0u);

  // Record 2 is ordinal 1 of the group {0, 2, 5}; its key comes through the map.
  std::uint32_t ordinal = 0;
  unsigned char key[kMaxIndexKeyLength + 1] = {};
  ASSERT_EQ(GetRecordByNumber(record, 2, &offset, &length, &ordinal, key, 0), 0);
  EXPECT_EQ(ordinal, 1u);
  EXPECT_EQ(Text(key), "PRICES");
  EXPECT_EQ(ByNumber(record, 2)->fields[1], "3");
  EXPECT_EQ(ByNumber(record, 2)->key, "PRICES");
  // One past the last record gives length 0 and no error. Callers have to test the length before
  // they use the offset.
  ASSERT_EQ(GetRecordByNumber(record, 6, &offset, &length, &ordinal, key, 0), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(ByNumber(record, 6).has_value());
  EXPECT_FALSE(ByNumber(record, 0xFFFFFFFF).has_value());

  std::uint8_t found = 0;
  // Key numbers follow key order, not file order: OTHER is 0, PRICES is 1 and zeta is 2, so 3 is
  // the first number that is not found.
  ASSERT_EQ(GetIndexKeyRecord(record, 2, key, nullptr, nullptr, &found, 0), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Text(key), "zeta");
  ASSERT_EQ(GetIndexKeyRecord(record, 3, key, nullptr, nullptr, &found, 0), 0);
  EXPECT_EQ(found, 0);

  // With key case the variants are apart.
  definition_->body.useKeyfieldCase = 1;
  record = Load(BuildData(data));
  ASSERT_NE(record, nullptr);
  // By bytes the keys are now PRICES, Prices, other, prices and zeta. "other" still holds two
  // records, and "OTHER" is no longer found.
  EXPECT_EQ(IndexKeyCount(record), 5u);
  EXPECT_EQ(GroupOf(record, "Prices"), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(GroupOf(record, "PRICES"), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(GroupOf(record, "OTHER"), std::vector<std::uint32_t>{});
}

TEST_F(IndexFileTest, ManyRunsAndMergePassesGiveTheSameIndexAsOneBatch) {
  // Keys in a scrambled order with repeats in both cases, so that the small batches make
  // dozens of runs and the merge needs more than one pass.
  std::string data;
  std::vector<std::string> keys;
  constexpr int kRecords = 12000;
  for (int n = 0; n < kRecords; ++n) {
    // 7919 shares no factor with 1500, so the remainder takes each value from 0 to 1499 once in
    // every 1500 records. Each number therefore comes up 12000 / 1500 = 8 times, spread over the
    // whole file.
    const int k = (n * 7919) % 1500;
    std::string key = (n % 3 == 0 ? "Key" : "KEY") + std::to_string(k);
    keys.push_back(key);
    data += key + "," + std::to_string(n) + "\r\n";
  }
  // Removes the last CR LF. Left in place, it would add an empty record, and the count would be
  // 12,001.
  data.pop_back();
  data.pop_back();
  const std::string dataPath = WriteData(data);

  std::string onePass = Placeholder(dataPath, "one batch");
  ASSERT_EQ(Build(&onePass), 0);
  SetIndexSortBatchBytesForTesting(1);  // the smallest batch there is
  std::string manyRuns = Placeholder(dataPath, "many runs");
  ASSERT_EQ(Build(&manyRuns), 0);
  // The whole files can be compared because both placeholders name the same unchanged data file,
  // so the path and the stamp in the headers agree as well.
  EXPECT_EQ(ReadNative(manyRuns), ReadNative(onePass));

  IndexRecord* record = Load(manyRuns);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(IndexRecordCount(record), static_cast<std::uint32_t>(kRecords));
  std::map<std::string, std::vector<std::uint32_t>> groups;
  for (int n = 0; n < kRecords; ++n) {
    std::string upper = keys[n];
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Records are added in ascending order, so the expected groups are in file order, the order
    // that the index has to keep whichever runs the records went through.
    groups[upper].push_back(static_cast<std::uint32_t>(n));
  }
  EXPECT_EQ(IndexKeyCount(record), groups.size());
  for (const auto& [key, numbers] : groups) {
    ASSERT_EQ(GroupOf(record, key), numbers) << key;
  }
  for (int n = 0; n < kRecords; n += 997) {
    const std::optional<FoundRecord> found = ByNumber(record, static_cast<std::uint32_t>(n));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->fields[1], std::to_string(n));
  }
  // Section 1 is in key order.
  const ParsedIndex parsed = Parse(ReadNative(manyRuns));
  for (std::size_t i = 1; i < parsed.keys.size(); ++i) {
    const auto* a = reinterpret_cast<const unsigned char*>(parsed.keys[i - 1].data());
    const auto* b = reinterpret_cast<const unsigned char*>(parsed.keys[i].data());
    // The order has to be strict. Two equal neighbours would mean that one key was split into two
    // groups, for instance at the border between two sorted runs.
    ASSERT_LT(CompareIndexKeys(a, static_cast<std::uint32_t>(parsed.keys[i - 1].size()), b,
                               static_cast<std::uint32_t>(parsed.keys[i].size()), 0),
              0);
  }
  // Besides the order of the names this checks that the temporary files of the runs and merges are
  // gone.
  EXPECT_EQ(IndexFolderNames(), (std::vector<std::string>{"many runs", "one batch"}));
}

// --- The bytes of an index -------------------------------------------------------------

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(VTD_DATA_FIXTURES) + "/index/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where two index files first differ, for a failure that says which part of the file broke.
std::string FirstDifference(const std::string& built, const std::string& expected) {
  const std::size_t common = std::min(built.size(), expected.size());
  std::size_t at = 0;
  while (at < common && built[at] == expected[at]) ++at;
  // When one file is the start of the other, no byte differs but the sizes do: "abc" against
  // "abcd" gives "at byte 3 of 3 (expected 4)".
  if (at == common && built.size() == expected.size()) return "none";
  return "at byte " + std::to_string(at) + " of " + std::to_string(built.size()) + " (expected " +
         std::to_string(expected.size()) + ")";
}

// Ways of dividing a build's work ({threads, bytes each cuts at a time}): the build's own, and
// pieces of a few bytes over one to eight threads, which put the boundaries of pieces and
// windows everywhere and make records longer than a window.
constexpr std::pair<std::uint32_t, std::uint32_t> kDivisions[] = {{0, 0}, {1, 1},  {2, 5},
                                                                  {3, 1}, {8, 16}, {4, 700}};

// The index files that the fixtures' definitions and data files gave when they were made: a
// build of the same input writes them again byte for byte, however the build does its work.
TEST_F(IndexFileTest, FixturesGiveTheIndexFilesTheyGaveBefore) {
  // Names the fixture files of a case and the settings it builds with. Several cases share a data
  // file and differ only in the definition, the batch size or the record map.
  struct Case {
    const char* ddf;
    const char* data;
    const char* index;
    std::uint32_t batchBytes;  // 0 for the build's own
    bool recordMap;
  };
  // A batch size of 1 makes the build sort in runs. comma-batches.idx is expected for both the
  // build's own batch size and for 1, so the two ways of sorting are held to the same bytes.
  const Case cases[] = {
      {"comma.ddf", "keys-in-order.txt", "comma-keys-in-order.idx", 0, true},
      {"comma.ddf", "keys-scrambled.txt", "comma-keys-scrambled.idx", 0, true},
      {"comma.ddf", "keys-scrambled.txt", "comma-keys-scrambled-no-map.idx", 0, false},
      {"comma.ddf", "duplicates.txt", "comma-duplicates.idx", 0, true},
      {"key-case.ddf", "duplicates.txt", "key-case-duplicates.idx", 0, true},
      {"comma.ddf", "header.txt", "comma-header.idx", 0, true},
      {"comma.ddf", "qualifiers.txt", "comma-qualifiers.idx", 0, true},
      {"comma.ddf", "edges.txt", "comma-edges.idx", 0, true},
      {"custom.ddf", "edges.txt", "custom-edges.idx", 0, true},
      {"lf-tab.ddf", "lf-tab.txt", "lf-tab.idx", 0, true},
      {"cr-semicolon.ddf", "cr-semicolon.txt", "cr-semicolon.idx", 0, true},
      {"detect.ddf", "mixed-ends.txt", "detect-mixed-ends.idx", 0, true},
      {"comma.ddf", "empty.txt", "comma-empty.idx", 0, true},
      {"comma.ddf", "batches.txt", "comma-batches.idx", 0, true},
      {"comma.ddf", "batches.txt", "comma-batches.idx", 1, true},
      {"key-case.ddf", "batches.txt", "key-case-batches.idx", 1, true},
      {"key-case.ddf", "batches.txt", "key-case-batches-no-map.idx", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ddf) + " " + c.data + " " + c.index);
    const std::string text = FixtureBytes(c.ddf);
    Handle handle = NewHandle(static_cast<std::int32_t>(text.size()));
    // The handle is only the input for the load and is disposed of right after it; the list and
    // the DDF live on until DisposeDDF at the end of the case.
    std::memcpy(*handle, text.data(), text.size());
    DDFList list = nullptr;
    DDF* ddf = nullptr;
    ASSERT_EQ(LoadDDFFromHandle(PStr(c.ddf), kNoFileRef, handle, &list, &ddf, 0, 0), 0);
    DisposeHandle(handle);
    ASSERT_NE(ddf->definitions, nullptr);
    *definition_ = *ddf->definitions->definition;

    // The header keeps the data file's path and date: both are the same on every run.
    const std::string dataPath = WriteData(FixtureBytes(c.data), c.data);
    // The header stores this date, so the recorded index can match only if the data file has the
    // same date on each run. The write above sets the current time, so this has to come after it.
    ASSERT_TRUE(platform::SetModificationTime(dataPath, 1500000000));
    Prefs().indexRecordMap = c.recordMap ? 1 : 0;
    SetIndexSortBatchBytesForTesting(c.batchBytes);
    const std::string expected = FixtureBytes(c.index);
    for (const auto& [threads, pieceBytes] : kDivisions) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(pieceBytes));
      SetIndexBuildThreadsForTesting(threads, pieceBytes);
      // The index is reset to a placeholder for each division. Without that, a build that did
      // nothing would leave the previous good file and pass.
      std::string indexPath = Placeholder(dataPath, c.index);
      std::int16_t state = 0;
      EXPECT_EQ(Build(&indexPath, &state), 0);
      EXPECT_EQ(state, 0);
      const std::string built = ReadNative(indexPath);
      // A plain comparison inside EXPECT_TRUE keeps a failure readable: EXPECT_EQ would print both
      // binary files, while FirstDifference gives the offset.
      EXPECT_TRUE(built == expected) << FirstDifference(built, expected);
    }

    SetIndexBuildThreadsForTesting(0, 0);
    SetIndexSortBatchBytesForTesting(0);
    Prefs().indexRecordMap = 1;
    // definition_ was assigned from the DDF's own definition, whose body contains a pointer. A new
    // definition takes its place before the DDF is disposed of, so nothing in the fixture refers
    // to it afterwards.
    definition_ = NewDefinition();
    EXPECT_EQ(DisposeDDF(ddf, &list, 0), 0);
  }
}

// Awkward data cut and sorted with the work divided in every way gives the index (or the
// error) of the build's own way: pieces that start inside a qualified section, in the middle
// of a record delimiter or of a field delimiter that holds the record delimiter's first byte,
// records longer than any window, and keys that share long prefixes and differ in case.
TEST_F(IndexFileTest, AnIndexIsTheSameHoweverTheBuildDividesItsWork) {
  struct Case {
    const char* name;
    std::function<void(RecordDefinitionBody&)> settings;
    std::string data;
  };
  const auto comma = [](RecordDefinitionBody&) {};
  std::string multiLine;
  std::string longRecords;
  std::string crossing;
  std::string pipes;
  std::string doubled;
  std::string sharedPrefixes;
  // The 2,000 commas and the record end are inside the qualifier, so they make one field. A piece
  // that starts among them and takes them for delimiters would count more than 1,500 fields and
  // report an error that the data does not have.
  std::string manyCommasQuoted = "\"" + std::string(2000, ',') + "\r\n\",x\r\n";
  for (int n = 0; n < 300; ++n) {
    // 311 is prime and n stays below it, so the 300 values of k are all different and come in a
    // scrambled order.
    const std::string k = std::to_string((n * 7919) % 311);
    multiLine += "\"k" + k + "\r\nline\",\"say \"\"" + k + "\"\"\r\n\",\"a,b\"\r\n";
    // Each record has at least 150 bytes before its quoted part, so pieces of 1, 5 or 16 bytes cut
    // it many times, inside and outside the qualifier.
    longRecords += "k" + k + "," + std::string(150 + n % 70, 'x') + ",\"" +
                   std::string(n % 200, ',') + "\"\r\n";
    // With the field delimiter "x\r", the CR in "x\r\n" belongs to a possible field delimiter and
    // to a possible record end. Which one is seen first depends on where the reading starts, so a
    // cut at the CR must not change the result.
    crossing += "k" + k + "x\r\nmore\r\n";
    // Runs of 0 to 6 bars meet the delimiter "||". Three bars read from the left are a delimiter
    // and a leftover bar; read from the second bar they pair up differently. Pieces have to agree
    // on the reading from the left.
    pipes += "k" + k + std::string(n % 7, '|') + "v\r\n";
    doubled += "''k''" + k + "''|x\r\n";
    sharedPrefixes += (n % 2 == 0 ? "CUSTOMER-number-" : "customer-NUMBER-") + k + ",v" +
                      std::to_string(n) + "\r\n";
  }
  // The long record comes after all of multiLine, so with small pieces the limit is exceeded far
  // from the start and after many qualified sections.
  std::string tooManyFields = multiLine;
  for (int i = 0; i < 1501; ++i) tooManyFields += "f,";
  tooManyFields += "\r\nlast";
  const Case cases[] = {
      {"record ends inside qualified fields", comma, multiLine},
      {"records longer than a window", comma, longRecords},
      {"qualified commas past the field limit are one field", comma,
       manyCommasQuoted + manyCommasQuoted + multiLine},
      {"a record of 1,501 fields far into the file", comma, tooManyFields},
      {"a field delimiter that holds the record delimiter's first byte",
       [](RecordDefinitionBody& b) {
         b.fileType = kFileTypeCustom;
         SetSlot(b.fDelimiter, "x\r");
       },
       crossing},
      {"a field delimiter that overlaps itself",
       [](RecordDefinitionBody& b) { b.fileType = kFileTypeCustom; }, pipes},
      {"a qualifier of two bytes",
       [](RecordDefinitionBody& b) {
         b.fileType = kFileTypeCustom;
         SetSlot(b.fDelimiter, "|");
         SetSlot(b.textQualifier, "''");
       },
       doubled},
      {"a qualifier inside the field delimiter",
       [](RecordDefinitionBody& b) {
         b.fileType = kFileTypeCustom;
         SetSlot(b.fDelimiter, "a\"");
       },
       multiLine},
      {"LF records and empty ones", [](RecordDefinitionBody& b) { b.osType = kOsTypeLF; },
       "\n\n" + multiLine + "\n\n"},
      {"keys that share long prefixes, in two cases", comma, sharedPrefixes},
      {"the same with key case", [](RecordDefinitionBody& b) { b.useKeyfieldCase = 1; },
       sharedPrefixes},
      {"UTF-8 with its mark", [](RecordDefinitionBody& b) { b.dataType = kDataTypeUtf8; },
       "\xEF\xBB\xBF" + sharedPrefixes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    definition_ = NewDefinition();
    c.settings(definition_->body);
    const std::string dataPath = WriteData(c.data);
    SetIndexBuildThreadsForTesting(0, 0);
    std::string ownPath = Placeholder(dataPath, "own");
    // The error is stored and not expected to be 0, because one case goes past the field limit.
    // The divided builds must then return the same error, and both files stay the same
    // placeholder, so the comparison of their bytes holds there too.
    const std::int16_t ownErr = Build(&ownPath);
    const std::string own = ReadNative(ownPath);
    for (const auto& [threads, pieceBytes] : kDivisions) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(pieceBytes));
      SetIndexBuildThreadsForTesting(threads, pieceBytes);
      // The two index files have different names and can still be equal, since an index stores the
      // path of its data file but not its own.
      std::string indexPath = Placeholder(dataPath, "divided");
      EXPECT_EQ(Build(&indexPath), ownErr);
      const std::string built = ReadNative(indexPath);
      EXPECT_TRUE(built == own) << FirstDifference(built, own);
    }
  }
  // The error case kept its placeholder; every other case built an index.
  SetIndexBuildThreadsForTesting(0, 0);
}

// Keys of every shape, sorted in memory, in runs and with the work divided, give the groups
// that the one key comparator gives, each group in file order under its first record's key:
// keys that are prefixes of others, that end in zero bytes, that share all but their last
// bytes over the whole 64, and that hold the bytes between the upper- and lower-case letters
// and above 127.
TEST_F(IndexFileTest, KeysOfEveryShapeSortAsTheOneComparatorSays) {
  // With one or two bytes added these keys reach at most 62 bytes. They stay below the 64 that an
  // index key can have, so the bytes in which they differ are not cut off.
  const std::string shared(60, 'S');
  std::vector<std::string> mixed = {"",
                                    std::string(1, '\0'),
                                    std::string(2, '\0'),
                                    "A",
                                    std::string("A\0", 2),
                                    std::string("a\0\0", 3),
                                    "AB",
                                    std::string("ab\0", 3),
                                    "[",
                                    "`",
                                    "_z",
                                    "\xE9t\xE9",
                                    "\xC9T\xC9",
                                    shared,
                                    shared + "a",
                                    shared + "A\x01",
                                    shared + "b\0\0\0",
                                    shared + "B"};
  // The remainders run through 0 to 22, so 40 rounds give 23 different keys, 17 of them twice.
  // "Key-1" is also the start of "Key-10" and others, which adds more keys that are prefixes.
  for (int i = 0; i < 40; ++i) mixed.push_back("Key-" + std::to_string(i * 37 % 23));
  // Keys that are, one after the other, the prefix that all the keys longer than them share.
  const std::vector<std::string> nested = {"",
                                           "P",
                                           "pq",
                                           "PQR",
                                           "PQRS-1",
                                           "pqrs-2",
                                           "PQRS-22",
                                           "PQRS-2\0",
                                           "PQRS-123456789",
                                           "pqrs-12345678"};
  // A braced list in a range-for needs elements of one type. as_const turns the address of the
  // non-const mixed into the same pointer type that nested gives.
  for (const std::vector<std::string>* shapes : {&std::as_const(mixed), &nested}) {
    std::string data;
    std::vector<std::string> keys;
    std::uint32_t seed = 12345;
    for (int n = 0; n < 4000; ++n) {
      // A linear congruential generator with a set seed: the data looks random but is the same on
      // each run, so a failure can be repeated. Unsigned arithmetic wraps by definition, and the
      // index comes from the upper bits because the low bits of such a generator repeat quickly.
      seed = seed * 1103515245 + 12345;
      keys.push_back((*shapes)[(seed >> 16) % shapes->size()]);
      data += keys.back() + "," + std::to_string(n) + "\r\n";
    }
    keys.emplace_back();  // the empty record after the last record end
    const std::string dataPath = WriteData(data);
    for (std::uint8_t keyCase : {0, 1}) {
      SCOPED_TRACE(keyCase);
      definition_->body.useKeyfieldCase = keyCase;
      // The expected result is built with the comparator itself. Keys of which neither is less
      // than the other count as one map entry, so with key case off the spellings of a key fall
      // into one group, as in the index.
      const auto less = [keyCase](const std::string& a, const std::string& b) {
        return CompareIndexKeys(reinterpret_cast<const unsigned char*>(a.data()),
                                static_cast<std::uint32_t>(a.size()),
                                reinterpret_cast<const unsigned char*>(b.data()),
                                static_cast<std::uint32_t>(b.size()), keyCase) < 0;
      };
      std::map<std::string, std::vector<std::uint32_t>, decltype(less)> groups(less);
      std::map<std::string, std::string, decltype(less)> firstKeys(less);
      for (std::uint32_t n = 0; n < keys.size(); ++n) {
        groups[keys[n]].push_back(n);
        // emplace does nothing when an equal key is already there, so the spelling of the first
        // record stays. The index has to store the same one.
        firstKeys.emplace(keys[n], keys[n]);
      }
      // Zeros leave the choice to the build. The second entry sorts in the smallest batches, the
      // third uses three threads with pieces of 64 bytes, and the fourth eight threads with pieces
      // of one byte.
      for (const auto& [batchBytes, threads, pieceBytes] :
           {std::tuple{0u, 0u, 0u}, {1u, 0u, 0u}, {0u, 3u, 64u}, {0u, 8u, 1u}}) {
        SCOPED_TRACE(std::to_string(batchBytes) + " " + std::to_string(threads) + " " +
                     std::to_string(pieceBytes));
        SetIndexSortBatchBytesForTesting(batchBytes);
        SetIndexBuildThreadsForTesting(threads, pieceBytes);
        std::string indexPath = Placeholder(dataPath);
        ASSERT_EQ(Build(&indexPath), 0);
        const ParsedIndex parsed = Parse(ReadNative(indexPath));
        // This has to be an ASSERT: the loop below indexes parsed.keys and parsed.groups by the
        // position in groups, so a shorter parsed list would be read past its end.
        ASSERT_EQ(parsed.keys.size(), groups.size());
        std::size_t k = 0;
        // The map iterates in comparator order, so its position k is also the expected key number
        // in section 1.
        for (const auto& [key, numbers] : groups) {
          EXPECT_EQ(parsed.keys[k], firstKeys.at(key)) << k;
          EXPECT_EQ(parsed.groups[k], numbers) << k;
          ++k;
        }
      }
    }
  }
  SetIndexSortBatchBytesForTesting(0);
  SetIndexBuildThreadsForTesting(0, 0);
}

// --- Staleness and rebuilding ------------------------------------------------------------

TEST(IndexStalenessTest, OnlyTheSettingsThatShapeTheIndexMakeItStale) {
  struct Case {
    const char* name;
    std::function<void(RecordDefinitionBody&)> change;
    bool stale;
  };
  // Key fields are compared by the field they name, so "f1" is no change, while a new name for the
  // third field, which is not the key, does not matter. A custom delimiter counts only while the
  // custom file type is in use.
  const Case cases[] = {
      {"another key field", [](auto& b) { SetSlot(b.keyField, "F2"); }, true},
      {"the key field named in another case", [](auto& b) { SetSlot(b.keyField, "f1"); }, false},
      {"a key field that is not in the table", [](auto& b) { SetSlot(b.keyField, "X"); }, true},
      {"the key case", [](auto& b) { b.useKeyfieldCase = 1; }, true},
      {"the field delimiter", [](auto& b) { b.fileType = kFileTypeTab; }, true},
      {"the record delimiter", [](auto& b) { b.osType = kOsTypeLF; }, true},
      {"the data type", [](auto& b) { b.dataType = kDataTypeUtf8; }, true},
      {"the custom delimiter while another is used", [](auto& b) { SetSlot(b.fDelimiter, ";"); },
       false},
      {"the custom delimiter in use",
       [](auto& b) {
         b.fileType = kFileTypeCustom;
         SetSlot(b.fDelimiter, ";");
       },
       true},
      {"the qualifier switched off", [](auto& b) { b.textQualifierEnabled = 0; }, true},
      {"the qualifier's text", [](auto& b) { SetSlot(b.textQualifier, "'"); }, true},
      {"the import table", [](auto& b) { SetSlot(b.importTable, "Latin"); }, false},
      {"another field's name", [](auto& b) { SetSlot(b.fields[2].name, "Other"); }, false},
      {"the index path", [](auto& b) { std::strcpy(b.databasePath, "C:\\x"); }, false},
  };
  auto built = NewDefinition();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto now = NewDefinition();
    c.change(now->body);
    EXPECT_EQ(IndexDefinitionDiffers(built.get(), now.get()), c.stale);
  }
  // The qualifier's text counts only while the qualifier is on.
  built->body.textQualifierEnabled = 0;
  auto now = NewDefinition();
  now->body.textQualifierEnabled = 0;
  SetSlot(now->body.textQualifier, "'");
  EXPECT_FALSE(IndexDefinitionDiffers(built.get(), now.get()));
}

TEST_F(IndexFileTest, AnIndexIsReusedUntilItsDataFileIsNewerOrItsKeyFieldChanges) {
  std::string indexPath = BuildData("a,1\r\nb,2");
  IndexRecord* record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->dataFile, nullptr);
  const std::string dataPath = record->header.dataFilePath;
  const std::uint32_t stamp = static_cast<std::uint32_t>(record->header.stamp);
  EXPECT_FALSE(IndexIsStale(&record->header, definition_.get(), stamp));
  // One second past the stamp is enough to make the index stale, while an equal date is not. Only
  // a newer data file counts.
  EXPECT_TRUE(IndexIsStale(&record->header, definition_.get(), stamp + 1));

  // The data file changes: the rebuilt index holds the new records.
  WriteData("c,3\r\nb,4\r\na,5");
  // The new data may be written within the same second as the old, which would leave the date
  // equal. Moving it 60 seconds on makes the expected stamp certain.
  ASSERT_TRUE(platform::SetModificationTime(dataPath, stamp + 60));
  ASSERT_EQ(Build(&indexPath), 0);
  // A loaded record shows the index as it was read. After a rebuild it has to be loaded again to
  // see the new groups and the new stamp.
  record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(static_cast<std::uint32_t>(record->header.stamp), stamp + 60);
  EXPECT_FALSE(IndexIsStale(&record->header, definition_.get(), stamp + 60));
  EXPECT_EQ(GroupOf(record, "c"), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(ByNumber(record, 2)->fields[1], "5");

  // The key field changes: the index is stale and its rebuild groups by the new key.
  SetSlot(definition_->body.keyField, "F2");
  // The date passed in equals the stamp, so the changed key field is the only reason left for the
  // index to be stale. F2 of record 1 is "4", which is the key looked for after the rebuild.
  EXPECT_TRUE(IndexIsStale(&record->header, definition_.get(), stamp + 60));
  ASSERT_EQ(Build(&indexPath), 0);
  record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(IndexIsStale(&record->header, definition_.get(), stamp + 60));
  EXPECT_EQ(GroupOf(record, "4"), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(GroupOf(record, "c"), std::vector<std::uint32_t>{});
}

// --- Damaged and foreign index files -------------------------------------------------------

TEST_F(IndexFileTest, AHeaderThatIsNoIndexIsRebuiltFromItsDataFileOrEndsTheOpenQuietly) {
  const std::string dataPath = WriteData("a\r\nb");
  std::string indexPath = Placeholder(dataPath);
  ASSERT_EQ(Build(&indexPath), 0);
  const std::string good = ReadNative(indexPath);

  // A whole header with a foreign tag: not loaded, rebuilt from the data file it names.
  std::string foreign = good;
  foreign.replace(0, 4, "\3r12");
  WriteNative(indexPath, foreign);
  // Load without err also expects the result 0, so a foreign tag is not an error: the loader just
  // gives no record.
  EXPECT_EQ(Load(indexPath), nullptr);
  std::int16_t state = 0;
  ASSERT_EQ(Build(&indexPath, &state, 0), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(ReadNative(indexPath), good);

  // A header cut short, and one whose data file is gone, end the open with -3 even where
  // prompts are allowed: no chooser, no alert, nothing written.
  const std::string shortHeader = good.substr(0, kIndexHeaderSize - 1);
  WriteNative(indexPath, shortHeader);
  EXPECT_EQ(Load(indexPath), nullptr);
  ASSERT_EQ(Build(&indexPath, &state, 0), 0);
  EXPECT_EQ(state, kSourceIndexInvalid);
  EXPECT_EQ(ReadNative(indexPath), shortHeader);

  WriteNative(indexPath, good);
  // The index itself is intact, so it still loads, but with a null dataFile. Code that uses a
  // loaded record has to allow for that before it reads field bytes.
  fs::rename(Native(dataPath), Native("C:\\data\\moved.txt"));
  IndexRecord* record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->dataFile, nullptr);
  state = 0;
  ASSERT_EQ(Build(&indexPath, &state, 0), 0);
  EXPECT_EQ(state, kSourceIndexInvalid);
  EXPECT_EQ(ReadNative(indexPath), good);

  // A whole header that names no data file, and an index file that cannot be opened, end
  // with -3 and -2 without prompts.
  WriteNative(indexPath, std::string(kIndexHeaderSize, '\0'));
  // The state still holds the previous outcome and a successful build does not clear it, so it is
  // set to 0 before each call.
  state = 0;
  ASSERT_EQ(Build(&indexPath, &state), 0);
  EXPECT_EQ(state, kSourceIndexInvalid);
  std::string missingPath = indexFolder_ + "\\Missing";
  state = 0;
  ASSERT_EQ(Build(&missingPath, &state), 0);
  EXPECT_EQ(state, kSourceIndexUnopenable);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(IndexFolderNames(), std::vector<std::string>{"Prices"});

  // With prompts the user chooses the data file instead; a cancel ends the open with -1
  // and leaves the index file as it was.
  user_.CancelFileChooser();
  state = 0;
  ASSERT_EQ(Build(&indexPath, &state, 0), 0);
  EXPECT_EQ(state, kSourceNotChosen);
  EXPECT_EQ(ReadNative(indexPath), std::string(kIndexHeaderSize, '\0'));

  user_.ChooseFile("C:\\data\\moved.txt");
  state = 0;
  ASSERT_EQ(Build(&indexPath, &state, 0), 0);
  EXPECT_EQ(state, 0);
  char resolved[kIndexPathSize];
  EXPECT_TRUE(ResolveIndexFilePath(indexPath.c_str(), resolved));
  record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  // The chosen file's path ends up in the header, so later builds of this index find their data
  // without asking again.
  EXPECT_EQ(std::string(record->header.dataFilePath), "C:\\data\\moved.txt");
  EXPECT_EQ(IndexRecordCount(record), 2u);
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(IndexFileTest, DamagedSectionsGiveTheirReadErrorsAndNeverAReadOutsideABuffer) {
  const std::string indexPath = BuildData("a,xx\r\nb,yy\r\nc,zz");
  const std::string good = ReadNative(indexPath);
  const std::uint32_t s1 = U32At(good, 1288);
  const std::uint32_t s2 = U32At(good, 1296);
  const std::uint32_t s3 = U32At(good, 1304);
  const std::uint32_t s4 = U32At(good, 1312);
  // The first section 1 entry belongs to key "a". Its key record starts with the group's offset,
  // so writing four bytes here redirects the whole group.
  const std::uint32_t group0 = s2 + U32At(good, s1);  // the KeyRecord of key "a"

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::int16_t loadErr;
    // After a load without error: the lookup that meets the damage and its error.
    std::function<std::int16_t(IndexRecord*)> lookup;
  };
  // Runs the three steps from key to field bytes and stops at the first error, so the code
  // returned is that of the step which met the damage. Only the last step reads the data file.
  const auto findA = [](IndexRecord* record) {
    std::uint32_t offset = 0, length = 0;
    std::int16_t err = FindKeyInIndex(record, PStr("a"), nullptr, nullptr, &offset, &length, 0);
    RecordEntryView entry{};
    if (err == 0) err = ReadRecordEntry(record, offset, &entry, 0);
    const unsigned char* bytes = nullptr;
    std::uint8_t exists = 0;
    if (err == 0) err = GetRecordFieldBytes(record, entry, 2, &bytes, &length, &exists, 0);
    return err;
  };
  const auto byNumber = [](std::uint32_t n) {
    // The number is captured by value, because the parameter is gone by the time the returned
    // function runs.
    return [n](IndexRecord* record) {
      std::uint32_t offset = 0, length = 0, ordinal = 0;
      return GetRecordByNumber(record, n, &offset, &length, &ordinal, nullptr, 0);
    };
  };
  // Two of the values are chosen cases for 32-bit arithmetic: 0x40000000 fields of 4 bytes and key
  // number 0x20000000 at 8 bytes an entry both multiply to 2^32, which wraps to 0. A bounds check
  // on the wrapped product would let them through.
  const Case cases[] = {
      {"section 1 beyond the file", [](std::string& f) { PutU32(f, 1292, 0xFFFFFFF0); },
       kIndexSection1ReadErr, nullptr},
      {"section 2 placed beyond the file", [](std::string& f) { PutU32(f, 1296, 0x7FFFFFF0); },
       kIndexSection2ReadErr, nullptr},
      {"section 3 longer than the file", [&](std::string& f) { f.resize(s3 + 10); },
       kIndexSection3ReadErr, nullptr},
      {"section 4 longer than the file", [](std::string& f) { f.resize(f.size() - 1); },
       kIndexSection4LoadErr, nullptr},
      {"a key index entry outside section 2",
       [&](std::string& f) {
         // The damage is done to each section 1 entry, so the search meets it whichever key it
         // looks at first.
         for (std::uint32_t at = s1; at < s2; at += 8) PutU32(f, at, 0xFFFFFFF0);
       },
       0, findA},
      {"a key record shorter than its fixed part",
       [&](std::string& f) {
         // The second number of an entry is the key record's length. Three bytes cannot hold even
         // the 9 that come before the key's text.
         for (std::uint32_t at = s1; at < s2; at += 8) PutU32(f, at + 4, 3);
       },
       0, findA},
      {"a key longer than its record",
       [&](std::string& f) {
         // Byte 8 of a key record is the key's length, so this claims 255 bytes in a record that
         // has room for one.
         for (std::uint32_t at = s1; at < s2; at += 8) f[s2 + U32At(f, at) + 8] = '\xFF';
       },
       0, findA},
      {"a group outside section 3", [&](std::string& f) { PutU32(f, group0, 0xFFFFFF00); }, 0,
       findA},
      {"an entry longer than section 3", [&](std::string& f) { PutU32(f, s3, 0x7FFFFFFF); }, 0,
       findA},
      {"an entry of a huge field count", [&](std::string& f) { PutU32(f, s3 + 20, 0x40000000); }, 0,
       findA},
      {"record bytes beyond the data file", [&](std::string& f) { PutU32(f, s3 + 8, 0xFFFFFFF0); },
       0, findA},
      {"a field length beyond the data file",
       [&](std::string& f) { PutU32(f, s3 + 28 + 4, 0xFFFFFFFF); }, 0, findA},
      {"a record map entry naming no key", [&](std::string& f) { PutU32(f, s4 + 8, 0x20000000); },
       0, byNumber(1)},
      {"a record map cut inside an entry",
       [&](std::string& f) {
         // Twelve bytes are one and a half map entries. Record 1 needs bytes 8 to 15, of which
         // only the first four are there.
         PutU32(f, 1316, 12);
         f.resize(s4 + 12);
       },
       0, byNumber(1)},
  };
  // Goes with cases by position, so a new case needs an error at the same place here. The first
  // four are never compared, because those cases already fail in the load.
  const std::int16_t lookupErrs[] = {0,
                                     0,
                                     0,
                                     0,
                                     kIndexSection2ReadErr,
                                     kIndexSection2ReadErr,
                                     kIndexSection2ReadErr,
                                     kIndexSection3ReadErr,
                                     kIndexSection3ReadErr,
                                     kIndexSection3ReadErr,
                                     kIndexDataFileReadErr,
                                     kIndexDataFileReadErr,
                                     kIndexSection1ReadErr,
                                     kIndexSection4ReadErr};
  static_assert(std::size(lookupErrs) == 14);
  std::size_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = good;
    c.damage(damaged);
    WriteNative(indexPath, damaged);
    std::int16_t err = -1;
    IndexRecord* record = Load(indexPath, &err);
    EXPECT_EQ(err, c.loadErr);
    // A case that fails in the load has no lookup, so calling it has to stay behind this check; an
    // empty std::function throws when it is called.
    if (c.loadErr != 0) {
      EXPECT_EQ(record, nullptr);
    } else if (record != nullptr) {
      EXPECT_EQ(c.lookup(record), lookupErrs[i]);
    } else {
      ADD_FAILURE() << "not loaded";
    }
    ++i;
  }
  // An entry that the load's pass over section 3 cannot walk is not found by number.
  std::string damaged = good;
  // An entry of length 0 gives the pass over section 3 no way to move on to the next one.
  PutU32(damaged, s3, 0);
  WriteNative(indexPath, damaged);
  IndexRecord* record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(ByNumber(record, 0).has_value());

  // The last entry of section 3 claims one byte more than the section has left: its record
  // is not found by number, the records before it are.
  damaged = good;
  const std::uint32_t size3 = U32At(good, 1308);
  std::uint32_t last = 0;
  // Each entry has two fields and so 28 + 2 * 4 = 36 bytes, which makes 108 for the section. The
  // walk leaves last at 72, and the damaged entry then claims 108 - 72 + 1 = 37 bytes.
  for (std::uint32_t at = 0; at < size3; at += U32At(good, s3 + at)) last = at;
  PutU32(damaged, s3 + last, size3 - last + 1);
  WriteNative(indexPath, damaged);
  record = Load(indexPath);
  ASSERT_NE(record, nullptr);
  const std::uint32_t lastRecord = U32At(good, s3 + last + 16);
  EXPECT_EQ(lastRecord, 2u);
  EXPECT_FALSE(ByNumber(record, lastRecord).has_value());
  EXPECT_TRUE(ByNumber(record, 0).has_value());
  EXPECT_TRUE(ByNumber(record, 1).has_value());
}

// --- Temporary files ---------------------------------------------------------------------

TEST_F(IndexFileTest, TemporaryFilesAreGoneAfterEveryBuildAndAFailedOneKeepsTheOldIndex) {
  std::string data;
  // 37 and 1000 share no factor, so the 3,000 records give 1,000 keys with three records each, in
  // a scrambled order.
  for (int n = 0; n < 3000; ++n) data += "k" + std::to_string((n * 37) % 1000) + ",value\r\n";
  std::string indexPath = BuildData(data);
  EXPECT_EQ(IndexFolderNames(), std::vector<std::string>{"Prices"});
  const std::string old = ReadNative(indexPath);

  // The data changes, and the disk fills at every stage of the next build in turn: of a
  // build that sorts in runs and merges them, and of one that holds the records in memory.
  WriteData(data + "extra,1\r\n");
  struct Case {
    const char* name;
    std::uint32_t batchBytes;
    // The errors that must turn up at least once while the limit grows. Others may turn up as
    // well; only the ones listed are required.
    std::set<std::int16_t> stages;
  };
  const Case cases[] = {
      {"runs",
       1,
       {kIndexRecordRunWriteErr, kIndexMergeWriteErr, kIndexRecordEntryWriteErr, kIndexCopyWriteErr,
        kIndexNumberRunWriteErr, kIndexMapHeaderWriteErr}},
      {"in memory", 0, {kIndexHeaderWriteErr, kIndexCopyWriteErr, kIndexMapWriteErr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetIndexSortBatchBytesForTesting(c.batchBytes);
    std::set<std::int16_t> errors;
    std::uint64_t limit = 0;
    // Up to 16 the limit grows by one byte a step, then by about a sixteenth. That is fine enough
    // to stop the build in each listed stage without trying every size. The loop ends at the first
    // limit that lets the build finish, or at the cap.
    for (; limit < 20000000; limit = limit * 17 / 16 + 1) {
      SCOPED_TRACE(limit);
      platform::SetWriteLimit(limit);
      const std::int16_t err = Build(&indexPath);
      // The limit is lifted as soon as the build returns, so it does not affect the files that the
      // test itself writes afterwards.
      platform::SetWriteLimit(std::nullopt);
      EXPECT_EQ(IndexFolderNames(), std::vector<std::string>{"Prices"});
      if (err == 0) break;
      errors.insert(err);
      // Has to come after the break: once a build succeeds, the index holds the extra record and
      // no longer equals the old one.
      ASSERT_EQ(ReadNative(indexPath), old);
    }
    EXPECT_LT(limit, 20000000u);
    for (std::int16_t stage : c.stages) EXPECT_EQ(errors.count(stage), 1u) << stage;
    // Put the old index back for the next way of building.
    ASSERT_NE(ReadNative(indexPath), old);
    WriteNative(indexPath, old);
  }
}

TEST_F(IndexFileTest, OldTemporaryFilesAreReplacedAndAnUndeletableOneFailsTheBuild) {
  const std::string dataPath = WriteData("a\r\nb");
  std::string indexPath = Placeholder(dataPath);
  WriteNative(indexFolder_ + "\\idx2.tmp", "left by an interrupted build");
  ASSERT_EQ(Build(&indexPath), 0);
  EXPECT_EQ(IndexFolderNames(), std::vector<std::string>{"Prices"});

  fs::create_directory(Native(indexFolder_ + "\\km.tmp"));
  // A folder with something in it cannot be removed like a file, so the old km.tmp stays in the
  // way. The build reports that instead of going on, and the finished index keeps its place.
  fs::create_directory(Native(indexFolder_ + "\\km.tmp\\inside"));
  EXPECT_EQ(Build(&indexPath), kIndexTempCreateErr);
  EXPECT_EQ(IndexFolderNames(), (std::vector<std::string>{"Prices", "km.tmp"}));
}

// --- Index paths and names ---------------------------------------------------------------

TEST(IndexFileNameTest, DefinitionNamesBecomeOneFileNameInsideTheFolder) {
  struct Case {
    std::string name;
    std::string file;
  };
  // Forbidden characters and control characters become '_', and so does a dot or blank at the end;
  // dots elsewhere stay. An empty name gives "_", so there is always a file name. Bytes above 127
  // are turned into UTF-8 as in code page 1252: 0x80 becomes the three bytes of the euro sign.
  const Case cases[] = {
      {"Prices", "Prices"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\there\x01", "tab_here_"},
      {"../../etc", ".._.._etc"},
      {"name.", "name_"},
      {"name ", "name_"},
      {"...", ".._"},
      {".", "_"},
      {"..", "_"},
      {"", "_"},
      {"Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"\x81", "\xC2\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[800];
    MakeIndexFileName(PStr(c.name), out, sizeof out);
    EXPECT_EQ(std::string(out), c.file);
  }
  // Two letters, two bytes for one accented letter and the terminator fill the five bytes. The
  // second accented letter needs two more and is dropped whole.
  char small[5];
  MakeIndexFileName(PStr("ab\xE9\xE9"), small, sizeof small);
  EXPECT_EQ(std::string(small), "ab\xC3\xA9");  // never cut inside a character
}

TEST_F(IndexFileTest, OnlyPathsInsideIndexFilesAreWritable) {
  const std::string f = indexFolder_;
  std::string lowerDrive = f;
  // Changes only the drive letter. The path still counts as inside, and the resolved path has the
  // folder's own spelling.
  lowerDrive[0] = 'c';
  struct Case {
    std::string path;
    bool inside;
    std::string resolved;
  };
  // A path is judged after "." and ".." are resolved. The folder itself is not inside, nor is a
  // neighbour whose name merely starts with the folder's name, which a plain comparison of
  // beginnings would accept. ".." cannot climb above the drive's root, and forms that cannot be
  // resolved give an empty string.
  const Case cases[] = {
      {f + "\\x", true, f + "\\x"},
      {"x", true, f + "\\x"},
      {"sub\\..\\.\\x", true, f + "\\x"},
      {f + "/sub//x", true, f + "\\sub\\x"},
      {lowerDrive + "\\x", true, f + "\\x"},
      {f + "\\..\\x", false, f.substr(0, f.rfind('\\')) + "\\x"},
      {"..\\x", false, f.substr(0, f.rfind('\\')) + "\\x"},
      {f, false, f},
      {f + "\\.", false, f},
      {f + "x\\y", false, f + "x\\y"},
      {"Z:\\tmp\\x", false, "Z:\\tmp\\x"},
      {"\\tmp\\x", false, "Z:\\tmp\\x"},
      {"C:\\..\\..\\x", false, "C:\\x"},
      {"\\\\server\\share\\x", false, ""},
      {"C:x", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The buffer is not initialised and is compared in each case, so the function has to write a
    // terminated string even when it answers false.
    char resolved[kIndexPathSize];
    EXPECT_EQ(ResolveIndexFilePath(c.path.c_str(), resolved), c.inside);
    EXPECT_EQ(std::string(resolved), c.resolved);
  }
}

TEST_F(IndexFileTest, AnIndexOutsideTheFolderIsNeverBuiltAndARelativeOneLandsInside) {
  const std::string dataPath = WriteData("a\r\nb");
  fs::create_directories(session_.userFolder() + "/elsewhere");
  std::string outside = "C:\\elsewhere\\Prices";
  std::string header(kIndexHeaderSize, '\0');
  std::memcpy(header.data() + 256, dataPath.data(), dataPath.size());
  WriteNative(outside, header);
  std::int16_t state = 0;
  ASSERT_EQ(Build(&outside, &state), 0);
  // The header is a valid placeholder and its data file exists, so the location is the only reason
  // for the refusal.
  EXPECT_EQ(state, kSourceIndexInvalid);
  EXPECT_EQ(ReadNative(outside), header);
  // The folder holds just the index file that the test put there, so the refused build left no
  // temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(session_.userFolder() + "/elsewhere"),
                          fs::directory_iterator()),
            1);

  Placeholder(dataPath, "relative");
  std::string relative = "relative";
  state = 0;
  ASSERT_EQ(Build(&relative, &state), 0);
  EXPECT_EQ(state, 0);
  // The caller's path is replaced by the full one, which is why the load that follows can use it
  // directly.
  EXPECT_EQ(relative, indexFolder_ + "\\relative");
  IndexRecord* record = Load(relative);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(IndexRecordCount(record), 2u);
}

// --- The folder's upkeep -------------------------------------------------------------------

TEST_F(IndexFileTest, PruningKeepsTheNewestFilesAndLeavesFoldersAndHiddenFiles) {
  Prefs().indexFilesKept = 2;
  const std::string folder = Native(indexFolder_);
  // The lambda returns nothing because ASSERT_TRUE leaves it with a plain return. The time is set
  // after the stream has closed, as writing would change it again.
  const auto make = [&](const std::string& name, std::uint32_t time) {
    std::ofstream(folder + "/" + name) << name;
    ASSERT_TRUE(platform::SetModificationTime(indexFolder_ + "\\" + name, time));
  };
  make("oldest", 1000);
  make("middle", 2000);
  make("newer", 3000);
  make(".hidden", 500);
  fs::create_directory(folder + "/sub");
  make("newest", 4000);
  // The list has to be refreshed after the files are made, since pruning works from it. With two
  // files to keep, "newest" (4000) and "newer" (3000) stay. ".hidden" is the oldest of all and
  // stays too, because hidden files are not candidates.
  RefreshIndexFolderList();
  PruneIndexFolder();
  EXPECT_EQ(IndexFolderNames(), (std::vector<std::string>{".hidden", "newer", "newest", "sub"}));

  // Pruning goes by the list as it was refreshed.
  make("later", 5000);
  // "later" was made after the refresh, so it is not in the list: it neither gets deleted nor
  // pushes "newer" out, and three ordinary files remain although the limit is two.
  PruneIndexFolder();
  EXPECT_EQ(IndexFolderNames(),
            (std::vector<std::string>{".hidden", "later", "newer", "newest", "sub"}));
}

}  // namespace
