// A dialog's controller and the host's base for it. The controller sits on the dialog's
// object beside the dialog's panel, which it reaches through its own object.
#pragma once

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ids/widget_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/ui/dialog.h"
#include "host/ui/widgets.h"

class IDialogController : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDIALOGCONTROLLER;

  // The user dismissed the dialog with Cancel.
  virtual bool UserCancelled() = 0;
  virtual void InitializeDialogFields() = 0;
  // The WidgetID of the first field found invalid, or 0 when all are valid.
  virtual WidgetID ValidateDialogFields() = 0;
  // `widgetId` is the widget that confirmed the dialog: the OK button, or 0 for the host's
  // default action.
  virtual void ApplyDialogFields(const WidgetID& widgetId) = 0;
  virtual void ResetDialogFields() = 0;
  // The dialog closes, whether it was applied, cancelled or closed.
  virtual void ClosingDialog() = 0;
};

// The host's controller: every field is valid and nothing is applied.
class CDialogController : public CPMUnknown<IDialogController> {
 public:
  explicit CDialogController(IPMUnknown* boss) : CPMUnknown<IDialogController>(boss) {}

  bool UserCancelled() override { return true; }
  void InitializeDialogFields() override {}
  WidgetID ValidateDialogFields() override { return WidgetID{0}; }
  void ApplyDialogFields(const WidgetID&) override {}
  void ResetDialogFields() override { InitializeDialogFields(); }
  void ClosingDialog() override {}

 protected:
  // The dialog's panel and the dialog; no reference is added.
  IPanelControlData* GetPanel() const;
  IDialog* GetDialog() const;

  void SetTextControlData(const WidgetID& widget, const PMString& text) const;
  PMString GetTextControlData(const WidgetID& widget) const;
};
