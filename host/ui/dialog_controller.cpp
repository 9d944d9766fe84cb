#include "host/ui/dialog_controller.h"

#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

HOST_REGISTER_IMPLEMENTATION(CDialogController, kCDialogControllerImpl);

IPanelControlData* CDialogController::GetPanel() const {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  return panel.get();  // the dialog's object keeps it
}

IDialog* CDialogController::GetDialog() const {
  InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
  return dialog.get();
}

void CDialogController::SetTextControlData(const WidgetID& widget, const PMString& text) const {
  IPanelControlData* panel = GetPanel();
  IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (data) data->SetString(text);
}

PMString CDialogController::GetTextControlData(const WidgetID& widget) const {
  IPanelControlData* panel = GetPanel();
  IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  return data ? data->GetString() : PMString();
}
