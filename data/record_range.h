// Record ranges: the range texts a user or a module gives (numbers from 1, single numbers and
// ranges, separated by commas), the record lists they parse into, the process-wide remap
// table that maps each position of a run to the record to fetch, and the ten remembered
// range settings of the record-range dialog.
//
// Record lists and the remap table count records from 0, as the data sources do; range
// texts and the user interface count from 1.
#pragma once

#include <cstdint>

#include "core/prefs_block.h"
#include "host/base/pm_string.h"

struct OpenSourceRecord;

// --- Record lists and the remap table --------------------------------------------------------

// A remap entry for a run position that is skipped (4,294,967,294 as an unsigned entry).
inline constexpr std::int32_t kSkippedRecord = -2;

// A count and a pointer block of entries (null when nothing was ever added). Its capacity
// is the block's size; ClearRecordList gives the block back.
struct RecordList {
  std::uint32_t count = 0;
  std::int32_t* entries = nullptr;
};

// The process-wide remap table: entry i is the record for run position i, or
// kSkippedRecord. Empty when no custom range is in force. Its block belongs to the session
// that allocated it, so it is cleared before that session ends.
RecordList& RecordRemapTable();

// Empties the list and frees its block.
void ClearRecordList(RecordList* list);
// Appends one entry; false (and nothing changed) when the block cannot grow.
bool AppendRecordListEntry(RecordList* list, std::int32_t entry);

// --- Range texts ---------------------------------------------------------------------------

enum : std::int16_t {
  kRecordRangeEmpty = 1,
  kRecordRangeInvalidCharacters = 2,
  kRecordRangeIncompleteSequence = 3,
  kRecordRangeOrder = 4,
  kRecordRangeInvalidNumber = 5,
  kRecordRangeDuplicateRecords = 6,
  kRecordRangeNoRecordNumbers = 7,
  kRecordRangeRecordZero = 8,
};
// The alert key of range error n (1 to 8); null for any other n.
const char* RecordRangeErrorKey(std::int16_t error);

// Parses a range text into *from and *to (counted from 1) and, when a list is given, the
// records it names (counted from 0) in text order; the list is emptied first. A text with a
// comma, or any text with the list flag set, gives from 1 and to the number of records
// listed (the run then walks the positions of the list). One number or one range gives its
// lowest and highest number and leaves the list empty.
//
// Answers 0, or a range error (1 to 8), which is shown at once in an error alert: from and
// to are then not set and the list keeps what was appended before the error. Records that
// the list cannot hold (a range too large for memory) are kRecordRangeInvalidNumber, like a
// piece that is no number.
std::int16_t VORAParseRecordRange(const PMString& text, std::int32_t* from, std::int32_t* to,
                                  RecordList* list = nullptr, std::uint16_t listFlag = 0);

// The base of the record numbers that the run hands to MapRecordNumber: 1 when the
// preferences' recordBaseOne is set, else 0.
std::uint32_t RecordNumberBase();

// The record to fetch for a record number: position (record - base) of the remap table
// gives the record (plus the base), or kSkippedRecord. An empty table, a negative record
// and a position outside the table leave the number as it is.
std::int32_t MapRecordNumber(std::int32_t record, std::uint32_t base);

// *recordCount is the source's record count without trailing empty records, less the
// first record (never below 0); *toProcess is the remap table's count when the table is
// not empty, else *recordCount. A null output does nothing and answers 0.
std::int16_t CountRecordsToProcess(OpenSourceRecord* source, std::uint32_t firstRecord,
                                   std::uint32_t* toProcess, std::uint32_t* recordCount,
                                   std::int16_t err);

// Removes entries from the end while the last one is not below the record count (records
// beyond the data; entries are compared unsigned, so a skipped position there goes too).
// Answers the number removed.
std::uint32_t TrimRecordList(RecordList* list, std::uint32_t recordCount);

// The text of an ascending list, numbers as stored: runs of three or more consecutive
// numbers as first-last, others one by one, separated by "," (0, 1, 2, 4 gives "0-2,4").
void RecordListToText(const RecordList& list, PMString& out);

// Whether the range text covers from..to: 1 or 0 (also for a text that does not parse).
// Without a remap table, from and to must lie between the text's lowest and highest
// number. With one, from greater than to is covered; otherwise every position from..to is
// mapped (with RecordNumberBase) and each record must lie in that span and be listed by
// the text.
std::int16_t TestRangeAgainstRecordList(const PMString& text, std::int32_t from, std::int32_t to);

// The run's range as a text: the requested first record, "-" and the requested last one;
// with the preferences' useCustomRange set, their customRangeText instead.
void GetRecordRangeText(PMString& out);

// --- Remembered range settings ---------------------------------------------------------------

// Moves an equal setting (from, to, step, skip-first flag and range mode compared) to the
// front, or puts the setting in front and drops the oldest; the front slot is marked used.
void RememberRecordRangePreset(const RecordRangePreset& setting, PrefsBlock& prefs);
// Describes slot 0 to 9 when it is used; true when the description is not empty. The text
// is emptied first.
bool DescribeRecordRangePreset(std::int32_t slot, PMString& out, const PrefsBlock& prefs);
// The range, then the range mode, then whether the first record is skipped, each from its
// translated key. A range mode other than 0, 1, 3, 4, 5 and 6 gives an empty text.
void DescribeRecordRange(const RecordRangePreset& setting, PMString& out);
