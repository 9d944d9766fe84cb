#include "core/item_page_info.h"

#include <utility>

#include "core/geometry.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"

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
  if (!item) return;
  IDataBase* database = item->GetDataBase();
  if (!database || item->GetUID() == kInvalidUID || !database->IsValidUID(item->GetUID())) return;

  // Anchored and inline items lie where the item holding them lies.
  *item = GetOutermostInlineOwner(*item);

  InterfacePtr<IDocument> document =
      InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  if (!document) return;
  if (documentName) PMStringToPStr(document->GetName(), documentName, kStr255Max);

  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(*item);
  Utils<ILayoutUtils> layout;
  if (!hierarchy || !layout) return;
  const UID page = layout->GetOwnerPageUID(hierarchy.get());
  if (masterFlag) *masterFlag = layout->IsMasterPage(UIDRef(database, page)) ? 1 : 0;
  InterfacePtr<IPageList> pages(document.get(), IID_IPAGELIST);
  if (pages) {
    if (pageIndex) *pageIndex = static_cast<std::uint32_t>(pages->GetPageIndex(page));
    if (pageName) {
      PMString name;
      pages->GetPageString(page, &name, flag1 != 0, flag2 != 0, flag3 != 0);
      PMStringToPStr(name, pageName, kStr255Max);
    }
  }
  std::int32_t spread = -1, index = -1;
  if (spreadIndex && FindPageInSpreads(document.get(), page, &spread, &index))
    *spreadIndex = static_cast<std::uint32_t>(spread);
}

void SetGetItemPageInfoForTesting(GetItemPageInfoFn fn) {
  Override() = std::move(fn);
}

std::int32_t VORAGetItemPageName(const UIDRef& item, StringPtr pageName) {
  UIDRef outermost = item;
  std::uint32_t page = 0;
  std::uint32_t spread = 0;
  VORAGetItemPageInfo(&outermost, &page, &spread, pageName, nullptr, 0, 0, 0, nullptr);
  return static_cast<std::int32_t>(page);
}
