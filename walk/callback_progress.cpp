/*
 * Keeps the progress window of a walk in step with the callback that owns it: completing the
 * construction opens it, ShowProgressAt updates it and the destructor closes it. All three test
 * the progress flag, which stays 0 until CompleteConstruction, so an unfinished callback never
 * touches the window. The template bodies live here and are instantiated at the end for the story
 * and the frame interface.
 */
#include "walk/callback_progress.h"

#include <algorithm>
#include <cstdint>

#include "core/progress.h"
#include "core/text_conversion.h"
#include "reports/item_data.h"
#include "walk/callback_members.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

// The progress window of a walk: no stop button, modeless.
void ShowWalkProgress(ConstStr255Param text, std::int32_t step) {
  ShowProgress(text, static_cast<std::int16_t>(step), 1, 0, 0, 0);
}

}  // namespace

template <class Interface>
VORACallbackBase<Interface>::VORACallbackBase() : tagDisplayState_(IsDataTagDisplayOn()) {}

template <class Interface>
VORACallbackBase<Interface>::~VORACallbackBase() {
  // A step of -1 is the close request.
  if (progressFlag_) ShowWalkProgress(nullptr, -1);
}

template <class Interface>
void VORACallbackBase<Interface>::CompleteConstruction(std::int16_t progressFlag,
                                                       const PMString& taskText) {
  progressFlag_ = progressFlag;
  taskText_ = taskText;
  if (progressFlag_) {
    // The key is marked translatable before Translate, and the translated text stays in taskText_
    // for the later updates.
    taskText_.SetTranslatable(true);
    taskText_.Translate();
    Str255 text;
    PMStringToPString(taskText_, text, sizeof text);
    ShowWalkProgress(text, 0);
  }
  status_ = 0;
}

template <class Interface>
void VORACallbackBase<Interface>::ConstructWithDefinition(VORACallbackMembers& members,
                                                          std::int16_t progressFlag,
                                                          std::int32_t progressTotal,
                                                          const PMString& taskText) {
  BeginConstruction();
  // Allocated is tested first, so without the handle the look-up does not run and the engine error
  // word stays as it was.
  if (!members.Allocated() || !members.LookupRecordDefinition()) return;
  progressTotal_ = progressTotal;
  CompleteConstruction(progressFlag, taskText);
}

template <class Interface>
void VORACallbackBase<Interface>::ShowProgressAt(std::int32_t position, bool everyStep) {
  if (!progressFlag_) return;
  // Counted in 64 bits: a long walk must not overflow on its way to the percentage.
  const std::int64_t done = std::int64_t{walkedCount_} + position;
  // Example: 500 walked plus position 100 in a total of 2000 gives 60000 / 2000 = 30. With 20 last
  // shown, 30 is shown but 29 would not be.
  currentPercent_ =
      progressTotal_ == 0 ? 100 : static_cast<std::int32_t>(done * 100 / progressTotal_);
  if (!everyStep && std::int64_t{currentPercent_} - lastShownPercent_ < 10) return;
  Str255 text;
  PMStringToPString(taskText_, text, sizeof text);
  // A total that a callback left too small must not wrap the step into a close request.
  ShowWalkProgress(text, std::min(currentPercent_, 100));
  // The value kept is the one before the cap at 100, so past the total the steps of 10 still count
  // from the real percentage.
  lastShownPercent_ = currentPercent_;
}

// Another interface needs its own line here, or its users will not link.
template class VORACallbackBase<IStoryCallback>;
template class VORACallbackBase<IFrameCallback>;
