// The widget and dialog toolkit: dialogs opened by the number of their 'VIEW' resource,
// and widgets reached through a panel and a widget id. Every widget operation finds the
// widget anywhere below the panel (search depth 9999) and makes one call on it.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "ui/widget_ids.h"

class IDialog;
class IPanelControlData;

// The search depth of every widget look-up.
inline constexpr std::int32_t kWidgetSearchDepth = 9999;

// Creates the plug-in's dialog of that number in the interface locale with the dialog
// type and the creation flag, opens it, moves its window when x or y is not -1 (only the
// coordinates given), and runs its modal wait with the wait flag. Answers 1 after the
// dialog has closed, 0 when there is no dialog manager or the dialog cannot be made.
std::int32_t OpenDialogById(DialogViewId viewId, std::int32_t dialogType, std::int16_t creationFlag,
                            std::int32_t x, std::int32_t y, std::int16_t waitFlag);
// Creates and opens the dialog like OpenDialogById and answers once it is open.
std::int32_t OpenDialogPlain(DialogViewId viewId, std::int32_t dialogType,
                             std::int16_t creationFlag);

// Enables the widget for 1 (with a redraw), disables it otherwise.
void EnableWidget(IPanelControlData* panel, WidgetID widgetId, std::int16_t flag);
// Shows the widget for 1, hides it otherwise.
void ShowWidget(IPanelControlData* panel, WidgetID widgetId, std::int16_t flag);
// 0 without a panel.
std::int16_t IsWidgetEnabled(IPanelControlData* panel, WidgetID widgetId);
// The widget's text; empty without a panel.
PMString GetWidgetText(IPanelControlData* panel, WidgetID widgetId);
// Sets the widget's text (redraw, notify).
void SetWidgetText(IPanelControlData* panel, WidgetID widgetId, PMString text);
// Marks the text translatable or not, then sets it as SetWidgetText does.
void SetWidgetTextTranslatable(IPanelControlData* panel, WidgetID widgetId, PMString text,
                               std::int16_t translatable);
// The edit box's selection; start and end stay as they were without a panel or widget.
void GetEditBoxSelection(IPanelControlData* panel, WidgetID widgetId, std::int32_t& start,
                         std::int32_t& end);
// Selects the characters from start to end; 0 and 32,767 select all.
void SetEditBoxSelection(IPanelControlData* panel, WidgetID widgetId, std::int32_t start,
                         std::int32_t end);

// The dialog of the plug-in's 'VIEW' resource, made through the host's dialog manager
// without opening it; null when there is no dialog manager or the dialog cannot be made.
IDialog* CreatePlugInDialog(DialogViewId viewId, std::int32_t dialogType,
                            std::int16_t creationFlag);
