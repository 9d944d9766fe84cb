#include "host/testing/scripted_user.h"

namespace host::testing {
namespace {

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
  }
  if (!entry.textContains.empty()) line += " with \"" + entry.textContains + "\"";
  switch (entry.answer.action) {
    case UserAnswer::Action::kPressButton:
      line += ", press button " + std::to_string(entry.answer.button);
      break;
    case UserAnswer::Action::kChoosePath:
      line += ", choose \"" + entry.answer.windowsPath + "\"";
      break;
    case UserAnswer::Action::kCancel:
      line += ", cancel";
      break;
  }
  return line;
}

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
  switch (request.kind) {
    case UserRequestKind::kAlert: {
      if (answer.action != UserAnswer::Action::kPressButton) return "an alert needs a button";
      const auto count = static_cast<std::int16_t>(request.buttons.size());
      if (answer.button < 1 || answer.button > count ||
          request.buttons[answer.button - 1].IsEmpty()) {
        return "it has no button " + std::to_string(answer.button);
      }
      return {};
    }
    case UserRequestKind::kChooseFolder:
      if (answer.action == UserAnswer::Action::kPressButton) {
        return "a folder chooser is answered with a folder or a cancel";
      }
      if (answer.action == UserAnswer::Action::kChoosePath && answer.windowsPath.empty()) {
        return "the folder to choose is empty";
      }
      return {};
    case UserRequestKind::kDialog:
      return {};
  }
  return {};
}

}  // namespace

UserAnswer DefaultAnswer(const UserRequest& request) {
  if (request.kind == UserRequestKind::kAlert) return UserAnswer::Press(request.defaultButton);
  return UserAnswer::Cancel();
}

ScriptedUser& ScriptedUser::PressButton(AlertKind kind, std::int16_t button,
                                        std::string textContains) {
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

ScriptedUser& ScriptedUser::Queue(ScriptEntry entry) {
  queue_.push_back(std::move(entry));
  return *this;
}

UserAnswer ScriptedUser::Answer(const UserRequest& request) {
  const std::string asked = Describe(request);
  if (queue_.empty()) {
    Fail("the host asked with nothing queued: " + asked);
    return DefaultAnswer(request);
  }
  if (!Matches(queue_.front(), request)) {
    // The entry stays: it may be meant for a later request.
    Fail("the host asked " + asked + "; the next entry is " + DescribeEntry(queue_.front()));
    return DefaultAnswer(request);
  }
  // Taken off before the answer is given, so that a request raised while it acts (an
  // alert while a dialog validates) takes the next entry.
  ScriptEntry entry = std::move(queue_.front());
  queue_.pop_front();
  const std::string misfit = Misfit(entry.answer, request);
  if (!misfit.empty()) {
    Fail("cannot " + DescribeEntry(entry) + " for " + asked + ": " + misfit);
    return DefaultAnswer(request);
  }
  answered_.push_back(asked);
  return entry.answer;
}

void ScriptedUser::VerifyAllConsumed() {
  while (!queue_.empty()) {
    Fail("never asked for: " + DescribeEntry(queue_.front()));
    queue_.pop_front();
  }
}

void ScriptedUser::Fail(std::string message) {
  failures_.push_back(message);
  if (onFailure_) onFailure_(failures_.back());
}

UserAnswer DefaultButtonUser::Answer(const UserRequest& request) {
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
