/*
 * Turns presses of a dialog's OK and Cancel buttons into Confirm and Cancel calls on the dialog.
 * AutoAttach and AutoDetach subscribe and unsubscribe the same two widgets under the same
 * protocol, and Update receives the notifications. The panel and the dialog are looked up through
 * the observer's own object at each call, so the class keeps no state of its own.
 */
#include "host/ui/dialog_observer.h"

#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

HOST_REGISTER_IMPLEMENTATION(CDialogObserver, kCDialogObserverImpl);

void CDialogObserver::AutoAttach() {
  IPanelControlData* panel = GetPanel();
  AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel);
  AttachToWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel);
}

void CDialogObserver::AutoDetach() {
  IPanelControlData* panel = GetPanel();
  DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel);
  DetachFromWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel);
}

void CDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                             void*) {
  // Other messages and protocols are ignored, so a derived class can follow more widgets and still
  // pass each change through here.
  if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
  IDialog* dialog = GetDialog();
  if (!dialog) return;
  const WidgetID widget = WidgetOf(theSubject);
  if (widget == kOKButtonWidgetID) {
    dialog->Confirm(kOKButtonWidgetID);
  } else if (widget == kCancelButtonWidgetID) {
    dialog->Cancel();
  }
}

void CDialogObserver::AttachToWidget(const WidgetID& widget, const PMIID& protocol,
                                     IPanelControlData* panel) const {
  IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  // The protocol has to match the one DetachFromWidget passes later. The cast is needed because
  // this method is const while the subject takes a non-const observer.
  if (subject) subject->AttachObserver(const_cast<CDialogObserver*>(this), protocol, IID_IOBSERVER);
}

void CDialogObserver::DetachFromWidget(const WidgetID& widget, const PMIID& protocol,
                                       IPanelControlData* panel) const {
  IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->DetachObserver(const_cast<CDialogObserver*>(this), protocol, IID_IOBSERVER);
}

void CDialogObserver::CloseDialog(std::int32_t how) const {
  IDialog* dialog = GetDialog();
  if (!dialog) return;
  if (how == 0) {
    dialog->Close();
  } else {
    dialog->Cancel();
  }
}

IPanelControlData* CDialogObserver::GetPanel() const {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  return panel.get();  // the dialog's object keeps it
}

IDialog* CDialogObserver::GetDialog() const {
  InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
  // A bare pointer, as in GetPanel: it is good only while the dialog's object lives.
  return dialog.get();
}

WidgetID CDialogObserver::WidgetOf(const ISubject* theSubject) {
  InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
  return view ? view->GetWidgetID() : WidgetID{0};
}
