// Creating and processing commands, and command sequences.
//
// A top-level command sequence (one begun while no sequence, command or transaction is
// open) clears the global error code, and is one undo step per database it changed, under
// its name. Sequences begun inside it fold into it. When the top-level sequence ends while
// the global error code is non-zero, or when the state of it or of a sequence inside it was
// set to failure, its changes are rolled back. A command processed outside any sequence is
// one undo step of its own, rolled back when it fails.
#pragma once

#include "host/base/pm_string.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/ids/db_ids.h"
#include "host/object/ipm_unknown.h"

class ICommandSequence : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICOMMANDSEQUENCE;

  // The undo step's name: for the named sequences a string key, which the host translates
  // when it shows it.
  virtual void SetName(const PMString& name) = 0;
  virtual PMString GetName() const = 0;
  // A sequence that is not undoable keeps its changes but leaves no undo step; the undo
  // history of the databases it changed is cleared. Only a top-level sequence's setting
  // counts.
  virtual void SetUndoable(bool undoable) = 0;
  virtual bool IsUndoable() const = 0;
  // kFailure makes the sequence's end roll the whole top-level step back.
  virtual void SetState(ErrorCode state) = 0;
  virtual ErrorCode GetState() const = 0;
};

namespace CmdUtils {

// A new command of the class, with one reference; null when the class is unknown or has no
// ICommand.
ICommand* CreateCommand(ClassID commandClass);
// Runs the command and answers the global error code after it (0 when it succeeded). The
// command log records its class, items, data and result. While the global error code is
// already non-zero the command is not run (its step fails anyway) and that code is answered.
ErrorCode ProcessCommand(ICommand* command);

// Begins a sequence; answers it with one reference that EndCommandSequence takes back, or
// null when no sequence can be begun.
ICommandSequence* BeginCommandSequence();
// Ends the sequence (and any begun inside it that is still open) and releases it; a null
// sequence is ignored. Answers the global error code at its end.
ErrorCode EndCommandSequence(ICommandSequence* sequence);

// A sequence for a scope: begun by the constructor, ended by the destructor.
class SequenceContext {
 public:
  SequenceContext();
  explicit SequenceContext(const PMString& name);
  ~SequenceContext();
  SequenceContext(const SequenceContext&) = delete;
  SequenceContext& operator=(const SequenceContext&) = delete;

  // The sequence; null when none could be begun.
  ICommandSequence* GetSequence() const { return sequence_; }
  // kSuccess until the state is set (or kFailure when no sequence could be begun).
  ErrorCode State() const;
  void SetState(ErrorCode state);

 private:
  ICommandSequence* sequence_;
};

}  // namespace CmdUtils
