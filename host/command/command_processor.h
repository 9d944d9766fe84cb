// The session's command processor: the global error code, the open command sequences, and
// the logs that tests read (processed commands; ended sequences). Tests can make a command
// class fail with an error, and make sequences impossible to begin.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_interceptor.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"

namespace host {

class ChangeTracker;
class AlertService;

struct CommandRecord {
  ClassID commandClass;
  PMString name;
  UIDList items;  // as given, before the command ran
  // The command itself, kept so that tests can read its data interfaces and results.
  InterfacePtr<ICommand> command;
  ErrorCode result = kSuccess;
  // False when it was refused (the error code was set already), failed by a test or taken
  // over by an interceptor.
  bool ran = false;
  // The answer of the interceptor that took the command over; kCmdNotHandled when none did.
  InterceptResult intercepted = kCmdNotHandled;
  int sequenceDepth = 0;  // open sequences around it
};

struct SequenceRecord {
  PMString name;
  int depth = 1;  // 1 for a top-level sequence
  bool undoable = true;
  ErrorCode state = kSuccess;       // the state set on it
  ErrorCode errorAtEnd = kSuccess;  // the global error code when it ended
  bool rolledBack = false;          // top level only
};

class CommandProcessor {
 public:
  CommandProcessor(ChangeTracker& changes, AlertService& alerts);
  ~CommandProcessor();
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;

  ErrorCode GlobalErrorCode() const { return errorCode_; }
  void SetGlobalErrorCode(ErrorCode code) { errorCode_ = code; }

  ICommand* CreateCommand(ClassID commandClass);
  ErrorCode Process(ICommand* command);
  ICommandSequence* BeginSequence();
  ErrorCode EndSequence(ICommandSequence* sequence);
  int SequenceDepth() const { return static_cast<int>(open_.size()); }
  // The end of a top-level operation: see host::EndTopLevelOperation.
  void EndTopLevelOperation();

  // Command interceptors (command_interceptor.h).
  void InstallInterceptor(ICommandInterceptor* interceptor);
  void RemoveInterceptor(ICommandInterceptor* interceptor);
  bool IsInterceptorInstalled(const ICommandInterceptor* interceptor) const;
  // Releases every interceptor (the session calls it before plug-in modules close).
  void RemoveAllInterceptors();

  // Test switches. A failing class is not run: processing it sets the error and answers it.
  void SetCommandFailure(ClassID commandClass, ErrorCode error);
  void ClearCommandFailures() { failures_.clear(); }
  void SetRefuseSequences(bool refuse) { refuseSequences_ = refuse; }

  const std::vector<CommandRecord>& CommandLog() const { return commandLog_; }
  void ClearCommandLog() { commandLog_.clear(); }
  const std::vector<SequenceRecord>& SequenceLog() const { return sequenceLog_; }
  void ClearSequenceLog() { sequenceLog_.clear(); }
  // How many failure alerts EndTopLevelOperation has logged.
  std::int32_t FailureAlertCount() const { return failureAlerts_; }

 private:
  struct OpenSequence {
    ICommandSequence* sequence;  // one reference held
    // Begun with no step open: its end decides the step (kept, rolled back, its name).
    bool owner;
  };

  void EndInnermost();
  // The answer of the first interceptor, newest first, that takes the command over.
  InterceptResult Intercept(ICommand* command);

  ChangeTracker& changes_;
  AlertService& alerts_;
  ErrorCode errorCode_ = kSuccess;
  std::vector<OpenSequence> open_;                  // outermost first
  std::vector<ICommandSequence*> endedEarly_;       // held by their callers only
  std::vector<ICommandInterceptor*> interceptors_;  // in install order, one reference each
  // Folded into the top-level sequence: a failed state inside it, and the first name of
  // a command processed in it (the step's name when the sequence has none).
  bool topFailed_ = false;
  PMString topCommandName_;
  std::unordered_map<ClassID, ErrorCode> failures_;
  bool refuseSequences_ = false;
  std::vector<CommandRecord> commandLog_;
  std::vector<SequenceRecord> sequenceLog_;
  std::int32_t failureAlerts_ = 0;
};

}  // namespace host
