// The engine operations behind the engine API's opcodes that set a build's options and
// copies, sort labels, report a run's results and messages, keep the callers' job entries,
// set a document pass's options, pull the selection, and read and change the preference
// groups a sibling module may touch.
//
// As with the other engine operations, the arguments are the sender's variables in the
// order of the opcode's argument slots (any of them may be null: an output is skipped, an
// input leaves its setting as it was), every output is cleared first, and each answers an
// engine API status. Setters change the live preferences and save them at once unless said
// otherwise. A "new string" is a NUL-terminated UTF-8 block of the memory layer that the
// sender frees.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

// --- Build options, copies and the label sort -------------------------------------------

// In this order, each error ending the operation: kApiBuildRunning while a build runs; a pass
// selection above 2 kApiBadPassSelection (else stored); a copy-fit method of -1 turns copy
// fitting off, 0 to 10 turn it on (0 meaning method 12) and tell the copy-fit module, anything
// else is kApiBadCopyFitMethod; the requested range (a negative number, or a first of 0 with
// another last, is kApiBadRange; a last below the first is stored); header flag and records
// per page (0 unchanged) as the range setters take them; the range code; the run's range mode
// from the preferences; the five option bytes; save.
struct BuildOptionsArgs {
  const std::int32_t* first = nullptr;
  const std::int32_t* last = nullptr;
  const std::uint8_t* headerFlag = nullptr;
  const std::int32_t* recordsPerPage = nullptr;
  const std::int32_t* rangeCode = nullptr;
  const std::int32_t* copyFitMethod = nullptr;
  const std::uint32_t* passSelection = nullptr;
  // Bytes 8558, 8712, 18997, 18998 and 18999 of the preferences.
  const std::uint8_t* options[5] = {};
};
std::int16_t VORAApiSetBuildOptions(const BuildOptionsArgs& args);

// The copies of each record of the next build: a non-empty field name makes them come from
// that field (the fixed count 0), otherwise the fixed copies count. With showDialog set the
// copies-per-record dialog opens on these values; its OK takes the dialog's values, its
// cancel (or a dialog that cannot open) sets *cancelled to 1 and keeps those set before.
// *copiesOut and *fieldOut tell what holds afterwards.
std::int16_t VORAApiSetRecordCopies(const std::uint16_t* showDialog, const std::uint32_t* copies,
                                    const PMString* field, std::int32_t* cancelled,
                                    std::uint32_t* copiesOut, PMString* fieldOut);

// The caller's label-sort values (the order counted from 1) and where the settings land.
struct LabelSortArgs {
  const UIDRef* document = nullptr;  // invalid: the front document
  const std::uint16_t* showDialog = nullptr;
  const std::int32_t* columns = nullptr;
  const std::int32_t* rows = nullptr;
  const std::int32_t* order = nullptr;
  const std::uint16_t* option1 = nullptr;
  const std::uint16_t* option2 = nullptr;
  std::int32_t* cancelled = nullptr;
  std::int32_t* columnsOut = nullptr;
  std::int32_t* rowsOut = nullptr;
  std::int32_t* orderOut = nullptr;
  std::uint16_t* option1Out = nullptr;
  std::uint16_t* option2Out = nullptr;
};
// Without the dialog the document's label-sort settings, with the caller's values laid over
// them, become the preferences' and the document's; with it the label-sort dialog opens on
// them after the document's links are scanned (its cancel, or a dialog that cannot open, sets
// *cancelled to 1 and changes nothing). The outputs give the preferences' settings.
// kApiNoDocument, changing nothing, without a document (none given and none in front).
std::int16_t VORAApiLabelSort(const LabelSortArgs& args);

// --- Run results and messages -----------------------------------------------------------

// Answers the run's last error; the counts of the font, overset-frame and overset-text lists
// and the ten warning codes.
std::int16_t VORAApiGetRunResults(std::int32_t* fontCount, std::int32_t* oversetFrameCount,
                                  std::int32_t* oversetTextCount, std::uint32_t* warningCodes);

// The n-th (from 0) entry of the kind (0 any, 1 fonts, 2 overset frames, 3 overset texts) in
// the order the run met them. Calls walk on from the last one found while the kind stays and
// n does not go back. kApiNoRunMessage past the end or for an entry its list no longer holds;
// kApiOutOfMemory when the new string cannot be made. A font gives only its kind and its name.
struct RunMessageOutputs {
  std::int32_t* kind = nullptr;
  std::int32_t* number = nullptr;
  unsigned char* label = nullptr;  // 256 bytes, length-prefixed
  UIDRef* item = nullptr;
  char** text = nullptr;  // new string: a font's name or an overset text
};
std::int16_t VORAApiGetRunMessage(const std::int32_t* n, const std::int32_t* kindFilter,
                                  const RunMessageOutputs& out);

// The file of the run's output document (the file its database reports, else its alternate
// file), or, when there is no output document but a working copy, the template's file, as a
// POSIX-style path. kApiBuildRunning with neither; 1 when there is no path.
std::int16_t VORAApiGetOutputDocumentPath(PMString* path);

// --- Job entries ------------------------------------------------------------------------

// Six texts a caller keeps with the engine for a build; emptied when a build is armed and
// when a run starts.
struct ApiJobEntry {
  PMString texts[6];
};
std::vector<ApiJobEntry>& ApiJobEntries();

// Appends an entry of length-prefixed texts 1, 2, 3 and 6 and NUL-terminated UTF-8 texts 4
// and 5 (missing ones empty).
std::int16_t VORAApiAddJobEntry(ConstStr255Param text1, ConstStr255Param text2,
                                ConstStr255Param text3, const char* text4, const char* text5,
                                ConstStr255Param text6);
// The entry at the index (from 0; none given: 1): texts 0, 1, 2 and 5 length-prefixed (256
// bytes each), texts 3 and 4 as new strings. kApiNoJobEntry past the list.
struct JobEntryOutputs {
  unsigned char* texts012[3] = {};
  char** text3 = nullptr;
  char** text4 = nullptr;
  unsigned char* text5 = nullptr;
};
std::int16_t VORAApiGetJobEntry(const std::uint32_t* index, const JobEntryOutputs& out);

// --- Document passes and the selection --------------------------------------------------

// kApiBuildRunning while a pass runs. A pass selection above 2 is kApiBadPassSelection (else
// stored), the copy-fit method as VORAApiSetBuildOptions takes it; then, only when both pages
// are given and nothing failed, a range that is not 0 <= first <= last is kApiBadRange, else
// it becomes the walk's page range with the two option bytes (18997, 18999) given, saved.
// Answers the first error.
std::int16_t VORAApiSetPassOptions(const std::int32_t* firstPage, const std::int32_t* lastPage,
                                   const std::int32_t* copyFitMethod,
                                   const std::uint32_t* passSelection,
                                   const std::uint8_t* cloneWalk, const std::uint8_t* locateType3);

// Pulls the current record's data into the current selection at once.
std::int16_t VORAApiPullSelection();

// --- Preference groups ------------------------------------------------------------------

inline constexpr int kGeneralFlagCount = 12;
// The twelve general flags, in their slot order.
std::int16_t VORAApiGetGeneralFlags(std::uint8_t* const (&flags)[kGeneralFlagCount]);
std::int16_t VORAApiSetGeneralFlags(const std::uint8_t* const (&flags)[kGeneralFlagCount]);

// Missing-picture marks, the overset-frame and file-problem options, byte 8713, the separator
// text and the option at 8718. Setting a separator longer than 3 characters is
// kApiSeparatorTooLong and changes nothing.
struct NamingOptions {
  std::uint8_t* markMissing = nullptr;
  std::uint8_t* oversetFrames = nullptr;
  std::uint8_t* fileProblems = nullptr;
  std::uint8_t* byte8713 = nullptr;
  PMString* separator = nullptr;
  std::uint8_t* option8718 = nullptr;
};
struct NamingOptionsIn {
  const std::uint8_t* markMissing = nullptr;
  const std::uint8_t* oversetFrames = nullptr;
  const std::uint8_t* fileProblems = nullptr;
  const std::uint8_t* byte8713 = nullptr;
  const unsigned char* separator = nullptr;  // length-prefixed
  const std::uint8_t* option8718 = nullptr;
};
std::int16_t VORAApiGetNamingOptions(const NamingOptions& out);
std::int16_t VORAApiSetNamingOptions(const NamingOptionsIn& in);

// Output file naming: a format's extension, the affix and its position, the pages per output
// file, and the option bytes 8701, 8702, 8707, 8700 and 8706 (kept inverted).
struct OutputNaming {
  PMString* extension = nullptr;
  std::uint8_t* affixAfter = nullptr;
  PMString* affix = nullptr;
  std::int32_t* pagesPerFile = nullptr;
  std::uint8_t* options[5] = {};
};
struct OutputNamingIn {
  const unsigned char* extension = nullptr;  // length-prefixed
  const std::uint8_t* affixAfter = nullptr;
  const unsigned char* affix = nullptr;  // length-prefixed
  const std::int32_t* pagesPerFile = nullptr;
  const std::uint8_t* options[5] = {};
};
// The extension only for a non-zero code (kApiNoSuchFormatCode for one the table lacks).
std::int16_t VORAApiGetOutputNaming(const std::int32_t* formatCode, const OutputNaming& out);
// The extension's checks come first; the affix position is then stored in any case; the rest
// only while nothing failed, in slot order. Saved only when nothing failed; answers the first
// error.
std::int16_t VORAApiSetOutputNaming(const std::int32_t* formatCode, const OutputNamingIn& in);

// The no-data, missing-picture, missing-article, end-of-file and stack-pad texts.
inline constexpr int kSubstitutionTextArgCount = 5;
std::int16_t VORAApiGetSubstitutionTexts(PMString* const (&texts)[kSubstitutionTextArgCount]);
// Length-prefixed texts; the no-data, end-of-file and stack-pad texts go to both sets. The
// entries' enabled bytes stay.
std::int16_t VORAApiSetSubstitutionTexts(
    const unsigned char* const (&texts)[kSubstitutionTextArgCount]);

// Byte 19542 and the tagged-text conversion's new-line option.
std::int16_t VORAApiSetPanelFlags(const std::uint8_t* byte19542,
                                  const std::uint8_t* newLineAsReturn);

// The asset search: four flags (bytes 8722, 8721, 8720 and 8723, in slot order) and ten
// folders.
inline constexpr int kAssetSearchFlagCount = 4;
// A folder given must be an existing folder whose path fits its slot (else kApiNoSuchFolder);
// it goes to the first empty slot unless a slot before that holds it already; with all ten
// slots holding other folders kApiFoldersFull and nothing changes. Then the flags given.
std::int16_t VORAApiAddAssetSearchFolder(const IDFile* folder,
                                         const std::uint8_t* const (&flags)[kAssetSearchFlagCount]);
// Empties the ten slots and clears the four flags.
std::int16_t VORAApiClearAssetSearchFolders();
// The four flags, and the folders of the non-empty slots in slot order.
std::int16_t VORAApiGetAssetSearchOptions(std::uint8_t* const (&flags)[kAssetSearchFlagCount],
                                          std::vector<PMString>* folders);

// --- The engine API's entries -----------------------------------------------------------

// The opcodes' operations: each reads its slots as its opcode's row places them and writes
// the status into the caller record.
struct ModuleCallerRecord;
class ApiArgs;
void OpSetBuildOptions(ModuleCallerRecord* caller, const ApiArgs& args);          // 1205
void OpBuildWithDriver11001(ModuleCallerRecord* caller, const ApiArgs& args);     // 1210
void OpMergeIntoDocument(ModuleCallerRecord* caller, const ApiArgs& args);        // 1211
void OpBuildPreflightReport(ModuleCallerRecord* caller, const ApiArgs& args);     // 1240
void OpBuildWithDriver11007(ModuleCallerRecord* caller, const ApiArgs& args);     // 1246
void OpBuildWithDriver11010(ModuleCallerRecord* caller, const ApiArgs& args);     // 1248
void OpBuildWithDriver11011(ModuleCallerRecord* caller, const ApiArgs& args);     // 1250
void OpSetRecordCopies(ModuleCallerRecord* caller, const ApiArgs& args);          // 613
void OpLabelSort(ModuleCallerRecord* caller, const ApiArgs& args);                // 611
void OpGetRunResults(ModuleCallerRecord* caller, const ApiArgs& args);            // 1253
void OpGetRunMessage(ModuleCallerRecord* caller, const ApiArgs& args);            // 1235
void OpGetOutputDocumentPath(ModuleCallerRecord* caller, const ApiArgs& args);    // 1277
void OpGetJobEntry(ModuleCallerRecord* caller, const ApiArgs& args);              // 1251
void OpAddJobEntry(ModuleCallerRecord* caller, const ApiArgs& args);              // 1252
void OpSetPassOptions(ModuleCallerRecord* caller, const ApiArgs& args);           // 561
void OpPullSelection(ModuleCallerRecord* caller, const ApiArgs& args);            // 1273
void OpSetGeneralFlags(ModuleCallerRecord* caller, const ApiArgs& args);          // 1261
void OpGetGeneralFlags(ModuleCallerRecord* caller, const ApiArgs& args);          // 1288
void OpSetNamingOptions(ModuleCallerRecord* caller, const ApiArgs& args);         // 1229
void OpGetNamingOptions(ModuleCallerRecord* caller, const ApiArgs& args);         // 1289
void OpSetOutputNaming(ModuleCallerRecord* caller, const ApiArgs& args);          // 1231
void OpGetOutputNaming(ModuleCallerRecord* caller, const ApiArgs& args);          // 1291
void OpSetSubstitutionTexts(ModuleCallerRecord* caller, const ApiArgs& args);     // 1230
void OpGetSubstitutionTexts(ModuleCallerRecord* caller, const ApiArgs& args);     // 1290
void OpSetPanelFlags(ModuleCallerRecord* caller, const ApiArgs& args);            // 1272
void OpAddAssetSearchFolder(ModuleCallerRecord* caller, const ApiArgs& args);     // 1222, 1265
void OpClearAssetSearchFolders(ModuleCallerRecord* caller, const ApiArgs& args);  // 1221, 1266
void OpGetAssetSearchOptions(ModuleCallerRecord* caller, const ApiArgs& args);    // 1255, 1269

// The opcodes of these operations, as their senders and tests name them.
inline constexpr std::int32_t kApiOpSetPassOptions = 561;
inline constexpr std::int32_t kApiOpLabelSort = 611;
inline constexpr std::int32_t kApiOpSetRecordCopies = 613;
inline constexpr std::int32_t kApiOpSetBuildOptions = 1205;
inline constexpr std::int32_t kApiOpBuildWithDriver11001 = 1210;
inline constexpr std::int32_t kApiOpMergeIntoDocument = 1211;
inline constexpr std::int32_t kApiOpClearAssetSearchFolders = 1221;
inline constexpr std::int32_t kApiOpAddAssetSearchFolder = 1222;
inline constexpr std::int32_t kApiOpSetNamingOptions = 1229;
inline constexpr std::int32_t kApiOpSetSubstitutionTexts = 1230;
inline constexpr std::int32_t kApiOpSetOutputNaming = 1231;
inline constexpr std::int32_t kApiOpGetRunMessage = 1235;
inline constexpr std::int32_t kApiOpBuildPreflightReport = 1240;
inline constexpr std::int32_t kApiOpBuildWithDriver11007 = 1246;
inline constexpr std::int32_t kApiOpBuildWithDriver11010 = 1248;
inline constexpr std::int32_t kApiOpBuildWithDriver11011 = 1250;
inline constexpr std::int32_t kApiOpGetJobEntry = 1251;
inline constexpr std::int32_t kApiOpAddJobEntry = 1252;
inline constexpr std::int32_t kApiOpGetRunResults = 1253;
inline constexpr std::int32_t kApiOpGetAssetSearchOptions = 1255;
inline constexpr std::int32_t kApiOpSetGeneralFlags = 1261;
inline constexpr std::int32_t kApiOpSetPanelFlags = 1272;
inline constexpr std::int32_t kApiOpPullSelection = 1273;
inline constexpr std::int32_t kApiOpGetOutputDocumentPath = 1277;
inline constexpr std::int32_t kApiOpGetGeneralFlags = 1288;
inline constexpr std::int32_t kApiOpGetNamingOptions = 1289;
inline constexpr std::int32_t kApiOpGetSubstitutionTexts = 1290;
inline constexpr std::int32_t kApiOpGetOutputNaming = 1291;
