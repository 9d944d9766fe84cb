/*
 * Builds the walk callbacks in two steps: a builder first looks at a replaceable function slot,
 * and when that slot is empty it constructs the default callback itself. The slots are
 * function-local statics shared by the whole process, so a replacement stays in force until its
 * setter is called again.
 */
#include "links/suite_callbacks.h"

#include "links/suite_callbacks_standin.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_story_callback.h"

namespace {

// Returned by reference so that the setter below can assign through it. The slot is constructed on
// first use and so does not depend on the initialization order of other source files.
SuiteStoryCallbackFn& StoryFn() {
  static SuiteStoryCallbackFn fn;
  return fn;
}
SuiteFramePullCallbackFn& FramePullFn() {
  static SuiteFramePullCallbackFn fn;
  return fn;
}
SuiteProofCallbacksFn& ProofFn() {
  static SuiteProofCallbacksFn fn;
  return fn;
}

// Every kind of frame.
constexpr std::uint32_t kAllFrames = 2;

}  // namespace

// A replacement is handed newKey for any walk, while the default uses it only for kChangeKeys. A
// walk value outside the enumerators yields null.
std::unique_ptr<IStoryCallback> NewSuiteStoryCallback(SuiteWalk walk, std::uint16_t showProgress,
                                                      std::uint32_t total, const PMString& taskText,
                                                      ConstStr255Param newKey) {
  if (StoryFn()) return StoryFn()(walk, showProgress, total, taskText, newKey);
  switch (walk) {
    case SuiteWalk::kPull:
      return std::make_unique<VORAPullStoryCallback>(showProgress, total, taskText, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                                     0);
    case SuiteWalk::kProof:
      return NewProofStoryCallback(static_cast<std::int16_t>(showProgress), total, taskText);
    case SuiteWalk::kChangeKeys:
      return NewChangeKeysTextCallback(static_cast<std::int16_t>(showProgress), total, taskText,
                                       newKey);
  }
  return nullptr;
}

std::unique_ptr<IFrameCallback> NewSuiteFramePullCallback(std::uint16_t showProgress,
                                                          std::int32_t total,
                                                          const PMString& taskText) {
  if (FramePullFn()) return FramePullFn()(showProgress, total, taskText);
  return std::make_unique<VORAPullFrameCallback>(showProgress, total, taskText, kAllFrames, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
}

SuiteProofCallbacks NewSuiteProofCallbacks() {
  if (ProofFn()) return ProofFn()();
  SuiteProofCallbacks pair;
  // Both callbacks are built anew on each call and belong to the caller.
  pair.frame = NewProofFrameCallback(0, 0, PMString(), kAllFrames);
  pair.story = NewProofStoryCallback(0, 0, PMString());
  return pair;
}

void SetSuiteStoryCallbackForTesting(SuiteStoryCallbackFn fn) {
  StoryFn() = std::move(fn);
}
void SetSuiteFramePullCallbackForTesting(SuiteFramePullCallbackFn fn) {
  FramePullFn() = std::move(fn);
}
void SetSuiteProofCallbacksForTesting(SuiteProofCallbacksFn fn) {
  ProofFn() = std::move(fn);
}
