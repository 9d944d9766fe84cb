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
  bool ran = false;       // false: refused (error code already set) or failed by a test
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

  ChangeTracker& changes_;
  AlertService& alerts_;
  ErrorCode errorCode_ = kSuccess;
  std::vector<OpenSequence> open_;             // outermost first
  std::vector<ICommandSequence*> endedEarly_;  // held by their callers only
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
