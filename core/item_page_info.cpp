#include "core/item_page_info.h"

#include <utility>

namespace {
GetItemPageInfoFn& Override() {
  static GetItemPageInfoFn fn;
  return fn;
}
}  // namespace

void VORAGetItemPageInfo(UIDRef* item, std::uint32_t* pageIndex, std::uint32_t* spreadIndex,
                         StringPtr pageName, StringPtr documentName, std::int16_t flag1,
                         std::int16_t flag2, std::int16_t flag3, std::int16_t* masterFlag) {
  if (Override()) {
    Override()(item, pageIndex, spreadIndex, pageName, documentName, flag1, flag2, flag3,
               masterFlag);
    return;
  }
  if (pageIndex) *pageIndex = static_cast<std::uint32_t>(-1);
  if (spreadIndex) *spreadIndex = static_cast<std::uint32_t>(-1);
  if (pageName) pageName[0] = 0;
  if (documentName) documentName[0] = 0;
}

void SetGetItemPageInfoForTesting(GetItemPageInfoFn fn) {
  Override() = std::move(fn);
}
