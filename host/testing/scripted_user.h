// The scripted user: one queue of answers, taken in the order the host asks. Each entry
// names the request it answers (an alert or question by kind and, optionally, a piece of
// its text; a folder, file or save-file choice by its title; a dialog by its 'VIEW' number)
// and what the user does.
//
// A dialog's entry is a list of actions (type into an edit box, set a check box, press a
// button, confirm, cancel, ask for an idle tick), done in order while the dialog waits.
// The entry is taken off the queue before its first action, so that an alert or a chooser
// that an action raises takes the next entry, and the dialog's entry then goes on. An
// action on a hidden, disabled or missing widget is refused (a failure; it does nothing)
// and the next action follows. An entry whose actions run out with its dialog still open
// fails, and the host cancels the dialog; actions left when the dialog closes fail too.
//
// A request that finds nothing queued, or an entry for another request at the front of the
// queue, is a script failure. Failures do not throw through the code under test: they are
// recorded and passed to the failure handler (a test fixture turns them into test
// failures), and the host goes on with the default answer (the default button, or cancel).
// Entries left over at the end are a failure too: see VerifyAllConsumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/base/ids.h"
#include "host/ui/user_agent.h"

namespace host::testing {

struct DialogAction {
  enum class Kind {
    kType,
    kSetCheckBox,
    kPress,
    kPressDefault,
    kConfirm,
    kCancel,
    kTick,
    kInspect,
  };
  Kind kind = Kind::kConfirm;
  WidgetID widget;
  std::string text;        // kType, UTF-8
  std::int32_t state = 0;  // kSetCheckBox: 0 off, 1 mixed, 2 on
  std::function<void(IDialog*)> inspect;
};

// The actions of one dialog entry, in order.
class DialogScript {
 public:
  // Types into an edit box, replacing its text; the box's limit cuts what is typed.
  DialogScript& Type(WidgetID widget, std::string utf8);
  DialogScript& SetCheckBox(WidgetID widget, std::int32_t state);
  DialogScript& Press(WidgetID widget);
  DialogScript& PressDefaultButton();
  // The host's default action: OK without a button of the dialog's own.
  DialogScript& Confirm();
  DialogScript& Cancel();
  // One idle tick while the dialog waits.
  DialogScript& Tick();
  // Lets the test look at the waiting dialog (its widgets, its window); no user act.
  DialogScript& Inspect(std::function<void(IDialog* dialog)> look);

  const std::vector<DialogAction>& Actions() const { return actions_; }

 private:
  DialogScript& Add(DialogAction::Kind kind, WidgetID widget = WidgetID{0}, std::string text = {},
                    std::int32_t state = 0);

  std::vector<DialogAction> actions_;
};

struct ScriptEntry {
  UserRequestKind kind = UserRequestKind::kAlert;
  std::optional<AlertKind> alertKind;  // none: any alert or question
  std::string textContains;            // UTF-8; empty: any text
  std::int32_t viewID = 0;             // dialogs
  UserAnswer answer;
};

class ScriptedUser : public UserAgent {
 public:
  using FailureHandler = std::function<void(const std::string& message)>;

  // Presses button n (from 1) of the next alert or question, which must be of the kind
  // and hold the text.
  ScriptedUser& PressButton(AlertKind kind, std::int16_t button, std::string textContains = {});
  // Chooses a folder (a Windows path) in the next folder chooser, or cancels it.
  ScriptedUser& ChooseFolder(std::string windowsPath, std::string titleContains = {});
  ScriptedUser& CancelFolderChooser(std::string titleContains = {});
  // Chooses a file (a Windows path) in the next file chooser, or cancels it.
  ScriptedUser& ChooseFile(std::string windowsPath, std::string titleContains = {});
  ScriptedUser& CancelFileChooser(std::string titleContains = {});
  // Names the file to save (a Windows path) in the next save file chooser, leaving its
  // filter as shown or choosing filter n (from 0), or cancels it.
  ScriptedUser& ChooseSaveFile(std::string windowsPath, std::string titleContains = {});
  ScriptedUser& ChooseSaveFileWithFilter(std::string windowsPath, std::int32_t filterIndex,
                                         std::string titleContains = {});
  ScriptedUser& CancelSaveFileChooser(std::string titleContains = {});
  // Acts in the next modal dialog, which must be of the 'VIEW' number (and hold the text
  // in its title).
  ScriptedUser& Dialog(std::int32_t viewID, DialogScript script, std::string titleContains = {});
  // A dialog entry queued this way confirms the dialog when it presses a button and
  // cancels it otherwise.
  ScriptedUser& Queue(ScriptEntry entry);

  UserAnswer Answer(const UserRequest& request) override;

  std::size_t PendingCount() const { return queue_.size(); }
  // Reports every entry still queued as a failure and drops it.
  void VerifyAllConsumed();

  // Called with each failure as it happens; failures are kept as well.
  void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
  const std::vector<std::string>& Failures() const { return failures_; }
  // Each request answered, described, in order.
  const std::vector<std::string>& Answered() const { return answered_; }

 private:
  struct Pending {
    ScriptEntry entry;
    std::vector<DialogAction> actions;  // dialogs
  };

  void Fail(std::string message);
  UserAnswer ActInDialog(const Pending& pending, const UserRequest& request);

  std::deque<Pending> queue_;
  std::vector<std::string> failures_;
  std::vector<std::string> answered_;
  FailureHandler onFailure_;
};

// vtd's policy: every alert and question is answered with its default button and every
// chooser (folder, file to open, file to save) is declined: a job without a user names no
// file of its own choosing, so nothing is read or written that its command line did not
// name. A modal dialog gets its default button pressed once (the host's
// default action when it has none); a dialog still open after that is cancelled and the
// job fails: Failure() holds the one-line reason. Each answer is written as one line to
// the log, if any.
class DefaultButtonUser : public UserAgent {
 public:
  explicit DefaultButtonUser(std::ostream* log = nullptr) : log_(log) {}

  UserAnswer Answer(const UserRequest& request) override;

  bool Failed() const { return !failure_.empty(); }
  // The first failure; empty when none.
  const std::string& Failure() const { return failure_; }

 private:
  std::ostream* log_;
  std::string failure_;
};

// The answer a request gets when the script cannot give one: its default button, or cancel.
UserAnswer DefaultAnswer(const UserRequest& request);

}  // namespace host::testing
