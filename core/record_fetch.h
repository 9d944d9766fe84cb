// One field of one record for the callers outside the data subsystem (the pulls, the
// replaceable parameters, the run's per-record settings, the engine API, the record
// search of the range dialog), without building the fetch request themselves: the request
// is made from a link record or a field name, the record is mapped through the run's remap
// table, and the preferences' substitution texts stand in where there is no value. Beside
// them: the names of the definition in force and of its data source, and the search for
// the records whose field is empty, filled or holds a text.
//
// The wrappers pass the incoming error through and report the data side's error numbers
// unchanged. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

struct LinkFetchRequest;
struct OpenSourceRecord;
struct dbLinkRec;

// Link kinds, each with its substitution set of the preferences.
inline constexpr std::uint16_t kTextLinkKind = 0;
inline constexpr std::uint16_t kPictureLinkKind = 1;

// The value of a link for a record. With a non-zero err nothing happens; a null link, data,
// length or state answers 0. fetchFlags is the UTF-8 flag of the fetch; labelTree the
// label-tree pairs handed to module sources (null for none). *extractionRecord and
// *styleRecord, when they already hold the link's records, are not looked up again; the
// records found are handed back for the next call. *recordNumber (the record counted from
// 0, mapped through the remap table before the fetch) receives the mapped number when it
// was -1. *mayUpdate tells whether the link may take the value: it is not locked, nor is
// its extraction record. With a page item, its document's name goes into the request for
// the module sources' placeholders.
std::int16_t FetchRecordLinkData(RecordDefinition* definition, OpenSourceRecord* source,
                                 dbLinkRec* link, std::uint16_t linkKind, std::uint16_t fetchFlags,
                                 Handle labelTree, void** data, std::uint32_t* length,
                                 std::uint16_t* state, std::uint8_t* mayUpdate,
                                 ExtractionRecord** extractionRecord, StyleRecord** styleRecord,
                                 std::int32_t* recordNumber, const UIDRef* pageItem,
                                 std::int16_t err);
// The fetch request of a link for the record (already mapped): the definition's name, the
// link's names and notes, the search-criteria flag, and the link's key copied into key,
// which the fetch writes into in place of the link. The records found, the label tree and
// the document name are the caller's to add.
void MakeLinkFetchRequest(const dbLinkRec& link, const RecordDefinition* definition,
                          std::int32_t recordNumber, std::uint16_t linkKind, Str255& key,
                          LinkFetchRequest* request);
// True when the link names an extraction record, a search criteria or a style record that
// was not found.
bool LinkNamesMissingRecord(const dbLinkRec& link, const ExtractionRecord* extraction,
                            const SearchCriteria* criteria, const StyleRecord* style);

// The same for a link made only of the extraction record's name, as a text link.
std::int16_t FetchLinkDataByName(RecordDefinition* definition, OpenSourceRecord* source,
                                 ConstStr255Param extractionRecordName, std::int32_t recordNumber,
                                 std::uint16_t fetchFlags, void** data, std::uint32_t* length,
                                 std::uint16_t* state, std::int16_t err);
// Reads the named field for the record (the next one with nextRecord set) and answers 0
// with *number when the value, without white space at both ends, reads as a whole number
// of 1 or more; 1 otherwise. A fetch failure is also stored in the engine's error word.
std::int16_t FetchLinkDataByNameForRecord(RecordDefinition* definition, OpenSourceRecord* source,
                                          const PMString& fieldName, std::int32_t recordNumber,
                                          std::uint16_t nextRecord, std::int32_t* number,
                                          std::uint16_t* state);

// One {name, link text} pair of an entry: the name is the extraction record that gives
// the value, the link text the rule the link runs.
struct LinkListPair {
  PMString name;
  PMString linkText;
};
using LinkListEntry = std::vector<LinkListPair>;
// What EvaluateLinkListForRecords hands back per record and entry.
struct LinkListResult {
  std::int32_t recordNumber;
  PMString text;
};

// For each record from first up to end (not included) and each entry: the entry's pairs
// evaluated in order as replaceable parameters, their values joined into one text,
// appended with the record number to results when given. Stops at the first record state
// other than a value or no data, which goes into *stopState (0 when all went through).
std::int16_t EvaluateLinkListForRecords(const std::vector<LinkListEntry>& list,
                                        std::int32_t firstRecord, std::int32_t endRecord,
                                        std::vector<LinkListResult>* results,
                                        std::int32_t* stopState, std::int16_t err);

// Opens the current definition's source (without prompting when noPrompt is set; with
// presetPath as the data file to take when one must be chosen) and counts its records.
// *state receives the open state.
std::int16_t CountCurrentDataRecords(std::uint8_t noPrompt, std::uint32_t* count,
                                     std::int16_t* state, const char* presetPath = nullptr);

// The definition in force: during a document pass the document's definition or the
// preferences' pass definition, as the preferences say; otherwise the current one. A
// process-wide buffer, overwritten by the next call.
StringPtr GetActiveDbDefName();

// The definition's picture search folder in a new NUL-terminated block (the caller frees
// it) and its two flags.
std::int16_t GetDbDefPictureSearchPath(const RecordDefinition* definition, char** path,
                                       std::uint8_t* subFolders, std::uint8_t* enabled,
                                       std::int16_t err);

// Tests the definition's source (the definition named definitionName when none is given)
// and hands back in *path a new NUL-terminated UTF-8 block with the data file that its
// index file names (empty when there is none or it does not exist), in odbcName the
// ODBC source's name (empty unless the source is ODBC) and in httpName the HTTP source's
// (empty unless it is HTTP).
std::int16_t GetDataSourceLocation(const RecordDefinition* definition, char** path,
                                   StringPtr odbcName, StringPtr httpName,
                                   ConstStr255Param definitionName, std::int16_t err);

// The current definition's source by name: the data file's file name, the ODBC source's
// or the HTTP source's name; empty without a current definition or when its source is not
// current.
void GetCurrentDataFileName(PMString& name);
// That name cut to 7 characters.
void GetCurrentDataFileShortName(StringPtr name);
// The front document's name; empty without one. A process-wide buffer, overwritten by the
// next call.
StringPtr GetFrontDocumentName();

// The search modes of LocateFilteredRecords.
inline constexpr std::int16_t kLocateEmpty = 0;     // the field holds no data
inline constexpr std::int16_t kLocateFilled = 1;    // any other state
inline constexpr std::int16_t kLocateContains = 2;  // the value holds the text, case folded

// The records of the current definition's source whose field (the named extraction record)
// satisfies the mode, written into result as a range text; answers their count. With
// header set the first record is a header and is not searched. Each failure is reported
// by its own alert; *state becomes 1 when the user cancelled the data-file check.
std::int32_t LocateFilteredRecords(ConstStr255Param extractionRecordName, std::int16_t mode,
                                   const PMString& searchText, std::uint8_t header,
                                   PMString& result, std::int16_t* state);
