/*
 * Gathers the plug-in's implementation records while the module loads and hands them to the host's
 * registry on request. Static initialisers push the records on a linked list, and another static
 * object runs the process hook, which notes the module's own file. The host then gets the plug-in
 * object from GetPlugIn, and RegisterFactories walks the finished list.
 */
#include "core/plugin_entry.h"

#include <algorithm>

#include "core/implementation_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "platform/system.h"

namespace {

// The head lives inside the function so that static initialisers of other source files can push
// nodes, whichever of them runs first.
FactoryNode*& ListHead() {
  static FactoryNode* head = nullptr;
  return head;
}

// The longest module path the process hook reads, in wide characters.
constexpr std::uint32_t kMaxModulePath = 260;

// Windows calls the hook when the module is attached to the process; here the module's
// static initialisation does, with an address inside the module.
struct ProcessAttach {
  ProcessAttach() {
    // The record's address serves as the address inside the module. Taking it also constructs the
    // record before this object is complete, so the record outlives the destructor below.
    DllMain(reinterpret_cast<const void*>(&PlugInResourceFileRecord), kDllProcessAttach, nullptr);
  }
  ~ProcessAttach() {
    DllMain(reinterpret_cast<const void*>(&PlugInResourceFileRecord), kDllProcessDetach, nullptr);
  }
};

}  // namespace

void RegisterFactoryNode(FactoryNode* node, ImplementationID id, CreateImplementationProc create,
                         DestroyImplementationProc destroy, SizeOfImplementationProc sizeOf,
                         void* reserved1, void* reserved2, void* reserved3) {
  node->implementationID = id;
  node->create = create;
  node->destroy = destroy;
  node->sizeOf = sizeOf;
  node->reserved[0] = reserved1;
  node->reserved[1] = reserved2;
  node->reserved[2] = reserved3;
  node->next = ListHead();
  ListHead() = node;
}

FactoryNode* FactoryListHead() {
  return ListHead();
}

const IDFile& PlugIn::GetResourceFile() const {
  return PlugInResourceFileRecord().file;
}

void PlugIn::RegisterFactories(PluginID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(),
                                                 IID_IIMPLEMENTATIONREGISTRY);
  // Without a registry on the session nothing is registered, and the caller is not told.
  if (!registry) return;
  for (FactoryNode* node = ListHead(); node; node = node->next) {
    registry->RegisterImplementation(id, node->implementationID, node->create, node->destroy,
                                     node->sizeOf, node->reserved[0], node->reserved[1],
                                     node->reserved[2]);
  }
}

ResourceFileRecord& PlugInResourceFileRecord() {
  static ResourceFileRecord record;
  return record;
}

int DllMain(const void* module, std::uint32_t reason, void* /*reserved*/) {
  if (reason == kDllProcessAttach) {
    char16_t path[kMaxModulePath + 1] = {};
    std::uint32_t length = platform::GetModuleFileNameW(module, path, kMaxModulePath + 1);
    ResourceFileRecord& record = PlugInResourceFileRecord();
    record = ResourceFileRecord{};
    // The buffer has one element more than the limit, and the length is cut to 260, so a reported
    // length of 261 still gives 260 characters.
    record.file = IDFile(WideString(std::u16string(path, std::min(length, kMaxModulePath))));
  }
  return 1;
}

// Linear search; the first entry with the id is answered, null when there is none.
const ImplementationTableEntry* FindImplementationEntry(ImplementationID id) {
  for (const auto& entry : kImplementationTable) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

namespace {
PlugIn gPlugIn;
ProcessAttach gProcessAttach;
}  // namespace

// The caller gets a pointer to a static object and must not delete it.
extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() {
  return &gPlugIn;
}
