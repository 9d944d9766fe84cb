/*
 * Reads and writes single fields of the one shared run state for other subsystems, so that callers
 * do not hold the state themselves. Most getters go through a helper that passes over a null out
 * and answers 1; most setters go through another that either stores and answers 1 or leaves the
 * field alone and answers 0. The setters check against the state as it stands at the call, so the
 * record count has to be in place before the current record or the step total, and the total
 * before the done count.
 */
#include "run/run_queries.h"

#include <algorithm>

#include "core/geometry.h"
#include "core/memory.h"
#include "core/text_conversion.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "reports/item_data.h"
#include "run/run_lists.h"
#include "run/run_state.h"

std::int16_t VORARunSetLastError(std::int32_t code) {
  // The latest code wins; ClearRunCountersAndLists puts the field back to 0 for the next run.
  GetRunState().lastError = code;
  return 1;
}

std::uint32_t VORAGroupMissingRecordCount(const PageMapEntry& group) {
  if (group.missingRecords == nullptr) return 0;
  // The number of slots comes from the size of the allocated block, four bytes each, and
  // 0xFFFFFFFF marks a free slot. A 40-byte block with 12, 15 and eight free marks answers 2.
  const std::uint32_t slots = GetPtrSize(group.missingRecords) / sizeof(std::uint32_t);
  return static_cast<std::uint32_t>(
      std::count_if(group.missingRecords, group.missingRecords + slots,
                    [](std::uint32_t slot) { return slot != 0xFFFFFFFFu; }));
}

namespace {

template <typename T, typename V>
std::int16_t Put(T* out, V value) {
  if (out != nullptr) *out = static_cast<T>(value);
  return 1;
}

std::int16_t PutCount(std::uint32_t* out, const std::vector<ResourceCheckEntry>& list) {
  return Put(out, list.size());
}

void PutText(StringPtr out, const PMString& text) {
  // 256 is the room the caller's buffer must have: the length byte and up to 255 bytes of text.
  if (out != nullptr) PMStringToPString(text, out, 256);
}

}  // namespace

std::int16_t VORARunGetFirstRecord(std::int32_t* first) {
  return Put(first, GetRunState().rangeFrom);
}
std::int16_t VORARunGetLastRecord(std::int32_t* last) {
  return Put(last, GetRunState().rangeTo);
}
std::int16_t VORARunGetCurrentRecord(std::int32_t* current) {
  // The state counts records from 0 and callers count from 1, so index 0 reads as record 1;
  // VORARunSetCurrentRecord turns it back.
  return Put(current, GetRunState().currentIndex + 1);
}
std::int16_t VORARunGetRecordCount(std::int32_t* count) {
  return Put(count, GetRunState().recordCount);
}
std::int16_t VORARunGetRecordsPerPageRaw(std::int32_t* perPage) {
  return Put(perPage, GetRunState().recordsPerPage);
}
std::int16_t VORARunGetRangeMode(std::int32_t* mode) {
  return Put(mode, GetRunState().rangeMode);
}
std::int16_t VORARunGetSequenceStart(std::int32_t* start) {
  return Put(start, GetRunState().sequenceStart);
}
std::int16_t VORARunGetSequenceEnd(std::int32_t* end) {
  return Put(end, GetRunState().sequenceEnd);
}
std::int16_t VORARunGetGroupsPerStep(std::int32_t* groups) {
  return Put(groups, GetRunState().groupsPerStep);
}
std::int16_t VORARunGetTotalSteps(std::int32_t* steps) {
  return Put(steps, GetRunState().totalSteps);
}
std::int16_t VORARunGetDoneSteps(std::int32_t* steps) {
  return Put(steps, GetRunState().doneSteps);
}
std::int16_t VORARunGetOutputDocument(UIDRef* document) {
  return Put(document, GetRunState().outputDocument);
}
std::int16_t VORARunGetTemplateCopy(UIDRef* document) {
  return Put(document, GetRunState().tempCopyDocument);
}
std::int16_t VORARunGetPageMixFlag(std::uint16_t* flag) {
  return Put(flag, GetRunState().pageMixFlag);
}
std::int16_t VORARunGetSingleRecordCheck(std::uint16_t* check) {
  return Put(check, GetRunState().singleRecordCheck);
}
void VORARunGetRecordsPerPage(std::int32_t* perPage) {
  const RunState& run = GetRunState();
  // A stored 4 reads as 4 in range mode 1 and as 1 in any other mode; the raw getter shows the 4
  // in both.
  Put(perPage, run.rangeMode == 1 ? run.recordsPerPage : 1);
}

std::int16_t VORARunGetFontProblemCount(std::uint32_t* count) {
  return PutCount(count, FontProblemList());
}
std::int16_t VORARunGetTextFrameProblemCount(std::uint32_t* count) {
  return PutCount(count, TextFrameProblemList());
}
std::int16_t VORARunGetLinkProblemCount(std::uint32_t* count) {
  return PutCount(count, LinkProblemList());
}

std::int16_t VORARunGetLinkProblem(std::int32_t i, StringPtr path, StringPtr pageName,
                                   std::uint32_t* value1, std::uint32_t* value2) {
  const std::vector<ResourceCheckEntry>& list = LinkProblemList();
  // With three entries, 0 to 2 pass, while -1 and 3 answer 0 before an out is touched.
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return 0;
  const ResourceCheckEntry& entry = list[static_cast<std::size_t>(i)];
  PutText(path, entry.text);
  PutText(pageName, entry.pageName);
  Put(value1, entry.first);
  return Put(value2, entry.second);
}

std::int16_t VORARunGetResourceCheckCounts(std::uint32_t* created, std::uint32_t* withLinks) {
  const RunState& run = GetRunState();
  Put(created, run.resourceCheckCounts[0]);
  return Put(withLinks, run.resourceCheckCounts[1]);
}

namespace {
// Stores the value when it is acceptable; answers whether it was.
std::int16_t StoreIf(bool acceptable, std::int32_t& field, std::int32_t value) {
  if (!acceptable) return 0;
  field = value;
  return 1;
}
}  // namespace

std::int16_t VORARunSetCurrentRecord(std::int32_t n) {
  RunState& run = GetRunState();
  // With 10 records, n = 10 stores index 9, and 0 and 11 are refused. Without records every n is
  // refused.
  return StoreIf(n >= 1 && n - 1 < run.recordCount, run.currentIndex, n - 1);
}
std::int16_t VORARunSetTotalSteps(std::int32_t n) {
  RunState& run = GetRunState();
  // A large count is cut, not refused: 25 steps over 10 records store 10 and answer 1.
  return StoreIf(n >= 0, run.totalSteps, std::min(n, run.recordCount));
}
std::int16_t VORARunSetDoneSteps(std::int32_t n) {
  RunState& run = GetRunState();
  // Set the total first: while it is 0, only 0 is accepted here.
  return StoreIf(n >= 0 && n <= run.totalSteps, run.doneSteps, n);
}
std::int16_t VORARunSetGroupsPerStep(std::int32_t n) {
  return StoreIf(n >= 0, GetRunState().groupsPerStep, n);
}
std::int16_t VORARunSetRecordsPerPage(std::int32_t n) {
  return StoreIf(n >= 1, GetRunState().recordsPerPage, n);
}
std::int16_t VORARunSetRangeMode(std::int32_t mode) {
  return StoreIf(true, GetRunState().rangeMode, mode);
}
std::int16_t VORARunSetSequenceStart(std::int32_t start) {
  return StoreIf(start >= 0, GetRunState().sequenceStart, start);
}
std::int16_t VORARunSetSequenceEnd(std::int32_t end) {
  return StoreIf(end >= 0, GetRunState().sequenceEnd, end);
}
std::int16_t VORARunSetSingleRecordCheck(std::uint16_t check) {
  GetRunState().singleRecordCheck = check;
  return 1;
}

std::int32_t VORARunGetPhase() {
  return GetRunState().phase;
}

std::int32_t VORARunGetPageRuleCount() {
  return GetRunState().pageRuleCount;
}

std::int16_t VORARunGetTemplatePageCount(std::int32_t* count) {
  if (count != nullptr) *count = GetRunState().templatePageCount;
  return 1;
}

std::int16_t VORARunCountDataError() {
  // This count and the two below run on until ClearRunCountersAndLists zeroes them.
  ++GetRunState().dataErrors;
  return 1;
}

std::int16_t VORARunCountModuleDataFailure() {
  ++GetRunState().moduleDataFailures;
  return 1;
}

std::int16_t VORARunCountMissingRecord() {
  ++GetRunState().missingRecordCount;
  return 1;
}

void VORAResolveFrameItem(UIDRef* frame, const UIDRef& item) {
  if (frame == nullptr) return;
  *frame = item;
  // An item with frame data of its own is already the answer. Otherwise *frame changes only when
  // the search answers 0, so a failed search leaves the item itself there.
  if (InstantiateUID<IGraphicFrameData>(item)) return;
  UIDRef found;
  if (GetGraphicFrameOfItem(item, &found) == 0) *frame = found;
}

std::int16_t VORAApiGetControlBoxKind(const UIDRef* item, std::uint8_t* isControlBox,
                                      std::uint32_t* kind) {
  // The null test comes first, so without an item *kind keeps what the caller had in it.
  const bool marked = item != nullptr && GetControlBoxKind(*item, kind);
  if (isControlBox != nullptr) *isControlBox = marked ? 1 : 0;
  return 0;
}

std::int32_t VORAAddRunWarningCode(std::uint32_t code) {
  for (std::uint32_t& slot : GetRunState().warningCodes) {
    // Slots fill from the front and 0 marks a free one, so the first free slot ends the search.
    // With 5 and 7 stored, adding 7 again changes nothing and adding 9 takes the third slot.
    if (slot == 0 || slot == code) {
      slot = code;
      return 0;
    }
  }
  return 1;
}
