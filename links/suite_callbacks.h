// The story and frame callbacks the concrete suites run over a range, over cells and over
// frames. They are built here so that a test can stand in callbacks of its own and see
// what each walk was built with: its progress flag and total, its task text, and the key
// a key change hands to SetNewKey.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/pstring.h"
#include "host/base/pm_string.h"

class IFrameCallback;
class IStoryCallback;

enum class SuiteWalk { kPull, kProof, kChangeKeys };

// A story callback for the walk; for a key change the new key (length-prefixed) is set.
std::unique_ptr<IStoryCallback> NewSuiteStoryCallback(SuiteWalk walk, std::uint16_t showProgress,
                                                      std::uint32_t total, const PMString& taskText,
                                                      ConstStr255Param newKey);
// The frame pull's callback over every kind of frame.
std::unique_ptr<IFrameCallback> NewSuiteFramePullCallback(std::uint16_t showProgress,
                                                          std::int32_t total,
                                                          const PMString& taskText);
// The pair that proofs one page item: no progress, no task text, every kind of frame.
struct SuiteProofCallbacks {
  std::unique_ptr<IFrameCallback> frame;
  std::unique_ptr<IStoryCallback> story;
};
SuiteProofCallbacks NewSuiteProofCallbacks();

// Test stand-ins; an empty function puts the default back.
using SuiteStoryCallbackFn = std::function<std::unique_ptr<IStoryCallback>(
    SuiteWalk walk, std::uint16_t showProgress, std::uint32_t total, const PMString& taskText,
    ConstStr255Param newKey)>;
using SuiteFramePullCallbackFn = std::function<std::unique_ptr<IFrameCallback>(
    std::uint16_t showProgress, std::int32_t total, const PMString& taskText)>;
using SuiteProofCallbacksFn = std::function<SuiteProofCallbacks()>;
void SetSuiteStoryCallbackForTesting(SuiteStoryCallbackFn fn);
void SetSuiteFramePullCallbackForTesting(SuiteFramePullCallbackFn fn);
void SetSuiteProofCallbacksForTesting(SuiteProofCallbacksFn fn);
