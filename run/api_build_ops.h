// The engine operations behind the engine API's opcodes that set up, start and watch a
// build of a document file (run/engine_api.h dispatches to them): the record range, as
// numbers or as a range text with the records per page and the range mode's code; arming a
// build on a document; starting it; and the build's status.
//
// As with the other engine operations, the arguments are the sender's variables in the
// order of the opcode's argument slots (any of them may be null), outputs are cleared
// first, and each answers an engine API status. A build goes: none, armed (VORAApiArmBuild),
// started (VORAApiBuildDocumentFile: the run's setup phase), running (the run's setup sets
// that), and none again when the run's report ends; while one runs the setters refuse with
// kApiBuildRunning.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

// The requested range := first to last (counted from 1) when 1 <= first <= last, or all
// records for 0 to 0; anything else (a first record of 0 with another last among them, or
// a missing number) is kApiBadRange and changes nothing. A header flag given sets the
// preferences' header-record flag (saved) and the run's header offset follows it.
std::int16_t VORAApiSetRecordRange(const std::int32_t* first, const std::int32_t* last,
                                   const std::uint8_t* headerFlag);

// The range from a range text (an empty or missing text: all records; a text naming records
// one by one also fills the run's record list); a text that is no range is kApiBadRange. The
// header flag as above; records per page given and at least 1 become the run's (anything
// less stores nothing); then the range mode's code, whose answer is the answer.
std::int16_t VORAApiSetRecordRangeText(const PMString* text, const std::uint8_t* headerFlag,
                                       const std::int32_t* recordsPerPage,
                                       const std::int32_t* rangeCode);

// The preferences' range mode and label-sort flag from a code (saved): 0 direct, 1 stacked
// (mode 3), 2 step (mode 5), 3 stacked (mode 4), 4 direct with the label sort. No code
// changes nothing; another is kApiBadRangeCode.
std::int16_t VORAApiSetRangeModeCode(const std::int32_t* code);

// Arms a build on the document (an invalid or missing one: the front document; none is
// kApiNoDocument): the run's counters and lists are reset, the document's links scanned
// (*totalLinks and *recordsPerPage tell what the scan found), the requested range becomes
// all records, and the job texts and numbers given are kept for the build. A document
// without links is kApiNoLinks, a failed control-box check kApiControlBoxesFailed.
std::int16_t VORAApiArmBuild(const UIDRef* document, const PMString* jobText1,
                             const std::uint32_t* jobNumber1, const PMString* jobText2,
                             const std::uint32_t* jobNumber2, std::int32_t* totalLinks,
                             std::int32_t* recordsPerPage, const PMString* jobText3,
                             const std::uint32_t* jobNumber3);

// The job settings of the armed build, which the output driver's job message reads.
struct ApiJobSettings {
  PMString texts[3];
  std::uint32_t numbers[3] = {};
};
ApiJobSettings& BuildJobSettings();

// Starts the armed build of a document file: the start checks without dialogs, then the run
// mode, an unattended run and the run's setup phase, which the idle task takes on. Without
// an armed build kApiBuildRunning; a failing start answers its error and disarms the build.
std::int16_t VORAApiBuildDocumentFile();
// The other starts of an armed build, as VORAApiBuildDocumentFile: a merge into the armed
// document, output through a driver module (a driver that never registered is
// kApiDriverNotRegistered and disarms the build), and the preflight report, whose report file,
// asset-copy folder (NUL-terminated UTF-8 paths, taken only when they end within 1,024 bytes),
// asset option, its flag and the save-results flag are kept for the report's end when given.
std::int16_t VORAApiMergeIntoDocument();
std::int16_t VORAApiBuildWithDriver(std::uint32_t driverId);
std::int16_t VORAApiBuildPreflightReport(const char* reportPath, const char* assetCopyFolder,
                                         const std::uint32_t* assetOption,
                                         const std::uint8_t* assetFlag,
                                         const std::uint8_t* saveResults);

// What a build's sender polls. While the step flag is set (it stays as the last call gave
// it) each call first runs one tick of the plug-in's idle task. Answers the run's last error.
struct BuildStatusOutputs {
  std::int32_t* buildState = nullptr;
  std::int32_t* percentDone = nullptr;
  std::int32_t* fontCount = nullptr;
  std::int32_t* oversetFrameCount = nullptr;
  std::int32_t* oversetTextCount = nullptr;
  std::int32_t* driverCounters[3] = {};
  std::uint32_t* warningCodes = nullptr;  // ten codes
  std::int32_t* missingRecordCount = nullptr;
  std::int32_t* moduleDataFailures = nullptr;
  std::int32_t* dataErrors = nullptr;
  std::uint32_t* assetsFound = nullptr;
  std::uint32_t* assetsMissing = nullptr;
};
std::int16_t VORAApiGetBuildStatus(const std::uint8_t* driverFlag, const std::uint8_t* stepFlag,
                                   const BuildStatusOutputs& outputs);

// Document passes asked for through the engine API: prepared (passCount 1), started
// (passCount 2, the idle task takes the pass on), running (docPassRunning), and ended
// (passCount 0). The page range may change only while no pass runs.

// Prepares a pass on the document (an invalid or missing one: the front document; none is
// kApiNoDocument): all pages, the current record's data, the run's counters and lists reset
// as an armed build's are (copies, job entries and assets kept), a single document without
// the report mode. The pass starts only with VORAApiStartDocumentPass.
std::int16_t VORAApiPrepareDocumentPass(const UIDRef* document);

// The walk's page range := first to last when both are given and 0 <= first <= last, else
// kApiBadRange; kApiBuildRunning while a pass runs.
std::int16_t VORAApiSetPassPageRange(const std::int32_t* first, const std::int32_t* last);

// Asks the idle task for the prepared pass on its next tick, unattended; kApiBuildRunning
// while a pass runs.
std::int16_t VORAApiStartDocumentPass();

// A pass's sender polls this as a build's sender polls VORAApiGetBuildStatus (the driver
// flag is not taken): the build state's place gives passCount, the overset-frame count's the
// text-frame problem count.
std::int16_t VORAApiGetPassStatus(const std::uint8_t* stepFlag, const BuildStatusOutputs& outputs);
