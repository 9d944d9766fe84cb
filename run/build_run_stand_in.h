// Stand-ins for the pieces of the merge run that the engine API's build operations call and
// that are built beside them: the run request's start checks and link scan, the run state's
// build and driver fields, the page-rule count, the control-box check and the document font
// list. Each has the name the operations will call; each does the least they need. This
// file goes when those pieces come.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

inline constexpr std::int32_t kRunWarningCodeCount = 10;

// The run state's and engine globals' fields that the build operations read and write.
struct BuildRunStandIn {
  // 0 none, 1 armed by the engine API, 2 running.
  std::int32_t apiBuildState = 0;
  std::int32_t percentDone = 0;
  std::uint8_t driverFlag1 = 0;
  std::uint8_t driverFlag2 = 0;
  std::int32_t driverCounter1 = 0;
  std::int32_t driverCounter2 = 0;
  std::int32_t driverCounter3 = 0;
  std::uint32_t warningCodes[kRunWarningCodeCount] = {};
  UIDRef outputDocument;
  std::int32_t pageRuleCount = 0;
  // What the link scan found.
  std::int32_t scanTotalLinks = 0;
  std::int32_t requestedRecordsPerPage = 0;
  std::uint16_t copiesControlFrameFlag = 0;
  std::uint16_t duplicateFromControlFrame = 0;
  std::uint32_t apiCopiesPerRecord = 1;
  unsigned char apiCopiesField[256] = {};
  // The job settings of an armed build.
  PMString jobTexts[3];
  std::uint32_t jobNumbers[3] = {};
};
BuildRunStandIn& BuildRunState();

// The engine API's start checks: 0 here.
std::int32_t VORAStartBuildDocument();
// The link scan: one link when the document carries any, records per page 1.
std::int32_t VORAScanRunLinks(const UIDRef* documentRef);
// The pages whose page rules hold actions of kinds 25 to 28: none here.
std::int32_t VORACountRulePages(const UIDRef& document);
// The copies control frame check: none found, no error.
std::int32_t CheckControlBoxes(const UIDRef& document, std::uint16_t* hasCopiesFrame);
// The run's document font list: empty here.
std::uint32_t DocumentFontListCount();
void VORAClearDocumentFontList();
