// Loads plug-in modules as the host does: opens the module, asks GetPlugIn for its
// plug-in object, gives it its plug-in ID from its resources, lets it register its
// implementations, reads its classes and string tables, and runs its start-up services.
#pragma once

#include <string>
#include <vector>

#include "host/base/ids.h"
#include "host/object/iplugin.h"
#include "host/resources/plugin_resources.h"

class IPMUnknown;

namespace host {

class Session;

struct LoadedPlugIn {
  std::string modulePath;      // Windows path of the module
  std::string resourceFolder;  // Windows path of the folder its resources are read from
  std::string name;
  PluginID id;
  IPlugIn* plugIn = nullptr;
  void* handle = nullptr;
  std::vector<ClassID> classes;          // the classes its resources define
  std::vector<ClassID> startupServices;  // the classes that offer start-up and shut-down
  std::vector<ScriptProviderEntry> scriptProviders;  // in the order of its resources
};

class PlugInLoader {
 public:
  explicit PlugInLoader(Session& session) : session_(session) {}
  ~PlugInLoader();
  PlugInLoader(const PlugInLoader&) = delete;
  PlugInLoader& operator=(const PlugInLoader&) = delete;

  // False with a one-line reason when the module cannot be loaded or its resources are
  // wrong (a class naming an implementation that nobody registered, or a script provider
  // naming a class that offers no script provider, among others).
  bool Load(const std::string& windowsModulePath, std::string& error);
  // Registers an already loaded plug-in object (one linked into the process, as engine
  // tests do) exactly as Load does after opening a module.
  bool Attach(IPlugIn* plugIn, std::string& error);

  // Start-up services of every plug-in in load order; shut-down services in reverse.
  void Startup();
  void Shutdown();
  // Releases the objects still held and closes the modules.
  void UnloadAll();

  const std::vector<LoadedPlugIn>& PlugIns() const { return plugIns_; }
  const LoadedPlugIn* Find(PluginID id) const;

 private:
  bool Register(LoadedPlugIn& loaded, std::string& error);

  Session& session_;
  std::vector<LoadedPlugIn> plugIns_;
  std::vector<IPMUnknown*> services_;  // start-up services, held until shut-down
  bool started_ = false;
};

}  // namespace host
