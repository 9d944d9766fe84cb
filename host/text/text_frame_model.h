// The text frames' implementation as the text area's own code (commands, copies, the
// document checks) reaches it: a story's list of containers, and the story a container
// names.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/db/uid_ref.h"
#include "host/doc/page_items.h"
#include "host/object/cpm_unknown.h"
#include "host/text/composer.h"
#include "host/text/text_frames.h"

namespace host {

// The story's frame list. The containers are the story's state (StoryModel), so that a
// story's text and its threads change, persist and undo together; this keeps what is
// made from them.
class FrameListModel : public CPMUnknown<IFrameList> {
 public:
  explicit FrameListModel(IPMUnknown* boss);

  // The story's implementation; null for what is no story.
  static FrameListModel* Of(const UIDRef& story);

  // --- IFrameList -------------------------------------------------------------------------
  UIDRef GetTextModelRef() const override { return ::GetUIDRef(this); }
  ITextModel* QueryTextModel() const override;
  std::int32_t GetFrameCount() const override;
  UID GetNthFrameUID(std::int32_t n) const override;
  std::int32_t GetFrameIndex(UID column) const override;
  std::vector<UID> GetContainers() const override;
  bool IsOverset() const override;
  TextIndex GetComposedEnd() const override;
  std::int32_t GetFrameIndexAt(TextIndex index) const override;
  void GetFrameSpan(std::int32_t n, TextIndex* start, std::int32_t* span) const override;
  std::vector<WaxLine> GetLines(std::int32_t n) const override;

  // --- the text area's own --------------------------------------------------------------
  // The frames [first, first + count) of a live container; false for another.
  bool ContainerFrames(UID container, std::int32_t* first, std::int32_t* count) const;
  // The composition, up to date.
  const StoryComposition& Composition() const;
  // Where the composition puts an anchored object of the story: the text frame that shows
  // its anchor, and the anchor's glyph origin (its line's origin and the advance before it)
  // in that frame's inner coordinates. False for an anchor that is overset or not shown.
  bool PlaceAnchored(UID anchored, ContentPlacement* placement) const;

 private:
  struct Layout {
    std::uint64_t changeCount = 0;
    bool valid = false;
    std::vector<UID> containers;  // live, in thread order
    std::vector<std::int32_t> firstFrame;
    std::vector<UID> frames;
    std::vector<ColumnBox> boxes;
  };
  // The live containers, their frames and boxes, made anew when the database changed.
  const Layout& Refresh() const;

  mutable Layout layout_;
  mutable StoryComposition composition_;
  // The places of the story's shown anchored objects, worked out for the composition as it
  // was at anchorsAt_.
  mutable std::unordered_map<UID, ContentPlacement> anchors_;
  mutable std::uint64_t anchorsAt_ = 0;
  mutable bool anchorsValid_ = false;
  mutable std::uint64_t composedAt_ = 0;
  mutable bool composed_ = false;
};

// The story a container (a multi-column item, a path's text item) names; kInvalidUID for
// another item.
UID ContainerStory(const UIDRef& container);
void SetContainerStory(const UIDRef& container, UID story);
// Whether the object is a container: a multi-column item or a path's text item.
bool IsTextContainer(const UIDRef& item);
// Makes the container show the story, as its last.
void AppendContainer(const UIDRef& story, UID container);

}  // namespace host
