/*
 * Sends each launcher through one shared, replaceable set of functions, where an empty function
 * means that nothing happens.
 */
#include "dialogs/pass_dialogs_standin.h"

#include <utility>

namespace {
// Constructed on first use, whichever launcher or setter comes first.
PassDialogStandIns& StandIns() {
  static PassDialogStandIns standIns;
  return standIns;
}
void RunIfSet(const std::function<void()>& fn) {
  if (fn) fn();
}
}  // namespace

void RunReportDialog() {
  RunIfSet(StandIns().reportDialog);
}

void RunBatchProcessDialog() {
  RunIfSet(StandIns().batchProcessDialog);
}

void ShowVarLinkReport() {
  RunIfSet(StandIns().varLinkReport);
}

void SetPassDialogStandInsForTesting(PassDialogStandIns standIns) {
  StandIns() = std::move(standIns);
}
