/*
 * Asks the rules module which action kinds a frame's or a page's rule holds and, in a page build,
 * applies the masters anew to the pages whose rule holds neither 23 nor 24. The queries go through
 * two helpers that let the module fill a list and then search it; an answer other than 0 counts as
 * no match. The pass clears the option on the master items, collects the pages, applies their
 * masters while the locked layers are open, and then runs the override command on the same pages.
 */
#include "core/rule_actions.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/engine_services.h"
#include "core/memory.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/masters.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "links/rules_client.h"
#include "run/run_state.h"

namespace {

// The values a rule query leaves, freed with the list when the module gave a block of its
// own.
class ActionAnswer {
 public:
  ActionAnswer() = default;
  ~ActionAnswer() {
    if (list.values != list.inlineValues) DisposePtr(list.values);
  }
  // A copy's values pointer would still lead into the source's inline array, so its destructor
  // would take that array for a module block and free it; two copies of a real block would free it
  // twice.
  ActionAnswer(const ActionAnswer&) = delete;
  ActionAnswer& operator=(const ActionAnswer&) = delete;

  bool HasAny(std::initializer_list<std::int32_t> wanted) const {
    if (!list.values) return false;
    for (std::uint32_t i = 0; i < list.count; ++i)
      if (std::find(wanted.begin(), wanted.end(), list.values[i]) != wanted.end()) return true;
    return false;
  }

  RuleActionList list;
};

bool BoxRuleHas(const UIDRef& item, std::initializer_list<std::int32_t> wanted) {
  ActionAnswer answer;
  RuleRecord record;
  return RulesMsg2001GetBoxRule(item, &record, &answer.list) == 0 && answer.HasAny(wanted);
}

bool PageRuleHas(IDocument* document, std::int32_t pageIndex,
                 std::initializer_list<std::int32_t> wanted) {
  ActionAnswer answer;
  RuleRecord record;
  const std::uint32_t page = static_cast<std::uint32_t>(pageIndex + 1);
  // The count is the list's first member, so its address is also the list's, and the module can
  // reach the capacity and the values from it. The values are searched only after an answer of 0.
  return RulesMsg2002GetPageRule(document, page, &record, &answer.list.count) == 0 &&
         answer.HasAny(wanted);
}

// The last test is a range over the mode numbers, so a mode numbered between its two ends is
// skipped as well.
bool PassSkipped(std::int32_t mode) {
  return mode == kRunModePreview || mode == kRunModeMergeCurrentDocument ||
         (mode >= kRunModeShortestLineTest && mode <= kRunModeTestPopupItem8);
}

// The document's locked layers, unlocked for a scope and locked again after it (each only
// when it is not locked by then).
class UnlockedLayers {
 public:
  explicit UnlockedLayers(IDocument* document) {
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers) return;
    for (std::int32_t i = 0; i < layers->GetCount(); ++i) {
      InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
      // A layer found unlocked is not remembered, so the destructor does not lock it.
      if (!layer || !layer->IsLocked()) continue;
      layer->SetLocked(false);
      unlocked_.push_back(std::move(layer));
    }
  }
  ~UnlockedLayers() {
    for (const InterfacePtr<IDocumentLayer>& layer : unlocked_)
      if (!layer->IsLocked()) layer->SetLocked(true);
  }
  UnlockedLayers(const UnlockedLayers&) = delete;
  UnlockedLayers& operator=(const UnlockedLayers&) = delete;

 private:
  std::vector<InterfacePtr<IDocumentLayer>> unlocked_;
};

}  // namespace

bool FrameRuleHasAction29(const UIDRef& item) {
  return BoxRuleHas(item, {29});
}

bool FrameRuleHasActions14To18(const UIDRef& item) {
  return BoxRuleHas(item, {14, 15, 16, 17, 18});
}

bool PageRuleHasActions23To24(IDocument* document, std::int32_t pageIndex) {
  return PageRuleHas(document, pageIndex, {23, 24});
}

bool PageRuleHasActions25To28(IDocument* document, std::int32_t pageIndex) {
  return PageRuleHas(document, pageIndex, {25, 26, 27, 28});
}

void ClearMasterItemOption(IDocument* document) {
  IDataBase* database = document ? document->GetDocumentDataBase() : nullptr;
  InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
  if (!database || !masters) return;
  for (UID masterUID : masters->GetMasterSpreads()) {
    InterfacePtr<ISpread> master = InstantiateUID<ISpread>(UIDRef(database, masterUID));
    if (!master) return;
    for (std::int32_t page = 0; page < master->GetNumPages(); ++page) {
      UIDList items(database);
      master->GetItemsOnPage(page, &items, false, false, true);
      for (UID item : items) {
        InterfacePtr<IMasterItemOption> option =
            InstantiateUID<IMasterItemOption>(UIDRef(database, item));
        if (option && option->GetOption()) option->SetOption(false);
      }
    }
  }
}

void VORAApplyPageRuleActions(IDocument* document) {
  // This test stands before the clearing, so a skipped mode leaves the master items' option as it
  // was.
  if (PassSkipped(GetRunState().runMode)) return;
  ClearMasterItemOption(document);
  IDataBase* database = document ? document->GetDocumentDataBase() : nullptr;
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  if (!database || !pages) return;
  UIDList list(database);
  for (std::int32_t i = 0; i < pages->GetPageCount(); ++i)
    if (!PageRuleHasActions23To24(document, i)) list.Append(pages->GetNthPageUID(i));
  if (list.IsEmpty()) return;
  {
    // The braces limit the unlocking to the apply command: the layers are locked again before the
    // override command below is created.
    UnlockedLayers unlocked(document);
    Utils<IMasterSpreadUtils> masterUtils;
    if (masterUtils) {
      InterfacePtr<ICommand> apply(masterUtils->CreateApplyMasterCommand(list, kInvalidUID, 14));
      if (apply) CmdUtils::ProcessCommand(apply.get());
    }
  }
  InterfacePtr<ICommand> overrideItems(CmdUtils::CreateCommand(kOverrideMasterItemsCmdBoss));
  InterfacePtr<IOverrideMasterItemsCmdData> data(overrideItems, IID_IOVERRIDEMASTERITEMSCMDDATA);
  // A command that could not be created gives no data interface either, so this one test covers
  // both.
  if (!data) return;
  data->Set(UIDRef(), 1);
  overrideItems->SetItemList(list);
  CmdUtils::ProcessCommand(overrideItems.get());
  if (InterfacePtr<IDocumentRefresh> refresh(document, IID_IDOCUMENTREFRESH); refresh)
    refresh->RefreshMasterItems();
}
