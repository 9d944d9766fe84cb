/*
 * Answers queries about the built working copy from the page map and page index in the run state,
 * and opens or closes that copy. A page leads to its group through entryNumber; GroupAt and PageAt
 * turn a number out of range into null, which their callers test before reading on. Results leave
 * through out pointers, often through Put, which skips a null one. Blocks handed out come from
 * NewPtr or NewPtrClear and pass to the caller. The font collection, the chart-tag copies and the
 * rectangle list do not look at the working copy.
 */
#include "run/run_engine_ops.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "core/thread_marks.h"
#include "data/ddf_model.h"
#include "data/ddf_records.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/text/text_model.h"
#include "links/link_record.h"
#include "run/api_data_ops.h"
#include "run/font_check.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "run/template_document.h"

namespace {

// The message of the font collection's progress.
constexpr std::int32_t kCollectFontsMessage = 217;
constexpr std::int16_t kChartTagMemoryErr = 312;

// The driver job's options: only page groups that received data are counted, and groups
// with an overset are not used.
bool DataOnly() {
  return Prefs().u8_8701 != 0;
}
bool SkipOverset() {
  return Prefs().u8_8706 != 0;
}

bool HasWorkingCopy() {
  return GetRunState().tempCopyDocument.IsValid();
}

// Null covers a negative number, one past the end and a map that is not there, so a caller needs a
// single test. The pointer leads into the run state's own array and is not the caller's to free.
const PageMapEntry* GroupAt(std::int32_t group) {
  const RunState& run = GetRunState();
  if (group < 0 || group >= run.pageMapCount || run.pageMap == nullptr) return nullptr;
  return &run.pageMap[group];
}

const PageIndexEntry* PageAt(std::int32_t page) {
  const RunState& run = GetRunState();
  if (page < 0 || page >= run.pageIndexCount || run.pageIndex == nullptr) return nullptr;
  return &run.pageIndex[page];
}

// The group's lowest and highest record as the engine API shows them; a group on which no
// record was noted hands its markers on as they are.
void PutShownRange(const PageMapEntry& group, std::uint32_t* lowest, std::uint32_t* highest) {
  // 0x7FFFFFFF in lowestRecord marks a group with no record noted. Shifting it would turn the
  // marker into a number that looks like a record, so the shift is 0 then. Otherwise, with a
  // header offset of 1 a stored 5 stays 5, and with an offset of 0 it becomes 6.
  const bool none = group.lowestRecord == 0x7FFFFFFF;
  const std::int32_t shift = none ? 0 : 1 - GetRunState().headerOffset;
  if (lowest != nullptr) *lowest = static_cast<std::uint32_t>(group.lowestRecord + shift);
  if (highest != nullptr) *highest = static_cast<std::uint32_t>(group.highestRecord + shift);
}

// Converts to the type of the out parameter, so a wider value is narrowed without a check.
template <typename T, typename V>
void Put(T* out, V value) {
  if (out != nullptr) *out = static_cast<T>(value);
}

// The bits add up independently: a page with items, in a group with an overset and without page
// flags of its own, gives 4 + 2 = 6. The overset bit comes from the group, so all pages of that
// group share it.
std::uint32_t PageFlagsForList(const PageIndexEntry& page, const PageMapEntry& group) {
  std::uint32_t flags = 0;
  if (page.itemCount > 0) flags |= 4;
  if (group.hasOverset != 0) flags |= 2;
  if (page.pageFlags != 0) flags |= 1;
  return flags;
}

}  // namespace

std::int16_t VORAApiCountPageGroups(const UIDRef* /*document*/, std::int32_t first,
                                    std::int32_t window, std::uint32_t* total,
                                    std::uint32_t* inWindow, std::uint32_t* usable) {
  if (!HasWorkingCopy()) return 1;
  // The outs are zeroed before the range test, so a `first` past the last group answers 1 with
  // zeros in them. Without a working copy they are not touched.
  Put(total, 0);
  Put(inWindow, 0);
  Put(usable, 0);
  const RunState& run = GetRunState();
  if (first >= run.pageMapCount) return 1;
  std::uint32_t counted = 0, shown = 0, used = 0;
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) {
    const PageMapEntry& group = run.pageMap[i];
    // A group passed over here counts nowhere, not even in the total, but it still uses up its
    // number: `first` is compared with positions in the page map, not with counted groups.
    if (group.hasData == 0 && DataOnly()) continue;
    ++counted;
    // The window limits usable groups, not groups seen, and the loop runs on after it is full so
    // that the total covers the whole map. With first 0, window 2, overset groups skipped and four
    // groups with data of which the second has an overset, the result is total 4, inWindow 3,
    // usable 2.
    if (i < first || used >= static_cast<std::uint32_t>(window)) continue;
    ++shown;
    if (!(group.hasOverset != 0 && SkipOverset())) ++used;
  }
  Put(total, counted);
  Put(inWindow, shown);
  Put(usable, used);
  return 0;
}

std::int16_t VORAApiListDataPages(UIDRef* document, std::int32_t first, std::int32_t count,
                                  std::uint32_t** pages, std::uint32_t** flags) {
  if (!HasWorkingCopy() || document == nullptr || pages == nullptr || flags == nullptr) return 1;
  const RunState& run = GetRunState();
  // Both blocks are sized for the case that every page is listed and are cut down once the number
  // is known.
  const auto bytes = static_cast<std::int32_t>(run.pageIndexCount * sizeof(std::uint32_t));
  auto* pageBlock = static_cast<std::uint32_t*>(NewPtrClear(bytes));
  auto* flagBlock = static_cast<std::uint32_t*>(NewPtrClear(bytes));
  // A null block counts as failure only when bytes were asked for; an empty page index asks for 0.
  // Since one of the two may have been allocated, both are handed to DisposePtr.
  if ((pageBlock == nullptr || flagBlock == nullptr) && bytes > 0) {
    DisposePtr(pageBlock);
    DisposePtr(flagBlock);
    return 1;
  }
  std::int32_t listed = 0;
  for (std::int32_t p = 0; p < run.pageIndexCount; ++p) {
    const PageIndexEntry& page = run.pageIndex[p];
    const PageMapEntry* group = GroupAt(page.entryNumber);
    if (group == nullptr || page.entryNumber < first || page.entryNumber >= first + count ||
        group->hasData == 0) {
      continue;
    }
    // The two blocks run in parallel: entry n of the flags belongs to entry n of the pages. Listed
    // pages close up, so if only pages 2 and 5 qualify, the blocks have two entries and the first
    // holds 2, 5.
    pageBlock[listed] = static_cast<std::uint32_t>(p);
    flagBlock[listed] = PageFlagsForList(page, *group);
    ++listed;
  }
  // The caller gets no count, only the two blocks, whose size now matches the pages listed: three
  // pages leave 12 bytes in each.
  SetPtrSize(pageBlock, static_cast<std::int32_t>(listed * sizeof(std::uint32_t)));
  SetPtrSize(flagBlock, static_cast<std::int32_t>(listed * sizeof(std::uint32_t)));
  *pages = pageBlock;
  *flags = flagBlock;
  *document = run.tempCopyDocument;
  return 0;
}

std::int16_t VORAApiGetPageGroupInfo(const UIDRef* /*document*/, std::int32_t group,
                                     std::uint8_t* overset, std::uint32_t* lowest,
                                     std::uint32_t* highest, std::uint32_t* oversetFrames,
                                     std::uint32_t* missingFiles, std::uint32_t* missingRecords,
                                     std::uint32_t* badFiles) {
  const PageMapEntry* entry = GroupAt(group);
  if (!HasWorkingCopy() || entry == nullptr) return 1;
  Put(overset, entry->hasOverset & 0xFF);
  PutShownRange(*entry, lowest, highest);
  Put(oversetFrames, entry->oversetFrames);
  Put(missingFiles, entry->missingFiles);
  // This one is worked out from the group by a call, while the other numbers are read straight
  // from its entry.
  Put(missingRecords, VORAGroupMissingRecordCount(*entry));
  Put(badFiles, entry->badFiles);
  return 0;
}

std::int16_t VORAApiGetPageInfo(const UIDRef* /*document*/, std::int32_t page, std::uint32_t* group,
                                std::uint32_t* templatePage, std::uint32_t* lowest,
                                std::uint32_t* highest) {
  const PageIndexEntry* entry = PageAt(page);
  if (!HasWorkingCopy() || entry == nullptr) return 1;
  Put(group, entry->entryNumber);
  Put(templatePage, entry->templatePage);
  // A page whose entryNumber names no group still answers 0; lowest and highest then keep what the
  // caller had in them.
  if (const PageMapEntry* owner = GroupAt(entry->entryNumber)) {
    PutShownRange(*owner, lowest, highest);
  }
  return 0;
}

std::int16_t VORAApiGetControlBoxText(UIDRef* document, std::int32_t page, std::int32_t slot,
                                      char** text, std::uint16_t* fromControlFrame) {
  // Cleared before any test, so the caller finds null after each answer of 1 and can tell that
  // there is nothing to free.
  if (text != nullptr) *text = nullptr;
  if (!HasWorkingCopy()) return 1;
  const RunState& run = GetRunState();
  std::string utf8;
  // This case comes before the page is looked up, so neither the page number nor the run phase
  // matters for it. The string stays empty, and the block made below is a single NUL byte.
  if (slot == 1 && Globals().duplicateFromControlFrame != 0) {
    Put(fromControlFrame, 1);
  } else {
    const PageIndexEntry* entry = PageAt(page);
    const PageMapEntry* group = entry ? GroupAt(entry->entryNumber) : nullptr;
    if (run.phase == kRunPhaseIdle || group == nullptr || (slot != 0 && slot != 1)) return 1;
    const UIDRef& box = slot == 0 ? group->controlBox0 : group->controlBox1;
    if (!box.IsValid()) return 1;
    UIDRef story, column;
    // The box is a frame, and the text is held by its story, so the story reference is fetched
    // first. If it stays invalid, the model stays null and the answer is 1.
    GetFrameStoryRef(&story, box, false, &column);
    InterfacePtr<ITextModel> model =
        story.IsValid() ? InstantiateUID<ITextModel>(story) : InterfacePtr<ITextModel>();
    if (!model) return 1;
    PMString shown;
    // The length is one less than the total, which leaves out the story's last character: a story
    // of 6 characters hands out the first 5.
    GetStoryTextChunk(model.get(), 0, model->TotalLength() - 1, &shown);
    utf8 = shown.GetUtf8String();
  }
  if (text != nullptr) {
    // One byte more than the UTF-8 text, and the copy takes the same length, so the terminating
    // NUL goes along.
    auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(utf8.size() + 1)));
    if (block == nullptr) return 1;
    std::memcpy(block, utf8.c_str(), utf8.size() + 1);
    *text = block;
  }
  if (document != nullptr) *document = run.tempCopyDocument;
  return 0;
}

std::int16_t VORAApiMarkPage(const UIDRef* /*document*/, const std::int32_t* page) {
  if (page == nullptr || PageAt(*page) == nullptr) return 1;
  // Only the lowest bit is set. Other mark flags on the page are kept, and marking a page twice
  // changes nothing more.
  GetRunState().pageIndex[*page].markFlags |= 1;
  return 0;
}

std::int16_t VORAApiMasterHasLinks(const UIDRef* master, std::uint8_t* hasLinks) {
  if (hasLinks == nullptr) return 0;
  *hasLinks = master != nullptr && VORAMasterHasLinks(master->GetUID()) != 0 ? 1 : 0;
  return 0;
}

std::int16_t VORAApiCollectDocumentFonts(const UIDRef* document, const char* folder,
                                         void** fontList, std::uint32_t* fontCount,
                                         std::uint8_t showProgress, std::int16_t err) {
  if (err != 0) return err;
  if (document == nullptr || !document->IsValid() || folder == nullptr) return 0;
  Str255 message;
  VORAGetMessageString(message, kCollectFontsMessage);
  UIDRef sample;
  // Fonts are collected only into empty outs, null and 0, so a list the caller already holds is
  // not overwritten. The progress call at the end is made in either case.
  if (fontList != nullptr && fontCount != nullptr && *fontList == nullptr && *fontCount == 0) {
    VORAClearFontCheckList();
    ShowProgress(message, 0, showProgress, 0, 0, 0);
    std::int16_t status = VORACheckDocumentFonts(*document, &sample, 0);
    if (status == 0 && sample.IsValid()) {
      // The export runs between saving and restoring the EPS settings. Nothing between the two
      // calls returns early, so the settings are restored after a failed export or extraction as
      // well.
      VORASaveEpsExportSettings();
      std::string exported;
      status = VORAExportFontSampleEps(sample, &exported, status);
      // Each step receives the status of the one before it. The final status stays local: the
      // function answers 0 even when a step failed, so a caller has to look at the font list and
      // count.
      status = ExtractPostScriptFonts(exported, folder, fontList, fontCount, status);
      VORARestoreEpsExportSettings();
    }
  }
  // The deletion has to wait until the export has used the sample. It stands outside the block
  // above so that a sample placed by a font check that then reported an error is removed too.
  if (sample.IsValid()) DeletePageItems(sample);
  ShowProgress(message, -1, showProgress, 0, 0, 0);
  return 0;
}

std::int16_t VORAApiOpenWorkingCopy(UIDRef* document, std::int16_t err) {
  // The copy is opened first and its result is the restore's input. With a copy already open, both
  // are skipped and the caller's err goes on unchanged to the notification and the answer.
  if (!HasWorkingCopy()) err = VORARestorePageMap(VORAOpenTemplateCopy(document, err));
  VORANotifyCallerModule(0, err);
  return err;
}

std::int16_t VORAApiCloseWorkingCopy(UIDRef* document, std::int16_t err) {
  if (HasWorkingCopy()) {
    // Takes the document reference when the caller gave no place for it, so the close call gets a
    // valid address either way.
    UIDRef closed;
    err = static_cast<std::int16_t>(VORACloseTemplateCopy(document ? document : &closed, err));
  }
  VORANotifyCallerModule(0, err);
  return err;
}

std::int16_t VORAApiGetFrameExtraction(const UIDRef* frame, std::uint16_t* type,
                                       unsigned char* name) {
  // Both outs are written only after the link, the definition and the extraction record have been
  // found; on an answer of 1 they are unchanged.
  if (type == nullptr || frame == nullptr) return 1;
  dbLinkRec link{};
  if (GetPageItemLinkRecord(*frame, &link) != 0 || link.status != kLinkStatusRead) return 1;
  RecordDefinition* definition = CurrentApiDefinition();
  ExtractionRecord* extraction = nullptr;
  if (definition == nullptr ||
      FindExtractionRecord(definition, link.extractionRecord, &extraction, 0) != 0 ||
      extraction == nullptr) {
    return 1;
  }
  *type = extraction->type;
  // The whole name field is copied, whatever the length of the name in it, so the caller's buffer
  // must be at least as large as that field.
  if (name != nullptr) std::memcpy(name, extraction->name, sizeof extraction->name);
  return 0;
}

std::int16_t VORACopyChartTagRec(void* source, std::int16_t freeSource, lorrinTagRec* target,
                                 std::int16_t err) {
  if (err != 0) return err;
  if (source == nullptr || target == nullptr) return 0;
  std::memcpy(target, source, sizeof(lorrinTagRec));
  // The source is freed only after its bytes are copied. On an early return, for an error or a
  // missing target, it is not freed and stays with the caller.
  if (freeSource != 0) DisposePtr(source);
  return 0;
}

std::int16_t VORADupChartTagRec(const lorrinTagRec* source, lorrinTagRec** copy, std::int16_t err) {
  if (err != 0) return err;
  if (source == nullptr || copy == nullptr) return 0;
  auto* block = static_cast<lorrinTagRec*>(NewPtr(sizeof(lorrinTagRec)));
  // *copy is not written in this case; it receives a pointer only once the block is filled.
  if (block == nullptr) return kChartTagMemoryErr;
  std::memcpy(block, source, sizeof(lorrinTagRec));
  *copy = block;
  return 0;
}

// The entry must lie outside the list's own heap block, because growing frees that block before
// the entry is stored.
bool VORAAppendRectValue(RectValueList* list, const RectValueEntry& entry) {
  if (list == nullptr) return false;
  if (list->count == list->capacity) {
    // Starting from the eight inline entries, the capacity goes 8, 12, 18, 27. The addition gains
    // at least one place because the capacity starts at 8 and never falls below it.
    const std::uint32_t capacity = list->capacity + list->capacity / 2;
    auto* grown =
        static_cast<RectValueEntry*>(NewPtr(static_cast<std::int32_t>(capacity * sizeof entry)));
    if (grown == nullptr) return false;
    // Entries() still answers the old storage here, inline or heap, so the copy has to come before
    // the heap pointer is replaced. A failed allocation above leaves the list as it was.
    std::memcpy(grown, list->Entries(), list->count * sizeof entry);
    DisposePtr(list->heap);
    list->heap = grown;
    list->capacity = capacity;
  }
  list->Entries()[list->count++] = entry;
  return true;
}

void VORAFreeRectValues(RectValueList* list) {
  if (list == nullptr) return;
  DisposePtr(list->heap);
  list->heap = nullptr;
  // With heap null, Entries() answers the inline array again, so the capacity must return to its
  // size. A larger value left over would let an append write past the eighth entry. After this the
  // list can be filled anew.
  list->capacity = RectValueList::kInlineCapacity;
  list->count = 0;
}
