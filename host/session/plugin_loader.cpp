#include "host/session/plugin_loader.h"

#include <algorithm>

#include "host/base/file_utils.h"
#include "host/ids/script_ids.h"
#include "host/resources/plugin_resources.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/session/startup_shutdown.h"
#include "platform/modules.h"

namespace host {
namespace {

// The folder part of a Windows path, without the separator.
std::string FolderOf(const std::string& path) {
  auto pos = path.find_last_of("\\/");
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

}  // namespace

PlugInLoader::~PlugInLoader() {
  UnloadAll();
}

bool PlugInLoader::Load(const std::string& windowsModulePath, std::string& error) {
  void* handle = platform::LoadLibraryW(windowsModulePath, error);
  if (!handle) return false;
  auto getPlugIn =
      reinterpret_cast<GetPlugInProc>(platform::GetProcAddress(handle, kGetPlugInSymbol));
  IPlugIn* plugIn = getPlugIn ? getPlugIn() : nullptr;
  if (!plugIn) {
    error = windowsModulePath + ": the module has no plug-in object";
    platform::FreeLibrary(handle);
    return false;
  }
  LoadedPlugIn loaded;
  loaded.modulePath = windowsModulePath;
  loaded.plugIn = plugIn;
  loaded.handle = handle;
  if (!Register(loaded, error)) {
    platform::FreeLibrary(handle);
    return false;
  }
  plugIns_.push_back(std::move(loaded));
  return true;
}

bool PlugInLoader::Attach(IPlugIn* plugIn, std::string& error) {
  if (!plugIn) {
    error = "no plug-in object";
    return false;
  }
  LoadedPlugIn loaded;
  loaded.modulePath = plugIn->GetResourceFile().GetUtf8Path();
  loaded.plugIn = plugIn;
  if (!Register(loaded, error)) return false;
  plugIns_.push_back(std::move(loaded));
  return true;
}

bool PlugInLoader::Register(LoadedPlugIn& loaded, std::string& error) {
  IPlugIn* plugIn = loaded.plugIn;
  if (!plugIn->CanLoad() || !plugIn->IsCompatible()) {
    error = loaded.modulePath + ": the plug-in declines to load";
    return false;
  }
  std::string resourceFile = plugIn->GetResourceFile().GetUtf8Path();
  loaded.resourceFolder = FolderOf(resourceFile) + "\\resources";

  PlugInResources resources;
  if (!ReadPlugInResources(loaded.resourceFolder, resources, error)) return false;
  if (Find(resources.id)) {
    error = resources.name + ": a plug-in with this ID is already loaded";
    return false;
  }
  loaded.name = resources.name;
  loaded.id = resources.id;

  plugIn->SetPluginID(resources.id);
  plugIn->RegisterFactories(resources.id);

  ClassTable& classes = session_.Classes();
  for (auto& definition : resources.classes) {
    bool offersStartup = std::any_of(
        definition.entries.begin(), definition.entries.end(),
        [](const ClassEntry& entry) { return entry.interfaceID == IID_ISTARTUPSHUTDOWN; });
    if (offersStartup) loaded.startupServices.push_back(definition.id);
    loaded.classes.push_back(definition.id);
    classes.Define(std::move(definition));
  }
  for (const auto& [target, entry] : resources.addIns) classes.AddIn(target, entry);

  // A class that names an implementation nobody registered is found here, not at its
  // first use.
  auto problems = classes.Validate(session_.Registry());
  if (!problems.empty()) {
    error = resources.name + ": " + problems.front();
    if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
    return false;
  }
  for (const ScriptProviderEntry& provider : resources.scriptProviders) {
    const auto interfaces = classes.InterfacesOf(provider.providerClass);
    if (std::none_of(interfaces.begin(), interfaces.end(), [](const ClassEntry& entry) {
          return entry.interfaceID == IID_ISCRIPTPROVIDER;
        })) {
      error = resources.name + ": the script provider of '" +
              FourCharText(provider.property.Get()) + "' on '" +
              FourCharText(provider.objectType.Get()) + "' is a class without IScriptProvider";
      return false;
    }
  }
  loaded.scriptProviders = std::move(resources.scriptProviders);

  session_.Strings().Load(loaded.resourceFolder + "\\strings",
                          session_.Options().interfaceLanguage);
  return true;
}

void PlugInLoader::Startup() {
  if (started_) return;
  started_ = true;
  for (const auto& loaded : plugIns_) {
    for (ClassID service : loaded.startupServices) {
      auto* startup = static_cast<IStartupShutdownService*>(
          session_.CreateObject(service, IID_ISTARTUPSHUTDOWN));
      if (!startup) continue;
      startup->Startup();
      services_.push_back(startup);
    }
  }
}

void PlugInLoader::Shutdown() {
  if (!started_) return;
  started_ = false;
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) {
    static_cast<IStartupShutdownService*>(*it)->Shutdown();
  }
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->Release();
  services_.clear();
}

void PlugInLoader::UnloadAll() {
  Shutdown();
  for (auto it = plugIns_.rbegin(); it != plugIns_.rend(); ++it) {
    if (!it->handle) continue;
    session_.Registry().Forget(it->id);
    platform::FreeLibrary(it->handle);
  }
  plugIns_.clear();
}

const LoadedPlugIn* PlugInLoader::Find(PluginID id) const {
  for (const auto& loaded : plugIns_) {
    if (loaded.id == id) return &loaded;
  }
  return nullptr;
}

}  // namespace host
