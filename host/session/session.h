// The host session: the one application-wide object of the host process. It owns the class
// table and the implementation registry, the session object that plug-ins query for their
// services (GetExecutionContextSession), the utilities object (Utils<T>), the memory
// service, the idle tasks, the string tables, the alerts and the loaded plug-ins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ids/host_interface_ids.h"
#include "host/object/class_table.h"
#include "host/object/implementation_registry.h"
#include "host/object/ipm_unknown.h"

class HostObject;
class IActiveContext;
class IWorkspace;

class ISession : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISESSION;
  // The session workspace (the root of the workspace database), with a reference added.
  virtual IWorkspace* QueryWorkspace() const = 0;
  // The active context (active_context.h); no reference is added. Null only while the
  // session is being made or ends.
  virtual IActiveContext* GetActiveContext() const = 0;
};

// The session object; null outside a session.
ISession* GetExecutionContextSession();

namespace host {

class MemoryService;
class IdleTaskScheduler;
class StringTables;
class AlertService;
class PlugInLoader;
class ChangeTracker;
class Database;
class CommandProcessor;
class DocumentList;
class ScriptManager;

struct SessionOptions {
  // The native folder that stands for drive C: (the host's application folder and the
  // roaming application-data folder lie in it). Created when missing.
  std::string userFolder;
  // The host's interface language, as the host names it.
  std::string interfaceLanguage = "English";
};

class Session {
 public:
  explicit Session(SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The session that is running; null when none is.
  static Session* Current();

  const SessionOptions& Options() const { return options_; }
  ClassTable& Classes() { return classes_; }
  const ClassTable& Classes() const { return classes_; }
  ImplementationRegistry& Registry() { return registry_; }
  const ImplementationRegistry& Registry() const { return registry_; }

  // The session object, as plug-ins see it.
  ISession* SessionObject() const { return sessionObject_; }
  // The active context object; null while the session is being made or ends.
  IActiveContext* ActiveContext() const { return activeContext_; }

  // Creates an object of a class and answers one interface of it with one reference.
  IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID);
  // Tests make CreateObject of a class fail (it answers null, as for an unknown class), to
  // reach the paths where creating an object fails. Objects that a database creates or
  // loads are not affected.
  void SetCreateObjectFails(ClassID classID, bool fails);

  MemoryService& Memory() { return *memory_; }
  IdleTaskScheduler& IdleTasks() { return *idleTasks_; }
  StringTables& Strings() { return *strings_; }
  AlertService& Alerts() { return *alerts_; }
  PlugInLoader& PlugIns() { return *plugIns_; }
  // The open undo step that every database of the session shares.
  ChangeTracker& Changes() { return *changes_; }
  // The session workspace's database: in memory for the session, never saved.
  Database& WorkspaceDatabase() { return *workspace_; }
  // Commands, command sequences and the global error code.
  CommandProcessor& Commands() { return *commands_; }
  // The application's document list and the document operations.
  DocumentList& Documents() { return *documents_; }
  // The script providers.
  ScriptManager& Scripts() { return *scripts_; }

 private:
  SessionOptions options_;
  ClassTable classes_;
  ImplementationRegistry registry_;
  std::vector<ClassID> failingClasses_;
  std::unique_ptr<MemoryService> memory_;
  std::unique_ptr<IdleTaskScheduler> idleTasks_;
  std::unique_ptr<StringTables> strings_;
  std::unique_ptr<AlertService> alerts_;
  std::unique_ptr<PlugInLoader> plugIns_;
  std::unique_ptr<ChangeTracker> changes_;
  std::unique_ptr<CommandProcessor> commands_;
  std::unique_ptr<Database> workspace_;
  std::unique_ptr<DocumentList> documents_;
  std::unique_ptr<ScriptManager> scripts_;
  ISession* sessionObject_ = nullptr;
  HostObject* utilities_ = nullptr;  // one reference held
  IActiveContext* activeContext_ = nullptr;
  Session* previous_ = nullptr;
};

}  // namespace host
