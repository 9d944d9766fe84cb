#include "walk/query_standins.h"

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
