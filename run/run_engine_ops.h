// The engine operations that belong to the run: the page and page-group queries a sibling
// module (an output driver) asks while it writes a built document, the marking of pages,
// the control-box text of a page group and the collection of a document's fonts. Every page
// and group operation answers 1 while no working copy is open, for a page or group outside
// the page index or page map, and for a missing output; 0 when it answered.
//
// Record numbers handed out are shown numbers: the stored number less the header offset,
// plus one.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"
#include "links/chart_tag_rec.h"

class UIDRef;

// The page groups of the page map: *total those counted (all, or only those with data when
// the data-only option is on); of the counted ones from `first` on, while fewer than
// `window` were usable, *inWindow each one and *usable those not skipped for an overset
// (with the skip-overset option on). Each out optional.
std::int16_t VORAApiCountPageGroups(const UIDRef* document, std::int32_t first, std::int32_t window,
                                    std::uint32_t* total, std::uint32_t* inWindow,
                                    std::uint32_t* usable);
// The pages of groups first..first + count - 1 that received data, as two new blocks of one
// u32 each (the caller frees them): the page's position, and its flags (4 it holds items, 2
// its group has an overset, 1 it has page flags). *document is the working copy.
std::int16_t VORAApiListDataPages(UIDRef* document, std::int32_t first, std::int32_t count,
                                  std::uint32_t** pages, std::uint32_t** flags);
// What the page map holds of a group, each out optional.
std::int16_t VORAApiGetPageGroupInfo(const UIDRef* document, std::int32_t group,
                                     std::uint8_t* overset, std::uint32_t* lowest,
                                     std::uint32_t* highest, std::uint32_t* oversetFrames,
                                     std::uint32_t* missingFiles, std::uint32_t* missingRecords,
                                     std::uint32_t* badFiles);
// A page's group and place in it, and its group's lowest and highest record, each optional.
std::int16_t VORAApiGetPageInfo(const UIDRef* document, std::int32_t page, std::uint32_t* group,
                                std::uint32_t* templatePage, std::uint32_t* lowest,
                                std::uint32_t* highest);
// The text of the control box in slot 0 or 1 of the page's group, as a new NUL-terminated
// UTF-8 block the caller frees. Slot 1 while the copies come from the record-duplication
// dialog answers 0 with no text and *fromControlFrame 1. 1 without a box, a text frame or a
// story in the slot.
std::int16_t VORAApiGetControlBoxText(UIDRef* document, std::int32_t page, std::int32_t slot,
                                      char** text, std::uint16_t* fromControlFrame);
// Marks the page for removal.
std::int16_t VORAApiMarkPage(const UIDRef* document, const std::int32_t* page);
// *hasLinks = whether the master spread's items carry links; 0, doing nothing for a null out.
std::int16_t VORAApiMasterHasLinks(const UIDRef* master, std::uint8_t* hasLinks);

// Collects the fonts the document uses into the folder: the font check places its samples,
// the sample is exported and the PostScript fonts of the export extracted into the folder,
// filling *fontList and *fontCount; the sample item is deleted afterwards. A non-zero error
// is answered at once; 0 otherwise (and without a document or folder).
std::int16_t VORAApiCollectDocumentFonts(const UIDRef* document, const char* folder,
                                         void** fontList, std::uint32_t* fontCount,
                                         std::uint8_t showProgress, std::int16_t err);

// Engine operation 531: opens the working copy with the template's page map restored, unless
// one is open already; then the calling module hears the result. 323 when the copy cannot be
// opened (the restore passes it on).
std::int16_t VORAApiOpenWorkingCopy(UIDRef* document, std::int16_t err);
// Engine operation 532: closes the working copy when one is open; then the calling module
// hears the result.
std::int16_t VORAApiCloseWorkingCopy(UIDRef* document, std::int16_t err);

// The extraction record of the frame's link in the current definition: *type its type and,
// when given, name its name (a Str31). 1 without a type out, a readable link, a current
// definition or the extraction record; 0 otherwise.
std::int16_t VORAApiGetFrameExtraction(const UIDRef* frame, std::uint16_t* type,
                                       unsigned char* name);

// Copies the chart-tag record of the source block into the target (0, copying nothing,
// unless both are given) and frees the source block when asked. A non-zero error is
// answered at once.
std::int16_t VORACopyChartTagRec(void* source, std::int16_t freeSource, lorrinTagRec* target,
                                 std::int16_t err);
// A new block with a copy of the source record in *copy; 312 without memory.
std::int16_t VORADupChartTagRec(const lorrinTagRec* source, lorrinTagRec** copy, std::int16_t err);

// One rectangle with a value, as the tags report lists them.
struct RectValueEntry {
  double rect[4];
  double value;
};
// A growable list of them: room for eight inside the list, then a heap block that grows by
// half its capacity whenever it is full.
struct RectValueList {
  static constexpr std::uint32_t kInlineCapacity = 8;
  RectValueEntry inlineEntries[kInlineCapacity] = {};
  RectValueEntry* heap = nullptr;  // a memory block; null while the entries fit inside
  std::uint32_t capacity = kInlineCapacity;
  std::uint32_t count = 0;
  RectValueEntry* Entries() { return heap ? heap : inlineEntries; }
};
// Appends the entry; false, appending nothing, when the heap block cannot grow.
bool VORAAppendRectValue(RectValueList* list, const RectValueEntry& entry);
// Frees the list's heap block and empties it.
void VORAFreeRectValues(RectValueList* list);
