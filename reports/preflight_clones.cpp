#include "reports/preflight_clones.h"

#include <utility>

namespace {
GetCloneFlagOfItemFn& Override() {
  static GetCloneFlagOfItemFn fn;
  return fn;
}
}  // namespace

std::uint16_t GetCloneFlagOfItem(const UIDRef& item) {
  return Override() ? Override()(item) : 0;
}

void SetGetCloneFlagOfItemForTesting(GetCloneFlagOfItemFn fn) {
  Override() = std::move(fn);
}

namespace {
ApplyPreflightCloneForPictureFn& CloneOverride() {
  static ApplyPreflightCloneForPictureFn fn;
  return fn;
}
AlignItemWithPreflightOriginalFn& AlignOverride() {
  static AlignItemWithPreflightOriginalFn fn;
  return fn;
}
}  // namespace

std::int32_t ApplyPreflightCloneForPicture(const UIDRef& frame, const IDFile& file,
                                           UIDRef* placed) {
  return CloneOverride() ? CloneOverride()(frame, file, placed) : 0;
}

void AlignItemWithPreflightOriginal(const UIDRef& item) {
  if (AlignOverride()) AlignOverride()(item);
}

void SetApplyPreflightCloneForPictureForTesting(ApplyPreflightCloneForPictureFn fn) {
  CloneOverride() = std::move(fn);
}

void SetAlignItemWithPreflightOriginalForTesting(AlignItemWithPreflightOriginalFn fn) {
  AlignOverride() = std::move(fn);
}
