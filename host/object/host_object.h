// A host object ("boss"): one class from the class table, its implementations created on
// first query through the implementation registry and destroyed with the object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/object/class_table.h"
#include "host/object/ipm_unknown.h"

class ImplementationRegistry;

class HostObject final : public IPMUnknown {
 public:
  HostObject(ClassID classID, const ClassTable* classes, const ImplementationRegistry* registry);
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  IPMUnknown* QueryInterface(InterfaceID interfaceID) const override;
  void AddRef() const override;
  void Release() const override;

  ClassID GetClass() const { return classID_; }
  std::int32_t RefCount() const { return refCount_; }
  // Whether the class aggregates the interface, whatever a test made absent.
  bool HasInterface(InterfaceID interfaceID) const;
  // Tests make an interface absent to reach the paths where a query fails.
  void SetInterfaceAbsent(InterfaceID interfaceID, bool absent);

  // The host object an interface pointer belongs to.
  static const HostObject* Of(const IPMUnknown* anyInterface);
  static HostObject* Of(IPMUnknown* anyInterface) {
    return const_cast<HostObject*>(Of(static_cast<const IPMUnknown*>(anyInterface)));
  }

 private:
  ~HostObject() override;

  struct Slot {
    InterfaceID interfaceID;
    ImplementationID implementationID;
    mutable IPMUnknown* instance = nullptr;
  };

  // Takes in interfaces that the class table gained since the slots were made.
  void RefreshSlots() const;
  const Slot* FindSlot(InterfaceID interfaceID) const;

  ClassID classID_;
  const ClassTable* classes_;
  mutable std::uint64_t generation_ = 0;
  mutable bool refreshed_ = false;
  mutable std::vector<Slot> slots_;
  std::vector<InterfaceID> absent_;
  const ImplementationRegistry* registry_;
  mutable std::int32_t refCount_ = 0;
  mutable bool destroying_ = false;
};

// Creates an object of the class and answers the interface with one reference; null when
// the class is unknown or lacks the interface.
IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID);

// The class of the host object an interface belongs to; kInvalidClass for null or for an
// interface that belongs to no host object.
ClassID GetClass(const IPMUnknown* object);

template <class T>
T* CreateObject2(ClassID classID, InterfaceID interfaceID = T::kDefaultIID) {
  return static_cast<T*>(CreateObject(classID, interfaceID));
}
