// Small edits of a story's text that the pull, the selection suites, the document actions
// and the dialogs share, each one host text command processed at once, and the queries
// that go with them. One rule lives here for all of them: a range that reaches the story's
// end never takes its final return.
//
// Each command answers the command's error code: 0 when it succeeded, the global error
// code when the command failed, and 1 when there is no text model or the command cannot be
// made. A failed command changes nothing. Inside a command sequence a failure leaves the
// global error code set, so the sequence rolls back.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/text/text_types.h"

class IDocument;
class IPMUnknown;
class ITextModel;
class UIDRef;

// --- Text commands ----------------------------------------------------------------------

// Applies the attribute (a text attribute object) to the range on the character strand.
ErrorCode ApplyTextAttrToRange(ITextModel* model, TextIndex start, std::int32_t length,
                               const IPMUnknown* attribute);
// The same, except that a range that reaches the end of the story is one character
// shorter, so the final return never takes the attribute.
ErrorCode ApplyTextAttrToStoryRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                                    const IPMUnknown* attribute);
// Removes the attribute class from the range's character overrides.
ErrorCode ClearTextAttrOnRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                               ClassID attributeClass);
ErrorCode DeleteTextRange(ITextModel* model, const TextIndex* start, std::int32_t length);
// Inserts the text before the character at *index; on success *index moves on past it (by
// its UTF-16 units), on failure it stays.
ErrorCode InsertPMStringAt(ITextModel* model, TextIndex* index, const PMString& text);
ErrorCode InsertWideStringAt(ITextModel* model, TextIndex* index, const WideString& text);
// Replaces the range by the text; a range that reaches the end of the story is one
// character shorter. With switchPreference set and the workspace's text preference on, the
// preference is switched off around the change and on again afterwards, also when the
// change failed.
ErrorCode ReplaceTextRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                           const PMString& text, bool switchPreference);
// Applies the root style ("[No paragraph style]", "[No character style]") to the range,
// then the style of the name (a null or empty name: none) of the story's document, and
// answers the last command's code; 1 when the name names no style.
ErrorCode ApplyParaStyleToRange(ITextModel* model, TextIndex start, std::int32_t length,
                                ConstStr255Param styleName = nullptr);
ErrorCode ApplyCharStyleToRange(ITextModel* model, TextIndex start, std::int32_t length,
                                ConstStr255Param styleName = nullptr);

// Anchors the page item in the text at *index: a U+FFFC inserted there (*index moves on
// past it, as an insertion does), then the anchoring command on it. Answers the first
// failing command's code; 1, doing nothing, without a text model or for an item without
// geometry.
ErrorCode AnchorItemAtTextIndex(ITextModel* model, TextIndex* index, const UIDRef& item);

// Sets the text preference of the document's workspace through command 573 (any value but
// 0 is on).
ErrorCode SetWorkspaceTextPref(IDocument* document, std::int16_t on);

// --- Queries ----------------------------------------------------------------------------

// The paragraph that holds the index and the story thread around it (every out may be
// null). A paragraph runs from its thread's start or the character after a CR or an LF,
// through the next CR or LF, which it includes; but it never includes its thread's closing
// character (a cell's CR, a table's anchor, the final return). An anchored item is one
// character of its paragraph. 0 when found; 1 when the index lies in no thread, with both
// starts -1 and both lengths 0.
std::int32_t GetParagraphRangeAt(const ITextModel* model, TextIndex index, TextIndex* start,
                                 std::int32_t* length, TextIndex* threadStart,
                                 std::int32_t* threadLength);

// Writes the sum of the lengths of the document's stories (each with its final return), the
// front document's when none is given (0 without one), and answers 0.
std::int32_t GetTotalStoryLength(std::uint32_t* total, IDocument* document = nullptr);
