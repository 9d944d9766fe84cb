// Translation tables: one-to-one byte maps that can also drop bytes, so that data written
// with another character set comes out right in the document (the import table, applied to
// every value read from a source) and the data export writes the bytes its reader expects
// (the export table).
//
// Tables are small text files in the "TransTable" folder of the product folder, one entry a
// line: a source token, a TAB and a target token, each a decimal byte ("65"), "$" and two
// hexadecimal digits ("$41") or a character between angle brackets ("<A>"). A source
// without a target drops that byte. Empty lines and lines beginning with ";" are comments.
// A line ends at the first CR or LF, so a CR LF pair leaves an empty line that is counted.
//
// The engine keeps the import and the export table that were loaded last and reads a
// table file again only when the name asked for or the file's date changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pstring.h"

inline constexpr const char* kTransTableFolderName = "TransTable";
// The file that shows the format, written when the folder is first made.
inline constexpr const char* kTransTableTemplateFileName = "Standard Template.txt";
// Shown with the table's name and the line number when a line does not parse.
inline constexpr const char* kTransTableReadErrorKey = "0x1B9E00kVORAErrorReadingTransTable";
// A table line holds at most this many bytes; a longer one is reported like a bad entry.
inline constexpr std::int32_t kTransTableMaxLine = 255;
// Paths of GetTransTableFolder, with their terminator.
inline constexpr std::int32_t kTransTablePathSize = 1024;

// Answers of GetTransTableFolder.
inline constexpr std::int16_t kTransTablePathExists = 0;
inline constexpr std::int16_t kTransTablePathMissing = 2;

struct TransTable {
  std::uint8_t map[256];   // the replacement of each byte value
  std::uint8_t keep[256];  // 1: the byte stays (as its map entry); 0: it is dropped
  Str255 name;             // the loaded table; empty: no table is active
  std::int32_t modDate;    // the file's modification date when it was loaded; 0 none
};
static_assert(offsetof(TransTable, keep) == 256 && offsetof(TransTable, name) == 512);
static_assert(offsetof(TransTable, modDate) == 768 && sizeof(TransTable) == 772);

// The two process-wide tables. Both start inactive.
TransTable& ImportTransTable();
TransTable& ExportTransTable();

// Every byte maps to itself and stays. The name and date are left as they are.
void ResetTransTable(TransTable& table);
// Both instances inactive, as at start, with no failed file remembered.
void ClearTransTables();

// The "TransTable" folder (created with the maker and product folders when missing), with
// a backslash and the table name after it when the name is not empty, as UTF-8 in path
// (kTransTablePathSize bytes). *justCreated tells whether "TransTable" itself was made by
// this call. Answers kTransTablePathExists when the resulting path exists, else
// kTransTablePathMissing; a path that does not fit leaves path empty and answers
// kTransTablePathMissing.
std::int16_t GetTransTableFolder(ConstStr255Param tableName, char* path, bool* justCreated);

// Called once at start-up: when the "TransTable" folder was just made, writes the template
// file into it. A failure to create, open or write the file answers the file layer's error.
std::int16_t CreateTransTableTemplate(std::int16_t err);

// Load the named table into the import or the export instance. An empty name, or a name
// whose file is missing, leaves the instance translating nothing. A line that does not parse
// is reported, naming the table and the line (counted from 1, empty lines included), and
// leaves the instance inactive; that still answers 0. The report is made once for a file:
// asking for the same name again while the file keeps its date reads nothing and reports
// nothing. Answers -1 when the file cannot be opened or read.
std::int16_t LoadImportTransTable(ConstStr255Param tableName);
std::int16_t LoadExportTransTable(ConstStr255Param tableName);

// One entry line, without its line end. Answers 0 with the source byte and, when the line
// has a target, the target byte and *hasTarget true; -1 when the line is not an entry.
std::int16_t ParseTransTableLine(ConstStr255Param line, std::uint8_t* source, std::uint8_t* target,
                                 bool* hasTarget);
// "$" and exactly two hexadecimal digits; else -1 with *value untouched.
std::int16_t ParseHexByte(ConstStr255Param token, std::uint8_t* value);

// Translate in place through an active table: kept bytes become their map entries, dropped
// bytes go, and *length becomes the number kept (a length below 1 becomes 0). An inactive
// table changes nothing.
void ApplyImportTransTable(void* bytes, std::int32_t* length);
void ApplyExportTransTable(void* bytes, std::int32_t* length);
void ApplyTransTable(const TransTable& table, void* bytes, std::int32_t* length);

// The table file's path in the platform's 8-bit encoding, as a new pointer block that the
// caller frees with DisposePtr; empty when the path cannot be formed. kMemFullErr (with *out
// null) when the block cannot be had.
std::int16_t GetTransTableFilePathC(ConstStr255Param tableName, char** out, std::int16_t err);
