#include "host/object/host_registration.h"

namespace host {
namespace {
HostImplementationNode*& ImplementationHead() {
  static HostImplementationNode* head = nullptr;
  return head;
}
HostClassNode*& ClassHead() {
  static HostClassNode* head = nullptr;
  return head;
}
}  // namespace

void PushHostImplementation(HostImplementationNode* node) {
  node->next = ImplementationHead();
  ImplementationHead() = node;
}

void PushHostClasses(HostClassNode* node) {
  node->next = ClassHead();
  ClassHead() = node;
}

void RegisterHostImplementations(ImplementationRegistry& registry) {
  for (auto* node = ImplementationHead(); node; node = node->next) {
    registry.Register(kHostPluginID, node->id, node->create, node->destroy, node->sizeOf);
  }
}

void DefineHostClasses(ClassTable& classes) {
  for (auto* node = ClassHead(); node; node = node->next) node->define(classes);
}

}  // namespace host
