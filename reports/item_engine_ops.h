// What sibling modules and the run ask of page items through the engine: frame links set on or
// cleared from listed items, the document's control boxes, and the consecutive-numbering
// dialog before a run.
//
// The link operations go through the frame suite of the active selection, so a change is one
// undo step. Their answers are engine API statuses: 0 done, 1 nothing to do it through, -1 a
// needed argument missing or refused.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "data/ddf_model.h"
#include "host/db/uid_ref.h"

// Sets a frame link on every listed item: the extraction, style and rule names given (null:
// none), locked when *lockFlag is set, and the decimal text of *keyNumber as its key (no
// number: no key). -1 without a list, without an extraction-record name or for a name longer
// than kMaxNameLength (a cut name would name another record); 1 when there is no selection
// whose frame suite could store it; else the suite's result.
std::int16_t SetFrameLinkOnItems(const UIDList* items, ConstStr255Param extractionName,
                                 ConstStr255Param styleName, ConstStr255Param ruleName,
                                 const std::uint8_t* lockFlag, const std::uint32_t* keyNumber);

// Removes the frame links of the listed items: 0 without a list (nothing to do), 1 when
// there is no selection whose frame suite could remove them, else the suite's result.
std::int16_t ClearFrameLinksOnItems(const UIDList* items);

// Every item of the document that carries a control-box kind into *found (emptied first,
// on the document's database). -1 without *found; -6005 when the reference names no
// document. While the control-box preference is off, 0 and *found is left alone.
std::int16_t CollectControlBoxes(const UIDRef* document, UIDList* found);

// The listed items whose control-box kind is the kind and which lie on a page whose index
// (from 0) is first to last, both included, into *found (emptied first, on the list's
// database). Items on no page are never taken. -1 without either list; while the
// control-box preference is off, 0 with *found empty.
std::int16_t CollectControlBoxesOnPages(const UIDList* items, std::int32_t kind,
                                        std::int32_t firstPage, std::int32_t lastPage,
                                        UIDList* found);

// Opens the consecutive-numbering dialog modally: true unless it was cancelled. A dialog
// that cannot be opened counts as cancelled.
bool RunConsecutiveNumberingDialog();
