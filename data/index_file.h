// Index files: the binary index of a delimited data file. For every record of the data file
// it records where the record lies, how long each of its fields is and which key it has;
// keys are stored sorted so that a record is found by binary search, and the record map
// finds a record by its number. An open index holds the whole index and the whole data
// file in memory, so lookups never touch the disk.
//
// File layout, all integers little-endian: the 75,072-byte IndexHeader, then section 1
// (one KeyIndexEntry per distinct key, in key order), section 2 (one KeyRecord per key),
// section 3 (one RecordEntry per record, grouped by key in key order, each group in file
// order) and, when present, section 4 (one RecordMapEntry per record, in record order).
// Keys are ordered by CompareIndexKeys (data/key_compare.h).
//
// Index files are untrusted input: every lookup checks that what it reads lies inside its
// section and inside the data file, and answers the section's read error when it does not.
// The engine reads an index file at any path, but creates, rebuilds, exchanges and deletes
// one, and writes the build's temporary files, only inside the "Index Files" folder.
//
// Every operation takes the incoming error last and returns it at once when it is non-zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"

struct OpenSourceRecord;

// --- Errors ----------------------------------------------------------------------------

// Loading, and the window reads of the lookups.
inline constexpr std::int16_t kIndexSection1ReadErr = 1;
inline constexpr std::int16_t kIndexSection1MemoryErr = 2;
inline constexpr std::int16_t kIndexSection2ReadErr = 3;
inline constexpr std::int16_t kIndexSection2MemoryErr = 4;
inline constexpr std::int16_t kIndexSection3ReadErr = 5;
inline constexpr std::int16_t kIndexSection3MemoryErr = 6;  // also section 4's buffer
inline constexpr std::int16_t kIndexDataFileReadErr = 7;
inline constexpr std::int16_t kIndexDataFileMemoryErr = 8;
inline constexpr std::int16_t kIndexHeaderReadErr = 9;
inline constexpr std::int16_t kIndexRecordMemoryErr = 10;
inline constexpr std::int16_t kIndexSection4ReadErr = 179;  // an entry of section 4
inline constexpr std::int16_t kIndexSection4LoadErr = 180;  // loading section 4
inline constexpr std::int16_t kIndexSection4WindowMemoryErr = 181;
// Building.
inline constexpr std::int16_t kIndexDataFileDateErr = 11;
inline constexpr std::int16_t kIndexTempPathErr = 12;
inline constexpr std::int16_t kIndexRecordRunWriteErr = 15;
inline constexpr std::int16_t kIndexRunDescriptorWriteErr = 17;
inline constexpr std::int16_t kIndexMergeDescriptorReadErr = 18;
inline constexpr std::int16_t kIndexMergeRunReadErr = 19;
inline constexpr std::int16_t kIndexMergeWriteErr = 20;
inline constexpr std::int16_t kIndexMergeDescriptorWriteErr = 21;
inline constexpr std::int16_t kIndexGroupReadErr = 22;
inline constexpr std::int16_t kIndexKeyIndexWriteErr = 23;
inline constexpr std::int16_t kIndexKeyRecordWriteErr = 24;
inline constexpr std::int16_t kIndexRecordEntryWriteErr = 25;
inline constexpr std::int16_t kIndexCopyReadErr = 26;
inline constexpr std::int16_t kIndexCopyWriteErr = 27;
inline constexpr std::int16_t kIndexCopyMemoryErr = 28;
inline constexpr std::int16_t kIndexHeaderWriteErr = 29;
inline constexpr std::int16_t kIndexRecreateErr = 32;
inline constexpr std::int16_t kIndexTooManyFieldsErr = 67;
inline constexpr std::int16_t kIndexExchangeErr = 119;
inline constexpr std::int16_t kIndexNumberRunWriteErr = 170;
inline constexpr std::int16_t kIndexNumberDescriptorWriteErr = 171;
inline constexpr std::int16_t kIndexNumberMergeReadErr = 172;
inline constexpr std::int16_t kIndexNumberMergeRunReadErr = 173;
inline constexpr std::int16_t kIndexNumberMergeWriteErr = 174;
inline constexpr std::int16_t kIndexMapLengthErr = 175;
inline constexpr std::int16_t kIndexMapHeaderWriteErr = 176;
inline constexpr std::int16_t kIndexMapReadErr = 177;
inline constexpr std::int16_t kIndexMapWriteErr = 178;
inline constexpr std::int16_t kIndexTempCreateErr = 202;
inline constexpr std::int16_t kIndexTempDeleteErr = 203;

// --- The file format ---------------------------------------------------------------------

inline constexpr std::uint32_t kIndexHeaderSize = 75072;
inline constexpr std::int32_t kIndexPathSize = 1024;
// Keys are indexed under at most their first 64 bytes; a key buffer holds 65 bytes.
inline constexpr std::uint32_t kMaxIndexKeyLength = 64;
inline constexpr std::uint32_t kMaxRecordFields = 1500;

// The tag: the length-prefixed "r13", the rest of its 256 bytes zero.
inline constexpr unsigned char kIndexVersionTag[4] = {3, 'r', '1', '3'};

struct IndexHeader {
  unsigned char versionTag[256];
  char dataFilePath[kIndexPathSize];  // NUL-terminated
  std::int32_t stamp;                 // the data file's modification date at the build
  std::uint16_t dataType;             // 0 platform encoding, 1 UTF-8: what the build used
  std::uint16_t zero;
  std::uint32_t section1Offset;  // always kIndexHeaderSize
  std::uint32_t section1Size;
  std::uint32_t section2Offset;
  std::uint32_t section2Size;
  std::uint32_t section3Offset;
  std::uint32_t section3Size;
  std::uint32_t section4Offset;  // 0 without a record map
  std::uint32_t section4Size;
  // The definition as the build saw it, with databasePath empty, the passwords zero-filled
  // and every pointer and sub-record slot zeroed: nothing in it is ever dereferenced.
  RecordDefinition definition;
};
static_assert(offsetof(IndexHeader, dataFilePath) == 256);
static_assert(offsetof(IndexHeader, stamp) == 1280);
static_assert(offsetof(IndexHeader, dataType) == 1284);
static_assert(offsetof(IndexHeader, zero) == 1286);
static_assert(offsetof(IndexHeader, section1Offset) == 1288);
static_assert(offsetof(IndexHeader, section1Size) == 1292);
static_assert(offsetof(IndexHeader, section2Offset) == 1296);
static_assert(offsetof(IndexHeader, section2Size) == 1300);
static_assert(offsetof(IndexHeader, section3Offset) == 1304);
static_assert(offsetof(IndexHeader, section3Size) == 1308);
static_assert(offsetof(IndexHeader, section4Offset) == 1312);
static_assert(offsetof(IndexHeader, section4Size) == 1316);
static_assert(offsetof(IndexHeader, definition) == 1320);
static_assert(sizeof(IndexHeader) == kIndexHeaderSize);
static_assert(std::has_unique_object_representations_v<IndexHeader>);

// Section 1: where a key's KeyRecord lies in section 2.
struct KeyIndexEntry {
  std::uint32_t keyRecordOffset;
  std::uint32_t keyRecordLength;
};
static_assert(sizeof(KeyIndexEntry) == 8);

// Section 2, one per key: u32 offset of the key's group in section 3, u32 the group's
// length, u8 key length, the key bytes.
inline constexpr std::uint32_t kKeyRecordFixedSize = 9;

// Section 3, one per record: the fixed part, then one u32 field length per field (the
// field's bytes in the file, qualifiers included, delimiters excluded).
struct RecordEntryFixed {
  std::uint32_t entryLength;  // 28 + 4 x fieldCount
  std::uint32_t flags;        // kRecordHoldsData
  std::uint32_t dataOffset;   // the record's first byte in the data file
  std::uint32_t dataLength;   // its bytes, the record delimiter included
  std::uint32_t recordNumber;
  std::uint32_t fieldCount;
  std::uint32_t delimiterLength;  // of the field delimiter
};
static_assert(sizeof(RecordEntryFixed) == 28);
inline constexpr std::uint32_t kRecordEntryFixedSize = 28;
// The record holds at least one byte outside its delimiters.
inline constexpr std::uint32_t kRecordHoldsData = 1;

// Section 4, record n at 8 x n.
struct RecordMapEntry {
  std::uint32_t keyPosition;  // the key's entry in section 1
  std::uint32_t ordinal;      // the record's place in its key's group
};
static_assert(sizeof(RecordMapEntry) == 8);

// The build's temporary files. A TempRecord is a RecordEntry with the key (u8 length, the
// bytes) after its record number; its entry length counts the key too (29 + key length +
// 4 x field count).
inline constexpr std::uint32_t kTempRecordFixedSize = 29;
struct RunDescriptor {
  std::uint32_t offset;
  std::uint32_t length;
};
static_assert(sizeof(RunDescriptor) == 8);
struct RecordNumberEntry {
  std::uint32_t recordNumber;
  std::uint32_t keyPosition;
  std::uint32_t ordinal;
};
static_assert(sizeof(RecordNumberEntry) == 12);

// --- The open index ------------------------------------------------------------------------

// A section of the index file held in memory. Offsets of the bytes loaded are relative to
// the section.
struct SectionWindow {
  std::uint32_t sectionOffset;  // in the index file
  std::uint32_t sectionSize;
  unsigned char* buffer;
  std::uint32_t bufferSize;
  std::uint32_t first;
  std::uint32_t end;
};

// The data file held in memory. The file is open only while it is read.
struct DataFileWindow {
  FileRefNum fileRef;
  std::uint32_t position;
  std::uint32_t fileLength;
  unsigned char* buffer;
  std::uint32_t bufferSize;
  std::uint32_t first;
  std::uint32_t end;
};

inline constexpr std::uint32_t kNoRecordEntry = 0xFFFFFFFF;

// One per open index, allocated zero-filled from its source's pool.
struct IndexRecord {
  IndexHeader header;  // as read; its dataFilePath is always NUL-terminated
  // The live definition as of the last open: lookups take the field table,
  // useKeyfieldCase, the qualifier and the VT settings from it.
  RecordDefinition definition;
  FileRefNum fileRef;          // the index file, open while the record is
  SectionWindow* sections[4];  // the fourth null without a record map
  DataFileWindow* dataFile;    // null when the data file could not be opened
  // Fetching by record number: for record n, the offset of its RecordEntry in section 3,
  // or kNoRecordEntry. As many slots as section 4 has entries; filled in one pass at load.
  std::uint32_t* recordEntryOffsets;
  std::uint32_t recordCount;
};

// The number of keys (entries of section 1) and of records (entries of section 4).
std::uint32_t IndexKeyCount(const IndexRecord* record);
std::uint32_t IndexRecordCount(const IndexRecord* record);

// The record already loaded for the source, or the source's index file loaded anew (its
// record stored in the source as well). Without error and without a record when the
// index file cannot be opened or is not an index (short, or without the tag): the caller
// rebuilds. Without a data-file window when the header's data file cannot be opened.
std::int16_t LoadIndexFile(BlockPool* pool, OpenSourceRecord* source,
                           const RecordDefinition* definition, IndexRecord** record,
                           std::int16_t err);
// The loading itself, for the index file at a path. Errors: kIndexHeaderReadErr when the
// header cannot be read, kIndexRecordMemoryErr; each section's read error when it cannot
// be read whole (also when the header places it beyond the end of the file) and its memory
// error; kIndexDataFileReadErr and kIndexDataFileMemoryErr for the data file. After an
// error nothing stays allocated or open.
std::int16_t LoadIndexFileAt(BlockPool* pool, const char* indexPath,
                             const RecordDefinition* definition, IndexRecord** record,
                             std::int16_t err);
// Frees the windows, closes the index file and frees the record. Null does nothing.
void CloseIndexRecord(BlockPool* pool, IndexRecord* record);

// --- Lookups -------------------------------------------------------------------------------

// A RecordEntry as read from section 3; its field lengths follow it in the section.
struct RecordEntryView {
  std::uint32_t offset;  // of the entry in section 3
  RecordEntryFixed fixed;
  const unsigned char* fieldLengths;  // fixed.fieldCount little-endian u32, unaligned
};
std::uint32_t RecordFieldLength(const RecordEntryView& entry, std::uint32_t index);

// The key group of the search text prefix + key + suffix (each clipped at 255 bytes; null
// prefix or suffix for none), by binary search over section 1 with the working copy's key
// case: its offset and length in section 3, length 0 when no key matches.
std::int16_t FindKeyInIndex(IndexRecord* record, ConstStr255Param key, ConstStr255Param prefix,
                            ConstStr255Param suffix, std::uint32_t* groupOffset,
                            std::uint32_t* groupLength, std::int16_t err);
// The key at position n of section 1 (keys in sorted order), copied into key (65 bytes,
// when given), with its group. *found 0 when n is beyond section 1.
std::int16_t GetIndexKeyRecord(IndexRecord* record, std::uint32_t position, StringPtr key,
                               std::uint32_t* groupOffset, std::uint32_t* groupLength,
                               std::uint8_t* found, std::int16_t err);
// Record n by the record map: its key's group and its ordinal in the group, its key copied
// into key (65 bytes) when given. A number that section 4 does not list gives a group
// length of 0.
std::int16_t GetRecordByNumber(IndexRecord* record, std::uint32_t recordNumber,
                               std::uint32_t* groupOffset, std::uint32_t* groupLength,
                               std::uint32_t* ordinal, StringPtr key, std::int16_t err);
// What the fetch by number uses: record n's RecordEntry, from the array filled at load, and
// its key through section 4 as GetRecordByNumber gives it. *found 0 when section 4 does not
// list the number or section 3 holds no entry for it.
std::int16_t GetRecordEntryByNumber(IndexRecord* record, std::uint32_t recordNumber,
                                    RecordEntryView* entry, StringPtr key, std::uint8_t* found,
                                    std::int16_t err);
// The RecordEntry at an offset of section 3; kIndexSection3ReadErr when it does not lie
// whole inside the section. A group is walked from its offset by each entry's length, up
// to the group's end.
std::int16_t ReadRecordEntry(IndexRecord* record, std::uint32_t offset, RecordEntryView* entry,
                             std::int16_t err);
// Field number f (from 1) of the record, located by the stored lengths: its bytes in the
// data file held in memory. *exists 0 (and no bytes) when the record has no such field.
// kIndexDataFileReadErr when the bytes do not lie inside the data file, or the index has
// no data-file window.
std::int16_t GetRecordFieldBytes(IndexRecord* record, const RecordEntryView& entry,
                                 std::uint32_t fieldNumber, const unsigned char** bytes,
                                 std::uint32_t* length, std::uint8_t* exists, std::int16_t err);

// --- Staleness -----------------------------------------------------------------------------

// Whether the header is an index: it starts with the tag "r13".
bool IndexHeaderHasTag(const IndexHeader* header);
// The staleness rules between the definition an index was built with and the definition:
// the key field's number (each looked up in its own field table), useKeyfieldCase,
// fileType, osType, dataType, fDelimiter for fileType 5, textQualifierEnabled and, when it
// is set, textQualifier. Nothing else makes an index stale.
bool IndexDefinitionDiffers(const RecordDefinition* built, const RecordDefinition* definition);
// The whole test of an open: the data file is newer than the stamp (compared as unsigned
// 32-bit values), the header has no record map while the preferences ask for one, or the
// staleness rules find a difference.
bool IndexIsStale(const IndexHeader* header, const RecordDefinition* definition,
                  std::uint32_t dataFileDate);

// --- Building ------------------------------------------------------------------------------

// Builds (or rebuilds) the index of the definition's data file into the index file at
// indexPath (a 1,024-byte buffer). The data file is the one the current index file's
// header names. A header cut short, or one whose data file is gone, ends the build with
// state -3. When the index file cannot be opened (-2) or its whole header names no data
// file (-3), the user chooses the data file where prompting is allowed (which may give
// indexPath a new file, started again empty; a cancel gives -1); without prompting the
// build ends with that state. A path outside "Index Files" is never written: it is
// treated as an unset source (a new index inside "Index Files" is chosen with prompting;
// without, the state is -3). A relative path is taken inside "Index Files"; indexPath ends
// holding the file built. *state is otherwise left as it is but for the encoding check's
// and the layout check's states; *message receives the layout check's texts. After any
// error or refusal the temporary files are gone and the old index file is as it was.
std::int16_t BuildSourceIndex(const RecordDefinition* definition, char* indexPath,
                              std::uint8_t noPrompt, std::uint8_t reportLayout,
                              std::uint8_t checkEncoding, std::int16_t* state, StringPtr message,
                              std::int16_t err);

// The build's temporary files, in the index file's folder.
inline constexpr const char* kIndexTempRunDescriptors = "idx1.tmp";
inline constexpr const char* kIndexTempRecords = "idx2.tmp";
inline constexpr const char* kIndexTempRecordPass = "idxout.tmp";
inline constexpr const char* kIndexTempKeyIndex = "km.tmp";
inline constexpr const char* kIndexTempKeyRecords = "kg.tmp";
inline constexpr const char* kIndexTempRecordEntries = "ri.tmp";
inline constexpr const char* kIndexTempIndex = "ix.tmp";
inline constexpr const char* kIndexTempNumberDescriptors = "idx3.tmp";
inline constexpr const char* kIndexTempNumbers = "idx4.tmp";
inline constexpr const char* kIndexTempNumberPass = "sidxout.tmp";

// The build holds up to this many bytes of records in memory (each record's TempRecord and
// what sorting and writing it take beside it): records that fit are sorted there and
// written as the index in one pass; beyond it each full batch is sorted and written as a run,
// and the runs are merged this many at a time, whatever the size of the data file.
inline constexpr std::uint32_t kIndexSortBatchBytes = 128 * 1024 * 1024;
inline constexpr std::uint32_t kIndexMergeWays = 32;
// Tests make the batches smaller (never below one record of the most fields, 6,093 bytes)
// to reach many runs and several merge passes with small files; 0 restores the constant.
void SetIndexSortBatchBytesForTesting(std::uint32_t bytes);
// Tests choose how many threads a build divides its work among (0: the hardware's, at most
// 8) and the bytes of the data file each takes at a time (0: the build's own), to put the
// places where the work is divided everywhere in small files.
void SetIndexBuildThreadsForTesting(std::uint32_t threads, std::uint32_t pieceBytes);

// --- Index paths and names -----------------------------------------------------------------

// The path resolved (separators as backslashes, "." and ".." taken out, a relative path
// taken inside "Index Files") into resolved (kIndexPathSize bytes). True when it lies
// inside "Index Files", the folder itself excluded: only then may the file be created,
// rebuilt, exchanged or deleted.
bool ResolveIndexFilePath(const char* path, char* resolved);
// Makes a UTF-8 name one file inside its folder: \ / : * ? " < > | and every byte below 32
// become "_"; a trailing blank or dot becomes "_"; an empty name, "." and ".." become "_".
// Nothing is cut: a name longer than its file system holds stays too long.
void ReplaceFileNameCharacters(std::string& name);
// The file name a definition's name gives inside "Index Files": its bytes taken as
// Windows-1252 and converted to UTF-8; \ / : * ? " < > | and every byte below 32 become
// "_"; a trailing blank or dot becomes "_"; an empty name, "." and ".." become "_".
// out takes at most size - 1 bytes and a NUL (size at least 767 holds any name).
void MakeIndexFileName(ConstStr255Param definitionName, char* out, std::int32_t size);

// --- The folder's upkeep -------------------------------------------------------------------

// Lists the regular files of "Index Files" (not folders, no names beginning with "."),
// newest first.
void RefreshIndexFolderList();
// Deletes the oldest files of that list until at most the preferences' indexFilesKept
// remain.
void PruneIndexFolder();
