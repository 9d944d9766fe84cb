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

namespace {
CloneFromPreflightInfoFn& CloneFromInfoOverride() {
  static CloneFromPreflightInfoFn fn;
  return fn;
}
ProcessCloneListFn& ProcessListOverride() {
  static ProcessCloneListFn fn;
  return fn;
}
}  // namespace

std::int32_t CloneFromPreflightInfo(const UIDRef& document, std::int16_t* abortFlag) {
  return CloneFromInfoOverride() ? CloneFromInfoOverride()(document, abortFlag) : 0;
}

void SetCloneFromPreflightInfoForTesting(CloneFromPreflightInfoFn fn) {
  CloneFromInfoOverride() = std::move(fn);
}

std::int32_t ProcessCloneList(const UIDRef& document, std::uint16_t* noPageRules,
                              const std::uint32_t* mode) {
  return ProcessListOverride() ? ProcessListOverride()(document, noPageRules, mode) : 0;
}

void SetProcessCloneListForTesting(ProcessCloneListFn fn) {
  ProcessListOverride() = std::move(fn);
}
