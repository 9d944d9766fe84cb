// The engine operations behind the engine API's opcodes on data definitions, data sources
// and record values (run/engine_api.h dispatches to them), with the two DDF-file services
// that the API offers: loading another DDF file into the manager and exporting the default
// DDF file.
//
// The arguments are the sender's variables, in the order of the opcode's argument slots:
// any of them may be null. Each operation clears its outputs first, before any check, so
// that a failing call leaves defined outputs; it answers an engine API status (16 bits) and
// hands engine failures on through the engine's error word, which the dispatcher reports.
// Names are length-prefixed (at most 255 bytes); paths NUL-terminated UTF-8. Blocks handed
// to the sender come from the memory layer, and the sender frees them there.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "core/record_fetch.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "run/api_search_result.h"
#include "run/engine_api.h"

// The opcodes of these operations that vtd and the tests name.
inline constexpr std::int32_t kApiOpAttachRuleSet = 2021;
inline constexpr std::int32_t kApiOpAttachRuleSetData = 2024;
inline constexpr std::int32_t kApiOpCleanUp = 1232;
inline constexpr std::int32_t kApiOpGetDefinitionInfo = 593;
inline constexpr std::int32_t kApiOpGetExtractionInfo = 594;
inline constexpr std::int32_t kApiOpGetRuleName = 596;
inline constexpr std::int32_t kApiOpFetchKeyData = 1242;
inline constexpr std::int32_t kApiOpEvaluateLinkList = 1234;
inline constexpr std::int32_t kApiOpGetAssetReportLine = 1241;
inline constexpr std::int32_t kApiOpAddWarningCode = 1223;

// The current definition as the engine API sees it: none while the engine's error word is
// set, so that a pending error is reported after the message instead of being run over.
RecordDefinition* CurrentApiDefinition();

// --- Definition and data source -----------------------------------------------------------

// Marks an engine-API run, with path as the data file that a choice of the data file takes
// instead of asking, and opens the current definition's data source (choosing it again
// only when the definition names none), bringing the definition in step with it. The run
// flag stays set: the opcode clears it.
std::int16_t VORAApiOpenDataFile(const char* path);

// Makes the definition of the name current, and records it as the document's definition
// (document: the front document when invalid; none is no error). With an empty name the
// document's own embedded definition is taken into the current DDF and made current. Bit 0
// of *refreshFlag is set when the panel should be rebuilt.
std::int16_t VORAApiSelectDefinition(const UIDRef* document, ConstStr255Param name,
                                     std::uint16_t* refreshFlag);

// Opcode 2024: the current definition's rule set switched on under the definition's own name,
// with the data the rules module gives to keep with the document, the definition saved with
// the front document and the front document's settings stored. Failures go to the error
// word.
void VORAApiAttachRuleSetData();
// Opcode 2021: as 2024 without the rules module's data and without storing the settings.
void VORAApiAttachRuleSet();

// Empties "Index Files" when indexFolder is not empty and "TempFiles" when workFolder is not
// empty (their content is not read), then resets the definitions (ddfReset 0 nothing, 1 the
// current DDF back to its default definition, 2 every DDF closed and the default DDF opened
// again) and the preferences (prefsReset 0 nothing, 1 the defaults, keeping the module
// presence bytes, 2 the next start-up loads the defaults). A null code counts as 0.
// Answers the folder clean-up's error, kApiBadDdfResetCode, kApiBadPrefsResetCode, or 0.
std::int16_t VORAApiCleanUp(ConstStr255Param indexFolder, ConstStr255Param workFolder,
                            const std::int32_t* ddfReset, const std::int32_t* prefsReset);

// --- Definition queries ----------------------------------------------------------------------

// The outputs of VORAApiGetDefinitionInfo, in argument order from 3; any may be null. Texts
// marked "new" are NUL-terminated UTF-8 blocks of the memory layer that the sender frees.
struct ApiDefinitionInfo {
  std::int32_t* position = nullptr;
  StringPtr name = nullptr;
  std::int32_t* sourceKind = nullptr;
  StringPtr keyField = nullptr;
  std::uint8_t* keyFieldCase = nullptr;
  std::int32_t* fieldDelimiter = nullptr;
  StringPtr delimiterText = nullptr;
  StringPtr textQualifier = nullptr;
  std::int32_t* recordDelimiter = nullptr;
  char** importTablePath = nullptr;  // new
  char** exportTablePath = nullptr;  // new
  char** dataFilePath = nullptr;     // new
  StringPtr odbcSource = nullptr;
  char** sqlPrologue = nullptr;        // new
  char** sqlEpilogue = nullptr;        // new
  char** sqlRowCount = nullptr;        // new
  char** pictureSearchPath = nullptr;  // new
  std::uint8_t* pictureSubfolders = nullptr;
  std::uint8_t* pictureSearchEnabled = nullptr;
  std::int32_t* dataType = nullptr;
  StringPtr httpSource = nullptr;
  char** requestPrologue = nullptr;  // new
  char** requestEpilogue = nullptr;  // new
  char** requestRowCount = nullptr;  // new
};

// The settings of a definition: the named one, else the one at *position (from 0), else
// (position -1 or none) the current one. Answers 1 when there is none or a step failed
// (the error word tells which), else 0.
std::int16_t VORAApiGetDefinitionInfo(const std::int32_t* position, ConstStr255Param name,
                                      const ApiDefinitionInfo& out);

// The outputs of VORAApiGetExtractionInfo, in argument order from 5; any may be null.
struct ApiExtractionInfo {
  std::int32_t* index = nullptr;
  StringPtr name = nullptr;
  std::int32_t* fieldNumber = nullptr;
  std::int32_t* type = nullptr;
  std::int32_t* linkCount = nullptr;  // or, asked without a record, the number of records
  std::uint8_t* deleteLine = nullptr;
  std::int32_t* noDataMode = nullptr;
  StringPtr noDataText = nullptr;
  std::int32_t* picturePosition = nullptr;
  std::int32_t* taggedTextMode = nullptr;
  std::int32_t* pdfExportType = nullptr;
  StringPtr notes = nullptr;
  std::uint8_t* locked = nullptr;
  StringPtr prefix = nullptr;
  StringPtr suffix = nullptr;
  std::int32_t* pictureBoxAction = nullptr;
  std::uint8_t* addPictureBoxToGroup = nullptr;
  std::int32_t* importPosition = nullptr;
};

// An extraction record of the current definition by name, else by *index (from 0). Without
// either, *out.linkCount := the definition's number of extraction records. With a document
// and a non-empty countLinks text, *out.linkCount := the links in the document that use the
// record (frame links for a picture type, text links otherwise). Answers 1 without a current
// definition or such a record, else 0.
std::int16_t VORAApiGetExtractionInfo(const UIDRef* document, const std::int32_t* index,
                                      ConstStr255Param name, ConstStr255Param countLinks,
                                      const ApiExtractionInfo& out);

// The number of the field that the extraction record takes (the first name match, ASCII
// case folded, among the definition's field slots); -1 when none.
std::int32_t ExtractionRecordFieldNumber(const RecordDefinition* definition,
                                         const ExtractionRecord* record);

// A rule of the rules module for the current definition: by name (ASCII case folded), else
// by *index, else rule 0. Answers kApiRulesModuleAbsent, kApiNoRule when no rule answers
// to the name or the index, else 0 with its index, name and kind.
std::int16_t VORAApiGetRuleName(const std::int32_t* index, ConstStr255Param name,
                                std::int32_t* indexOut, StringPtr nameOut, std::int32_t* kindOut);

// With a name: its field number into *numberOut. Otherwise, with a number: its field name
// into nameOut (a Str255). Answers 1 without a current definition, kApiFieldNumberBeyond or
// kApiNoFieldOfName (outputs then cleared), 0 otherwise; with neither input, 0.
std::int16_t VORAApiFieldNameNumber(const std::uint16_t* number, ConstStr255Param name,
                                    std::int32_t* numberOut, StringPtr nameOut);

// --- Record data -----------------------------------------------------------------------------

// The value of the named extraction record for the record the block asks for (its number
// from 1, or with a number of 0 or less its key and search criteria); the data and the
// located path go back in the same block (run/engine_api.h, kFetchBlock...).
std::int16_t VORAApiFetchRecordData(ConstStr255Param extractionRecordName,
                                    ModuleArgumentBlock* block);

// The value of the named extraction record for the record (counted from 1), with the
// link's rule. *data is a new block of *length bytes, null when the field is empty. With
// *locate set the value names an asset: *path becomes a new NUL-terminated block with the
// file it was found as (searched as the definition's picture search says, beside the
// document), and the asset search's error is the answer.
std::int16_t VORAApiFetchRecordNumberData(const std::int32_t* record,
                                          ConstStr255Param extractionRecordName,
                                          ConstStr255Param ruleName, const std::uint8_t* locate,
                                          void** data, std::uint32_t* length, char** path,
                                          const UIDRef* document);

// As VORAApiFetchRecordNumberData, by key and search criteria.
std::int16_t VORAApiFetchKeyData(ConstStr255Param key, ConstStr255Param extractionRecordName,
                                 ConstStr255Param ruleName, ConstStr255Param searchCriteria,
                                 const std::uint8_t* locate, void** data, std::uint32_t* length,
                                 char** path, const UIDRef* document);

// Appends to results, for every record of the current definition's source whose
// searchName field equals searchValue (every record when it is empty or null), the value of
// its resultName field (nothing without a result name). exact compares bytes as they stand,
// else with ASCII case folded; header skips the first record; distinct keeps the first of
// equal values only.
std::int16_t VORAApiSearchRecords(ConstStr255Param searchName, const PMString* searchValue,
                                  ConstStr255Param resultName, const std::uint8_t* exact,
                                  const std::uint8_t* header, const std::uint8_t* distinct,
                                  ApiSearchResultList* results);

// The list's values joined for each record from firstRecord up to endRecord (not
// included), into results. Answers kApiNoDefinition, kApiDataTransTableFailed,
// kApiNoValue when a value had no extraction record, kApiLinkListFailed, or 0.
std::int16_t VORAApiEvaluateLinkList(const std::vector<LinkListEntry>* list,
                                     const std::int32_t* firstRecord, const std::int32_t* endRecord,
                                     std::vector<LinkListResult>* results);

// The texts of line *line of the preflight report. Answers 1 without a line number or past
// the last line, else 0.
std::int16_t VORAApiGetAssetReportLine(const std::int32_t* line, PMString* name,
                                       PMString* extractionRecord, PMString* linkType,
                                       PMString* status, PMString* path, std::int32_t* sourceKind,
                                       PMString* dataText);

// --- Warning codes ---------------------------------------------------------------------------

// Adds the code to the run's warning codes; a null code adds nothing. Answers 0, or 1 when
// the ten slots hold other codes.
std::int16_t VORAApiAddWarningCode(const std::uint32_t* code);

// --- DDF files ------------------------------------------------------------------------------

// Puts the definitions of the DDF file at path into the current DDF (which stays bound to
// its own file) and makes current the definition the manager selects. Answers the
// manager's error; -1 for a null or empty path.
std::int16_t LoadDdfFromPath(const char* path);

// Writes every definition of the default DDF file as DDF text into the file at path, which
// is made anew. Answers -1 for a null or empty path, kDDFSaveAsDeleteErr or
// kDDFSaveAsCreateErr when the file cannot be replaced, else the reader's or writer's
// error.
std::int16_t ExportDdfToPath(const char* path);

// --- The opcode table's operations ---------------------------------------------------------

void OpAttachRuleSet(ModuleCallerRecord* caller, const ApiArgs& args);       // 2021
void OpAttachRuleSetData(ModuleCallerRecord* caller, const ApiArgs& args);   // 2024
void OpCleanUp(ModuleCallerRecord* caller, const ApiArgs& args);             // 1232, 1267
void OpGetDefinitionInfo(ModuleCallerRecord* caller, const ApiArgs& args);   // 593, 599
void OpGetExtractionInfo(ModuleCallerRecord* caller, const ApiArgs& args);   // 590, 594
void OpGetRuleName(ModuleCallerRecord* caller, const ApiArgs& args);         // 596, 1268
void OpFetchKeyData(ModuleCallerRecord* caller, const ApiArgs& args);        // 1242
void OpSearchRecords(ModuleCallerRecord* caller, const ApiArgs& args);       // 1254, 1258
void OpEvaluateLinkList(ModuleCallerRecord* caller, const ApiArgs& args);    // 1234
void OpGetAssetReportLine(ModuleCallerRecord* caller, const ApiArgs& args);  // 1241
void OpAddWarningCode(ModuleCallerRecord* caller, const ApiArgs& args);      // 1223
