/*
 * Turns changes to a database's objects into records, gathers the records into steps and replays
 * them for undo and redo. NewUID, DeleteUID, SaveStateForUndo and RecordChange all end in
 * AddRecord, which fills the pending step and enlists the database with the change tracker. The
 * tracker's outermost close calls EndPendingStep, which keeps the step, keeps its changes without
 * undo, or rolls them back. References carry the ownership: the object table holds one on each
 * live object and each record holds one more, so a deleted object survives while a step can still
 * bring it back. A replay sets replaying_, so changes made during it add no records.
 */
#include "host/db/database.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "host/db/persist.h"
#include "host/object/host_object.h"
#include "host/session/session.h"

namespace host {
namespace {

struct Location {
  Database* database;
  UID uid;
};

// Which database holds each persistent object now. An object belongs to one database at a
// time; deleted objects that only undo steps keep have no entry.
std::unordered_map<const HostObject*, Location>& Locations() {
  // One map serves all databases, which lets Locate start from an object alone. Attach and Detach
  // must keep it in step with each database's own table.
  static std::unordered_map<const HostObject*, Location> locations;
  return locations;
}

// A reference held on a host object for as long as a record lives.
class HeldObject {
 public:
  // Pairs one AddRef with one Release. A copy would release the same reference twice, so copying
  // is deleted.
  explicit HeldObject(const HostObject* object) : object_(object) { object_->AddRef(); }
  ~HeldObject() { object_->Release(); }
  HeldObject(const HeldObject&) = delete;
  HeldObject& operator=(const HeldObject&) = delete;
  const HostObject* get() const { return object_; }

 private:
  const HostObject* object_;
};

}  // namespace

// Undo and Redo are given the database because creation and deletion records change its object
// table; the other kinds ignore it.
class Database::Record {
 public:
  virtual ~Record() = default;
  virtual void Undo(Database& database) = 0;
  virtual void Redo(Database& database) = 0;
};

namespace {

// The saved state of one implementation. Undo and redo both swap it with the state the
// implementation has then, so the step keeps what the other direction needs.
class StateRecord final : public Database::Record {
 public:
  StateRecord(const HostObject* object, IPMPersist* implementation,
              std::unique_ptr<PersistState> saved)
      : object_(object), implementation_(implementation), saved_(std::move(saved)) {}

  void Undo(Database&) override { Swap(); }
  void Redo(Database&) override { Swap(); }

 private:
  // Example: state A was saved and the object now holds B. Undo takes B, restores A and keeps B;
  // redo then takes A, restores B and keeps A. The current state must be taken before the restore
  // overwrites it.
  void Swap() {
    std::unique_ptr<PersistState> now = implementation_->SaveState();
    if (saved_) implementation_->RestoreState(*saved_);
    saved_ = std::move(now);
  }

  HeldObject object_;  // keeps the implementation alive
  IPMPersist* implementation_;
  std::unique_ptr<PersistState> saved_;
};

// A change the implementation recorded itself.
class ChangeRecord final : public Database::Record {
 public:
  ChangeRecord(const HostObject* object, std::unique_ptr<Database::Change> change)
      : object_(object), change_(std::move(change)) {}
  void Undo(Database&) override { change_->Undo(); }
  void Redo(Database&) override { change_->Redo(); }

 private:
  HeldObject object_;
  std::unique_ptr<Database::Change> change_;
};

}  // namespace

// Stands outside the unnamed namespace because the header befriends host::CreateRecord; inside it,
// this would be a different class without access to Attach and Detach.
class CreateRecord final : public Database::Record {
 public:
  CreateRecord(UID uid, const HostObject* object) : uid_(uid), object_(object) {}
  void Undo(Database& database) override { database.Detach(uid_); }
  void Redo(Database& database) override { database.Attach(uid_, object_.get()); }

 private:
  UID uid_;
  HeldObject object_;
};

// The mirror of CreateRecord, and outside the unnamed namespace for the same reason. Undo attaches
// the very object that was deleted, so its state and identity return with it.
class DeleteRecord final : public Database::Record {
 public:
  DeleteRecord(UID uid, const HostObject* object) : uid_(uid), object_(object) {}
  void Undo(Database& database) override { database.Attach(uid_, object_.get()); }
  void Redo(Database& database) override { database.Detach(uid_); }

 private:
  UID uid_;
  HeldObject object_;
};

// --- ChangeTracker ---------------------------------------------------------------------

ChangeTracker::~ChangeTracker() {
  // A database that outlives the tracker goes on without one: its transactions do nothing and each
  // recorded change becomes a step of its own.
  for (Database* database : databases_) database->tracker_ = nullptr;
}

// Example: after two Opens the first Close takes the depth from 2 to 1 and returns, so its end and
// name have no effect. The second reaches 0, and its end and name apply to every enlisted
// database.
void ChangeTracker::Close(StepEnd end, const PMString& name) {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  // The list is emptied before any step ends, so a database that enlists during the loop goes into
  // a fresh list rather than the one being walked.
  std::vector<Database*> pending = std::move(pending_);
  pending_.clear();
  for (Database* database : pending) database->EndPendingStep(end, name);
}

void ChangeTracker::Enlist(Database* database) {
  pending_.push_back(database);
}

void ChangeTracker::Register(Database* database) {
  databases_.push_back(database);
}

void ChangeTracker::Unregister(Database* database) {
  std::erase(databases_, database);
  std::erase(pending_, database);
}

// --- Database --------------------------------------------------------------------------

namespace {
// Null without a current session; the database then closes its steps itself in AddRecord.
ChangeTracker* CurrentTracker() {
  Session* session = Session::Current();
  return session ? &session->Changes() : nullptr;
}
}  // namespace

Database::Database(std::string label) : Database(CurrentTracker(), std::move(label)) {}

Database::Database(ChangeTracker* tracker, std::string label)
    : tracker_(tracker), label_(std::move(label)) {
  if (tracker_) tracker_->Register(this);
}

Database::~Database() {
  if (tracker_) tracker_->Unregister(this);
  replaying_ = true;
  // The table and the locations are emptied before anything is released, so code run by a dying
  // object finds no entry here. The table's own references go last, after those held by the steps.
  std::map<UID, const HostObject*> objects = std::move(objects_);
  objects_.clear();
  for (const auto& [uid, object] : objects) Locations().erase(object);
  pending_.reset();
  undo_.clear();
  redo_.clear();
  for (const auto& [uid, object] : objects) object->Release();
}

// The UID must be free: an entry already there would be overwritten without its reference being
// released. Callers pass a new UID, one checked by LoadUID, or one that an earlier Detach freed.
void Database::Attach(UID uid, const HostObject* object) {
  ++changeCount_;
  object->AddRef();
  objects_[uid] = object;
  Locations()[object] = Location{this, uid};
}

// The reference is released last, since it may be the final one and the object may go with it. By
// then neither table names the object.
void Database::Detach(UID uid) {
  auto it = objects_.find(uid);
  if (it == objects_.end()) return;
  ++changeCount_;
  const HostObject* object = it->second;
  objects_.erase(it);
  Locations().erase(object);
  object->Release();
}

UID Database::NewUID(ClassID classID) {
  Session* session = Session::Current();
  if (!session || !session->Classes().IsDefined(classID)) return kInvalidUID;
  auto* object = new HostObject(classID, &session->Classes(), &session->Registry());
  object->AddRef();  // held until the records below hold it
  // The counter never goes back, so undoing a creation leaves a gap and redo can reattach the
  // object under the same UID.
  const UID uid(nextUID_++);
  Attach(uid, object);
  AddRecord(std::make_unique<CreateRecord>(uid, object), nullptr);
  object->Release();
  return uid;
}

bool Database::LoadUID(UID uid, ClassID classID) {
  Session* session = Session::Current();
  if (uid == kInvalidUID || objects_.count(uid) || !session ||
      !session->Classes().IsDefined(classID)) {
    return false;
  }
  auto* object = new HostObject(classID, &session->Classes(), &session->Registry());
  Attach(uid, object);
  // Keeps later UIDs clear of loaded ones. With the counter at 3, loading UID 7 moves it to 8, and
  // loading 5 afterwards leaves it at 8.
  nextUID_ = std::max(nextUID_, uid.Get() + 1);
  return true;
}

bool Database::DeleteUID(UID uid) {
  auto it = objects_.find(uid);
  if (it == objects_.end()) return false;
  // The record takes its reference before Detach gives up the table's; in the other order the
  // object could be destroyed first.
  auto record = std::make_unique<DeleteRecord>(uid, it->second);
  Detach(uid);
  AddRecord(std::move(record), nullptr);
  return true;
}

bool Database::IsValidUID(UID uid) const {
  return objects_.count(uid) != 0;
}

ClassID Database::GetClass(UID uid) const {
  auto it = objects_.find(uid);
  return it == objects_.end() ? kInvalidClass : it->second->GetClass();
}

IPMUnknown* Database::Instantiate(UID uid, InterfaceID interfaceID) const {
  auto it = objects_.find(uid);
  return it == objects_.end() ? nullptr : it->second->QueryInterface(interfaceID);
}

std::vector<UID> Database::GetUIDs() const {
  std::vector<UID> uids;
  uids.reserve(objects_.size());
  for (const auto& entry : objects_) uids.push_back(entry.first);
  return uids;
}

Database* Database::Locate(const IPMUnknown* object, UID* uid) {
  const HostObject* host = HostObject::Of(object);
  if (!host) return nullptr;
  auto it = Locations().find(host);
  if (it == Locations().end()) return nullptr;
  if (uid) *uid = it->second.uid;
  return it->second.database;
}

// Opens a level of the session's step, not one for this database alone, so changes to other
// databases meanwhile fall into the same step.
void Database::BeginTransaction() {
  if (tracker_) tracker_->Open();
}

void Database::EndTransaction() {
  if (tracker_) tracker_->Close(StepEnd::kKeep, PMString());
}

// The first state saved in a step is the one undo must reach, so later calls for the same
// implementation add no record. They still raise the change count, so kept answers are seen as
// outdated.
void Database::SaveStateForUndo(const HostObject* object, IPMPersist* implementation) {
  ++changeCount_;
  if (replaying_) return;
  if (pending_ && pending_->saved.count(implementation)) return;
  AddRecord(std::make_unique<StateRecord>(object, implementation, implementation->SaveState()),
            implementation);
}

void Database::RecordChange(const HostObject* object, std::unique_ptr<Change> change) {
  ++changeCount_;
  if (replaying_ || !object || !change) return;
  AddRecord(std::make_unique<ChangeRecord>(object, std::move(change)), nullptr);
}

// Passing `saved` marks that implementation as already stored in this step; creations, deletions
// and recorded changes pass null.
void Database::AddRecord(std::unique_ptr<Record> record, const IPMPersist* saved) {
  if (replaying_) return;
  // A change outside every command, sequence and transaction is a step of its own.
  const bool ownStep = !tracker_ || !tracker_->IsOpen();
  if (ownStep && tracker_) tracker_->Open();
  if (!pending_) {
    pending_ = std::make_unique<Step>();
    // Reached once per pending step, so the tracker lists a database once however many records
    // follow.
    if (tracker_) tracker_->Enlist(this);
  }
  pending_->records.push_back(std::move(record));
  if (saved) pending_->saved.insert(saved);
  // With nothing open, the depth goes from 0 to 1 above and back to 0 here, which ends the step at
  // once as one unnamed undo step with a single record.
  if (ownStep) {
    if (tracker_) {
      tracker_->Close(StepEnd::kKeep, PMString());
    } else {
      EndPendingStep(StepEnd::kKeep, PMString());
    }
  }
}

// Order matters when records depend on each other. If a step created an object and then saved its
// state, undo restores the state first and detaches the object after; redo attaches it before
// restoring.
void Database::Replay(Step& step, bool undo) {
  ++changeCount_;
  replaying_ = true;
  if (undo) {
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) (*it)->Undo(*this);
  } else {
    for (auto& record : step.records) record->Redo(*this);
  }
  replaying_ = false;
}

void Database::EndPendingStep(StepEnd end, const PMString& name) {
  std::unique_ptr<Step> step = std::move(pending_);
  if (!step) return;
  // The set serves to avoid double saves while the step is pending; a finished step needs just its
  // records.
  step->saved.clear();
  // Steps that are dropped go only after the lists are changed: releasing their objects may
  // run code that looks at this database.
  std::vector<std::unique_ptr<Step>> dropped;
  switch (end) {
    case StepEnd::kKeep:
      // A new change makes the redo steps invalid, since they start from a state that has been
      // left.
      dropped = std::move(redo_);
      redo_.clear();
      step->name = name;
      undo_.push_back(std::move(step));
      modified_ = true;
      break;
    case StepEnd::kKeepNotUndoable:
      // The saved states of the other steps no longer lead from what is here now.
      dropped = std::move(redo_);
      redo_.clear();
      for (auto& earlier : undo_) dropped.push_back(std::move(earlier));
      undo_.clear();
      dropped.push_back(std::move(step));
      modified_ = true;
      break;
    case StepEnd::kRollBack:
      // Back where the step began: the undo and redo lists hold as they were.
      Replay(*step, /*undo=*/true);
      dropped.push_back(std::move(step));
      break;
  }
}

bool Database::CanUndo() const {
  // An open step may hold changes newer than the last kept step, and replaying beneath them would
  // restore states out of order.
  return !undo_.empty() && !(tracker_ && tracker_->IsOpen());
}

bool Database::CanRedo() const {
  return !redo_.empty() && !(tracker_ && tracker_->IsOpen());
}

bool Database::Undo() {
  if (!CanUndo()) return false;
  std::unique_ptr<Step> step = std::move(undo_.back());
  undo_.pop_back();
  Replay(*step, /*undo=*/true);
  // The same step object moves across, its records now holding what redo needs. Unlike a new
  // change, this leaves the other redo steps in place.
  redo_.push_back(std::move(step));
  modified_ = true;
  return true;
}

bool Database::Redo() {
  if (!CanRedo()) return false;
  std::unique_ptr<Step> step = std::move(redo_.back());
  redo_.pop_back();
  Replay(*step, /*undo=*/false);
  undo_.push_back(std::move(step));
  modified_ = true;
  return true;
}

PMString Database::GetUndoName() const {
  return undo_.empty() ? PMString() : undo_.back()->name;
}

PMString Database::GetRedoName() const {
  return redo_.empty() ? PMString() : redo_.back()->name;
}

std::size_t Database::UndoStepSize() const {
  return undo_.empty() ? 0 : undo_.back()->records.size();
}

void Database::ClearUndoHistory() {
  // The steps are destroyed when these locals go out of scope, after both lists are empty, so code
  // run by released objects sees no history. A pending step is not touched.
  std::vector<std::unique_ptr<Step>> undo = std::move(undo_);
  std::vector<std::unique_ptr<Step>> redo = std::move(redo_);
  undo_.clear();
  redo_.clear();
}

}  // namespace host
