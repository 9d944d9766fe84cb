#include "walk/query_standins.h"

#include <utility>

namespace {
GraphicLinkStatusFn& LinkStatusOverride() {
  static GraphicLinkStatusFn fn;
  return fn;
}
FrameRuleHasAction29Fn& Action29Override() {
  static FrameRuleHasAction29Fn fn;
  return fn;
}
}  // namespace

VORAPullFrameCallback::VORAPullFrameCallback(
    std::uint16_t showProgress, std::int32_t total, const PMString& progressKey,
    std::uint32_t frameMode, std::uint16_t* /*pulledFlag*/, std::uint32_t* /*picturePromptFlag*/,
    std::uint32_t* /*textFilePromptFlag*/, RecordDefinition* /*definition*/,
    OpenSourceRecord* /*source*/, std::uint16_t /*sourceStatus*/,
    ConstStr255Param /*sourceMessage*/, std::uint16_t /*dataType*/) {
  BeginConstruction();
  frameKindMode_ = static_cast<std::int32_t>(frameMode);
  progressTotal_ = total;
  CompleteConstruction(static_cast<std::int16_t>(showProgress), progressKey);
}

std::int16_t VORAPullFrameCallback::WantsFrame(const UIDRef* item, std::int16_t*) {
  return FrameKindFilter(item);
}

std::int32_t GetGraphicLinkStatus(const UIDRef& frame, std::int16_t* state, StringPtr path) {
  if (path != nullptr) path[0] = 0;
  if (LinkStatusOverride()) return LinkStatusOverride()(frame, state, path);
  if (state != nullptr) *state = 0;
  return 0;
}

void SetGraphicLinkStatusForTesting(GraphicLinkStatusFn fn) {
  LinkStatusOverride() = std::move(fn);
}

bool FrameRuleHasAction29(const UIDRef& frame) {
  return Action29Override() ? Action29Override()(frame) : false;
}

void SetFrameRuleHasAction29ForTesting(FrameRuleHasAction29Fn fn) {
  Action29Override() = std::move(fn);
}
