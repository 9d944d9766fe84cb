/*
 * Bridges the engine and the host application with small helpers that turn host answers,
 * preferences and shared state into plain codes, flags and texts. The functions that convert
 * between run modes and their texts read one table, so a mode's code and both its texts stay in
 * step. The remembered document file lives in the engine globals and counts only while its flag is
 * set. A host interface that cannot be had normally ends a function early with its fallback
 * answer. Functions that take an incoming error return it before doing anything, so calls can be
 * chained without a test between them.
 */
#include "core/engine_services.h"

#include <algorithm>
#include <cstring>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "dialogs/data_preview.h"
#include "host/base/file_utils.h"
#include "host/base/idfile.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/document_commands.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/application.h"
#include "host/session/session.h"
#include "host/ui/alerts.h"
#include "host/ui/interface_language.h"
#include "host/ui/layout_windows.h"
#include "run/asset_location.h"
#include "run/run_notification.h"
#include "run/sibling_module_clients.h"

namespace {

// Ties one run mode to the string keys of its two texts. The keys are separate because some modes
// have only a result text and one has only a popup text.
struct MergeResultKeys {
  std::int32_t code;
  const char* key;       // null: no text
  const char* popupKey;  // null: no text
};

constexpr const char* kFileBuildDocKey = "0x1B9D00kVORARastelmoMergeResultsFileBuildDocKey";
constexpr const char* kMergeCurrentKey = "0x1B9D00kVORARastelmoMergeResultsMergeCurrentDocumentKey";
constexpr const char* kPreviewKey = "0x1B9D00kVORARastelmoMergeResultsPreviewPopupItemKey";
constexpr const char* kProofLinksKey = "0x1B9D00kVORARastelmoMergeResultsProofLinksKey";
constexpr const char* kLinkReportKey = "0x1B9D00kVORARastelmoMergeResultsLinkReportKey";
constexpr const char* kShortestKey = "0x1B9D00kVORARastelmoMergeResultsShortestLineTestKey";
constexpr const char* kLongestKey = "0x1B9D00kVORARastelmoMergeResultsLongestLineTestKey";
constexpr const char* kPreflightKey = "0x1B9D00kVORARastelmoMergeResultsPreflightReportKey";
constexpr const char* kTestItem8Key = "0x1B9D00kVORARastelmoMergeResultsTestPopupItem8Key";
constexpr const char* kOversetKey = "0x1B9D00kVORARastelmoMergeResultsOversetTextReportKey";

// In this order GetMergeResultCode tries them.
constexpr MergeResultKeys kMergeResults[] = {
    {kRunModeFileBuildDoc, kFileBuildDocKey, kFileBuildDocKey},
    {kRunModeMergeCurrentDocument, kMergeCurrentKey, kMergeCurrentKey},
    {kRunModePreview, kPreviewKey, kPreviewKey},
    {kRunModeProofLinks, kProofLinksKey, kProofLinksKey},
    {kRunModeLinkReport, kLinkReportKey, nullptr},
    {kRunModeShortestLineTest, kShortestKey, kShortestKey},
    {kRunModeLongestLineTest, kLongestKey, kLongestKey},
    {kRunModePreflightReport, kPreflightKey, nullptr},
    {kRunModeTestPopupItem8, nullptr, kTestItem8Key},
    {kRunModeOversetTextReport, kOversetKey, nullptr},
};

// The answer points into the static table, so it stays valid and nobody frees it. Modes without a
// row, such as kRunModeDriverOutput and kRunModeDriverJob, give null.
const MergeResultKeys* FindMergeResult(std::int32_t code) {
  for (const MergeResultKeys& entry : kMergeResults) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

PMString Translated(const char* key) {
  PMString text(key);
  // The string still holds the key here. It is marked translatable before Translate so that the
  // key is looked up and not taken as finished text.
  text.SetTranslatable(true);
  text.Translate();
  return text;
}

// Assigns out in both cases, so a caller's earlier text does not survive a mode without a key.
void SetTranslatedOrEmpty(const char* key, PMString& out) {
  out = key != nullptr ? Translated(key) : PMString();
}

// Maps A to Z to lower case and leaves other bytes alone. No locale is involved, so the bytes of
// multi-byte UTF-8 characters pass through unchanged.
unsigned char FoldUpper(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares n bytes of a, which needs no terminator, with the NUL-terminated b. Testing the length
// first keeps the loop inside both texts and makes a mere prefix unequal: ".ind" against ".indd"
// fails at 4 against 5.
bool EqualsNoCase(const char* a, std::size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (FoldUpper(static_cast<unsigned char>(a[i])) != FoldUpper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// --- Command sequences --------------------------------------------------------------------

ICommandSequence* BeginNamedCmdSequence(const char* key) {
  // A sequence that was begun stays open until it is handed to EndCmdSequence, so the caller has
  // to reach that call on its error paths too.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence != nullptr) {
    PMString name(key);
    name.SetTranslatable(true);
    sequence->SetName(name);
  }
  return sequence;
}

ICommandSequence* BeginCmdSequenceEx(const PMString& name, bool undoable) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence != nullptr) {
    // The name is used as it comes. Whether the host translates it depends on how the caller
    // marked it, unlike in BeginNamedCmdSequence.
    sequence->SetName(name);
    if (!undoable) sequence->SetUndoable(false);
  }
  return sequence;
}

void EndCmdSequence(ICommandSequence* sequence) {
  if (sequence != nullptr) CmdUtils::EndCommandSequence(sequence);
}

void ProcessDocumentCommand1319(const UIDRef& document) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kComposeDocumentCmdBoss));
  InterfacePtr<IComposeDocumentCmdData> data(command.get(), IID_ICOMPOSEDOCUMENTCMDDATA);
  if (!command || !data) return;
  // The data interface belongs to the command, so it has to be filled before the command is
  // processed.
  data->Set(document, 0, 1);
  CmdUtils::ProcessCommand(command.get());
}

// --- Run support ---------------------------------------------------------------------------

std::int32_t KindToResourceID(std::int32_t kind) {
  // Indexed by kind, so the order matters and the numbers do not simply ascend: kind 0 gives 20730
  // and kind 1 gives 20729. The range test below has to change along with the table.
  static constexpr std::int32_t kIds[] = {20730, 20729, 20731, 20732, 20736};
  if (kind < 0 || kind > 4) return 0;
  return kIds[kind];
}

// A code without a table row and a row with a null key end the same way, in an empty text.
void GetMergeResultKey(std::int32_t code, PMString& out) {
  const MergeResultKeys* entry = FindMergeResult(code);
  SetTranslatedOrEmpty(entry != nullptr ? entry->key : nullptr, out);
}

void GetMergeResultPopupKey(std::int32_t code, PMString& out) {
  const MergeResultKeys* entry = FindMergeResult(code);
  SetTranslatedOrEmpty(entry != nullptr ? entry->popupKey : nullptr, out);
}

// Goes from text back to mode by translating each key anew, so the text must be in the language
// the host translates to at this moment. Rows without a result key are skipped, hence
// kRunModeTestPopupItem8 is never the answer. If two keys had the same translation, the earlier
// row would win.
std::int32_t GetMergeResultCode(const PMString& text) {
  for (const MergeResultKeys& entry : kMergeResults) {
    if (entry.key != nullptr && Translated(entry.key) == text) return entry.code;
  }
  return kRunModeDriverOutput;
}

// The stored choice counts from 1 and the table reorders it: choice 1 gives 0, choice 2 gives 7,
// and choices 3 to 7 give 2 to 6. A choice outside 1 to 7 gives 0, just as choice 1 does.
std::int32_t MapRunOptionCode() {
  static constexpr std::int32_t kCodes[] = {0, 7, 2, 3, 4, 5, 6};
  const std::int32_t choice = Prefs().runOptionChoice;
  if (choice < 1 || choice > 7) return 0;
  return kCodes[choice - 1];
}

// With 5 already in the list, adding 3 to 6 appends 3 and 4, meets 5 and answers 6, which leaves
// 5, 3, 4. A caller that cannot use a partial range has to restore the list itself. Each number is
// searched for in the whole list, so long ranges take quadratic time.
std::int16_t AddRangeToNumberList(std::vector<std::uint32_t>* list, std::uint32_t from,
                                  std::uint32_t to) {
  if (list == nullptr || from > to) return 0;
  for (std::uint32_t n = from;; ++n) {
    if (std::find(list->begin(), list->end(), n) != list->end()) return 6;
    list->push_back(n);
    // Checked before the increment so that a range ending at the largest number ends.
    if (n == to) break;
  }
  return 0;
}

// Start and end are not paired here: a caller that announced a start has to send the end itself.
void NotifyRunStartOrEnd(bool start) {
  InterfacePtr<IVORARunNotification> notification = QueryRunNotification();
  if (!notification) return;
  if (start) {
    notification->RunStarted();
  } else {
    notification->RunEnded();
  }
}

// True means locked, so a caller has to drop its change. The warn flag decides only about the
// alert, never about the answer.
bool CheckDataPreviewLock(bool warn) {
  if (!IsDataPreviewOpen()) return false;
  if (warn) CAlert::WarningAlert(Translated(kCantChangeDdfDuringDataPreviewKey));
  return true;
}

// The flag, not the file, says whether anything is remembered, so both are set together.
// VORAIsStoredFileDocument ignores the file while the flag is 0.
void VORASetStoredFile(const IDFile& file) {
  EngineGlobals& g = Globals();
  g.storedFile = file;
  g.storedFileFlag = 1;
}

bool VORAIsStoredFileDocument(const UIDRef& document) {
  const EngineGlobals& g = Globals();
  if (g.storedFileFlag == 0) return false;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  return doc && doc->GetFile() == g.storedFile;
}

// --- Host questions --------------------------------------------------------------------------

std::int16_t GetHostLanguageName(PMString& out) {
  // The host call answers true for success, while the callers here expect 0 for success.
  return host::GetInterfaceLanguageName(out) ? 0 : 1;
}

std::int16_t GetHostProductName(PMString& out) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> application(session, IID_IAPPLICATION);
  if (!application) return 1;
  return ProductUtils::GetProductName(application->GetProductCode(), out) ? 0 : 1;
}

// Failing to learn the product name reads as no match. The name is brought to UTF-8 for a bytewise
// comparison in which only A to Z are folded, so accented letters have to match exactly.
bool IsHostApplicationName(const char* text) {
  PMString name;
  if (text == nullptr || GetHostProductName(name) != 0) return false;
  const std::string product = name.GetWideString().GetUtf8();
  return EqualsNoCase(text, std::strlen(text), product.c_str());
}

void InvokeHostUtility118846(const UIDList* items) {
  Utils<ILayoutUIUtils> layoutUI;
  if (items == nullptr || !layoutUI) return;
  layoutUI->InvalidateViews(*items);
}

bool TestHostUtility91170(const UIDRef& item) {
  Utils<IWindowUtils> windows;
  return windows && windows->IsShownInWindow(item) != 0;
}

namespace {

// The clipping-path settings of the frame's first child; null without them.
InterfacePtr<IClipSettings> QueryContentClipSettings(const UIDRef& frame) {
  // Only the child at index 0 is looked at, through the frame's own database, since a UID means
  // nothing outside its database. An empty frame stops here, before a child UID is asked for.
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return {};
  return InstantiateUID<IClipSettings>(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
}

// T is deduced from both arguments, so a getter has to return exactly the type its output points
// to, or the call does not compile.
template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

std::uint32_t GetPlacedContentSetting(const UIDRef& frame, std::uint8_t* flag) {
  InterfacePtr<IClipSettings> settings = QueryContentClipSettings(frame);
  if (!settings) return 0;
  // Bits count from 0, so this is the value that GetPlacedContentFitting hands out as option3.
  Put(flag, settings->GetOptionBit(3));
  return settings->GetType();
}

std::uint32_t GetPlacedContentFitting(const UIDRef& frame, double* threshold, double* inset,
                                      std::uint8_t* invert, std::uint8_t* option0,
                                      std::uint8_t* option1, std::uint8_t* option2,
                                      std::uint8_t* option3, std::uint16_t* alphaIndex,
                                      std::uint16_t* pathIndex) {
  InterfacePtr<IClipSettings> settings = QueryContentClipSettings(frame);
  // Returning before the first Put is what leaves the outputs untouched. Callers that read them
  // regardless have to preset them.
  if (!settings) return 0;
  Put(threshold, settings->GetThreshold());
  Put(inset, settings->GetInset());
  Put(invert, settings->GetInvert());
  Put(option0, settings->GetOptionBit(0));
  Put(option1, settings->GetOptionBit(1));
  Put(option2, settings->GetOptionBit(2));
  Put(option3, settings->GetOptionBit(3));
  Put(alphaIndex, settings->GetAlphaIndex());
  Put(pathIndex, settings->GetPathIndex());
  return settings->GetType();
}

bool TestItemForLinkType(const UIDRef& item, const ExtractionRecord* record, bool barcode) {
  InterfacePtr<IGraphicFrameData> frameData = InstantiateUID<IGraphicFrameData>(item);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  // A frame counts as empty only when both interfaces are present and agree. An item that lacks
  // either one goes on to the type tests below.
  const bool emptyGraphicFrame =
      frameData && frameData->IsGraphicFrame() && hierarchy && hierarchy->GetChildCount() == 0;
  if (emptyGraphicFrame) return false;
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsTextFrame(item)) {
    // The barcode test comes before the record's type, so a 2D barcode frame is accepted even for
    // a record of type 2 or 3. With barcode clear, the same frame and record give false.
    if (barcode && VORAIs2DBarcodeItem(item, 0) != 0) return true;
    return record == nullptr || (record->type != 2 && record->type != 3);
  }
  return record != nullptr && record->type == 0;
}

// Entries count from 1, and the first one with a matching name is applied. The answer 1 also
// covers a name that no entry has.
std::int32_t VORAApplyNamedEntry(const PMString& name, const UIDRef& target) {
  InterfacePtr<IViewModeList> list(GetExecutionContextSession(), IID_IVIEWMODELIST);
  if (!list || name.IsEmpty()) return 1;
  const std::int32_t count = list->CountEntries(target);
  for (std::int32_t index = 1; index <= count; ++index) {
    if (list->GetEntryName(target, index) == name) return list->ApplyEntry(index, target);
  }
  return 1;
}

// Pairs are added behind whatever *pairs already holds. A handle made here belongs to the caller,
// also when a later step fails.
std::int16_t GetFrameTaggerPairs(std::uint16_t pageIndex, const UIDRef& frame, Handle* pairs,
                                 std::int16_t err) {
  if (err != 0) return err;
  if (pairs == nullptr) return 0;
  if (*pairs == nullptr) {
    *pairs = NewHandle(0);
    if (*pairs == nullptr) return MemError();
  }
  void* reply = nullptr;
  // A reply block has to be freed here, which is why the code below runs through to the one
  // DisposePtr without returning early. No reply at all counts as success with no pairs.
  VORAFrameTaggerMsg1353(&frame, pageIndex, &reply, nullptr);
  if (reply == nullptr) return 0;
  std::int16_t result = 0;
  const auto* header = static_cast<const FrameTaggerPairsReply*>(reply);
  const std::int32_t size = static_cast<std::int32_t>(GetPtrSize(reply));
  // The reply is the module's: a block too short for its header holds no pairs.
  if (size >= static_cast<std::int32_t>(sizeof(FrameTaggerPairsReply)) &&
      header->version == kFrameTaggerPairsVersion && header->count > 0) {
    // Only the pairs that lie wholly inside the block are read.
    const std::int32_t fits =
        (size - static_cast<std::int32_t>(sizeof(FrameTaggerPairsReply))) / (2 * 256);
    // The smaller of the claimed and the fitting count wins. A block of 1028 bytes has a 4-byte
    // header and room for 1024 / 512 = 2 pairs, so a claimed count of 5 becomes 2 and the loop
    // copies four texts.
    const std::int32_t count = std::min<std::int32_t>(header->count, std::max(fits, 0));
    const auto* text = static_cast<const unsigned char*>(reply) + sizeof(FrameTaggerPairsReply);
    // Each text fills a 256-byte slot in the reply, but only its length byte and characters are
    // appended, so "ab" takes 3 bytes in *pairs. The first failed append ends the loop, and what
    // was appended before it stays.
    for (std::int32_t i = 0; i < 2 * count && result == 0; ++i, text += 256) {
      result = PtrAndHand(text, *pairs, text[0] + 1);
    }
  }
  DisposePtr(reply);
  return result;
}

// --- Files and names ---------------------------------------------------------------------------

bool IsFileNewer(const IDFile& a, const IDFile& b) {
  std::uint32_t timeA = 0;
  std::uint32_t timeB = 0;
  if (!FileUtils::GetModificationDate(a, &timeA)) return false;
  if (!FileUtils::GetModificationDate(b, &timeB)) return false;
  // Strictly later: equal times give false.
  return timeB > timeA;
}

std::int16_t ClassifyAssetExtension(const char* path, bool forced) {
  if (forced) return 3;
  // The extension belongs to the file name, never to a folder on the way to it.
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  // The last dot counts: "book.INDD" gives 1, "book.indd.bak" gives 0, and "C:\a.indd\b" gives 0
  // because only "b" is examined.
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return 0;
  const std::size_t length = std::strlen(dot);
  return (EqualsNoCase(dot, length, ".indd") || EqualsNoCase(dot, length, ".gp")) ? 1 : 0;
}

// Fit for use as a sort predicate, since names that differ only in case give false both ways
// round. Bytes are compared unsigned, which puts non-ASCII UTF-8 bytes after the ASCII ones.
bool CompareScriptNamesNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = FoldUpper(static_cast<unsigned char>(*a));
    const unsigned char cb = FoldUpper(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb;  // a prefix's NUL sorts before any byte
    if (ca == '\0') return false;
  }
}

namespace {

// Record names fill a 32-byte slot: at most 31 characters.
constexpr std::uint16_t kRecordNameLimit = 32;
// The question "a record of that name exists: use it anyway?".
constexpr std::int32_t kNameExistsMessage = 21;

// These words go into the alert of PromptRecordName as they stand, without translation.
const char* RecordKindTitle(std::int16_t kind) {
  switch (kind) {
    case kRecordNameDdf:
      return "DDF";
    case kRecordNameVariableLink:
      return "Variable Link";
    case kRecordNameSearchCriteria:
      return "Search Criteria";
    case kRecordNamePriceStyle:
      return "Price Style";
    default:
      return "";
  }
}

// Runs the lookup that fits the kind. Definitions are looked up by name alone, the other three
// kinds within the current definition. An unknown kind reports neither a record nor an error. The
// error has to be checked before *exists is relied on.
std::int16_t RecordNameExists(std::int16_t kind, ConstStr255Param name, bool* exists) {
  *exists = false;
  const RecordDefinition* current = Globals().currentDbDef;
  std::int16_t err = 0;
  switch (kind) {
    case kRecordNameDdf: {
      RecordDefinition* found = nullptr;
      err = FindRecordDefinition(name, &found, 0);
      *exists = found != nullptr;
      break;
    }
    case kRecordNameVariableLink: {
      ExtractionRecord* found = nullptr;
      err = FindExtractionRecord(current, name, &found, 0);
      *exists = found != nullptr;
      break;
    }
    case kRecordNameSearchCriteria: {
      SearchCriteria* found = nullptr;
      std::uint8_t named = 0;
      err = FindSearchCriteria(current, name, &found, &named, 0);
      *exists = found != nullptr;
      break;
    }
    case kRecordNamePriceStyle: {
      StyleRecord* found = nullptr;
      err = FindStyleRecord(current, name, &found, 0);
      *exists = found != nullptr;
      break;
    }
    default:
      break;
  }
  return err;
}

// Copies the length byte and the characters, so the target needs from[0] + 1 bytes, at most 256.
void CopyRecordName(StringPtr to, ConstStr255Param from) {
  std::memcpy(to, from, static_cast<std::size_t>(from[0]) + 1);
}

}  // namespace

std::int16_t PromptRecordName(std::int16_t kind, StringPtr name, std::uint8_t* cancelled,
                              std::int16_t err) {
  if (err != 0) return err;
  if (name == nullptr || cancelled == nullptr) return 0;
  *cancelled = 0;
  Str255 candidate = {};
  // The work is done on a copy, and name is written only after the loop, so a cancel or a lookup
  // error leaves the caller's text as it was.
  CopyRecordName(candidate, name);
  for (;;) {
    if (kind != kRecordNameVariableLink) {
      PMString title(kGetUserRecordNameTitleKey);
      title.SetTranslatable(true);
      // The candidate is passed in again on each round, so after a declined duplicate the prompt
      // does not go back to the caller's proposal.
      if (RunNamePromptDialog(title, 1, 1, kRecordNameLimit, candidate, sizeof(candidate)) !=
          kNamePromptOK) {
        *cancelled = 1;
        return 0;
      }
    }
    bool exists = false;
    err = RecordNameExists(kind, candidate, &exists);
    if (err != 0) return err;
    if (!exists) break;
    Str255 question = {};
    VORAGetMessageString(question, kNameExistsMessage);
    Str255 kindTitle = {};
    CToPStr(kindTitle, RecordKindTitle(kind));
    // True accepts the duplicate and leaves the loop; false leads back to the prompt for another
    // name.
    if (VORAAbortContinueAlertArgs(question, kindTitle, candidate, nullptr, 1, 0)) break;
    // Without a prompt of its own a variable link would be asked the same question for
    // ever: declining ends it as a cancel.
    if (kind == kRecordNameVariableLink) {
      *cancelled = 1;
      return 0;
    }
  }
  CopyRecordName(name, candidate);
  return 0;
}
