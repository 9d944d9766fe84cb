// A database: the persistent objects of one document, or of the session's workspace, by
// UID, with their undo history. An object is a host object of a class of the class table,
// created by the database and kept alive by it (and, once deleted, by the undo steps that
// can bring it back). UIDs count from 1 and are never given out twice.
//
// Changes: creating and deleting objects and every PreDirty of their implementations are
// recorded in the session's open step (ChangeTracker) and become, per database, one undo
// step when it ends. Undo and redo cost in proportion to what the step changed: a saved
// state per changed implementation, and the objects created or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/db/change_tracker.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class HostObject;
class IPMPersist;

namespace host {

class Database {
 public:
  // A database whose changes join the current session's open step. `label` names it in
  // logs ("workspace", a document's name).
  explicit Database(std::string label = {});
  Database(ChangeTracker* tracker, std::string label);
  // Releases every object it holds, those that only its undo history keeps included.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Label() const { return label_; }

  // --- objects -------------------------------------------------------------------------
  // Creates an object of the class under a new UID; kInvalidUID when the class is unknown.
  UID NewUID(ClassID classID);
  // Deletes the object; undo brings the same object back. False when there is none.
  bool DeleteUID(UID uid);
  bool IsValidUID(UID uid) const;
  // kInvalidClass when there is no such object.
  ClassID GetClass(UID uid) const;
  // An interface of the object, with a reference added; null when the object or the
  // interface is missing.
  IPMUnknown* Instantiate(UID uid, InterfaceID interfaceID) const;
  // Every UID held now, ascending.
  std::vector<UID> GetUIDs() const;
  std::size_t Count() const { return objects_.size(); }

  // Loading a saved database: creates the object at its saved UID, outside undo. False
  // when the UID is 0 or taken, or the class is unknown.
  bool LoadUID(UID uid, ClassID classID);
  // The UID the next NewUID gives.
  UID PeekNextUID() const { return UID(nextUID_); }

  // The file the database was read from or last saved to (its system file), and the file it
  // stands in for when it has none of its own (its alternate file); empty when none.
  const IDFile& GetSysFile() const { return sysFile_; }
  void SetSysFile(const IDFile& file) { sysFile_ = file; }
  const IDFile& GetAlternateFile() const { return alternateFile_; }
  void SetAlternateFile(const IDFile& file) { alternateFile_ = file; }

  // The root object (a document, the workspace); kInvalidUID until set.
  UID GetRootUID() const { return root_; }
  void SetRootUID(UID uid) { root_ = uid; }

  // --- transactions ----------------------------------------------------------------------
  // A change without a command: inside an open command or sequence it joins that step;
  // outside one it is one unnamed undo step of its own. Nests; DatabaseTransaction is the
  // scoped form.
  void BeginTransaction();
  void EndTransaction();

  // --- undo ------------------------------------------------------------------------------
  // Nothing is undone or redone while a step is open.
  bool CanUndo() const;
  bool CanRedo() const;
  // Undoes the last kept step: its saved states are put back, its created objects leave
  // and its deleted objects return. The step moves to the redo list.
  bool Undo();
  bool Redo();
  // The names of the steps that Undo and Redo would take; empty when there is none.
  PMString GetUndoName() const;
  PMString GetRedoName() const;
  std::size_t UndoDepth() const { return undo_.size(); }
  std::size_t RedoDepth() const { return redo_.size(); }
  // The number of changes (saved states, creations, deletions) in the step Undo would take,
  // 0 without one.
  std::size_t UndoStepSize() const;
  void ClearUndoHistory();

  // Grows with every change of the objects: one created or deleted, a state saved for undo,
  // a change recorded, a step undone, redone or rolled back. What answers from the objects'
  // state and keeps its answers compares it to see whether they still hold.
  std::uint64_t ChangeCount() const { return changeCount_; }

  // Changed since the flag was last cleared (by a kept step, an undo or a redo).
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // --- recording ------------------------------------------------------------------------
  // Saves the implementation's state into the pending step unless saved there already (the
  // work of PreDirty).
  void SaveStateForUndo(const HostObject* object, IPMPersist* implementation);

  // A change that an implementation records itself, for a state too large to save whole
  // (a story's text): the change undoes and redoes its own part, and the step replays its
  // records in reverse on undo and in order on redo, so each finds the state it left. An
  // implementation that records changes never saves its state through PreDirty.
  class Change {
   public:
    virtual ~Change() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
  };
  // Adds the change, made already, to the pending step (a step of its own outside every
  // command, sequence and transaction). The step keeps the object alive.
  void RecordChange(const HostObject* object, std::unique_ptr<Change> change);

  // The database and UID of a persistent object; null when no database holds it.
  static Database* Locate(const IPMUnknown* object, UID* uid);

  class Record;

 private:
  friend class ChangeTracker;
  struct Step {
    PMString name;
    std::vector<std::unique_ptr<Record>> records;
    std::unordered_set<const IPMPersist*> saved;  // implementations saved in this step
  };

  void AddRecord(std::unique_ptr<Record> record, const IPMPersist* saved);
  // Ends the pending step (called by the tracker).
  void EndPendingStep(StepEnd end, const PMString& name);
  void Attach(UID uid, const HostObject* object);
  void Detach(UID uid);
  // Undoes or redoes the records of a step, in reverse or in order.
  void Replay(Step& step, bool undo);
  friend class CreateRecord;
  friend class DeleteRecord;

  ChangeTracker* tracker_;
  std::string label_;
  std::map<UID, const HostObject*> objects_;  // one reference held on each
  std::uint32_t nextUID_ = 1;
  UID root_ = kInvalidUID;
  IDFile sysFile_;
  IDFile alternateFile_;
  std::unique_ptr<Step> pending_;
  std::vector<std::unique_ptr<Step>> undo_;  // last step at the back
  std::vector<std::unique_ptr<Step>> redo_;  // next step at the back
  bool modified_ = false;
  std::uint64_t changeCount_ = 0;
  // Set while steps are replayed or the database goes away: nothing is recorded then.
  bool replaying_ = false;
};

// A database transaction for a scope.
class DatabaseTransaction {
 public:
  explicit DatabaseTransaction(IDataBase* database) : database_(database) {
    if (database_) database_->BeginTransaction();
  }
  ~DatabaseTransaction() { End(); }
  DatabaseTransaction(const DatabaseTransaction&) = delete;
  DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;
  // Ends it before the scope does.
  void End() {
    if (database_) database_->EndTransaction();
    database_ = nullptr;
  }

 private:
  IDataBase* database_;
};

}  // namespace host

// An interface of the object a reference names (InstantiateUID<IFoo>(ref) or with an
// explicit interface ID); empty when the object or the interface is missing.
template <class T>
InterfacePtr<T> InstantiateUID(const UIDRef& ref, InterfaceID interfaceID = T::kDefaultIID) {
  IDataBase* database = ref.GetDataBase();
  if (!database) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(database->Instantiate(ref.GetUID(), interfaceID)));
}

// The interface of every object of the list, in its order. False when an object is missing
// or lacks the interface; the list answered then stops before it.
template <class T>
bool InstantiateEach(const UIDList& items, std::vector<InterfacePtr<T>>& found,
                     InterfaceID interfaceID = T::kDefaultIID) {
  found.clear();
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<T> one = InstantiateUID<T>(items.GetRef(i), interfaceID);
    if (!one) return false;
    found.push_back(std::move(one));
  }
  return true;
}
