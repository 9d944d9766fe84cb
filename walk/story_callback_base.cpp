/*
 * Turns the character runs of a story range into links and drives the hooks of derived callbacks.
 * ProcessStory resets the walk fields, then for each run extends or ends the current link, and
 * offers the run to AcceptLink if no link is left. FinishLink prepares the flag and frame that
 * ProcessLink reads. ProcessLink may move the walk position and range end, and the loop goes on
 * from the changed fields.
 */
#include "walk/story_callback_base.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/engine_globals.h"
#include "core/product_mode.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"

namespace {

// The link attribute that the run's overrides carry: the data-tag attribute of the current
// product mode's class.
InterfacePtr<IVORADataTagAttr> RunLinkAttribute(const AttributeBossList& overrides) {
  std::uint32_t linkClass = 0;
  GetModuleID(&linkClass);
  return InterfacePtr<IVORADataTagAttr>(static_cast<IVORADataTagAttr*>(
      overrides.QueryByClassID(ClassID(linkClass), IID_IVORADATATAGATTR)));
}

}  // namespace

std::int32_t VORAStoryCallback::ProcessStory(ITextModel* model, std::int32_t* start,
                                             std::int32_t* length, const UIDRef* frame,
                                             std::int16_t* abortFlag) {
  if (model == nullptr || start == nullptr || length == nullptr) return 1;
  InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  if (!strand) return 1;

  abortFlag_ = abortFlag;
  rangeStart_ = *start;
  // Added in 64 bits and capped: start 10 with the largest 32-bit length ends at 2147483647
  // instead of overflowing.
  rangeEnd_ = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::numeric_limits<std::int32_t>::max(), std::int64_t{*start} + *length));
  walkPosition_ = rangeStart_;
  runLength_ = 0;
  currentLink_.reset();
  linkStart_ = 0;
  linkLength_ = 0;
  linkEnded_ = 0;
  currentFrame_ = frame != nullptr ? *frame : UIDRef();

  while (walkPosition_ < rangeEnd_) {
    // An abort leaves only the loop. A link still current is finished, EndStory runs and the range
    // is written back.
    if (Aborted()) break;

    std::int32_t toRunEnd = 0;
    const AttributeBossList overrides = strand->GetLocalOverrides(walkPosition_, &toRunEnd);
    runLength_ = toRunEnd;
    InterfacePtr<IVORADataTagAttr> runLink;
    if (overrides.CountBosses() > 0) {
      // A run ends where its story-thread span ends, so no link reaches into the next cell.
      TextStoryThreadSpan span;
      if (model->GetStoryThread(walkPosition_, &span) &&
          std::int64_t{walkPosition_} + runLength_ > span.End()) {
        // At position 40 with a run of 20 and a span ending at 50, the run is cut to 10.
        runLength_ = span.End() - walkPosition_;
      }
      runLink = RunLinkAttribute(overrides);
    }

    if (currentLink_) {
      // The span end is tested apart from the stamp, so a next cell with the same stamp still
      // starts a new link.
      if (!runLink || LinkReachesSpanEnd(model) ||
          runLink->GetStamp() != currentLink_->GetStamp()) {
        linkEnded_ = 1;
      } else {
        linkLength_ += runLength_;
      }
    }
    if (linkEnded_) {
      // The old link is finished before the new run is offered. If its text grows, the walk
      // position moves along with the shifted run, whose length stays valid.
      const std::int32_t result = FinishLink(model);
      if (result != 0) return result;
    }
    // Tested anew rather than as an else branch, so the run that ended one link can start the next
    // in the same pass.
    if (runLink && !currentLink_) {
      if (AcceptLink(model, runLink.get()) == 1) {
        currentLink_ = runLink;
        linkStart_ = walkPosition_;
        linkLength_ = runLength_;
        linkEnded_ = 0;
      }
      if (Globals().errorWord != 0) {
        // No link stays current between two walks.
        currentLink_.reset();
        return Globals().errorWord;
      }
    }

    // An empty run still advances by 1, otherwise the loop would not end.
    walkPosition_ += runLength_ > 0 ? runLength_ : 1;
    ShowProgressAt(walkPosition_ - rangeStart_);
  }

  // A link that reaches the range's end has no later run to end it, so it is finished here.
  if (currentLink_) FinishLink(model);
  // The range as written back: a callback that changed the text walked that much.
  walkedCount_ += rangeEnd_ - rangeStart_;
  const std::int32_t result = EndStory(model);
  *start = rangeStart_;
  *length = rangeEnd_ - rangeStart_;
  ShowProgressAt(0);
  return result;
}

std::int32_t VORAStoryCallback::EndStory(ITextModel* /*model*/) {
  return 0;
}

std::int16_t VORAStoryCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* /*attribute*/) {
  return 0;
}

std::int32_t VORAStoryCallback::ProcessLink(ITextModel* /*model*/) {
  return currentLink_ ? 0 : 1;
}

void VORAStoryCallback::LinkTextChanged(std::int32_t newLength) {
  // Taken before the length is overwritten. A link at 5 growing from 10 to 12 moves a range end of
  // 100 to 102 and sets the walk position to 17.
  const std::int32_t change = newLength - linkLength_;
  linkLength_ = newLength;
  rangeEnd_ += change;
  if (progressFlag_) progressTotal_ += change;
  walkPosition_ = linkStart_ + linkLength_;
}

bool VORAStoryCallback::LinkReachesSpanEnd(const ITextModel* model) const {
  TextStoryThreadSpan span;
  return model->GetStoryThread(linkStart_, &span) &&
         std::int64_t{linkStart_} + linkLength_ == span.End();
}

void VORAStoryCallback::LocateLinkFrame(const ITextModel* model) {
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  Utils<ITextUtils> text;
  if (!frames || !text) return;
  const std::int32_t index = text->GetFrameIndexShowing(frames.get(), linkStart_, 0);
  // Leaving early keeps the previous frame; a column whose parent is no text frame sets a null one
  // below.
  if (index < 0) return;
  InterfacePtr<IHierarchy> column =
      InstantiateUID<IHierarchy>(UIDRef(GetDataBase(model), frames->GetNthFrameUID(index)));
  InterfacePtr<IHierarchy> parent(column ? column->QueryParent() : nullptr);
  InterfacePtr<IMultiColumnTextFrame> container(parent, IID_IMULTICOLUMNTEXTFRAME);
  currentFrame_ = container ? GetUIDRef(container.get()) : UIDRef();
}

std::int32_t VORAStoryCallback::FinishLink(ITextModel* model) {
  // Set before ProcessLink, which may change the link's length and so the answer.
  linkAtSpanEnd_ = LinkReachesSpanEnd(model) ? 1 : 0;
  LocateLinkFrame(model);
  const std::int32_t result = ProcessLink(model);
  currentLink_.reset();
  linkEnded_ = 0;
  return result;
}
