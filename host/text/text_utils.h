// The host's text utilities, reached through Utils<T> (host/object/utils.h): the text
// utilities (0x028A), the owners of inline items (0x028B) and the text frame of an item in
// text (0x2C2F). The page-item type tests that need text (a text frame, text on a path, an
// item in text; utility 0x2C38) are answered from here too.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/db/uid_ref.h"
#include "host/ids/text_ids.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_types.h"

class ICommand;
class IFrameList;
class IHierarchy;
class ITextModel;

class ITextUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTUTILS;

  // A new command (one reference, the caller's) that moves the destination story's text,
  // with its attributes, tables and anchored items, to the end of the source story before
  // its final CR; the options are kept for the host and change nothing. Null when it
  // cannot be made.
  virtual ICommand* QueryStoryMergeCmd(const UIDRef& destination, const UIDRef& source,
                                       std::int32_t options) const = 0;
  // A new command that composes the story through the index (kRecomposeCmdBoss); it fails
  // for an index outside the text.
  virtual ICommand* QueryRecomposeCmd(const ITextModel* model, TextIndex through) const = 0;
  // Whether text is left over after the frames' last column.
  virtual bool IsOverset(const IFrameList* frames) const = 0;
  // The index in the frame list of the column that shows the range's start (a zero-length
  // range: the character at the index); -1 when none does, the text being overset.
  virtual std::int32_t GetFrameIndexShowing(const IFrameList* frames, TextIndex start,
                                            std::int32_t length) const = 0;
  // The text frame (spline) that owns a column or a column container; the invalid reference
  // for another item.
  virtual UIDRef GetOwningFrame(const UIDRef& column) const = 0;
  // The span [start, start + span) split into one range (start, end) per story thread, in
  // index order: each table cell inside it gives its own range. An empty span is one empty
  // range (start, start).
  virtual std::vector<std::pair<TextIndex, TextIndex>> SplitSpanByThread(
      const ITextModel* model, TextIndex start, std::int32_t span) const = 0;
};

class IInlineItemUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IINLINEITEMUTILS;
  // For an item anchored in text, or below one: 1, with the text frame that shows its anchor
  // (the story's last frame when the anchor is overset) in owner. 0, owner the invalid
  // reference, for another item or a story no frame shows.
  virtual std::int32_t GetOwningItem(const UIDRef& item, UIDRef* owner) const = 0;
};

class ITextFrameUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTFRAMEUTILS;
  // The text frame whose story holds the item of the hierarchy, for an item that lies in
  // text (a text column, an item anchored in text); the invalid reference otherwise.
  virtual UIDRef GetTextFrame(const IHierarchy* item) const = 0;
};
