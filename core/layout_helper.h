// Document commands over the host's layout model: deleting and ungrouping page items,
// threading two text frames, recomposing a story and replacing a frame's text. Each wraps
// one host command or lookup, answers the host's error code (0 success) or a simple
// answer, and leaves the command sequence to its caller unless it says otherwise.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/text/text_types.h"
#include "host/ui/sdk_layout_helper.h"

class ITextModel;

// Deletes the item (command 0x0F02); 1 when the command cannot be made.
ErrorCode DeletePageItems(const UIDRef& item);
// Dissolves every group of the list, and the groups they held, down to the last level;
// stops at the first ungroup that fails. Items that are no groups stay as they are.
void UngroupRecursive(UIDList items);
// Whether the item's UID is in the host's session list for its database (0x10817).
bool IsItemInSessionList(const UIDRef& item);
// Ungroups the groups the run created that are clones, unlocked and not in the session
// list; nothing outside a run.
void VORAUngroupCreatedItems();
// Threads the destination frame after the source, merging the destination's text into the
// source story first, all in one sequence; 0 or an error (the merge rolled back with it).
ErrorCode LinkFrameThreads(IDataBase* database, UID sourceFrame, UID destinationFrame);
// Composes the story through its end when asked, then tells whether text is left over.
ErrorCode RecomposeThruTextIndex(ITextModel* model, bool recompose, std::uint16_t* overset);
// Replaces the whole story of the text frame by the text, which takes the attributes of
// the story's first character.
ErrorCode SetFrameStoryText(const UIDRef& frame, const PMString& text);
// The characters from start up to end.
void GetStoryTextChunk(const ITextModel* model, TextIndex start, TextIndex end, PMString* text);
// The story a frame shows (its columns, or with `path` its text on a path) and that
// column container; the invalid reference when there is none.
void GetFrameStoryRef(UIDRef* story, const UIDRef& frame, bool path, UIDRef* column);
// The frame (spline) that shows the story's first column; the invalid reference when none.
void GetStoryFirstFrameRef(UIDRef* frame, const UIDRef& story);

class IPMUnknown;

// Duplicates the item into the parent its hierarchy belongs to, on top, unmoved; the copy
// goes to newUID. Linked content gets the host's follow-up, whose error is then the answer.
ErrorCode DuplicatePageItem(const UIDRef& item, UID* newUID);
// Pastes the clipboard's one page item into the frame, when the frame is an empty graphic
// frame that takes it, and aligns it at the frame's left top; 1 when there is nothing to
// paste, 0 when the content cannot go into the frame.
ErrorCode PasteClipboardIntoFrame(const UIDRef& frame);
// Moves a frame's content (or the content given) to the frame's left top and marks the
// frame a graphic frame.
void AlignPastedItem(const UIDRef& frame);
// Non-zero when the clipboard's data lists exactly one page item and the frame is an empty
// graphic frame whose path can take content; then the frame's own answer for that item.
std::int16_t CanPasteIntoFrame(const UIDRef& frame, const IPMUnknown* clipboardData);
// Turns the item about the centre of its preferred box by the angle (degrees).
ErrorCode RotateItemAroundCenter(const UIDRef& item, double degrees);
// The front layout view of the active context (one reference, the caller's), or null.
IPMUnknown* QueryFrontLayoutView();
// Scrolls the view to (-left, -top) of the item's pasteboard bounds; 1 when the view can
// scroll, else 0.
std::int32_t ScrollViewToItem(IPMUnknown* view, const UIDRef& item);

// Gives the range the host's default font: its family and its style; always 1.
std::int32_t ApplyDefaultFontToRange(ITextModel* model, TextIndex start, std::int32_t length);

// The plug-in's layout helper: the host's, with showing and saving a document.
class QVLLayoutHelper : public SDKLayoutHelper {
 public:
  QVLLayoutHelper() = default;
  ~QVLLayoutHelper() override = default;

  // Opens a layout window on the document; 0 when one opened, else 1.
  std::int32_t ProcessDocumentCommand(const UIDRef& document);
  // Saves the document when its file handler says it can be saved; `saved` tells whether
  // it could. 1 when it cannot be saved or the save failed, else 0.
  std::int32_t SaveDocumentIfNeeded(const UIDRef& document, UIFlags uiFlags, std::uint16_t* saved);
};
