// The variables of the run's dialogs that the run and the engine API read or set: each
// dialog keeps its context in its module, filled by its opener before it opens and read by
// the opener after it closed.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "ui/widget_ids.h"

class IDialog;
struct LabelSortSettings;

// The merge dialog ('VIEW' 269).
struct MergeDialogContext {
  std::uint16_t* refreshFlag = nullptr;  // the opener's flag, set when the panel must refresh
  std::uint16_t cancelled = 0;           // 1 after Cancel, 0 after OK
  std::uint16_t applied = 0;
  std::uint16_t allRecords = 0;  // 1 when the record choice is not a range
};
extern MergeDialogContext mergeDialogContext;

// The record range editor ('VIEW' 313).
struct RecordRangeContext {
  PMString rangeText;  // in and out
  std::uint16_t rangeOption = 0;
  std::uint16_t cancelled = 0;
};
extern RecordRangeContext recordRangeContext;

// The label-sort dialog ('VIEW' 314): the document whose settings are edited (invalid: the
// front document), the caller's values that override the stored ones, and the results of
// the last apply.
struct LabelSortContext {
  UIDRef document;
  std::int32_t* columns = nullptr;
  std::int32_t* rows = nullptr;
  std::int32_t* startPosition = nullptr;
  std::uint16_t* firstOption = nullptr;
  std::uint16_t* secondOption = nullptr;
  std::uint16_t cancelled = 0;
  std::int32_t resultColumns = 1;
  std::int32_t resultRows = 1;
  std::int32_t resultStartIndex = 0;
  std::uint16_t resultFirstOption = 1;
  std::uint16_t resultSecondOption = 0;
};
extern LabelSortContext labelSortContext;
inline constexpr DialogViewId kVORALabelSortDialogViewId = 314;
// Opens the label-sort dialog on the document's settings (invalid: the front document's),
// showing *settings: on OK true and *settings the dialog's; false when it was cancelled or
// could not be opened, *settings unchanged.
bool RunLabelSortDialog(LabelSortSettings* settings, const UIDRef& document = UIDRef());

// The record-duplication and copies-per-record dialog ('VIEW' 315).
struct RecordDuplicationContext {
  std::uint16_t cancelled = 0;
  std::int32_t copiesPerRecord = 1;
  PMString copiesField;
};
extern RecordDuplicationContext recordDuplicationContext;
inline constexpr DialogViewId kVORARecordDuplicationDialogViewId = 315;
// Opens the record-duplication dialog showing the copies and the copies field: on OK true and
// both the dialog's; false when it was cancelled or could not be opened, both unchanged.
bool RunRecordDuplicationDialog(std::int32_t* copies, PMString* copiesField);

// The data preview ('VIEW' 278), modeless while a preview run lasts.
struct DataPreviewContext {
  IDialog* handle = nullptr;          // the open window; null once it closed
  std::uint16_t collapsed = 0;        // only the navigation strip is shown
  std::uint16_t documentUpdated = 0;  // the run applied a record since the last refresh
};
extern DataPreviewContext dataPreviewContext;

// The preflight report ('VIEW' 299).
struct PreFltRptContext {
  std::uint16_t continueMode = 0;  // 0 report, 1 continue a merge after the report
  std::uint16_t cancelled = 0;
  std::uint8_t answer = 0;
};
extern PreFltRptContext preFltRptContext;

// The link-action question ('VIEW' 280) about a link whose value would change the document.
struct DeletePhContext {
  const unsigned char* linkName = nullptr;  // length-prefixed; may be absent or empty
  const unsigned char* pageName = nullptr;  // length-prefixed; may be empty
  std::int32_t* answer = nullptr;           // 1, 2 or another value
  std::uint16_t* sameAnswer = nullptr;      // the answer holds for the rest of the run
};
extern DeletePhContext deletePhContext;
