#include "run/run_phase.h"

#include <utility>

namespace {
RunIdleStepFn& IdleStepOverride() {
  static RunIdleStepFn fn;
  return fn;
}
RunAskLinkActionFn& AskLinkActionOverride() {
  static RunAskLinkActionFn fn;
  return fn;
}
}  // namespace

std::int16_t VORARunIdleStep(std::int16_t err) {
  if (err != 0) return err;
  return IdleStepOverride() ? IdleStepOverride()(err) : err;
}

void SetRunIdleStepForTesting(RunIdleStepFn fn) {
  IdleStepOverride() = std::move(fn);
}

std::int32_t VORARunAskLinkAction(std::uint32_t* answer, const dbLinkRec* link,
                                  const UIDRef* item) {
  return AskLinkActionOverride() ? AskLinkActionOverride()(answer, link, item) : 0;
}

void SetRunAskLinkActionForTesting(RunAskLinkActionFn fn) {
  AskLinkActionOverride() = std::move(fn);
}
