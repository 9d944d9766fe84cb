/*
 * Marks and restyles page items, sorts lists of them by position, classifies them and keeps the
 * preflight lists in step with the document. An item's mark has two parts, a slug chunk that holds
 * its value and an adornment added or removed by a host command. SortItemsByPosition uses
 * ShellSortItemRange first on the whole list and then on each band of neighbours.
 * CheckFileListStatus and CollectLinkedFrames edit the shared preflight lists in place. Answers
 * differ in sense: 0 is success for the storing and checking functions, while TestPageItemKind
 * answers 1 for a match.
 */
#include "core/page_item_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/graphic_helper.h"
#include "core/memory.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/clipping.h"
#include "host/object/utils.h"
#include "links/link_record.h"
#include "reports/preflight_objects.h"
#include "run/asset_location.h"
#include "run/run_checks.h"
#include "run/run_queries.h"
#include "run/sibling_module_clients.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"

namespace {

// SetDocumentBlockData reads this many bytes from an untyped pointer, so the caller's block must
// be at least this long.
constexpr std::int32_t kLabelSortSize = 20;
constexpr ClassID kSolidStrokeType{0x5A38};
constexpr ClassID kNoStrokeType{0x5A29};
constexpr const char* kPdfPageNumberSequence = "0x1B9D00kVORASetPDFPageNumberMenuKey";

// The four bytes of a 32-bit value in little-endian order.
void PutLittleEndian(std::uint32_t value, unsigned char* bytes) {
  // Shifting instead of copying memory gives the same stored order on any processor: 258 becomes
  // 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

void ProcessAdornmentCommand(ClassID command, const UIDRef& item, ClassID adornment) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
  InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
  if (!data) return;
  data->Set(adornment);
  cmd->SetItemList(UIDList(item));
  CmdUtils::ProcessCommand(cmd.get());
}

void SetNonPrinting(const UIDRef& frame, bool nonPrinting) {
  Utils<IGraphicAttributeUtils> attributes;
  if (!attributes) return;
  InterfacePtr<ICommand> command(
      attributes->CreateNonPrintCommand(nonPrinting, UIDList(frame), true, true));
  if (command) CmdUtils::ProcessCommand(command.get());
}

UIDRef ResolveDocument(IDocument* document) {
  if (!document) document = GetFrontDocument();
  return document ? ::GetUIDRef(document) : UIDRef();
}

// Copies the bytes because the store takes ownership of its block, and turns the store's 1 for
// success into 0. A null document means the front one; without any document, or without memory,
// the answer is 1. A null block is accepted for length 0, so an empty text still reaches the
// store.
std::int16_t StoreDocumentChunk(IDocument* document, std::uint32_t tag, const void* bytes,
                                std::int32_t length) {
  const UIDRef ref = ResolveDocument(document);
  if (!ref.IsValid()) return 1;
  void* block = NewPtr(length);
  if (!block && length > 0) return 1;
  if (length > 0) std::memcpy(block, bytes, static_cast<std::size_t>(length));
  // The store takes the block and frees it.
  return PutDocSlugChunk(ref, tag, block, length) == 1 ? 0 : 1;
}

// 16.16 fixed point, rounded to nearest.
std::int64_t Fixed(double points) {
  // Halves round upwards for negative values too: 1.5 units give 2, -1.5 units give -1. A signed
  // 32-bit result would overflow from 32768 points on.
  return static_cast<std::int64_t>(std::floor(points * 65536 + 0.5));
}

struct Placed {
  UID uid;
  PMRect bounds;
};

// Whether a moves before b.
bool MovesBefore(const Placed& a, const Placed& b, std::int16_t horizontal, std::int16_t vertical) {
  // One axis decides. Vertical 3 (top to bottom) or 4 (bottom to top) wins, and horizontal 1 (left
  // to right) or 2 (right to left) counts only without them. Edges equal after rounding are a tie,
  // in which neither item moves before the other.
  std::int64_t answer = 0;
  if (vertical == 3)
    answer = Fixed(b.bounds.Top().Value() - a.bounds.Top().Value());
  else if (vertical == 4)
    answer = Fixed(a.bounds.Top().Value() - b.bounds.Top().Value());
  else if (horizontal == 1)
    answer = Fixed(b.bounds.Left().Value() - a.bounds.Left().Value());
  else if (horizontal == 2)
    answer = Fixed(a.bounds.Left().Value() - b.bounds.Left().Value());
  return answer >= 1;
}

struct SortPlan {
  bool rows;
  bool ascending;          // the primary edge: top to bottom, or left to right
  std::int16_t secondary;  // ShellSortItemRange's order for the secondary key
};

// Modes 1 to 4 form rows and 5 to 8 form columns. Mode 3 takes the rows from the bottom up, each
// from left to right; mode 5 takes the columns from left to right, each from the top down. For any
// other mode the plan stays unset and must not be read.
bool PlanFor(std::int16_t mode, SortPlan* plan) {
  switch (mode) {
    case 1:
      *plan = {true, true, 1};
      return true;
    case 2:
      *plan = {true, true, 2};
      return true;
    case 3:
      *plan = {true, false, 1};
      return true;
    case 4:
      *plan = {true, false, 2};
      return true;
    case 5:
      *plan = {false, true, 3};
      return true;
    case 6:
      *plan = {false, false, 3};
      return true;
    case 7:
      *plan = {false, true, 4};
      return true;
    case 8:
      *plan = {false, false, 4};
      return true;
    default:
      return false;
  }
}

bool IsLabelled(const UIDRef& item) {
  Str255 label = {0};
  return VORAScriptGetItemLabel(&item, label, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
}

bool HasLinks(const UIDRef& item) {
  std::uint8_t links = 0;
  VORADocumentHasLinks(&item, &links);
  return links != 0;
}

// Stands in for the reports' answer until it lands: whether a spline item below the group
// carries a script label.
bool AnyGroupChildAcceptedByScripting(const UIDRef& group) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(group);
  if (!hierarchy) return false;
  for (UID child : hierarchy->GetChildren()) {
    // A child that does not qualify is searched in turn, so a label at any depth counts.
    const UIDRef ref(group.GetDataBase(), child);
    if ((IsSplineItem(ref) && IsLabelled(ref)) || AnyGroupChildAcceptedByScripting(ref))
      return true;
  }
  return false;
}

// False, copying nothing, for a name that does not fit the buffer with its NUL: it is never
// cut to another name.
bool CopyToCString(const PMString& text, char* buffer) {
  const std::string utf8 = text.GetUtf8String();
  if (utf8.size() >= static_cast<std::size_t>(kAssetNameSize)) return false;
  std::memcpy(buffer, utf8.data(), utf8.size());
  buffer[utf8.size()] = 0;
  return true;
}

}  // namespace

void SetPDFPageNumberTag(const UIDRef& item, std::uint32_t pageNumber) {
  if (!item.IsValid()) return;
  // One sequence lets the tag and the adornment be undone together. It must be ended once begun,
  // so no return may come in between.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(PMString(kPdfPageNumberSequence));
  unsigned char bytes[4];
  PutLittleEndian(pageNumber, bytes);
  PutItemSlugChunkCopy(item, kSlugTagPdfPageNumber, bytes, 4, 0);
  ProcessAdornmentCommand(kAddPageItemAdornmentCmdBoss, item, kPdfPageNumberAdornmentBoss);
  if (sequence) CmdUtils::EndCommandSequence(sequence);
}

std::int16_t SetDocumentBlockData(IDocument* document, const void* data) {
  if (!data) return 1;
  return StoreDocumentChunk(document, kSlugTagLabelSort, data, kLabelSortSize);
}

std::int16_t SetDocumentStringData(IDocument* document, const PMString& text) {
  const std::string utf8 = text.GetUtf8String();
  return StoreDocumentChunk(document, kSlugTagPreflightResults, utf8.data(),
                            static_cast<std::int32_t>(utf8.size()));
}

// Sorts count items from index first by a single edge; a range that does not fit the list is
// ignored. Bounds are read once beforehand, so comparisons need no host calls.
void ShellSortItemRange(std::int16_t horizontal, std::int16_t vertical, std::int32_t count,
                        UIDList* items, std::int32_t first) {
  if (!items || count < 2 || first < 0 || first + count > items->Length()) return;
  std::vector<Placed> placed;
  placed.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Placed p{items->At(first + i), PMRect()};
    GetItemBoundsInParent(&p.bounds, UIDRef(items->GetDataBase(), p.uid));
    placed.push_back(p);
  }
  // The gap grows through 1, 4, 13 while it is below a ninth of count: 100 items start at 13, then
  // use 4 and 1. Below 18 items the gap is 1 from the start, a plain insertion sort that keeps
  // ties in order; larger ranges may reorder ties.
  std::int32_t h = 1;
  while (h < count / 9) h = 3 * h + 1;
  for (; h > 0; h /= 3) {
    for (std::int32_t i = h; i < count; ++i) {
      const Placed v = placed[static_cast<std::size_t>(i)];
      std::int32_t j = i;
      while (j >= h &&
             MovesBefore(v, placed[static_cast<std::size_t>(j - h)], horizontal, vertical)) {
        placed[static_cast<std::size_t>(j)] = placed[static_cast<std::size_t>(j - h)];
        j -= h;
      }
      placed[static_cast<std::size_t>(j)] = v;
    }
  }
  // Each slot is refilled at its own index, so items outside the range keep their places. Until
  // the loop ends the list can hold an item twice.
  for (std::int32_t i = 0; i < count; ++i) {
    items->Remove(first + i);
    items->Insert(placed[static_cast<std::size_t>(i)].uid, first + i);
  }
}

void SortItemsByPosition(std::int16_t mode, std::int32_t distance, UIDList* items) {
  SortPlan plan;
  if (!items || items->Length() < 2 || !PlanFor(mode, &plan)) return;
  const std::int64_t tolerance = Fixed(distance * 0.5);
  const std::int32_t count = items->Length();
  if (plan.rows)
    ShellSortItemRange(0, plan.ascending ? 3 : 4, count, items, 0);
  else
    ShellSortItemRange(plan.ascending ? 1 : 2, 0, count, items, 0);
  auto primary = [&](std::int32_t i) {
    PMRect bounds;
    GetItemBoundsInParent(&bounds, items->GetRef(i));
    const double edge = plan.rows ? bounds.Top().Value() : bounds.Left().Value();
    // Negated for descending plans, so that the values rise along the sorted list either way and
    // one tolerance test serves both.
    return plan.ascending ? edge : -edge;
  };
  std::int32_t start = 0;
  while (start < count) {
    const double first = primary(start);
    // A band is measured from its first item, not from the previous one, so a slow drift cannot
    // chain items together. Distance 10 gives a tolerance of 5 points: tops 100, 104 and 106 make
    // a band of two, and 106 starts the next.
    std::int32_t end = start + 1;
    while (end < count && Fixed(primary(end) - first) <= tolerance) ++end;
    if (end - start >= 2) {
      if (plan.rows)
        ShellSortItemRange(plan.secondary, 0, end - start, items, start);
      else
        ShellSortItemRange(0, plan.secondary, end - start, items, start);
    }
    start = end;
  }
}

const char* ControlBoxColorName(std::uint32_t kind) {
  if (kind == 1) return "Cyan";
  if (kind >= 2 && kind <= 5) return "Yellow";
  return "Magenta";
}

// Stores the kind, sets the look, then makes the frame non-printing and adds the adornment.
// RemoveControlBox reverses the same steps, so a change here needs its counterpart there.
void MakeControlBox(const UIDRef& frame, std::uint32_t kind) {
  unsigned char bytes[4];
  PutLittleEndian(kind, bytes);
  PutItemSlugChunkCopy(frame, kSlugTagControlBoxKind, bytes, 4, 0);
  {
    QVLGraphicHelper helper(frame);
    const UID swatch =
        helper.GetNamedSwatch(PMString(ControlBoxColorName(kind)), frame.GetDataBase());
    helper.AddFillColor(swatch);
    helper.AddFillTint(20);
    helper.AddStrokeColor(swatch);
    helper.AddStrokeTint(100);
    helper.AddStrokeWeight(5);
    helper.AddStrokeType(kSolidStrokeType);
    helper.ApplyAttributes();
  }
  SetNonPrinting(frame, true);
  ProcessAdornmentCommand(kAddPageItemAdornmentCmdBoss, frame, kControlBoxAdornmentBoss);
}

// The frame ends up without fill or stroke and set to print, whatever it had before
// MakeControlBox, because the earlier look is not kept.
void RemoveControlBox(const UIDRef& frame) {
  PutItemSlugChunk(frame, kSlugTagControlBoxKind, nullptr, 0, 0);
  {
    QVLGraphicHelper helper(frame);
    const UID none = helper.GetNamedSwatch(PMString("None"), frame.GetDataBase());
    helper.AddFillColor(none);
    helper.AddFillTint(0);
    helper.AddStrokeColor(none);
    helper.AddStrokeTint(0);
    helper.AddStrokeWeight(0);
    helper.AddStrokeType(kNoStrokeType);
    helper.ApplyAttributes();
  }
  SetNonPrinting(frame, false);
  ProcessAdornmentCommand(kRemovePageItemAdornmentCmdBoss, frame, kControlBoxAdornmentBoss);
}

// For a group, kind is ignored and only a nonzero linkTest allows a match. For a spline item
// linkTest is ignored, and the item needs a label or a link before its kind is considered.
std::int16_t TestPageItemKind(const UIDRef& item, std::int16_t kind, std::uint8_t linkTest) {
  Utils<IPageItemTypeUtils> types;
  if (!types) return 0;
  if (types->IsGroup(item))
    return linkTest != 0 && (AnyGroupChildAcceptedByScripting(item) || HasLinks(item)) ? 1 : 0;
  if (!IsSplineItem(item)) return 0;
  if (!IsLabelled(item) && !HasLinks(item)) return 0;
  switch (kind) {
    case kPageItemAnyFrame:
      return 1;
    case kPageItemTextFrame:
      return types->IsTextFrame(item) || types->IsTextOnPath(item) ? 1 : 0;
    case kPageItemEmptyGraphicFrame:
      return IsEmptyGraphicFrame(item) ? 1 : 0;
    default:
      return 0;
  }
}

// Answers 1 when an entry is missing, and also without a document database, when no entry is
// touched. An empty list answers 0 and leaves flag alone.
std::int16_t CheckFileListStatus(IDocument* document, std::int16_t* flag) {
  IDataBase* database = document ? document->GetDocumentDataBase() : nullptr;
  if (!database) return 1;
  std::int16_t result = 0;
  for (PreflightAssetEntry& entry : PreflightAssetEntries()) {
    std::vector<char> name(kAssetNameSize);
    std::vector<char> located(kAssetNameSize);
    // Stays 0 when the name does not fit its buffer, so such an entry is marked missing without a
    // lookup.
    std::uint8_t found = 0;
    if (CopyToCString(entry.data, name.data()))
      VORALocateCheckedAsset(database, name.data(), located.data(), &found, 0);
    if (found) {
      entry.path = PMString(located.data());
      entry.status = PMString("OK");
    } else {
      entry.path = PMString();
      entry.status = PMString("MISSING");
      result = 1;
    }
    if (flag) *flag = 1;
  }
  return result;
}

// Answers 0 when each linked frame has a record and the few stale records are gone, 1 when the two
// differ too much, or the walk's own error. Every check precedes the first removal, so a nonzero
// answer leaves the records unchanged.
std::int32_t CollectLinkedFrames(IDocument* document, std::int16_t* flag) {
  IDataBase* database = document ? document->GetDocumentDataBase() : nullptr;
  if (!database) return 1;
  UIDList frames(database);
  {
    VORACreateFrameListCallback collect(0, &frames, PMString());
    if (collect.GetStatus() != 0) return 1;
    const std::int32_t walked = WalkDocument(document, &collect, nullptr, 0, 0, 2, 1, 1, nullptr,
                                             nullptr, nullptr, VORARunGetPageRuleCount() > 0);
    if (walked != 0) return walked;
  }
  const RecordDefinition* definition = CurrentRecordDefinition();
  for (std::int32_t n = frames.Length() - 1; n >= 0; --n) {
    const UIDRef frame = frames.GetRef(n);
    dbLinkRec link;
    ClearLinkRecord(&link);
    GetPageItemLinkRecord(frame, &link);
    DisposeHandle(link.auxKeys);
    ExtractionRecord* extraction = nullptr;
    // Without a current record definition no frame counts as linked, and all records are then
    // stale.
    const bool linked =
        link.status == 0 && definition &&
        FindExtractionRecord(definition, link.extractionRecord, &extraction, 0) == 0 &&
        extraction != nullptr;
    if (!linked || VORAIs2DBarcodeItem(frame, 0)) frames.Remove(n);
  }
  PreflightObjectList& records = PreflightObjects();
  std::vector<bool> matched(records.Count(), false);
  for (std::int32_t n = 0; n < frames.Length(); ++n) {
    bool found = false;
    // The search stops at the first record of a frame, so a second record for the same frame
    // counts as stale.
    for (std::uint32_t r = 0; r < records.Count() && !found; ++r) {
      if (records[r].frameUID != frames[n]) continue;
      matched[r] = true;
      found = true;
    }
    if (!found) return 1;
  }
  // With 10 records and 7 matched, the other 3 are removed; with 3 matched, the 7 left over exceed
  // the limit and none is removed.
  constexpr std::size_t kMostStaleRecords = 6;
  if (static_cast<std::size_t>(std::count(matched.begin(), matched.end(), false)) >
      kMostStaleRecords)
    return 1;
  // Runs backwards so that a removal does not shift the records still to be checked against
  // matched.
  for (std::uint32_t r = records.Count(); r-- > 0;) {
    if (matched[r]) continue;
    records.RemoveAt(r);
    if (flag) *flag = 1;
  }
  return 0;
}
