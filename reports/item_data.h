// Readers of the plug-in's data on page items and documents, and a few facts about page
// items and the front document, shared by the pull, the suites, the document actions and
// the dialogs. None keeps state.
//
// The item marks ('zrkG', 'zrkH', 'zrkL', 'zrkM') are read in the variable-data store in
// both product modes, where they are written; the document chunks ('zrkN', 'zrkO') through
// the variable-data mode's document store. A chunk shorter than the value it holds reads
// as absent.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"

class IActiveContext;
class IPMUnknown;
class UIDRef;
struct ExtractionRecord;

// --- Page-item marks --------------------------------------------------------------------

// True when the item carries a control-box kind ('zrkG', a u32), written to *kind (when
// given).
bool GetControlBoxKind(const UIDRef& pageItem, std::uint32_t* kind);
// True when the item is marked as variable ('zrkH', by its presence).
bool IsMarkedVariable(const UIDRef& pageItem);
// True when the image is marked as pass-through ('zrkL', by its presence); false for an
// invalid reference.
bool IsImagePassThrough(const UIDRef& pageItem);
// The PDF page number to place ('zrkM', an i32); 0 without one.
std::int32_t GetPDFPageNumber(const UIDRef& pageItem);
// The same for the page item that any of its interfaces belongs to, found through its
// hierarchy; 0 when it has none.
std::int32_t GetPDFPageNumberOfItem(const IPMUnknown* pageItem);

// --- Document chunks --------------------------------------------------------------------

inline constexpr std::int32_t kLabelSortSettingsSize = 20;

// Copies the document's label-sort record ('zrkN', 20 bytes) into settings: 0 when copied;
// 1 without a buffer (nothing is read), without a document or without the record. An
// invalid document reference means the front document.
std::int16_t GetDocumentLabelSortSettings(const UIDRef& document, void* settings);
// The document's preflight results ('zrkO', UTF-8 JSON text) into text: 0 when read, 1
// when absent (text is left alone). An invalid reference means the front document.
std::int16_t GetPreflightInfo(const UIDRef& document, PMString& text);

// --- The front document's tag display --------------------------------------------------

// 1 when the switch of the front document is on; 0 when it is off, without a front
// document or without its display data.
std::int16_t IsDataTagDisplayOn();
std::int16_t IsDataTagHiliteOn();
std::int16_t IsLorrinChartTagsDisplayed();

// --- Links and modules -------------------------------------------------------------------

// True when the name is (case-sensitive) the translation of one of the eight keywords of
// keyword links: date, long date, time, document name, page number, page name, record
// number, consecutive number.
bool IsKeywordLinkName(const PMString& name);

// Reads the item's frame link; when it holds one, copies its key into key (when given) and
// finds its extraction record in the current record definition (null when the definition
// has none of that name). 1 without record, when memory runs out, without a valid link,
// without a current definition or while the engine error word is set; else 0.
std::int16_t GetFrameLinkKeyAndExtractionRecord(const UIDRef& pageItem, ExtractionRecord** record,
                                                StringPtr key);

// The frame-tagger module's answer whether the item is one of its tagged data frames; 0
// when the module is absent.
std::int16_t IsFrameTaggerDataFrame(const UIDRef& pageItem);

// --- Positions and the layout view ------------------------------------------------------

// The signed distance between two items' boxes in their parents' coordinates, as 16.16
// fixed point rounded half up: with a non-zero vertical code, top(second) - top(first) for
// code 3, else top(first) - top(second); with vertical code 0, left(second) - left(first)
// for horizontal code 1, else left(first) - left(second). The position sort's comparator.
std::int32_t GetItemOffsetFixed(const UIDRef& first, const UIDRef& second, std::int16_t horizontal,
                                std::int16_t vertical);

// Writes the UID of the current page of the context's layout view into *page (0 without
// a document or a view) and answers passThrough unchanged.
std::int16_t GetCurrentPageUID(const IActiveContext* context, std::uint32_t* page,
                               std::int16_t passThrough);

// True when the item is a group and the scripting module answers the label question
// without error for at least one of the spline items below it.
bool AnyGroupChildAcceptedByScripting(const UIDRef& item);
