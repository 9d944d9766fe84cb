// The base of every story callback: the run walk that turns the character runs of a story
// range into links. A link is the text under consecutive runs whose data-tag attribute (of
// the current product mode's class) carries one stamp, inside one story-thread span: a
// link never reaches from one table cell into the next.
//
// Each run that carries a tag while no link is current is offered to AcceptLink; an
// accepted run starts the link, and the following runs of the same stamp extend it. When
// the link ends (a run without the tag or with another stamp, the link at its span's end,
// or the range's end) ProcessLink works on it, with the link's range, the current frame and
// the link-at-span-end flag in the fields.
//
// ProcessLink's contract: it is entered with the walk position just after the link. When it
// changes the link's text it sets the link length to the new length, adds the change (new
// minus old) to the range end (and, with progress shown, to the progress total); in every
// case it leaves the walk position at link start + link length. It leaves the current link
// in place: the base releases it afterwards.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/text/data_tag_attr.h"
#include "walk/callback_progress.h"
#include "walk/story_callback.h"

class VORAStoryCallback : public VORACallbackBase<IStoryCallback> {
 public:
  // Walks the range: 1 without a model or without its character strand (no hook runs);
  // the first non-zero ProcessLink result (the range is then not written back and EndStory
  // does not run); the engine error word when it is set after AcceptLink; else EndStory's
  // result, with the range written back as the callback left it.
  std::int32_t ProcessStory(ITextModel* model, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t* abortFlag) override;
  std::int32_t EndStory(ITextModel* model) override;
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // 1 when no link is current, else 0.
  std::int32_t ProcessLink(ITextModel* model) override;

  std::int32_t RangeStart() const { return rangeStart_; }
  std::int32_t RangeEnd() const { return rangeEnd_; }
  std::int32_t WalkPosition() const { return walkPosition_; }
  std::int32_t RunLength() const { return runLength_; }
  IVORADataTagAttr* CurrentLink() const { return currentLink_.get(); }
  std::int32_t LinkStart() const { return linkStart_; }
  std::int32_t LinkLength() const { return linkLength_; }
  std::int32_t LinkAtSpanEnd() const { return linkAtSpanEnd_; }
  const UIDRef& CurrentFrame() const { return currentFrame_; }
  std::int16_t BarcodeFlag() const { return barcodeFlag_; }

 protected:
  VORAStoryCallback() = default;

  // A ProcessLink that changed the link's text from the old length to newLength: the link
  // length, the range end, the progress total (with progress shown) and the walk position
  // follow the change.
  void LinkTextChanged(std::int32_t newLength);
  // A ProcessLink that left the text alone: the walk goes on after the link.
  void SkipLink() { walkPosition_ = linkStart_ + linkLength_; }

  std::int32_t rangeStart_ = 0;
  std::int32_t rangeEnd_ = 0;
  std::int32_t walkPosition_ = 0;
  std::int32_t runLength_ = 0;
  InterfacePtr<IVORADataTagAttr> currentLink_;
  std::int32_t linkStart_ = 0;
  std::int32_t linkLength_ = 0;
  std::int32_t linkAtSpanEnd_ = 0;
  std::int16_t linkEnded_ = 0;
  UIDRef currentFrame_;
  std::int16_t barcodeFlag_ = 0;

 private:
  // The current link's last character is the last of the story-thread span that holds its
  // start.
  bool LinkReachesSpanEnd(const ITextModel* model) const;
  // The frame that shows the link's start becomes the current frame; overset text, or a
  // story no frame shows, leaves it as it was.
  void LocateLinkFrame(const ITextModel* model);
  // Sets the span-end flag and the frame, runs ProcessLink and lets the link go.
  std::int32_t FinishLink(ITextModel* model);
};
