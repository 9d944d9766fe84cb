// The engine API's operations on the run: the steps an output driver or another sibling
// module takes while it drives a build page group by page group (the record range it applies
// or builds, the working copy, the page map queries, the fonts and resources of the
// document), and the small requests around them (the run log, the stored file, names of
// items, the record remap of a range). Each is an entry of the opcode table in
// run/engine_api.cpp; the dispatcher has switched the product mode and, for the requests
// that answer later, remembered the caller before the operation runs.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "run/engine_api.h"

// --- Shared with the data operations of engine_api.cpp -----------------------------------

// Opens the data file at the path for the current definition and answers the caller record:
// its status, and after an open the record count into *count (any alignment), the header
// flag and the count's error. Leaves the unattended-run flag as the open set it.
void OpenApiDataFileFor(ModuleCallerRecord* caller, const char* path, void* count);

// The format code of a format name, ASCII case ignored; 0 for a name outside the list and
// for a null name.
std::uint32_t OutputFormatCodeByName(ConstStr255Param name);

// --- Operations ----------------------------------------------------------------------------

void OpDeleteGroupPictures(ModuleCallerRecord* caller, const ApiArgs& args);   // 59
void OpApplyRecordRange(ModuleCallerRecord* caller, const ApiArgs& args);      // 504
void OpPrepareWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args);    // 530
void OpOpenWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args);       // 531
void OpCloseWorkingCopy(ModuleCallerRecord* caller, const ApiArgs& args);      // 532
void OpSetTemplateDocument(ModuleCallerRecord* caller, const ApiArgs& args);   // 533
void OpOpenTemplateDocument(ModuleCallerRecord* caller, const ApiArgs& args);  // 534
void OpWorkFolderPath(ModuleCallerRecord* caller, const ApiArgs& args);        // 537
void OpOutputFileName(ModuleCallerRecord* caller, const ApiArgs& args);        // 538
void OpCountPageGroups(ModuleCallerRecord* caller, const ApiArgs& args);       // 539
void OpListDataPages(ModuleCallerRecord* caller, const ApiArgs& args);         // 540
void OpPageGroupInfo(ModuleCallerRecord* caller, const ApiArgs& args);         // 542
void OpPageInfo(ModuleCallerRecord* caller, const ApiArgs& args);              // 543
void OpControlBoxText(ModuleCallerRecord* caller, const ApiArgs& args);        // 547
void OpDocumentHasLinks(ModuleCallerRecord* caller, const ApiArgs& args);      // 548
void OpOpenDataFileForPass(ModuleCallerRecord* caller, const ApiArgs& args);   // 559, 1209
void OpResourceCheck(ModuleCallerRecord* caller, const ApiArgs& args);         // 570
void OpCollectDocumentFonts(ModuleCallerRecord* caller, const ApiArgs& args);  // 572
void OpBuildRangePages(ModuleCallerRecord* caller, const ApiArgs& args);       // 573
void OpPlacedPictureOfItem(ModuleCallerRecord* caller, const ApiArgs& args);   // 575
void OpSetSequenceWindow(ModuleCallerRecord* caller, const ApiArgs& args);     // 576
void OpMarkPage(ModuleCallerRecord* caller, const ApiArgs& args);              // 579
void OpRestorePageMapFor(ModuleCallerRecord* caller, const ApiArgs& args);     // 586
void OpImagePassThrough(ModuleCallerRecord* caller, const ApiArgs& args);      // 587
void OpSetStoredFile(ModuleCallerRecord* caller, const ApiArgs& args);         // 614
void OpClearPendingFlag(ModuleCallerRecord* caller, const ApiArgs& args);      // 615
void OpCheckPreflightInfo(ModuleCallerRecord* caller, const ApiArgs& args);    // 618
void OpSetRunLogPath(ModuleCallerRecord* caller, const ApiArgs& args);         // 1204
void OpWriteRunLog(ModuleCallerRecord* caller, const ApiArgs& args);           // 1214
void OpFindNamedObject(ModuleCallerRecord* caller, const ApiArgs& args);       // 1217
void OpSetItemName(ModuleCallerRecord* caller, const ApiArgs& args);           // 1218
void OpGetItemName(ModuleCallerRecord* caller, const ApiArgs& args);           // 1219
void OpModeFlags(ModuleCallerRecord* caller, const ApiArgs& args);             // 1256
void OpTransferDocumentDdf(ModuleCallerRecord* caller, const ApiArgs& args);   // 1260
void OpFrameExtraction(ModuleCallerRecord* caller, const ApiArgs& args);       // 1278
void OpSetPdfPageNumber(ModuleCallerRecord* caller, const ApiArgs& args);      // 1279
void OpMapRecordRange(ModuleCallerRecord* caller, const ApiArgs& args);        // 1293
void OpGroupCopies(ModuleCallerRecord* caller, const ApiArgs& args);           // 1294
void OpMasterHasLinks(ModuleCallerRecord* caller, const ApiArgs& args);        // 1407
