// The Lorrin chart-tag callbacks: finding (and removing) the frames that carry a given
// chart tag ('ZRKq'), and sorting the chart-tagged frames of a document into the Lorrin
// sort lists. A 'ZRKq' chunk shorter than a chart-tag record is no chart tag.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "links/chart_tag_rec.h"
#include "run/run_engine_ops.h"
#include "walk/frame_callback_base.h"

class UIDList;

struct LorrinSortNumberEntry {
  std::int32_t pageIndex = 0;
  std::int32_t number = 0;
  bool operator==(const LorrinSortNumberEntry&) const = default;
};

// Process-wide. The number list is sorted by page, then number, without duplicates; it is
// never emptied while the plug-in runs. The item list is sorted by page, then top, then left
// (an item the walk visits twice is there twice); VORAResetLorrinValues empties it.
extern std::vector<LorrinSortNumberEntry> LorrinSortNumberList;
extern std::vector<UIDRef> LorrinSortItemList;

// Empties the Lorrin values (EngineGlobals::lorrinChartPrefix, lorrinPageNumbers) and the
// Lorrin sort item list.
void VORAResetLorrinValues();

// 1 when the chunk is long enough to hold a chart-tag record.
bool IsChartTagChunk(const void* chunk);

// Appends each item whose chart tag's text equals the wanted tag (exactly) to the found list
// (may be null; each item once) and, when asked, deletes the item's chart tag.
class VORALorrinChartTagFrameCallback : public VORAFrameCallback {
 public:
  VORALorrinChartTagFrameCallback(const PMString& wantedTag, std::int16_t removeTags,
                                  std::int16_t progressFlag, UIDList* foundItems,
                                  const PMString& taskText);
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void* chunk) override { return VORAAcceptRecordPresent(chunk); }
  std::int32_t ProcessItem() override;

 private:
  PMString wantedTag_;
  UIDList* foundItems_;
  std::int16_t removeTags_;
};

// Sorts each chart-tagged frame into the Lorrin sort lists: a tag whose text is a number
// into the number list as (page, number), an empty tag into the item list by position; a
// tag of other text into neither. The caller sets the data key to 'ZRKq'.
class VORALorrinSortFrameCallback : public VORAFrameCallback {
 public:
  VORALorrinSortFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText);
  std::int32_t GetResult() override { return 0; }
  // No chunk, or one too short for a chart tag: refused, with no error.
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  void InsertNumberedTag();
  void InsertByPosition();

 private:
  struct Position {
    std::int32_t pageIndex = 0;
    PMRect bounds;
  };
  // An item's page and bounds, read once per walk: the sort moves nothing.
  const Position& PositionOf(const UIDRef& item);

  lorrinTagRec chartTag_ = {};
  std::int32_t pageIndex_ = 0;
  std::map<std::pair<const IDataBase*, UID::ValueType>, Position> positions_;
  // The positions of LorrinSortItemList's entries, in its order, while this callback keeps
  // the two in step.
  std::vector<Position> listed_;
};
