/*
 * Opens the plug-in's dialogs and reads or changes their widgets by id. The openers share
 * CreatePlugInDialog, and the widget functions share FindWidget, whose null answer for a missing
 * panel or widget makes setters do nothing and getters return a default. Callers thus get no sign
 * that an id was wrong.
 */
#include "ui/widget_ops.h"

#include <utility>

#include "core/plugin_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/dialog.h"
#include "host/ui/widgets.h"

namespace {

IControlView* FindWidget(IPanelControlData* panel, WidgetID widgetId) {
  return panel ? panel->FindWidget(widgetId, kWidgetSearchDepth) : nullptr;
}

}  // namespace

IDialog* CreatePlugInDialog(DialogViewId viewId, std::int32_t dialogType,
                            std::int16_t creationFlag) {
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
  if (!manager) return nullptr;
  const RsrcSpec spec{LocaleSetting::GetLocale(), kVORAPluginID, kViewRsrcType, RsrcID{viewId},
                      true};
  return manager->CreateNewDialog(spec, dialogType, true, false, creationFlag);
}

std::int32_t OpenDialogById(DialogViewId viewId, std::int32_t dialogType, std::int16_t creationFlag,
                            std::int32_t x, std::int32_t y, std::int16_t waitFlag) {
  IDialog* dialog = CreatePlugInDialog(viewId, dialogType, creationFlag);
  if (!dialog) return 0;
  // The window is opened before it is moved, since its current position supplies the coordinate
  // left at -1. Waiting comes last, so that the dialog is already in place.
  dialog->Open();
  if (x != -1 || y != -1) {
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    if (window) {
      std::int32_t left = 0, top = 0;
      window->GetPosition(left, top);
      // Each axis is separate: x 40 and y -1 on a window at 100, 80 move it to 40, 80. A
      // coordinate of -1 itself cannot be requested.
      if (x != -1) left = x;
      if (y != -1) top = y;
      window->SetPosition(left, top, true);
    }
  }
  dialog->WaitForDialog(waitFlag);
  // Says that the dialog was opened, not how the user answered it.
  return 1;
}

// Neither moves the dialog nor calls WaitForDialog; the caller has to do so if it needs to.
std::int32_t OpenDialogPlain(DialogViewId viewId, std::int32_t dialogType,
                             std::int16_t creationFlag) {
  IDialog* dialog = CreatePlugInDialog(viewId, dialogType, creationFlag);
  if (!dialog) return 0;
  dialog->Open();
  return 1;
}

void EnableWidget(IPanelControlData* panel, WidgetID widgetId, std::int16_t flag) {
  IControlView* view = FindWidget(panel, widgetId);
  if (!view) return;
  // Exactly 1 enables; any other value, 2 or -1 included, disables. ShowWidget treats its flag the
  // same way.
  if (flag == 1) {
    view->Enable(true);
  } else {
    view->Disable(true);
  }
}

void ShowWidget(IPanelControlData* panel, WidgetID widgetId, std::int16_t flag) {
  IControlView* view = FindWidget(panel, widgetId);
  if (!view) return;
  if (flag == 1) {
    view->Show(true);
  } else {
    view->Hide();
  }
}

std::int16_t IsWidgetEnabled(IPanelControlData* panel, WidgetID widgetId) {
  IControlView* view = FindWidget(panel, widgetId);
  // A widget that is not found answers 0, just like a disabled one.
  return view && view->IsEnabled() ? 1 : 0;
}

PMString GetWidgetText(IPanelControlData* panel, WidgetID widgetId) {
  InterfacePtr<ITextControlData> data(FindWidget(panel, widgetId), IID_ITEXTCONTROLDATA);
  return data ? data->GetString() : PMString();
}

void SetWidgetText(IPanelControlData* panel, WidgetID widgetId, PMString text) {
  InterfacePtr<ITextControlData> data(FindWidget(panel, widgetId), IID_ITEXTCONTROLDATA);
  if (data) data->SetString(text, true, true, true);
}

void SetWidgetTextTranslatable(IPanelControlData* panel, WidgetID widgetId, PMString text,
                               std::int16_t translatable) {
  // The text is a copy, so the caller's string keeps its own setting. Unlike the flags above, any
  // non-zero value counts as yes here.
  text.SetTranslatable(translatable != 0);
  SetWidgetText(panel, widgetId, std::move(text));
}

void GetEditBoxSelection(IPanelControlData* panel, WidgetID widgetId, std::int32_t& start,
                         std::int32_t& end) {
  InterfacePtr<IEditBoxSelection> selection(FindWidget(panel, widgetId), IID_IEDITBOXSELECTION);
  // Without the edit box start and end stay as they were, so the caller should initialise them.
  if (selection) selection->GetSelection(start, end);
}

void SetEditBoxSelection(IPanelControlData* panel, WidgetID widgetId, std::int32_t start,
                         std::int32_t end) {
  InterfacePtr<IEditBoxSelection> selection(FindWidget(panel, widgetId), IID_IEDITBOXSELECTION);
  if (selection) selection->SetSelection(start, end);
}
