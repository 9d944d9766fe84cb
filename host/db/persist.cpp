/*
 * Gives implementations their default undo state and answers which database and UID stand behind
 * an interface. By default a state is the bytes that ReadWrite puts into a memory stream, and
 * restoring feeds those bytes to the same ReadWrite, so one method has to serve both directions in
 * the same order. PreDirty and the lookups at the end all start from Database::Locate, which also
 * tells whether a database holds the object.
 */
#include "host/db/persist.h"

#include <cstdint>
#include <vector>

#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/session/session.h"

namespace {
using BytesState = host::ValueState<std::vector<std::uint8_t>>;
}  // namespace

void IPMPersist::ReadWrite(IPMStream*) {}

std::unique_ptr<host::PersistState> IPMPersist::SaveState() {
  MemoryWriteStream stream;
  ReadWrite(&stream);
  return std::make_unique<BytesState>(stream.Bytes());
}

void IPMPersist::RestoreState(const host::PersistState& state) {
  const auto* bytes = dynamic_cast<const BytesState*>(&state);
  // A state of another type is ignored, so an implementation that overrides SaveState with its own
  // type has to override RestoreState as well.
  if (!bytes) return;
  MemoryReadStream stream(bytes->value.data(), bytes->value.size());
  ReadWrite(&stream);
}

namespace host {

void PreDirty(const IPMUnknown* object, IPMPersist* implementation) {
  Database* database = Database::Locate(object, nullptr);
  if (!database) return;
  database->SaveStateForUndo(HostObject::Of(object), implementation);
}

std::vector<PersistentInterface> PersistentInterfacesOf(const IPMUnknown* object) {
  std::vector<PersistentInterface> found;
  const HostObject* host = HostObject::Of(object);
  Session* session = Session::Current();
  if (!host || !session) return found;
  for (const ClassEntry& entry : session->Classes().InterfacesOf(host->GetClass())) {
    IPMUnknown* implementation = host->QueryInterface(entry.interfaceID);
    if (!implementation) continue;
    if (auto* persist = dynamic_cast<IPMPersist*>(implementation)) {
      // The pointer carries no reference of its own and is good only while the caller holds the
      // object.
      found.push_back(PersistentInterface{entry.interfaceID, persist});
    }
    implementation->Release();  // the caller's reference keeps the object
  }
  return found;
}

}  // namespace host

IDataBase* GetDataBase(const IPMUnknown* object) {
  return host::Database::Locate(object, nullptr);
}

UID GetUID(const IPMUnknown* object) {
  UID uid = kInvalidUID;
  host::Database::Locate(object, &uid);
  return uid;
}

UIDRef GetUIDRef(const IPMUnknown* object) {
  UID uid = kInvalidUID;
  IDataBase* database = host::Database::Locate(object, &uid);
  return UIDRef(database, uid);
}
