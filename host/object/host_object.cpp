#include "host/object/host_object.h"

#include <algorithm>
#include <utility>

#include "host/ids/host_interface_ids.h"
#include "host/object/implementation_registry.h"
#include "host/session/session.h"

namespace {
// Answered by every host object with the object itself, so that host code can get from any
// interface pointer back to the object.
constexpr InterfaceID kSelfIID{0x00FF00FF};
}  // namespace

HostObject::HostObject(ClassID classID, const ClassTable* classes,
                       const ImplementationRegistry* registry)
    : classID_(classID), classes_(classes), registry_(registry) {
  RefreshSlots();
}

HostObject::~HostObject() {
  // Later slots may hold earlier ones, so they go first.
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
    if (it->instance) {
      IPMUnknown* instance = std::exchange(it->instance, nullptr);
      registry_->Destroy(it->implementationID, instance);
    }
  }
}

void HostObject::RefreshSlots() const {
  if (!classes_ || (refreshed_ && generation_ == classes_->Generation())) return;
  refreshed_ = true;
  generation_ = classes_->Generation();
  for (const auto& entry : classes_->InterfacesOf(classID_)) {
    auto it = std::find_if(slots_.begin(), slots_.end(),
                           [&](const Slot& slot) { return slot.interfaceID == entry.interfaceID; });
    if (it == slots_.end()) {
      slots_.push_back(Slot{entry.interfaceID, entry.implementationID});
    } else if (!it->instance) {
      it->implementationID = entry.implementationID;
    }
  }
}

const HostObject::Slot* HostObject::FindSlot(InterfaceID interfaceID) const {
  for (const auto& slot : slots_) {
    if (slot.interfaceID == interfaceID) return &slot;
  }
  return nullptr;
}

IPMUnknown* HostObject::QueryInterface(InterfaceID interfaceID) const {
  if (interfaceID == kSelfIID) {
    AddRef();
    return const_cast<HostObject*>(this);
  }
  if (destroying_) return nullptr;
  if (std::find(absent_.begin(), absent_.end(), interfaceID) != absent_.end()) return nullptr;
  const Slot* slot = FindSlot(interfaceID);
  if (!slot) {
    RefreshSlots();
    slot = FindSlot(interfaceID);
    if (!slot) return nullptr;
  }
  if (!slot->instance) {
    slot->instance = registry_->Create(slot->implementationID, const_cast<HostObject*>(this));
    if (!slot->instance) return nullptr;
  }
  AddRef();
  return slot->instance;
}

void HostObject::AddRef() const {
  ++refCount_;
}

void HostObject::Release() const {
  if (--refCount_ == 0 && !destroying_) {
    destroying_ = true;
    // Implementations that add and release references while they are destroyed must not
    // bring the count to zero a second time.
    refCount_ = 1;
    delete this;
  }
}

bool HostObject::HasInterface(InterfaceID interfaceID) const {
  RefreshSlots();
  return FindSlot(interfaceID) != nullptr;
}

void HostObject::SetInterfaceAbsent(InterfaceID interfaceID, bool absent) {
  auto it = std::find(absent_.begin(), absent_.end(), interfaceID);
  if (absent && it == absent_.end()) absent_.push_back(interfaceID);
  if (!absent && it != absent_.end()) absent_.erase(it);
}

const HostObject* HostObject::Of(const IPMUnknown* anyInterface) {
  if (!anyInterface) return nullptr;
  IPMUnknown* self = anyInterface->QueryInterface(kSelfIID);
  if (!self) return nullptr;
  auto* object = static_cast<HostObject*>(self);
  object->Release();
  return object;
}

IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID) {
  host::Session* session = host::Session::Current();
  if (!session) return nullptr;
  return session->CreateObject(classID, interfaceID);
}

ClassID GetClass(const IPMUnknown* object) {
  const HostObject* host = HostObject::Of(object);
  return host ? host->GetClass() : kInvalidClass;
}
