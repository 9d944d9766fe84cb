// The host's own implementations and classes register themselves at load, as a plug-in's
// do, so the session's registry and class table hold them before anything is created.
#pragma once

#include "host/ids/host_class_ids.h"
#include "host/object/class_table.h"
#include "host/object/cpm_unknown.h"
#include "host/object/implementation_registry.h"

namespace host {

struct HostImplementationNode {
  ImplementationID id;
  CreateImplementationProc create;
  DestroyImplementationProc destroy;
  SizeOfImplementationProc sizeOf;
  HostImplementationNode* next;
};

using HostClassDefiner = void (*)(ClassTable& classes);
struct HostClassNode {
  HostClassDefiner define;
  HostClassNode* next;
};

void PushHostImplementation(HostImplementationNode* node);
void PushHostClasses(HostClassNode* node);
// Called by the session: registers every host implementation and defines every host class.
void RegisterHostImplementations(ImplementationRegistry& registry);
void DefineHostClasses(ClassTable& classes);

template <class Impl>
struct HostImplementationRegistrar {
  explicit HostImplementationRegistrar(ImplementationID id)
      : node{id, &CreateImplementationOf<Impl>, &DestroyImplementationOf<Impl>,
             &SizeOfImplementation<Impl>, nullptr} {
    PushHostImplementation(&node);
  }
  HostImplementationNode node;
};

struct HostClassRegistrar {
  explicit HostClassRegistrar(HostClassDefiner define) : node{define, nullptr} {
    PushHostClasses(&node);
  }
  HostClassNode node;
};

}  // namespace host

#define VTD_HOST_CONCAT2(a, b) a##b
#define VTD_HOST_CONCAT(a, b) VTD_HOST_CONCAT2(a, b)
// Registers a host implementation class under its ImplementationID.
#define HOST_REGISTER_IMPLEMENTATION(Impl, implementationID)                   \
  static ::host::HostImplementationRegistrar<Impl> VTD_HOST_CONCAT(gHostImpl_, \
                                                                   __LINE__)(implementationID)
// Registers a function that defines host classes in the class table.
#define HOST_DEFINE_CLASSES(definer) \
  static ::host::HostClassRegistrar VTD_HOST_CONCAT(gHostClasses_, __LINE__)(definer)
