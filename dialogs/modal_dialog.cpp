/*
 * Opens dialogs modally and reduces the outcome to one bool.
 */
#include "dialogs/modal_dialog.h"

#include "ui/widget_ops.h"

bool OpenModalDialog(DialogViewId view) {
  return OpenDialogById(view, 1, 0, -1, -1, 0) != 0;
}

bool RunModalDialog(DialogViewId view, std::uint16_t* cancelled) {
  *cancelled = 0;
  // The flag counts only if the dialog opened.
  return OpenModalDialog(view) && *cancelled == 0;
}
