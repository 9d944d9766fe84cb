/*
 * Carries one alert from the process-wide variables to the dialog and its answer back. The
 * controller fills title, buttons and message from them when the dialog starts; the observer turns
 * a button press into a result and closes the dialog. The fourth button goes through
 * ChooseAlertFile first. Because the variables are shared, the answer must be read before another
 * alert is opened.
 */
#include "ui/modal_alert_dialog.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "host/object/interface_ptr.h"
#include "host/ui/alerts.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_observer.h"
#include "host/ui/file_chooser.h"
#include "ui/widget_ops.h"

PMString ModalAlertTitle;
PMString ModalAlertButtonText1;
PMString ModalAlertButtonText2;
PMString ModalAlertButtonText3;
PMString ModalAlertButtonText4;
PMString ModalAlertMessage;
std::int16_t ModalAlertDefaultButton = 1;
std::int16_t ModalAlertResult = 0;
PMString ModalAlertChosenPath;

namespace {

// Index is button number minus one, for both controller and observer. The ids are not consecutive:
// the one after button 3 belongs to the message, so they cannot be computed from the first.
constexpr WidgetID kButtons[4] = {kVORAModalAlertButton1WidgetID, kVORAModalAlertButton2WidgetID,
                                  kVORAModalAlertButton3WidgetID, kVORAModalAlertButton4WidgetID};

}  // namespace

std::int16_t ChooseAlertFile() {
  const bool alertsShown = CAlert::GetShowAlerts();
  CAlert::SetShowAlerts(true);
  SDKFileOpenChooser chooser;
  chooser.SetTitle(PMString("0x1B9B00kVORAMsgStr89Key"));
  chooser.ShowDialog();
  // Put back before the cancel check, so both outcomes restore the caller's setting.
  CAlert::SetShowAlerts(alertsShown);
  if (!chooser.IsChosen()) return 0;
  // Written just on a choice; after a cancel the path of an earlier one remains.
  ModalAlertChosenPath = chooser.GetPath();
  return 1;
}

class VORAModalAlertDialogController : public CDialogController {
 public:
  explicit VORAModalAlertDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields() override {
    IPanelControlData* panel = GetPanel();
    SetAlertTitle(ModalAlertTitle);
    const PMString* texts[4] = {&ModalAlertButtonText1, &ModalAlertButtonText2,
                                &ModalAlertButtonText3, &ModalAlertButtonText4};
    for (int i = 0; i < 4; ++i) {
      // The default counts from 1 and the loop from 0: a default of 2 matches at i = 1, the second
      // button.
      SetAlertButton(panel, kButtons[i], *texts[i], ModalAlertDefaultButton == i + 1);
    }
    SetWidgetTextTranslatable(panel, kVORAModalAlertMessageWidgetID, ModalAlertMessage, 0);
  }

  // Confirmed without a button of its own: the default button answers.
  void ApplyDialogFields(const WidgetID&) override { ModalAlertResult = ModalAlertDefaultButton; }

  // Handles text, visibility and enabling together, so a button hidden for one alert is shown and
  // enabled again when it has a text.
  virtual void SetAlertButton(IPanelControlData* panel, WidgetID buttonId, const PMString& text,
                              bool makeDefault) {
    if (!text.IsEmpty()) {
      SetWidgetTextTranslatable(panel, buttonId, text, 0);
      ShowWidget(panel, buttonId, 1);
    } else {
      ShowWidget(panel, buttonId, 0);
    }
    EnableWidget(panel, buttonId, text.IsEmpty() ? 0 : 1);
    if (makeDefault) SetDefaultButton(buttonId);
  }

  virtual void SetDefaultButton(WidgetID buttonId) {
    if (IDialog* dialog = GetDialog()) dialog->SetDefaultButton(buttonId);
  }

  virtual void SetAlertTitle(const PMString& text) {
    // Returning here leaves the window with the title from its layout.
    if (text.IsEmpty()) return;
    InterfacePtr<IWindow> window(this, IID_IWINDOW);
    if (window) window->SetTitle(text);
  }
};
CREATE_PMINTERFACE(VORAModalAlertDialogController, kVORAModalAlertDialogControllerImpl)

class VORAModalAlertDialogObserver : public CDialogObserver {
 public:
  explicit VORAModalAlertDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    IPanelControlData* panel = GetPanel();
    // Update hears of presses through these attachments; AutoDetach must undo the same set.
    for (WidgetID button : kButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA, panel);
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    IPanelControlData* panel = GetPanel();
    for (WidgetID button : kButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA, panel);
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    // A press arrives as a change to the true state; other changes on the same widgets are no
    // answer.
    if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
    const WidgetID widget = WidgetOf(theSubject);
    // The result is stored before the dialog closes, so it is ready when the opener continues.
    for (std::int16_t n = 1; n <= 3; ++n) {
      if (widget == kButtons[n - 1]) {
        ModalAlertResult = n;
        CloseDialog(0);
        return;
      }
    }
    if (widget == kButtons[3]) {
      // Set before the chooser runs, so 4 stands after a cancelled choice until another answer
      // overwrites it.
      ModalAlertResult = 4;
      // A cancelled choice keeps the alert open.
      if (ChooseAlertFile()) CloseDialog(0);
    }
  }
};
CREATE_PMINTERFACE(VORAModalAlertDialogObserver, kVORAModalAlertDialogObserverImpl)
