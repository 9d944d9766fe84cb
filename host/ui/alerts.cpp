#include "host/ui/alerts.h"

#include <utility>

#include "host/session/session.h"

namespace host {

std::int16_t AlertService::Show(UserRequest request) {
  request.kind = UserRequestKind::kAlert;
  request.text.Translate();
  for (PMString& button : request.buttons) button.Translate();

  // Logged before the user is asked, so that the log keeps the order in which the host
  // asked even when answering one wait starts another.
  const std::size_t index = log_.size();
  log_.push_back(AlertRecord{request.alertKind, request.text, request.buttons,
                             request.defaultButton, request.iconType, false, false,
                             request.defaultButton});
  std::int16_t answer = request.defaultButton;
  bool asked = false;
  bool noUser = false;
  if (showAlerts_) {
    if (UserAgent* agent = CurrentUserAgent()) {
      // An alert has no cancel: an agent that does not press a button leaves the default.
      const UserAnswer reply = agent->Answer(request);
      if (reply.action == UserAnswer::Action::kPressButton) answer = reply.button;
      asked = true;
    } else {
      noUser = true;
    }
  }
  if (index < log_.size()) {  // a test may have cleared the log meanwhile
    AlertRecord& record = log_[index];
    record.asked = asked;
    record.noUser = noUser;
    record.answer = answer;
  }
  return answer;
}

}  // namespace host

namespace {

std::int16_t ShowAlert(host::UserRequest request) {
  if (host::Session* session = host::Session::Current()) {
    return session->Alerts().Show(std::move(request));
  }
  // Outside a session there is no log to keep: the user is asked all the same.
  host::AlertService unlogged;
  return unlogged.Show(std::move(request));
}

std::int16_t ShowOneButtonAlert(host::AlertKind kind, const PMString& message) {
  host::UserRequest request;
  request.alertKind = kind;
  request.text = message;
  PMString ok("OK");
  ok.SetTranslatable(false);
  request.buttons.push_back(ok);
  request.defaultButton = 1;
  return ShowAlert(std::move(request));
}

}  // namespace

void CAlert::ErrorAlert(const PMString& message) {
  ShowOneButtonAlert(host::AlertKind::kError, message);
}

void CAlert::WarningAlert(const PMString& message) {
  ShowOneButtonAlert(host::AlertKind::kWarning, message);
}

void CAlert::InformationAlert(const PMString& message) {
  ShowOneButtonAlert(host::AlertKind::kInformation, message);
}

std::int16_t CAlert::ModalAlert(const PMString& message, const PMString& button1,
                                const PMString& button2, const PMString& button3,
                                std::int16_t defaultButton, std::int16_t iconType) {
  host::UserRequest request;
  request.alertKind = host::AlertKind::kQuestion;
  request.text = message;
  request.buttons = {button1, button2, button3};
  while (!request.buttons.empty() && request.buttons.back().IsEmpty()) request.buttons.pop_back();
  request.defaultButton = defaultButton;
  request.iconType = iconType;
  return ShowAlert(std::move(request));
}

void CAlert::SetShowAlerts(bool show) {
  if (host::Session* session = host::Session::Current()) session->Alerts().SetShowAlerts(show);
}

bool CAlert::GetShowAlerts() {
  host::Session* session = host::Session::Current();
  return !session || session->Alerts().ShowAlerts();
}
