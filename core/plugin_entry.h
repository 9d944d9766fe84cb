// The plug-in's entry: the registration list of its implementations, the one plug-in
// object that GetPlugIn answers, and the module's process hook that records the module's
// own file as the file the host reads the plug-in's resources from.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/object/cpm_unknown.h"
#include "host/object/implementation_registry.h"
#include "host/object/iplugin.h"

// One static record per implementation class, never freed.
struct FactoryNode {
  ImplementationID implementationID;
  CreateImplementationProc create = nullptr;
  DestroyImplementationProc destroy = nullptr;
  SizeOfImplementationProc sizeOf = nullptr;
  void* reserved[3] = {nullptr, nullptr, nullptr};
  FactoryNode* next = nullptr;
};

// Fills the node and pushes it at the head of the registration list.
void RegisterFactoryNode(FactoryNode* node, ImplementationID id, CreateImplementationProc create,
                         DestroyImplementationProc destroy, SizeOfImplementationProc sizeOf,
                         void* reserved1, void* reserved2, void* reserved3);
// The newest node; the list runs from the last registered node to the first.
FactoryNode* FactoryListHead();

class PlugIn : public IPlugIn {
 public:
  PlugIn() = default;
  bool CanLoad() override { return true; }
  bool IsCompatible() override { return true; }
  bool CanUnload() override { return false; }
  bool HasResources() override { return true; }
  void Terminate() override {}

  PluginID GetPluginID() const override { return pluginID_; }
  void SetPluginID(PluginID id) override { pluginID_ = id; }
  const IDFile& GetResourceFile() const override;
  void RegisterFactories(PluginID id) override;
  ~PlugIn() override = default;

 private:
  PluginID pluginID_;
};

// The record of the file that holds the plug-in's resources.
struct ResourceFileRecord {
  IDFile file;
  std::uint32_t type = 0;
  std::uint32_t creator = 0;
};
ResourceFileRecord& PlugInResourceFileRecord();

// The reasons the process hook is called with, as on Windows.
enum : std::uint32_t {
  kDllProcessDetach = 0,
  kDllProcessAttach = 1,
  kDllThreadAttach = 2,
  kDllThreadDetach = 3,
};
// The module's process hook; `module` is any address inside the module.
int DllMain(const void* module, std::uint32_t reason, void* reserved);

extern "C" IPlugIn* GetPlugIn();

#define VORA_CONCAT2(a, b) a##b
#define VORA_CONCAT(a, b) VORA_CONCAT2(a, b)
// Places the registration record of an implementation class on the list at load.
#define CREATE_PMINTERFACE(Impl, implementationID)                                        \
  namespace {                                                                             \
  FactoryNode VORA_CONCAT(gFactoryNode_, __LINE__);                                       \
  const bool VORA_CONCAT(gFactoryRegistered_, __LINE__) =                                 \
      (RegisterFactoryNode(&VORA_CONCAT(gFactoryNode_, __LINE__), implementationID,       \
                           &CreateImplementationOf<Impl>, &DestroyImplementationOf<Impl>, \
                           &SizeOfImplementation<Impl>, nullptr, nullptr, nullptr),       \
       true);                                                                             \
  }
