#include "dialogs/db_defs_dialog.h"

#include "dialogs/modal_dialog.h"

DbDefsDialogContext dbDefsDialogContext;

bool RunDbDefsDialog(std::uint16_t* refreshFlag) {
  dbDefsDialogContext.refreshFlag = refreshFlag;
  const bool opened = OpenModalDialog(kVORADbDefsDialogViewId);
  // The word is the opener's and lives no longer than this call.
  dbDefsDialogContext.refreshFlag = nullptr;
  return opened;
}
