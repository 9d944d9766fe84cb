/*
 * Implements the utility interfaces that the host hangs on one shared class, kUtilsBoss, so a
 * caller reaches each through the same object. The queries instantiate an interface on the item's
 * UID and read the answer from it, giving a neutral result when the interface is missing. Changes
 * take two routes: rotation and locking process a command through ProcessOnItems, while
 * SetTransformOf writes to the items directly inside a database transaction. Text questions go to
 * functions that other areas register through TextTypeTestRegistrar. Apart from that registry, the
 * state kept here is the map of UID lists per database.
 */
#include "host/doc/layout_utils.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/item_commands.h"
#include "host/doc/masters.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

// The vector is a function-local static, built on the first call. Registrars at namespace scope in
// other source files may run before this file's own statics are set up, and they still find a
// constructed vector.
std::vector<TextTypeTestAnswerer>& TextAnswerers() {
  static std::vector<TextTypeTestAnswerer> answerers;
  return answerers;
}

// Asks in order of registration and stops at the first yes, so later answerers may not be called.
// With nobody registered the answer is false.
bool AnswerersSay(TextTypeTest test, const UIDRef& item) {
  const auto& answerers = TextAnswerers();
  return std::any_of(answerers.begin(), answerers.end(),
                     [&](TextTypeTestAnswerer answerer) { return answerer(test, item); });
}

// A reference without a database gets kInvalidClass instead of a null dereference, which lets
// IsGroup take any reference.
ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

// Processes a new command of the class on the items, its data filled first; a command or
// data that cannot be had fails.
template <class Data, class Fill>
ErrorCode ProcessOnItems(ClassID commandClass, InterfaceID dataID, const UIDList& items,
                         Fill&& fill) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  InterfacePtr<Data> data(command, dataID);
  if (!data) return kFailure;
  // The data and the item list both have to be on the command before ProcessCommand runs it.
  fill(data.get());
  command->SetItemList(items);
  return CmdUtils::ProcessCommand(command);
}

class LayoutUtilsImpl : public CPMUnknown<ILayoutUtils> {
 public:
  explicit LayoutUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  UID GetOwnerPageUID(const IHierarchy* item) const override {
    return item ? PageItemUtils::GetOwnerPageUID(::GetUIDRef(item)) : kInvalidUID;
  }
  bool IsMasterPage(const UIDRef& page) const override { return PageItemUtils::IsMasterPage(page); }
};
HOST_REGISTER_IMPLEMENTATION(LayoutUtilsImpl, kLayoutUtilsImpl);

class BoundsUtilsImpl : public CPMUnknown<IBoundsUtils> {
 public:
  explicit BoundsUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  PMRect GetItemBounds(const UIDRef& item, std::int32_t coordinates,
                       const PMMatrix& matrix) const override {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item);
    if (!geometry) return PMRect();
    // Stays as constructed for kInnerCoordinates, and also for a parent-space request on an item
    // that has neither a transform nor is a spread itself; the box is then in inner coordinates.
    PMMatrix toSpace;
    switch (coordinates) {
      case kPasteboardCoordinates:
        toSpace = PageItemUtils::GetInnerToPasteboardMatrix(item);
        break;
      case kSpreadCoordinates:
        toSpace = PageItemUtils::GetInnerToSpreadMatrix(item);
        break;
      case kInnerCoordinates:
        break;
      case kParentCoordinates:
        // A spread's parent space is the pasteboard.
        if (InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item)) {
          toSpace = transform->GetInnerToParentMatrix();
        } else if (PageItemUtils::GetSpreadUID(item) == item.GetUID()) {
          toSpace = PageItemUtils::GetSpreadToPasteboardMatrix(item);
        }
        break;
      default:
        return PMRect();
    }
    // The caller's matrix applies after the change of space. With a stroke box from (0,0) to
    // (5,5), a parent shift of (10,20) and a matrix that scales by 2, the box becomes
    // (10,20)-(15,25) and then (20,40)-(30,50). The other order would give (10,20)-(20,30).
    return geometry->GetStrokeBoundingBox(toSpace.Concat(matrix));
  }
};
HOST_REGISTER_IMPLEMENTATION(BoundsUtilsImpl, kBoundsUtilsImpl);

class TransformUtilsImpl : public CPMUnknown<ITransformUtils> {
 public:
  explicit TransformUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  ErrorCode RotateItems(const UIDList& items, const PMPoint& pasteboardCentre,
                        const PMMatrix& rotation, std::int32_t mode) const override {
    return ProcessOnItems<ITransformCmdData>(
        kTransformPageItemCmdBoss, IID_ITRANSFORMCMDDATA, items,
        [&](ITransformCmdData* data) { data->Set(pasteboardCentre, rotation, mode); });
  }
  std::int32_t IsTransformedOtherwise(const UIDList& items, std::int32_t coordinates,
                                      const PMMatrix& matrix) const override {
    if (coordinates != kInnerCoordinates) return 0;
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(items.GetRef(i));
      // An item without a transform is passed over here, whereas SetTransformOf fails on one.
      if (!transform) continue;
      const PMMatrix m = transform->GetInnerToParentMatrix();
      // Tx and Ty are left out on purpose of the comparison: an item at (30,40) with linear part
      // 1,0,0,1 matches an identity matrix, while one scaled to 2,0,0,2 makes the answer 1. No
      // tolerance is added here.
      if (m.A() != matrix.A() || m.B() != matrix.B() || m.C() != matrix.C() || m.D() != matrix.D())
        return 1;
    }
    return 0;
  }
  ErrorCode SetTransformOf(const UIDList& items, std::int32_t coordinates,
                           const PMMatrix& matrix) const override {
    std::vector<InterfacePtr<ITransform>> transforms;
    // Collects every transform before the first write, so that one unsuitable item fails the call
    // while the others are still unchanged.
    if (coordinates != kInnerCoordinates || !InstantiateEach(items, transforms)) return kFailure;
    // Declared after the transforms, so it is destroyed before them and ends while they are still
    // held. The writes below have to stay within its scope.
    DatabaseTransaction transaction(items.GetDataBase());
    for (const auto& transform : transforms) {
      const PMMatrix m = transform->GetInnerToParentMatrix();
      // The linear part comes from the argument and the translation from the item; the argument's
      // own Tx and Ty are ignored. An item at 2,0,0,2,30,40 given 1,0,0,1,5,5 ends as
      // 1,0,0,1,30,40.
      transform->SetInnerToParentMatrix(
          PMMatrix(matrix.A(), matrix.B(), matrix.C(), matrix.D(), m.Tx(), m.Ty()));
    }
    return kSuccess;
  }
};
HOST_REGISTER_IMPLEMENTATION(TransformUtilsImpl, kTransformUtilsImpl);

class PageItemTypeUtilsImpl : public CPMUnknown<IPageItemTypeUtils> {
 public:
  explicit PageItemTypeUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  bool IsGroup(const UIDRef& item) const override { return ClassOf(item) == kGroupItemBoss; }
  bool IsTextFrame(const UIDRef& item) const override {
    InterfacePtr<IGraphicFrameData> frame = InstantiateUID<IGraphicFrameData>(item);
    // A content UID counts only if the database still knows it. A frame with a stale one is not
    // rejected outright but goes on to the answerers.
    if (frame && frame->GetContentUID() != kInvalidUID &&
        item.GetDataBase()->IsValidUID(frame->GetContentUID()))
      return true;
    return AnswerersSay(TextTypeTest::kTextFrame, item);
  }
  bool IsTextOnPath(const UIDRef& item) const override {
    return AnswerersSay(TextTypeTest::kTextOnPath, item);
  }
  // Decided by the presence of the interface, not by class as in IsGroup.
  bool IsGraphic(const UIDRef& item) const override {
    return static_cast<bool>(InstantiateUID<IClipSettings>(item));
  }
  bool IsInText(const UIDRef& item) const override {
    return AnswerersSay(TextTypeTest::kInText, item);
  }
};
HOST_REGISTER_IMPLEMENTATION(PageItemTypeUtilsImpl, kPageItemTypeUtilsImpl);

class PathUtilsImpl : public CPMUnknown<IPathUtils> {
 public:
  explicit PathUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  bool RejectsPath(const UIDRef& frame) const override {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame);
    return !geometry || geometry->GetPathBoundingBox().IsEmpty();
  }
};
HOST_REGISTER_IMPLEMENTATION(PathUtilsImpl, kPathUtilsImpl);

class LockUtilsImpl : public CPMUnknown<ILockUtils> {
 public:
  explicit LockUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  bool IsLocked(const UIDRef& item) const override {
    InterfacePtr<IItemLockData> lock = InstantiateUID<IItemLockData>(item);
    return lock && lock->GetLock();
  }
  ErrorCode SetLockState(const UIDList& items, bool locked) const override {
    return ProcessOnItems<IIntData>(kSetLockPositionCmdBoss, IID_IINTDATA, items,
                                    [locked](IIntData* data) { data->Set(locked ? 1 : 0); });
  }
};
HOST_REGISTER_IMPLEMENTATION(LockUtilsImpl, kLockUtilsImpl);

// Gives kInvalidUID both for a master without a base and for a UID that is no master spread, so a
// walk along the bases ends the same way in either case.
UID BaseOf(IDataBase* database, UID master) {
  InterfacePtr<IMasterSpread> spread = InstantiateUID<IMasterSpread>(UIDRef(database, master));
  return spread ? spread->GetBaseMasterUID() : kInvalidUID;
}

class MasterSpreadUtilsImpl : public CPMUnknown<IMasterSpreadUtils> {
 public:
  explicit MasterSpreadUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  UIDList GetRelatedMasters(const UIDRef& master) const override {
    UIDList related(master.GetDataBase());
    const UID base = BaseOf(master.GetDataBase(), master.GetUID());
    if (base != kInvalidUID) related.Append(base);
    return related;
  }
  // Picks one master at a time and starts again from the front after each pick. For the list A, B,
  // D with B based on A, A is held back by B, so B goes first; the next round finds A free, then
  // D, giving B, A, D.
  UIDList GetMasterOrder(const IDocument* document) const override {
    InterfacePtr<IMasterSpreadList> list(document, IID_IMASTERSPREADLIST);
    if (!list) return UIDList();
    IDataBase* database = document->GetDocumentDataBase();
    // Repeatedly the first master in list order that no master still to come is based on.
    std::vector<UID> left = list->GetMasterSpreads();
    UIDList order(database);
    while (!left.empty()) {
      auto next = std::find_if(left.begin(), left.end(), [&](UID master) {
        return std::none_of(left.begin(), left.end(), [&](UID other) {
          // A master is not compared with itself, so one that claims itself as its base does not
          // hold itself back.
          return other != master && IsBasedOn(database, master, other);
        });
      });
      // Masters based on each other in a circle (which a file may claim) keep list order.
      if (next == left.end()) next = left.begin();
      // Appended before the erase, which invalidates the iterator.
      order.Append(*next);
      left.erase(next);
    }
    return order;
  }
  // Starts at the candidate's base, not at the candidate, so a master does not count as based on
  // itself unless its chain leads back to it. For C based on B based on A, asking about A and C
  // looks at B, then A, and answers true. A master of kInvalidUID is never found, because the loop
  // ends on that value.
  bool IsBasedOn(IDataBase* database, UID master, UID candidate) const override {
    if (!database) return false;
    UID base = BaseOf(database, candidate);
    // No chain of bases is longer than the database is large.
    for (std::size_t steps = 0; base != kInvalidUID && steps <= database->Count(); ++steps) {
      if (base == master) return true;
      base = BaseOf(database, base);
    }
    return false;
  }
  std::int32_t CountPagesUsing(const IDocument* document, const UIDList& masters) const override {
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 0;
    IDataBase* database = document->GetDocumentDataBase();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) {
      InterfacePtr<IMasterPage> page =
          InstantiateUID<IMasterPage>(UIDRef(database, pages->GetNthPageUID(i)));
      // The test for kInvalidUID keeps pages without a master out of the count even if the list
      // happens to contain that value.
      if (page && page->GetMasterSpreadUID() != kInvalidUID &&
          masters.Contains(page->GetMasterSpreadUID()))
        ++count;
    }
    return count;
  }
  ICommand* CreateApplyMasterCommand(const UIDList& pages, UID master,
                                     std::int32_t options) const override {
    if (pages.IsEmpty()) return nullptr;
    // Kept as a raw pointer because the reference passes to the caller, who also has to process
    // the command. The failing path below must therefore release it by hand. The master is not
    // checked here; the command does that when it runs.
    ICommand* command = CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss);
    InterfacePtr<IApplyMasterCmdData> data(command, IID_IAPPLYMASTERCMDDATA);
    if (!data) {
      if (command) command->Release();
      return nullptr;
    }
    data->Set(master, options);
    command->SetItemList(pages);
    return command;
  }
};
HOST_REGISTER_IMPLEMENTATION(MasterSpreadUtilsImpl, kMasterSpreadUtilsImpl);

class SessionUIDListUtilsImpl : public CPMUnknown<ISessionUIDListUtils> {
 public:
  explicit SessionUIDListUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  const UIDList* GetList(const IDataBase* database) const override {
    const auto it = lists_.find(database);
    return it == lists_.end() ? nullptr : &it->second;
  }
  UIDList& ListFor(IDataBase* database) override {
    // The list is built only when the key is new, so an existing list keeps its contents. Map
    // nodes do not move, so the reference stays good while lists for other databases come and go,
    // until DropList removes this one.
    return lists_.try_emplace(database, database).first->second;
  }
  void DropList(const IDataBase* database) override { lists_.erase(database); }

 private:
  // Keyed by the database's address. An entry has to be dropped before its database goes, or
  // another database created at the same address would be handed the old list.
  std::map<const IDataBase*, UIDList> lists_;
};
HOST_REGISTER_IMPLEMENTATION(SessionUIDListUtilsImpl, kSessionUIDListUtilsImpl);

// Ties each interface to its implementation on the shared class. A new utility needs an entry here
// as well as its own registration above.
void DefineLayoutUtilities(ClassTable& classes) {
  const ClassEntry utilities[] = {{IID_ILAYOUTUTILS, kLayoutUtilsImpl},
                                  {IID_IBOUNDSUTILS, kBoundsUtilsImpl},
                                  {IID_ITRANSFORMUTILS, kTransformUtilsImpl},
                                  {IID_IPAGEITEMTYPEUTILS, kPageItemTypeUtilsImpl},
                                  {IID_IPATHUTILS, kPathUtilsImpl},
                                  {IID_ILOCKUTILS, kLockUtilsImpl},
                                  {IID_IMASTERSPREADUTILS, kMasterSpreadUtilsImpl},
                                  {IID_ISESSIONUIDLISTUTILS, kSessionUIDListUtilsImpl}};
  for (const ClassEntry& entry : utilities) classes.AddIn(kUtilsBoss, entry);
}
HOST_DEFINE_CLASSES(DefineLayoutUtilities);

}  // namespace

// Adds without looking for duplicates, and nothing here removes an answerer, so the function has
// to stay callable for as long as type tests are asked.
TextTypeTestRegistrar::TextTypeTestRegistrar(TextTypeTestAnswerer answerer) {
  TextAnswerers().push_back(answerer);
}

}  // namespace host
