// The modal alert dialog ('VIEW' 306): an alert with up to four buttons whose title, texts
// and default button the opener sets in the context below before it opens the dialog
// with OpenDialogById (type 1, creation flag 0, no position, wait flag 0); afterwards it
// reads ModalAlertResult, and after the fourth button ModalAlertChosenPath.
//
// An empty button text hides and disables that button. Buttons 1 to 3 close the dialog
// with their number as the result; the fourth sets the result to 4 and lets the user
// choose a file, closing the dialog only when one was chosen. Confirming the dialog
// without a button of its own gives the default button's number. The result is not reset
// when the dialog opens: a dismissal without a button leaves it as it was.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "ui/widget_ids.h"

// The context, for the whole process; each opener overwrites the texts and the default
// button before opening.
extern PMString ModalAlertTitle;  // empty keeps the layout's title
extern PMString ModalAlertButtonText1;
extern PMString ModalAlertButtonText2;
extern PMString ModalAlertButtonText3;
extern PMString ModalAlertButtonText4;
extern PMString ModalAlertMessage;
extern std::int16_t ModalAlertDefaultButton;  // 1 to 4; 1 at start
extern std::int16_t ModalAlertResult;         // 1 to 4, written by the dialog
extern PMString ModalAlertChosenPath;         // the file chosen with the fourth button

// Shows the open-file chooser for any file; answers 1 with the chosen file's path in
// ModalAlertChosenPath, 0 when the user cancelled. Alerts are shown for the call whatever
// the alert switch says, and the switch is put back afterwards.
std::int16_t ChooseAlertFile();
