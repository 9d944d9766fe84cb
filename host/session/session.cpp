#include "host/session/session.h"

#include <algorithm>

#include "host/command/command_processor.h"
#include "host/db/change_tracker.h"
#include "host/db/database.h"
#include "host/db/workspace.h"
#include "host/doc/document_list.h"
#include "host/ids/host_class_ids.h"
#include "host/ids/host_interface_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/utils.h"
#include "host/resources/string_tables.h"
#include "host/script/script_manager.h"
#include "host/session/active_context.h"
#include "host/session/application.h"
#include "host/session/idle_tasks.h"
#include "host/session/memory_service.h"
#include "host/session/plugin_loader.h"
#include "host/ui/alerts.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace host {
namespace {

Session* gCurrent = nullptr;

class SessionImpl : public CPMUnknown<ISession> {
 public:
  explicit SessionImpl(IPMUnknown* boss) : CPMUnknown<ISession>(boss) {}

  IWorkspace* QueryWorkspace() const override {
    Database& workspace = Session::Current()->WorkspaceDatabase();
    return static_cast<IWorkspace*>(workspace.Instantiate(workspace.GetRootUID(), IID_IWORKSPACE));
  }
  IActiveContext* GetActiveContext() const override {
    Session* session = Session::Current();
    return session ? session->ActiveContext() : nullptr;
  }
};
HOST_REGISTER_IMPLEMENTATION(SessionImpl, kSessionImpl);

class ApplicationImpl : public CPMUnknown<IApplication> {
 public:
  explicit ApplicationImpl(IPMUnknown* boss) : CPMUnknown<IApplication>(boss) {}
  std::uint32_t GetProductCode() const override { return kHostProductCode; }
};
HOST_REGISTER_IMPLEMENTATION(ApplicationImpl, kApplicationImpl);

// The registry as plug-ins reach it: interface 260 of the session.
class ImplementationRegistryImpl : public CPMUnknown<IImplementationRegistry> {
 public:
  explicit ImplementationRegistryImpl(IPMUnknown* boss)
      : CPMUnknown<IImplementationRegistry>(boss) {}

  void RegisterImplementation(PluginID plugin, ImplementationID id, CreateImplementationProc create,
                              DestroyImplementationProc destroy, SizeOfImplementationProc sizeOf,
                              void*, void*, void*) override {
    Session::Current()->Registry().Register(plugin, id, create, destroy, sizeOf);
  }
  bool IsRegistered(ImplementationID id) const override {
    return Session::Current()->Registry().Find(id) != nullptr;
  }
  PluginID OwnerOf(ImplementationID id) const override {
    const auto* record = Session::Current()->Registry().Find(id);
    return record ? record->plugin : kInvalidPlugin;
  }
  std::int32_t CountRegistered(PluginID plugin) const override {
    return Session::Current()->Registry().CountRegistered(plugin);
  }
  std::int32_t CountRegistrationCalls(PluginID plugin) const override {
    return Session::Current()->Registry().CountRegistrationCalls(plugin);
  }
};
HOST_REGISTER_IMPLEMENTATION(ImplementationRegistryImpl, kImplementationRegistryImpl);

void DefineSessionClass(ClassTable& classes) {
  classes.Define(ClassDefinition{kSessionBoss,
                                 kInvalidClass,
                                 "kSessionBoss",
                                 {{IID_ISESSION, kSessionImpl},
                                  {IID_IIMPLEMENTATIONREGISTRY, kImplementationRegistryImpl},
                                  {IID_IMEMORYSERVICE, kMemoryServiceImpl},
                                  {IID_IAPPLICATION, kApplicationImpl}}});
  // Its interfaces are the utilities each area adds.
  classes.Define(ClassDefinition{kUtilsBoss, kInvalidClass, "kUtilsBoss", {}});
}
HOST_DEFINE_CLASSES(DefineSessionClass);

bool TranslateFromSession(std::string_view key, std::u16string& translation) {
  return gCurrent && gCurrent->Strings().Translate(key, translation);
}

}  // namespace

Session::Session(SessionOptions options) : options_(std::move(options)) {
  previous_ = gCurrent;
  gCurrent = this;

  platform::SetUserFolder(options_.userFolder);
  std::error_code ec;
  platform::CreateFolders("C:\\", ec);
  platform::CreateFolders(std::string(platform::kApplicationFolder) + "\\Plug-Ins", ec);
  platform::CreateFolders(platform::kRoamingAppDataFolder, ec);

  memory_ = std::make_unique<MemoryService>();
  idleTasks_ = std::make_unique<IdleTaskScheduler>();
  strings_ = std::make_unique<StringTables>();
  alerts_ = std::make_unique<AlertService>();
  plugIns_ = std::make_unique<PlugInLoader>(*this);

  RegisterHostImplementations(registry_);
  DefineHostClasses(classes_);
  changes_ = std::make_unique<ChangeTracker>();
  commands_ = std::make_unique<CommandProcessor>(*changes_, *alerts_);
  workspace_ = CreateWorkspaceDatabase(*changes_);
  documents_ = std::make_unique<DocumentList>(*this);
  scripts_ = std::make_unique<ScriptManager>();
  sessionObject_ = static_cast<ISession*>(CreateObject(kSessionBoss, IID_ISESSION));
  utilities_ = new HostObject(kUtilsBoss, &classes_, &registry_);
  utilities_->AddRef();
  SetUtilitiesObject(utilities_);
  activeContext_ =
      static_cast<IActiveContext*>(CreateObject(kActiveContextBoss, IID_IACTIVECONTEXT));
  SetStringTranslator(&TranslateFromSession);
}

Session::~Session() {
  // Plug-ins shut down while the session object and its services still stand; their
  // modules close only after the last host object that may hold their implementations.
  plugIns_->Shutdown();
  idleTasks_->UninstallAll();
  // Open documents hold objects with plug-in implementations; they go without signals.
  documents_.reset();
  // The command log, the interceptors and the workspace hold objects with plug-in
  // implementations.
  commands_->ClearCommandLog();
  commands_->RemoveAllInterceptors();
  workspace_.reset();
  if (activeContext_) activeContext_->Release();
  activeContext_ = nullptr;
  if (sessionObject_) sessionObject_->Release();
  sessionObject_ = nullptr;
  utilities_->Release();
  SetUtilitiesObject(previous_ ? previous_->utilities_ : nullptr);
  plugIns_->UnloadAll();
  plugIns_.reset();
  commands_.reset();
  changes_.reset();
  alerts_.reset();
  idleTasks_.reset();
  strings_.reset();
  memory_.reset();
  gCurrent = previous_;
  if (!gCurrent) SetStringTranslator(nullptr);
}

Session* Session::Current() {
  return gCurrent;
}

IPMUnknown* Session::CreateObject(ClassID classID, InterfaceID interfaceID) {
  if (!classes_.IsDefined(classID) ||
      std::find(failingClasses_.begin(), failingClasses_.end(), classID) != failingClasses_.end())
    return nullptr;
  auto* object = new HostObject(classID, &classes_, &registry_);
  object->AddRef();  // held for the query below
  IPMUnknown* result = object->QueryInterface(interfaceID);
  object->Release();  // the query's reference, if any, keeps it alive
  return result;
}

void Session::SetCreateObjectFails(ClassID classID, bool fails) {
  auto it = std::find(failingClasses_.begin(), failingClasses_.end(), classID);
  if (fails && it == failingClasses_.end()) failingClasses_.push_back(classID);
  if (!fails && it != failingClasses_.end()) failingClasses_.erase(it);
}

}  // namespace host

bool ProductUtils::GetProductName(std::uint32_t productCode, PMString& name) {
  if (productCode != kHostProductCode) return false;
  name = PMString("Host");
  name.SetTranslatable(false);
  return true;
}

ISession* GetExecutionContextSession() {
  host::Session* session = host::Session::Current();
  return session ? session->SessionObject() : nullptr;
}
