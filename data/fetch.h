// Fetching a link's value: the one road by which the merge, the pull, the previews, the
// replaceable parameters and the module API obtain the value of a variable link for a
// record. Given an open data source and a request that carries the link's extraction
// record, its key or a record number and its search criteria, GetLinkData hands back the
// field's bytes and a state that says whether a value was found and, when not, why. Where
// no value exists, the preferences' substitution texts or the extraction record's own
// no-data text stand in.
//
// Delimited files are looked up in their index and the field is cut out of the record's
// bytes held in memory; ODBC and HTTP sources are asked through their data module with a
// table of placeholder texts.
//
// Every operation takes the incoming error last and returns it at once when it is
// non-zero. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"

struct OpenSourceRecord;  // data/data_source.h

// --- Fetch states ----------------------------------------------------------------------------

inline constexpr std::uint16_t kFetchPresent = 0;
// The record exists but the field is empty or missing.
inline constexpr std::uint16_t kFetchNoData = 65533;
// No record matches the key, or the record number lies beyond the data.
inline constexpr std::uint16_t kFetchNoMatch = 65534;
// No extraction record, a named search criteria that does not exist, no statement
// fragment for a module source, or a module reply that means the request is wrong.
inline constexpr std::uint16_t kFetchBadTag = 65535;
// The module asks the caller to stop.
inline constexpr std::uint16_t kFetchStop = 65530;

// --- Errors ----------------------------------------------------------------------------------

inline constexpr std::int16_t kFetchMemoryErr = 33;  // value block or substitution text

// The longest key of a request.
inline constexpr std::int32_t kFetchKeyMaxLength = 64;

// Filled by the caller (zero-filled first) and read here.
struct LinkFetchRequest {
  // 0 for the first record of the data file; negative: find the record by its key. A
  // lookup by key sets it to the number of the record found.
  std::int32_t recordNumber;
  // Length-prefixed, at most kFetchKeyMaxLength characters. A lookup by number writes the
  // record's key here.
  StringPtr key;
  ExtractionRecord* extractionRecord;  // null when the link names none that exists
  std::uint8_t searchCriteriaNamed;    // the link names a search criteria
  SearchCriteria* searchCriteria;      // null when none was found
  std::int16_t linkKind;               // selects the preferences' substitution set
  // Length-prefixed texts, each null when not given.
  ConstStr255Param definitionName;
  ConstStr255Param extractionRecordName;
  ConstStr255Param searchCriteriaName;
  ConstStr255Param styleRecordName;
  ConstStr255Param documentName;
  ConstStr255Param pageName;
  ConstStr255Param pageNumber;
  ConstStr255Param notes1;
  ConstStr255Param notes2;
  ConstStr255Param notes3;
  // Length-prefixed name and value strings back to back; null when not given.
  Handle labelTree;
};

// The value of the request's link for its record. *data (a new pointer block the caller
// frees), *length and *state start as null, 0 and kFetchPresent. With utf8 set the
// substitution texts are handed back as UTF-8; field bytes come as they stand in the
// source after cleaning and translation. Errors: kFetchMemoryErr; the index's section
// read errors; kErrOdbcExecute, kErrHttpExecute.
std::int16_t GetLinkData(OpenSourceRecord* source, LinkFetchRequest* request, std::uint16_t utf8,
                         void** data, std::uint32_t* length, std::uint16_t* state,
                         std::int16_t err);

// The number of the first record of the key (-1 and *found 0 when the key is not in the
// index), whatever the search criteria would accept.
std::int16_t FindRecordByKey(OpenSourceRecord* source, ConstStr255Param key,
                             std::int32_t* recordNumber, std::uint8_t* found, std::int16_t err);
// The key of the n-th key of the index, in sorted order (key takes 256 bytes); *found 0
// when n lies beyond the keys.
std::int16_t GetIndexKeyAt(OpenSourceRecord* source, std::uint32_t n, StringPtr key,
                           std::uint8_t* found, std::int16_t err);

// A copy of the text in a new pointer block, converted to UTF-8 through the host string
// when utf8 is set. Errors: kFetchMemoryErr.
std::int16_t PStringToBytes(ConstStr255Param text, std::uint16_t utf8, void** block,
                            std::uint32_t* length, std::int16_t err);

// Copies a field's bytes with its text qualifiers removed (the second of two qualifiers in
// a row stays as one literal qualifier), VT bytes translated as the definition says, and
// the result passed through the import translation table. The qualifier counts only with
// its flag set and a text of exactly one character. dst takes `length` bytes. Answers the
// length that remains.
std::uint32_t CleanFieldBytes(unsigned char* dst, const unsigned char* src,
                              std::uint8_t qualifierFlag, ConstStr255Param qualifier,
                              std::uint8_t vtFlag, ConstStr255Param vtText, std::uint32_t length);
// Whether the field's bytes, walked with their qualifiers removed as CleanFieldBytes does,
// equal the value: byte for byte with caseSense set, else with A-Z folded to a-z.
bool CompareFieldBytes(const unsigned char* field, std::uint32_t fieldLength,
                       ConstStr255Param value, std::uint8_t caseSense, std::uint8_t qualifierFlag,
                       ConstStr255Param qualifier);
