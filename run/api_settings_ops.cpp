/*
 * Carries out the engine API requests that read or change settings, answer run results or keep job
 * entries. Each Op entry turns its numbered argument slots into typed pointers, calls one VORAApi
 * function and puts the returned status in the caller record. The pointers may be null, which
 * generally means "not given" for an input and "not wanted" for an output. The values live in the
 * preferences block, the engine globals and the run state, which all requests share. A setter
 * checks and stores step by step and saves the preferences file last, so an error return can leave
 * earlier values in memory without a save.
 */
#include "run/api_settings_ops.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "core/page_item_helpers.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/text_conversion.h"
#include "dialogs/label_sort_args.h"
#include "dialogs/run_dialog_variables.h"
#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "links/link_facade.h"
#include "reports/item_data.h"
#include "run/api_build_ops.h"
#include "run/engine_api.h"
#include "run/record_copies.h"
#include "run/run_lists.h"
#include "run/run_request.h"
#include "run/run_state.h"
#include "run/sibling_module_clients.h"
#include "run/work_folders.h"
#include "ui/widget_ops.h"

namespace {

// Texts the sender hands over NUL-terminated are read no further than this.
inline constexpr std::size_t kApiTextLimit = 32768;

// Zeroing the length byte is enough to empty a Pascal string; the characters behind it stay in the
// buffer.
void ClearPString(unsigned char* out) {
  if (out) out[0] = 0;
}

// A null text becomes an empty string, so callers need no test of their own.
PMString FromPString(ConstStr255Param text) {
  PMString s;
  if (text) PStringToPMString(s, text);
  return s;
}
// A text with no NUL within the limit is cut there, so at most 32768 bytes are looked at; null
// becomes an empty string.
PMString FromCString(const char* text) {
  if (!text) return PMString();
  return PMString(std::string_view(text, strnlen(text, kApiTextLimit)));
}

// A new string for the sender; false when it cannot be made.
bool HandOutString(const PMString& text, char** out) {
  // A sender that did not ask for the text counts as served: no block is made and no out-of-memory
  // status follows.
  if (!out) return true;
  *out = NewPathBlock(text.GetUtf8String());
  // The new block belongs to the sender. On failure *out is left null, which callers here report
  // as kApiOutOfMemory.
  return *out != nullptr;
}

// Gives a reference into the live preferences block, so an assignment changes the setting at once.
// The offset counts bytes from the start of the block and must lie inside it.
std::uint8_t& PrefsByte(std::size_t offset) {
  return PrefsBlockBytes()[offset];
}

// Only state 2 counts as running here; with any other value the build options may still be
// changed.
bool BuildRunning() {
  return GetRunState().apiBuildState == 2;
}

// The copy-fit method of the build and pass options: -1 off, 0 to 10 on (0: method 12).
std::int16_t TakeCopyFitMethod(const std::int32_t* method) {
  // No method given means no change. Otherwise 7 stores option 1 and mode 7, 0 stores option 1 and
  // mode 12, and -1 clears the option but keeps the last mode.
  if (!method) return kApiDone;
  if (*method < -1 || *method > 10) return kApiBadCopyFitMethod;
  PrefsBlock& prefs = Prefs();
  if (*method == -1) {
    prefs.CopyFitOption = 0;
    return kApiDone;
  }
  // The mode goes into the preferences first because the selected method is then read back from
  // there, with 0 already turned into 12.
  prefs.CopyFitOption = 1;
  prefs.CopyFitMode = static_cast<std::uint16_t>(*method == 0 ? 12 : *method);
  VORACopyFitSelectMethod(prefs.CopyFitMode);
  return kApiDone;
}

// Accepts 0 to 2. The value is unsigned, so a sender's -1 arrives as a very large number and is
// refused by the same test.
std::int16_t TakePassSelection(const std::uint32_t* selection) {
  if (!selection) return kApiDone;
  if (*selection > 2) return kApiBadPassSelection;
  Prefs().linkReportScope = static_cast<std::int16_t>(*selection);
  return kApiDone;
}

// Stores the byte exactly as given, without reducing it to 0 or 1; null leaves the old value.
void SetByte(std::size_t offset, const std::uint8_t* value) {
  if (value) PrefsByte(offset) = *value;
}

}  // namespace

// --- Build options, copies and the label sort -------------------------------------------

std::int16_t VORAApiSetBuildOptions(const BuildOptionsArgs& args) {
  // Tested before anything is stored, so a refused request leaves a running build's options as
  // they were.
  if (BuildRunning()) return kApiBuildRunning;
  if (const std::int16_t e = TakePassSelection(args.passSelection); e != 0) return e;
  if (const std::int16_t e = TakeCopyFitMethod(args.copyFitMethod); e != 0) return e;
  // The order of first and last is not tested here; only numbers that name no range are.
  const bool negative = (args.first && *args.first < 0) || (args.last && *args.last < 0);
  // A first of 0 is refused only beside a last that is given and not 0: 0 to 5 is a bad range,
  // while 0 to 0, or 0 with no last, passes.
  const bool zeroFirst = args.first && *args.first == 0 && args.last && *args.last != 0;
  if (negative || zeroFirst) return kApiBadRange;
  EngineGlobals& g = Globals();
  if (args.first) g.requestedFrom = *args.first;
  if (args.last) g.requestedTo = *args.last;
  RunState& run = GetRunState();
  // Any nonzero flag is stored as 1. The header offset is then worked out from the stored
  // preference, so it is refreshed even when the sender gave no flag.
  if (args.headerFlag) Prefs().recordBaseOne = *args.headerFlag != 0 ? 1 : 0;
  run.headerOffset = Prefs().recordBaseOne != 0 ? 1 : 0;
  // A count below 1 is passed over without an error and the earlier count stays in force.
  if (args.recordsPerPage && *args.recordsPerPage >= 1) run.recordsPerPage = *args.recordsPerPage;
  // The run state takes over the range mode from the preferences only after the code was accepted;
  // a refused code returns before the option bytes and the save.
  if (const std::int16_t e = VORAApiSetRangeModeCode(args.rangeCode); e != 0) return e;
  run.rangeMode = Prefs().i32_8560;
  // Pairs by index with args.options, which OpSetBuildOptions fills from slot 8 on, so the order
  // is part of the sender's interface. Bytes 18997 and 18999 are also written by
  // VORAApiSetPassOptions.
  static constexpr std::size_t kOptionBytes[] = {8558, 8712, 18997, 18998, 18999};
  for (std::size_t i = 0; i < std::size(kOptionBytes); ++i)
    SetByte(kOptionBytes[i], args.options[i]);
  SavePrefsFile();
  return kApiDone;
}

// Takes the arguments first, lets the dialog start from the result, then answers what is in force.
// Cancelling the dialog does not undo what the arguments set.
std::int16_t VORAApiSetRecordCopies(const std::uint16_t* showDialog, const std::uint32_t* copies,
                                    const PMString* field, std::int32_t* cancelled,
                                    std::uint32_t* copiesOut, PMString* fieldOut) {
  // The code below writes cancelled only as 1, so this clearing supplies the 0 for a request that
  // was not cancelled.
  ClearOutput(cancelled);
  ClearOutput(copiesOut);
  ClearOutput(fieldOut);
  EngineGlobals& g = Globals();
  // A field that names the copies leaves no fixed count beside it.
  auto take = [&g](const std::uint32_t* count, const PMString* name) {
    // A non-empty name wins over the count: count 3 with a name stores 0 and the name, while count
    // 3 without one stores 3 and empties the field. With neither, the count stays but the field is
    // still emptied.
    if (name && !name->IsEmpty()) {
      g.apiCopiesPerRecord = 0;
      PMStringToPString(*name, g.apiCopiesField, sizeof g.apiCopiesField);
    } else {
      if (count) g.apiCopiesPerRecord = *count;
      g.apiCopiesField[0] = 0;
    }
  };
  take(copies, field);

  if (showDialog && *showDialog != 0) {
    // Reads the stored values rather than the arguments, so the dialog also shows settings that an
    // earlier request left.
    std::int32_t count = static_cast<std::int32_t>(g.apiCopiesPerRecord);
    PMString name = FromPString(g.apiCopiesField);
    if (RunRecordDuplicationDialog(&count, &name)) {
      // A negative count becomes 0 before the cast; otherwise -1 would turn into 4294967295
      // copies.
      const auto chosen = static_cast<std::uint32_t>(std::max(count, 0));
      take(&chosen, &name);
    } else if (cancelled) {
      *cancelled = 1;
    }
  }
  if (copiesOut) *copiesOut = g.apiCopiesPerRecord;
  if (fieldOut) *fieldOut = FromPString(g.apiCopiesField);
  return kApiDone;
}

namespace {

// The caller's values, published for the time of one call.
class PublishedLabelSortArgs {
 public:
  // Stores the caller's own pointers in the shared context, not copies of the values, so the
  // variables behind them must outlive this object. The casts are there because the context's
  // members are not const. The order argument travels as startPosition.
  explicit PublishedLabelSortArgs(const LabelSortArgs& args) {
    LabelSortContext& c = labelSortContext;
    c.columns = const_cast<std::int32_t*>(args.columns);
    c.rows = const_cast<std::int32_t*>(args.rows);
    c.startPosition = const_cast<std::int32_t*>(args.order);
    c.firstOption = const_cast<std::uint16_t*>(args.option1);
    c.secondOption = const_cast<std::uint16_t*>(args.option2);
  }
  // Runs on each way out of the scope, so the shared context does not keep pointers to variables
  // of a call that has ended.
  ~PublishedLabelSortArgs() {
    LabelSortContext& c = labelSortContext;
    c.columns = c.rows = c.startPosition = nullptr;
    c.firstOption = c.secondOption = nullptr;
  }
  // A copy would clear the shared context when it is destroyed, while the original still needs it.
  PublishedLabelSortArgs(const PublishedLabelSortArgs&) = delete;
  PublishedLabelSortArgs& operator=(const PublishedLabelSortArgs&) = delete;
};

// Byte offset of the label sort record in the preferences block; VORAApiLabelSort both reads and
// overwrites kLabelSortSettingsSize bytes there.
inline constexpr std::size_t kPrefsLabelSortOffset = 26116;

// Copies the bytes instead of casting the pointer, because the record is a plain byte buffer with
// no promised alignment. It must hold at least sizeof(LabelSortSettings) bytes.
LabelSortSettings ReadLabelSort(const unsigned char* record) {
  LabelSortSettings settings{};
  std::memcpy(&settings, record, sizeof settings);
  return settings;
}

}  // namespace

// Builds a working record in layers (preferences, document, caller's values, dialog) and stores it
// in the preferences and the document together. The outputs are read from the preferences at the
// end.
std::int16_t VORAApiLabelSort(const LabelSortArgs& args) {
  ClearOutput(args.cancelled);
  ClearOutput(args.columnsOut);
  ClearOutput(args.rowsOut);
  ClearOutput(args.orderOut);
  ClearOutput(args.option1Out);
  ClearOutput(args.option2Out);
  // A missing document argument is passed on as an empty reference, leaving the choice to
  // ApiDocument; the request goes on only if that yields a document.
  const UIDRef given = args.document ? *args.document : UIDRef();
  InterfacePtr<IDocument> document = ApiDocument(&given);
  // Settings that could not land where the caller asked are not taken at all.
  if (!document) return kApiNoDocument;
  const UIDRef ref = ::GetUIDRef(document);
  // Has to be alive before CopyLabelSortArgs runs, since that call receives just the record and no
  // caller values; the shared context is what carries them.
  const PublishedLabelSortArgs published(args);

  unsigned char* prefsRecord = PrefsBlockBytes() + kPrefsLabelSortOffset;
  // The document's settings, where it has them, with the caller's values laid over them.
  unsigned char record[kLabelSortSettingsSize];
  // Starting from the preferences gives each field a value even when the document has no settings
  // and the caller gives none.
  std::memcpy(record, prefsRecord, sizeof record);
  GetDocumentLabelSortSettings(ref, record);
  CopyLabelSortArgs(record);

  bool apply = true;
  if (args.showDialog && *args.showDialog != 0) {
    VORAScanRunLinks(&ref);
    LabelSortSettings chosen = ReadLabelSort(record);
    if (RunLabelSortDialog(&chosen, ref)) {
      std::memcpy(record, &chosen, sizeof chosen);
    } else {
      // Cancelling skips both stores, so the preferences and the document keep what they had, and
      // values the caller passed in are dropped too.
      apply = false;
      if (args.cancelled) *args.cancelled = 1;
    }
  }
  // Without the dialog apply is still true, so the caller's values are stored directly.
  if (apply) {
    std::memcpy(prefsRecord, record, sizeof record);
    SetDocumentBlockData(document, record);
    SavePrefsFile();
  }

  // Read from the preferences rather than from the working record, so after a cancel the sender
  // gets the settings still in force and not the rejected ones.
  const LabelSortSettings now = ReadLabelSort(prefsRecord);
  if (args.columnsOut) *args.columnsOut = now.columns;
  if (args.rowsOut) *args.rowsOut = now.rows;
  // The stored order counts from 0 and the answer from 1, so a stored 0 is answered as 1. The sum
  // is made in 64 bits so that adding 1 to the largest 32-bit value does not overflow.
  if (args.orderOut)
    *args.orderOut = static_cast<std::int32_t>(static_cast<std::int64_t>(now.order) + 1);
  if (args.option1Out) *args.option1Out = now.padOnLastSheet;
  if (args.option2Out) *args.option2Out = now.reverse;
  return kApiDone;
}

// --- Run results and messages -----------------------------------------------------------

std::int16_t VORAApiGetRunResults(std::int32_t* fontCount, std::int32_t* oversetFrameCount,
                                  std::int32_t* oversetTextCount, std::uint32_t* warningCodes) {
  // The counts are the current sizes of the shared lists, so they reflect whatever the lists hold
  // at the moment of the request.
  const RunState& run = GetRunState();
  if (fontCount) *fontCount = static_cast<std::int32_t>(DocumentFontList().size());
  if (oversetFrameCount) *oversetFrameCount = static_cast<std::int32_t>(OversetFrameList().size());
  if (oversetTextCount) *oversetTextCount = static_cast<std::int32_t>(OversetTextList().size());
  // Copies the whole array without asking for a size; the sender's buffer must have room for every
  // element of run.warningCodes.
  if (warningCodes)
    std::copy(std::begin(run.warningCodes), std::end(run.warningCodes), warningCodes);
  // The status is the run's last error, not a verdict on this request, so a nonzero status can
  // come with valid counts.
  return static_cast<std::int16_t>(run.lastError);
}

// Finds the n-th message, counted from 0, among those whose kind passes the filter; filter 0 lets
// every kind pass. The search position is kept in the order list, so asking for 0, 1, 2 in turn
// walks the list once instead of starting over each time.
std::int16_t VORAApiGetRunMessage(const std::int32_t* n, const std::int32_t* kindFilter,
                                  const RunMessageOutputs& out) {
  ClearOutput(out.kind);
  ClearOutput(out.number);
  ClearPString(out.label);
  ClearOutput(out.item);
  ClearOutput(out.text);
  const std::int32_t wanted = n ? *n : 0;
  const std::int32_t filter = kindFilter ? *kindFilter : 0;
  if (wanted < 0) return kApiNoRunMessage;

  ReportOrderList& order = RunReportOrderList();
  ReportOrderList::Cursor& cursor = order.GetCursor();
  // The cursor moves only forward, so it starts over when an earlier message is wanted or the
  // filter changed, as its count of passed matches holds for one filter only. Asking again for the
  // same message needs no restart.
  if (filter != cursor.filter || static_cast<std::uint32_t>(wanted) < cursor.matchesPassed) {
    cursor = ReportOrderList::Cursor{};
    cursor.filter = filter;
  }
  const auto matches = [filter](const ReportOrderEntry& e) {
    return filter == 0 || e.kind == static_cast<std::uint32_t>(filter);
  };
  // With kinds 1, 2, 1, filter 1 and message 1 wanted, position 0 raises matchesPassed to 1,
  // position 1 is skipped, and position 2 matches with the count equal to 1, so the loop stops
  // there. The break comes before the count rises, so the cursor rests on the message itself.
  for (; cursor.position < order.Count(); ++cursor.position) {
    const ReportOrderEntry& entry = order.At(cursor.position);
    if (!matches(entry)) continue;
    if (cursor.matchesPassed == static_cast<std::uint32_t>(wanted)) break;
    ++cursor.matchesPassed;
  }
  // The list ended before enough matches were found. The cursor stays at the end, and a smaller
  // number makes the next call start over.
  if (cursor.position >= order.Count()) return kApiNoRunMessage;

  const ReportOrderEntry& entry = order.At(cursor.position);
  // A font message answers only its kind and text; number, label and item stay as cleared above.
  if (entry.kind == kReportOrderDocumentFont) {
    const std::vector<ResourceCheckEntry>& fonts = DocumentFontList();
    // The order list holds indexes into separate lists. An index that no longer fits is answered
    // as no message instead of reading past the end.
    if (entry.index >= fonts.size()) return kApiNoRunMessage;
    if (out.kind) *out.kind = static_cast<std::int32_t>(entry.kind);
    return HandOutString(fonts[entry.index].text, out.text) ? kApiDone : kApiOutOfMemory;
  }
  // Frame and text messages share one entry type but live in two lists; a kind that is neither is
  // answered as no message.
  const bool frame = entry.kind == kReportOrderOversetFrame;
  if (!frame && entry.kind != kReportOrderOversetText) return kApiNoRunMessage;
  const std::vector<OversetEntry>& list = frame ? OversetFrameList() : OversetTextList();
  if (entry.index >= list.size()) return kApiNoRunMessage;
  const OversetEntry& found = list[entry.index];
  if (out.kind) *out.kind = static_cast<std::int32_t>(entry.kind);
  if (out.number) *out.number = static_cast<std::int32_t>(found.number);
  // The sender's label buffer must hold 256 bytes: the length byte and up to 255 characters.
  if (out.label) PMStringToPString(found.label, out.label, 256);
  if (out.item) *out.item = found.item;
  // Only the text kind hands out a text; for a frame the output stays cleared. When the block
  // cannot be made, the outputs filled above keep their values.
  if (!frame && !HandOutString(found.text, out.text)) return kApiOutOfMemory;
  return kApiDone;
}

// Answers the path of the output document's file or, when the run works on a temporary copy, of
// the template file. With neither, the status is kApiBuildRunning; a file without a path or a
// failed conversion gives kApiNothing. The path is left cleared on each of these errors.
std::int16_t VORAApiGetOutputDocumentPath(PMString* path) {
  ClearOutput(path);
  const RunState& run = GetRunState();
  IDFile file;
  if (IDataBase* database = run.outputDocument.GetDataBase();
      database && run.outputDocument.GetUID() != kInvalidUID) {
    file = database->GetSysFile();
    // A document database without a system file may still name an alternate one, which is tried
    // before giving up.
    if (file.IsEmpty()) file = database->GetAlternateFile();
  } else if (run.tempCopyDocument.GetDataBase() || !run.tempCopyFile.IsEmpty()) {
    // The answer here is the template's file and not the temporary copy's own.
    file = run.templateFile;
  } else {
    return kApiBuildRunning;
  }
  if (file.IsEmpty()) return kApiNothing;
  const std::string windows = file.GetUtf8Path();
  std::string posix(windows.size() + 10, '\0');
  if (WindowsPathToPosixPath(posix.data(), windows.c_str(), 0) != 0) return kApiNothing;
  // The buffer was made larger than the text and filled with NULs. Without this cut the answered
  // path would carry them at its end.
  posix.resize(std::strlen(posix.c_str()));
  if (path) *path = PMString(std::string_view(posix));
  return kApiDone;
}

// --- Job entries ------------------------------------------------------------------------

std::vector<ApiJobEntry>& ApiJobEntries() {
  // One list for the whole module, built on first use and kept between requests;
  // VORAApiAddJobEntry appends to it and VORAApiGetJobEntry reads it.
  static std::vector<ApiJobEntry> entries;
  return entries;
}

std::int16_t VORAApiAddJobEntry(ConstStr255Param text1, ConstStr255Param text2,
                                ConstStr255Param text3, const char* text4, const char* text5,
                                ConstStr255Param text6) {
  // The room asked for goes 8, 12, 18, 27 and so on. Growing may move the entries, so a reference
  // to one must not be kept across an add.
  std::vector<ApiJobEntry>& entries = ApiJobEntries();
  // Room grows by half as much again, from eight entries.
  if (entries.size() == entries.capacity())
    entries.reserve(std::max<std::size_t>(8, entries.capacity() + entries.capacity() / 2));
  // The order fixes the text indexes that VORAApiGetJobEntry relies on: 0, 1, 2 and 5 come from
  // Pascal strings, 3 and 4 from NUL-terminated ones. A null text is stored as an empty one, so an
  // entry always has six texts.
  entries.push_back({{FromPString(text1), FromPString(text2), FromPString(text3),
                      FromCString(text4), FromCString(text5), FromPString(text6)}});
  return kApiDone;
}

// Texts 0, 1, 2 and 5 are copied into the sender's 256-byte buffers, while 3 and 4 are handed out
// as new blocks that the sender then owns. All outputs are cleared first, so an index past the end
// leaves them empty.
std::int16_t VORAApiGetJobEntry(const std::uint32_t* index, const JobEntryOutputs& out) {
  for (unsigned char* text : out.texts012) ClearPString(text);
  ClearOutput(out.text3);
  ClearOutput(out.text4);
  ClearPString(out.text5);
  const std::uint32_t at = index ? *index : 1;
  const std::vector<ApiJobEntry>& entries = ApiJobEntries();
  if (at >= entries.size()) return kApiNoJobEntry;
  const ApiJobEntry& entry = entries[at];
  for (int i = 0; i < 3; ++i) {
    if (out.texts012[i]) PMStringToPString(entry.texts[i], out.texts012[i], 256);
  }
  if (out.text5) PMStringToPString(entry.texts[5], out.text5, 256);
  if (!HandOutString(entry.texts[3], out.text3)) return kApiOutOfMemory;
  if (!HandOutString(entry.texts[4], out.text4)) {
    // The block for text 3 was already handed out. It is released and its pointer nulled, so after
    // an out-of-memory status the sender has nothing to dispose of.
    if (out.text3) {
      DisposePtr(*out.text3);
      *out.text3 = nullptr;
    }
    return kApiOutOfMemory;
  }
  return kApiDone;
}

// --- Document passes and the selection --------------------------------------------------

std::int16_t VORAApiSetPassOptions(const std::int32_t* firstPage, const std::int32_t* lastPage,
                                   const std::int32_t* copyFitMethod,
                                   const std::uint32_t* passSelection,
                                   const std::uint8_t* cloneWalk, const std::uint8_t* locateType3) {
  EngineGlobals& g = Globals();
  // The page limits belong to a pass in progress, so they are not changed under it; this guard
  // looks at the document pass, not at the build state.
  if (g.docPassRunning) return kApiBuildRunning;
  // Both options are taken even if the first is refused, and the first error is the one answered.
  // Selection 3 with method 5 stores the method and returns kApiBadPassSelection.
  std::int16_t error = TakePassSelection(passSelection);
  const std::int16_t copyFit = TakeCopyFitMethod(copyFitMethod);
  if (error == 0) error = copyFit;
  // The page range needs both ends. Without them the request ends with the status so far, and the
  // range, the two option bytes and the preferences file are left alone.
  if (error != 0 || !firstPage || !lastPage) return error;
  // Once first is at least 0 and not above last, neither is negative, so the casts to unsigned
  // keep their values. Equal ends are a valid range of one page, 0 to 0 included.
  if (*firstPage < 0 || *firstPage > *lastPage) return kApiBadRange;
  g.walkLastPage = static_cast<std::uint32_t>(*lastPage);
  SetByte(18997, cloneWalk);
  SetByte(18999, locateType3);
  g.walkFirstPage = static_cast<std::uint32_t>(*firstPage);
  SavePrefsFile();
  return kApiDone;
}

// Sets the switches and the pull kind before the pull starts. Without selection utilities a null
// selection is passed on, and the status is kApiDone whatever the pull found.
std::int16_t VORAApiPullSelection() {
  SetSingleDocumentPullSwitches();
  Globals().pullKind = 1;
  Utils<ISelectionUtils> utils;
  PullSelection(utils ? utils->GetActiveSelection() : nullptr);
  return kApiDone;
}

// --- Preference groups ------------------------------------------------------------------

namespace {

// The position in this table is the sender's argument slot less one, and the getter and the setter
// both use it, so reordering changes what existing senders read and write. Byte 8558 is also a
// build option and 19542 is also set by VORAApiSetPanelFlags.
constexpr std::size_t kGeneralFlagOffsets[kGeneralFlagCount] = {
    19001, 3129, 3139, 8558, 8557, 18972, 8549, 18971, 22056, 19000, 19542, 19564};

// A length-prefixed text of at most `limit` characters into a slot that holds it.
bool FitsPString(const unsigned char* text, std::size_t limit) {
  // A null text fits because StorePString will not store it.
  return !text || text[0] <= limit;
}
// Copies the length byte and the characters, so a text of length 3 takes 4 bytes. The size is not
// tested here; the slot must be large enough for the text.
void StorePString(unsigned char* slot, const unsigned char* text) {
  if (text) std::memcpy(slot, text, static_cast<std::size_t>(text[0]) + 1);
}
// Stores one of two codes rather than 0 or 1. Mind the argument order, on before off: some fields
// use 1 for on and others 2.
void StoreOnOff(std::uint16_t& field, const std::uint8_t* value, std::uint16_t on,
                std::uint16_t off) {
  if (value) field = *value != 0 ? on : off;
}

// Code 0 is turned away first, so a table entry that holds 0 can never be found. The pointer leads
// into the live preferences block, which lets the setter write through it.
OutputFormatExtension* FindExtension(std::int32_t code) {
  if (code == 0) return nullptr;
  for (OutputFormatExtension& entry : Prefs().outputFormatExtensions) {
    if (entry.formatCode == code) return &entry;
  }
  return nullptr;
}

// The option bytes of output naming, in slot order; the last is kept inverted.
constexpr std::size_t kNamingOptionBytes[5] = {8701, 8702, 8707, 8700, 8706};

// In the order of the sender's flags, which is not the order of the offsets; the add, clear and
// get requests all depend on it.
constexpr std::size_t kAssetFlagOffsets[kAssetSearchFlagCount] = {8722, 8721, 8720, 8723};

// Reads no further than the slot, even if it is full and has no NUL. The view points into the slot
// and is valid only until the slot is rewritten.
std::string_view SlotText(const char (&slot)[1024]) {
  return std::string_view(slot, strnlen(slot, sizeof slot));
}

}  // namespace

std::int16_t VORAApiGetGeneralFlags(std::uint8_t* const (&flags)[kGeneralFlagCount]) {
  for (int i = 0; i < kGeneralFlagCount; ++i) {
    if (flags[i]) *flags[i] = PrefsByte(kGeneralFlagOffsets[i]);
  }
  return kApiDone;
}

// The file is saved even if all flags are null.
std::int16_t VORAApiSetGeneralFlags(const std::uint8_t* const (&flags)[kGeneralFlagCount]) {
  for (int i = 0; i < kGeneralFlagCount; ++i) SetByte(kGeneralFlagOffsets[i], flags[i]);
  SavePrefsFile();
  return kApiDone;
}

// Turns the stored codes back into 0 or 1 for the sender, the reverse of VORAApiSetNamingOptions.
std::int16_t VORAApiGetNamingOptions(const NamingOptions& out) {
  const PrefsBlock& prefs = Prefs();
  if (out.markMissing) *out.markMissing = prefs.MarkMissingPictures;
  if (out.oversetFrames) *out.oversetFrames = prefs.u16_8708 == 1 ? 1 : 0;
  if (out.fileProblems) *out.fileProblems = prefs.u16_8710 == 1 ? 1 : 0;
  if (out.byte8713) *out.byte8713 = prefs.u8_8713;
  if (out.separator) {
    // Four bytes are the length byte and three characters, the most the setter accepts.
    unsigned char separator[4];
    PStrCopyLimit(separator, prefs.str_8714, sizeof separator);
    PStringToPMString(*out.separator, separator);
  }
  // Here 2 is the code for on, unlike the two fields above, where it is 1.
  if (out.option8718) *out.option8718 = prefs.u16_8718 == 2 ? 1 : 0;
  return kApiDone;
}

std::int16_t VORAApiSetNamingOptions(const NamingOptionsIn& in) {
  // Tested before the first store, so a separator that is too long changes nothing.
  if (!FitsPString(in.separator, 3)) return kApiSeparatorTooLong;
  PrefsBlock& prefs = Prefs();
  if (in.markMissing) prefs.MarkMissingPictures = *in.markMissing;
  StoreOnOff(prefs.u16_8708, in.oversetFrames, 1, 2);
  StoreOnOff(prefs.u16_8710, in.fileProblems, 1, 2);
  if (in.byte8713) prefs.u8_8713 = *in.byte8713;
  StorePString(prefs.str_8714, in.separator);
  StoreOnOff(prefs.u16_8718, in.option8718, 2, 1);
  SavePrefsFile();
  return kApiDone;
}

// An unknown format code ends the request with all outputs cleared. With no code, or code 0, the
// extension stays cleared and the rest is still answered.
std::int16_t VORAApiGetOutputNaming(const std::int32_t* formatCode, const OutputNaming& out) {
  ClearOutput(out.extension);
  ClearOutput(out.affixAfter);
  ClearOutput(out.affix);
  ClearOutput(out.pagesPerFile);
  for (std::uint8_t* option : out.options) ClearOutput(option);
  const PrefsBlock& prefs = Prefs();
  if (formatCode && *formatCode != 0) {
    const OutputFormatExtension* entry = FindExtension(*formatCode);
    if (!entry) return kApiNoSuchFormatCode;
    if (out.extension) {
      unsigned char extension[8];
      PStrCopyLimit(extension, entry->extension, sizeof extension);
      PStringToPMString(*out.extension, extension);
    }
  }
  if (out.affixAfter) *out.affixAfter = prefs.u16_8686 == 2 ? 1 : 0;
  if (out.affix) {
    unsigned char affix[4];
    PStrCopyLimit(affix, prefs.str_8688, sizeof affix);
    PStringToPMString(*out.affix, affix);
  }
  // A 1 in u8_8692 is answered as 0 pages, even though i32_8696 may still hold an earlier count.
  if (out.pagesPerFile) *out.pagesPerFile = prefs.u8_8692 == 1 ? 0 : prefs.i32_8696;
  for (int i = 0; i < 4; ++i) {
    if (out.options[i]) *out.options[i] = PrefsByte(kNamingOptionBytes[i]);
  }
  // The last option byte is stored inverted, so a stored 0 is answered as 1.
  if (out.options[4]) *out.options[4] = PrefsByte(kNamingOptionBytes[4]) == 0 ? 1 : 0;
  return kApiDone;
}

// The extension belongs to one format code, while the affix, the pages per file and the option
// bytes apply to all. An error in a later step does not take back an earlier store.
std::int16_t VORAApiSetOutputNaming(const std::int32_t* formatCode, const OutputNamingIn& in) {
  PrefsBlock& prefs = Prefs();
  const bool hasExtension = in.extension && in.extension[0] != 0;
  std::int16_t error = kApiDone;
  if (formatCode && *formatCode != 0) {
    OutputFormatExtension* entry = FindExtension(*formatCode);
    // The sender sees the first failure in this order: empty, longer than five characters, unknown
    // code. The entry is written only when all three tests pass.
    if (!hasExtension) {
      error = kApiEmptyExtension;
    } else if (in.extension[0] > 5) {
      error = kApiExtensionTooLong;
    } else if (!entry) {
      error = kApiNoSuchFormatCode;
    } else {
      StorePString(entry->extension, in.extension);
    }
  } else if (hasExtension) {
    // An extension with no code has no entry to go into. Leaving out both is fine and lets the
    // sender set just the other options.
    error = kApiExtensionWithoutCode;
  }
  // The affix position is taken whatever the extension's checks found.
  if (in.affixAfter) prefs.u16_8686 = *in.affixAfter != 0 ? 2 : 1;
  if (error != 0) return error;

  if (!FitsPString(in.affix, 3)) return kApiAffixTooLong;
  StorePString(prefs.str_8688, in.affix);
  if (in.pagesPerFile) {
    const std::int32_t pages = *in.pagesPerFile;
    if (pages < 0 || pages > 250) return kApiPagesPerFileTooMany;
    // 0 only sets the byte and keeps the old number: after 20 and then 0, i32_8696 is still 20 but
    // the getter answers 0. A number from 1 to 250 clears the byte and is stored.
    if (pages == 0) {
      prefs.u8_8692 = 1;
    } else {
      prefs.u8_8692 = 0;
      prefs.i32_8696 = pages;
    }
  }
  for (int i = 0; i < 4; ++i) SetByte(kNamingOptionBytes[i], in.options[i]);
  // Inverted to match the getter: a given 0 is stored as 1 and any other value as 0.
  if (in.options[4]) PrefsByte(kNamingOptionBytes[4]) = *in.options[4] == 0 ? 1 : 0;
  SavePrefsFile();
  return kApiDone;
}

namespace {

// Says where one text argument lives: set is the set the getter reads, and bothSets makes the
// setter write the entry in the two sets alike.
struct SubstitutionSlot {
  int set;
  int entry;
  bool bothSets;
};
// In the order of the sender's arguments. The missing-item text is the one kept separately for
// pictures and for text, so it takes two arguments and neither has bothSets.
constexpr SubstitutionSlot kSubstitutionSlots[kSubstitutionTextArgCount] = {
    {kTextLinkSubstitutions, kSubstitutionNoData, true},
    {kPictureLinkSubstitutions, kSubstitutionMissingItem, false},
    {kTextLinkSubstitutions, kSubstitutionMissingItem, false},
    {kTextLinkSubstitutions, kSubstitutionEndOfFile, true},
    {kTextLinkSubstitutions, kSubstitutionStackPad, true},
};

}  // namespace

std::int16_t VORAApiGetSubstitutionTexts(PMString* const (&texts)[kSubstitutionTextArgCount]) {
  const PrefsBlock& prefs = Prefs();
  for (int i = 0; i < kSubstitutionTextArgCount; ++i) {
    if (!texts[i]) continue;
    const SubstitutionSlot& slot = kSubstitutionSlots[i];
    // Reading one set is enough for a shared text, because the setter here writes the same text to
    // both.
    PStringToPMString(*texts[i], prefs.substitutionTexts[slot.set].entries[slot.entry].text);
  }
  return kApiDone;
}

std::int16_t VORAApiSetSubstitutionTexts(
    const unsigned char* const (&texts)[kSubstitutionTextArgCount]) {
  PrefsBlock& prefs = Prefs();
  for (int i = 0; i < kSubstitutionTextArgCount; ++i) {
    if (!texts[i]) continue;
    const SubstitutionSlot& slot = kSubstitutionSlots[i];
    // Argument 0 has bothSets and so is stored in set 0 and set 1, while argument 1 is stored only
    // in the picture set.
    for (int set = 0; set < 2; ++set) {
      if (set == slot.set || slot.bothSets)
        StorePString(prefs.substitutionTexts[set].entries[slot.entry].text, texts[i]);
    }
  }
  SavePrefsFile();
  return kApiDone;
}

// The two flags live in different places: the first is a byte of the preferences block, the second
// a member of the engine globals.
std::int16_t VORAApiSetPanelFlags(const std::uint8_t* byte19542,
                                  const std::uint8_t* newLineAsReturn) {
  SetByte(19542, byte19542);
  if (newLineAsReturn) Globals().taggedNewLineAsReturn = *newLineAsReturn;
  SavePrefsFile();
  return kApiDone;
}

// Adds the folder to the first empty slot unless it is already held, then sets the flags. A null
// folder changes just the flags; a refused folder leaves the flags unchanged too.
std::int16_t VORAApiAddAssetSearchFolder(
    const IDFile* folder, const std::uint8_t* const (&flags)[kAssetSearchFlagCount]) {
  PrefsBlock& prefs = Prefs();
  if (folder) {
    if (!FileUtils::DoesFileExist(*folder) || !FileUtils::IsDirectory(*folder))
      return kApiNoSuchFolder;
    const PMString path(folder->GetPath());
    const std::string utf8 = path.GetUtf8String();
    // A path that its slot cannot hold whole would name another folder.
    if (utf8.empty() || utf8.size() >= sizeof prefs.AssetSearchFolders[0]) return kApiNoSuchFolder;
    int free = -1;
    bool held = false;
    // Stops at the first empty slot or the first equal path. Folders are added front to back and
    // cleared all at once here, so no held folder is expected behind an empty slot.
    for (int i = 0; i < kAssetSearchFolderCount && free < 0 && !held; ++i) {
      const std::string_view slot = SlotText(prefs.AssetSearchFolders[i]);
      if (slot.empty()) {
        free = i;
      } else {
        held = PMString(slot) == path;
      }
    }
    // The list is full only when no slot is empty and none holds this path. Adding a folder that
    // is already held succeeds and goes on to the flags.
    if (!held && free < 0) return kApiFoldersFull;
    if (!held) {
      char* slot = prefs.AssetSearchFolders[free];
      // The length was tested to be less than the slot, which leaves room for the closing NUL.
      std::memcpy(slot, utf8.data(), utf8.size());
      slot[utf8.size()] = '\0';
    }
  }
  for (int i = 0; i < kAssetSearchFlagCount; ++i) SetByte(kAssetFlagOffsets[i], flags[i]);
  SavePrefsFile();
  return kApiDone;
}

std::int16_t VORAApiClearAssetSearchFolders() {
  PrefsBlock& prefs = Prefs();
  for (char(&slot)[1024] : prefs.AssetSearchFolders)
    std::fill(std::begin(slot), std::end(slot), '\0');
  // Clearing the folders also turns off the search flags, so a sender that wants them must set
  // them again.
  for (std::size_t offset : kAssetFlagOffsets) PrefsByte(offset) = 0;
  SavePrefsFile();
  return kApiDone;
}

std::int16_t VORAApiGetAssetSearchOptions(std::uint8_t* const (&flags)[kAssetSearchFlagCount],
                                          std::vector<PMString>* folders) {
  for (int i = 0; i < kAssetSearchFlagCount; ++i) {
    if (flags[i]) *flags[i] = PrefsByte(kAssetFlagOffsets[i]);
  }
  if (folders) {
    // The sender's list is replaced and not added to. Empty slots are left out, so positions in it
    // need not match slot numbers.
    folders->clear();
    for (const char(&slot)[1024] : Prefs().AssetSearchFolders) {
      const std::string_view text = SlotText(slot);
      if (!text.empty()) folders->push_back(PMString(text));
    }
  }
  return kApiDone;
}

// --- The engine API's entries -----------------------------------------------------------

void OpSetBuildOptions(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Slots 1 to 7 hold the single options and the option bytes follow from slot 8, in the order of
  // the offsets in VORAApiSetBuildOptions.
  BuildOptionsArgs in;
  in.first = args.Pointer<const std::int32_t>(1);
  in.last = args.Pointer<const std::int32_t>(2);
  in.headerFlag = args.Pointer<const std::uint8_t>(3);
  in.recordsPerPage = args.Pointer<const std::int32_t>(4);
  in.rangeCode = args.Pointer<const std::int32_t>(5);
  in.copyFitMethod = args.Pointer<const std::int32_t>(6);
  in.passSelection = args.Pointer<const std::uint32_t>(7);
  for (std::size_t i = 0; i < std::size(in.options); ++i)
    in.options[i] = args.Pointer<const std::uint8_t>(8 + i);
  SetCallerStatus(caller, VORAApiSetBuildOptions(in));
}

// This entry and the next three differ only in the driver number they pass; none of them reads an
// argument.
void OpBuildWithDriver11001(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiBuildWithDriver(11001));
}
void OpBuildWithDriver11007(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiBuildWithDriver(11007));
}
void OpBuildWithDriver11010(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiBuildWithDriver(11010));
}
void OpBuildWithDriver11011(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiBuildWithDriver(11011));
}

void OpMergeIntoDocument(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiMergeIntoDocument());
}

void OpBuildPreflightReport(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiBuildPreflightReport(args.Pointer<const char>(1), args.Pointer<const char>(2),
                                          args.Pointer<const std::uint32_t>(3),
                                          args.Pointer<const std::uint8_t>(4),
                                          args.Pointer<const std::uint8_t>(5)));
}

void OpSetRecordCopies(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiSetRecordCopies(args.Pointer<const std::uint16_t>(1),
                                     args.Pointer<const std::uint32_t>(2),
                                     args.Pointer<const PMString>(3), args.Pointer<std::int32_t>(4),
                                     args.Pointer<std::uint32_t>(5), args.Pointer<PMString>(6)));
}

// Slots 1 to 7 are inputs and 8 to 13 outputs. The option values are 16 bits wide both ways, while
// the other numbers are 32 bits.
void OpLabelSort(ModuleCallerRecord* caller, const ApiArgs& args) {
  LabelSortArgs in;
  in.document = args.Pointer<const UIDRef>(1);
  in.showDialog = args.Pointer<const std::uint16_t>(2);
  in.columns = args.Pointer<const std::int32_t>(3);
  in.rows = args.Pointer<const std::int32_t>(4);
  in.order = args.Pointer<const std::int32_t>(5);
  in.option1 = args.Pointer<const std::uint16_t>(6);
  in.option2 = args.Pointer<const std::uint16_t>(7);
  in.cancelled = args.Pointer<std::int32_t>(8);
  in.columnsOut = args.Pointer<std::int32_t>(9);
  in.rowsOut = args.Pointer<std::int32_t>(10);
  in.orderOut = args.Pointer<std::int32_t>(11);
  in.option1Out = args.Pointer<std::uint16_t>(12);
  in.option2Out = args.Pointer<std::uint16_t>(13);
  SetCallerStatus(caller, VORAApiLabelSort(in));
}

void OpGetRunResults(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiGetRunResults(args.Pointer<std::int32_t>(1), args.Pointer<std::int32_t>(2),
                                   args.Pointer<std::int32_t>(3), args.Pointer<std::uint32_t>(4)));
}

// Slots 1 and 2 carry the message number and the kind filter, so the outputs start at 3.
void OpGetRunMessage(ModuleCallerRecord* caller, const ApiArgs& args) {
  RunMessageOutputs out;
  out.kind = args.Pointer<std::int32_t>(3);
  out.number = args.Pointer<std::int32_t>(4);
  out.label = args.Pointer<unsigned char>(5);
  out.item = args.Pointer<UIDRef>(6);
  out.text = args.Pointer<char*>(7);
  SetCallerStatus(caller, VORAApiGetRunMessage(args.Pointer<const std::int32_t>(1),
                                               args.Pointer<const std::int32_t>(2), out));
}

void OpGetOutputDocumentPath(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiGetOutputDocumentPath(args.Pointer<PMString>(1)));
}

// Slot 1 is the index, so text n is found in slot n + 2. Slots 5 and 6 take pointers to new
// blocks; the other text slots are buffers the sender provides.
void OpGetJobEntry(ModuleCallerRecord* caller, const ApiArgs& args) {
  JobEntryOutputs out;
  for (std::size_t i = 0; i < 3; ++i) out.texts012[i] = args.Pointer<unsigned char>(2 + i);
  out.text3 = args.Pointer<char*>(5);
  out.text4 = args.Pointer<char*>(6);
  out.text5 = args.Pointer<unsigned char>(7);
  SetCallerStatus(caller, VORAApiGetJobEntry(args.Pointer<const std::uint32_t>(1), out));
}

// There is no index here, so text n is in slot n + 1, one lower than in OpGetJobEntry.
void OpAddJobEntry(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller,
      VORAApiAddJobEntry(args.Pointer<const unsigned char>(1), args.Pointer<const unsigned char>(2),
                         args.Pointer<const unsigned char>(3), args.Pointer<const char>(4),
                         args.Pointer<const char>(5), args.Pointer<const unsigned char>(6)));
}

void OpSetPassOptions(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiSetPassOptions(
                      args.Pointer<const std::int32_t>(1), args.Pointer<const std::int32_t>(2),
                      args.Pointer<const std::int32_t>(3), args.Pointer<const std::uint32_t>(4),
                      args.Pointer<const std::uint8_t>(5), args.Pointer<const std::uint8_t>(6)));
}

void OpPullSelection(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiPullSelection());
}

void OpSetGeneralFlags(ModuleCallerRecord* caller, const ApiArgs& args) {
  const std::uint8_t* flags[kGeneralFlagCount];
  for (int i = 0; i < kGeneralFlagCount; ++i) flags[i] = args.Pointer<const std::uint8_t>(1 + i);
  SetCallerStatus(caller, VORAApiSetGeneralFlags(flags));
}

void OpGetGeneralFlags(ModuleCallerRecord* caller, const ApiArgs& args) {
  std::uint8_t* flags[kGeneralFlagCount];
  for (int i = 0; i < kGeneralFlagCount; ++i) flags[i] = args.Pointer<std::uint8_t>(1 + i);
  SetCallerStatus(caller, VORAApiGetGeneralFlags(flags));
}

void OpSetNamingOptions(ModuleCallerRecord* caller, const ApiArgs& args) {
  NamingOptionsIn in;
  in.markMissing = args.Pointer<const std::uint8_t>(1);
  in.oversetFrames = args.Pointer<const std::uint8_t>(2);
  in.fileProblems = args.Pointer<const std::uint8_t>(3);
  in.byte8713 = args.Pointer<const std::uint8_t>(4);
  in.separator = args.Pointer<const unsigned char>(5);
  in.option8718 = args.Pointer<const std::uint8_t>(6);
  SetCallerStatus(caller, VORAApiSetNamingOptions(in));
}

void OpGetNamingOptions(ModuleCallerRecord* caller, const ApiArgs& args) {
  NamingOptions out;
  out.markMissing = args.Pointer<std::uint8_t>(1);
  out.oversetFrames = args.Pointer<std::uint8_t>(2);
  out.fileProblems = args.Pointer<std::uint8_t>(3);
  out.byte8713 = args.Pointer<std::uint8_t>(4);
  out.separator = args.Pointer<PMString>(5);
  out.option8718 = args.Pointer<std::uint8_t>(6);
  SetCallerStatus(caller, VORAApiGetNamingOptions(out));
}

// Uses the same slot numbers as OpGetOutputNaming, but the texts come in as Pascal strings and go
// out as PMString objects.
void OpSetOutputNaming(ModuleCallerRecord* caller, const ApiArgs& args) {
  OutputNamingIn in;
  in.extension = args.Pointer<const unsigned char>(2);
  in.affixAfter = args.Pointer<const std::uint8_t>(3);
  in.affix = args.Pointer<const unsigned char>(4);
  in.pagesPerFile = args.Pointer<const std::int32_t>(5);
  for (std::size_t i = 0; i < std::size(in.options); ++i)
    in.options[i] = args.Pointer<const std::uint8_t>(6 + i);
  SetCallerStatus(caller, VORAApiSetOutputNaming(args.Pointer<const std::int32_t>(1), in));
}

void OpGetOutputNaming(ModuleCallerRecord* caller, const ApiArgs& args) {
  OutputNaming out;
  out.extension = args.Pointer<PMString>(2);
  out.affixAfter = args.Pointer<std::uint8_t>(3);
  out.affix = args.Pointer<PMString>(4);
  out.pagesPerFile = args.Pointer<std::int32_t>(5);
  for (std::size_t i = 0; i < std::size(out.options); ++i)
    out.options[i] = args.Pointer<std::uint8_t>(6 + i);
  SetCallerStatus(caller, VORAApiGetOutputNaming(args.Pointer<const std::int32_t>(1), out));
}

// Takes Pascal strings, while OpGetSubstitutionTexts fills PMString objects in the same slots.
void OpSetSubstitutionTexts(ModuleCallerRecord* caller, const ApiArgs& args) {
  const unsigned char* texts[kSubstitutionTextArgCount];
  for (int i = 0; i < kSubstitutionTextArgCount; ++i)
    texts[i] = args.Pointer<const unsigned char>(1 + i);
  SetCallerStatus(caller, VORAApiSetSubstitutionTexts(texts));
}

void OpGetSubstitutionTexts(ModuleCallerRecord* caller, const ApiArgs& args) {
  PMString* texts[kSubstitutionTextArgCount];
  for (int i = 0; i < kSubstitutionTextArgCount; ++i) texts[i] = args.Pointer<PMString>(1 + i);
  SetCallerStatus(caller, VORAApiGetSubstitutionTexts(texts));
}

void OpSetPanelFlags(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiSetPanelFlags(args.Pointer<const std::uint8_t>(1),
                                               args.Pointer<const std::uint8_t>(2)));
}

// The folder comes first and the flags start at slot 2, whereas OpGetAssetSearchOptions has the
// flags from slot 1.
void OpAddAssetSearchFolder(ModuleCallerRecord* caller, const ApiArgs& args) {
  const std::uint8_t* flags[kAssetSearchFlagCount];
  for (int i = 0; i < kAssetSearchFlagCount; ++i)
    flags[i] = args.Pointer<const std::uint8_t>(2 + i);
  SetCallerStatus(caller, VORAApiAddAssetSearchFolder(args.Pointer<const IDFile>(1), flags));
}

void OpClearAssetSearchFolders(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiClearAssetSearchFolders());
}

// The folder list sits at the fixed slot 5, right after four flags; a further flag would collide
// with it.
void OpGetAssetSearchOptions(ModuleCallerRecord* caller, const ApiArgs& args) {
  std::uint8_t* flags[kAssetSearchFlagCount];
  for (int i = 0; i < kAssetSearchFlagCount; ++i) flags[i] = args.Pointer<std::uint8_t>(1 + i);
  SetCallerStatus(caller,
                  VORAApiGetAssetSearchOptions(flags, args.Pointer<std::vector<PMString>>(5)));
}
