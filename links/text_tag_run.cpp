/*
 * Recognises a tag frame through a chain of tests that answers 0 at the first mismatch, with the
 * story text fetched last, only for frames whose look already fits.
 */
#include "links/text_tag_run.h"

#include <cmath>

#include "core/graphic_helper.h"
#include "host/base/pm_string.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/object/utils.h"

namespace {
constexpr double kTintTolerance = 1e-8;
constexpr double kTagTint = 10;
}  // namespace

std::int32_t IsTextTagRun(const UIDRef& frame) {
  Utils<IPageItemTypeUtils> types;
  if (!types || !types->IsTextFrame(frame)) return 0;
  // Without the lock utility the frame counts as unlocked, whereas a missing type utility answers
  // 0.
  Utils<ILockUtils> locks;
  if (locks && locks->IsLocked(frame)) return 0;
  InterfacePtr<IGraphicAttributes> graphics = InstantiateUID<IGraphicAttributes>(frame);
  if (!graphics) return 0;
  const GraphicAttributes& attributes = graphics->Get();
  InterfacePtr<ISwatchInfo> swatch =
      InstantiateUID<ISwatchInfo>(UIDRef(frame.GetDataBase(), attributes.fillColor));
  if (!swatch || swatch->GetName() != PMString(kTextTagSwatchName)) return 0;
  // The tint is a floating-point number, so it is compared within a tolerance.
  if (std::fabs(static_cast<double>(attributes.fillTint) - kTagTint) > kTintTolerance) return 0;
  if (!attributes.nonPrinting) return 0;
  PMString text;
  GetFrameStoryText(frame, &text, 0, 0);
  return text.IndexOf(PMString(kTextTagMarker)) >= 0 ? 1 : 0;
}
