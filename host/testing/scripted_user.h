// The scripted user: one queue of answers, taken in the order the host asks. Each entry
// names the request it answers (an alert or question by kind and, optionally, a piece of
// its text; a folder choice; a dialog by its 'VIEW' number) and what the user does.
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

#include "host/ui/user_agent.h"

namespace host::testing {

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
  void Fail(std::string message);

  std::deque<ScriptEntry> queue_;
  std::vector<std::string> failures_;
  std::vector<std::string> answered_;
  FailureHandler onFailure_;
};

// vtd's policy: every alert and question is answered with its default button and every
// chooser or dialog is declined; each answer is written as one line to the log, if any.
class DefaultButtonUser : public UserAgent {
 public:
  explicit DefaultButtonUser(std::ostream* log = nullptr) : log_(log) {}

  UserAnswer Answer(const UserRequest& request) override;

 private:
  std::ostream* log_;
};

// The answer a request gets when the script cannot give one: its default button, or cancel.
UserAnswer DefaultAnswer(const UserRequest& request);

}  // namespace host::testing
