/*
 * Plays a user's actions on an open dialog and tells in words why one could not be done. The acts
 * on a widget share one path: open an Activity, let Reach find a visible and enabled widget, query
 * the interface that marks the wanted kind, then act through that interface. Confirm and cancel go
 * straight to the dialog, and the idle tick goes to the session's idle tasks.
 */
#include "host/ui/dialog_user.h"

#include <cstdio>

#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/session.h"
#include "host/ui/dialog_manager.h"

namespace host {
namespace {

std::string KindOf(const IControlView* view) {
  const HostObject* object = HostObject::Of(view);
  WidgetKind kind;
  // The kind has no initial value, so it may be read only after WidgetKindOf has returned true.
  if (!object || !WidgetKindOf(object->GetClass(), kind)) return "widget";
  switch (kind) {
    case WidgetKind::kStaticText:
      return "static text";
    case WidgetKind::kEditBox:
      return "edit box";
    case WidgetKind::kButton:
      return "button";
    case WidgetKind::kCheckBox:
      return "check box";
    case WidgetKind::kProgressBar:
      return "progress bar";
  }
  return "widget";
}

// The widget the user can reach, or null with the reason.
IControlView* Reach(IDialog* dialog, const WidgetID& widget, std::string& reason) {
  if (!dialog || !dialog->IsOpen()) {
    reason = "the dialog is not open";
    return nullptr;
  }
  IPanelControlData* panel = dialog->GetDialogPanel();
  IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
  if (!view) {
    reason = "the dialog has no widget " + WidgetName(widget);
  } else if (!view->IsVisible()) {
    reason = "widget " + WidgetName(widget) + " is hidden";
  } else if (!view->IsEnabled()) {
    reason = "widget " + WidgetName(widget) + " is disabled";
  } else {
    return view;
  }
  return nullptr;
}

std::string NotA(const IControlView* view, const WidgetID& widget, const char* wanted) {
  return "widget " + WidgetName(widget) + " (" + KindOf(view) + ") is not " + wanted;
}

}  // namespace

std::string WidgetName(const WidgetID& widget) {
  char buffer[16];
  // "0x", at most eight digits of a 32-bit value and the terminator take 11 of the 16 bytes.
  std::snprintf(buffer, sizeof buffer, "0x%X", widget.Get());
  return buffer;
}

std::string UserTypeText(IDialog* dialog, const WidgetID& widget, const PMString& text) {
  // Declared first and so destroyed last: a dialog that closes during the act is not released
  // before the interface pointers below are gone.
  DialogManager::Activity activity;
  std::string reason;
  IControlView* view = Reach(dialog, widget, reason);
  if (!view) return reason;
  InterfacePtr<IEditBoxAttributes> box(view, IID_IEDITBOXATTRIBUTES);
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (!box || !data) return NotA(view, widget, "an edit box");
  PMString typed = text;
  const std::int32_t limit = box->GetMaxNumChars();
  // With a limit of 5, "abcdefg" has 7 characters, and Remove(5, 2) leaves "abcde". A limit of 0
  // or less cuts nothing.
  if (limit > 0 && typed.CharCount() > limit) typed.Remove(limit, typed.CharCount() - limit);
  typed.SetTranslatable(false);  // what a user types is no string key
  data->SetString(typed);
  InterfacePtr<IEditBoxSelection> selection(view, IID_IEDITBOXSELECTION);
  if (selection) selection->SetSelection(typed.CharCount(), typed.CharCount());
  return {};
}

std::string UserSetCheckBox(IDialog* dialog, const WidgetID& widget, std::int32_t state) {
  DialogManager::Activity activity;
  std::string reason;
  IControlView* view = Reach(dialog, widget, reason);
  if (!view) return reason;
  InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA);
  if (!box) return NotA(view, widget, "a check box");
  // Tested before the cast, so that no number outside the three states reaches SetState.
  if (state < 0 || state > 2) return "a check box is 0, 1 or 2, not " + std::to_string(state);
  box->SetState(static_cast<ITriStateControlData::TriState>(state));
  return {};
}

std::string UserPressButton(IDialog* dialog, const WidgetID& widget) {
  DialogManager::Activity activity;
  std::string reason;
  IControlView* view = Reach(dialog, widget, reason);
  if (!view) return reason;
  InterfacePtr<IBooleanControlData> button(view, IID_IBOOLEANCONTROLDATA);
  if (!button) return NotA(view, widget, "a button");
  button->Select();
  return {};
}

std::string UserPressDefaultButton(IDialog* dialog) {
  if (!dialog || !dialog->IsOpen()) return "the dialog is not open";
  const WidgetID button = dialog->GetDefaultButton();
  if (button == WidgetID{0}) return "the dialog has no default button";
  // The press goes through Reach again, so a hidden or disabled default button is answered with a
  // reason too.
  return UserPressButton(dialog, button);
}

std::string UserConfirm(IDialog* dialog) {
  if (!dialog || !dialog->IsOpen()) return "the dialog is not open";
  // No button is named here, unlike in the observer's call. The empty answer tells that Confirm
  // was called, not that the dialog has closed.
  dialog->Confirm();
  return {};
}

std::string UserCancel(IDialog* dialog) {
  if (!dialog || !dialog->IsOpen()) return "the dialog is not open";
  dialog->Cancel();
  return {};
}

void UserIdleTick() {
  if (Session* session = Session::Current()) session->IdleTasks().RunOnce();
}

}  // namespace host
