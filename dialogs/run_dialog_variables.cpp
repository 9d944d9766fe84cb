#include "dialogs/run_dialog_variables.h"

#include "dialogs/modal_dialog.h"
#include "run/record_copies.h"

MergeDialogContext mergeDialogContext;
RecordRangeContext recordRangeContext;
LabelSortContext labelSortContext;
RecordDuplicationContext recordDuplicationContext;
DataPreviewContext dataPreviewContext;
PreFltRptContext preFltRptContext;
DeletePhContext deletePhContext;

bool RunLabelSortDialog(LabelSortSettings* settings) {
  LabelSortContext& context = labelSortContext;
  // No values of a caller's: the dialog starts from the settings the document holds.
  context = LabelSortContext();
  if (!RunModalDialog(kVORALabelSortDialogViewId, &context.cancelled)) return false;
  settings->columns = context.resultColumns;
  settings->rows = context.resultRows;
  settings->order = context.resultStartIndex;
  settings->padOnLastSheet = context.resultFirstOption;
  settings->reverse = context.resultSecondOption;
  return true;
}

bool RunRecordDuplicationDialog(std::int32_t* copies, PMString* copiesField) {
  RecordDuplicationContext& context = recordDuplicationContext;
  context.copiesPerRecord = *copies;
  context.copiesField = *copiesField;
  if (!RunModalDialog(kVORARecordDuplicationDialogViewId, &context.cancelled)) return false;
  *copies = context.copiesPerRecord;
  *copiesField = context.copiesField;
  return true;
}
