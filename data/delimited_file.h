// Delimited text data files: records end with a record delimiter, fields inside a record are
// separated by a field delimiter and may be enclosed in a text qualifier. A definition's
// settings say which: `fileType` the field delimiter, `osType` the record delimiter (3:
// detect it from the file), the qualifier when it is enabled, and `dataType` the encoding
// (0 platform text, 1 UTF-8, 2 detect it).
//
// Here: the delimiter texts of those settings, the buffered reader and writer that the index
// builder uses, the statistics scan that counts delimiter candidates in a file, and its two
// users: DetectDelimiters, which settles what an index build uses, and the layout check
// (ScanDataFile), which compares a file with its definition before a build. Field
// delimiters always come from the definition; only the record delimiter and the encoding
// are ever detected.
//
// Every operation takes the incoming error last and returns it at once when it is non-zero.
// Files are untrusted: every read stays inside its buffer whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"

// --- Errors ----------------------------------------------------------------------------

inline constexpr std::int16_t kBufferedFilePositionErr = 13;
inline constexpr std::int16_t kBufferedFileMemoryErr = 14;
inline constexpr std::int16_t kScanReadErr = 16;
inline constexpr std::int16_t kEmptyFieldDelimiterErr = 96;  // fileType 5, empty fDelimiter
inline constexpr std::int16_t kDetectionMemoryErr = 111;

// --- Settings ----------------------------------------------------------------------------

enum : std::uint16_t {
  kFileTypeTab = 0,
  kFileTypeComma = 1,
  kFileTypeBlank = 2,
  kFileTypeSemicolon = 3,
  kFileTypeCaret = 4,
  kFileTypeCustom = 5,  // the definition's fDelimiter
};
enum : std::uint16_t {
  kOsTypeCR = 0,
  kOsTypeCRLF = 1,
  kOsTypeLF = 2,
  kOsTypeDetect = 3,
};
enum : std::uint16_t {
  kDataTypePlatform = 0,
  kDataTypeUtf8 = 1,
  kDataTypeDetect = 2,
};

// A delimiter text slot: length-prefixed, at most 64 bytes.
inline constexpr std::int32_t kDelimiterTextSize = 65;

// The field delimiter of the definition's fileType and, when the qualifier is enabled, its
// text qualifier (else empty). Each out slot takes kDelimiterTextSize bytes; the texts come
// from 32-byte slots and never take more than 31 bytes of them. kEmptyFieldDelimiterErr for
// fileType 5 with an empty fDelimiter (the outs are then left empty).
std::int16_t GetSourceDelimiters(const RecordDefinition* definition, StringPtr fieldDelimiter,
                                 StringPtr qualifier, std::int16_t err);
// The record delimiter of an osType: CR LF for 1, LF for 2, CR for every other value (the
// fallback of an undetermined one included).
void GetRecordDelimiterText(std::uint16_t osType, StringPtr out);

// The three bytes EF BB BF at the start of [start, end).
bool HasUtf8Bom(const void* start, const void* end);

// --- Buffered files ------------------------------------------------------------------------

// A file with one buffer, for reading or for writing, allocated from the caller's pool.
struct BufferedFile {
  FileRefNum fileRef;
  std::uint32_t filePosition;  // of the buffer's first byte
  unsigned char* buffer;
  std::uint32_t bufferSize;
  std::uint32_t bytesHeld;
  std::uint32_t readPosition;
  std::uint8_t full;    // a writer found no room for its next item
  std::uint8_t atEnd;   // the last read was short: the end of the file
  unsigned char* work;  // zero-filled; the index builder keeps the item in progress here
  std::uint32_t workSize;
};

// Opens the file with the file layer's permission, positions it (mode 1 the start, mode 2
// the end, for appending), records the position and allocates the buffer and a zero-filled
// work block (none for a size of 0). Errors: the file layer's open error;
// kBufferedFilePositionErr when positioning fails; kBufferedFileMemoryErr when memory fails
// (the file is closed again and nothing stays allocated).
std::int16_t OpenBufferedFile(BlockPool* pool, const char* path, std::int16_t permission,
                              std::int16_t positionMode, std::uint32_t bufferSize,
                              std::uint32_t workSize, BufferedFile** file, std::int16_t err);
// Frees the work block and the buffer, closes the file and frees the record. Null does
// nothing.
void CloseBufferedFile(BlockPool* pool, BufferedFile* file);

// Reading: the next buffer's worth, after the bytes held so far (the file position moves on
// by them). A short read sets atEnd. Answers the file layer's read error.
std::int16_t FillBufferedFile(BufferedFile* file, std::int16_t err);
// The next byte, filling the buffer when it is used up. False at the end of the file, or
// when a read fails (*err then holds the file layer's error). Does nothing while *err is set.
inline bool ReadBufferedByte(BufferedFile* file, unsigned char* byte, std::int16_t* err) {
  if (*err != 0) return false;
  if (file->readPosition >= file->bytesHeld) {
    if (file->atEnd) return false;
    *err = FillBufferedFile(file, 0);
    if (*err != 0 || file->bytesHeld == 0) return false;
  }
  *byte = file->buffer[file->readPosition++];
  return true;
}

// Writing: appends the item when it fits; otherwise sets full and answers false, and the
// caller writes the buffer out (FlushBufferedFile) and tries again.
bool AppendBufferedItem(BufferedFile* file, const void* item, std::uint32_t count);
// Writes the bytes held, moves the file position on by them and empties the buffer (full
// cleared). Answers the file layer's write error; the buffer is then kept.
std::int16_t FlushBufferedFile(BufferedFile* file, std::int16_t err);
// Appends the item, writing the buffer out first when it does not fit; an item larger than
// the whole buffer is written straight through.
std::int16_t WriteBufferedItem(BufferedFile* file, const void* item, std::uint32_t count,
                               std::int16_t err);

// --- The statistics scan -------------------------------------------------------------------

enum : std::uint16_t {
  kCandidateField = 1,
  kCandidateRecord = 2,
  kCandidateQuote = 3,
};

// Candidates, in the order of the matchers.
enum : std::uint16_t {
  kCandidateTab = 0,
  kCandidateComma = 1,
  kCandidateBlank = 2,
  kCandidateSemicolon = 3,
  kCandidateCaret = 4,
  kCandidateCR = 5,
  kCandidateCRLF = 6,
  kCandidateLF = 7,
  kCandidateQuoteMark = 8,
};
inline constexpr std::int32_t kFieldCandidateCount = 5;
inline constexpr std::int32_t kCandidateCount = 9;
inline constexpr std::uint16_t kNoCandidate = 65535;
inline constexpr std::int32_t kDetectionRingSize = 65;
// The sample of a file whose length cannot be read.
inline constexpr std::uint32_t kDefaultSampleLimit = 10000;

// Per field candidate, at the record ends a record candidate saw.
struct RecordFieldCounts {
  std::uint32_t countAtLastEnd;  // the field candidate's occurrences at the last record end
  std::uint32_t fewest;          // per record; starts at 2,147,483,647
  std::uint32_t most;            // per record; starts at 0
};

struct DelimiterCandidate {
  unsigned char text[kDelimiterTextSize];  // length-prefixed
  std::uint16_t matchPosition;
  std::uint8_t failed;
  std::uint16_t kind;
  std::uint32_t matches;                             // every complete match
  std::uint32_t occurrences;                         // those its kind counts
  RecordFieldCounts perField[kFieldCandidateCount];  // record candidates only
};

struct DetectionStats {
  std::uint32_t sampleLimit;  // the file's length when it can be read, else 10,000
  std::uint32_t consumed;
  std::uint8_t endOfData;
  std::uint8_t done;
  std::uint16_t ringStart;
  std::uint16_t ringRead;
  std::uint16_t ringWrite;
  unsigned char ring[kDetectionRingSize];
  DelimiterCandidate* candidates[kCandidateCount];  // into `storage`, in candidate order
  std::uint16_t lastComplete;                       // kNoCandidate for none
  DelimiterCandidate storage[kCandidateCount];
  std::uint8_t insideQuotes;
  std::uint8_t utf8;         // the encoding detector took the data for UTF-8
  std::uint8_t lengthKnown;  // sampleLimit is the file's length
  // A further delimiter counted beside the candidates (not matched against them): the
  // custom field delimiter of the layout check. Empty: none.
  unsigned char extraText[kDelimiterTextSize];
  std::uint32_t extraOccurrences;  // outside quotes
  std::uint32_t extraMostPerRecord;
};

// Allocates the block from the pool when *stats is null (kDetectionMemoryErr when that
// fails) and fills it for a scan of the file: every candidate reset and counting from zero,
// the sample limit from the file's length.
std::int16_t InitDetectionStats(BlockPool* pool, DetectionStats** stats, const char* path,
                                std::int16_t err);
// Runs the scan over the file that InitDetectionStats was given. Errors: the buffered
// file's; kScanReadErr when a read fails.
std::int16_t ScanDelimiterStatistics(BlockPool* pool, DetectionStats* stats, const char* path,
                                     std::int16_t err);

// The record delimiter a scan found, as an osType: the record candidate with the most
// occurrences (CR, CR LF, LF; a tie keeps the earlier; 0 never wins). With none: CR when the
// scan read the data to its end, else kOsTypeUndetermined.
inline constexpr std::uint16_t kOsTypeUndetermined = 65535;
std::uint16_t DecideRecordDelimiter(const DetectionStats* stats);

// --- Detection ---------------------------------------------------------------------------

struct DelimiterSet {
  unsigned char fieldDelimiter[kDelimiterTextSize];
  unsigned char textQualifier[kDelimiterTextSize];  // empty when disabled
  unsigned char recordDelimiter[66];
  std::uint16_t keyFieldNumber;  // of keyField in the field table; 65535 when absent
  std::uint8_t useKeyfieldCase;
  std::uint8_t pad199;
};
static_assert(offsetof(DelimiterSet, textQualifier) == 65);
static_assert(offsetof(DelimiterSet, recordDelimiter) == 130);
static_assert(offsetof(DelimiterSet, keyFieldNumber) == 196);
static_assert(offsetof(DelimiterSet, useKeyfieldCase) == 198 && sizeof(DelimiterSet) == 200);

// What an index build uses: the definition's field delimiter and qualifier, the record
// delimiter (detected for osType 3), the key field's number and the key case flag, and in
// *dataType the definition's dataType (for 2: 1 when the file is UTF-8, else 0). The file
// is scanned only when something is to be detected.
std::int16_t DetectDelimiters(BlockPool* pool, const RecordDefinition* definition, const char* path,
                              DelimiterSet* set, std::uint16_t* dataType, std::int16_t err);

// --- The layout check ----------------------------------------------------------------------

// Problems the layout check finds.
enum : std::uint16_t {
  kLayoutRecordDelimiter = 1,  // osType (not 3) differs from the file's
  kLayoutFieldDelimiter = 2,   // fileType differs from the file's
  kLayoutTooManyFields = 4,    // more than 1,500 fields
  kLayoutMissingFields = 8,    // the definition names a field beyond the file's
};
inline constexpr std::int16_t kLayoutStateWentOn = 1;
inline constexpr std::int16_t kLayoutStateRefused = -4;  // 65532
// The field delimiter decided when none of the candidates occurred.
inline constexpr std::uint16_t kFileTypeUndetermined = 65535;

// Compares the data file with its definition before an index build, when the preferences'
// checkDataFileLayout is set (else it passes without reading the file). With reportProblems
// set, each problem is put to the user with Continue and Abort, until one is refused. With
// any problem *state becomes kLayoutStateWentOn, or kLayoutStateRefused (and *proceed 0) on
// Abort, and *message receives the texts that name the problems; without one *state is 0.
std::int16_t ScanDataFile(BlockPool* pool, const RecordDefinition* definition,
                          std::uint8_t reportProblems, const char* path, std::uint8_t* proceed,
                          std::int16_t* state, StringPtr message, std::int16_t err);
