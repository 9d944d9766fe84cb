#include "links/suite_callbacks.h"

#include "walk/key_change_callbacks.h"
#include "walk/proof_callbacks.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_story_callback.h"

namespace {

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

std::unique_ptr<IStoryCallback> NewProofStoryCallback(std::int16_t showProgress,
                                                      std::uint32_t total,
                                                      const PMString& taskText) {
  return std::make_unique<VORAProofStoryCallback>(showProgress, total, taskText);
}

std::unique_ptr<IFrameCallback> NewProofFrameCallback(std::int16_t showProgress, std::int32_t total,
                                                      const PMString& taskText,
                                                      std::int32_t frameKindMode) {
  return std::make_unique<VORAProofFrameCallback>(showProgress, total, taskText, frameKindMode);
}

// The key goes in only when the callback could be built; one that could not keeps its
// status for the walk to report.
std::unique_ptr<IStoryCallback> NewChangeKeysTextCallback(std::int16_t showProgress,
                                                          std::uint32_t total,
                                                          const PMString& taskText,
                                                          ConstStr255Param newKey) {
  auto callback = std::make_unique<VORAChangeKeysTextCallback>(showProgress, total, taskText);
  if (callback->GetStatus() == 0) callback->SetNewKey(newKey);
  return callback;
}

}  // namespace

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
