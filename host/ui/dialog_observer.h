// The host's base for a dialog's observer. It follows the dialog's OK and Cancel buttons
// (when the layout has them) and confirms or cancels the dialog when one is pressed; a
// class that follows more widgets calls the base's AutoAttach, AutoDetach and Update
// first.
#pragma once

#include "host/base/ids.h"
#include "host/session/subject.h"
#include "host/ui/dialog.h"
#include "host/ui/widgets.h"

class CDialogObserver : public CObserver {
 public:
  explicit CDialogObserver(IPMUnknown* boss) : CObserver(boss) {}

  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override;

 protected:
  // Attaches this observer to the widget's subject for the protocol (a push button:
  // IID_IBOOLEANCONTROLDATA; a check box: IID_ITRISTATECONTROLDATA; a text:
  // IID_ITEXTCONTROLDATA). A widget the panel lacks is skipped.
  void AttachToWidget(const WidgetID& widget, const PMIID& protocol,
                      IPanelControlData* panel) const;
  void DetachFromWidget(const WidgetID& widget, const PMIID& protocol,
                        IPanelControlData* panel) const;
  // Closes the dialog: with 0 without applying or cancelling; otherwise as a cancel.
  void CloseDialog(std::int32_t how = 0) const;

  // The dialog's panel and the dialog; no reference is added.
  IPanelControlData* GetPanel() const;
  IDialog* GetDialog() const;

  // The WidgetID of the widget whose subject told a change; 0 when it has none.
  static WidgetID WidgetOf(const ISubject* theSubject);
};
