// The launchers of the report dialog ('VIEW' 262), the batch-process dialog ('VIEW' 270) and
// the variable-link report ('VIEW' 281), until those dialogs are built here. Confirmed, the
// two dialogs set the pass switches and request the document pass themselves. By default
// each does nothing, as a dialog the user cancelled; a test can stand functions in.
#pragma once

#include <functional>

void RunReportDialog();
void RunBatchProcessDialog();
void ShowVarLinkReport();

struct PassDialogStandIns {
  std::function<void()> reportDialog;
  std::function<void()> batchProcessDialog;
  std::function<void()> varLinkReport;
};
// Empty functions put the defaults back.
void SetPassDialogStandInsForTesting(PassDialogStandIns standIns);
