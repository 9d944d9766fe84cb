// The first- and last-occurrence tracker: where a link takes its key from the link that lies
// first or last on its page in a chosen reading order, the pull asks the tracker of the
// pull in progress (Globals().firstOnLinkTracker). On the first request for a page the tracker
// gathers every ordinary link on it with its position and keeps, per extraction-record name, the
// extreme occurrences in eight orders; later requests for that page are answered from what it kept,
// so the answers are those of the document as it stood at that first request.
//
// The eight orders are slot = 2 x level + order. Order 0 reads rows first (the primary
// coordinate is the top, the secondary the left), order 1 columns first (primary the left,
// secondary the top). Level 0 takes the smallest primary and among equal ones the smallest
// secondary, level 1 the smallest primary and largest secondary, level 2 the largest
// primary and smallest secondary, level 3 the largest of both. Coordinates grow rightwards
// and downwards. Two coordinates are equal when they differ by less than 1e-8; of equal
// occurrences the first recorded is kept.
//
// Links of first/last-occurrence records themselves are never gathered, so such links cannot
// resolve to one another. Spread requests keep their entries but nothing gathers a spread,
// so they answer 0.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_geometry.h"
#include "host/db/uid_ref.h"
#include "links/link_record.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

struct ExtractionRecord;
struct RecordDefinition;
class ITextModel;

// What a location entry covers, and the space positions are measured in.
inline constexpr std::uint32_t kOccurrencePage = 2;
inline constexpr std::uint32_t kOccurrenceSpread = 3;

inline constexpr std::int32_t kOccurrenceSlotCount = 8;
inline constexpr std::int32_t kOccurrenceLevelCount = 4;
// Closer coordinates count as one.
inline constexpr double kOccurrenceTolerance = 1e-8;
// Where a fresh slot's coordinates start, so that the first occurrence fills every slot.
inline constexpr double kOccurrenceFarAway = 1000000.0;

// The occurrence chosen for one slot: its bounds and its link, whose aux-key handle is null.
struct OccurrenceSlot {
  double left;
  double top;
  double right;
  double bottom;
  dbLinkRec link;
};

// The extreme occurrences of one extraction record's links.
struct OccurrenceRecord {
  Str255 name;
  OccurrenceSlot slots[kOccurrenceSlotCount];
};

// One page (kind 2) or spread (kind 3), by its index in the document from 0.
struct LocationEntry {
  std::uint32_t id = 0;
  std::uint32_t kind = kOccurrencePage;
  // Grown to 8 at the first append, then by half its capacity.
  std::vector<OccurrenceRecord> records;
};

// Copies the whole link; the copy's aux-key handle is null, as the copy owns nothing.
void CopyOccurrenceLink(dbLinkRec* destination, const dbLinkRec* source);
// The record of the extraction record's name (bytes compared), or a new one of that name
// with fresh slots appended; answers 1.
std::int16_t FindOccurrenceRecord(std::vector<OccurrenceRecord>* records,
                                  const ExtractionRecord* extraction, OccurrenceRecord** found);
// Notes one occurrence of a link of the extraction record with the bounds, in every slot it
// is beyond.
void RecordOccurrence(LocationEntry* entry, const ExtractionRecord* extraction,
                      const PMRect& bounds, const dbLinkRec& link);
// Frees the record list of every entry in [first, end).
void DestroyLinkKeyEntries(LocationEntry* first, LocationEntry* end);

class FirstOnLinkTracker {
 public:
  explicit FirstOnLinkTracker(const UIDRef& document);
  virtual ~FirstOnLinkTracker();
  FirstOnLinkTracker(const FirstOnLinkTracker&) = delete;
  FirstOnLinkTracker& operator=(const FirstOnLinkTracker&) = delete;

  // The link lying at the extreme of the page (from 0) for level (0 to 3) and order (0 rows
  // first, any other columns first), among the links of the named extraction record or, for
  // an empty or null name, of all of them. *link (may be null; it is cleared first, every
  // byte, aux-key handle too) gets it. Non-zero when one was found. The page is gathered at
  // its first request; a gathering that fails answers 0 and is tried again next time.
  std::uint32_t FindFirstTextOccurrence(std::uint32_t pageIndex, std::int16_t level,
                                        std::int16_t order, ConstStr255Param name, dbLinkRec* link);
  // The same for a spread: nothing gathers spreads, so this answers 0.
  std::uint32_t FindFirstFrameOccurrence(std::uint32_t spreadIndex, std::int16_t level,
                                         std::int16_t order, ConstStr255Param name,
                                         dbLinkRec* link);
  // Gathers the links on the entry's page: 1 when done, 0 when the page cannot be reached or
  // a callback cannot be built.
  std::uint8_t CollectOccurrences(LocationEntry* entry);
  // The answer for an entry already gathered: 1 with the link copied (nothing copied for a
  // level outside 0 to 3), 0 when the entry has no record of the name (no record at all
  // for an empty name).
  static std::uint32_t PickOccurrence(const LocationEntry& entry, std::int16_t level,
                                      std::int16_t order, ConstStr255Param name, dbLinkRec* link);

  const std::vector<LocationEntry>& PageEntries() const { return pageEntries_; }
  const std::vector<LocationEntry>& SpreadEntries() const { return spreadEntries_; }

 private:
  // The entry of the index, made when there is none: a page gathered first, and kept only
  // when that worked; a spread kept empty. Null when the gathering failed.
  LocationEntry* EntryFor(std::uint32_t kind, std::uint32_t id);

  UIDRef document_;
  std::vector<LocationEntry> pageEntries_;
  std::vector<LocationEntry> spreadEntries_;
};

// What both gathering callbacks hold: the shared members (the link looked at, the owner name,
// the record definition in force, the link's extraction record) and the entry they fill.
class OccurrenceGatherer {
 public:
  explicit OccurrenceGatherer(LocationEntry* entry);

  // The link record's handle could be had and a record definition is in force.
  bool Ready() const { return ready_; }
  // The item's link chunk, and the link of a data tag of this product mode's owner, each
  // decoded with the engine error word chained: 1 when it decoded and its extraction record
  // exists and is no first/last-occurrence record (its LinkedRecordKind 0, or above 2).
  std::int16_t TakeChunk(void* chunk);
  std::int16_t TakeTag(IPMUnknown* attribute);
  // Notes the link taken last at the bounds.
  void Record(const PMRect& bounds);
  std::uint32_t EntryKind() const { return entry_->kind; }

 private:
  std::int16_t TakeOrdinaryLink();

  LocationEntry* entry_;
  VORACallbackMembers members_;
  bool ready_ = false;
};

// Gathers the frame links ('ZRKp') of the items handed to it into the entry, measured in
// the page's coordinates for a page entry and in the parent's (the spread's) for a spread.
class VORACalcFirstOnFrameLinksCallback : public VORAFrameCallback {
 public:
  // Status 1 when no record definition is in force or memory ran out.
  explicit VORACalcFirstOnFrameLinksCallback(LocationEntry* entry);

  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int32_t GetResult() override { return 0; }
  // No chunk: 0. Otherwise 1 for a link of an ordinary extraction record.
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;

 private:
  OccurrenceGatherer gatherer_;
};

// Gathers the text links of the ranges handed to it into the entry: each at the bounds of
// its composed lines, carried from its frame into the page's (or the spread's) coordinates.
// A link whose lines cannot be measured (overset text) is not noted.
class VORACalcFirstOnTextLinksCallback : public VORAStoryCallback {
 public:
  explicit VORACalcFirstOnTextLinksCallback(LocationEntry* entry);

  std::int32_t EndStory(ITextModel*) override { return 0; }
  // Links of the product mode's owner whose extraction record is an ordinary one.
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  // The frame whose text is handed over next, measuring the links for which the walk finds
  // no text frame (those on a path).
  void SetGatheredFrame(const UIDRef& frame) { gatheredFrame_ = frame; }

 private:
  OccurrenceGatherer gatherer_;
  UIDRef gatheredFrame_;
};
