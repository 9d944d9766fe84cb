// What a user can do in an open dialog while the host waits for it: the hands of the user
// agents (the scripted user of tests, vtd's default-button user). Each act answers an
// empty text when it was done, or a one-line reason why the user could not do it, and
// then nothing changed: a widget the dialog lacks, one that is hidden or disabled, one of
// another kind, or a dialog that is closed.
#pragma once

#include <string>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ui/dialog.h"
#include "host/ui/widgets.h"

namespace host {

// Types the text into an edit box, replacing what it held: text past the box's limit is
// cut, as typing stops there. The caret ends after the text.
std::string UserTypeText(IDialog* dialog, const WidgetID& widget, const PMString& text);
// Sets a check box or radio button: 0 off, 1 mixed, 2 on.
std::string UserSetCheckBox(IDialog* dialog, const WidgetID& widget, std::int32_t state);
// Presses a button; the OK and Cancel buttons confirm and cancel through the dialog's
// observer.
std::string UserPressButton(IDialog* dialog, const WidgetID& widget);
// Presses the dialog's default button.
std::string UserPressDefaultButton(IDialog* dialog);
// The host's default action: OK without a button of the dialog's own (validate, apply).
std::string UserConfirm(IDialog* dialog);
// Dismisses the dialog as a cancel.
std::string UserCancel(IDialog* dialog);
// One call of every idle task, which a modal wait otherwise holds back.
void UserIdleTick();

// "0x1B9CC2", for messages.
std::string WidgetName(const WidgetID& widget);

}  // namespace host
