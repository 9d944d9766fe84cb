/*
 * Plays a scripted user against the host's requests. The builder calls fill a queue before the
 * code under test runs; Answer compares each request with the front entry through Matches, takes a
 * fitting entry off, and then either checks its plain answer with Misfit or lets ActInDialog run
 * its actions through Perform. Perform and Misfit return a reason, empty on success, which Fail
 * records together with a description of the entry or action. VerifyAllConsumed belongs at the end
 * of a test. DefaultButtonUser keeps no queue and shares only the descriptions and DefaultAnswer.
 */
#include "host/testing/scripted_user.h"

#include "host/ui/dialog.h"
#include "host/ui/dialog_user.h"

namespace host::testing {
namespace {

// Phrased to follow "cannot " in ActInDialog's messages, and also joined with commas there to list
// the actions that were left.
std::string DescribeAction(const DialogAction& action) {
  switch (action.kind) {
    case DialogAction::Kind::kType:
      return "type \"" + action.text + "\" into " + WidgetName(action.widget);
    case DialogAction::Kind::kSetCheckBox:
      return "set " + WidgetName(action.widget) + " to " + std::to_string(action.state);
    case DialogAction::Kind::kPress:
      return "press " + WidgetName(action.widget);
    case DialogAction::Kind::kPressDefault:
      return "press the default button";
    case DialogAction::Kind::kConfirm:
      return "confirm";
    case DialogAction::Kind::kCancel:
      return "cancel";
    case DialogAction::Kind::kTick:
      return "tick";
    case DialogAction::Kind::kInspect:
      return "inspect";
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new kind is not handled above.
  return "act";
}

// Does the action; empty when done, else why not.
std::string Perform(const DialogAction& action, IDialog* dialog) {
  switch (action.kind) {
    case DialogAction::Kind::kType: {
      PMString text(action.text);
      return UserTypeText(dialog, action.widget, text);
    }
    case DialogAction::Kind::kSetCheckBox:
      return UserSetCheckBox(dialog, action.widget, action.state);
    case DialogAction::Kind::kPress:
      return UserPressButton(dialog, action.widget);
    case DialogAction::Kind::kPressDefault:
      return UserPressDefaultButton(dialog);
    case DialogAction::Kind::kConfirm:
      return UserConfirm(dialog);
    case DialogAction::Kind::kCancel:
      return UserCancel(dialog);
    case DialogAction::Kind::kTick:
      // A tick takes no dialog and gives no reason, so it is never refused. If it closes the
      // dialog, ActInDialog notices before the next action.
      UserIdleTick();
      return {};
    case DialogAction::Kind::kInspect:
      // Calling an empty std::function would throw, so an action without one does nothing.
      if (action.inspect) action.inspect(dialog);
      return {};
  }
  return "unknown action";
}

std::string DescribeEntry(const ScriptEntry& entry) {
  std::string line;
  switch (entry.kind) {
    case UserRequestKind::kAlert:
      line = entry.alertKind ? AlertKindName(*entry.alertKind) : "alert or question";
      break;
    case UserRequestKind::kChooseFolder:
      line = "folder chooser";
      break;
    case UserRequestKind::kDialog:
      line = "dialog 'VIEW' " + std::to_string(entry.viewID);
      break;
    case UserRequestKind::kChooseFile:
      line = "file chooser";
      break;
    case UserRequestKind::kSaveFile:
      line = "save file chooser";
      break;
  }
  if (!entry.textContains.empty()) line += " with \"" + entry.textContains + "\"";
  // What the user does in a dialog lies in the action list, which an entry does not hold. Its
  // answer field would print a misleading ", cancel" here.
  if (entry.kind == UserRequestKind::kDialog) return line;
  switch (entry.answer.action) {
    case UserAnswer::Action::kPressButton:
      line += ", press button " + std::to_string(entry.answer.button);
      break;
    case UserAnswer::Action::kChoosePath:
      line += ", choose \"" + entry.answer.windowsPath + "\"";
      // A negative index means that the filter stays as shown; 0 is a real choice and is printed.
      if (entry.answer.filterIndex >= 0) {
        line += " with filter " + std::to_string(entry.answer.filterIndex);
      }
      break;
    case UserAnswer::Action::kCancel:
      line += ", cancel";
      break;
  }
  return line;
}

// The kind must agree first; the alert kind and the view number are then compared only for the
// requests they belong to. The text is a case-sensitive search for a piece of the request's UTF-8
// text, and an empty piece fits any text.
bool Matches(const ScriptEntry& entry, const UserRequest& request) {
  if (entry.kind != request.kind) return false;
  if (entry.kind == UserRequestKind::kAlert && entry.alertKind &&
      *entry.alertKind != request.alertKind) {
    return false;
  }
  if (entry.kind == UserRequestKind::kDialog && entry.viewID != request.viewID) return false;
  return entry.textContains.empty() ||
         request.text.GetUtf8String().find(entry.textContains) != std::string::npos;
}

// Why the answer cannot be given to the request; empty when it can.
std::string Misfit(const UserAnswer& answer, const UserRequest& request) {
  // Checks against what the request really offers, which is not known when the entry is queued.
  switch (request.kind) {
    case UserRequestKind::kAlert: {
      if (answer.action != UserAnswer::Action::kPressButton) return "an alert needs a button";
      const auto count = static_cast<std::int16_t>(request.buttons.size());
      // Buttons count from 1, the vector from 0. With the labels "Yes", "" and "No", buttons 1 and
      // 3 pass, 2 is refused for its empty label, and 0 and 4 are refused before the vector is
      // indexed.
      if (answer.button < 1 || answer.button > count ||
          request.buttons[answer.button - 1].IsEmpty()) {
        return "it has no button " + std::to_string(answer.button);
      }
      return {};
    }
    case UserRequestKind::kChooseFolder:
      // A cancel passes this test and the next one, as it needs no path.
      if (answer.action == UserAnswer::Action::kPressButton) {
        return "a folder chooser is answered with a folder or a cancel";
      }
      if (answer.action == UserAnswer::Action::kChoosePath && answer.windowsPath.empty()) {
        return "the folder to choose is empty";
      }
      return {};
    case UserRequestKind::kChooseFile:
    case UserRequestKind::kSaveFile:
      if (answer.action == UserAnswer::Action::kPressButton) {
        return std::string(request.kind == UserRequestKind::kSaveFile ? "a save file chooser"
                                                                      : "a file chooser") +
               " is answered with a file or a cancel";
      }
      // Only a cancel gets past this point without a path, and it needs neither path nor filter.
      if (answer.action != UserAnswer::Action::kChoosePath) return {};
      if (answer.windowsPath.empty()) return "the file to choose is empty";
      // The size is cast to a signed type so that -1 (leave the filter) stays below it; compared
      // as unsigned, -1 would be refused. Three filters allow 0 to 2, and a request with no
      // filters refuses even 0.
      if (answer.filterIndex >= static_cast<std::int32_t>(request.filters.size())) {
        return "it has no filter " + std::to_string(answer.filterIndex);
      }
      return {};
    // Answer sends dialogs to ActInDialog before it gets to this check.
    case UserRequestKind::kDialog:
      return {};
  }
  return {};
}

}  // namespace

// Everything but an alert, a dialog included, comes back as a cancel.
UserAnswer DefaultAnswer(const UserRequest& request) {
  if (request.kind == UserRequestKind::kAlert) return UserAnswer::Press(request.defaultButton);
  return UserAnswer::Cancel();
}

// The one place where the builder calls append. Text matters only to kType and state only to
// kSetCheckBox; the other kinds leave both at their defaults.
DialogScript& DialogScript::Add(DialogAction::Kind kind, WidgetID widget, std::string text,
                                std::int32_t state) {
  DialogAction action;
  action.kind = kind;
  action.widget = widget;
  action.text = std::move(text);
  action.state = state;
  actions_.push_back(std::move(action));
  return *this;
}

DialogScript& DialogScript::Type(WidgetID widget, std::string utf8) {
  return Add(DialogAction::Kind::kType, widget, std::move(utf8));
}

DialogScript& DialogScript::SetCheckBox(WidgetID widget, std::int32_t state) {
  return Add(DialogAction::Kind::kSetCheckBox, widget, {}, state);
}

DialogScript& DialogScript::Press(WidgetID widget) {
  return Add(DialogAction::Kind::kPress, widget);
}

DialogScript& DialogScript::PressDefaultButton() {
  return Add(DialogAction::Kind::kPressDefault);
}

DialogScript& DialogScript::Confirm() {
  return Add(DialogAction::Kind::kConfirm);
}

DialogScript& DialogScript::Cancel() {
  return Add(DialogAction::Kind::kCancel);
}

DialogScript& DialogScript::Tick() {
  return Add(DialogAction::Kind::kTick);
}

DialogScript& DialogScript::Inspect(std::function<void(IDialog* dialog)> look) {
  // Add has no parameter for the function, so the action is appended first and the function is
  // then put on it; back() is the action just added.
  Add(DialogAction::Kind::kInspect);
  actions_.back().inspect = std::move(look);
  return *this;
}

ScriptedUser& ScriptedUser::PressButton(AlertKind kind, std::int16_t button,
                                        std::string textContains) {
  // The button number is not checked until the request arrives, in Misfit. The 0 is the view
  // number, which Matches reads only for dialogs.
  return Queue(ScriptEntry{UserRequestKind::kAlert, kind, std::move(textContains), 0,
                           UserAnswer::Press(button)});
}

ScriptedUser& ScriptedUser::ChooseFolder(std::string windowsPath, std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kChooseFolder, std::nullopt, std::move(titleContains),
                           0, UserAnswer::Choose(std::move(windowsPath))});
}

ScriptedUser& ScriptedUser::CancelFolderChooser(std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kChooseFolder, std::nullopt, std::move(titleContains),
                           0, UserAnswer::Cancel()});
}

ScriptedUser& ScriptedUser::ChooseFile(std::string windowsPath, std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kChooseFile, std::nullopt, std::move(titleContains), 0,
                           UserAnswer::Choose(std::move(windowsPath))});
}

ScriptedUser& ScriptedUser::CancelFileChooser(std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kChooseFile, std::nullopt, std::move(titleContains), 0,
                           UserAnswer::Cancel()});
}

ScriptedUser& ScriptedUser::ChooseSaveFile(std::string windowsPath, std::string titleContains) {
  // The -1 stands for "leave the filter as shown", as Misfit and DescribeEntry read it.
  return ChooseSaveFileWithFilter(std::move(windowsPath), -1, std::move(titleContains));
}

ScriptedUser& ScriptedUser::ChooseSaveFileWithFilter(std::string windowsPath,
                                                     std::int32_t filterIndex,
                                                     std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kSaveFile, std::nullopt, std::move(titleContains), 0,
                           UserAnswer::Choose(std::move(windowsPath), filterIndex)});
}

ScriptedUser& ScriptedUser::CancelSaveFileChooser(std::string titleContains) {
  return Queue(ScriptEntry{UserRequestKind::kSaveFile, std::nullopt, std::move(titleContains), 0,
                           UserAnswer::Cancel()});
}

ScriptedUser& ScriptedUser::Dialog(std::int32_t viewID, DialogScript script,
                                   std::string titleContains) {
  // Goes round Queue, which would replace the script with a single action. The cancel only fills
  // the answer field: ActInDialog works from the actions alone.
  queue_.push_back(Pending{ScriptEntry{UserRequestKind::kDialog, std::nullopt,
                                       std::move(titleContains), viewID, UserAnswer::Cancel()},
                           script.Actions()});
  return *this;
}

ScriptedUser& ScriptedUser::Queue(ScriptEntry entry) {
  std::vector<DialogAction> actions;
  // Answer plays a dialog entry from its actions, so the plain answer is turned into one action
  // here. The button's number is not looked at: Press(2) confirms just as Press(1) does. For other
  // kinds the list stays empty.
  if (entry.kind == UserRequestKind::kDialog) {
    DialogAction action;
    action.kind = entry.answer.action == UserAnswer::Action::kPressButton
                      ? DialogAction::Kind::kConfirm
                      : DialogAction::Kind::kCancel;
    actions.push_back(std::move(action));
  }
  queue_.push_back(Pending{std::move(entry), std::move(actions)});
  return *this;
}

// Every path returns a cancel, even when the script closed the dialog by confirming it. A script
// that went wrong therefore shows only through Fail, not in the result.
UserAnswer ScriptedUser::ActInDialog(const Pending& pending, const UserRequest& request) {
  const std::string dialogName = "dialog 'VIEW' " + std::to_string(request.viewID);
  IDialog* dialog = request.dialog;
  if (!dialog) {
    Fail("the host asked for " + dialogName + " without the dialog to act on");
    return DefaultAnswer(request);
  }
  // These belong to Answer's local entry, not to the queue, so a nested request that pops the
  // queue leaves this loop's list alone.
  const auto& actions = pending.actions;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Tested before each action because the one before may have closed the dialog. With the
    // actions confirm and tick, a confirm that closes it leaves i at 1, and the message lists
    // "tick".
    if (!dialog->IsOpen()) {
      std::string left;
      for (std::size_t j = i; j < actions.size(); ++j)
        left += (j > i ? ", " : "") + DescribeAction(actions[j]);
      Fail(dialogName + " closed before the entry's last actions: " + left);
      return UserAnswer::Cancel();
    }
    // An alert or chooser raised by the action calls Answer again before this returns.
    const std::string reason = Perform(actions[i], dialog);
    if (!reason.empty())
      Fail("cannot " + DescribeAction(actions[i]) + " in " + dialogName + ": " + reason);
  }
  // Also catches an empty script, for which the loop above does not run at all.
  if (dialog->IsOpen()) {
    Fail("the entry for " + dialogName + " ran out of actions with the dialog still open");
    return UserAnswer::Cancel();
  }
  return UserAnswer::Cancel();
}

UserAnswer ScriptedUser::Answer(const UserRequest& request) {
  // Described up front, as each outcome below uses the text in a failure or in the list of
  // answered requests.
  const std::string asked = Describe(request);
  // Must come before the front entry is looked at: front() on an empty deque is undefined.
  if (queue_.empty()) {
    Fail("the host asked with nothing queued: " + asked);
    return DefaultAnswer(request);
  }
  if (!Matches(queue_.front().entry, request)) {
    // The entry stays: it may be meant for a later request.
    Fail("the host asked " + asked + "; the next entry is " + DescribeEntry(queue_.front().entry));
    return DefaultAnswer(request);
  }
  // Taken off before the answer is given, so that a request raised while it acts (an
  // alert while a dialog validates) takes the next entry.
  Pending pending = std::move(queue_.front());
  queue_.pop_front();
  if (request.kind == UserRequestKind::kDialog) {
    // Recorded before the actions run, so that a dialog stands ahead of the alerts it raises. It
    // counts as answered even if some of its actions then fail.
    answered_.push_back(asked);
    return ActInDialog(pending, request);
  }
  const ScriptEntry& entry = pending.entry;
  const std::string misfit = Misfit(entry.answer, request);
  // Unlike an entry for another request, this one was meant for the request and is used up. The
  // request is not listed as answered.
  if (!misfit.empty()) {
    Fail("cannot " + DescribeEntry(entry) + " for " + asked + ": " + misfit);
    return DefaultAnswer(request);
  }
  answered_.push_back(asked);
  return entry.answer;
}

void ScriptedUser::VerifyAllConsumed() {
  // Each entry is described while it is still in the queue, then dropped. Afterwards the queue is
  // empty, so a second call reports nothing.
  while (!queue_.empty()) {
    Fail("never asked for: " + DescribeEntry(queue_.front().entry));
    queue_.pop_front();
  }
}

void ScriptedUser::Fail(std::string message) {
  // Stored before the handler runs, so a handler that reads Failures() finds the new message
  // there.
  failures_.push_back(message);
  if (onFailure_) onFailure_(failures_.back());
}

UserAnswer DefaultButtonUser::Answer(const UserRequest& request) {
  // A dialog request that comes without its dialog falls through to the default answer: it is
  // logged as declined and does not set the failure.
  if (request.kind == UserRequestKind::kDialog && request.dialog) {
    IDialog* dialog = request.dialog;
    // An ID of 0 means that the dialog names no default button; the host's default action is used
    // instead.
    const bool hasDefault = dialog->GetDefaultButton() != WidgetID{0};
    const std::string reason = hasDefault ? UserPressDefaultButton(dialog) : UserConfirm(dialog);
    const std::string name = "dialog 'VIEW' " + std::to_string(request.viewID);
    const std::string pressed = hasDefault
                                    ? "default button " + WidgetName(dialog->GetDefaultButton())
                                    : std::string("default action");
    // Success is judged by whether the dialog closed, not by the reason. A reason is only added to
    // the failure text when the dialog is still open.
    if (dialog->IsOpen()) {
      // Later failures do not overwrite the first one, though each still gets its log line.
      if (failure_.empty()) {
        failure_ = name + " stayed open after its " + pressed +
                   (reason.empty() ? std::string() : " (" + reason + ")") + ": cancelled";
      }
      if (log_) *log_ << Describe(request) << ": " << pressed << ", still open: cancelled\n";
      return UserAnswer::Cancel();
    }
    if (log_) *log_ << Describe(request) << ": " << pressed << "\n";
    // The same answer as for a dialog that stayed open; callers tell the two apart with Failed().
    return UserAnswer::Cancel();
  }
  const UserAnswer answer = DefaultAnswer(request);
  if (log_) {
    *log_ << Describe(request) << ": "
          << (answer.action == UserAnswer::Action::kPressButton
                  ? "button " + std::to_string(answer.button)
                  : std::string("declined"))
          << '\n';
  }
  return answer;
}

}  // namespace host::testing
