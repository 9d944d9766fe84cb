// Persistent implementations. An implementation of a persistent object (one that a
// database holds by UID) keeps its state in one place: ReadWrite(IPMStream*) reads and
// writes it. Before it changes its state it calls PreDirty(), which saves the current state
// into the open undo step, once per step; undo and rollback put that state back.
//
// The saved state is the bytes ReadWrite writes, unless the implementation keeps a state of
// its own: the host's model objects, which have a readable form instead of a stream, answer
// SaveState and RestoreState with a copy of their data (ValueState below).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_stream.h"
#include "host/db/uid_ref.h"
#include "host/object/cpm_unknown.h"

namespace host {

// One implementation's saved state, opaque to the database.
class PersistState {
 public:
  virtual ~PersistState() = default;
};

// A saved state that is a copy of the implementation's data.
template <class T>
class ValueState final : public PersistState {
 public:
  explicit ValueState(T saved) : value(std::move(saved)) {}
  T value;
};

}  // namespace host

// The persistent side of an implementation (a mixin beside its interface).
class IPMPersist {
 public:
  virtual ~IPMPersist() = default;

  // Reads the state from a reading stream or writes it to a writing stream. The default
  // holds no state.
  virtual void ReadWrite(IPMStream* stream);

  // The state as it is now, for undo. By default the bytes ReadWrite writes.
  virtual std::unique_ptr<host::PersistState> SaveState();
  // Puts a state that SaveState answered back. By default ReadWrite reads those bytes.
  virtual void RestoreState(const host::PersistState& state);
};

namespace host {

// Saves the implementation's state into the open undo step of the database that holds its
// object, unless this step saved it already. An object that no database holds (a command's
// data, an object not yet added or already deleted) saves nothing. Outside every command,
// sequence and transaction the save is an undo step of its own.
void PreDirty(const IPMUnknown* object, IPMPersist* implementation);

struct PersistentInterface {
  InterfaceID interfaceID;
  IPMPersist* implementation;  // owned by the object
};
// The persistent implementations of an object, in the order of its class's interfaces,
// each created now if it was not yet: what a file of the database holds of the object.
std::vector<PersistentInterface> PersistentInterfacesOf(const IPMUnknown* object);

}  // namespace host

// The base of a persistent implementation: CPMUnknown<T> with PreDirty and the object's
// database and UID.
template <class T>
class CPMPersist : public CPMUnknown<T>, public IPMPersist {
 public:
  explicit CPMPersist(IPMUnknown* boss) : CPMUnknown<T>(boss) {}

  // Call before every change of this implementation's state.
  void PreDirty() { host::PreDirty(this->GetBoss(), this); }
  // The database that holds the object; null when none does.
  IDataBase* GetDataBase() const;
  UID GetUID() const;
  UIDRef GetUIDRef() const { return UIDRef(GetDataBase(), GetUID()); }
};

// The database and UID of a persistent object's interface (null and kInvalidUID for an
// object that no database holds).
IDataBase* GetDataBase(const IPMUnknown* object);
UID GetUID(const IPMUnknown* object);
UIDRef GetUIDRef(const IPMUnknown* object);

template <class T>
IDataBase* CPMPersist<T>::GetDataBase() const {
  return ::GetDataBase(this->GetBoss());
}
template <class T>
UID CPMPersist<T>::GetUID() const {
  return ::GetUID(this->GetBoss());
}
