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
// Sets the text preference of the document's workspace through command 573 (any value but
// 0 is on).
ErrorCode SetWorkspaceTextPref(IDocument* document, std::int16_t on);
