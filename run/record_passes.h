// The walk passes of a run: each is one walk of the document walker with a fixed pair of
// callbacks. The pull passes write the current record into the output document; the proof,
// link-report and overset passes read it; the optimize, group-picture, named-object and
// smart-tags passes are the small walks the engine API asks for. VORAApplyRecordPasses
// applies one step of a run to the output document.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"
#include "host/db/uid_ref.h"

class IPMUnknown;

// 'zrkJ', an item's name: a big-endian u32 version (1), then the name as a length-prefixed
// string, in a chunk of this size.
inline constexpr std::uint32_t kItemNameChunkVersion = 1;
struct ItemNameChunk {
  unsigned char version[4];
  unsigned char name[256];
};
static_assert(sizeof(ItemNameChunk) == 260);

inline constexpr const char* kProcessingFramesMessageKey =
    "0x1B9B00kVORAProcessingDocumentFramesMessageStringKey";
inline constexpr const char* kProcessingTextMessageKey =
    "0x1B9B00kVORAProcessingDocumentTextMessageStringKey";

// The pass orders: both pull passes (their order by the frames-first preference), the
// text-and-frames pass only, the frames pass only.
inline constexpr std::uint32_t kPassOrderBoth = 0;
inline constexpr std::uint32_t kPassOrderTextAndFrames = 1;
inline constexpr std::uint32_t kPassOrderFrames = 2;

// The page rules' answer that stops the passes of a step.
inline constexpr std::int32_t kPageRulesStop = -2000;

// The frames pass and the text pass by the pass order: both (the frames pass first when the
// frames-first preference says so; the second only when the first answered 0 and the abort
// flag, which may be null, is clear), one of them, or none for any other order.
void VORARunPassesInOrder(std::uint32_t passOrder, const std::int16_t* abortFlag,
                          const std::function<std::int32_t()>& frames,
                          const std::function<std::int32_t()>& text);

// The item mode of a run's pull passes: 0 for a multi-group step, 2 in the proof, report
// and line-test modes, else 3.
std::uint32_t VORARunItemScope();

// The pull passes: the frames pass (frames that hold no text) and the text-and-frames pass
// (text frames, then the stories). The pull callbacks' source status and message go to
// *errorCode and errorText (length-prefixed, may be null) before the walk; a callback that
// cannot be built sets *abortFlag to 1.
void VORAPullFramesPass(IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
                        std::uint8_t progressAllowed, std::int16_t* abortFlag);
void VORAPullTextAndFramesPass(IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
                               std::uint8_t progressAllowed, std::int16_t* abortFlag);

// A test can stand functions in for the two pull passes (empty functions put the real ones
// back).
using RecordPassFn =
    std::function<void(IPMUnknown* document, std::uint16_t* errorCode, StringPtr errorText,
                       std::uint8_t progressAllowed, std::int16_t* abortFlag)>;
void SetRecordPassesForTesting(RecordPassFn framesPass, RecordPassFn textPass);

// The proof, link-report and overset-report passes.
void VORAProofFramesPass(IPMUnknown* document, std::int16_t* abortFlag);
void VORAProofTextAndFramesPass(IPMUnknown* document, std::int16_t* abortFlag);
void VORAWriteLinkReportFrames(IPMUnknown* document, std::int16_t* abortFlag);
void VORAWriteLinkReportText(IPMUnknown* document, std::int16_t* abortFlag);
void VORAOversetReportPass(IPMUnknown* document, std::int16_t* abortFlag);
// Nothing with the frames-only pass selection; else one walk with the optimize pair, then
// the document's pages are refreshed.
void VORAOptimizePass(const UIDRef& document);
// abortFlag may be null; it is cleared first. The walker's result, or the callback's
// construction status.
std::int32_t VORADeleteGroupPicturesPass(IPMUnknown* document, std::int16_t* abortFlag);
// The first item named so (ASCII case ignored) on the page (0 or null: every page) goes to
// *found (may be null; cleared first). 1 without a document or a name; else the walker's
// result.
std::int32_t VORAFindNamedObject(const UIDRef* document, ConstStr255Param name,
                                 const std::uint32_t* pageNumber, UIDRef* found);
// The stories of every page with the smart-tags callback; the walker's result or the
// callback's construction status.
std::int32_t VORASmartTagsPass(IPMUnknown* document);

// One step of a run on the output document (see the run loop): the page rules over the
// built pages, the pull passes in the order asked, the clean-up of created items and
// marked pages, the font list, and the progress counters. With apply 0 only the counters
// move. A failing pass leaves the counters as they were: an iteration that advances
// nothing sets the run's abort flag so that the loop ends, and a negative pass code also
// sets bit 0 of *abortFlag and becomes the run's last error. Answers the engine error word.
std::int16_t VORAApplyRecordPasses(const UIDRef& document, std::uint32_t passOrder,
                                   std::uint16_t apply, std::uint8_t progressAllowed,
                                   std::int16_t* abortFlag, std::int16_t err);
// The link-report passes in the order asked; the report step count grows by one. Answers
// the engine error word.
std::int16_t VORAWriteLinkReportPasses(const UIDRef& document, std::uint32_t passOrder,
                                       std::int16_t* abortFlag, std::int16_t err);

// The worse of the text pass's and the frames pass's codes: with a text code, the smaller
// (signed) with its text (the text pass's on a tie); else the frames pass's.
struct PassOutcome {
  std::int16_t code;
  const unsigned char* text;
};
PassOutcome VORAWorsePassCode(std::int16_t textCode, const unsigned char* textText,
                              std::int16_t framesCode, const unsigned char* framesText);

// Whether the passes show their progress: the preferences' progress flag as 0 or 1.
std::int16_t ShowPassProgress();

// The pages whose page rule has actions of kinds 25 to 28.
std::uint32_t VORACountRulePages(const UIDRef& document);
// The document's used fonts go into the document font list, each name once; answers 1.
std::int32_t VORACollectDocumentFonts(const UIDRef& document);
// Counts the run's created items on the pages of the page index (itemCount).
void VORACountCreatedItemsPerPage(const UIDRef& document);
// An item on no page counts on the pages its owners lie on, when it lies in the layout.
void VORACountCreatedItemPages(const UIDRef& document, const UIDRef& item);
// When the page index covers every page of the document: the pages marked for removal
// leave the page index and the document.
void VORARemoveMarkedPages(const UIDRef& document);

// The item's name ('zrkJ'): an empty name removes it. 0, or 1 when it cannot be written.
std::int32_t VORASetItemName(const UIDRef& item, ConstStr255Param name);
// *name (emptied first) = the item's name when its chunk is of version 1; 1 on bad
// arguments, else 0.
std::int32_t VORAGetItemName(const UIDRef& item, StringPtr name);
