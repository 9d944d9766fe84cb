/*
 * Gives fixed answers to two calls: the module link data call answers 1 and writes neither value
 * nor length, and a placement answer passes through unchanged unless a function is set.
 */
#include "walk/frame_pull_pending.h"

#include <utility>

namespace frame_pull_pending {

namespace {
PlacementAnswerFn& PlacementOverride() {
  static PlacementAnswerFn fn;
  return fn;
}
}  // namespace

std::int32_t VORAGetModuleLinkData(const UIDRef&, std::int32_t, char**, std::uint32_t*) {
  return 1;
}

std::int32_t PlacementAnswer(std::int32_t answer) {
  return PlacementOverride() ? PlacementOverride()(answer) : answer;
}

void SetPlacementAnswerForTesting(PlacementAnswerFn fn) {
  PlacementOverride() = std::move(fn);
}

}  // namespace frame_pull_pending
