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
  UIDRef document_;
  std::vector<LocationEntry> pageEntries_;
  std::vector<LocationEntry> spreadEntries_;
};
