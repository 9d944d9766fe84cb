#include "walk/first_on_tracker.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "data/ddf_records.h"

namespace {

// How one slot reads its occurrences.
struct SlotRule {
  bool columnsFirst;       // primary the left, secondary the top
  bool smallestPrimary;    // levels 0 and 1
  bool smallestSecondary;  // levels 0 and 2
};

constexpr SlotRule RuleOf(std::int32_t slot) {
  const std::int32_t level = slot / 2;
  return {slot % 2 != 0, level < 2, level % 2 == 0};
}

bool Same(double a, double b) {
  return std::fabs(a - b) < kOccurrenceTolerance;
}

// Whether the candidate lies beyond the current coordinate in the direction, by 1e-8 or more.
bool Beyond(double candidate, double current, bool smallest) {
  return smallest ? current - candidate >= kOccurrenceTolerance
                  : candidate - current >= kOccurrenceTolerance;
}

// Whether an occurrence at (left, top) beats the slot's under the rule.
bool Better(double left, double top, const OccurrenceSlot& slot, const SlotRule& rule) {
  const double primary = rule.columnsFirst ? left : top;
  const double secondary = rule.columnsFirst ? top : left;
  const double slotPrimary = rule.columnsFirst ? slot.left : slot.top;
  const double slotSecondary = rule.columnsFirst ? slot.top : slot.left;
  if (Beyond(primary, slotPrimary, rule.smallestPrimary)) return true;
  return Same(primary, slotPrimary) && Beyond(secondary, slotSecondary, rule.smallestSecondary);
}

// A slot that every occurrence beats: its left and top as far as can be against the rule's
// directions, its right and bottom the other way.
void FreshSlot(OccurrenceSlot* slot, const SlotRule& rule) {
  ClearLinkRecord(&slot->link);
  const double primary = rule.smallestPrimary ? kOccurrenceFarAway : -kOccurrenceFarAway;
  const double secondary = rule.smallestSecondary ? kOccurrenceFarAway : -kOccurrenceFarAway;
  slot->left = rule.columnsFirst ? primary : secondary;
  slot->top = rule.columnsFirst ? secondary : primary;
  slot->right = -slot->left;
  slot->bottom = -slot->top;
}

bool HasName(ConstStr255Param name) {
  return name != nullptr && name[0] != 0;
}

LocationEntry* FindEntry(std::vector<LocationEntry>* entries, std::uint32_t id) {
  for (LocationEntry& entry : *entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// Appends with the list's growth: 8 at first, then half the capacity more.
template <typename T>
void AppendGrowing(std::vector<T>* list, T&& item) {
  if (list->size() == list->capacity()) {
    list->reserve(list->capacity() == 0 ? 8 : list->capacity() + list->capacity() / 2);
  }
  list->push_back(std::forward<T>(item));
}

}  // namespace

void CopyOccurrenceLink(dbLinkRec* destination, const dbLinkRec* source) {
  std::memcpy(destination, source, sizeof *destination);
  destination->auxKeys = nullptr;
}

std::int16_t FindOccurrenceRecord(std::vector<OccurrenceRecord>* records,
                                  const ExtractionRecord* extraction, OccurrenceRecord** found) {
  for (OccurrenceRecord& record : *records) {
    if (PStrCompare(record.name, extraction->name) == 0) {
      *found = &record;
      return 1;
    }
  }
  OccurrenceRecord record;
  std::memset(&record, 0, sizeof record);
  PStrCopy(record.name, extraction->name);
  for (std::int32_t s = 0; s < kOccurrenceSlotCount; ++s) FreshSlot(&record.slots[s], RuleOf(s));
  AppendGrowing(records, std::move(record));
  *found = &records->back();
  return 1;
}

void RecordOccurrence(LocationEntry* entry, const ExtractionRecord* extraction,
                      const PMRect& bounds, const dbLinkRec& link) {
  OccurrenceRecord* record = nullptr;
  FindOccurrenceRecord(&entry->records, extraction, &record);
  const double left = bounds.Left().Value();
  const double top = bounds.Top().Value();
  for (std::int32_t s = 0; s < kOccurrenceSlotCount; ++s) {
    OccurrenceSlot& slot = record->slots[s];
    if (!Better(left, top, slot, RuleOf(s))) continue;
    slot.left = left;
    slot.top = top;
    slot.right = bounds.Right().Value();
    slot.bottom = bounds.Bottom().Value();
    CopyOccurrenceLink(&slot.link, &link);
  }
}

void DestroyLinkKeyEntries(LocationEntry* first, LocationEntry* end) {
  for (; first != end; ++first) std::vector<OccurrenceRecord>().swap(first->records);
}

FirstOnLinkTracker::FirstOnLinkTracker(const UIDRef& document) : document_(document) {}

FirstOnLinkTracker::~FirstOnLinkTracker() {
  DestroyLinkKeyEntries(pageEntries_.data(), pageEntries_.data() + pageEntries_.size());
  DestroyLinkKeyEntries(spreadEntries_.data(), spreadEntries_.data() + spreadEntries_.size());
}

std::uint32_t FirstOnLinkTracker::FindFirstTextOccurrence(std::uint32_t pageIndex,
                                                          std::int16_t level, std::int16_t order,
                                                          ConstStr255Param name, dbLinkRec* link) {
  if (link) std::memset(link, 0, sizeof *link);
  LocationEntry* entry = FindEntry(&pageEntries_, pageIndex);
  if (!entry) {
    LocationEntry collected;
    collected.id = pageIndex;
    collected.kind = kOccurrencePage;
    if (CollectOccurrences(&collected) == 0) return 0;
    AppendGrowing(&pageEntries_, std::move(collected));
    entry = &pageEntries_.back();
  }
  return PickOccurrence(*entry, level, order, name, link);
}

std::uint32_t FirstOnLinkTracker::FindFirstFrameOccurrence(std::uint32_t spreadIndex,
                                                           std::int16_t level, std::int16_t order,
                                                           ConstStr255Param name, dbLinkRec* link) {
  if (link) std::memset(link, 0, sizeof *link);
  LocationEntry* entry = FindEntry(&spreadEntries_, spreadIndex);
  if (!entry) {
    LocationEntry empty;
    empty.id = spreadIndex;
    empty.kind = kOccurrenceSpread;
    AppendGrowing(&spreadEntries_, std::move(empty));
    entry = &spreadEntries_.back();
  }
  return PickOccurrence(*entry, level, order, name, link);
}

std::uint32_t FirstOnLinkTracker::PickOccurrence(const LocationEntry& entry, std::int16_t level,
                                                 std::int16_t order, ConstStr255Param name,
                                                 dbLinkRec* link) {
  const bool levelKnown = level >= 0 && level < kOccurrenceLevelCount;
  const std::int32_t slot = 2 * level + (order != 0 ? 1 : 0);
  const OccurrenceRecord* chosen = nullptr;
  if (HasName(name)) {
    for (const OccurrenceRecord& record : entry.records) {
      if (PStrCompare(record.name, name) == 0) {
        chosen = &record;
        break;
      }
    }
  } else if (!entry.records.empty()) {
    chosen = &entry.records.front();
    if (levelKnown) {
      const SlotRule rule = RuleOf(slot);
      for (const OccurrenceRecord& record : entry.records) {
        const OccurrenceSlot& candidate = record.slots[slot];
        if (Better(candidate.left, candidate.top, chosen->slots[slot], rule)) chosen = &record;
      }
    }
  }
  if (!chosen) return 0;
  if (link && levelKnown) CopyOccurrenceLink(link, &chosen->slots[slot].link);
  return 1;
}

std::uint8_t FirstOnLinkTracker::CollectOccurrences(LocationEntry* /*entry*/) {
  return 0;
}
