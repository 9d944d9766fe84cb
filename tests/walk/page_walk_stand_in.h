// A stand-in for the document walker that hands a frame callback every page item on the
// document's pages (each top-level item followed by everything below it), page by page,
// pages numbered from 1 across the spreads; 0 and 0 walk every page.
#pragma once

#include <cstdint>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "walk/document_walker.h"
#include "walk/frame_callback.h"

namespace walk_test {

inline std::int32_t WalkPageItems(IPMUnknown* document, IFrameCallback* callback,
                                  std::uint32_t firstPage, std::uint32_t lastPage) {
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  if (!spreads || callback == nullptr) return 0;
  IDataBase* database = ::GetDataBase(document);
  std::uint32_t pageNumber = 0;
  for (const UID spreadUID : spreads->GetSpreads()) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, spreadUID));
    for (std::int32_t page = 0; spread && page < spread->GetNumPages(); ++page) {
      ++pageNumber;
      if (firstPage != 0 && (pageNumber < firstPage || pageNumber > lastPage)) continue;
      UIDList items(database);
      spread->GetItemsOnPage(page, &items, false, false, false);
      for (const UID uid : items) {
        UIDRef item(database, uid);
        std::int16_t abort = 0;
        callback->ProcessFrame(&item, &abort);
      }
    }
  }
  return 0;
}

// Stands the page walk in for the walker while it lives.
class PageWalkStandIn {
 public:
  PageWalkStandIn() {
    SetWalkDocumentForTesting(
        [](IPMUnknown* document, IFrameCallback* callback, IStoryCallback*, std::uint32_t first,
           std::uint32_t last, std::uint32_t, std::int16_t, std::int16_t, std::uint32_t*,
           std::uint32_t*, std::int16_t*,
           std::int16_t) { return WalkPageItems(document, callback, first, last); });
  }
  ~PageWalkStandIn() { SetWalkDocumentForTesting(nullptr); }
  PageWalkStandIn(const PageWalkStandIn&) = delete;
  PageWalkStandIn& operator=(const PageWalkStandIn&) = delete;
};

}  // namespace walk_test
