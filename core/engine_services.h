// Small engine services that several subsystems share: command sequences, the texts and
// codes of run modes, a few questions put to the host, file comparisons, and the remembered
// document file, which the code that opens a document of its own sets first, so that the
// document watch brings that document's definition in when the document has opened.
//
// Loading a DDF file from a path and exporting the default DDF to a path are
// LoadDdfFromPath and ExportDdfToPath of run/api_data_ops.h.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"

class ICommandSequence;
class IDFile;
class UIDList;
class UIDRef;
struct ExtractionRecord;

// --- Command sequences --------------------------------------------------------------------

// Begins a host command sequence named with the string key, which the host translates in
// its undo menu. Null when no sequence can be begun.
ICommandSequence* BeginNamedCmdSequence(const char* key);
// Begins a sequence under the name; a clear undoable flag leaves no undo step.
ICommandSequence* BeginCmdSequenceEx(const PMString& name, bool undoable);
// Ends the sequence; null does nothing.
void EndCmdSequence(ICommandSequence* sequence);
// Has the host compose the document's stories now (command 1319, without progress, stories
// composed already left alone); nothing when the command cannot be had.
void ProcessDocumentCommand1319(const UIDRef& document);

// --- Run support ---------------------------------------------------------------------------

// The run modes (RunMode): 1 is output through a driver.
inline constexpr std::int32_t kRunModeDriverOutput = 1;
inline constexpr std::int32_t kRunModeFileBuildDoc = 0x10001;
inline constexpr std::int32_t kRunModeMergeCurrentDocument = 0x10002;
// Driver output through a driver of another kind than 0, chosen in the merge dialog.
inline constexpr std::int32_t kRunModeDriverJob = 0x10003;
inline constexpr std::int32_t kRunModePreview = 0x20001;
inline constexpr std::int32_t kRunModeProofLinks = 0x20002;
inline constexpr std::int32_t kRunModeLinkReport = 0x20003;
inline constexpr std::int32_t kRunModeShortestLineTest = 0x20004;
inline constexpr std::int32_t kRunModeLongestLineTest = 0x20005;
inline constexpr std::int32_t kRunModePreflightReport = 0x20006;
inline constexpr std::int32_t kRunModeTestPopupItem8 = 0x20007;
inline constexpr std::int32_t kRunModeOversetTextReport = 0x20009;

// The plug-in's host-side resource of a kind 0 to 4; 0 for any other kind.
std::int32_t KindToResourceID(std::int32_t kind);

// The run mode's result text, translated; empty for a mode that has none.
void GetMergeResultKey(std::int32_t code, PMString& out);
// The run mode's popup text, translated; empty for a mode that has none.
void GetMergeResultPopupKey(std::int32_t code, PMString& out);
// The run mode whose result text is the text (case counts); 1 when none is.
std::int32_t GetMergeResultCode(const PMString& text);
// The run option of the preferences' runOptionChoice as a code from 0 to 7.
std::int32_t MapRunOptionCode();

// Appends from..to in order. Answers 6 at the first number already in the list (the numbers
// before it stay appended), else 0; a null list or from above to does nothing.
std::int16_t AddRangeToNumberList(std::vector<std::uint32_t>* list, std::uint32_t from,
                                  std::uint32_t to);

// The data preview is open, so the data definition may not change now; with warn set the
// user is told so.
bool CheckDataPreviewLock(bool warn);
inline constexpr const char* kCantChangeDdfDuringDataPreviewKey =
    "0x1B9B00kVORAWarningCantChangeDDFDuringDataPreview";

// Remembers the file and sets the flag (VORAClearStoredFile, core/item_marks.h, clears it).
void VORASetStoredFile(const IDFile& file);
// The flag is set and the document's file is the remembered one.
bool VORAIsStoredFileDocument(const UIDRef& document);

// Tells the run notification on the active context that a run starts (start set) or has
// ended; nothing without one.
void NotifyRunStartOrEnd(bool start);

// --- Host questions --------------------------------------------------------------------------

// The host's interface language ("English"); 1 when it cannot be had, else 0.
std::int16_t GetHostLanguageName(PMString& out);
// The host's product name, by its product code; 1 when it cannot be had, else 0.
std::int16_t GetHostProductName(PMString& out);
// The text is the host's product name, whatever the case.
bool IsHostApplicationName(const char* text);
// Redraws the layout windows of the list's document; null does nothing.
void InvokeHostUtility118846(const UIDList* items);
// The item's document is shown in a layout window.
bool TestHostUtility91170(const UIDRef& item);

// The clipping-path type of the frame's first child (its content), and in *flag its fourth
// option bit; 0 (the flag left alone) without a child or settings.
std::uint32_t GetPlacedContentSetting(const UIDRef& frame, std::uint8_t* flag = nullptr);
// The content's clipping-path settings in full, each only where its pointer is given:
// threshold and inset; invert and the four option bits; the alpha and path indexes.
// Answers the type; 0, writing nothing, without a child or settings.
std::uint32_t GetPlacedContentFitting(const UIDRef& frame, double* threshold, double* inset,
                                      std::uint8_t* invert, std::uint8_t* option0,
                                      std::uint8_t* option1, std::uint8_t* option2,
                                      std::uint8_t* option3, std::uint16_t* alphaIndex,
                                      std::uint16_t* pathIndex);

// Whether a link of the extraction record (none: null) may go into the item: never into an
// empty graphic frame; into a text frame when it is a 2D barcode and barcode is set, else
// unless the record is of type 2 or 3; into anything else only for a record of type 0.
bool TestItemForLinkType(const UIDRef& item, const ExtractionRecord* record, bool barcode);

// Applies the target's view-mode entry of that name (case counts) to it; 1 when the list
// or the name is missing, else the applying's error.
std::int32_t VORAApplyNamedEntry(const PMString& name, const UIDRef& target);

// The frame-tagger module's answer to message 1353: a block of this header and count pairs
// of name and value, each a length-prefixed Str255, which the caller frees (DisposePtr).
struct FrameTaggerPairsReply {
  std::int16_t version;  // 1 is the one read
  std::int16_t count;
};
inline constexpr std::int16_t kFrameTaggerPairsVersion = 1;
// Appends the frame's name/value pairs from the frame-tagger module (asked with the page's
// index) to *pairs, made empty when null, as packed Str255 values, name then value. Answers
// the incoming error, else 0; a handle that cannot be made or grown answers the memory
// error.
std::int16_t GetFrameTaggerPairs(std::uint16_t pageIndex, const UIDRef& frame, Handle* pairs,
                                 std::int16_t err);

// --- Files and names ---------------------------------------------------------------------------

// Both modification times can be read and b's is later than a's.
bool IsFileNewer(const IDFile& a, const IDFile& b);
// 3 when forced; 1 for a file name ending in ".indd" or ".gp" (any case); else 0.
std::int16_t ClassifyAssetExtension(const char* path, bool forced);
// The order of the session-script list: a sorts before b, byte by byte with A to Z folded
// to lower case, a prefix before the longer text.
bool CompareScriptNamesNoCase(const char* a, const char* b);

// The kinds of record that PromptRecordName names.
inline constexpr std::int16_t kRecordNameDdf = 1;
inline constexpr std::int16_t kRecordNameVariableLink = 2;
inline constexpr std::int16_t kRecordNameSearchCriteria = 3;
inline constexpr std::int16_t kRecordNamePriceStyle = 4;
inline constexpr const char* kGetUserRecordNameTitleKey = "0x1B9B00kVORAGetUserRecordNameTitleKey";

// Asks the user for the name of a new record of the kind, starting from the proposed name
// in name (a variable link keeps its proposed name unasked). A name that a record of the
// kind already has is kept only when the user confirms it. A cancelled prompt sets
// *cancelled and leaves name alone. A lookup error is answered; a null name or flag answers
// 0.
std::int16_t PromptRecordName(std::int16_t kind, StringPtr name, std::uint8_t* cancelled,
                              std::int16_t err);
