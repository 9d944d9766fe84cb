/*
 * Checks delimited-text handling from the bottom up: delimiter texts taken from a definition,
 * buffered reading and writing, the statistics scan, the detection built on it, and the layout
 * check that compares a definition with a data file. Fixture tests write small files into the
 * session's user folder and hand their Windows paths to the code under test. They share one block
 * pool, and several expect its pointer to be null again once a call has returned its blocks.
 * Questions are answered by a scripted user, so an answer must be queued before the call that
 * asks, and the queue must be empty at the end of the test.
 */
#include "data/delimited_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/ddf_model.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::AlertKind;

// Writes a length-prefixed text: the length in byte 0, the characters after it, no terminator.
// Nothing here limits the size, so the text must fit the slot, which is 31 characters for a
// 32-byte slot. Bytes behind a shorter text keep their old values.
void SetSlot(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

using ddf_test::Text;

// Goes through the same lookup as the message numbers in the tests, so expectations can name a
// number and need not repeat the wording.
std::string MessageText(std::int32_t n) {
  Str255 text;
  VORAGetMessageString(text, n);
  return Text(text);
}

// A definition with the defaults of a new one: comma as the custom delimiter, the double
// quote as qualifier, key case on.
std::unique_ptr<RecordDefinition> NewDefinition(std::uint16_t fileType, std::uint16_t osType,
                                                std::uint16_t dataType = kDataTypePlatform) {
  auto definition = std::make_unique<RecordDefinition>();
  RecordDefinitionBody& body = definition->body;
  body.useKeyfieldCase = 1;
  SetSlot(body.fDelimiter, ",");
  body.textQualifierEnabled = 1;
  SetSlot(body.textQualifier, "\"");
  body.fileType = fileType;
  body.osType = osType;
  body.dataType = dataType;
  return definition;
}

// Numbers and names run together: a count of 3 gives field 1 "F1", 2 "F2" and 3 "F3". A failed
// assertion leaves only this helper, and the calling test goes on with the fields added so far.
void AddFields(RecordDefinition& definition, int count) {
  for (int n = 1; n <= count; ++n) {
    ASSERT_TRUE(InsertFieldInOrder(&definition.body, static_cast<std::uint16_t>(n),
                                   PStr("F" + std::to_string(n))));
  }
}

class DelimitedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An alert that does not match the script then counts as a failure of the running test.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    fs::create_directories(session_.userFolder() + "/data");
  }
  void TearDown() override {
    // Fails the test if a queued answer was never asked for. The pool is freed afterwards because
    // the scan tests leave their statistics in it.
    user_.VerifyAllConsumed();
    VORAPoolFreeAll(&pool_);
  }

  // A file on drive C:; answers its Windows path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is closed and its bytes are on disk before the path is
    // returned. Binary mode keeps CR and LF as given, and truncation lets a loop reuse one file
    // name for its cases.
    std::ofstream(session_.userFolder() + "/data/" + name, std::ios::binary | std::ios::trunc)
        << bytes;
    return "C:\\data\\" + name;
  }
  // Takes the bare name that WriteFile was given, not the Windows path it returned. A file that
  // cannot be opened reads as an empty string.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(session_.userFolder() + "/data/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }

  // Members are destroyed in reverse order, so the installed agent goes before the user it points
  // to, and the session goes last.
  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  // Passed by address throughout, because the code under test creates the pool on first need and
  // resets the pointer when the last block is returned.
  BlockPool pool_ = nullptr;
};

// --- Settings ------------------------------------------------------------------------------

TEST(DelimiterTextTest, FieldDelimitersAndQualifiersFollowTheDefinition) {
  struct Case {
    std::uint16_t fileType;
    const char* field;
  };
  // Types 0 to 4 have fixed delimiters and ignore the slot, which holds "||" in every row. Type 5
  // is the one that reads it, and the unknown types 6 and 900 fall back to TAB.
  for (const Case& c : {Case{0, "\t"}, Case{1, ","}, Case{2, " "}, Case{3, ";"}, Case{4, "^"},
                        Case{5, "||"}, Case{6, "\t"}, Case{900, "\t"}}) {
    SCOPED_TRACE(c.fileType);
    auto definition = NewDefinition(c.fileType, 0);
    SetSlot(definition->body.fDelimiter, "||");
    unsigned char field[kDelimiterTextSize] = {};
    unsigned char qualifier[kDelimiterTextSize] = {};
    ASSERT_EQ(GetSourceDelimiters(definition.get(), field, qualifier, 0), 0);
    EXPECT_EQ(Text(field), c.field);
    EXPECT_EQ(Text(qualifier), "\"");

    // The slot still holds the quote and the output still holds the previous result, so an empty
    // text here proves that the switch is obeyed and the output is rewritten.
    definition->body.textQualifierEnabled = 0;
    ASSERT_EQ(GetSourceDelimiters(definition.get(), field, qualifier, 0), 0);
    EXPECT_EQ(Text(qualifier), "");
  }
}

TEST(DelimiterTextTest, AnEmptyCustomDelimiterIsError96AndDamagedSlotsAreClipped) {
  auto definition = NewDefinition(kFileTypeCustom, 0);
  definition->body.fDelimiter[0] = 0;
  // Both outputs start as the one-character text "x", so a zero length afterwards shows that the
  // failing call emptied them.
  unsigned char field[kDelimiterTextSize] = {1, 'x'};
  unsigned char qualifier[kDelimiterTextSize] = {1, 'x'};
  EXPECT_EQ(GetSourceDelimiters(definition.get(), field, qualifier, 0), kEmptyFieldDelimiterErr);
  EXPECT_EQ(field[0], 0);
  EXPECT_EQ(qualifier[0], 0);
  // The last argument is the error so far. The delimiter is still empty, yet 7 comes back and not
  // the empty-delimiter error, so an earlier error wins.
  EXPECT_EQ(GetSourceDelimiters(definition.get(), field, qualifier, 7), 7);

  // A length byte beyond its 32-byte slot never takes more than the slot.
  definition->body.fDelimiter[0] = 200;
  definition->body.textQualifier[0] = 255;
  ASSERT_EQ(GetSourceDelimiters(definition.get(), field, qualifier, 0), 0);
  // One byte of the 32 is the length, which leaves 32 - 1 = 31 characters. Lengths of 200 and 255
  // are both cut to that.
  EXPECT_EQ(field[0], 31);
  EXPECT_EQ(qualifier[0], 31);
}

TEST(DelimiterTextTest, RecordDelimitersFollowTheOsType) {
  struct Case {
    std::uint16_t osType;
    const char* record;
  };
  // Only 1 and 2 differ from CR. Unknown codes and the undetermined result of a scan also give CR,
  // so a caller gets a record delimiter in those cases too.
  for (const Case& c : {Case{0, "\r"}, Case{1, "\r\n"}, Case{2, "\n"}, Case{3, "\r"}, Case{7, "\r"},
                        Case{kOsTypeUndetermined, "\r"}}) {
    SCOPED_TRACE(c.osType);
    Str255 text;
    GetRecordDelimiterText(c.osType, text);
    EXPECT_EQ(Text(text), c.record);
  }
}

TEST(DelimiterTextTest, AByteOrderMarkIsThreeBytesAtTheStart) {
  struct Case {
    std::string bytes;
    bool bom;
  };
  // The mark is kept in a literal of its own before "a", because a hex escape takes in every hex
  // digit that follows and "a" is one.
  for (const Case& c : {Case{"\xEF\xBB\xBF", true},
                        Case{"\xEF\xBB\xBF"
                             "a",
                             true},
                        Case{"\xEF\xBB", false}, Case{"a\xEF\xBB\xBF", false}, Case{"", false},
                        Case{"\xEF\xBB\xBE", false}}) {
    // The text is given as a begin and an end pointer. The empty and the two-byte cases need the
    // length checked before the third byte is compared.
    EXPECT_EQ(HasUtf8Bom(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.bom);
  }
}

// --- Buffered files ------------------------------------------------------------------------

TEST_F(DelimitedFileTest, ABufferedReaderRefillsAndStopsAtTheEnd) {
  // Ten bytes against a buffer of four take three fills: 0-3, 4-7 and 8-9.
  const std::string path = WriteFile("r.txt", "0123456789");
  BufferedFile* file = nullptr;
  ASSERT_EQ(
      OpenBufferedFile(&pool_, path.c_str(), kFilePermRead, kFilePosFromStart, 4, 16, &file, 0), 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->workSize, 16u);
  // The work block is a separate allocation of the requested 16 bytes and must arrive zeroed.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file->work), 16), std::string(16, '\0'));

  std::string read;
  std::int16_t err = 0;
  unsigned char byte = 0;
  while (read.size() < 5 && ReadBufferedByte(file, &byte, &err)) read += static_cast<char>(byte);
  // The fifth byte forced a second fill. The file position is where the current buffer starts and
  // the read position counts within it, so 4 + 1 = 5 bytes have been read.
  EXPECT_EQ(file->filePosition, 4u);
  EXPECT_EQ(file->readPosition, 1u);
  EXPECT_EQ(file->atEnd, 0);
  while (ReadBufferedByte(file, &byte, &err)) read += static_cast<char>(byte);
  // Reaching the end is not an error: the read answers false with the error still 0, and the end
  // flag tells the two apart. Reading again stays false.
  EXPECT_EQ(err, 0);
  EXPECT_EQ(read, "0123456789");
  EXPECT_EQ(file->atEnd, 1);
  EXPECT_FALSE(ReadBufferedByte(file, &byte, &err));
  CloseBufferedFile(&pool_, file);
  // The file's blocks were the last in the pool, so closing it gives back the pool itself.
  EXPECT_EQ(pool_, nullptr);
}

TEST_F(DelimitedFileTest, ABufferedWriterAppendsWhatFitsAndWritesOutWhenFull) {
  const std::string path = WriteFile("w.txt", "ab");
  BufferedFile* file = nullptr;
  ASSERT_EQ(
      OpenBufferedFile(&pool_, path.c_str(), kFilePermReadWrite, kFilePosFromEnd, 4, 0, &file, 0),
      0);
  // Opened from the end of a two-byte file, so writing starts at offset 2. A work size of 0
  // allocates no work block.
  EXPECT_EQ(file->filePosition, 2u);
  EXPECT_EQ(file->work, nullptr);

  // The two items fill the four-byte buffer exactly. The next one is refused whole and sets the
  // full flag, so the caller must flush and then offer the same item again.
  EXPECT_TRUE(AppendBufferedItem(file, "cd", 2));
  EXPECT_TRUE(AppendBufferedItem(file, "ef", 2));
  EXPECT_FALSE(AppendBufferedItem(file, "g", 1));
  EXPECT_EQ(file->full, 1);
  ASSERT_EQ(FlushBufferedFile(file, 0), 0);
  EXPECT_EQ(file->full, 0);
  // The position moves on by what was written out: 2 + 4 = 6.
  EXPECT_EQ(file->filePosition, 6u);

  // Unlike the append, this call writes out by itself when an item does not fit. The waiting "g"
  // must reach the file before the seven-byte item, or the order of the bytes would change.
  ASSERT_EQ(WriteBufferedItem(file, "g", 1, 0), 0);
  ASSERT_EQ(WriteBufferedItem(file, "hijklmn", 7, 0), 0);  // larger than the buffer
  ASSERT_EQ(WriteBufferedItem(file, "op", 2, 0), 0);
  ASSERT_EQ(FlushBufferedFile(file, 0), 0);
  // 6 + 1 + 7 + 2 = 16, the length of the finished file.
  EXPECT_EQ(file->filePosition, 16u);
  CloseBufferedFile(&pool_, file);
  EXPECT_EQ(ReadFile("w.txt"), "abcdefghijklmnop");
}

TEST_F(DelimitedFileTest, BufferedOpenFailuresLeaveNothingOpenOrAllocated) {
  BufferedFile* file = nullptr;
  EXPECT_EQ(OpenBufferedFile(&pool_, "C:\\data\\missing.txt", kFilePermRead, kFilePosFromStart, 8,
                             0, &file, 0),
            kFileOpenErr);
  EXPECT_EQ(file, nullptr);

  const std::string path = WriteFile("f.txt", "abc");
  // The file exists, so only the start position is refused: 9 is not one of the known modes, and
  // this has an error code of its own.
  EXPECT_EQ(OpenBufferedFile(&pool_, path.c_str(), kFilePermRead, 9, 8, 0, &file, 0),
            kBufferedFilePositionErr);
  EXPECT_EQ(file, nullptr);

  // The pool's own block, the record, the buffer, the work block: each failure is error 14
  // and gives back what was had.
  for (std::uint32_t successes : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(successes);
    // The number is how many allocations still succeed, so 0 fails on the pool and 3 on the work
    // block. The work size of 8 in the call below is needed to reach that fourth allocation.
    session_.memory().FailAllocations(successes);
    EXPECT_EQ(
        OpenBufferedFile(&pool_, path.c_str(), kFilePermRead, kFilePosFromStart, 8, 8, &file, 0),
        kBufferedFileMemoryErr);
    // Lifted before the checks, so that the test's own later allocations succeed.
    session_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(file, nullptr);
    // An empty pool may remain, but no block may still be counted in it.
    EXPECT_TRUE(pool_ == nullptr || pool_->count == 0);
  }
  // With an error passed in, the call returns it unchanged, even though the path and the mode are
  // good.
  EXPECT_EQ(
      OpenBufferedFile(&pool_, path.c_str(), kFilePermRead, kFilePosFromStart, 8, 0, &file, 55),
      55);
}

// --- The statistics scan -------------------------------------------------------------------

TEST_F(DelimitedFileTest, TheScanCountsDelimitersOutsideQuotesAndRecordEndsEverywhere) {
  // Three records by meaning, 9 + 7 + 8 = 24 bytes. The third holds a CR LF inside its quotes, so
  // the scan sees four record ends.
  const std::string bytes = "\"a,b\",c\r\nd,e,f\r\n\"x\r\ny\"\r\n";
  const std::string path = WriteFile("q.txt", bytes);
  DetectionStats* stats = nullptr;
  ASSERT_EQ(InitDetectionStats(&pool_, &stats, path.c_str(), 0), 0);
  EXPECT_EQ(stats->sampleLimit, bytes.size());
  ASSERT_EQ(ScanDelimiterStatistics(&pool_, stats, path.c_str(), 0), 0);

  EXPECT_EQ(stats->consumed, bytes.size());
  EXPECT_EQ(stats->endOfData, 1);
  EXPECT_EQ(stats->done, 1);
  EXPECT_EQ(stats->insideQuotes, 0);
  const DelimiterCandidate& comma = *stats->candidates[kCandidateComma];
  // Matches count each comma found, 1 + 1 + 2 = 4. Occurrences leave out the quoted one, and only
  // those feed the counts per record.
  EXPECT_EQ(comma.matches, 4u);
  EXPECT_EQ(comma.occurrences, 3u);  // the comma between quotes is not counted
  const DelimiterCandidate& crlf = *stats->candidates[kCandidateCRLF];
  EXPECT_EQ(crlf.occurrences, 4u);  // the CR LF between quotes ends a record too
  // The four records hold 1, 2, 0 and 0 counted commas, so the fewest is 0 and the most is 2. The
  // zeros come from the quoted text that was split at its CR LF.
  EXPECT_EQ(crlf.perField[kCandidateComma].fewest, 0u);
  EXPECT_EQ(crlf.perField[kCandidateComma].most, 2u);
  // The two bytes of a CR LF count for the pair alone. If they also counted singly, CR and LF
  // would tie with it in the later decision.
  EXPECT_EQ(stats->candidates[kCandidateCR]->occurrences, 0u);
  EXPECT_EQ(stats->candidates[kCandidateLF]->occurrences, 0u);
  EXPECT_EQ(stats->candidates[kCandidateQuoteMark]->occurrences, 4u);
}

TEST_F(DelimitedFileTest, AScanThatStopsBeforeTheEndLeavesTheRecordDelimiterUndetermined) {
  // As for a file whose length cannot be read: the first 10,000 bytes only.
  const std::string path = WriteFile("long.txt", std::string(20000, 'x') + "\n");
  DetectionStats* stats = nullptr;
  ASSERT_EQ(InitDetectionStats(&pool_, &stats, path.c_str(), 0), 0);
  // Set after the initialisation, which had taken the limit from the real length. The only LF is
  // the last byte of the file, far beyond the new limit.
  stats->sampleLimit = kDefaultSampleLimit;
  stats->lengthKnown = 0;
  ASSERT_EQ(ScanDelimiterStatistics(&pool_, stats, path.c_str(), 0), 0);
  EXPECT_EQ(stats->consumed, kDefaultSampleLimit);
  EXPECT_EQ(stats->endOfData, 0);
  // No record end was seen, but neither was the end of the file, so CR must not be assumed here.
  EXPECT_EQ(DecideRecordDelimiter(stats), kOsTypeUndetermined);

  // Read to its end, a file without any line end has CR.
  const std::string flat = WriteFile("flat.txt", std::string(20000, 'x'));
  DetectionStats* whole = nullptr;
  ASSERT_EQ(InitDetectionStats(&pool_, &whole, flat.c_str(), 0), 0);
  ASSERT_EQ(ScanDelimiterStatistics(&pool_, whole, flat.c_str(), 0), 0);
  EXPECT_EQ(whole->endOfData, 1);
  EXPECT_EQ(DecideRecordDelimiter(whole), kOsTypeCR);
}

TEST_F(DelimitedFileTest, ScanFailuresAreReported) {
  DetectionStats* stats = nullptr;
  // Not even the first allocation succeeds, and the output pointer must stay null.
  session_.memory().FailAllocations(0);
  EXPECT_EQ(InitDetectionStats(&pool_, &stats, "C:\\data\\x.txt", 0), kDetectionMemoryErr);
  session_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(stats, nullptr);

  // Detecting the record delimiter needs the file, so the missing file is noticed. The pool must
  // be empty on this failing path too.
  auto definition = NewDefinition(kFileTypeComma, kOsTypeDetect);
  DelimiterSet set;
  std::uint16_t dataType = 9;
  EXPECT_EQ(DetectDelimiters(&pool_, definition.get(), "C:\\data\\missing.txt", &set, &dataType, 0),
            kFileOpenErr);
  EXPECT_EQ(pool_, nullptr);
}

// --- Detection ---------------------------------------------------------------------------

TEST_F(DelimitedFileTest, TheRecordDelimiterIsTheMostFrequentRecordEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* record;
  };
  // The counts decide: CR 2 against LF 1 gives CR, LF 2 against CR LF 1 gives LF, and CR LF 2
  // against CR 1 gives CR LF. At 2 to 2 CR is kept over LF, and without any record end the result
  // is CR.
  const Case cases[] = {
      {"crlf", "a,b\r\nc,d\r\n", "\r\n"},
      {"two cr against one lf", "a\rb\nc\r", "\r"},
      {"tie keeps cr", "a\nb\rc\nd\r", "\r"},
      {"lf", "a\nb\n", "\n"},
      {"mixed, lf most", "a\r\nb\nc\n", "\n"},
      {"crlf against a lone cr", "a\r\nb\r\nc\rd", "\r\n"},
      {"no ending", "a,b,c", "\r"},
      {"empty", "", "\r"},
      {"quoted commas and crlf", "\"x,\r\ny\",b\r\nc,d\r\n", "\r\n"},
      {"utf-8 with bom",
       "\xEF\xBB\xBF"
       "a\tb\nc\td\n",
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("d.txt", c.bytes);
    // The field delimiter is the definition's, whatever the file holds.
    auto definition = NewDefinition(kFileTypeSemicolon, kOsTypeDetect);
    DelimiterSet set;
    // The filler makes bytes the call leaves alone visible. The padding is expected to be 0 below,
    // so it has to be written as well.
    std::memset(&set, 0x5A, sizeof set);
    std::uint16_t dataType = 9;
    ASSERT_EQ(DetectDelimiters(&pool_, definition.get(), path.c_str(), &set, &dataType, 0), 0);
    EXPECT_EQ(Text(set.recordDelimiter), c.record);
    EXPECT_EQ(Text(set.fieldDelimiter), ";");
    EXPECT_EQ(Text(set.textQualifier), "\"");
    // The definition fixes the data type, so even the file that starts with a byte order mark
    // reports the platform type.
    EXPECT_EQ(dataType, kDataTypePlatform);
    EXPECT_EQ(set.pad199, 0);
    EXPECT_EQ(pool_, nullptr) << "the scan returns every block";
  }
}

TEST_F(DelimitedFileTest, TheDataTypeIsDetectedWithAndWithoutByteOrderMark) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t dataType;
  };
  // Byte E9 opens a three-byte UTF-8 sequence, but a CR follows it, so that text is not valid
  // UTF-8. Plain ASCII would be valid, yet it gives no evidence for UTF-8 and stays with the
  // platform type.
  const Case cases[] = {
      {"utf-8 with bom",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\n",
       kDataTypeUtf8},
      {"bom alone", "\xEF\xBB\xBF", kDataTypeUtf8},
      {"utf-8 without bom", "caf\xC3\xA9\r\n", kDataTypeUtf8},
      {"latin-1", "caf\xE9\r\n", kDataTypePlatform},
      {"ascii", "cafe\r\n", kDataTypePlatform},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("t.txt", c.bytes);
    // Only the data type is to be detected. The record delimiter is fixed at LF and stays so,
    // although the files with a line end use CR LF.
    auto definition = NewDefinition(kFileTypeComma, kOsTypeLF, kDataTypeDetect);
    DelimiterSet set;
    std::uint16_t dataType = 9;
    ASSERT_EQ(DetectDelimiters(&pool_, definition.get(), path.c_str(), &set, &dataType, 0), 0);
    EXPECT_EQ(dataType, c.dataType);
    EXPECT_EQ(Text(set.recordDelimiter), "\n");  // not detected
  }
}

TEST_F(DelimitedFileTest, FixedSettingsReadNoFile) {
  struct Case {
    std::uint16_t osType;
    std::uint16_t dataType;
    const char* record;
  };
  for (const Case& c : {Case{kOsTypeCR, 0, "\r"}, Case{kOsTypeCRLF, 1, "\r\n"},
                        Case{kOsTypeLF, 0, "\n"}, Case{12, 1, "\r"}}) {
    SCOPED_TRACE(c.osType);
    auto definition = NewDefinition(kFileTypeTab, c.osType, c.dataType);
    DelimiterSet set;
    std::uint16_t dataType = 9;
    // No such file was written. A call that tried to read it would return the open error, so
    // success shows that fixed settings need no scan.
    ASSERT_EQ(DetectDelimiters(&pool_, definition.get(), "C:\\data\\none.txt", &set, &dataType, 0),
              0);
    EXPECT_EQ(Text(set.recordDelimiter), c.record);
    EXPECT_EQ(Text(set.fieldDelimiter), "\t");
    EXPECT_EQ(dataType, c.dataType);
  }
  // The delimiter is checked even when the file is not needed, and its error is returned.
  auto custom = NewDefinition(kFileTypeCustom, kOsTypeCR);
  custom->body.fDelimiter[0] = 0;
  DelimiterSet set;
  std::uint16_t dataType = 0;
  EXPECT_EQ(DetectDelimiters(&pool_, custom.get(), "C:\\data\\none.txt", &set, &dataType, 0),
            kEmptyFieldDelimiterErr);
}

TEST_F(DelimitedFileTest, TheKeyFieldIsLookedUpWithoutCase) {
  auto definition = NewDefinition(kFileTypeTab, kOsTypeCR);
  ASSERT_TRUE(InsertFieldInOrder(&definition->body, 4, PStr("Code")));
  ASSERT_TRUE(InsertFieldInOrder(&definition->body, 7, PStr("Name")));
  definition->body.useKeyfieldCase = 0;
  SetSlot(definition->body.keyField, "NAME");
  DelimiterSet set;
  std::uint16_t dataType = 0;
  // With nothing to detect, even an empty path is accepted. The result is the field's own number,
  // 7, and not its place in the list, which is 2.
  ASSERT_EQ(DetectDelimiters(&pool_, definition.get(), "", &set, &dataType, 0), 0);
  EXPECT_EQ(set.keyFieldNumber, 7);
  EXPECT_EQ(set.useKeyfieldCase, 0);

  SetSlot(definition->body.keyField, "Price");
  definition->body.useKeyfieldCase = 1;
  ASSERT_EQ(DetectDelimiters(&pool_, definition.get(), "", &set, &dataType, 0), 0);
  // An unknown key field is no error: the call succeeds and marks it with 65535.
  EXPECT_EQ(set.keyFieldNumber, 65535);
  EXPECT_EQ(set.useKeyfieldCase, 1);
}

// --- The layout check ----------------------------------------------------------------------

class LayoutCheckTest : public DelimitedFileTest {
 protected:
  void SetUp() override {
    DelimitedFileTest::SetUp();
    // The preferences outlive a single test, so the old value is kept and put back in TearDown.
    savedCheck_ = Prefs().checkDataFileLayout;
    Prefs().checkDataFileLayout = 1;
    // Messages 39, 44, 51 and 52 are the questions, 40 to 43 and 45 to 50 the delimiter names put
    // into them, and 53 to 56 the short summaries returned to the caller.
    const std::pair<int, const char16_t*> texts[] = {
        {39, u"Records: defined ^1, found ^2."},
        {40, u"CR"},
        {41, u"CR LF"},
        {42, u"LF"},
        {43, u"other"},
        {44, u"Fields: defined ^1, found ^2."},
        {45, u"TAB"},
        {46, u"comma"},
        {47, u"blank"},
        {48, u"caret"},
        {49, u"semicolon"},
        {50, u"undetermined"},
        {51, u"Highest field: defined ^1, found ^2."},
        {52, u"Field count: limit ^1, found ^2."},
        {53, u"[records]"},
        {54, u"[fields]"},
        {55, u"[too many]"},
        {56, u"[missing]"},
    };
    for (const auto& [n, text] : texts) session_.session().Strings().Add(MessageKey(n), text);
  }
  void TearDown() override {
    Prefs().checkDataFileLayout = savedCheck_;
    DelimitedFileTest::TearDown();
  }

  struct Outcome {
    std::int16_t err;
    std::uint8_t proceed;
    std::int16_t state;
    std::string message;
  };
  // Runs the check and gathers its four results. The message buffer is not initialised here and is
  // read after a failure as well, so the check has to fill it on every path, including when it is
  // switched off.
  Outcome Check(const RecordDefinition& definition, const std::string& path, bool report) {
    Outcome outcome{};
    Str255 message;
    outcome.err = ScanDataFile(&pool_, &definition, report ? 1 : 0, path.c_str(), &outcome.proceed,
                               &outcome.state, message, 0);
    outcome.message = Text(message);
    EXPECT_EQ(pool_, nullptr) << "the check returns every block";
    return outcome;
  }

  std::uint8_t savedCheck_ = 0;
};

TEST_F(LayoutCheckTest, SwitchedOffItPassesWithoutReading) {
  Prefs().checkDataFileLayout = 0;
  auto definition = NewDefinition(kFileTypeTab, kOsTypeCR);
  // The missing file causes no error, so the switch is tested before the file is opened.
  const Outcome outcome = Check(*definition, "C:\\data\\missing.txt", true);
  EXPECT_EQ(outcome.err, 0);
  EXPECT_EQ(outcome.proceed, 1);
  EXPECT_EQ(outcome.state, 0);
  EXPECT_EQ(outcome.message, "");
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(LayoutCheckTest, ACommaFileUnderATabDefinitionNamesBothAndAbortRefuses) {
  const std::string path = WriteFile("c.txt", "a,b,c\r\nd,e,f\r\n");
  auto definition = NewDefinition(kFileTypeTab, kOsTypeCRLF);
  AddFields(*definition, 3);

  // Button 2 refuses and button 1 goes on. The summary text is the same for both, so a caller must
  // look at the state or the proceed flag to learn the answer.
  user_.PressButton(AlertKind::kQuestion, 2, "Fields: defined TAB, found comma.");
  Outcome outcome = Check(*definition, path, true);
  EXPECT_EQ(outcome.err, 0);
  EXPECT_EQ(outcome.proceed, 0);
  EXPECT_EQ(outcome.state, kLayoutStateRefused);
  // The state is a signed 16-bit value: -4 read as unsigned is 65536 - 4 = 65532.
  EXPECT_EQ(static_cast<std::uint16_t>(outcome.state), 65532);
  EXPECT_EQ(outcome.message, MessageText(54));

  user_.PressButton(AlertKind::kQuestion, 1, "found comma.");
  outcome = Check(*definition, path, true);
  EXPECT_EQ(outcome.proceed, 1);
  EXPECT_EQ(outcome.state, kLayoutStateWentOn);
  EXPECT_EQ(outcome.message, MessageText(54));

  // Without the report flag nobody is asked.
  const std::size_t asked = Alerts().size();
  outcome = Check(*definition, path, false);
  // The problem still shows in the state and the message, exactly as if the user had chosen to go
  // on.
  EXPECT_EQ(outcome.proceed, 1);
  EXPECT_EQ(outcome.state, kLayoutStateWentOn);
  EXPECT_EQ(Alerts().size(), asked);
}

TEST_F(LayoutCheckTest, EachProblemIsFoundOnItsOwn) {
  // 1600 times "x," and a last "x" make 1601 fields, above the limit of 1500.
  std::string wide;
  for (int i = 0; i < 1600; ++i) wide += "x,";
  wide += "x\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t fileType;
    std::uint16_t osType;
    int fields;                  // defined in the definition, numbered from 1
    std::vector<int> summaries;  // messages expected in the text
  };
  // Each row but the last triggers at most one summary. The row without a delimiter defines just
  // one field, so the missing-field summary stays out of it, and the last row fixes the order in
  // which several summaries are joined.
  const Case cases[] = {
      {"all matches", "a,b,c\r\nd,e,f\r\n", kFileTypeComma, kOsTypeCRLF, 3, {}},
      {"detected record delimiter is no problem",
       "a,b\nc,d\n",
       kFileTypeComma,
       kOsTypeDetect,
       2,
       {}},
      {"record delimiter differs", "a,b\nc,d\n", kFileTypeComma, kOsTypeCR, 2, {53}},
      {"fewer fields than defined", "a;b;c\rd;e\r", kFileTypeSemicolon, kOsTypeCR, 5, {56}},
      {"too many fields", wide, kFileTypeComma, kOsTypeCRLF, 3, {55}},
      {"no field delimiter at all", "abc\r\n", kFileTypeComma, kOsTypeCRLF, 1, {54}},
      {"custom delimiter", "a|b|c\r\nd|e|f\r\n", kFileTypeCustom, kOsTypeCRLF, 3, {}},
      {"several", "a,b\nc,d\n", kFileTypeTab, kOsTypeCR, 9, {53, 54, 56}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("p.txt", c.bytes);
    auto definition = NewDefinition(c.fileType, c.osType);
    // Set in every row, but only the custom type reads it.
    SetSlot(definition->body.fDelimiter, "|");
    AddFields(*definition, c.fields);
    const Outcome outcome = Check(*definition, path, false);
    EXPECT_EQ(outcome.err, 0);
    EXPECT_EQ(outcome.proceed, 1);
    EXPECT_EQ(outcome.state, c.summaries.empty() ? 0 : kLayoutStateWentOn);
    std::string expected;
    for (int n : c.summaries) expected += (expected.empty() ? "" : " ") + MessageText(n);
    EXPECT_EQ(outcome.message, expected);
  }
}

TEST_F(LayoutCheckTest, QuestionsNameTheValuesAndStopAtTheFirstRefusal) {
  const std::string path = WriteFile("q.txt", "a,b\r\nc,d\r\n");
  auto definition = NewDefinition(kFileTypeComma, kOsTypeCR);
  AddFields(*definition, 4);
  user_.PressButton(AlertKind::kQuestion, 1, "Records: defined CR, found CR LF.");
  // Each record holds two fields while four are defined, so this is a second problem, asked about
  // after the record delimiter.
  user_.PressButton(AlertKind::kQuestion, 1, "Highest field: defined 4, found 2.");
  Outcome outcome = Check(*definition, path, true);
  EXPECT_EQ(outcome.state, kLayoutStateWentOn);
  EXPECT_EQ(outcome.message, MessageText(53) + " " + MessageText(56));

  // Abort on the first question: no second one, but both problems are named.
  user_.PressButton(AlertKind::kQuestion, 2, "found CR LF.");
  const std::size_t before = Alerts().size();
  outcome = Check(*definition, path, true);
  // The refusal ends the questions but not the examination, so the field count still reaches the
  // message.
  EXPECT_EQ(Alerts().size(), before + 1);
  EXPECT_EQ(outcome.state, kLayoutStateRefused);
  EXPECT_EQ(outcome.proceed, 0);
  EXPECT_EQ(outcome.message, MessageText(53) + " " + MessageText(56));

  // Too many fields names the limit and the count.
  std::string wide;
  // 1700 commas separate 1701 fields. The definition below has no fields of its own, so the count
  // is the only question raised.
  for (int i = 0; i < 1700; ++i) wide += "x,";
  const std::string widePath = WriteFile("wide.txt", wide + "x\r\n");
  auto wideDefinition = NewDefinition(kFileTypeComma, kOsTypeCRLF);
  user_.PressButton(AlertKind::kQuestion, 1, "Field count: limit 1500, found 1701.");
  outcome = Check(*wideDefinition, widePath, true);
  EXPECT_EQ(outcome.state, kLayoutStateWentOn);
}

TEST_F(LayoutCheckTest, AnUndeterminedFieldDelimiterIsNamedSo) {
  const std::string path = WriteFile("u.txt", "abc\r\ndef\r\n");
  auto definition = NewDefinition(kFileTypeComma, kOsTypeCRLF);
  // The lines hold no delimiter at all, so there is no found value to name and the text for
  // "undetermined" takes its place.
  user_.PressButton(AlertKind::kQuestion, 1, "Fields: defined comma, found undetermined.");
  const Outcome outcome = Check(*definition, path, true);
  EXPECT_EQ(outcome.state, kLayoutStateWentOn);
  // With a file that cannot be opened, the check returns the open error and raises no question.
  EXPECT_EQ(Check(*definition, "C:\\data\\missing.txt", false).err, kFileOpenErr);
}

}  // namespace
