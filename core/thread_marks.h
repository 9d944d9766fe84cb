// Thread marks, the master-spread list and two scans over a document's pages.
//
// Copied pages lose the threads between their text frames. Before copying, every threaded
// text frame is marked with its thread and its place in it (the 'zrkK' chunk: int32 thread
// number, int32 position, little-endian, in the variable-data store whatever the product
// mode); after copying, the marked frames of the new pages are threaded again in that
// order. The master-spread list tells the page build which masters carry variable links.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

class IDocument;

inline constexpr std::int32_t kThreadMarkSize = 8;

// Removes every mark of the document and marks each thread whose head lies on a page:
// threads numbered from 0 in spread, page and item order, positions from 0.
void VORAMarkThreadedFrames(IDocument* document);
// Threads the marked frames of the pages firstPage..lastPage (counted from 1) again: for
// thread 0, 1, ... until a thread has no head, each frame after the one before it, until
// a position is missing.
void VORARethreadFrames(IDocument* document, std::uint32_t firstPage, std::uint32_t lastPage);
// Pages firstPage..lastPage, counted from 1.
struct PageRun {
  std::uint32_t firstPage = 0;
  std::uint32_t lastPage = 0;
};
// As VORARethreadFrames for each run in turn, in one walk of the document: the runs ascend
// and do not overlap.
void VORARethreadPageRuns(IDocument* document, const std::vector<PageRun>& runs);

struct MasterLinkEntry {
  PMString name;
  UID uid;
  std::uint16_t hasLinks = 0;
};
// Rebuilds the process-wide list of the document's master spreads; answers 0.
std::int32_t VORACollectLinkedMasters(IDocument* document);
// The entry's hasLinks; 0 for a UID the list does not hold.
std::uint16_t VORAMasterHasLinks(UID masterSpread);
void VORAClearMasterList();
// The list as it stands, for those that read it whole.
const std::vector<MasterLinkEntry>& MasterLinkList();

// For a page of a master spread: 1 when that master, or a master before it in the master
// order that is based on it, is applied to a page of the document; else 0.
std::int16_t CollectDependentMasters(IDocument* document, UID page);
// The page items on the pages of all spreads that the copy-fit module fits and that carry a
// variable link.
std::int32_t VORACountCopyFitLinkedFrames(IDocument* document);
