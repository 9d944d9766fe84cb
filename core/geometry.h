// Where page items lie: their boxes in pasteboard, spread, page and parent coordinates, how
// far they reach past their page, which side of the pasteboard they are on, and which spread
// and page a document page number belongs to. Everything is worked out from the document's
// layout on each call; nothing is kept.
//
// Rectangles are host rectangles in points. Two coordinates differ only when they differ by
// more than kPMRealTolerance.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_geometry.h"
#include "host/db/uid_ref.h"

class IDocument;

// The coordinate spaces of TransformItemRect.
enum ItemRectSpace : std::int32_t {
  kItemRectSpaceNone = 0,
  kItemRectSpaceInner = 1,
  kItemRectSpacePage = 2,
  kItemRectSpaceSpread = 3,
  kItemRectSpacePasteboard = 4,
};

// --- bounds and transforms ---------------------------------------------------------------
// The item's box on the pasteboard; the output is left alone when the item has no geometry.
void GetItemPasteboardBounds(const UIDRef& item, PMRect* bounds);
// The item's box in its parent's coordinates; empty when the item, its parent or its
// geometry is missing.
void GetItemBoundsInParent(PMRect* bounds, const UIDRef& item);
// The item's box in the inner coordinates of the page it lies on; empty when something is
// missing.
void GetItemBoundsInPage(PMRect* bounds, const UIDRef& item);
// Moves rect, given in the item's inner coordinates, into the space, copies it to copy and
// its edges to the edge outputs that are not null; answers 0. Space 0 answers 0 and writes
// nothing; an unknown space, an item without hierarchy, or in page space a missing page or
// geometry answers 1 and writes nothing.
std::int16_t TransformItemRect(std::int32_t space, const UIDRef& item, PMRect* rect, PMRect* copy,
                               double* left, double* right, double* top, double* bottom);
// The item's rotation in degrees, a positive angle a answered as 360 - a (the engine counts
// the other way round); 0 when the item has no transform.
void GetItemRotation(double* angle, const UIDRef& item);

// --- overhang ------------------------------------------------------------------------------
// Per side, the points by which the item reaches past its page made larger by the margins
// of overhangLimits (0 where it does not).
void GetItemOverhangBeyondPage(PMRect* overhang, const UIDRef& item);
// Per side, the points by which the item reaches past a box of overhangLimits' width and
// height about its page's centre.
void GetItemOverhangBeyondInset(PMRect* overhang, const UIDRef& item);

// --- pages, spreads and owners ---------------------------------------------------------------
// The spread index and the index within it of the page UID among the document's spreads;
// false when no spread holds it.
bool FindPageInSpreads(const IDocument* document, UID page, std::int32_t* spreadIndex,
                       std::int32_t* pageIndex);
// The spread index and the index within it of the document's page n (from 0); answers 1
// when found. spreadIndex is -1 until then; pageIndex is written only when found.
std::int16_t GetSpreadAndPageIndex(const IDocument* document, std::int32_t pageNumber,
                                   std::int32_t* spreadIndex, std::int32_t* pageIndex);
std::int16_t GetSpreadIndexOfPage(const IDocument* document, std::int32_t pageNumber,
                                  std::int32_t* spreadIndex);
// Answers 1 with the master spread's index and the page's index in it when a master page
// has the UID, else 0.
std::int16_t FindPageInMasterSpreads(const IDocument* document, UID page, std::int32_t* masterIndex,
                                     std::int32_t* pageIndex);
// The outermost item holding an item anchored or inline in text (through the owners the
// inline utility gives); the item itself for another.
UIDRef GetOutermostInlineOwner(const UIDRef& item);
// The UID of the page the item, or the outermost item holding it in text, lies on; kInvalidUID when
// the reference is invalid or the item has no hierarchy.
void GetItemPageUID(UID* page, const UIDRef& item);
// The top-level item that holds the item: the one directly on its spread layer. An item in
// text is held by its story's text frame; a spread, page, spread layer or master spread is
// its own owner.
void GetItemOwnerRef(UIDRef* owner, const UIDRef& item);
// The graphic frame holding the item: a text column's frame, else the first ancestor with
// graphic-frame data. Answers 0 when found, 1 when not.
std::int16_t GetGraphicFrameOfItem(const UIDRef& item, UIDRef* frame);
// A graphic frame with graphic-frame data and no content.
bool IsEmptyGraphicFrame(const UIDRef& item);
// Answers 1, with its index, for the first master spread of the name; index is -1 until
// then and may be null.
std::int16_t FindNamedDocumentEntry(const IDocument* document, const char* name,
                                    std::int32_t* index);
// flag := whether the front layout's current page is a master page; answers 1 (flag 0)
// when the document or the front layout is missing.
std::int16_t IsFrontPageMaster(const IDocument* document, std::int16_t* flag);
// Whether the item is a frame of the host's spline class.
bool IsSplineItem(const UIDRef& item);
// For an item left of its spread's first page: that page's document index, with the left
// key; right of the last page: the last page's, with the right key. Else -1 and an empty
// key. The key output may be null.
std::int32_t GetPasteboardSideKey(const UIDRef& item, StringPtr key);
