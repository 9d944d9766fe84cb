// The visit of one page item through a pair of callbacks, which many story callbacks
// append as their VisitInlineItem: a group hands each frame below it on to the same visit;
// a frame (a spline) goes to the frame callback, and the story of a text frame and the
// story on a path go to the story callback. Each family of callbacks visits in its own form
// (a row below); the partner callbacks are given as the family's own arguments name them.
//
//   void VORAProofStoryCallback::VisitInlineItem(IDataBase* db, UID uid, IFrameCallback* frames,
//                                                IStoryCallback* stories) {
//     ::VisitInlineItem(kInlineVisitProofForm, db, uid, {stories, frames}, AbortFlag());
//   }
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/ids.h"
#include "host/db/uid_ref.h"

class IFrameCallback;
class IStoryCallback;

struct InlineVisitForm {
  // Nothing is done while the visiting callback's abort flag is 1.
  bool testsAbortFlag;
  // UID 0, or a UID without class, ends the visit at once.
  bool skipsMissingItem;
  // The frame callback's ProcessFrame gets the visiting callback's abort flag, else none.
  bool frameGetsAbortFlag;
  // A text frame's story is walked without its end-of-story character (text on a path
  // always is).
  bool textFrameLengthLessOne;
  // ProcessStory gets the text frame (the multi-column item, or the path's text item) and
  // the visiting callback's abort flag; else a null frame and no abort flag.
  bool storyGetsFrameAndAbort;
};

// VORAOptimizeStoryCallback, VORAProofStoryCallback and VORAVarLnkRptTextCallback.
inline constexpr InlineVisitForm kInlineVisitProofForm{true, false, true, true, true};
// VORACheckRsrcsTextCallback.
inline constexpr InlineVisitForm kInlineVisitResourceCheckForm{true, true, false, true, true};
// VORAChangeKeysTextCallback (which hands its new key on through the partners' hooks),
// VORASrchRplcPhTextCallback and VORARemoveInfoCallback; with no frame callback
// VORAConvertLinksToTagsCallback, VORAConvertStoryCallback, VORAToggleStoryCallback and
// VORATraceStoryCallback.
inline constexpr InlineVisitForm kInlineVisitWholeStoryForm{true, true, false, false, false};
// VORASmartTagsCallback, VORACollectTextLinkKeysCallback and VORAGetVoTextLinkCountCallback,
// with no frame callback.
inline constexpr InlineVisitForm kInlineVisitSmartTagsForm{false, false, false, true, true};

struct InlineVisitPartners {
  // Either may be null: that callback's steps are left out.
  IStoryCallback* story = nullptr;
  IFrameCallback* frame = nullptr;
  // Run before the frame callback's ProcessFrame and before each ProcessStory, when set.
  std::function<void()> beforeFrame;
  std::function<void()> beforeStory;
};

// Visits the item in the form; abortFlag is the visiting callback's (may be null). A step
// whose host interface is missing is left out without error.
void VisitInlineItem(const InlineVisitForm& form, IDataBase* database, UID uid,
                     const InlineVisitPartners& partners, std::int16_t* abortFlag);
