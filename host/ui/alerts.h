// The host's alerts and questions. Each one is put to the user agent as a modal wait and
// logged in the session's alert log, which tests read. Translatable texts (the message and
// the button titles) are translated from the string tables when shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/ui/user_agent.h"

class CAlert {
 public:
  // One-button alerts ("OK").
  static void ErrorAlert(const PMString& message);
  static void WarningAlert(const PMString& message);
  static void InformationAlert(const PMString& message);
  // A question with up to three buttons (an empty title is no button) and a default
  // button (from 1). Answers the button chosen, from 1.
  static std::int16_t ModalAlert(const PMString& message, const PMString& button1,
                                 const PMString& button2, const PMString& button3,
                                 std::int16_t defaultButton, std::int16_t iconType);

  // The alert switch, on by default. While it is off, alerts are logged but not shown and
  // questions answer their default button without asking.
  static void SetShowAlerts(bool show);
  static bool GetShowAlerts();
};

namespace host {

struct AlertRecord {
  AlertKind kind = AlertKind::kError;
  PMString text;                  // as shown: translated
  std::vector<PMString> buttons;  // as shown
  std::int16_t defaultButton = 1;
  std::int16_t iconType = 0;
  // Put to the user agent; false while the switch was off or when no agent was installed.
  bool asked = false;
  // No user agent was installed: the default button answered.
  bool noUser = false;
  std::int16_t answer = 0;  // the button chosen, from 1
};

// The session's alerts: the switch and the log.
class AlertService {
 public:
  AlertService() = default;

  // Shows an alert or question: translates it, logs it, and asks the user agent unless
  // the switch is off. Answers the button chosen.
  std::int16_t Show(UserRequest request);

  void SetShowAlerts(bool show) { showAlerts_ = show; }
  bool ShowAlerts() const { return showAlerts_; }

  const std::vector<AlertRecord>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  bool showAlerts_ = true;
  std::vector<AlertRecord> log_;
};

}  // namespace host
