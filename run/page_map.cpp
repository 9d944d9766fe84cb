/*
 * Tracks, for each page group of the built document, the records its pages took and the problems
 * met there. Groups are appended by VORAPageMapAddEntry; the noting functions go from a page
 * through the page index to its group, and outside a run they note nothing. A block's room is read
 * from its allocation and its used length from a count in RunState, so the two can differ. Groups
 * own their missing-record lists, so clearing, freeing and copying must deal with the lists as
 * well as the blocks. A second pair of blocks holds a saved copy.
 */
#include "run/page_map.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "data/fetch.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "run/run_lists.h"
#include "run/run_state.h"

namespace {

// The map grows by this many entries at a time.
constexpr std::int32_t kPageMapGrowth = 256;
// Marks an unused slot of a missing-record list. Zero could not do this, because it would read as
// record 0.
constexpr std::uint32_t kFreeSlot = 0xFFFFFFFFu;
// The largest 32-bit value, so that the first record noted on a group always becomes its lowest
// under std::min.
constexpr std::int32_t kNoRecordYet = 0x7FFFFFFF;
// The range mode in which the records of a page lie side by side.
constexpr std::int32_t kRangeModeDirect = 1;

std::int32_t Capacity(const PageMapEntry* block);

// Every entry of the block, in use or not, holds its own list or null: a block is made
// zeroed, a list freed is forgotten, and the room beyond the count keeps no list.
void FreeMissingRecordLists(PageMapEntry* entries) {
  if (entries == nullptr) return;
  // The walk covers the whole room, not the count, so an entry beyond the count must hold null and
  // never leftover bytes, which would be freed as a pointer.
  const std::int32_t capacity = Capacity(entries);
  for (std::int32_t i = 0; i < capacity; ++i) {
    DisposePtr(entries[i].missingRecords);
    entries[i].missingRecords = nullptr;
  }
}

template <typename Entry>
void FreeBlock(Entry*& block) {
  DisposePtr(block);
  block = nullptr;
}

// The room is not stored anywhere; it follows from the block's byte size. A block of no bytes has
// room for no entries, which makes the first append grow it.
std::int32_t Capacity(const PageMapEntry* block) {
  return static_cast<std::int32_t>(GetPtrSize(const_cast<PageMapEntry*>(block)) /
                                   sizeof(PageMapEntry));
}

// The group of a page of the page index, or null for a page outside it (or a page whose
// group was never added).
PageMapEntry* GroupOfPage(std::int32_t pageIndex) {
  RunState& run = GetRunState();
  if (run.pageIndex == nullptr || run.pageMap == nullptr) return nullptr;
  if (pageIndex < 0 || pageIndex >= run.pageIndexCount) return nullptr;
  const std::int32_t entry = run.pageIndex[pageIndex].entryNumber;
  if (entry < 0 || entry >= run.pageMapCount) return nullptr;
  return &run.pageMap[entry];
}

// Notes a record past the data in the group's list, once; false when no slot is left.
bool NoteMissingRecord(const PageMapEntry& group, std::int32_t recordNumber) {
  // A group without a list counts as success, although the record is not noted.
  if (group.missingRecords == nullptr) return true;
  const std::uint32_t slots = GetPtrSize(group.missingRecords) / sizeof(std::uint32_t);
  const auto number = static_cast<std::uint32_t>(recordNumber);
  std::uint32_t* const begin = group.missingRecords;
  std::uint32_t* const end = begin + slots;
  // Looking for the number before looking for a free slot lets a repeat succeed on a full list:
  // with two slots holding 7 and 9, another 7 answers true and an 8 answers false.
  if (std::find(begin, end, number) != end) return true;
  std::uint32_t* const free = std::find(begin, end, kFreeSlot);
  if (free == end) return false;
  *free = number;
  return true;
}

}  // namespace

std::int16_t VORAAllocPageMap(std::int16_t err) {
  if (err != 0) return err;
  // A start after a start without a shut-down between them starts afresh.
  VORAFreePageMap(0);
  RunState& run = GetRunState();
  // The blocks start with no bytes, which agrees with the counts that VORAFreePageMap has just set
  // to 0.
  run.pageMap = static_cast<PageMapEntry*>(NewPtr(0));
  run.savedPageMap = static_cast<PageMapEntry*>(NewPtr(0));
  run.pageIndex = static_cast<PageIndexEntry*>(NewPtr(0));
  run.savedPageIndex = static_cast<PageIndexEntry*>(NewPtr(0));
  return err;
}

std::int16_t VORAFreePageMap(std::int16_t err) {
  RunState& run = GetRunState();
  // The lists go first, since the pointers to them lie inside the map blocks. FreeBlock then
  // leaves null in each slot, so a second call does not free a block twice.
  FreeMissingRecordLists(run.pageMap);
  FreeMissingRecordLists(run.savedPageMap);
  FreeBlock(run.pageMap);
  FreeBlock(run.savedPageMap);
  FreeBlock(run.pageIndex);
  FreeBlock(run.savedPageIndex);
  run.pageMapCount = run.savedPageMapCount = 0;
  run.pageIndexCount = run.savedPageIndexCount = 0;
  return err;
}

std::int16_t VORAClearPageMap(std::int16_t err) {
  RunState& run = GetRunState();
  // The entries stay in the block after the count drops to 0. Their lists must go now, because
  // VORAPageMapAddEntry overwrites an entry without looking at the list pointer in it.
  FreeMissingRecordLists(run.pageMap);
  run.pageIndexCount = 0;
  run.pageMapCount = 0;
  run.templatePageCount = 0;
  run.pagesConsumed = 0;
  return err;
}

std::int16_t VORAPageMapAddEntry(std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  if (run.pageMap == nullptr || Capacity(run.pageMap) <= run.pageMapCount) {
    // The new room is reckoned from the entries in use: an empty map gets 256, and a map restored
    // with 10 entries, whose copy was made for those alone, gets 266.
    const std::int32_t capacity = run.pageMapCount + kPageMapGrowth;
    auto* grown = static_cast<PageMapEntry*>(
        NewPtrClear(capacity * static_cast<std::int32_t>(sizeof(PageMapEntry))));
    if (grown == nullptr) return kPageMapMemoryErr;
    if (run.pageMapCount > 0) {
      std::memcpy(grown, run.pageMap, sizeof(PageMapEntry) * run.pageMapCount);
    }
    // The memcpy carried the list pointers over, so the new block owns the lists and the old one
    // is freed without them. Freeing the lists here would leave the moved entries pointing at
    // freed memory.
    DisposePtr(run.pageMap);
    run.pageMap = grown;
  }

  // The number of slots is fixed when the group is made and does not follow later changes of
  // pageNumberCount. With a count of 0 the list has no slot, and the group's first record past the
  // data ends in kMissingRecordListFullErr.
  const std::int32_t used = std::clamp(run.pageNumberCount, 0, kPageNumberTableSize);
  auto* missing =
      static_cast<std::uint32_t*>(NewPtr(used * static_cast<std::int32_t>(sizeof(std::uint32_t))));
  // The map may already have grown here, but the count has not moved, so no half-made group
  // becomes visible.
  if (missing == nullptr) return kPageMapMemoryErr;
  std::fill(missing, missing + used, kFreeSlot);

  PageMapEntry& entry = run.pageMap[run.pageMapCount];
  entry = PageMapEntry{};
  entry.entryNumber = run.pageMapCount;
  entry.lowestRecord = kNoRecordYet;
  entry.missingRecords = missing;
  ++run.pageMapCount;
  return 0;
}

std::int32_t VORARunGetPageRecordData(std::int32_t pageIndex, std::int32_t recordNumber,
                                      char** data, std::uint32_t* length, std::uint16_t* state,
                                      std::int16_t err) {
  if (err != 0) return err;
  if (state != nullptr) *state = 0;
  if (data != nullptr) *data = nullptr;
  if (length != nullptr) *length = 0;
  // The outs are cleared before this test, so a caller outside a run reads nulls and zeros instead
  // of stale values.
  if (GetRunState().phase == kRunPhaseIdle) return 0;

  const RunState& run = GetRunState();
  // A page outside the page index stands on no page, as -1 does.
  PageMapEntry* const group = GroupOfPage(pageIndex);
  // There are two bounds, the data's and the range's. With headerOffset 1, recordCount 10 and
  // sequenceEnd 5, record 5 is inside both. Record 6 is past the range but below the limit of 11,
  // so it takes the stack-pad text. Record 11 is past the data and takes the end-of-file text in
  // direct range mode, the stack-pad text in another mode.
  const std::int32_t limit = run.headerOffset + run.recordCount;
  if (recordNumber < limit && recordNumber < run.sequenceEnd + run.headerOffset) {
    if (group == nullptr) return 0;
    group->hasData |= 1;
  } else {
    if (state != nullptr) *state = kRecordStatePastData;
    const SubstitutionEntry& substitute =
        Prefs()
            .substitutionTexts[kTextLinkSubstitutions]
            .entries[recordNumber >= limit && run.rangeMode == kRangeModeDirect
                         ? kSubstitutionEndOfFile
                         : kSubstitutionStackPad];
    // No text is made for a caller that passes no data pointer. Otherwise the caller owns the
    // block and frees it with DisposePtr, as VORARunNoteOffPageRecord does.
    if (substitute.enabled && data != nullptr) {
      std::uint32_t bytes = 0;
      void* block = nullptr;
      // A failure here returns before the group is touched, so the record is neither marked nor
      // listed.
      if (PStringToBytes(substitute.text, run.dataEncoding == 1, &block, &bytes, 0) != 0) {
        return kSubstitutionTextErr;
      }
      *data = static_cast<char*>(block);
      if (length != nullptr) *length = bytes;
    }
    if (group == nullptr) return 0;
    // The mark depends on the preference, the list below does not. VORARunNotePageMix reads the
    // mark, while VORACountMissingRecords reads the list.
    if (Prefs().ReportUnmatchedKeys) group->hasMissingRecord |= 1;
    if (!NoteMissingRecord(*group, recordNumber)) {
      // The caller sees only the error, so the text it would have taken goes here.
      if (data != nullptr) {
        DisposePtr(*data);
        *data = nullptr;
      }
      if (length != nullptr) *length = 0;
      return kMissingRecordListFullErr;
    }
  }
  // Records inside and past the data both arrive here; one that found no free slot has already
  // returned and leaves the range as it was.
  group->lowestRecord = std::min(group->lowestRecord, recordNumber);
  group->highestRecord = std::max(group->highestRecord, recordNumber);
  return 0;
}

std::int32_t VORARunNoteOffPageRecord(std::int32_t recordNumber, std::uint16_t* state) {
  char* data = nullptr;
  std::uint32_t length = 0;
  // Page -1 has no group, so nothing is marked or listed. The text is still made, so a
  // substitution text that cannot be converted comes back as kSubstitutionTextErr.
  const std::int32_t err = VORARunGetPageRecordData(-1, recordNumber, &data, &length, state, 0);
  DisposePtr(data);
  return err;
}

std::int32_t VORARunRecordOfPage(std::int32_t pageIndex) {
  const PageMapEntry* const group = GroupOfPage(pageIndex);
  if (group == nullptr) return -1;
  const RunState& run = GetRunState();
  const std::int32_t perPage = run.rangeMode == kRangeModeDirect ? run.recordsPerPage : 1;
  // In direct range mode with 4 records per page, group 2, record offset 0, header offset 1 and
  // current index 0, this gives 4 * 2 + 0 + 1 + 0 = 9. In another mode the same values give 3.
  return perPage * group->entryNumber + group->recordOffset + run.headerOffset + run.currentIndex;
}

std::int32_t VORARecordForSequence(std::uint32_t sequence) {
  const RunState& run = GetRunState();
  // This also keeps the division below from dividing by zero.
  if (run.recordsPerPage == 0) return -1;
  // A key that reads as no number (a key field's value such as "P0002") is the page's first
  // record, not the one before it.
  if (sequence < 1) sequence = 1;
  switch (run.rangeMode) {
    case kRangeModeDirect:
      return static_cast<std::int32_t>(sequence);
    case 3:
    case 4:
    case 5: {
      // Each sequence position takes its own stretch of the window, the window's records
      // shared out over the records per page.
      const std::int64_t stretch =
          (static_cast<std::int64_t>(run.sequenceEnd) - 1 +
           (static_cast<std::int64_t>(run.recordsPerPage) - run.sequenceStart)) /
          run.recordsPerPage;
      // With sequenceStart 0, sequenceEnd 10 and 3 records per page the stretch is (9 + 3) / 3 =
      // 4, which is ten shared by three and rounded up. Sequences 1, 2 and 3 then start at 1, 5
      // and 9.
      return static_cast<std::int32_t>(stretch * (static_cast<std::int64_t>(sequence) - 1) + 1);
    }
    default:
      return -1;
  }
}

std::int32_t VORAPageMapNoteOversetFrame(std::int32_t pageIndex, const UIDRef* itemRef,
                                         std::uint32_t number, std::int16_t err) {
  if (err != 0) return err;
  if (GetRunState().phase == kRunPhaseIdle) return 0;
  PageMapEntry* const group = GroupOfPage(pageIndex);
  if (group == nullptr) return 0;
  ++group->oversetFrames;
  // The count above rises whatever the preference says; the preference decides the mark alone, and
  // the item is listed whenever a reference came with the call.
  if (Prefs().u16_8708 == 1) group->hasOverset |= 1;
  if (itemRef != nullptr) VORAAddOversetFrameEntry(*itemRef, number);
  return 0;
}

namespace {
// The group of the page when a run is on and the page lies in the page index.
PageMapEntry* RunGroupOfPage(std::int32_t pageIndex) {
  return GetRunState().phase == kRunPhaseIdle ? nullptr : GroupOfPage(pageIndex);
}

// The member pointer picks the counter, so both kinds of file problem share the other steps. The
// group must not be null. The mark is the same bit that VORAPageMapNoteOversetFrame sets, so only
// the counters tell the causes apart.
void NoteFileProblem(PageMapEntry* group, std::uint32_t PageMapEntry::*counter,
                     const UIDRef* itemRef, std::uint32_t number, const char* text,
                     std::uint32_t textLength) {
  ++(group->*counter);
  if (Prefs().u16_8710 == 1) group->hasOverset |= 1;
  if (itemRef != nullptr) VORAAddOversetTextEntry(*itemRef, number, text, textLength);
}
}  // namespace

std::int32_t VORAPageMapNoteOversetStory(std::int32_t pageIndex, const UIDRef* itemRef,
                                         std::uint32_t number, const char* text,
                                         std::uint32_t textLength, std::int16_t err) {
  if (err != 0) return err;
  if (PageMapEntry* const group = RunGroupOfPage(pageIndex))
    NoteFileProblem(group, &PageMapEntry::missingFiles, itemRef, number, text, textLength);
  return 0;
}

std::int32_t VORAPageMapNoteOversetStoryB(std::int32_t pageIndex, const UIDRef* itemRef,
                                          std::uint32_t number, const char* text,
                                          std::uint32_t textLength, std::int16_t err) {
  if (err != 0) return err;
  if (PageMapEntry* const group = RunGroupOfPage(pageIndex))
    NoteFileProblem(group, &PageMapEntry::badFiles, itemRef, number, text, textLength);
  return 0;
}

std::int32_t VORAPageMapSetControlBox(std::int32_t pageIndex, const UIDRef* boxRef,
                                      std::int32_t slot, std::int16_t err) {
  if (err != 0) return err;
  PageMapEntry* const group = RunGroupOfPage(pageIndex);
  if (group == nullptr || boxRef == nullptr) return 0;
  // A later call for the same slot replaces the box remembered before.
  if (slot == 0) group->controlBox0 = *boxRef;
  if (slot == 1) group->controlBox1 = *boxRef;
  return 0;
}

namespace {

// The page count of the document the reference names; -1 when it cannot be opened.
std::int32_t OpenablePageCount(const UIDRef* documentRef) {
  if (documentRef == nullptr) return -1;
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(*documentRef);
  return pages ? pages->GetPageCount() : -1;
}

}  // namespace

std::int16_t VORAResetPageMap(const UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  VORAClearPageMap(err);
  const std::int32_t pages = OpenablePageCount(documentRef);
  // A document with 0 pages passes this test; a reference that cannot be opened gives -1 and
  // leaves the 0 set by the clear.
  if (pages >= 0) GetRunState().templatePageCount = pages;
  return err;
}

std::int16_t VORACopyPageMap(const PageMapEntry* pageMap, std::int32_t mapCount,
                             const PageIndexEntry* pageIndex, std::int32_t indexCount,
                             PageMapEntry** mapSlot, PageIndexEntry** indexSlot, std::int16_t err) {
  if (err != 0) return err;
  if (mapSlot == nullptr || indexSlot == nullptr) return kPageMapMemoryErr;
  // A null source or a negative count is copied as empty, which yields a block of no bytes and not
  // an error.
  mapCount = pageMap == nullptr ? 0 : std::max(mapCount, 0);
  indexCount = pageIndex == nullptr ? 0 : std::max(indexCount, 0);

  auto* map = static_cast<PageMapEntry*>(
      NewPtrClear(mapCount * static_cast<std::int32_t>(sizeof(PageMapEntry))));
  if (map == nullptr) return kPageMapMemoryErr;
  for (std::int32_t i = 0; i < mapCount; ++i) {
    map[i] = pageMap[i];
    // The struct copy also copied the source's list pointer. It must be dropped before anything
    // can fail, or the clean-up below would free a list that the source still owns.
    map[i].missingRecords = nullptr;
    if (pageMap[i].missingRecords == nullptr) continue;
    // The size comes from the list's block, so free slots are copied too and the copied group can
    // note as many further records as its source.
    const std::uint32_t bytes = GetPtrSize(pageMap[i].missingRecords);
    auto* list = static_cast<std::uint32_t*>(NewPtr(static_cast<std::int32_t>(bytes)));
    if (list == nullptr) {
      FreeMissingRecordLists(map);
      DisposePtr(map);
      return kPageMapMemoryErr;
    }
    std::memcpy(list, pageMap[i].missingRecords, bytes);
    map[i].missingRecords = list;
  }
  auto* index = static_cast<PageIndexEntry*>(
      NewPtrClear(indexCount * static_cast<std::int32_t>(sizeof(PageIndexEntry))));
  if (index == nullptr) {
    FreeMissingRecordLists(map);
    DisposePtr(map);
    return kPageIndexMemoryErr;
  }
  if (indexCount > 0) std::memcpy(index, pageIndex, sizeof(PageIndexEntry) * indexCount);

  // Both copies are complete before anything old is freed. That keeps the slots intact on failure,
  // and it would hold even if the source were the block in the slot.
  FreeMissingRecordLists(*mapSlot);
  FreeBlock(*mapSlot);
  FreeBlock(*indexSlot);
  *mapSlot = map;
  *indexSlot = index;
  return 0;
}

std::int16_t VORASavePageMap(std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  err = VORACopyPageMap(run.pageMap, run.pageMapCount, run.pageIndex, run.pageIndexCount,
                        &run.savedPageMap, &run.savedPageIndex, err);
  if (err != 0) return err;
  // The counts follow only after the copy has succeeded, since they must describe the blocks now
  // in the saved slots.
  run.savedTemplatePageCount = run.templatePageCount;
  run.savedPageMapCount = run.pageMapCount;
  run.savedPageIndexCount = run.pageIndexCount;
  return 0;
}

std::int16_t VORARestorePageMap(std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  // The saved blocks are copied, not handed over, so the same saved state can be restored again.
  err = VORACopyPageMap(run.savedPageMap, run.savedPageMapCount, run.savedPageIndex,
                        run.savedPageIndexCount, &run.pageMap, &run.pageIndex, err);
  if (err != 0) return err;
  run.templatePageCount = run.savedTemplatePageCount;
  run.pageMapCount = run.savedPageMapCount;
  run.pageIndexCount = run.savedPageIndexCount;
  return 0;
}

std::int16_t VORARestorePageMapFor(const UIDRef* documentRef, std::uint8_t* flags,
                                   std::int16_t err) {
  if (flags != nullptr) flags[0] = flags[1] = 0;
  if (OpenablePageCount(documentRef) < 0) return err;
  // The clear runs even with an error coming in and hands that error on; the restore then stops at
  // once and the live map stays empty.
  return VORARestorePageMap(VORAClearPageMap(err));
}

std::int16_t VORARunNotePageMix(std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  if (run.pageMap == nullptr) return 0;
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) {
    if (run.pageMap[i].hasData != 0 && run.pageMap[i].hasMissingRecord != 0) {
      // One such group settles it. The bit is only ever set here, so a mix found by an earlier
      // call stays marked.
      run.pageMixFlag |= 1;
      break;
    }
  }
  return 0;
}

std::uint32_t VORACountMissingRecords(std::int32_t entryNumber) {
  const RunState& run = GetRunState();
  if (run.pageMap == nullptr) return 0;
  const auto count = [](const PageMapEntry& entry) {
    if (entry.missingRecords == nullptr) return std::uint32_t{0};
    const std::uint32_t slots = GetPtrSize(entry.missingRecords) / sizeof(std::uint32_t);
    // A list of 5 slots with 3 still free counts as 2. In the total over all groups, a record
    // noted on two groups counts twice.
    return static_cast<std::uint32_t>(
        slots - std::count(entry.missingRecords, entry.missingRecords + slots, kFreeSlot));
  };
  if (entryNumber != -1) {
    if (entryNumber < 0 || entryNumber >= run.pageMapCount) return 0;
    return count(run.pageMap[entryNumber]);
  }
  std::uint32_t total = 0;
  for (std::int32_t i = 0; i < run.pageMapCount; ++i) total += count(run.pageMap[i]);
  return total;
}

std::uint32_t VORAPageNumberTableGet(std::uint32_t i) {
  return i < static_cast<std::uint32_t>(kPageNumberTableSize) ? GetRunState().pageNumbers[i] : 0;
}

std::uint16_t VORAPageNumberTableCount(std::uint32_t* count) {
  const RunState& run = GetRunState();
  std::uint32_t used = 0;
  std::uint16_t answer = 0;
  // The first 0 ends the used part. Numbers 4, 5, 7 give a count of 3 and the answer 0xFFFF, since
  // the scan goes on after a gap; 4, 5, 6 give 3 and 0; an empty table gives 0 and 0.
  for (std::int32_t i = 0; i < kPageNumberTableSize && run.pageNumbers[i] != 0; ++i) {
    if (i > 0 && run.pageNumbers[i] != run.pageNumbers[i - 1] + 1) answer = 0xFFFF;
    ++used;
  }
  if (count != nullptr) *count = used;
  return answer;
}
