/*
 * Finds which link lies at an extreme position on a page, gathering a page's links once and
 * answering later lookups from the stored result. A page lookup goes through EntryFor, which has
 * CollectOccurrences fill a new LocationEntry and then appends it to the tracker's list.
 * CollectItem walks the page's items, groups, frame text and anchored items, handing links to one
 * frame callback and one text callback that share the entry. Each accepted link reaches
 * RecordOccurrence, which updates the eight slots of its name's record. PickOccurrence then only
 * compares stored coordinates.
 */
#include "walk/first_on_tracker.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/graphic_helper.h"
#include "core/layout_helper.h"
#include "data/ddf_records.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"
#include "links/data_tag_manager.h"
#include "walk/tag_descriptor.h"

namespace {

// How one slot reads its occurrences.
struct SlotRule {
  bool columnsFirst;       // primary the left, secondary the top
  bool smallestPrimary;    // levels 0 and 1
  bool smallestSecondary;  // levels 0 and 2
};

// Slot 5, for example, is level 2 with order 1: columns first, largest left, and among equal lefts
// the smallest top, so it holds the topmost link of the rightmost column.
constexpr SlotRule RuleOf(std::int32_t slot) {
  const std::int32_t level = slot / 2;
  return {slot % 2 != 0, level < 2, level % 2 == 0};
}

bool Same(double a, double b) {
  return std::fabs(a - b) < kOccurrenceTolerance;
}

// Whether the candidate lies beyond the current coordinate in the direction, by 1e-8 or more.
bool Beyond(double candidate, double current, bool smallest) {
  // Uses the same tolerance as Same with the opposite test, so two ordinary coordinates are either
  // the same or one is beyond the other, with no gap between the cases.
  return smallest ? current - candidate >= kOccurrenceTolerance
                  : candidate - current >= kOccurrenceTolerance;
}

// Whether an occurrence at (left, top) beats the slot's under the rule.
bool Better(double left, double top, const OccurrenceSlot& slot, const SlotRule& rule) {
  const double primary = rule.columnsFirst ? left : top;
  const double secondary = rule.columnsFirst ? top : left;
  const double slotPrimary = rule.columnsFirst ? slot.left : slot.top;
  const double slotSecondary = rule.columnsFirst ? slot.top : slot.left;
  // The secondary coordinate counts only on a primary tie. Under slot 0 with 50, 100 stored as
  // left and top, a candidate at 10, 100 wins by its left, while one at 10, 101 loses by its top.
  // An exact tie on both answers false, which is what keeps the earlier occurrence.
  if (Beyond(primary, slotPrimary, rule.smallestPrimary)) return true;
  return Same(primary, slotPrimary) && Beyond(secondary, slotSecondary, rule.smallestSecondary);
}

// A slot that every occurrence beats: its left and top as far as can be against the rule's
// directions, its right and bottom the other way.
void FreshSlot(OccurrenceSlot* slot, const SlotRule& rule) {
  ClearLinkRecord(&slot->link);
  // For slot 2 (smallest top, largest left) this gives top 1000000 and left -1000000, so the first
  // real position wins on the primary alone. That relies on page coordinates staying well inside
  // this range.
  const double primary = rule.smallestPrimary ? kOccurrenceFarAway : -kOccurrenceFarAway;
  const double secondary = rule.smallestSecondary ? kOccurrenceFarAway : -kOccurrenceFarAway;
  slot->left = rule.columnsFirst ? primary : secondary;
  slot->top = rule.columnsFirst ? secondary : primary;
  slot->right = -slot->left;
  slot->bottom = -slot->top;
}

bool HasName(ConstStr255Param name) {
  // Byte 0 of a Pascal string is its length, so a zero there is the empty name and is treated like
  // null.
  return name != nullptr && name[0] != 0;
}

// The pointer returned points into the vector and goes stale at the next append that reallocates.
LocationEntry* FindEntry(std::vector<LocationEntry>* entries, std::uint32_t id) {
  for (LocationEntry& entry : *entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// Appends with the list's growth: 8 at first, then half the capacity more.
template <typename T>
void AppendGrowing(std::vector<T>* list, T&& item) {
  // Requested capacities run 8, 12, 18, 27 and so on. Growing moves the elements, so pointers into
  // the list taken earlier must not be used after a call. T is deduced from the list as well, so
  // only an rvalue can be passed.
  if (list->size() == list->capacity()) {
    list->reserve(list->capacity() == 0 ? 8 : list->capacity() + list->capacity() / 2);
  }
  list->push_back(std::forward<T>(item));
}

// --- gathering a page ------------------------------------------------------------------------

// What one page's gathering works with.
struct PageCollection {
  IFrameCallback* frames;
  VORACalcFirstOnTextLinksCallback* texts;
  UID page;
  // Initialised and destroyed by CollectOccurrences around the whole walk; the functions below
  // only borrow it.
  tagDataRec tag;
};

// Declared ahead because the walk is recursive: an item's text leads to its anchored items, and
// each of those is an item again.
std::uint8_t CollectItem(PageCollection& page, const UIDRef& item);

// A range of a frame's text: the links in it, less one that began before it (in an earlier
// frame of the thread, whose page counts it).
std::uint8_t CollectTextRange(PageCollection& page, ITextModel* model, TextIndex start,
                              std::int32_t length) {
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return 0;
  std::int32_t at = start, none = 0, tagStart = -1, tagLength = -1;
  manager->GetTag(model, &page.tag, &at, &none, nullptr, &tagStart, &tagLength);
  // Take a range of 50 characters from 100 and a tag at 90 of length 20. The search resumes at
  // 110; if the next tag starts at 130, the range becomes 20 characters from 130. If it starts at
  // 160, the length comes out as -10 and the range is dropped below.
  if (tagStart >= 0 && tagStart < start) {
    std::int32_t after = tagStart + tagLength, empty = 0, nextStart = -1, nextLength = -1;
    manager->GetNextTag(model, &page.tag, &after, &empty, nullptr, &nextStart, &nextLength);
    // Nothing after it: no link begins in this range.
    if (nextStart < 0) return 1;
    // Must be computed before start is overwritten, since it needs the old end of the range.
    length = start + length - nextStart;
    start = nextStart;
  }
  // An empty range would be widened to the tag at its position, which lies beyond it.
  if (length <= 0) return 1;
  // The manager widens a range to the tag holding the index at its end as well; ending it a
  // character early still takes in a link that runs on past the range, but not one that
  // begins just after it, in the next frame, whose page counts it.
  std::int32_t from = start, count = length - 1;
  // With 20 characters from 130 the count is 19, so the end index is 149, the range's own last
  // character. ProcessRange reports success as 0, which is turned into this walk's 1.
  return manager->ProcessRange(model, page.tag, page.texts, "", &from, &count) == 0 ? 1 : 0;
}

// The items anchored in a range of a frame's text.
std::uint8_t CollectAnchoredItems(PageCollection& page, ITextModel* model, IDataBase* database,
                                  TextIndex start, std::int32_t length) {
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  // A story without the strand has nothing anchored, which is no failure.
  if (!owned) return 1;
  OwnedItemDataList anchored;
  owned->CollectOwnedItems(start, length, &anchored);
  std::uint8_t result = 1;
  for (const OwnedItemData& data : anchored) {
    const UIDRef anchor(database, data.fUID);
    // Owned items that are not anchored objects are passed over. For the others, the first child
    // in the hierarchy is what gets gathered, not the anchor itself.
    if (!InstantiateUID<IAnchoredObject>(anchor)) continue;
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(anchor);
    if (!hierarchy || hierarchy->GetChildCount() == 0) continue;
    const UID child = hierarchy->GetChildUID(0);
    if (child != kInvalidUID) result = CollectItem(page, UIDRef(database, child));
  }
  return result;
}

// The text a frame shows (its columns, or with `path` its text on a path), range by story
// thread, each range's links and then the items anchored in it.
std::uint8_t CollectFrameText(PageCollection& page, const UIDRef& item, bool path) {
  UIDRef story, column;
  GetFrameStoryRef(&story, item, path, &column);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  InterfacePtr<ITextColumn> shown =
      InstantiateUID<ITextColumn>(column, path ? IID_IPATHTEXTCOLUMN : IID_IMULTICOLUMNTEXTFRAME);
  // A frame with no story or no column of the requested kind simply adds no links, so the walk
  // goes on.
  if (!model || !shown) return 1;
  const TextIndex start = shown->TextStart();
  std::int32_t span = shown->TextSpan();
  // The story's final character is no link's.
  if (start + span == model->TotalLength()) --span;
  Utils<ITextUtils> textUtils;
  if (!textUtils) return 1;
  // Set before any range is processed, because ProcessLink falls back on this frame when the walk
  // has no current frame.
  page.texts->SetGatheredFrame(item);
  std::uint8_t result = 1;
  // Each pair is a start and an end, the end not included, so their difference is the length. A 0
  // from either step ends the walk of this frame.
  for (const auto& [from, to] : textUtils->SplitSpanByThread(model.get(), start, span)) {
    result = CollectTextRange(page, model.get(), from, to - from);
    if (result == 0) return 0;
    result = CollectAnchoredItems(page, model.get(), story.GetDataBase(), from, to - from);
    if (result == 0) return 0;
  }
  return result;
}

// Answers 1 to carry on, also for an item that was skipped, and 0 to give up the whole page.
std::uint8_t CollectItem(PageCollection& page, const UIDRef& item) {
  UID itemPage = kInvalidUID;
  GetItemPageUID(&itemPage, item);
  // Also tested for group members and anchored items, which may sit on another page than the item
  // that led to them.
  if (itemPage != page.page) return 1;
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsGroup(item)) {
    std::uint8_t result = 1;
    // A group is not offered to the frame callback itself; only its descendants with graphic frame
    // data are.
    for (const UID member : PageItemUtils::GetDescendants(item, IID_IGRAPHICFRAMEDATA)) {
      result = CollectItem(page, UIDRef(item.GetDataBase(), member));
      if (result == 0) return 0;
    }
    return result;
  }
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  // The frame callback gets the item before its text is gathered. As ties keep the earlier
  // occurrence, this order decides which link stays in a slot when two coincide.
  if (!manager || manager->RunInSequence(item, page.tag, page.frames, "") != 0) return 0;
  // The two text tests are separate, so an item with text both inside it and on its path has both
  // gathered.
  if (types && types->IsTextFrame(item) && CollectFrameText(page, item, false) == 0) return 0;
  if (types && types->IsTextOnPath(item)) return CollectFrameText(page, item, true);
  return 1;
}

}  // namespace

// Overwrites the destination without releasing anything, so it must not own an aux-key handle at
// the time of the call.
void CopyOccurrenceLink(dbLinkRec* destination, const dbLinkRec* source) {
  std::memcpy(destination, source, sizeof *destination);
  // Has to follow the memcpy, which brings the source's handle along.
  destination->auxKeys = nullptr;
}

// The record handed back lies inside the vector and is good only until the next append.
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
  // The slot index selects the rule here, in RecordOccurrence and in PickOccurrence, so all three
  // must keep using RuleOf.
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
    // The slots are judged independently. After a first link at left 50, top 20 has filled all
    // eight, one of the same name at left 10, top 80 takes slots 1, 3, 4 and 6 and leaves the
    // rest.
    if (!Better(left, top, slot, RuleOf(s))) continue;
    slot.left = left;
    slot.top = top;
    slot.right = bounds.Right().Value();
    slot.bottom = bounds.Bottom().Value();
    CopyOccurrenceLink(&slot.link, &link);
  }
}

void DestroyLinkKeyEntries(LocationEntry* first, LocationEntry* end) {
  // Swapping with an empty temporary gives the memory back, which clear() need not do. The stored
  // links hold null aux-key handles, so nothing else has to be released.
  for (; first != end; ++first) std::vector<OccurrenceRecord>().swap(first->records);
}

FirstOnLinkTracker::FirstOnLinkTracker(const UIDRef& document) : document_(document) {}

FirstOnLinkTracker::~FirstOnLinkTracker() {
  DestroyLinkKeyEntries(pageEntries_.data(), pageEntries_.data() + pageEntries_.size());
  DestroyLinkKeyEntries(spreadEntries_.data(), spreadEntries_.data() + spreadEntries_.size());
}

LocationEntry* FirstOnLinkTracker::EntryFor(std::uint32_t kind, std::uint32_t id) {
  std::vector<LocationEntry>& entries = kind == kOccurrencePage ? pageEntries_ : spreadEntries_;
  if (LocationEntry* found = FindEntry(&entries, id)) return found;
  LocationEntry entry;
  entry.id = id;
  entry.kind = kind;
  // Gathering fills the local entry, so a failure leaves no half-filled page in the list. A page
  // without links does succeed and is kept, so it is not walked again.
  if (kind == kOccurrencePage && CollectOccurrences(&entry) == 0) return nullptr;
  AppendGrowing(&entries, std::move(entry));
  return &entries.back();
}

std::uint32_t FirstOnLinkTracker::FindFirstTextOccurrence(std::uint32_t pageIndex,
                                                          std::int16_t level, std::int16_t order,
                                                          ConstStr255Param name, dbLinkRec* link) {
  if (link) std::memset(link, 0, sizeof *link);
  const LocationEntry* entry = EntryFor(kOccurrencePage, pageIndex);
  return entry ? PickOccurrence(*entry, level, order, name, link) : 0;
}

std::uint32_t FirstOnLinkTracker::FindFirstFrameOccurrence(std::uint32_t spreadIndex,
                                                           std::int16_t level, std::int16_t order,
                                                           ConstStr255Param name, dbLinkRec* link) {
  if (link) std::memset(link, 0, sizeof *link);
  // Dereferenced without a test because EntryFor answers null only for a page whose gathering
  // failed.
  return PickOccurrence(*EntryFor(kOccurrenceSpread, spreadIndex), level, order, name, link);
}

std::uint32_t FirstOnLinkTracker::PickOccurrence(const LocationEntry& entry, std::int16_t level,
                                                 std::int16_t order, ConstStr255Param name,
                                                 dbLinkRec* link) {
  const bool levelKnown = level >= 0 && level < kOccurrenceLevelCount;
  // Level 2 with order 1 gives slot 5. For a level out of range the index is meaningless and is
  // used only behind levelKnown.
  const std::int32_t slot = 2 * level + (order != 0 ? 1 : 0);
  const OccurrenceRecord* chosen = nullptr;
  if (HasName(name)) {
    for (const OccurrenceRecord& record : entry.records) {
      // The first match is the only one, as FindOccurrenceRecord adds a record only when the name
      // is new.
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
        // Each record already holds its own extreme for the slot, so comparing these finds the
        // extreme over all names. On a tie the record created earlier stays chosen.
        if (Better(candidate.left, candidate.top, chosen->slots[slot], rule)) chosen = &record;
      }
    }
  }
  if (!chosen) return 0;
  if (link && levelKnown) CopyOccurrenceLink(link, &chosen->slots[slot].link);
  return 1;
}

std::uint8_t FirstOnLinkTracker::CollectOccurrences(LocationEntry* entry) {
  InterfacePtr<IDocument> document = InstantiateUID<IDocument>(document_);
  if (!document) return 0;
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  if (!spreads) return 0;
  std::int32_t spreadIndex = -1, pageInSpread = -1;
  // The entry's id counts pages through the whole document, while the spread calls below need the
  // page's position within its spread.
  if (!GetSpreadAndPageIndex(document.get(), static_cast<std::int32_t>(entry->id), &spreadIndex,
                             &pageInSpread)) {
    return 0;
  }
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(
      UIDRef(document_.GetDataBase(), spreads->GetNthSpreadUID(spreadIndex)));
  if (!spread) return 0;
  UIDList items(document_.GetDataBase());
  spread->GetItemsOnPage(pageInSpread, &items);
  const UID page = spread->GetNthPageUID(pageInSpread);

  VORACalcFirstOnFrameLinksCallback frames(entry);
  VORACalcFirstOnTextLinksCallback texts(entry);
  // Leaves before the tag descriptor is initialised, so there is nothing to destroy on this path.
  if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return 0;
  PageCollection collection{&frames, &texts, page, {}};
  InitTagDescriptor(&collection.tag, static_cast<std::int16_t>(Globals().productMode));
  std::uint8_t result = 1;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    result = CollectItem(collection, items.GetRef(i));
    // Breaks instead of returning so that the descriptor is still destroyed below.
    if (result == 0) break;
  }
  DestroyTagDescriptor(&collection.tag);
  return result;
}

// --- the gathering callbacks ------------------------------------------------------------------

OccurrenceGatherer::OccurrenceGatherer(LocationEntry* entry) : entry_(entry) {
  ready_ = members_.Allocated() && members_.LookupRecordDefinition();
}

std::int16_t OccurrenceGatherer::TakeChunk(void* chunk) {
  return members_.AcceptLinkChunk(chunk) != 0 ? TakeOrdinaryLink() : 0;
}

std::int16_t OccurrenceGatherer::TakeTag(IPMUnknown* attribute) {
  return members_.AcceptOwnerForm(attribute) != 0 ? TakeOrdinaryLink() : 0;
}

std::int16_t OccurrenceGatherer::TakeOrdinaryLink() {
  // Cleared first so that a link failing the lookup cannot be recorded under the previous link's
  // extraction record.
  members_.currentExtraction = nullptr;
  if (Globals().errorWord != 0 || !members_.LookupExtractionRecord()) return 0;
  const auto kind = static_cast<std::int16_t>(members_.currentExtraction->magicKey.values[0]);
  // Kinds 0 and 3 answer 1, kinds 1 and 2 answer 0. A refused link leaves currentExtraction set,
  // so Record must be called only after an answer of 1.
  return kind == 0 || kind > 2 ? 1 : 0;
}

void OccurrenceGatherer::Record(const PMRect& bounds) {
  if (members_.currentExtraction)
    RecordOccurrence(entry_, members_.currentExtraction, bounds, members_.linkRecord);
}

VORACalcFirstOnFrameLinksCallback::VORACalcFirstOnFrameLinksCallback(LocationEntry* entry)
    : gatherer_(entry) {
  BeginConstruction();
  // Skipping completion is how a failed setup shows: CollectOccurrences then sees a non-zero
  // status and does not walk.
  if (gatherer_.Ready()) CompleteConstruction(0, PMString());
}

std::int16_t VORACalcFirstOnFrameLinksCallback::WantsFrame(const UIDRef*, std::int16_t*) {
  return ReturnTrueStub();
}

std::int16_t VORACalcFirstOnFrameLinksCallback::AcceptData(void* chunk) {
  return gatherer_.TakeChunk(chunk);
}

// Runs only after AcceptData answered 1, with item_ set by ProcessFrame, so the gatherer still
// holds this item's link.
std::int32_t VORACalcFirstOnFrameLinksCallback::ProcessItem() {
  PMRect bounds;
  if (gatherer_.EntryKind() == kOccurrencePage) {
    GetItemBoundsInPage(&bounds, item_);
  } else {
    GetItemBoundsInParent(&bounds, item_);
  }
  gatherer_.Record(bounds);
  return 0;
}

VORACalcFirstOnTextLinksCallback::VORACalcFirstOnTextLinksCallback(LocationEntry* entry)
    : gatherer_(entry) {
  BeginConstruction();
  if (gatherer_.Ready()) CompleteConstruction(0, PMString());
}

std::int16_t VORACalcFirstOnTextLinksCallback::AcceptLink(ITextModel*, IPMUnknown* attribute) {
  return gatherer_.TakeTag(attribute);
}

std::int32_t VORACalcFirstOnTextLinksCallback::ProcessLink(ITextModel* model) {
  PMRect lines;
  if (GetTextRangeBounds(model, linkStart_, linkStart_ + linkLength_, &lines) == 0) {
    PMRect placed;
    // Text on a path names no text frame of its own: its lines lie in the path's spline.
    const UIDRef& frame = currentFrame_.IsValid() ? currentFrame_ : gatheredFrame_;
    // The entry's kind is passed on as the target space, so its values must stay in step with what
    // TransformItemRect expects.
    if (TransformItemRect(static_cast<std::int32_t>(gatherer_.EntryKind()), frame, &lines, &placed,
                          nullptr, nullptr, nullptr, nullptr) == 0) {
      gatherer_.Record(placed);
    }
  }
  // Reached whether or not the link could be measured, so one without bounds does not end the
  // walk.
  SkipLink();
  return 0;
}
