// Helpers that mark page items and documents with the engine's chunks and adornments, order
// page items by position, test page items for sequencing, and check the preflight asset
// list.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

class IDocument;

// The adornments the marks show.
inline constexpr ClassID kPdfPageNumberAdornmentBoss{0x1B9E18};
inline constexpr ClassID kControlBoxAdornmentBoss{0xE2C18};

// Stores the PDF page number as the item's 'zrkM' chunk (always in the variable-data store)
// and adds its adornment, in one command sequence; nothing for an invalid item.
void SetPDFPageNumberTag(const UIDRef& item, std::uint32_t pageNumber);
// The label-sort settings (20 bytes) as the document's 'zrkN' chunk, and the preflight
// results as its 'zrkO' chunk (UTF-8, no terminator); a null or invalid reference means
// the front document. 0 stored, 1 not (no document, no data, no memory).
std::int16_t SetDocumentBlockData(IDocument* document, const void* data);
std::int16_t SetDocumentStringData(IDocument* document, const PMString& text);

// The orders of SortItemsByPosition: rows top to bottom (1: left to right, 2: right to
// left), bottom to top (3, 4), columns left to right (5: top to bottom, 7: bottom to top),
// right to left (6, 8). Items whose primary edges lie within half the distance of a group's
// first item form one row or column.
void SortItemsByPosition(std::int16_t mode, std::int32_t distance, UIDList* items);
// Shell sort of items [first, first + count) by their bounds in their parents: vertical
// order 3 top ascending, 4 descending; with vertical order 0, horizontal order 1 left
// ascending, 2 descending. Edges closer than 1/65536 point keep their order within a pass.
void ShellSortItemRange(std::int16_t horizontal, std::int16_t vertical, std::int32_t count,
                        UIDList* items, std::int32_t first);

// The control-box names of the kinds 0 to 5, and the colour of a kind: 0 and above 5
// "Magenta", 1 "Cyan", 2 to 5 "Yellow".
const char* ControlBoxColorName(std::uint32_t kind);
// Marks the frame as a control box of the kind ('zrkG'), fills and strokes it in the kind's
// colour, makes it non-printing and adds the control-box adornment.
void MakeControlBox(const UIDRef& frame, std::uint32_t kind);
// Undoes MakeControlBox: no chunk, no colour, printing, no adornment.
void RemoveControlBox(const UIDRef& frame);

// Sequencing kinds of TestPageItemKind.
enum PageItemKindTest : std::int16_t {
  kPageItemAnyFrame = 1,
  kPageItemTextFrame = 2,
  kPageItemEmptyGraphicFrame = 3,
  kPageItemGroup = 4,
};
// 1 when the item is of the kind and carries a script label or links: a group only with the
// link test and a labelled child or links; a frame of the host's spline class otherwise.
std::int16_t TestPageItemKind(const UIDRef& item, std::int16_t kind, std::uint8_t linkTest);

// Locates each asset of the preflight list for the document, storing its path and "OK", or
// clearing the path with "MISSING". 1 when one is missing (or there is no document), else 0;
// *flag becomes 1 for each entry looked at.
std::int16_t CheckFileListStatus(IDocument* document, std::int16_t* flag);

// Prunes the preflight object list to the document's linked frames: the frames the walk
// lists whose link reads, whose extraction record the current definition holds and which
// are no 2D barcodes are kept. A kept frame without a record answers 1. Fewer than 7
// records of no kept frame are removed (last first, *flag set to 1 for each) and 0 is
// answered; 7 or more answer 1 and stay. No document: 1; a failed walk: its result.
std::int32_t CollectLinkedFrames(IDocument* document, std::int16_t* flag);
