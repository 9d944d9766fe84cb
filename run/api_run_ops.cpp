/*
 * Carries out engine API requests on a record run: applying record ranges, building their pages,
 * handling the working copy and template, answering page queries, and working with items,
 * resources and files. An operation reads its arguments from ApiArgs, hands them to the engine's
 * run functions, fills the sender's output slots and answers through SetCallerStatus. Failures
 * travel on two paths: the caller status speaks for the request, while errors of the engine's own
 * steps go into Globals().errorWord, so an operation can answer kApiDone and still leave an error
 * there. The operations share the run's state behind the VORARun setters and getters, the
 * preferences and the engine globals, so what one request sets stays in force for later ones.
 * Flags, values and pointers are separate argument lists: flags count from 0, values and pointers
 * from 1.
 */
#include "run/api_run_ops.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/file_layer.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/page_item_helpers.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/embedded_ddf.h"
#include "data/record_range.h"
#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/object/interface_ptr.h"
#include "reports/item_data.h"
#include "run/api_data_ops.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/placed_pictures.h"
#include "run/preflight_check.h"
#include "run/record_copies.h"
#include "run/record_pages.h"
#include "run/record_passes.h"
#include "run/run_checks.h"
#include "run/run_engine_ops.h"
#include "run/run_lists.h"
#include "run/run_queries.h"
#include "run/template_document.h"
#include "run/work_folders.h"

namespace {

// The error alert a record range gives when it mixed pages of records with pages past the
// data while the single-record check is on.
constexpr std::int32_t kPageMixAlert = 198;
// The pages-per-file limit when the preferences set none.
constexpr std::int64_t kNoPageLimitPages = 250;

// The modules whose question after the resource check also names the created items
// (first count) or those of them with links (second count).
constexpr std::uint32_t kCreatedItemsModule = kModuleZrkD;
// Compared with the module code in the caller's record by OpResourceCheck; a module in neither
// list is asked only about links, text frames and fonts.
constexpr std::uint32_t kLinkedItemsModules[] = {kModuleZRKf, kModuleZRKh};

// A sender's input, or the fallback when the slot is null.
template <class T>
T ValueOr(const T* in, T fallback) {
  // The fallback stands in only for a null slot; a sent 0 is kept as 0.
  return in ? *in : fallback;
}

std::int16_t Status16(std::int32_t status) {
  // Only the low 16 bits survive, so this suits statuses from -32768 to 32767.
  return static_cast<std::int16_t>(status);
}

// A failure of the engine steps these operations start is the engine's, not the request's:
// it goes to the error word, which the dispatcher's epilogue reports.
void KeepError(std::int16_t err) {
  // Overwrites whatever error is stored, so callers pass only statuses that are not 0; a later
  // success then does not wipe an earlier error.
  Globals().errorWord = err;
}

// The referenced document opened as a document; null for a null, invalid or other object.
InterfacePtr<IDocument> OpenedDocument(const UIDRef* document) {
  // The null test must come first, since the validity test already reads through the pointer.
  if (!document || !document->IsValid()) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(*document);
}

// One step of a remap walk over a skipped record: the table entry at the index, or -2.
std::int64_t MappedAt(std::int64_t index) {
  // An index the table cannot hold comes back unchanged. Record 0 thus becomes index -1, stays -1
  // and ends as record 0 again in MapRangeEnd.
  if (index < 0 || index > INT32_MAX) return index;
  return MapRecordNumber(static_cast<std::int32_t>(index), 0);
}

// Maps a 1-based record through the remap table. A skipped record is left behind, when the
// sender does not keep them, by walking in the direction given while the walk stays inside
// the table.
void MapRangeEnd(std::int32_t* record, bool keepSkipped, int direction) {
  if (!record) return;
  // Widened before subtracting, because the lowest 32-bit record minus 1 would overflow.
  const std::int64_t start = static_cast<std::int64_t>(*record) - 1;
  std::int64_t mapped = MappedAt(start);
  // With keepSkipped the marker itself goes through, and the sender gets kSkippedRecord + 1 as its
  // sign of a skipped record.
  if (!keepSkipped && mapped == kSkippedRecord) {
    const std::int64_t count = RecordRemapTable().count;
    // The walk begins one step beyond the skipped entry and is bounded by the table, not by the
    // other end of the range. Example with direction 1: record 5 is index 4; if entries 4 and 5
    // are skipped and entry 6 holds 9, the result is record 10. When no kept entry is found,
    // mapped still holds the marker.
    for (std::int64_t r = start + direction; r >= 0 && r < count; r += direction) {
      mapped = MappedAt(r);
      if (mapped != kSkippedRecord) break;
    }
  }
  *record = static_cast<std::int32_t>(mapped + 1);
}

}  // namespace

// --- Shared --------------------------------------------------------------------------------

void OpenApiDataFileFor(ModuleCallerRecord* caller, const char* path, void* count) {
  // The status is set before anything else, so a file that does not open returns with the count
  // and the two header fields untouched.
  const std::int16_t status = VORAApiOpenDataFile(path);
  SetCallerStatus(caller, status);
  if (status != kApiDone) return;
  std::uint32_t records = 0;
  std::int16_t state = kSourceUsable;
  // A counting error does not change the status already given: it goes to kCallerCountError, and
  // the count is written all the same, starting from 0. The state is needed only to make the call
  // and is not passed on.
  const std::int16_t err = CountCurrentDataRecords(1, &records, &state);
  // The count slot is an untyped pointer, so the four bytes are copied instead of stored through a
  // typed pointer that would assume alignment.
  if (count) std::memcpy(count, &records, sizeof records);
  WriteBlockField<std::uint16_t>(caller, kCallerHeaderFlag, Prefs().recordBaseOne);
  WriteBlockField<std::uint16_t>(caller, kCallerCountError, static_cast<std::uint16_t>(err));
}

// The code is the name's position in the table: "None" is 0, "PDF" is 3, "JDT" is 8. A null or
// unknown name also gives 0, so it cannot be told from "None". Reordering the table or inserting
// into its middle would change the codes handed to VORAMakeOutputFileName.
std::uint32_t OutputFormatCodeByName(ConstStr255Param name) {
  // EqualCStrPStr answers 0 for a match, hence the comparison with 0 in the loop.
  static constexpr const char* kNames[] = {"None", "Native", "EPS", "PDF", "PostScript",
                                           "PPML", "VIPP",   "VPS", "JDT"};
  if (!name) return 0;
  for (std::uint32_t code = 0; code < std::size(kNames); ++code) {
    if (EqualCStrPStr(kNames[code], name) == 0) return code;
  }
  return 0;
}

// --- Record ranges and pages ---------------------------------------------------------------

void OpApplyRecordRange(ModuleCallerRecord* caller, const ApiArgs& args) {
  // The passes take their range from the run's state and not from parameters, so these setters
  // have to come before VORAApplyRecordPasses. Done steps restart at 0 for each range and are read
  // back at the end as the processed count.
  VORARunSetCurrentRecord(args.Value(1));
  VORARunSetDoneSteps(0);
  // The sender's difference can pass the 32 bits; the run keeps at most its record count.
  const std::int64_t steps = static_cast<std::int64_t>(args.Value(2)) - args.Value(1);
  // The total is the plain difference of the two values: 10 and 25 give 15 steps. Clamping matters
  // only at the extremes: -2147483648 and 1 differ by 2147483649, which becomes 2147483647 instead
  // of wrapping to a negative number.
  VORARunSetTotalSteps(
      static_cast<std::int32_t>(std::clamp<std::int64_t>(steps, INT32_MIN, INT32_MAX)));
  VORARunSetRecordsPerPage(args.Value(3));
  VORARunSetRangeMode(args.Value(4));

  // These two flags are stored anew by each request, while a margin whose slot is null keeps the
  // value of an earlier request.
  EngineGlobals& g = Globals();
  g.recordPlacedPictures = args.Flag(1);
  g.matchPlacedGeometry = args.Flag(2);
  // Page margins 1 to 4, then the inset's 5 and 6; a null slot keeps its margin.
  static constexpr std::size_t kMarginSlots[kOverhangLimitCount] = {4, 6, 3, 5, 7, 8};
  // The index is the margin and the entry is its pointer slot, so the slots are not in margin
  // order: the first margin comes from slot 4, the second from slot 6, the third from slot 3.
  for (std::size_t i = 0; i < std::size(kMarginSlots); ++i) {
    if (const auto* margin = args.Pointer<const std::int32_t>(kMarginSlots[i]))
      g.overhangLimits[i] = *margin;
  }

  // Abort is kept apart from the error word: only an abort above 0 makes the request fail, while
  // an error of the passes stays in the error word with the status done.
  std::int16_t abort = 0;
  const UIDRef* document = args.Pointer<const UIDRef>(1);
  // The current error word goes in and the result replaces it, and VORARunNotePageMix continues
  // the same chain. A null document slot is passed as an invalid reference.
  g.errorWord = VORAApplyRecordPasses(document ? *document : UIDRef(),
                                      static_cast<std::uint32_t>(Prefs().linkReportScope),
                                      args.Flag(0), args.Flag(3), &abort, g.errorWord);
  g.errorWord = VORARunNotePageMix(g.errorWord);

  std::uint16_t pageMix = 0;
  std::uint16_t singleRecordCheck = 0;
  VORARunGetPageMixFlag(&pageMix);
  VORARunGetSingleRecordCheck(&singleRecordCheck);
  if (pageMix == 1 && singleRecordCheck == 1) {
    VORAErrorAlert(nullptr, kPageMixAlert);
    // Switching the check off after the alert keeps later ranges from raising it again until
    // something switches the check back on.
    VORARunSetSingleRecordCheck(0);
  }
  // Written after an abort too, so the sender learns how many steps were done before it.
  if (auto* processed = args.Pointer<std::uint32_t>(2)) {
    std::int32_t done = 0;
    VORARunGetDoneSteps(&done);
    *processed = static_cast<std::uint32_t>(done);
  }
  SetCallerStatus(caller, abort > 0 ? kApiFailed : kApiDone);
}

// Prepares the document, settles how many record groups one step builds, then builds the pages.
// The passes run before the page map is reset and the template pages are counted, so the refusal
// for a missing page count comes after they have already worked on the document.
void OpBuildRangePages(ModuleCallerRecord* caller, const ApiArgs& args) {
  const UIDRef* document = args.Pointer<const UIDRef>(1);
  // Without the block or a document that opens there is nothing to build into, and the page
  // limit below has no template pages to divide by.
  const InterfacePtr<IDocument> doc = OpenedDocument(document);
  // Once past this test the document pointer is not null, since OpenedDocument gives nothing for a
  // null one; the later uses of *document rely on that.
  if (!args.Block() || !doc) return SetCallerStatus(caller, kApiNoDocument);

  EngineGlobals& g = Globals();
  const PrefsBlock& prefs = Prefs();
  if (prefs.trimLinkSelection) {
    VORASmartTagsPass(doc.get());
    g.smartTagsDone = 1;
  }
  // Runs after the smart tags pass when both are wanted.
  if (args.Flag(0)) VORAOptimizePass(*document);
  g.errorWord = VORAResetPageMap(document, g.errorWord);

  std::int32_t templatePages = 0;
  VORARunGetTemplatePageCount(&templatePages);
  // The count is the divisor of the group calculation below, so 0 must not get past this point.
  if (templatePages <= 0) return SetCallerStatus(caller, kApiNoDocument);

  std::int64_t groups = 1;
  // More than one group per step is allowed only when the sender asks for it and no page rules
  // exist; otherwise the step stays at one group.
  if (args.Flag(2) && VORARunGetPageRuleCount() == 0) {
    const std::int64_t limit = prefs.u8_8692 ? kNoPageLimitPages : prefs.i32_8696;
    // The division rounds up: a limit of 250 with 4 template pages gives 253 / 4 = 63 groups. The
    // sender's value then caps this, so a request for 20 gives 20.
    groups = std::min<std::int64_t>((limit - 1 + templatePages) / templatePages, args.Value(1));
    // A step of no groups builds nothing and would still answer done.
    groups = std::max<std::int64_t>(groups, 1);
  }
  VORARunSetGroupsPerStep(static_cast<std::int32_t>(groups));

  g.errorWord = VORABuildRecordPages(document, prefs.u8_8692 == 1 ? 1 : 0, args.Flag(1),
                                     args.Flag(3), 1, args.Flag(4), g.errorWord);
  // An error from building is left in the error word; reaching this line answers done either way.
  SetCallerStatus(caller, kApiDone);
}

void OpSetSequenceWindow(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Both ends are stored as sent, with no check here of their order or range.
  VORARunSetSequenceStart(args.Value(1));
  VORARunSetSequenceEnd(args.Value(2));
  SetCallerStatus(caller, kApiDone);
}

void OpMapRecordRange(ModuleCallerRecord* caller, const ApiArgs& args) {
  const bool keepSkipped = ValueOr<std::uint16_t>(args.Pointer<const std::uint16_t>(7), 0) != 0;
  // Slots 1 and 2 are both input and output. The first record walks up and the last walks down, so
  // skipped records at the ends move the range inward. The ends are mapped independently, and
  // neither walk stops at the other end.
  MapRangeEnd(args.Pointer<std::int32_t>(1), keepSkipped, 1);
  MapRangeEnd(args.Pointer<std::int32_t>(2), keepSkipped, -1);
  const EngineGlobals& g = Globals();
  if (auto* first = args.Pointer<std::int32_t>(3)) *first = g.effectiveFrom;
  if (auto* last = args.Pointer<std::int32_t>(4)) *last = g.effectiveTo;
  if (auto* mode = args.Pointer<std::int32_t>(5)) *mode = Prefs().i32_8560;
  if (auto* labelSort = args.Pointer<std::uint16_t>(6)) *labelSort = Prefs().u16_26132;
  SetCallerStatus(caller, kApiDone);
}

void OpGroupCopies(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (auto* list = args.Pointer<const std::uint32_t*>(1)) {
    // The sender gets a pointer into the list's own storage, not a copy: it must not free it, and
    // the pointer lasts only until the list changes. An empty list gives null, because data() of
    // an empty vector need not be null.
    const std::vector<std::uint32_t>& copies = GroupCopiesList();
    *list = copies.empty() ? nullptr : copies.data();
  }
  SetCallerStatus(caller, kApiDone);
}

// --- The working copy and the template -----------------------------------------------------

void OpPrepareWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Answers done even when preparing fails; the failure is reported through the error word alone.
  // The other open, close and set operations of this section do the same, except
  // OpRestorePageMapFor, which answers its step's status directly.
  std::int16_t err = VORAPrepareTemplateCopy(args.Pointer<const UIDRef>(1), args.Flag(0));
  if (err != 0) KeepError(err);
  SetCallerStatus(caller, kApiDone);
}

void OpOpenWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (const std::int16_t err = VORAApiOpenWorkingCopy(args.Pointer<UIDRef>(1), 0)) KeepError(err);
  SetCallerStatus(caller, kApiDone);
}

void OpCloseWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args) {
  UIDRef* document = args.Pointer<UIDRef>(1);
  UIDRef open;
  VORARunGetTemplateCopy(&open);
  // With no working copy open, the sender's reference is cleared before the close call, so it does
  // not go in with a stale document.
  if (!open.IsValid()) ClearOutput(document);
  if (const std::int16_t err = VORAApiCloseWorkingCopy(document, 0)) KeepError(err);
  SetCallerStatus(caller, kApiDone);
}

void OpSetTemplateDocument(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (const std::int16_t err = VORASetTemplateDocument(args.Pointer<const UIDRef>(1), 0))
    KeepError(err);
  SetCallerStatus(caller, kApiDone);
}

void OpOpenTemplateDocument(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (const std::int16_t err = VORAOpenTemplateDocument(args.Pointer<UIDRef>(1), 0)) KeepError(err);
  SetCallerStatus(caller, kApiDone);
}

void OpRestorePageMapFor(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORARestorePageMapFor(args.Pointer<const UIDRef>(1), nullptr, 0));
}

// --- Page queries of a driver --------------------------------------------------------------

void OpCountPageGroups(ModuleCallerRecord* caller, const ApiArgs& args) {
  // This and the following page queries test no slots themselves: the sender's pointers, null ones
  // included, go on to the query, and its status becomes the answer.
  SetCallerStatus(
      caller, VORAApiCountPageGroups(args.Pointer<const UIDRef>(1), args.Value(1), args.Value(2),
                                     args.Pointer<std::uint32_t>(2), args.Pointer<std::uint32_t>(3),
                                     args.Pointer<std::uint32_t>(4)));
}

void OpListDataPages(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiListDataPages(args.Pointer<UIDRef>(1), args.Value(1),
                                               args.Value(2), args.Pointer<std::uint32_t*>(2),
                                               args.Pointer<std::uint32_t*>(3)));
}

void OpPageGroupInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiGetPageGroupInfo(
                      args.Pointer<const UIDRef>(1), args.Value(1), args.Pointer<std::uint8_t>(2),
                      args.Pointer<std::uint32_t>(3), args.Pointer<std::uint32_t>(4),
                      args.Pointer<std::uint32_t>(5), args.Pointer<std::uint32_t>(6),
                      args.Pointer<std::uint32_t>(7), args.Pointer<std::uint32_t>(8)));
}

void OpPageInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiGetPageInfo(args.Pointer<const UIDRef>(1), args.Value(1),
                                 args.Pointer<std::uint32_t>(2), args.Pointer<std::uint32_t>(3),
                                 args.Pointer<std::uint32_t>(4), args.Pointer<std::uint32_t>(5)));
}

void OpControlBoxText(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiGetControlBoxText(args.Pointer<UIDRef>(1), args.Value(1), args.Value(2),
                                           args.Pointer<char*>(2), args.Pointer<std::uint16_t>(3)));
}

void OpMarkPage(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiMarkPage(args.Pointer<const UIDRef>(1), args.Pointer<const std::int32_t>(2)));
}

void OpCheckPreflightInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  Status16(VORACheckPreflightInfo(
                      args.Pointer<const UIDRef>(1), args.Pointer<const std::uint32_t>(2),
                      args.Pointer<const std::uint32_t>(3), args.Pointer<const std::uint32_t>(4),
                      args.Pointer<const std::uint32_t>(5), args.Pointer<std::uint8_t>(6),
                      args.Pointer<std::uint8_t>(7))));
}

// --- Documents, items and their links ------------------------------------------------------

void OpDeleteGroupPictures(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* aborted = ClearOutput(args.Pointer<std::uint8_t>(2));
  std::int16_t abort = 0;
  // The temporary InterfacePtr lives until the end of this full statement, so the raw pointer from
  // get() stays valid during the pass. A document that does not open is passed as null.
  const std::int32_t status =
      VORADeleteGroupPicturesPass(OpenedDocument(args.Pointer<const UIDRef>(1)).get(), &abort);
  if (aborted) *aborted = static_cast<std::uint8_t>(abort);
  SetCallerStatus(caller, Status16(status));
}

void OpDocumentHasLinks(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* hasLinks = ClearOutput(args.Pointer<std::uint8_t>(2));
  // A local receives the result, so the query gets a valid address even when the sender's slot is
  // null.
  std::uint8_t found = 0;
  const std::int32_t status = VORADocumentHasLinks(args.Pointer<const UIDRef>(1), &found);
  if (hasLinks) *hasLinks = found;
  SetCallerStatus(caller, Status16(status));
}

void OpMasterHasLinks(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiMasterHasLinks(args.Pointer<const UIDRef>(1),
                                                ClearOutput(args.Pointer<std::uint8_t>(2))));
}

void OpFrameExtraction(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiGetFrameExtraction(args.Pointer<const UIDRef>(1),
                                            ClearOutput(args.Pointer<std::uint16_t>(2)), nullptr));
}

void OpFindNamedObject(ModuleCallerRecord* caller, const ApiArgs& args) {
  const UIDRef document = DocumentOrFront(args.Pointer<const UIDRef>(1));
  // A null pointer, not an invalid reference, tells the search that there is neither a given nor a
  // front document.
  SetCallerStatus(
      caller, Status16(VORAFindNamedObject(
                  document.IsValid() ? &document : nullptr, args.Pointer<const unsigned char>(2),
                  args.Pointer<const std::uint32_t>(3), args.Pointer<UIDRef>(4))));
}

void OpSetItemName(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* item = args.Pointer<const UIDRef>(1);
  const auto* name = args.Pointer<const unsigned char>(2);
  if (!item || !name) return SetCallerStatus(caller, kApiFailed);
  SetCallerStatus(caller, Status16(VORASetItemName(*item, name)));
}

void OpGetItemName(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* item = args.Pointer<const UIDRef>(1);
  auto* name = args.Pointer<unsigned char>(2);
  if (!item || !name) return SetCallerStatus(caller, kApiFailed);
  SetCallerStatus(caller, Status16(VORAGetItemName(*item, name)));
}

void OpImagePassThrough(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (auto* passThrough = args.Pointer<std::uint16_t>(2)) {
    // A missing item reads as 0, and the status is done in either case.
    const auto* item = args.Pointer<const UIDRef>(1);
    *passThrough = item && IsImagePassThrough(*item) ? 1 : 0;
  }
  SetCallerStatus(caller, kApiDone);
}

void OpSetPdfPageNumber(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* item = args.Pointer<const UIDRef>(1);
  const auto* page = args.Pointer<const std::uint32_t>(2);
  // Without both arguments nothing is tagged, yet the request still answers done.
  if (item && page) SetPDFPageNumberTag(*item, *page);
  SetCallerStatus(caller, kApiDone);
}

// Finds the picture record through the index tagged on the item and copies its fields into
// whichever slots the sender gave. The tag is read first and also fills slot 9, so that output can
// be set even when the request then fails.
void OpPlacedPictureOfItem(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* item = args.Pointer<const UIDRef>(1);
  std::uint32_t index = 0;
  if (!item || GetItemIdTag(*item, &index, args.Pointer<std::uint16_t>(9)) != 1)
    return SetCallerStatus(caller, kApiFailed);
  // Items keep their index after the report phase has emptied the list.
  const PlacedPictureList& pictures = PlacedPictures();
  // The tagged index may outlive the list, so it must be checked against the present count before
  // the record is read.
  if (index >= pictures.Count()) return SetCallerStatus(caller, kApiFailed);
  const PlacedPictureRecord& record = pictures[index];

  // The path is handed over as a block of its own, made for this call, so it does not depend on
  // the list staying filled.
  if (auto* path = args.Pointer<char*>(2)) *path = NewPathBlock(record.path.GetUtf8String());
  if (auto* childClass = args.Pointer<std::int32_t>(3))
    *childClass = static_cast<std::int32_t>(record.childClass.Get());
  if (auto* bounds = args.Pointer<PMRect>(4)) *bounds = record.childBounds;
  for (std::size_t i = 0; i < kPlacedTransformValueCount; ++i) {
    // Value i goes to slot 5 + i. Slot 9 is already taken by the tag, which leaves room for four
    // values, in slots 5 to 8.
    if (auto* value = args.Pointer<double>(5 + i)) *value = record.childValues[i];
  }
  SetCallerStatus(caller, kApiDone);
}

void OpTransferDocumentDdf(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* source = args.Pointer<const UIDRef>(1);
  const auto* target = args.Pointer<const UIDRef>(2);
  if (!source || !target) return SetCallerStatus(caller, kApiFailed);
  // Takes the name when the sender gave no slot for it, so the transfer has a buffer to write to
  // in both cases.
  Str255 scratch;
  auto* name = args.Pointer<unsigned char>(4);
  SetCallerStatus(caller,
                  TransferDocumentDdf(*source, *target, args.Pointer<const std::uint16_t>(3),
                                      name ? name : scratch));
}

// --- Resources and fonts -------------------------------------------------------------------

void OpResourceCheck(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Checks the document, reads the problem counts, asks the user if there is something to ask,
  // then empties the lists and notifies the calling module. The counts and the question must come
  // before the clearing, which discards what they are based on.
  EngineGlobals& g = Globals();
  auto* answerOut = args.Pointer<std::uint8_t>(6);
  // A null level means 1. Whether the sender gave an answer slot is itself passed to the check, as
  // 1 or 0.
  const std::uint8_t level = ValueOr<std::uint8_t>(args.Pointer<const std::uint8_t>(5), 1);
  g.errorWord = VORACheckDocumentResources(args.Pointer<const UIDRef>(1), level, answerOut ? 1 : 0,
                                           g.errorWord);
  std::uint32_t links = 0;
  std::uint32_t textFrames = 0;
  std::uint32_t fonts = 0;
  VORARunGetLinkProblemCount(&links);
  VORARunGetTextFrameProblemCount(&textFrames);
  VORARunGetFontProblemCount(&fonts);
  std::uint32_t created = 0;
  std::uint32_t withLinks = 0;
  const auto* countsWanted = args.Pointer<const std::uint8_t>(7);
  // A null slot 7 counts as wanted. When the sender declines or the preference is off, both counts
  // stay 0 and cannot cause a question.
  if ((!countsWanted || *countsWanted != 0) && Prefs().u8_8559)
    VORARunGetResourceCheckCounts(&created, &withLinks);

  const std::uint32_t code = ReadBlockField<std::uint32_t>(caller, kCallerModuleCode);
  // The module code decides only whether these counts alone are reason enough to ask. Once the
  // question is asked for another reason, such as a font problem, the prompt gets created and
  // linked items for every module.
  const bool namesCreated = created > 0 && code == kCreatedItemsModule;
  const bool namesLinked =
      withLinks > 0 && std::find(std::begin(kLinkedItemsModules), std::end(kLinkedItemsModules),
                                 code) != std::end(kLinkedItemsModules);
  std::uint8_t answer = 0;
  if (args.Flag(0) && (links > 0 || textFrames > 0 || fonts > 0 || namesCreated || namesLinked)) {
    // Only a prompt result of 1 counts as yes; other results, and a question not asked, give 0.
    answer = VORAResourceCheckPrompt(code, links > 0, textFrames > 0, fonts > 0, created > 0,
                                     withLinks > 0) == 1
                 ? 1
                 : 0;
  }
  // The sender reads its answer here as well as in the notice.
  if (answerOut) *answerOut = answer;

  VORAClearLinkProblemList();
  VORAClearTextFrameProblemList();
  VORAClearFontProblemList();
  VORAClearResourceCheckCounts();
  // Comes last, so the module is told once the answer is stored and the lists are empty.
  VORANotifyCallerModule(answer, g.errorWord);
  SetCallerStatus(caller, kApiDone);
}

void OpCollectDocumentFonts(ModuleCallerRecord* caller, const ApiArgs& args) {
  EngineGlobals& g = Globals();
  // A null slot 5 means 1. The error goes to the module's notice as well as the error word, while
  // the status is done regardless.
  g.errorWord = VORAApiCollectDocumentFonts(
      args.Pointer<const UIDRef>(1), args.Pointer<const char>(2), args.Pointer<void*>(3),
      args.Pointer<std::uint32_t>(4), ValueOr<std::uint8_t>(args.Pointer<const std::uint8_t>(5), 1),
      g.errorWord);
  VORANotifyCallerModule(0, g.errorWord);
  SetCallerStatus(caller, kApiDone);
}

// --- Files, folders and names --------------------------------------------------------------

void OpWorkFolderPath(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* path = args.Pointer<char*>(1);
  if (!path) return SetCallerStatus(caller, kApiFailed);
  SetCallerStatus(caller, VORAGetWorkFolderPath(kWorkFolderName, path));
}

void OpOutputFileName(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* name = args.Pointer<unsigned char>(4);
  if (!name) return SetCallerStatus(caller, kApiFailed);
  // A null or unknown format name is no failure here: it is passed on as code 0.
  SetCallerStatus(
      caller, VORAMakeOutputFileName(OutputFormatCodeByName(args.Pointer<const unsigned char>(1)),
                                     args.Pointer<const unsigned char>(2),
                                     args.Pointer<const unsigned char>(3), name));
}

void OpOpenDataFileForPass(ModuleCallerRecord* caller, const ApiArgs& args) {
  const char* path = args.Pointer<const char>(1);
  if (!path) return SetCallerStatus(caller, kApiFailed);
  OpenApiDataFileFor(caller, path, args.Pointer<std::uint32_t>(2));
}

void OpSetStoredFile(ModuleCallerRecord* caller, const ApiArgs& args) {
  // A null file leaves the stored one in place; removing it is left to OpClearPendingFlag.
  if (const auto* file = args.Pointer<const IDFile>(1)) VORASetStoredFile(*file);
  SetCallerStatus(caller, kApiDone);
}

void OpClearPendingFlag(ModuleCallerRecord* caller, const ApiArgs&) {
  VORAClearStoredFile();
  SetCallerStatus(caller, kApiDone);
}

void OpSetRunLogPath(ModuleCallerRecord* caller, const ApiArgs& args) {
  EngineGlobals& g = Globals();
  // The old path is freed and nulled before any check, so a refused or empty path leaves no log
  // path and no pointer to freed memory.
  DisposePtr(g.runLogPath);
  g.runLogPath = nullptr;
  const char* path = args.Pointer<const char>(1);
  if (!path || path[0] == 0) return SetCallerStatus(caller, kApiDone);
  // A path no file can have is not kept: the log of the run would be lost unseen.
  const std::size_t length = strnlen(path, kEnginePathSize);
  if (length == static_cast<std::size_t>(kEnginePathSize))
    return SetCallerStatus(caller, kApiFailed);
  const std::string_view kept(path, length);
  std::int16_t sys = 0;
  // Removes a file left at this path, so the log does not continue an old one. The result is
  // ignored, since a file that is not there is the normal case.
  FileDelete(std::string(kept).c_str(), &sys, 0);
  g.runLogPath = NewPathBlock(kept);
  SetCallerStatus(caller, g.runLogPath ? kApiDone : kApiOutOfMemory);
}

void OpWriteRunLog(ModuleCallerRecord* caller, const ApiArgs& args) {
  const char* text = args.Pointer<const char>(1);
  if (!text) return SetCallerStatus(caller, kApiFailed);
  // The length passed excludes the closing NUL.
  SetCallerStatus(caller, static_cast<std::int16_t>(
                              VORAWriteRunLog(text, static_cast<std::int32_t>(std::strlen(text)))));
}

void OpModeFlags(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* flag = args.Pointer<std::uint16_t>(1);
  auto* mode = args.Pointer<std::uint16_t>(2);
  // Both slots are needed: with one of them null neither is written, and the status is still done.
  // Outside the variable-data mode the flag reads 0, whatever the preference holds.
  if (flag && mode) {
    const std::uint16_t productMode = Globals().productMode;
    *flag = productMode == kProductModeVariableData ? Prefs().u8_22056 : 0;
    *mode = productMode;
  }
  SetCallerStatus(caller, kApiDone);
}
