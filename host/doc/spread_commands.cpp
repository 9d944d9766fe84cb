/*
 * Duplicates spreads, appends pages, and deletes pages or page items through three commands. The
 * SpreadUtils functions create a command and fill its data and item list; the work happens in Do
 * when the command is processed. Do reports failure through the global error code, as it returns
 * nothing. Duplicating and adding a page finish by putting the new object in the item list, where
 * the caller finds it. Deleting leaves page items to a nested command and handles pages, spread
 * layers and spreads itself, detaching a page or spread from its list before deleting the object.
 */
#include "host/doc/spread_commands.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/item_commands.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/ids/db_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

// Without a database the answer is kInvalidClass, so the class comparisons in the commands fail
// without a separate null test.
ClassID ClassOf(IDataBase* database, UID uid) {
  return database ? database->GetClass(uid) : kInvalidClass;
}

// A new object of the original's class holding a copy of its persistent state; with
// withHierarchy clear, its hierarchy starts empty. kInvalidUID when it cannot be made.
UID CopyObject(IDataBase* database, UID original, bool withHierarchy) {
  const UID copy = database->NewUID(database->GetClass(original));
  if (copy == kInvalidUID) return kInvalidUID;
  // The original is reached through its hierarchy interface, so an object without one cannot be
  // copied here.
  InterfacePtr<IPMUnknown> object(database->Instantiate(original, IID_IHIERARCHY));
  if (!object) return kInvalidUID;
  for (const PersistentInterface& from : PersistentInterfacesOf(object.get())) {
    // The saved hierarchy names the original's parent and children. Restoring it would make the
    // copy claim objects that still belong to the original, so the caller links the copy itself.
    if (!withHierarchy && from.interfaceID == IID_IHIERARCHY) continue;
    InterfacePtr<IPMUnknown> to(database->Instantiate(copy, from.interfaceID));
    // Saves the state of one interface of the original and restores it into the same interface of
    // the copy; an interface that the copy lacks, or that is not persistent there, is passed over.
    if (auto* persist = dynamic_cast<IPMPersist*>(to.get()))
      persist->RestoreState(*from.implementation->SaveState());
  }
  return copy;
}

// The spread with its pages and spread layers, then the items of each spread layer; the
// copy, or kInvalidUID (the command's step then goes with what was made).
UID CopySpread(const UIDRef& spread) {
  IDataBase* database = spread.GetDataBase();
  InterfacePtr<ISpread> pages = InstantiateUID<ISpread>(spread);
  InterfacePtr<IHierarchy> layers = InstantiateUID<IHierarchy>(spread);
  if (!pages || !layers) return kInvalidUID;
  DatabaseTransaction transaction(database);

  // The copy starts without spread layers, but its restored ISpread state still names the
  // original's pages. The two loops below put both right.
  const UID copy = CopyObject(database, spread.GetUID(), false);
  if (copy == kInvalidUID) return kInvalidUID;
  InterfacePtr<ISpread> copyPages = InstantiateUID<ISpread>(UIDRef(database, copy));
  InterfacePtr<IHierarchy> copyLayers = InstantiateUID<IHierarchy>(UIDRef(database, copy));
  if (!copyPages || !copyLayers) return kInvalidUID;
  // Runs over the original's pages while the copy's list changes: each original page is struck
  // from the copy and a new page object takes its place.
  for (UID page : pages->GetPages()) {
    copyPages->RemovePage(page);
    const UID pageCopy = CopyObject(database, page, false);
    if (pageCopy == kInvalidUID) return kInvalidUID;
    // The page was copied without its hierarchy, so its parent has to be set to the new spread
    // explicitly.
    InstantiateUID<IHierarchy>(UIDRef(database, pageCopy))->SetParentUID(copy);
    copyPages->AddPage(pageCopy);
  }
  for (UID layer : layers->GetChildren()) {
    const UID layerCopy = CopyObject(database, layer, false);
    InterfacePtr<IHierarchy> layerCopyItems =
        InstantiateUID<IHierarchy>(UIDRef(database, layerCopy));
    InterfacePtr<IHierarchy> layerItems = InstantiateUID<IHierarchy>(UIDRef(database, layer));
    if (!layerCopyItems || !layerItems) return kInvalidUID;
    // The link between spread and layer has two ends, the layer's parent and the spread's child
    // list, and both are set here.
    layerCopyItems->SetParentUID(copy);
    copyLayers->AddChild(layerCopy);
    // The list is taken before copying starts, so creating items does not disturb the loop.
    const std::vector<UID> items = layerItems->GetChildren();
    for (UID item : items) {
      if (CopyPageItem(UIDRef(database, item), UIDRef(database, layerCopy)) == kInvalidUID)
        return kInvalidUID;
    }
  }
  return copy;
}

// The item list holds the spread to copy, and the IUIDData names the document. Everything is
// checked before the first object is made.
class DuplicateSpreadCmd : public Command {
 public:
  explicit DuplicateSpreadCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IUIDData> target(this, IID_IUIDDATA);
    const UIDList& items = GetItemList();
    if (!target || items.Length() != 1) return Fail();
    IDataBase* database = items.GetDataBase();
    InterfacePtr<ISpreadList> spreads = InstantiateUID<ISpreadList>(target->GetRef());
    // Being of the spread class is not enough: the spread must also stand in this document's
    // spread list.
    if (!spreads || target->GetItemDataBase() != database ||
        ClassOf(database, items.At(0)) != kSpreadBoss || spreads->GetSpreadIndex(items.At(0)) < 0)
      return Fail();
    const UID copy = CopySpread(items.GetRef(0));
    if (copy == kInvalidUID) return Fail();
    // The copy enters the spread list only when it is complete, so a failed copy is never listed.
    spreads->InsertSpread(copy);
    SetItemList(UIDList(database, copy));
  }
};
HOST_REGISTER_IMPLEMENTATION(DuplicateSpreadCmd, kDuplicateSpreadCmdImpl);

// The items that lie on the page, top-level ones only (their subtrees go with them).
std::vector<UID> ItemsOnPage(IDataBase* database, UID page) {
  std::vector<UID> found;
  const UIDRef spread(database, PageItemUtils::GetSpreadUID(UIDRef(database, page)));
  InterfacePtr<ISpread> data = InstantiateUID<ISpread>(spread);
  if (!data) return found;
  UIDList items(database);
  // The page is addressed by its index within its spread, so this works only while the page is
  // still in the spread.
  data->GetItemsOnPage(data->GetPageIndex(page), &items);
  found.assign(items.begin(), items.end());
  return found;
}

// Moves the spread's pages after the removed one left by one page width, with their items.
void ClosePageGap(const UIDRef& spread, std::int32_t from, PMReal width) {
  IDataBase* database = spread.GetDataBase();
  InterfacePtr<ISpread> data = InstantiateUID<ISpread>(spread);
  // Here from is the index the removed page had. After the removal the next page has that index,
  // so RemovePage must come first. If the last page was removed, from equals the page count and
  // nothing moves.
  for (std::int32_t i = from; i < data->GetNumPages(); ++i) {
    UIDList items(database);
    data->GetItemsOnPage(i, &items, true);
    for (UID item : items) {
      if (InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(UIDRef(database, item)))
        transform->SetInnerToParentMatrix(
            transform->GetInnerToParentMatrix().Concat(PMMatrix::Translation(-width, 0)));
    }
  }
}

// The first item decides whether the list is taken as pages or as page items. The whole list is
// checked against that kind before anything is deleted, so a mixed list fails without effect.
class DeleteCmd : public Command {
 public:
  explicit DeleteCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList& items = GetItemList();
    IDataBase* database = items.GetDataBase();
    if (!database || items.IsEmpty()) return Fail();
    const bool pages = ClassOf(database, items.At(0)) == kPageBoss;
    for (UID uid : items) {
      const ClassID itemClass = ClassOf(database, uid);
      if (pages ? itemClass != kPageBoss : !PageItemUtils::IsPageItemClass(itemClass))
        return Fail();
    }
    if (!pages) {
      DeleteItems(items);
      return;
    }
    for (UID page : items) {
      // A page listed twice is already gone the second time and is skipped.
      if (!database->IsValidUID(page)) continue;
      // The items must go before the page does, since finding them needs the page's spread and its
      // index there.
      const std::vector<UID> onPage = ItemsOnPage(database, page);
      if (!onPage.empty()) {
        UIDList doomed(database);
        for (UID item : onPage) doomed.Append(item);
        // DeleteItems has already set the error code.
        if (!DeleteItems(doomed)) return;
      }
      const UIDRef spread(database, PageItemUtils::GetSpreadUID(UIDRef(database, page)));
      InterfacePtr<ISpread> spreadPages = InstantiateUID<ISpread>(spread);
      InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(UIDRef(database, page));
      if (!spreadPages || !geometry) return Fail();
      // Index and width are needed after the removal but can only be read before it: RemovePage
      // takes away the index and DeleteUID the geometry. Both are read afresh for each page, so
      // deleting the first two pages of a spread finds index 0 both times.
      const std::int32_t at = spreadPages->GetPageIndex(page);
      const PMReal width = geometry->GetPathBoundingBox().Width();
      spreadPages->RemovePage(page);
      ClosePageGap(spread, at, width);
      database->DeleteUID(page);
      // Runs once the last page has been deleted; the spread's layers may still hold items that
      // lay on no page.
      if (spreadPages->GetNumPages() == 0) DeleteSpread(database, spread);
    }
  }

 private:
  // Returns false with the global error code set, both when the nested command cannot be created
  // and when it fails.
  bool DeleteItems(const UIDList& items) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    if (!command) {
      Fail();
      return false;
    }
    command->SetItemList(items);
    if (CmdUtils::ProcessCommand(command) != kSuccess) {
      Fail();
      return false;
    }
    return true;
  }

  static void DeleteSpread(IDataBase* database, const UIDRef& spread) {
    InterfacePtr<ISpreadList> spreads =
        InstantiateUID<ISpreadList>(UIDRef(database, database->GetRootUID()));
    // Leaves the document's list first, so that the list does not name a spread that no longer
    // exists.
    if (spreads) spreads->RemoveSpread(spread.GetUID());
    if (InterfacePtr<IHierarchy> layers = InstantiateUID<IHierarchy>(spread)) {
      const std::vector<UID> children = layers->GetChildren();
      for (UID layer : children) {
        // Items left on the pasteboard go with their spread layer.
        std::vector<UID> doomed;
        // The walk only collects; deleting starts after it has ended, so no object vanishes while
        // it is being visited. The deletion then runs in the reverse of the walk's order.
        PageItemUtils::WalkItem(UIDRef(database, layer),
                                [&doomed](const UIDRef& ref) { doomed.push_back(ref.GetUID()); });
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) database->DeleteUID(*it);
      }
    }
    // The spread goes last because its hierarchy is what leads to the layers.
    database->DeleteUID(spread.GetUID());
  }
};
HOST_REGISTER_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl);

class NewPageCmdData : public CPMUnknown<INewPageCmdData> {
 public:
  explicit NewPageCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const UIDRef& spread, std::int32_t pageSizeOption) override {
    spread_ = spread;
    pageSizeOption_ = pageSizeOption;
  }
  const UIDRef& GetSpread() const override { return spread_; }
  std::int32_t GetPageSizeOption() const override { return pageSizeOption_; }

 private:
  UIDRef spread_;
  std::int32_t pageSizeOption_ = kPMPageSizeNeighbor;
};
HOST_REGISTER_IMPLEMENTATION(NewPageCmdData, kNewPageCmdDataImpl);

class NewPageCmd : public Command {
 public:
  explicit NewPageCmd(IPMUnknown* boss) : Command(boss) {}

  // The spread is in the command data and the item list is still empty at this point, so the
  // target database is taken from the data. A target set earlier is kept.
  void SetUpTarget() override {
    InterfacePtr<INewPageCmdData> data(this, IID_INEWPAGECMDDATA);
    if (data && !GetTarget()) SetTarget(data->GetSpread().GetDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<INewPageCmdData> data(this, IID_INEWPAGECMDDATA);
    if (!data || data->GetPageSizeOption() != kPMPageSizeNeighbor) return Fail();
    const UIDRef& spread = data->GetSpread();
    IDataBase* database = spread.GetDataBase();
    InterfacePtr<ISpreadList> spreads =
        database ? InstantiateUID<ISpreadList>(UIDRef(database, database->GetRootUID()))
                 : InterfacePtr<ISpreadList>();
    InterfacePtr<ISpread> pages = InstantiateUID<ISpread>(spread);
    // At least one page is required because the last one serves as the pattern for size and
    // master.
    if (!spreads || spreads->GetSpreadIndex(spread.GetUID()) < 0 || !pages ||
        pages->GetNumPages() < 1)
      return Fail();
    const UIDRef neighbour(database, pages->GetNthPageUID(pages->GetNumPages() - 1));
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(neighbour);
    InterfacePtr<IMasterPage> master = InstantiateUID<IMasterPage>(neighbour);
    if (!geometry || !master) return Fail();
    // Only the width and height of this box are used; its position plays no part in the call
    // below.
    const PMRect size = geometry->GetPathBoundingBox();
    const UID page =
        PageItemUtils::NewPage(spread, size.Width(), size.Height(), master->GetMasterSpreadUID());
    if (page == kInvalidUID) return Fail();
    SetItemList(UIDList(database, page));
  }
};
HOST_REGISTER_IMPLEMENTATION(NewPageCmd, kNewPageCmdImpl);

// Each command is paired with the data interface its SpreadUtils function fills; without that
// interface the function returns null.
void DefineSpreadCommandClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kNewPageCmdBoss,
      kInvalidClass,
      "kNewPageCmdBoss",
      {{IID_ICOMMAND, kNewPageCmdImpl}, {IID_INEWPAGECMDDATA, kNewPageCmdDataImpl}}});
  classes.Define(
      ClassDefinition{kDuplicateSpreadCmdBoss,
                      kInvalidClass,
                      "kDuplicateSpreadCmdBoss",
                      {{IID_ICOMMAND, kDuplicateSpreadCmdImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
  classes.Define(ClassDefinition{kDeleteCmdBoss,
                                 kInvalidClass,
                                 "kDeleteCmdBoss",
                                 {{IID_ICOMMAND, kDeleteCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineSpreadCommandClasses);

}  // namespace
}  // namespace host

namespace SpreadUtils {

ICommand* NewDuplicateSpreadCmd(const UIDRef& spread, const UIDRef& targetDocument) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
  InterfacePtr<IUIDData> data(command, IID_IUIDDATA);
  if (!data) return nullptr;
  data->Set(targetDocument);
  command->SetItemList(UIDList(spread));
  // Ownership passes to the caller here. On the early return the smart pointer still holds the
  // command and releases it.
  return command.forget();
}

ICommand* NewAddPageAtEndCmd(const UIDRef& spread) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
  InterfacePtr<INewPageCmdData> data(command, IID_INEWPAGECMDDATA);
  if (!data) return nullptr;
  // The spread goes into the data and the item list is left unset; NewPageCmd fills it with the
  // new page.
  data->Set(spread, kPMPageSizeNeighbor);
  return command.forget();
}

ICommand* NewDeleteCmd(const UIDList& items, bool option) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
  InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
  if (!data) return nullptr;
  data->Set(option ? 1 : 0);
  command->SetItemList(items);
  return command.forget();
}

}  // namespace SpreadUtils
