// The user, as the host sees it without a screen. Whenever a modal wait runs (an alert, a
// question, a chooser, a modal dialog), the host puts one request to the current user
// agent and goes on with its answer: the scripted user in tests, the command-line policy
// in vtd. Requests and answers are one queue, in the order the host asks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/base/pm_string.h"

class IDialog;

namespace host {

enum class AlertKind { kError, kWarning, kInformation, kQuestion };

enum class UserRequestKind {
  kAlert,         // an alert or a question: press one of its buttons
  kChooseFolder,  // the folder chooser: choose a folder or cancel
  kDialog,        // a modal dialog, by its 'VIEW' resource
  kChooseFile,    // the file-open chooser: choose a file or cancel
  kSaveFile,      // the file-save chooser: name the file to save or cancel
};

// One entry of a file chooser's type list, as the user sees it.
struct UserFileFilter {
  PMString description;
  PMString extension;  // without the dot
};

struct UserRequest {
  UserRequestKind kind = UserRequestKind::kAlert;
  AlertKind alertKind = AlertKind::kError;
  // An alert's message or a chooser's title, as shown.
  PMString text;
  // An alert's buttons as shown: button n is buttons[n - 1]; an empty text is no button.
  std::vector<PMString> buttons;
  std::int16_t defaultButton = 1;  // from 1
  std::int16_t iconType = 0;
  std::int32_t viewID = 0;  // a dialog's 'VIEW' resource
  // A file chooser's type list, the entry shown selected (from 0; -1 when the list is
  // empty), the file name proposed in its name box, and a save dialog's option word as its
  // caller set it (no user agent acts on the options).
  std::vector<UserFileFilter> filters;
  std::int32_t filterIndex = -1;
  PMString defaultName;
  std::uint32_t options = 0;
  // The open dialog of a modal wait, for the agent to act on (host/ui/dialog_user.h);
  // the host cancels it when the agent leaves it open.
  IDialog* dialog = nullptr;
};

struct UserAnswer {
  enum class Action { kPressButton, kChoosePath, kCancel };

  static UserAnswer Press(std::int16_t button) { return {Action::kPressButton, button, {}, -1}; }
  // A file chooser's filter is left as it was shown unless one is given (from 0).
  static UserAnswer Choose(std::string windowsPath, std::int32_t filterIndex = -1) {
    return {Action::kChoosePath, 0, std::move(windowsPath), filterIndex};
  }
  static UserAnswer Cancel() { return {Action::kCancel, 0, {}, -1}; }

  Action action = Action::kCancel;
  std::int16_t button = 0;        // from 1, for kPressButton
  std::string windowsPath;        // UTF-8, for kChoosePath
  std::int32_t filterIndex = -1;  // a file chooser's filter chosen, from 0; -1: as shown
};

class UserAgent {
 public:
  virtual ~UserAgent() = default;
  virtual UserAnswer Answer(const UserRequest& request) = 0;
};

// The agent the host asks; null when none is installed (the host then answers the
// default itself and notes that no user answered).
void SetUserAgent(UserAgent* agent);
UserAgent* CurrentUserAgent();

// Installs an agent for a scope and puts the earlier one back.
class ScopedUserAgent {
 public:
  explicit ScopedUserAgent(UserAgent* agent) : previous_(CurrentUserAgent()) {
    SetUserAgent(agent);
  }
  ~ScopedUserAgent() { SetUserAgent(previous_); }
  ScopedUserAgent(const ScopedUserAgent&) = delete;
  ScopedUserAgent& operator=(const ScopedUserAgent&) = delete;

 private:
  UserAgent* previous_;
};

// One line naming a request, for logs and failure messages: its kind, its text in quotes
// and, for an alert, its buttons; for a file chooser its proposed name and its filters
// when it has them.
std::string Describe(const UserRequest& request);
const char* AlertKindName(AlertKind kind);

}  // namespace host
