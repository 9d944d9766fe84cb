/*
 * Finds frames by the text of their chart tag, or sorts chart-tagged frames into two process-wide
 * lists. For sorting, AcceptData decodes the chunk into chartTag_ and ProcessItem then picks the
 * list by that text, so the two must run in this order for each item. Both lists are kept sorted
 * by inserting each entry at its place. The item list has a parallel vector of positions in the
 * callback, which spares reading the bounds of listed items again at each insertion.
 */
#include "walk/chart_tag_callbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/item_page_info.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "core/slug_store.h"
#include "host/base/pm_geometry.h"
#include "walk/query_callbacks.h"

std::vector<LorrinSortNumberEntry> LorrinSortNumberList;
std::vector<UIDRef> LorrinSortItemList;

namespace {

// Tops closer than this are one row; lefts are compared with the same margin.
constexpr double kPositionTolerance = 1e-8;

PMString TagTextOf(const lorrinTagRec& tag) {
  PMString text;
  PStrToPMString(text, tag.tagText, false);
  return text;
}

// True when the item goes before the entry of the same page.
bool PlacedBefore(const PMRect& item, const PMRect& entry) {
  const double itemTop = item.Top().Value();
  const double entryTop = entry.Top().Value();
  // Example: tops of 100 and 100.000000001 are one row, so the lefts decide; tops of 100 and 101
  // put the first item ahead whatever its left.
  if (std::fabs(itemTop - entryTop) < kPositionTolerance)
    return item.Left().Value() < entry.Left().Value() - kPositionTolerance;
  return entryTop - kPositionTolerance > itemTop;
}

}  // namespace

void VORAResetLorrinValues() {
  EngineGlobals& globals = Globals();
  // These are Pascal strings: a zero length byte empties them.
  globals.lorrinChartPrefix[0] = 0;
  globals.lorrinPageNumbers[0] = 0;
  LorrinSortItemList.clear();
}

bool IsChartTagChunk(const void* chunk) {
  // The size is tested before any copy, so VORACopyChartTagRec is not given a block shorter than
  // the record.
  return chunk != nullptr && GetPtrSize(const_cast<void*>(chunk)) >= sizeof(lorrinTagRec);
}

// --- Finding tagged frames ------------------------------------------------------------------

VORALorrinChartTagFrameCallback::VORALorrinChartTagFrameCallback(const PMString& wantedTag,
                                                                 std::int16_t removeTags,
                                                                 std::int16_t progressFlag,
                                                                 UIDList* foundItems,
                                                                 const PMString& taskText)
    : wantedTag_(wantedTag), foundItems_(foundItems), removeTags_(removeTags) {
  BeginConstruction();
  dataKey_ = kSlugTagChartTag;
  CompleteConstruction(progressFlag, taskText);
}

std::int32_t VORALorrinChartTagFrameCallback::ProcessItem() {
  // AcceptData of this class does not go through IsChartTagChunk, so the length is tested here
  // before the copy.
  if (!item_.IsValid() || !IsChartTagChunk(chunk_)) return 0;
  lorrinTagRec tag;
  // The copy's error stays local: a tag that cannot be copied skips the item and leaves the engine
  // error word alone.
  if (VORACopyChartTagRec(chunk_, 0, &tag, 0) != 0) return 0;
  if (!(TagTextOf(tag) == wantedTag_)) return 0;
  AppendUniqueItem(foundItems_, item_);
  // A null chunk of size 0 deletes the tag. The item is already in the found list by then, and the
  // text compared is a copy.
  if (removeTags_ != 0)
    PutSlugChunk(item_, kSlugKindPageItem, kSlugTagChartTag, nullptr, 0,
                 static_cast<std::int16_t>(Globals().productMode));
  return 0;
}

// --- Sorting tagged frames ------------------------------------------------------------------

VORALorrinSortFrameCallback::VORALorrinSortFrameCallback(std::int16_t progressFlag,
                                                         std::uint32_t progressTotal,
                                                         const PMString& taskText) {
  BeginConstruction();
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORALorrinSortFrameCallback::AcceptData(void* chunk) {
  if (!IsChartTagChunk(chunk)) return 0;
  EngineErrorWord& error = Globals().errorWord;
  // A failed copy still answers 1; the error is passed on through the engine error word.
  error = VORACopyChartTagRec(chunk, 0, &chartTag_, error);
  return 1;
}

std::int32_t VORALorrinSortFrameCallback::ProcessItem() {
  // Set before the branch because InsertNumberedTag builds its key from it; InsertByPosition takes
  // the page from PositionOf instead.
  pageIndex_ = VORAGetItemPageName(item_, nullptr);
  if (chartTag_.tagText[0] == 0)
    InsertByPosition();
  else
    InsertNumberedTag();
  return 0;
}

void VORALorrinSortFrameCallback::InsertNumberedTag() {
  bool isNumber = false;
  const std::int32_t number = TagTextOf(chartTag_).GetAsNumber(&isNumber);
  if (!isNumber) return;
  const LorrinSortNumberEntry key{pageIndex_, number};
  // Finds the first entry that is not below the key, so an equal entry can only be at this place.
  // Example: with (1,5), (2,3), (2,7) in the list, (2,5) goes before (2,7), a second (2,3) is
  // dropped and (3,1) goes to the end.
  auto at = std::find_if(LorrinSortNumberList.begin(), LorrinSortNumberList.end(),
                         [&](const LorrinSortNumberEntry& entry) {
                           return entry.pageIndex > key.pageIndex ||
                                  (entry.pageIndex == key.pageIndex && entry.number >= key.number);
                         });
  if (at != LorrinSortNumberList.end() && *at == key) return;
  LorrinSortNumberList.insert(at, key);
}

void VORALorrinSortFrameCallback::InsertByPosition() {
  // The sizes differ when the list still holds entries of an earlier walk or has been emptied
  // since the last insertion; the positions are then rebuilt from the list.
  if (listed_.size() != LorrinSortItemList.size()) {
    listed_.clear();
    for (const UIDRef& entry : LorrinSortItemList) listed_.push_back(PositionOf(entry));
  }
  const Position item = PositionOf(item_);
  // Stops at the first entry that must follow the item. An item at the same place as an entry is
  // not placed before it, so equal items keep the order of the walk.
  const auto at = std::find_if(listed_.begin(), listed_.end(), [&](const Position& listed) {
    if (listed.pageIndex != item.pageIndex) return listed.pageIndex > item.pageIndex;
    return PlacedBefore(item.bounds, listed.bounds);
  });
  // The index is taken before the insertion, which invalidates the iterator; both vectors then
  // grow at the same index and stay parallel.
  const auto index = at - listed_.begin();
  listed_.insert(at, item);
  LorrinSortItemList.insert(LorrinSortItemList.begin() + index, item_);
}

const VORALorrinSortFrameCallback::Position& VORALorrinSortFrameCallback::PositionOf(
    const UIDRef& item) {
  // A UID is unique only within its database, so the database pointer is part of the key.
  const auto key =
      std::make_pair(static_cast<const IDataBase*>(item.GetDataBase()), item.GetUID().Get());
  auto found = positions_.find(key);
  if (found == positions_.end()) {
    Position position;
    position.pageIndex = VORAGetItemPageName(item, nullptr);
    GetItemPasteboardBounds(item, &position.bounds);
    found = positions_.emplace(key, position).first;
  }
  // The reference stays good while more items are added, since std::map does not move its
  // elements.
  return found->second;
}
