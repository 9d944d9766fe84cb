/*
 * Carries out the two commands that connect masters with pages, and supplies the data objects, the
 * per-item option and the refresh recorder they belong with. A caller fills the data interface and
 * the item list of a command, then has it processed; Do reads both back from the command itself.
 * Overriding copies master items onto the listed pages and then swaps the command's item list from
 * pages to copies. Applying a master just changes the master UID stored on the pages. Since Do
 * returns nothing, failure is reported through the global error code.
 */
#include "host/doc/masters.h"

#include <algorithm>

#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/item_commands.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

// Returns void so that a Do can leave with "return Fail();". It sets the error code and undoes
// nothing.
void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

class MasterItemOptionImpl : public ModelPersist<IMasterItemOption, bool> {
 public:
  explicit MasterItemOptionImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  bool GetOption() const override { return state_; }
  void SetOption(bool option) override {
    // Goes through Modify rather than assigning state_, since the option is part of the saved and
    // undoable document. Setting the value it already has records no change.
    if (option != state_) Modify([option](bool& state) { state = option; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("masterItemOption");
    writer.Bool(state_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // The key must stay the same as in WriteJson, or saved options would not be read back.
    return ReadBool(value, "masterItemOption", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(MasterItemOptionImpl, kMasterItemOptionImpl);

class DocumentRefreshImpl : public CPMUnknown<IDocumentRefresh> {
 public:
  explicit DocumentRefreshImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void RefreshPages() override { requests_.push_back("pages"); }
  void RefreshMasterItems() override { requests_.push_back("master items"); }
  const std::vector<std::string>& GetRequests() const override { return requests_; }

 private:
  // Repeated requests are kept as separate entries, and nothing here empties the list.
  std::vector<std::string> requests_;
};
HOST_REGISTER_IMPLEMENTATION(DocumentRefreshImpl, kDocumentRefreshImpl);

class OverrideMasterItemsCmdDataImpl : public CPMUnknown<IOverrideMasterItemsCmdData> {
 public:
  explicit OverrideMasterItemsCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const UIDRef& masterItem, std::int32_t flags) override {
    item_ = masterItem;
    flags_ = flags;
  }
  const UIDRef& GetMasterItem() const override { return item_; }
  std::int32_t GetFlags() const override { return flags_; }

 private:
  UIDRef item_;
  std::int32_t flags_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(OverrideMasterItemsCmdDataImpl, kOverrideMasterItemsCmdDataImpl);

class ApplyMasterCmdDataImpl : public CPMUnknown<IApplyMasterCmdData> {
 public:
  explicit ApplyMasterCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(UID master, std::int32_t options) override {
    master_ = master;
    options_ = options;
  }
  UID GetMaster() const override { return master_; }
  std::int32_t GetOptions() const override { return options_; }

 private:
  UID master_;
  std::int32_t options_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(ApplyMasterCmdDataImpl, kApplyMasterCmdDataImpl);

// The left top of a page in its spread's coordinates.
PMPoint PageOrigin(const UIDRef& page) {
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(page);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(page);
  if (!geometry || !transform) return PMPoint();
  return geometry->GetPathBoundingBox(transform->GetInnerToParentMatrix()).LeftTop();
}

// The spread layer of the spread that stands for the document layer.
UID LayerFor(const UIDRef& spread, UID documentLayer) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(spread);
  if (!hierarchy) return kInvalidUID;
  for (UID child : hierarchy->GetChildren()) {
    InterfacePtr<ISpreadLayer> layer =
        InstantiateUID<ISpreadLayer>(UIDRef(spread.GetDataBase(), child));
    if (layer && layer->GetDocumentLayerUID() == documentLayer) return child;
  }
  return kInvalidUID;
}

class OverrideMasterItemsCmd : public Command {
 public:
  explicit OverrideMasterItemsCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IOverrideMasterItemsCmdData> data(this, IID_IOVERRIDEMASTERITEMSCMDDATA);
    IDataBase* database = GetItemList().GetDataBase();
    if (!data || !database || GetItemList().IsEmpty()) return Fail();
    // Copies gather in a list of their own because the command's item list is being walked as the
    // input.
    UIDList copies(database);
    for (UID page : GetItemList()) {
      if (database->GetClass(page) != kPageBoss) return Fail();
      if (!OverridePage(UIDRef(database, page), data->GetMasterItem(), copies)) return Fail();
    }
    // Set after the loop, as it replaces the pages. On a failure the item list still holds the
    // pages.
    SetItemList(copies);
  }
  PMString* CreateName() override { return new PMString("Override All Master Page Items"); }

 private:
  // Answers false only when an item that should be copied cannot be; a page with nothing to copy
  // counts as success. Earlier copies are not looked for, so running the command again on a page
  // copies the items again.
  static bool OverridePage(const UIDRef& page, const UIDRef& only, UIDList& copies) {
    IDataBase* database = page.GetDataBase();
    InterfacePtr<IMasterPage> masterPage = InstantiateUID<IMasterPage>(page);
    const UIDRef master(database, masterPage ? masterPage->GetMasterSpreadUID() : kInvalidUID);
    InterfacePtr<ISpread> masterSpread = InstantiateUID<ISpread>(master);
    const UIDRef spread(database, PageItemUtils::GetSpreadUID(page));
    InterfacePtr<ISpread> pageSpread = InstantiateUID<ISpread>(spread);
    // Covers a page without a master too: its kInvalidUID yields no master spread. The page count
    // is tested before it is used to limit the index.
    if (!masterSpread || masterSpread->GetNumPages() == 0 || !pageSpread) return true;
    const std::int32_t index =
        std::min(pageSpread->GetPageIndex(page.GetUID()), masterSpread->GetNumPages() - 1);
    const UIDRef masterPageRef(database, masterSpread->GetNthPageUID(std::max(index, 0)));
    UIDList items(database);
    masterSpread->GetItemsOnPage(std::max(index, 0), &items);
    const PMPoint from = PageOrigin(masterPageRef), to = PageOrigin(page);
    for (UID item : items) {
      const UIDRef ref(database, item);
      // Compares database and UID together. A named item that is not on this master page simply
      // leaves the page without copies.
      if (only.IsValid() && only != ref) continue;
      InterfacePtr<IMasterItemOption> option = InstantiateUID<IMasterItemOption>(ref);
      // Applies to an item named in the data as well: a set option still keeps it on the master.
      // An item without the interface is treated as if the option were clear.
      if (option && option->GetOption()) continue;
      InterfacePtr<ISpreadLayer> layer =
          InstantiateUID<ISpreadLayer>(UIDRef(database, PageItemUtils::GetSpreadLayerUID(ref)));
      const UID target = layer ? LayerFor(spread, layer->GetDocumentLayerUID()) : kInvalidUID;
      // An item whose document layer has no counterpart in the page's spread fails the command
      // instead of landing on some other layer.
      if (target == kInvalidUID) return false;
      const UID copy = CopyPageItem(ref, UIDRef(database, target),
                                    PMPoint(to.X() - from.X(), to.Y() - from.Y()));
      if (copy == kInvalidUID) return false;
      copies.Append(copy);
    }
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(OverrideMasterItemsCmd, kOverrideMasterItemsCmdImpl);

class ApplyMasterSpreadCmd : public Command {
 public:
  explicit ApplyMasterSpreadCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IApplyMasterCmdData> data(this, IID_IAPPLYMASTERCMDDATA);
    std::vector<InterfacePtr<IMasterPage>> pages;
    IDataBase* database = GetItemList().GetDataBase();
    // Everything is checked before the first page changes: each listed item must have IMasterPage,
    // and a master other than kInvalidUID must be a master spread. A bad list therefore fails even
    // when no master is to be set.
    if (!data || !database || GetItemList().IsEmpty() || !InstantiateEach(GetItemList(), pages) ||
        (data->GetMaster() != kInvalidUID &&
         database->GetClass(data->GetMaster()) != kMasterSpreadBoss))
      return Fail();
    if (data->GetMaster() == kInvalidUID) return;
    // Changes the reference alone; items copied onto the page by an earlier override stay where
    // they are.
    for (const auto& page : pages) page->SetMasterSpreadUID(data->GetMaster());
  }
  PMString* CreateName() override { return new PMString("Apply Master"); }
};
HOST_REGISTER_IMPLEMENTATION(ApplyMasterSpreadCmd, kApplyMasterSpreadCmdImpl);

// Each command class carries its data interface beside the command, which is why Do can query it
// from this and callers can query it from the command. The option is added to the spline and group
// classes, the ones whose items OverridePage may find it on.
void DefineMasterClasses(ClassTable& classes) {
  const ClassEntry option{IID_IMASTERITEMOPTION, kMasterItemOptionImpl};
  classes.AddIn(kSplineItemBoss, option);
  classes.AddIn(kGroupItemBoss, option);
  classes.AddIn(kDocBoss, {IID_IDOCUMENTREFRESH, kDocumentRefreshImpl});
  classes.Define(
      ClassDefinition{kOverrideMasterItemsCmdBoss,
                      kInvalidClass,
                      "kOverrideMasterItemsCmdBoss",
                      {{IID_ICOMMAND, kOverrideMasterItemsCmdImpl},
                       {IID_IOVERRIDEMASTERITEMSCMDDATA, kOverrideMasterItemsCmdDataImpl}}});
  classes.Define(ClassDefinition{kApplyMasterSpreadCmdBoss,
                                 kInvalidClass,
                                 "kApplyMasterSpreadCmdBoss",
                                 {{IID_ICOMMAND, kApplyMasterSpreadCmdImpl},
                                  {IID_IAPPLYMASTERCMDDATA, kApplyMasterCmdDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineMasterClasses);

}  // namespace
}  // namespace host
