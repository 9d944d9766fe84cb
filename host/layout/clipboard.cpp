#include "host/layout/clipboard.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/change_tracker.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/placement.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "platform/system.h"

namespace host {
namespace {

std::vector<std::pair<PMFlavor, ClipboardReader>>& Readers() {
  static std::vector<std::pair<PMFlavor, ClipboardReader>> readers;
  return readers;
}

// The first format of the system clipboard that a reader takes; null when none.
const std::pair<PMFlavor, ClipboardReader>* ReadableFormat() {
  for (const auto& reader : Readers()) {
    if (platform::IsClipboardFormatAvailable(reader.first)) return &reader;
  }
  return nullptr;
}

// The left top of the items' stroke boxes on the pasteboard.
PMPoint OriginOf(const UIDList& items) {
  bool any = false;
  PMReal left = 0;
  PMReal top = 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(items.GetRef(i));
    if (!geometry) continue;
    const PMRect box =
        geometry->GetStrokeBoundingBox(PageItemUtils::GetInnerToPasteboardMatrix(items.GetRef(i)));
    left = any ? std::min(left.Value(), box.Left().Value()) : box.Left();
    top = any ? std::min(top.Value(), box.Top().Value()) : box.Top();
    any = true;
  }
  return PMPoint(left, top);
}

PMString LayerNameOf(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  const UID spreadLayer = PageItemUtils::GetSpreadLayerUID(item);
  InterfacePtr<ISpreadLayer> layer = InstantiateUID<ISpreadLayer>(UIDRef(database, spreadLayer));
  InterfacePtr<IDocumentLayer> documentLayer =
      layer ? InstantiateUID<IDocumentLayer>(UIDRef(database, layer->GetDocumentLayerUID()))
            : InterfacePtr<IDocumentLayer>();
  return documentLayer ? documentLayer->GetName() : PMString();
}

class PageItemScrapDataImpl : public CPMUnknown<IPageItemScrapData> {
 public:
  explicit PageItemScrapDataImpl(IPMUnknown* boss) : CPMUnknown<IPageItemScrapData>(boss) {}

  bool IsEmpty() const override { return items_.IsEmpty(); }
  UIDList GetItemList() const override { return items_; }
  UIDRef GetRootNode() const override { return layer_; }
  PMPoint GetOrigin() const override { return origin_; }
  PMString GetLayerName() const override { return layerName_; }

  // A scrap of its own: a document's database that its own tracker alone records, so that
  // no undo or rollback of the session reaches it.
  bool MakeScrap() {
    changes_ = std::make_unique<ChangeTracker>();
    database_ = NewDocumentDatabase(DocumentSettings(), 1, "clipboard", 1, changes_.get());
    if (!database_) return false;
    InterfacePtr<ISpreadList> spreads =
        InstantiateUID<ISpreadList>(UIDRef(database_.get(), database_->GetRootUID()));
    InterfacePtr<IHierarchy> spread =
        spreads ? InstantiateUID<IHierarchy>(UIDRef(database_.get(), spreads->GetNthSpreadUID(0)))
                : InterfacePtr<IHierarchy>();
    if (!spread) return false;
    layer_ = UIDRef(database_.get(), spread->GetChildUID(0));
    items_ = UIDList(database_.get());
    return true;
  }
  bool CopyIn(const UIDList& items) {
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      const UID copy = CopyPageItem(items.GetRef(i), ParentFor(items.GetRef(i)));
      if (copy == kInvalidUID) return false;
      items_.Append(copy);
    }
    origin_ = OriginOf(items);
    layerName_ = LayerNameOf(items.GetRef(0));
    return Settle();
  }
  bool ReadIn(ClipboardReader reader, const std::vector<std::uint8_t>& block) {
    return reader(block, layer_, items_) && Settle();
  }

 private:
  // The scrap's layer, or for what only a frame holds (a graphic) a frame of its own there.
  UIDRef ParentFor(const UIDRef& item) {
    const ClassID itemClass = item.GetDataBase()->GetClass(item.GetUID());
    if (PageItemUtils::CanHoldChild(kSpreadLayerBoss, itemClass)) return layer_;
    if (!PageItemUtils::CanHoldChild(kSplineItemBoss, itemClass)) return UIDRef();
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item);
    const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
    return UIDRef(database_.get(), PageItemUtils::NewPageItem(layer_, kSplineItemBoss, box));
  }
  bool Settle() {
    database_->ClearUndoHistory();
    return true;
  }

  std::unique_ptr<ChangeTracker> changes_;  // outlives the database, which it records
  std::unique_ptr<Database> database_;
  UIDRef layer_;
  UIDList items_;
  PMPoint origin_;
  PMString layerName_;
};
HOST_REGISTER_IMPLEMENTATION(PageItemScrapDataImpl, kPageItemScrapDataImpl);

class DataExchangeHandlerImpl : public CPMUnknown<IDataExchangeHandler> {
 public:
  explicit DataExchangeHandlerImpl(IPMUnknown* boss) : CPMUnknown<IDataExchangeHandler>(boss) {}
  PMFlavor GetFlavor() const override { return kPageItemFlavor; }
  bool IsEmpty() const override {
    InterfacePtr<IPageItemScrapData> scrap(this, IID_IPAGEITEMSCRAPDATA);
    return !scrap || scrap->IsEmpty();
  }
};
HOST_REGISTER_IMPLEMENTATION(DataExchangeHandlerImpl, kDataExchangeHandlerImpl);

// A new, empty scrap; null when it cannot be made.
InterfacePtr<IPMUnknown> NewScrap(PageItemScrapDataImpl** scrap) {
  InterfacePtr<IPMUnknown> data(CreateObject(kPageItemScrapBoss, IID_IPAGEITEMSCRAPDATA));
  InterfacePtr<IPageItemScrapData> items(data, IID_IPAGEITEMSCRAPDATA);
  *scrap = dynamic_cast<PageItemScrapDataImpl*>(items.get());
  if (!*scrap || !(*scrap)->MakeScrap()) return InterfacePtr<IPMUnknown>();
  return data;
}

class ClipboardControllerImpl : public CPMUnknown<IClipboardController> {
 public:
  explicit ClipboardControllerImpl(IPMUnknown* boss) : CPMUnknown<IClipboardController>(boss) {}

  bool CanPaste() const override {
    InterfacePtr<IDataExchangeHandler> data(data_, IID_IDATAEXCHANGEHANDLER);
    if (data && !data->IsEmpty()) return true;
    return changed_ && ReadableFormat();
  }
  ErrorCode PrepareForPaste() override {
    if (!changed_) return kSuccess;
    changed_ = false;
    // What the host copied last is still there: the host holds the system clipboard.
    if (data_ && platform::IsClipboardFormatAvailable(kPageItemFlavor)) return kSuccess;
    data_.reset();
    if (!platform::OpenClipboard()) return kFailure;
    const auto* format = ReadableFormat();
    std::optional<std::vector<std::uint8_t>> block;
    if (format) block = platform::GetClipboardData(format->first);
    platform::CloseClipboard();
    if (!format) return kSuccess;
    PageItemScrapDataImpl* scrap = nullptr;
    InterfacePtr<IPMUnknown> data = NewScrap(&scrap);
    if (!data || !block || !scrap->ReadIn(format->second, *block)) return kFailure;
    if (!scrap->IsEmpty()) data_ = data;
    return kSuccess;
  }
  void SetSystemClipboardChanged(std::int16_t changed) override { changed_ = changed != 0; }
  bool IsSystemClipboardChanged() const override { return changed_; }
  IPMUnknown* QueryClipboardData() const override {
    if (data_) data_->AddRef();
    return data_.get();
  }
  ErrorCode CopyPageItems(const UIDList& items) override {
    if (items.IsEmpty() || !items.GetDataBase()) return kFailure;
    PageItemScrapDataImpl* scrap = nullptr;
    InterfacePtr<IPMUnknown> data = NewScrap(&scrap);
    if (!data || !scrap->CopyIn(items)) return kFailure;
    data_ = data;
    changed_ = false;
    if (platform::OpenClipboard()) {
      platform::EmptyClipboard();
      platform::SetClipboardData(kPageItemFlavor, std::vector<std::uint8_t>());
      platform::CloseClipboard();
    }
    return kSuccess;
  }

 private:
  InterfacePtr<IPMUnknown> data_;
  bool changed_ = false;
};
HOST_REGISTER_IMPLEMENTATION(ClipboardControllerImpl, kClipboardControllerImpl);

class PasteCmdDataImpl : public CPMUnknown<IPasteCmdData> {
 public:
  explicit PasteCmdDataImpl(IPMUnknown* boss) : CPMUnknown<IPasteCmdData>(boss) {}

  void Set(ICommand*, const UIDList& items, const UIDRef& target, const IPMUnknown*) override {
    items_ = items;
    target_ = target;
  }
  const UIDList& GetItemList() const override { return items_; }
  const UIDRef& GetTarget() const override { return target_; }
  void SetOrigin(const PMPoint& origin) override { origin_ = origin; }
  PMPoint GetOrigin() const override { return origin_; }
  void SetLayerName(const PMString& name) override { layerName_ = name; }
  PMString GetLayerName() const override { return layerName_; }
  bool GetRanInCopyBracket() const override { return bracketed_; }
  void SetRanInCopyBracket(bool bracketed) override { bracketed_ = bracketed; }

 private:
  UIDList items_;
  UIDRef target_;
  PMPoint origin_;
  PMString layerName_;
  bool bracketed_ = false;
};
HOST_REGISTER_IMPLEMENTATION(PasteCmdDataImpl, kPasteCmdDataImpl);

// Copies the data's items into its target; its item list then holds the copies. Fails,
// pasting nothing, without items or a target that can hold each of them.
class PasteCmd : public Command {
 public:
  explicit PasteCmd(IPMUnknown* boss) : Command(boss) {}

  void SetUpTarget() override {
    InterfacePtr<IPasteCmdData> data(this, IID_IPASTECMDDATA);
    if (data && !GetTarget()) SetTarget(data->GetTarget().GetDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<IPasteCmdData> data(this, IID_IPASTECMDDATA);
    if (!data || data->GetItemList().IsEmpty() || !data->GetTarget().IsValid()) return Fail();
    const UIDList items = data->GetItemList();
    const UIDRef target = data->GetTarget();
    InterfacePtr<ICrossDatabaseCopy> bracket(GetExecutionContextSession(), IID_ICROSSDATABASECOPY);
    data->SetRanInCopyBracket(bracket &&
                              bracket->IsOpen(items.GetDataBase(), target.GetDataBase()));
    if (!ClearContent(items, target)) return Fail();
    UIDList copies(target.GetDataBase());
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      const UID copy = CopyPageItem(items.GetRef(i), target);
      if (copy == kInvalidUID) return Fail();
      copies.Append(copy);
    }
    SetItemList(copies);
  }
  PMString* CreateName() override { return new PMString("Paste"); }

 private:
  static void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }
  // A graphic pasted into a frame takes the place of the graphics the frame held.
  static bool ClearContent(const UIDList& items, const UIDRef& target) {
    IDataBase* database = target.GetDataBase();
    if (database->GetClass(target.GetUID()) != kSplineItemBoss ||
        !PlacementUtils::IsPlacedGraphicClass(items.GetDataBase()->GetClass(items.At(0))))
      return true;
    UIDList old(database);
    for (UID child : InstantiateUID<IHierarchy>(target)->GetChildren()) {
      if (PlacementUtils::IsPlacedGraphicClass(database->GetClass(child))) old.Append(child);
    }
    if (old.IsEmpty()) return true;
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    if (!remove) return false;
    remove->SetItemList(old);
    return CmdUtils::ProcessCommand(remove) == kSuccess;
  }
};
HOST_REGISTER_IMPLEMENTATION(PasteCmd, kPasteCmdImpl);

class CrossDatabaseCopyImpl : public CPMUnknown<ICrossDatabaseCopy> {
 public:
  explicit CrossDatabaseCopyImpl(IPMUnknown* boss) : CPMUnknown<ICrossDatabaseCopy>(boss) {}

  void Begin(IDataBase* source, IDataBase* target) override { open_.emplace_back(source, target); }
  void End() override {
    if (!open_.empty()) open_.pop_back();
  }
  bool IsOpen(const IDataBase* source, const IDataBase* target) const override {
    return std::any_of(open_.begin(), open_.end(), [&](const auto& bracket) {
      return bracket.first == source && bracket.second == target;
    });
  }
  std::int32_t GetDepth() const override { return static_cast<std::int32_t>(open_.size()); }

 private:
  std::vector<std::pair<const IDataBase*, const IDataBase*>> open_;
};
HOST_REGISTER_IMPLEMENTATION(CrossDatabaseCopyImpl, kCrossDatabaseCopyImpl);

void DefineClipboardClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kPageItemScrapBoss,
                                 kInvalidClass,
                                 "kPageItemScrapBoss",
                                 {{IID_IDATAEXCHANGEHANDLER, kDataExchangeHandlerImpl},
                                  {IID_IPAGEITEMSCRAPDATA, kPageItemScrapDataImpl}}});
  classes.Define(
      ClassDefinition{kPasteCmdBoss,
                      kInvalidClass,
                      "kPasteCmdBoss",
                      {{IID_ICOMMAND, kPasteCmdImpl}, {IID_IPASTECMDDATA, kPasteCmdDataImpl}}});
  classes.AddIn(kSessionBoss, {IID_ICLIPBOARDCONTROLLER, kClipboardControllerImpl});
  classes.AddIn(kSessionBoss, {IID_ICROSSDATABASECOPY, kCrossDatabaseCopyImpl});
}
HOST_DEFINE_CLASSES(DefineClipboardClasses);

}  // namespace

ClipboardReaderRegistrar::ClipboardReaderRegistrar(PMFlavor format, ClipboardReader reader) {
  Readers().emplace_back(format, reader);
}

}  // namespace host
