/*
 * Carries out structural edits on page items: a command's Do reads its item list and any data
 * object, changes the tree, and on failure sets the global error code and returns at once.
 * CopyPageItem does the copying for the duplicate command and can also be called by participants.
 * Registrars append function pointers to lists that the delete, duplicate and linked-content paths
 * walk in registration order. Duplicate and ungroup end by replacing the command's item list with
 * their results, so callers read the list after processing. DefineItemCommandClasses ties the
 * class IDs to these implementations.
 */
#include "host/doc/item_commands.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

// One list per hook type, so duplicate and delete participants stay apart. The static sits inside
// the function because registrars can run during static initialisation, when a namespace-scope
// vector might not be constructed yet. A class may appear several times, and each of its entries
// runs.
template <class Hook>
std::vector<std::pair<ClassID, Hook>>& ClassHooks() {
  static std::vector<std::pair<ClassID, Hook>> hooks;
  return hooks;
}

std::vector<DeleteFollowUp>& DeleteFollowUps() {
  static std::vector<DeleteFollowUp> followUps;
  return followUps;
}

std::vector<LinkedContentFollowUp>& FollowUps() {
  static std::vector<LinkedContentFollowUp> followUps;
  return followUps;
}

ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

// Lists the item before the objects below it. Deleting walks this list backwards and copying walks
// it forwards, so both depend on that order.
std::vector<UID> Subtree(const UIDRef& item) {
  std::vector<UID> objects;
  PageItemUtils::WalkItem(item, [&objects](const UIDRef& ref) { objects.push_back(ref.GetUID()); });
  return objects;
}

// The object's persistent implementations, reached through its hierarchy, which every
// object of the page-item tree has.
std::vector<PersistentInterface> PersistentOf(const UIDRef& ref) {
  InterfacePtr<IPMUnknown> object(ref.GetDataBase()->Instantiate(ref.GetUID(), IID_IHIERARCHY));
  return object ? PersistentInterfacesOf(object.get()) : std::vector<PersistentInterface>();
}

// The translation comes after the item's own matrix, so the offset counts in the parent's
// coordinates and is not scaled or turned by the item. With a scale of 2 and a position of (10,
// 20), an offset of (5, 0) gives (15, 20), not (20, 20). A zero offset writes nothing.
void MoveBy(const UIDRef& item, const PMPoint& offset) {
  if (offset == PMPoint()) return;
  if (InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item))
    transform->SetInnerToParentMatrix(
        transform->GetInnerToParentMatrix().Concat(PMMatrix::Translation(offset.X(), offset.Y())));
}

// --- command data ----------------------------------------------------------------------------

class DuplicateCmdData : public CPMUnknown<IDuplicateCmdData> {
 public:
  explicit DuplicateCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const UIDRef& parent, const PMPoint& offset, std::int32_t mode) override {
    parent_ = parent;
    offset_ = offset;
    mode_ = mode;
  }
  const UIDRef& GetParent() const override { return parent_; }
  PMPoint GetOffset() const override { return offset_; }
  std::int32_t GetMode() const override { return mode_; }

 private:
  UIDRef parent_;
  PMPoint offset_;
  std::int32_t mode_ = kDuplicateOnTop;
};
HOST_REGISTER_IMPLEMENTATION(DuplicateCmdData, kDuplicateCmdDataImpl);

class TransformCmdData : public CPMUnknown<ITransformCmdData> {
 public:
  explicit TransformCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const PMPoint& reference, const PMMatrix& matrix, std::int32_t mode) override {
    reference_ = reference;
    matrix_ = matrix;
    mode_ = mode;
  }
  PMPoint GetReference() const override { return reference_; }
  PMMatrix GetMatrix() const override { return matrix_; }
  std::int32_t GetMode() const override { return mode_; }

 private:
  PMPoint reference_;
  PMMatrix matrix_;
  std::int32_t mode_ = kTransformRelative;
};
HOST_REGISTER_IMPLEMENTATION(TransformCmdData, kTransformCmdDataImpl);

// --- commands --------------------------------------------------------------------------------

void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

// Whether the list has a database and the class of each of its items passes the test.
template <class Test>
bool EveryItemIs(const UIDList& items, Test&& test) {
  IDataBase* database = items.GetDataBase();
  return database && std::all_of(items.begin(), items.end(),
                                 [&](UID uid) { return test(database->GetClass(uid)); });
}

// The copies of the items in the list's order. Anything that cannot be copied fails the
// command, which then changes nothing.
class DuplicatePageItemCmd : public Command {
 public:
  explicit DuplicatePageItemCmd(IPMUnknown* boss) : Command(boss) {}

  void SetUpTarget() override {
    InterfacePtr<IDuplicateCmdData> data(this, IID_IDUPLICATECMDDATA);
    // The copies are written to the parent's database, which may differ from that of the items, so
    // the target is taken from the parent. This has to precede the base call, and a target that
    // was set earlier is kept.
    if (data && !GetTarget()) SetTarget(data->GetParent().GetDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<IDuplicateCmdData> data(this, IID_IDUPLICATECMDDATA);
    if (!data || data->GetMode() != kDuplicateOnTop) return Fail();
    // A reference to the command's own list, which is why the copies gather in a separate list and
    // replace this one only after the loop.
    const UIDList& items = GetItemList();
    UIDList copies(data->GetParent().GetDataBase());
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      const UID copy = CopyPageItem(items.GetRef(i), data->GetParent(), data->GetOffset());
      if (copy == kInvalidUID) return Fail();
      copies.Append(copy);
    }
    SetItemList(copies);
  }
};
HOST_REGISTER_IMPLEMENTATION(DuplicatePageItemCmd, kDuplicatePageItemCmdImpl);

// Only page items can be deleted; an item listed below another listed one goes with it.
class DeletePageItemCmd : public Command {
 public:
  explicit DeletePageItemCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList& items = GetItemList();
    IDataBase* database = items.GetDataBase();
    // Checked for the whole list before the first deletion, so a wrong class anywhere leaves the
    // tree untouched.
    if (!EveryItemIs(items, PageItemUtils::IsPageItemClass)) return Fail();
    for (UID uid : items) {
      // With 10 and its child 12 listed in that order, deleting 10 has already deleted 12, whose
      // UID is then skipped. In the other order 12 goes first and is no longer in the tree of 10.
      // A UID listed twice is skipped the second time.
      if (!database->IsValidUID(uid)) continue;
      const UIDRef item(database, uid);
      // Collected while the tree is still whole: participants need to see each object before it
      // goes, and the same list drives the deletion below. Items earlier in the command's list are
      // already gone by now.
      const std::vector<UID> doomed = Subtree(item);
      for (UID object : doomed) {
        const UIDRef ref(database, object);
        for (const auto& [objectClass, participant] : ClassHooks<DeleteParticipant>()) {
          if (objectClass == ClassOf(ref) && !participant(ref)) return Fail();
        }
      }
      InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
      const UIDRef parent(database, hierarchy ? hierarchy->GetParentUID() : kInvalidUID);
      if (InterfacePtr<IHierarchy> parentHierarchy = InstantiateUID<IHierarchy>(parent))
        parentHierarchy->RemoveChild(uid);
      // A frame names its content in a field of its own besides the child list, so that field is
      // cleared too or it would keep the UID of a deleted object. It is left alone when it names
      // something else.
      InterfacePtr<IGraphicFrameData> frame = InstantiateUID<IGraphicFrameData>(parent);
      if (frame && frame->GetContentUID() == uid) frame->SetContentUID(kInvalidUID);
      // Backwards, so that children go before the parent that lists them.
      for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) database->DeleteUID(*it);
    }
    // Once per command rather than per item, after the last deletion; an empty list with a
    // database gets here as well.
    for (DeleteFollowUp followUp : DeleteFollowUps()) {
      if (!followUp(database)) return Fail();
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(DeletePageItemCmd, kDeletePageItemCmdImpl);

// Each member takes the group's place in the group's parent, where it stays on the page as
// it was; the group goes. What is no group fails the command.
class UngroupCmd : public Command {
 public:
  explicit UngroupCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList& items = GetItemList();
    IDataBase* database = items.GetDataBase();
    if (!EveryItemIs(items, [](ClassID c) { return c == kGroupItemBoss; })) return Fail();
    UIDList members(database);
    for (UID uid : items) {
      const UIDRef group(database, uid);
      InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(group);
      InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(group);
      InterfacePtr<IHierarchy> parent(hierarchy->QueryParent());
      if (!parent || !transform) return Fail();
      const PMMatrix toParent = transform->GetInnerToParentMatrix();
      const auto& siblings = parent->GetChildren();
      // The group's index, where the first member is inserted. With siblings A, G, B and members
      // x, y, x goes in at 1 and y at 2, giving A, x, y, G, B; removing G leaves the members in
      // its place and in their old order.
      auto at = static_cast<std::int32_t>(std::find(siblings.begin(), siblings.end(), uid) -
                                          siblings.begin());
      // A copy, because RemoveChild below changes the group's own child list during the loop.
      const std::vector<UID> children = hierarchy->GetChildren();
      for (UID child : children) {
        const UIDRef member(database, child);
        // The member's matrix is followed by the group's, which keeps it in place on the page: a
        // member at (2, 3) in a group moved by (10, 20) ends at (12, 23) in the group's parent.
        if (InterfacePtr<ITransform> memberTransform = InstantiateUID<ITransform>(member))
          memberTransform->SetInnerToParentMatrix(
              memberTransform->GetInnerToParentMatrix().Concat(toParent));
        hierarchy->RemoveChild(child);
        // The link up to the parent and the parent's child list are set separately, and both have
        // to agree.
        InstantiateUID<IHierarchy>(member)->SetParentUID(hierarchy->GetParentUID());
        parent->AddChild(child, at++);
        members.Append(child);
      }
      // The group goes only after its members have moved out. It is removed by UID, since its
      // index has shifted by the number of members.
      parent->RemoveChild(uid);
      database->DeleteUID(uid);
    }
    SetItemList(members);
  }
};
HOST_REGISTER_IMPLEMENTATION(UngroupCmd, kUngroupCmdImpl);

// Each item turns about the reference point: its matrix is followed by the way from its
// parent to the pasteboard, the matrix about the point, and the way back.
class TransformPageItemCmd : public Command {
 public:
  explicit TransformPageItemCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<ITransformCmdData> data(this, IID_ITRANSFORMCMDDATA);
    // Every item's transform is fetched before the first matrix is changed, so an item without one
    // fails the command with nothing moved.
    std::vector<InterfacePtr<ITransform>> transforms;
    if (!data || data->GetMode() != kTransformRelative ||
        !InstantiateEach(GetItemList(), transforms))
      return Fail();
    const PMPoint c = data->GetReference();
    // Moves the reference point to the origin, applies the matrix, and moves back, so the point
    // itself stays fixed. Scaling by 2 about (10, 10) takes (12, 10) to (2, 0), then (4, 0), then
    // (14, 10).
    const PMMatrix aboutPoint = PMMatrix::Translation(-c.X(), -c.Y())
                                    .Concat(data->GetMatrix())
                                    .Concat(PMMatrix::Translation(c.X(), c.Y()));
    for (std::int32_t i = 0; i < GetItemList().Length(); ++i) {
      const UIDRef item = GetItemList().GetRef(i);
      InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
      const UIDRef parent(item.GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID);
      // Read afresh for each item, so it includes a change just made to an ancestor earlier in the
      // list.
      const PMMatrix parentToPasteboard = PageItemUtils::GetInnerToPasteboardMatrix(parent);
      // Without an inverse, for example under an ancestor scaled to zero width, there is no way
      // back from the pasteboard to the parent's coordinates.
      if (!parentToPasteboard.IsInvertible()) return Fail();
      // With a parent moved by (100, 0) and a scale of 2 about (100, 0), an item at (5, 0) is at
      // (105, 0) on the pasteboard, goes to (110, 0), and is stored as (10, 0).
      transforms[i]->SetInnerToParentMatrix(transforms[i]
                                                ->GetInnerToParentMatrix()
                                                .Concat(parentToPasteboard)
                                                .Concat(aboutPoint)
                                                .Concat(parentToPasteboard.Inverse()));
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(TransformPageItemCmd, kTransformPageItemCmdImpl);

// Runs all registered follow-ups on one item before the next item, and stops at the first that
// answers false. With none registered it succeeds and changes nothing.
class DuplicateLinkedContentCmd : public Command {
 public:
  explicit DuplicateLinkedContentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    for (std::int32_t i = 0; i < GetItemList().Length(); ++i) {
      for (LinkedContentFollowUp followUp : FollowUps()) {
        if (!followUp(GetItemList().GetRef(i))) return Fail();
      }
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(DuplicateLinkedContentCmd, kDuplicateLinkedContentCmdImpl);

// --- utilities -------------------------------------------------------------------------------

class DuplicateUtilsImpl : public CPMUnknown<IDuplicateUtils> {
 public:
  explicit DuplicateUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  ICommand* CreateDuplicateCommand(const UIDList& items, const UIDRef& parent,
                                   const PMPoint& offset, std::int32_t mode) const override {
    // Refused here so the caller learns of it before processing; the command checks the mode
    // again, since its data can be set without this utility.
    if (mode != kDuplicateOnTop) return nullptr;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicatePageItemCmdBoss));
    InterfacePtr<IDuplicateCmdData> data(command, IID_IDUPLICATECMDDATA);
    if (!data) return nullptr;
    data->Set(parent, offset, mode);
    command->SetItemList(items);
    // Hands the reference to the caller, who must release it; the early returns let the smart
    // pointer release the command instead.
    return command.forget();
  }
};
HOST_REGISTER_IMPLEMENTATION(DuplicateUtilsImpl, kDuplicateUtilsImpl);

class DuplicateParentUtilsImpl : public CPMUnknown<IDuplicateParentUtils> {
 public:
  explicit DuplicateParentUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  // An item directly inside a graphic frame, for instance, gets the invalid reference, because a
  // frame is not accepted as a parent here.
  UIDRef GetDuplicateParent(const IHierarchy* item) const override {
    if (!item) return UIDRef();
    const UIDRef parent(::GetDataBase(item), item->GetParentUID());
    const ClassID parentClass = ClassOf(parent);
    return parentClass == kSpreadLayerBoss || parentClass == kGroupItemBoss ? parent : UIDRef();
  }
};
HOST_REGISTER_IMPLEMENTATION(DuplicateParentUtilsImpl, kDuplicateParentUtilsImpl);

class LinkedContentUtilsImpl : public CPMUnknown<ILinkedContentUtils> {
 public:
  explicit LinkedContentUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  ErrorCode PrepareDuplicate(const UIDRef& copy) const override {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateLinkedContentCmdBoss));
    if (!command) return kFailure;
    command->SetItemList(UIDList(copy));
    return CmdUtils::ProcessCommand(command);
  }
};
HOST_REGISTER_IMPLEMENTATION(LinkedContentUtilsImpl, kLinkedContentUtilsImpl);

void DefineItemCommandClasses(ClassTable& classes) {
  // Puts the ICommand entry ahead of the command's data interfaces. A command that reads a data
  // object in Do needs that object's entry here, or it finds no data and fails.
  const auto command = [&classes](ClassID id, const char* name, ImplementationID impl,
                                  std::vector<ClassEntry> data) {
    data.insert(data.begin(), ClassEntry{IID_ICOMMAND, impl});
    classes.Define(ClassDefinition{id, kInvalidClass, name, std::move(data)});
  };
  command(kDeletePageItemCmdBoss, "kDeletePageItemCmdBoss", kDeletePageItemCmdImpl, {});
  command(kUngroupCmdBoss, "kUngroupCmdBoss", kUngroupCmdImpl, {});
  command(kDuplicatePageItemCmdBoss, "kDuplicatePageItemCmdBoss", kDuplicatePageItemCmdImpl,
          {{IID_IDUPLICATECMDDATA, kDuplicateCmdDataImpl}});
  command(kTransformPageItemCmdBoss, "kTransformPageItemCmdBoss", kTransformPageItemCmdImpl,
          {{IID_ITRANSFORMCMDDATA, kTransformCmdDataImpl}});
  command(kDuplicateLinkedContentCmdBoss, "kDuplicateLinkedContentCmdBoss",
          kDuplicateLinkedContentCmdImpl, {});
  classes.AddIn(kUtilsBoss, {IID_IDUPLICATEUTILS, kDuplicateUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_IDUPLICATEPARENTUTILS, kDuplicateParentUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_ILINKEDCONTENTUTILS, kLinkedContentUtilsImpl});
}
HOST_DEFINE_CLASSES(DefineItemCommandClasses);

}  // namespace

// Registering only appends: nothing checks for duplicates or removes an entry, so the function
// pointer has to stay valid as long as commands can run.
DuplicateParticipantRegistrar::DuplicateParticipantRegistrar(ClassID objectClass,
                                                             DuplicateParticipant participant) {
  ClassHooks<DuplicateParticipant>().emplace_back(objectClass, participant);
}

DeleteFollowUpRegistrar::DeleteFollowUpRegistrar(DeleteFollowUp followUp) {
  DeleteFollowUps().push_back(followUp);
}

DeleteParticipantRegistrar::DeleteParticipantRegistrar(ClassID objectClass,
                                                       DeleteParticipant participant) {
  ClassHooks<DeleteParticipant>().emplace_back(objectClass, participant);
}

LinkedContentFollowUpRegistrar::LinkedContentFollowUpRegistrar(LinkedContentFollowUp followUp) {
  FollowUps().push_back(followUp);
}

UID CopyPageItem(const UIDRef& item, const UIDRef& parent, const PMPoint& offset) {
  IDataBase* source = item.GetDataBase();
  IDataBase* target = parent.GetDataBase();
  // The order matters: the databases are tested before they are used, and the item's UID before
  // its class is looked up. Nothing has been created when this refuses.
  if (!source || !target || !source->IsValidUID(item.GetUID()) ||
      !PageItemUtils::CanHoldChild(ClassOf(parent), ClassOf(item)))
    return kInvalidUID;
  DatabaseTransaction transaction(target);

  // Every object of the tree, parents first, with a copy of its state.
  const std::vector<UID> originals = Subtree(item);
  std::unordered_map<UID, UID> copies;
  for (UID original : originals) {
    const UID copy = target->NewUID(source->GetClass(original));
    if (copy == kInvalidUID) return kInvalidUID;
    copies.emplace(original, copy);
    for (const PersistentInterface& from : PersistentOf(UIDRef(source, original))) {
      InterfacePtr<IPMUnknown> to(target->Instantiate(copy, from.interfaceID));
      // An interface that the new object lacks, or that is not persistent there, gives null here
      // and is passed over.
      if (auto* persist = dynamic_cast<IPMPersist*>(to.get()))
        persist->RestoreState(*from.implementation->SaveState());
    }
  }
  // With 10 and 11 copied to 50 and 51, 11 becomes 51, while a UID outside the tree such as 7
  // stays 7. It refers to the local map, so a participant must not keep it, or the context holding
  // it, after this call.
  const std::function<UID(UID)> copyOf = [&copies](UID uid) {
    const auto it = copies.find(uid);
    return it == copies.end() ? uid : it->second;
  };
  // A second pass, because the restored state still names the originals and a parent is copied
  // before its children. Group 50 is restored naming child 11 when 51 does not exist yet; only now
  // can that become 51.
  for (UID original : originals) {
    for (const PersistentInterface& model : PersistentOf(UIDRef(target, copyOf(original)))) {
      if (auto* remap = dynamic_cast<IUIDRemap*>(model.implementation)) remap->RemapUIDs(copyOf);
    }
  }

  const UIDRef top(target, copyOf(item.GetUID()));
  // The original's parent lies outside the copied tree, so remapping left the top copy naming it.
  // The new parent is therefore set here, and AddChild supplies the matching link down.
  InstantiateUID<IHierarchy>(top)->SetParentUID(parent.GetUID());
  InstantiateUID<IHierarchy>(parent)->AddChild(top.GetUID());
  MoveBy(top, offset);

  const DuplicateContext context{source, target, copyOf};
  // Participants run last, when the copy is remapped, attached and moved, so they find it in its
  // final place. The first to answer false ends the copy, leaving the objects made so far to the
  // rollback.
  for (UID original : originals) {
    const UIDRef from(source, original);
    for (const auto& [objectClass, participant] : ClassHooks<DuplicateParticipant>()) {
      if (objectClass == ClassOf(from) &&
          !participant(context, from, UIDRef(target, copyOf(original))))
        return kInvalidUID;
    }
  }
  return top.GetUID();
}

}  // namespace host
