#include "reports/item_engine_ops.h"

#include <string>

#include "core/item_page_info.h"
#include "core/prefs_block.h"
#include "dialogs/consecutive_numbering_dialog.h"
#include "dialogs/modal_dialog.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "links/link_facade.h"
#include "links/link_record.h"
#include "links/selection_suites.h"
#include "links/suite_forwarding.h"
#include "reports/item_data.h"
#include "run/engine_api.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"

namespace {

// The active selection when it offers a frame suite that reaches concrete suites; null
// otherwise, for then nothing would be stored or removed.
ISelectionManager* FrameSelection() {
  Utils<ISelectionUtils> utils;
  ISelectionManager* manager = utils ? utils->GetActiveSelection() : nullptr;
  if (!manager) return nullptr;
  InterfacePtr<IVORASuiteFrame> suite(
      static_cast<IVORASuiteFrame*>(manager->QueryIntegratorSuite(IID_IVORASUITEFRAME)));
  if (!suite || SuiteForwarder<IVORASuiteFrame>(suite.get()).Count() == 0) return nullptr;
  return manager;
}

// A link name as the link holds it; false for one too long to hold whole.
bool CopyLinkName(unsigned char (&field)[kMaxNameLength + 1], ConstStr255Param name) {
  if (!name) return true;
  if (name[0] > kMaxNameLength) return false;
  PStrCopy(field, name);
  return true;
}

bool ControlBoxesOn() {
  return Prefs().u8_8702 != 0;
}

}  // namespace

std::int16_t SetFrameLinkOnItems(const UIDList* items, ConstStr255Param extractionName,
                                 ConstStr255Param styleName, ConstStr255Param ruleName,
                                 const std::uint8_t* lockFlag, const std::uint32_t* keyNumber) {
  if (!items || !extractionName || extractionName[0] == 0) return kApiFailed;
  dbLinkRec link;
  ClearLinkRecord(&link);
  link.headWord = kLinkHeadWordInlineTag;
  link.status = kLinkStatusRead;
  link.kind = 0;
  link.lk = lockFlag ? *lockFlag : 0;
  if (keyNumber) CToPStr(link.key, std::to_string(*keyNumber).c_str());
  if (!CopyLinkName(link.extractionRecord, extractionName) ||
      !CopyLinkName(link.styleRecord, styleName) || !CopyLinkName(link.ruleName, ruleName))
    return kApiFailed;
  ISelectionManager* manager = FrameSelection();
  if (!manager) return kApiNothing;
  return FrameSelectionSetLink(manager, *items, 0, &link, 0);
}

std::int16_t ClearFrameLinksOnItems(const UIDList* items) {
  if (!items) return kApiDone;
  ISelectionManager* manager = FrameSelection();
  if (!manager) return kApiNothing;
  return FrameSelectionRemoveLinks(manager, *items, 0, 0);
}

std::int16_t CollectControlBoxes(const UIDRef* document, UIDList* found) {
  if (!found) return kApiFailed;
  if (!ControlBoxesOn()) return kApiDone;
  InterfacePtr<IDocument> doc =
      document ? InstantiateUID<IDocument>(*document) : InterfacePtr<IDocument>();
  if (!doc) return kApiNoDocument;
  *found = UIDList(document->GetDataBase());
  VORANameBoxCallback collect(0, found, PMString());
  if (collect.GetStatus() != 0) return kApiFailed;
  WalkDocument(doc.get(), &collect, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  return kApiDone;
}

std::int16_t CollectControlBoxesOnPages(const UIDList* items, std::int32_t kind,
                                        std::int32_t firstPage, std::int32_t lastPage,
                                        UIDList* found) {
  if (!items || !found) return kApiFailed;
  *found = UIDList(items->GetDataBase());
  if (!ControlBoxesOn()) return kApiDone;
  for (std::int32_t i = 0; i < items->Length(); ++i) {
    std::uint32_t itemKind = 0;
    if (!GetControlBoxKind(items->GetRef(i), &itemKind) ||
        itemKind != static_cast<std::uint32_t>(kind))
      continue;
    UIDRef owner = items->GetRef(i);
    std::uint32_t pageIndex = 0;
    VORAGetItemPageInfo(&owner, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    const auto page = static_cast<std::int32_t>(pageIndex);
    if (page >= 0 && page >= firstPage && page <= lastPage) found->Append(items->At(i));
  }
  return kApiDone;
}

bool RunConsecutiveNumberingDialog() {
  return RunModalDialog(kVORAConsecutiveNumberingDialogViewId,
                        &consecutiveNumberingDialogContext.cancelled);
}
