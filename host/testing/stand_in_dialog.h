// A stand-in for one of the plug-in's dialogs, for code that opens a dialog by its 'VIEW'
// number (OpenDialogById) before that dialog is built: a layout of the number, titled
// "Stand-in <number>", with an OK button (its default) and a Cancel button. Confirming it
// (OK, the default button or the host's default action) runs the test's OK action, and
// cancelling it the Cancel action; each counts. The scripted user answers it as any dialog:
//
//   host::testing::StandInDialog merge(session, 269, [&] { settings.records = 5; });
//   user.Dialog(269, host::testing::DialogScript().Confirm());
//
// It lives for the session it is made in and is gone when the object is destroyed (the
// number then opens nothing, or the plug-in's own layout).
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/ids.h"

namespace host {
class Session;
}

namespace host::testing {

class StandInDialog {
 public:
  using Action = std::function<void()>;

  StandInDialog(Session& session, std::int32_t view, Action onOK = {}, Action onCancel = {});
  // For a plug-in other than this one.
  StandInDialog(Session& session, PluginID plugin, std::int32_t view, Action onOK = {},
                Action onCancel = {});
  ~StandInDialog();
  StandInDialog(const StandInDialog&) = delete;
  StandInDialog& operator=(const StandInDialog&) = delete;

  void SetOK(Action onOK) { onOK_ = std::move(onOK); }
  void SetCancel(Action onCancel) { onCancel_ = std::move(onCancel); }

  std::int32_t OKCount() const { return okCount_; }
  std::int32_t CancelCount() const { return cancelCount_; }

  // Called by the stand-in's controller.
  void Confirmed();
  void Cancelled();

 private:
  Session& session_;
  PluginID plugin_;
  std::int32_t view_;
  Action onOK_;
  Action onCancel_;
  std::int32_t okCount_ = 0;
  std::int32_t cancelCount_ = 0;
};

}  // namespace host::testing
