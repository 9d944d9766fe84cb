// The link operations of the panel, the drag and drop handlers, the actions, the link dialogs
// and the engine API, over the selection suites of a selection manager.
//
// Common shape: the selection manager first, the incoming error last; a non-zero incoming
// error is answered at once and nothing is asked. Readers that fill a link set its status to
// -1 first and answer 0 without a manager. A selection that offers no suite of the kind is
// no error: nothing happens and the answer is 0. Otherwise the suite's operation is asked
// with 0 as its own incoming error and its result is the answer.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/text/text_types.h"

class ISelectionManager;
class ITextModel;
struct dbLinkRec;

// Selection kinds.
inline constexpr std::int32_t kSelectionKindNone = 1;
inline constexpr std::int32_t kSelectionKindText = 2;
inline constexpr std::int32_t kSelectionKindTable = 3;
inline constexpr std::int32_t kSelectionKindFrames = 5;

// A null link or model, or a tag of another owner or without data, as the text-link readers
// answer it.
inline constexpr std::int32_t kNoTextLink = 65535;

std::int16_t TextSelectionInsertLinkSequence(ISelectionManager* manager, std::int32_t start,
                                             std::int32_t length, std::int16_t select,
                                             const dbLinkRec* link, std::int32_t firstColumn,
                                             std::int32_t secondColumn, std::int32_t mode,
                                             std::int16_t err);
std::int16_t TableSelectionInsertLinkSequence(ISelectionManager* manager, const GridArea& cells,
                                              std::int16_t select, const dbLinkRec* link,
                                              std::int32_t firstColumn, std::int32_t secondColumn,
                                              std::int32_t mode, std::int16_t err);

// text may be null.
std::int16_t TextSelectionInsertLink(ISelectionManager* manager, std::int32_t start,
                                     std::int32_t length, const PMString* text, std::int16_t select,
                                     const dbLinkRec* link, std::int32_t& outStart,
                                     std::int32_t& outLength, std::int16_t err);
std::int16_t TableSelectionInsertLink(ISelectionManager* manager, const GridArea& cells,
                                      std::int16_t select, const dbLinkRec* link,
                                      std::int32_t& outStart, std::int32_t& outLength,
                                      std::int16_t err);
std::int16_t FrameSelectionSetLink(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                   const dbLinkRec* link, std::int16_t err);

std::int16_t TextSelectionGetLink(ISelectionManager* manager, std::int32_t start,
                                  std::int32_t length, std::int16_t select, dbLinkRec* link,
                                  std::int32_t& outStart, std::int32_t& outLength,
                                  std::int16_t err);
std::int16_t TableSelectionGetLink(ISelectionManager* manager, const GridArea& cells,
                                   std::int16_t select, dbLinkRec* link, std::int32_t& outStart,
                                   std::int32_t& outLength, std::int16_t err);
std::int16_t FrameSelectionGetLink(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                   dbLinkRec* link, std::int16_t err);
std::int16_t TextSelectionGetNextLink(ISelectionManager* manager, std::int32_t start,
                                      std::int32_t length, std::int16_t select, dbLinkRec* link,
                                      std::int32_t& outStart, std::int32_t& outLength,
                                      std::int16_t err);
std::int16_t TextSelectionGetPreviousLink(ISelectionManager* manager, std::int32_t start,
                                          std::int32_t length, std::int16_t select, dbLinkRec* link,
                                          std::int32_t& outStart, std::int32_t& outLength,
                                          std::int16_t err);

// newKey: a length-prefixed key-change request.
std::int16_t TextSelectionChangeKeys(ISelectionManager* manager, std::int32_t start,
                                     std::int32_t length, std::int16_t select,
                                     unsigned char* newKey, std::int16_t err);
std::int16_t TableSelectionChangeKeys(ISelectionManager* manager, const GridArea& cells,
                                      std::int16_t select, unsigned char* newKey, std::int16_t err);
std::int16_t FrameSelectionChangeKeys(ISelectionManager* manager, UIDList frames,
                                      std::int16_t select, unsigned char* newKey, std::int16_t err);

// A caret (length 0) removes the tag at it whole.
std::int16_t TextSelectionRemoveLinks(ISelectionManager* manager, std::int32_t start,
                                      std::int32_t length, std::int16_t select, std::int16_t err);
std::int16_t TableSelectionRemoveLinks(ISelectionManager* manager, const GridArea& cells,
                                       std::int16_t select, std::int16_t err);
std::int16_t FrameSelectionRemoveLinks(ISelectionManager* manager, UIDList frames,
                                       std::int16_t select, std::int16_t err);

std::int16_t TextSelectionPull(ISelectionManager* manager, std::int32_t start, std::int32_t length,
                               std::int16_t select, std::int16_t err);
std::int16_t TableSelectionPull(ISelectionManager* manager, const GridArea& cells,
                                std::int16_t select, std::int16_t err);
std::int16_t FrameSelectionPull(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                std::int16_t err);

std::int16_t TextSelectionProof(ISelectionManager* manager, std::int32_t start, std::int32_t length,
                                std::int16_t select, std::int16_t err);
std::int16_t TableSelectionProof(ISelectionManager* manager, const GridArea& cells,
                                 std::int16_t select, std::int16_t err);
std::int16_t FrameSelectionProof(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                 std::int16_t err);

// Asks nothing and answers 0 while the trim-link-selection preference is off.
std::int16_t TextSelectionTrimRange(ISelectionManager* manager, std::int32_t& start,
                                    std::int32_t& length, std::int16_t select, std::int16_t err);

// The selection's range, cells or frames. These always ask, whatever the incoming error,
// and answer it unchanged. The outputs are reset first: start and length to -1, the cells
// to an invalid area, the frames emptied.
std::int16_t GetTextSelectionRange(ISelectionManager* manager, std::int32_t& start,
                                   std::int32_t& length, UIDRef& story, std::int16_t err);
std::int16_t GetSelectedTableCells(ISelectionManager* manager, GridArea& cells, std::int16_t err);
std::int16_t GetSelectedFrameItems(ISelectionManager* manager, UIDList& frames,
                                   std::int16_t keepGroups, std::int16_t err);

// The first kind whose suite the selection offers, text before table before frames;
// kSelectionKindNone when none is (or without a manager).
std::int32_t GetSelectionKind(ISelectionManager* manager);

// By the selection's kind, its range, cells or frames (frames with groups kept) are read and,
// while the engine error word is 0, the kind's key change or pull is run on them with select
// set; the suite's result becomes the error word. A non-zero error word is left as it is.
void ChangeKeysInSelection(ISelectionManager* manager, unsigned char* newKey);
void PullSelection(ISelectionManager* manager);

// The current mode's link of the tag after (or before) the range of the model, decoded into
// link (status -1 first, 0 on success): kNoTextLink for a null model or link, a tag of
// another owner or without data; a decoding error is answered. outStart and outLength (may be
// null) receive the tag's range, -1 without a tag. The tag's data copy is freed on every path.
std::int32_t GetNextTextLink(ITextModel* model, std::int32_t start, std::int32_t length,
                             dbLinkRec* link, std::int32_t* outStart, std::int32_t* outLength);
std::int32_t GetPreviousTextLink(ITextModel* model, std::int32_t start, std::int32_t length,
                                 dbLinkRec* link, std::int32_t* outStart, std::int32_t* outLength);

// Replaces the range by the text when it is given and not empty (the workspace's text
// preference switched off around the change), then tags it with the link in the current
// mode, less its last character when dropTrailing is set. A length of 0, or 1 while dropping
// the trailing character, tags nothing. A tag that cannot be applied shows an alert and the
// answer is still 0; a flattening error is answered. outStart and outLength (may be null)
// receive the tagged range. A null model or link answers 0.
std::int32_t InsertTextWithVariableLink(ITextModel* model, std::int32_t start, std::int32_t length,
                                        const PMString* text, std::int16_t dropTrailing,
                                        const dbLinkRec* link, std::int32_t* outStart,
                                        std::int32_t* outLength, std::int16_t err);
