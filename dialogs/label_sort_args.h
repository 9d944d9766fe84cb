// The label-sort values an engine API caller hands over for the time of its call: published
// as the label-sort dialog's caller values (labelSortContext), and laid over a 20-byte
// label-sort record by CopyLabelSortArgs, for the dialog and for the call without it alike.
#pragma once

// Copies each value the caller gave into the record, in the field order of the label-sort
// settings: columns, rows, the order (the caller counts it from 1, the record from 0) and the
// two 16-bit options. Values not given leave their fields alone; a null record does nothing.
void CopyLabelSortArgs(void* record);
