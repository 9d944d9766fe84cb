/*
 * Carries text threads across a copy of pages by numbering the frames beforehand and linking them
 * by those numbers afterwards, and keeps a list of the master spreads that hold variable links.
 * VORAMarkThreadedFrames has to run before the copying; VORARethreadFrames or VORARethreadPageRuns
 * then gather the marked frames in a document walk and pass them to LinkMarkedThreads. The master
 * list is one process-wide vector that VORACollectLinkedMasters clears and refills, so lookups
 * answer as of its last run.
 */
#include "core/thread_marks.h"

#include <algorithm>
#include <iterator>

#include "core/graphic_helper.h"
#include "core/item_marks.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "reports/item_data.h"
#include "run/run_checks.h"
#include "run/sibling_module_clients.h"
#include "walk/document_walker.h"
#include "walk/threaded_frames_callback.h"

namespace {

bool PutThreadMark(const UIDRef& frame, std::int32_t thread, std::int32_t position) {
  auto* block = static_cast<std::uint8_t*>(NewPtr(kThreadMarkSize));
  if (block == nullptr) return false;
  for (int n = 0; n < 4; ++n) {
    // Shifting bytes out one by one fixes the order whatever the machine: thread 258 is stored as
    // 2, 1, 0, 0.
    block[n] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(thread) >> (8 * n));
    block[4 + n] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(position) >> (8 * n));
  }
  return PutItemSlugChunk(frame, kSlugTagThreadKey, block, kThreadMarkSize, 0) != 0;
}

// Calls visit(item) for every item the spread lists on each of its pages, in order, until
// it answers false.
template <class Visit>
void ForEachItemOnPages(const UIDRef& spreadRef, Visit&& visit) {
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(spreadRef);
  if (!spread) return;
  for (std::int32_t page = 0; page < spread->GetNumPages(); ++page) {
    // Each page gets a fresh list, so items of an earlier page are not visited again.
    UIDList items(spreadRef.GetDataBase());
    spread->GetItemsOnPage(page, &items, false, false, true);
    for (std::int32_t n = 0; n < items.Length(); ++n)
      if (!visit(items.GetRef(n))) return;
  }
}

// Visits everything: the wrapper answers true for each item, so a visitor here cannot end the scan
// early.
template <class Visit>
void ForEachItemOnDocumentPages(IDocument* document, Visit&& visit) {
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  if (!spreads) return;
  IDataBase* database = ::GetDataBase(document);
  for (const UID spread : spreads->GetSpreads())
    ForEachItemOnPages(UIDRef(database, spread), [&](const UIDRef& item) {
      visit(item);
      return true;
    });
}

std::vector<MasterLinkEntry>& Masters() {
  static std::vector<MasterLinkEntry> masters;
  return masters;
}

// The control-box test runs only when no link was found. Its kind is not used, just whether there
// is one.
bool CarriesLinkOrControlBox(const UIDRef& item) {
  std::uint8_t hasLinks = 0;
  VORADocumentHasLinks(&item, &hasLinks);
  if (hasLinks != 0) return true;
  std::uint32_t kind = 0;
  return GetControlBoxKind(item, &kind);
}

// Links, thread by thread, the marked frames of the list in the order of their positions.
void LinkMarkedThreads(IDataBase* database, const UIDList& marked) {
  for (std::int32_t thread = 0;; ++thread) {
    // The first number without a head ends the whole pass: with heads for threads 0 and 2, only
    // thread 0 is linked. The marking therefore has to number threads without gaps.
    const std::int32_t head = FindItemByThreadKey(marked, thread, 0);
    if (head < 0) return;
    UIDList followers = marked;
    // The UID is read before the removal, after which the index would name another item. Removing
    // linked frames keeps a frame from being used twice in its thread.
    UID previous = followers[head];
    followers.Remove(head);
    for (std::int32_t position = 1;; ++position) {
      const std::int32_t next = FindItemByThreadKey(followers, thread, position);
      // Positions 0, 1 and 3 link the first two frames and leave the last one alone.
      if (next < 0) break;
      LinkFrameThreads(database, previous, followers[next]);
      previous = followers[next];
      followers.Remove(next);
    }
  }
}

}  // namespace

void VORAMarkThreadedFrames(IDocument* document) {
  if (document == nullptr) return;
  // Old marks go first; otherwise a frame that has since left its thread would still carry a
  // number and be linked by it.
  VORAThreadedTextFramesCallback remover(nullptr, 1, 0, PMString());
  WalkDocument(document, &remover, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0);

  Utils<IPageItemTypeUtils> types;
  if (!types) return;
  std::int32_t thread = 0;
  ForEachItemOnDocumentPages(document, [&](const UIDRef& item) {
    // Only the head of a thread starts the numbering; later frames are reached from it, so none is
    // numbered twice.
    if (!types->IsTextFrame(item) || GetPreviousThreadedFrame(item).IsValid()) return;
    UIDRef frame = GetNextThreadedFrame(item);
    // A text frame without a successor is no thread and uses up no number.
    if (!frame.IsValid()) return;
    frame = item;
    for (std::int32_t position = 0; frame.IsValid(); ++position) {
      // A mark that cannot be stored ends this thread's numbering, since linking stops at the
      // first missing position anyway.
      if (!PutThreadMark(frame, thread, position)) break;
      frame = GetNextThreadedFrame(frame);
    }
    ++thread;
  });
}

void VORARethreadFrames(IDocument* document, std::uint32_t firstPage, std::uint32_t lastPage) {
  if (document == nullptr) return;
  IDataBase* database = ::GetDataBase(document);
  UIDList marked(database);
  // Given a list, and 0 where the marking passes 1, the same callback collects the marked frames
  // instead of clearing them.
  VORAThreadedTextFramesCallback collector(&marked, 0, 0, PMString());
  WalkDocument(document, &collector, nullptr, firstPage, lastPage, 0, 0, 0, nullptr, nullptr,
               nullptr, 0);
  LinkMarkedThreads(database, marked);
}

void VORARethreadPageRuns(IDocument* document, const std::vector<PageRun>& runs) {
  if (document == nullptr || runs.empty()) return;
  IDataBase* database = ::GetDataBase(document);
  UIDList marked(database);
  // A single walk from the first run's start to the last run's end reaches all runs only because
  // they ascend. It also visits pages between runs, which are sorted out below.
  VORAThreadedTextFramesCallback collector(&marked, 0, 0, PMString());
  WalkDocument(document, &collector, nullptr, runs.front().firstPage, runs.back().lastPage, 0, 0, 0,
               nullptr, nullptr, nullptr, 0);

  // Each run gets the frames its own walk would collect, in walk order: those on its pages
  // and those that lie on no page, which a walk of any page range visits.
  std::vector<UIDList> perRun(runs.size(), UIDList(database));
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  Utils<ILayoutUtils> layout;
  for (std::int32_t n = 0; n < marked.Length(); ++n) {
    InterfacePtr<IHierarchy> item = InstantiateUID<IHierarchy>(marked.GetRef(n));
    const UID page = layout && item ? layout->GetOwnerPageUID(item.get()) : kInvalidUID;
    const std::int32_t index = pages ? pages->GetPageIndex(page) : -1;
    if (index < 0) {
      for (UIDList& list : perRun) list.Append(marked[n]);
      continue;
    }
    // Page indexes count from 0, the runs from 1.
    const auto number = static_cast<std::uint32_t>(index) + 1;
    // Finds the first run that starts after the page, so the run before it is the one candidate.
    // With runs 1-3 and 6-8, page 7 falls into the second; page 5 is held against 1-3, lies beyond
    // its end and is dropped.
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), number,
        [](std::uint32_t value, const PageRun& run) { return value < run.firstPage; });
    if (after == runs.begin() || number > std::prev(after)->lastPage) continue;
    perRun[static_cast<std::size_t>(std::prev(after) - runs.begin())].Append(marked[n]);
  }
  // Runs are linked apart because copies of the same pages repeat the same marks; in a joint list
  // one run's frame could be threaded to another's.
  for (const UIDList& list : perRun) LinkMarkedThreads(database, list);
}

std::int32_t VORACollectLinkedMasters(IDocument* document) {
  // Cleared before anything can fail, so a call that gives up does not leave another document's
  // masters behind.
  VORAClearMasterList();
  InterfacePtr<IMasterSpreadList> list(document, IID_IMASTERSPREADLIST);
  if (!list) return 0;
  IDataBase* database = ::GetDataBase(document);
  std::vector<MasterLinkEntry>& masters = Masters();
  for (const UID uid : list->GetMasterSpreads()) {
    MasterLinkEntry entry;
    entry.uid = uid;
    const UIDRef master(database, uid);
    if (InterfacePtr<IMasterSpread> spread = InstantiateUID<IMasterSpread>(master))
      entry.name = spread->GetName();
    ForEachItemOnPages(master, [&entry](const UIDRef& item) {
      if (CarriesLinkOrControlBox(item)) entry.hasLinks = 1;
      // Answering false ends the scan of this master, as one linked item is enough.
      return entry.hasLinks == 0;
    });
    masters.push_back(entry);
  }

  // One pass in list order: a flag this pass sets reaches only the entries after it.
  Utils<IMasterSpreadUtils> utils;
  if (!utils) return 0;
  for (MasterLinkEntry& entry : masters) {
    // In list order A, B, C with links only on C, where A is related to B and B to C, B gets the
    // flag but A does not: A was handled while B still had 0.
    for (const UID related : utils->GetRelatedMasters(UIDRef(database, entry.uid))) {
      const auto found = std::find_if(masters.begin(), masters.end(),
                                      [related](const auto& e) { return e.uid == related; });
      if (found != masters.end() && found->hasLinks != 0) entry.hasLinks = 1;
    }
  }
  return 0;
}

std::uint16_t VORAMasterHasLinks(UID masterSpread) {
  for (const MasterLinkEntry& entry : Masters())
    if (entry.uid == masterSpread) return entry.hasLinks;
  return 0;
}

void VORAClearMasterList() {
  Masters().clear();
}

const std::vector<MasterLinkEntry>& MasterLinkList() {
  return Masters();
}

std::int16_t CollectDependentMasters(IDocument* document, UID page) {
  if (document == nullptr) return 0;
  IDataBase* database = ::GetDataBase(document);
  InterfacePtr<IHierarchy> pageItem = InstantiateUID<IHierarchy>(UIDRef(database, page));
  Utils<IMasterSpreadUtils> utils;
  if (!pageItem || !utils) return 0;
  // The parent of a master page is its master spread, whose UID starts the list.
  const UID own = pageItem->GetParentUID();
  UIDList masters(database, own);
  for (const UID master : utils->GetMasterOrder(document)) {
    // Masters after the own one in the order are not looked at: in the order M1, M2, own, M3 only
    // M1 and M2 are tested.
    if (master == own) break;
    if (utils->IsBasedOn(database, own, master)) masters.Append(master);
  }
  return utils->CountPagesUsing(document, masters) > 0 ? 1 : 0;
}

std::int32_t VORACountCopyFitLinkedFrames(IDocument* document) {
  if (document == nullptr) return 0;
  std::int32_t count = 0;
  ForEachItemOnDocumentPages(document, [&count](const UIDRef& item) {
    // Frames the copy-fit module does not fit are dropped before their links are looked up.
    if (!VORACopyFitIsFitFrame(item)) return;
    std::uint8_t hasLinks = 0;
    VORADocumentHasLinks(&item, &hasLinks);
    if (hasLinks != 0) ++count;
  });
  return count;
}
