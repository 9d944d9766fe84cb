#include "run/run_queries.h"

#include "core/geometry.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "reports/item_data.h"
#include "run/run_state.h"

std::int16_t VORARunSetLastError(std::int32_t code) {
  GetRunState().lastError = code;
  return 1;
}

std::int32_t VORARunGetPhase() {
  return GetRunState().phase;
}

std::int32_t VORARunGetPageRuleCount() {
  return GetRunState().pageRuleCount;
}

std::int16_t VORARunGetTemplatePageCount(std::int32_t* count) {
  if (count != nullptr) *count = GetRunState().templatePageCount;
  return 1;
}

std::int16_t VORARunCountDataError() {
  ++GetRunState().dataErrors;
  return 1;
}

std::int16_t VORARunCountModuleDataFailure() {
  ++GetRunState().moduleDataFailures;
  return 1;
}

std::int16_t VORARunCountMissingRecord() {
  ++GetRunState().missingRecordCount;
  return 1;
}

void VORAResolveFrameItem(UIDRef* frame, const UIDRef& item) {
  if (frame == nullptr) return;
  *frame = item;
  if (InstantiateUID<IGraphicFrameData>(item)) return;
  UIDRef found;
  if (GetGraphicFrameOfItem(item, &found) == 0) *frame = found;
}

std::int16_t VORAApiGetControlBoxKind(const UIDRef* item, std::uint8_t* isControlBox,
                                      std::uint32_t* kind) {
  const bool marked = item != nullptr && GetControlBoxKind(*item, kind);
  if (isControlBox != nullptr) *isControlBox = marked ? 1 : 0;
  return 0;
}

std::int32_t VORAAddRunWarningCode(std::uint32_t code) {
  for (std::uint32_t& slot : GetRunState().warningCodes) {
    if (slot == 0 || slot == code) {
      slot = code;
      return 0;
    }
  }
  return 1;
}
