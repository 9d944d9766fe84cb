// Commands on page items: delete (kDeletePageItemCmdBoss, 0x0F02), ungroup
// (kUngroupCmdBoss, 0x0404), duplicate (made by the duplicate utility, 0x2C41) and
// transform (made by the transform utility, layout_utils.h); and the hooks through which
// an area above the documents takes part in them.
//
// Duplicating copies each item with everything below it: every object gets a new object of
// its class whose persistent state, data stores and plug-in data included, is a copy of
// the original's; then every copy's model that names objects (IUIDRemap) is made to name
// the copies; then the participants registered for the original's class run. The copy of
// a listed item goes last into the target parent, moved by the offset.
//
// Deleting removes each listed item from its parent (and from its frame's content) and
// deletes it with everything below it; the delete participants registered for a class run
// for each of its objects first.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;
class IHierarchy;

// The duplicate command's data.
class IDuplicateCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDUPLICATECMDDATA;
  virtual void Set(const UIDRef& parent, const PMPoint& offset, std::int32_t mode) = 0;
  virtual const UIDRef& GetParent() const = 0;
  virtual PMPoint GetOffset() const = 0;
  virtual std::int32_t GetMode() const = 0;
};

// The transform command's data: a matrix applied about a point, both in pasteboard
// coordinates.
class ITransformCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITRANSFORMCMDDATA;
  virtual void Set(const PMPoint& reference, const PMMatrix& matrix, std::int32_t mode) = 0;
  virtual PMPoint GetReference() const = 0;
  virtual PMMatrix GetMatrix() const = 0;
  virtual std::int32_t GetMode() const = 0;
};

// The duplicate modes: the copies go on top of the target parent's children.
inline constexpr std::int32_t kDuplicateOnTop = 1;

class IDuplicateUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDUPLICATEUTILS;
  // A new duplicate command for the items into the parent (a spread layer or a group),
  // with one reference: processed, its item list holds the copies in the order of the
  // items. Null for another mode than kDuplicateOnTop or when it cannot be made.
  virtual ICommand* CreateDuplicateCommand(const UIDList& items, const UIDRef& parent,
                                           const PMPoint& offset, std::int32_t mode) const = 0;
};

class IDuplicateParentUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDUPLICATEPARENTUTILS;
  // The parent a copy of the item goes into: the item's own parent when that is a spread
  // layer or a group; the invalid reference otherwise (and for no hierarchy).
  virtual UIDRef GetDuplicateParent(const IHierarchy* item) const = 0;
};

// The follow-up for a copy whose content is linked: processes command
// kDuplicateLinkedContentCmdBoss on the copy, which runs the registered follow-ups, and
// answers its error.
class ILinkedContentUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINKEDCONTENTUTILS;
  virtual ErrorCode PrepareDuplicate(const UIDRef& copy) const = 0;
};

namespace host {

// What a participant knows of the copy being made.
struct DuplicateContext {
  IDataBase* source;
  IDataBase* target;
  // The copy of an original copied here; any other UID as it is.
  std::function<UID(UID)> copyOf;
};

// Runs for each copied object of the class, in the order of the originals (parents first),
// once every object of the copy is made. False fails the command.
using DuplicateParticipant = bool (*)(const DuplicateContext& context, const UIDRef& original,
                                      const UIDRef& copy);
struct DuplicateParticipantRegistrar {
  DuplicateParticipantRegistrar(ClassID objectClass, DuplicateParticipant participant);
};

// Runs for each object of the class about to be deleted, before anything is removed. False
// fails the command.
using DeleteParticipant = bool (*)(const UIDRef& object);
struct DeleteParticipantRegistrar {
  DeleteParticipantRegistrar(ClassID objectClass, DeleteParticipant participant);
};

// Runs once the delete command has deleted its items, in the command, for what the delete
// participants noted (an area's own objects that the items leave without use). False fails
// the command.
using DeleteFollowUp = bool (*)(IDataBase* database);
struct DeleteFollowUpRegistrar {
  explicit DeleteFollowUpRegistrar(DeleteFollowUp followUp);
};

// Runs in the follow-up command for a copy with linked content. False fails it.
using LinkedContentFollowUp = bool (*)(const UIDRef& copy);
struct LinkedContentFollowUpRegistrar {
  explicit LinkedContentFollowUpRegistrar(LinkedContentFollowUp followUp);
};

// Copies the item with everything below it into the parent (last among its children, moved
// by the offset in the parent's coordinates), in the target database, as the duplicate
// command does; for a participant that copies items of its own (those anchored in a
// story). Answers the copy; kInvalidUID when the parent cannot hold the item (nothing is
// made then) or a participant fails (what was made goes when the failing step is rolled
// back). Call it inside a command or a sequence.
UID CopyPageItem(const UIDRef& item, const UIDRef& parent, const PMPoint& offset = PMPoint());

}  // namespace host
