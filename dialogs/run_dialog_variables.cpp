/*
 * Holds the dialogs' shared contexts and wraps two of the dialogs as plain calls. Each call copies
 * the caller's values into the context, runs the dialog modally and copies the context back only
 * after an uncancelled close.
 */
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

bool RunLabelSortDialog(LabelSortSettings* settings, const UIDRef& document) {
  LabelSortContext& context = labelSortContext;
  // The caller's value pointers stay: a sender's values are published there for the dialog.
  context.document = document;
  context.cancelled = 0;
  context.resultColumns = settings->columns;
  context.resultRows = settings->rows;
  // Counted from 0, unlike the context's startPosition, which counts from 1.
  context.resultStartIndex = settings->order;
  context.resultFirstOption = settings->padOnLastSheet;
  context.resultSecondOption = settings->reverse;
  // Returning here keeps *settings unchanged, whatever the dialog has left in the result fields.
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
  // RunModalDialog clears the cancelled flag itself, so a value left by an earlier opening has no
  // effect.
  if (!RunModalDialog(kVORARecordDuplicationDialogViewId, &context.cancelled)) return false;
  *copies = context.copiesPerRecord;
  *copiesField = context.copiesField;
  return true;
}
