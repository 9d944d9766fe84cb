// Text frames. A text frame is a spline (kSplineItemBoss) whose one child is a multi-column
// item (class 0x263, IMultiColumnTextFrame 0xCA12): the frame's column container, which
// names its story and holds its columns (kFrameItemBoss) as children. A spline's text on a
// path is a text item of its own (kTextOnPathItemBoss, ITextColumn 0xCA13, one column),
// the spline's last child, which the spline's ITextOnPathData (0xB301) names.
// Every text column (a multi-column item, a column, a path's text item) knows the spline
// that holds it (ITextColumnOwner, 0xB302), and its bounds follow the spline's (IGeometry).
// The spline's graphic-frame data names the multi-column item as its content.
//
// A story's containers (its multi-column items and path text items) stand in thread order
// in its frame list (IFrameList, on the story); the frame list's frames are their columns,
// container by container. The story's text model answers its frame list only while a frame
// shows it: a container that is deleted leaves its story's list by itself.
//
// The composer (composer.h) lays the story into the columns' boxes, in the inner coordinates
// of the spline that holds each: a multi-column item's box is its spline's bounds less the
// insets, divided into its columns with the gutter between them; a path's text runs along
// the top of its spline's bounds, one line. Composition is lazy: the frame list composes
// when it is asked for lines, spans, overset or the frame of an index, and keeps the result
// until the story or its frames change.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/db/uid_ref.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_types.h"

class ICommand;
class IFrameList;
class ITextModel;

// One composed line: its text, its origin (the left end of its baseline, in the inner
// coordinates of the spline that shows it) and one glyph area per character, relative to
// the origin: the character's advance wide and the line high.
struct WaxGlyph {
  TextIndex index = 0;
  std::int32_t length = 1;  // 2 for a surrogate pair
  PMRect area;
};
struct WaxLine {
  TextIndex start = 0;
  std::int32_t span = 0;
  PMPoint origin;
  PMReal height;  // the line's leading
  std::vector<WaxGlyph> glyphs;
};

// What a text column shows (a path's text item answers it as 0xCA13).
class ITextColumn : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPATHTEXTCOLUMN;

  // The story it shows; the invalid reference when it shows none.
  virtual UIDRef GetTextModelRef() const = 0;
  // With one reference; null when it shows no story.
  virtual ITextModel* QueryTextModel() const = 0;
  // The story's frame list, with one reference; null when it shows no story.
  virtual IFrameList* QueryFrameList() const = 0;
  // Its first and last column (the item itself for a path's text item).
  virtual UID GetFirstColumnUID() const = 0;
  virtual UID GetLastColumnUID() const = 0;
  // The text its columns show, as composed now: where it begins and how many characters.
  // A container that shows nothing begins where the text goes on after the frames before
  // it (the text's end when all of it is shown).
  virtual TextIndex TextStart() const = 0;
  virtual std::int32_t TextSpan() const = 0;
};

// The column container of a text frame (0xCA12).
class IMultiColumnTextFrame : public ITextColumn {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;

  // At least 1; a new count adds or removes columns at the end.
  virtual std::int32_t GetColumnCount() const = 0;
  virtual void SetColumnCount(std::int32_t count) = 0;
  virtual PMReal GetGutter() const = 0;
  virtual void SetGutter(PMReal gutter) = 0;
  // The insets from the spline's bounds: left, top, right and bottom, as a rectangle's
  // four fields.
  virtual PMRect GetInsets() const = 0;
  virtual void SetInsets(const PMRect& insets) = 0;
  // The option a text proof switches on for its frame; a stored yes/no that changes no
  // composition.
  virtual bool GetProofOption() const = 0;
  virtual void SetProofOption(bool on) = 0;
};

// On a text column: the spline that holds it.
class ITextColumnOwner : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTCOLUMNOWNER;
  // kInvalidUID when it lies in no spline.
  virtual UID GetFrameUID() const = 0;
};

// On a spline: its text on a path.
class ITextOnPathData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTONPATHDATA;
  // The path's text item; kInvalidUID when the spline carries no text on its path.
  virtual UID GetPathTextFrameUID() const = 0;
};

// A story's frame list (on the story): its columns in thread order and their composition.
class IFrameList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFRAMELIST;

  virtual UIDRef GetTextModelRef() const = 0;
  // With one reference.
  virtual ITextModel* QueryTextModel() const = 0;

  // The columns.
  virtual std::int32_t GetFrameCount() const = 0;
  // kInvalidUID outside the list.
  virtual UID GetNthFrameUID(std::int32_t n) const = 0;
  // The column's index, or -1.
  virtual std::int32_t GetFrameIndex(UID column) const = 0;
  // The containers (multi-column items, path text items), in thread order.
  virtual std::vector<UID> GetContainers() const = 0;

  // The composition, brought up to date first.
  // Whether text is left over after the last column.
  virtual bool IsOverset() const = 0;
  // Where the text the columns show ends: the story's length unless it is overset.
  virtual TextIndex GetComposedEnd() const = 0;
  // The index of the column that shows the character at the index; -1 when none does (the
  // index is overset or outside the text).
  virtual std::int32_t GetFrameIndexAt(TextIndex index) const = 0;
  // The text the n-th column shows (see ITextColumn::TextStart).
  virtual void GetFrameSpan(std::int32_t n, TextIndex* start, std::int32_t* span) const = 0;
  // The lines of the n-th column, top to bottom.
  virtual std::vector<WaxLine> GetLines(std::int32_t n) const = 0;
};

namespace TextFrameUtils {

// Each runs in a database transaction of the parent's database: inside an open command or
// sequence it joins that undo step, outside one it is an undo step of its own.

// A new text frame as the last child of a spread layer or a group: a spline with the inner
// bounds and matrix whose multi-column item has the columns (at least 1) and shows the
// story (the frame becomes the story's last), or a new empty story when none is given
// (written to newStory when given). The invalid reference when it cannot be made.
UIDRef NewTextFrame(const UIDRef& parent, const PMRect& innerBounds, const PMMatrix& innerToParent,
                    std::int32_t columns = 1, const UIDRef& story = UIDRef(),
                    UIDRef* newStory = nullptr);
// Makes a spline without children a text frame in place, keeping its UID: its multi-column
// item shows the story as NewTextFrame's does. The invalid reference for another item.
UIDRef MakeTextFrame(const UIDRef& spline, std::int32_t columns = 1, const UIDRef& story = UIDRef(),
                     UIDRef* newStory = nullptr);
// Gives a spline without text on its path a path text item showing a new empty story (its
// reference written to newStory when given); answers the path text item.
UIDRef NewTextOnPath(const UIDRef& spline, UIDRef* newStory = nullptr);

// The multi-column item of a text frame: the spline's content (IGraphicFrameData), its first
// child; the invalid reference for what is no text frame.
UIDRef GetMultiColumnItem(const UIDRef& spline);
// Whether the item is a text frame: a spline whose content is a multi-column item.
bool IsTextFrame(const UIDRef& item);
// Whether the item lies in text: a text column (a multi-column item, a column, a path's
// text item) or an item anchored in a story (or below one).
bool IsInText(const UIDRef& item);
// Whether the item is anchored in a story, or lies below an item that is.
bool IsAnchored(const UIDRef& item);
// The text frame whose story holds an item that lies in text: a column's spline, or for an
// anchored item the text frame that shows its anchor (the story's last frame when the anchor
// is overset). The invalid reference when there is none.
UIDRef GetTextFrameOf(const UIDRef& item);
// The text frame (spline) that holds a column or container; the invalid reference for
// another item.
UIDRef GetColumnFrame(const UIDRef& column);
// The text frame that shows the index of the story (the story's last frame for an overset
// index); the invalid reference when no frame shows the story.
UIDRef GetFrameShowing(const UIDRef& story, TextIndex index);

// New commands, with one reference (the caller's) for CmdUtils::ProcessCommand; null when
// they cannot be made. The merge moves the giver's text with its attributes, tables and
// anchored items to the end of the taker, before its final CR; the recompose composes the
// story through the index (and fails for an index outside its text).
ICommand* NewMergeStoriesCmd(const UIDRef& giver, const UIDRef& taker);
ICommand* NewRecomposeCmd(const UIDRef& story, TextIndex through);

// The text frame's span split into one range [first, second) per story thread, in index
// order: each table cell inside the span gives a range of its own. An empty span (a frame
// that shows nothing) is one empty range at its start; the span is held to the text; no
// model or a negative span gives no range.
std::vector<std::pair<TextIndex, TextIndex>> SplitByThread(const ITextModel* model, TextIndex start,
                                                           std::int32_t span);

}  // namespace TextFrameUtils
