// The state of the merge run: one process-wide record, zeroed with the process and never
// freed. The run's setup resets it for each run; small queries and setters read and change
// it for the rest of the system (run/run_queries.h), and the page map keeps its blocks in it
// (run/page_map.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

struct RecordDefinition;
struct OpenSourceRecord;

// One page group: the pages built for one record, or for one set of records per page.
struct PageMapEntry {
  std::int32_t entryNumber;  // the entry's own position
  std::int32_t recordOffset;
  // The lowest and highest record numbers noted on the group's pages; 0x7FFFFFFF and 0
  // while none was.
  std::int32_t lowestRecord;
  std::int32_t highestRecord;
  std::uint32_t oversetFrames;
  std::uint32_t missingFiles;  // linked files that were not found
  std::uint32_t badFiles;      // linked files placed with any other problem
  UIDRef controlBox0;
  UIDRef controlBox1;
  std::uint16_t hasData;           // a record inside the data and range was noted
  std::uint16_t hasMissingRecord;  // a record past them was noted (when they are reported)
  std::uint16_t hasOverset;        // an overset or file problem was noted while reported
  // A memory block of record numbers past the data noted on the group, one slot per used
  // entry of the page-number table; -1 marks a free slot. Null once freed.
  std::uint32_t* missingRecords;
};
static_assert(sizeof(PageMapEntry) == 80);
static_assert(offsetof(PageMapEntry, controlBox0) == 32);
static_assert(offsetof(PageMapEntry, hasData) == 64);
static_assert(offsetof(PageMapEntry, missingRecords) == 72);

// One page of the built document, in page order.
struct PageIndexEntry {
  std::int32_t entryNumber;   // the page-map entry of the page
  std::int32_t templatePage;  // the page's position within its group
  std::uint16_t pageFlags;
  std::uint16_t markFlags;  // bit 0: marked for removal
  std::uint32_t itemCount;
};
static_assert(sizeof(PageIndexEntry) == 16);

inline constexpr std::int32_t kPageNumberTableSize = 2002;

// The phase of the run's phase machine: the start checks move idle to setup, setup moves
// to running (or straight to the report when asked to stop), the loop to the report and the
// report back to idle. Everything outside the machine only reads it (a mode switch or a
// definition change waits for an idle run).
inline constexpr std::int32_t kRunPhaseIdle = 0;
inline constexpr std::int32_t kRunPhaseSetup = 1;
inline constexpr std::int32_t kRunPhaseRunning = 2;
inline constexpr std::int32_t kRunPhaseReport = 3;

struct RunState {
  std::int32_t phase = kRunPhaseIdle;
  std::int32_t groupsPerStep = 0;  // page groups built per step
  std::int32_t recordCount = 0;    // records available to the run
  std::int32_t currentIndex = 0;   // 0-based, header not counted
  std::int32_t totalSteps = 0;
  std::int32_t doneSteps = 0;
  std::int32_t headerOffset = 0;  // 1 when the data's first record is a header line
  std::int32_t rangeFrom = 0;     // the effective range, 1-based
  std::int32_t rangeTo = 0;
  std::int32_t startIndex = 0;  // rangeFrom less one
  // The 0-based window of the data that link sequence numbers map into.
  std::int32_t sequenceStart = 0;
  std::int32_t sequenceEnd = 0;
  std::int32_t recordsPerPage = 1;  // never below 1
  // 1 direct, 3 and 4 stacked, 5 step.
  std::int32_t rangeMode = 0;
  // The kind of run (kRunMode*): preview, a test, a merge into the current document...
  std::int32_t runMode = 0;
  // Links whose record lay past the data, whose data module failed, whose data could not
  // be read.
  std::int32_t missingRecordCount = 0;
  std::int32_t moduleDataFailures = 0;
  std::int32_t dataErrors = 0;
  // The last error code of the run, which the engine API reports to the sibling module
  // that drives the run.
  std::int32_t lastError = 0;
  // The text encoding of the open data source (1 UTF-8).
  std::uint16_t dataEncoding = 0;

  // The document the run writes into: the front document for merges, proofs and reports,
  // the template or its working copy while building, null for driver output.
  UIDRef outputDocument;
  // Where an engine-API preflight report copies its assets and writes its report.
  PMString assetCopyFolder;
  PMString preflightReportPath;
  // The working copy of the template, saved among the work files.
  IDFile tempCopyFile;
  // Written by the output driver during its run.
  std::uint8_t driverFlag1 = 0;
  std::uint8_t driverFlag2 = 0;
  std::int32_t driverStatus = 0;
  std::int32_t driverCounter1 = 0;
  std::int32_t driverCounter2 = 0;
  std::int32_t driverCounter3 = 0;
  // 1 when the current step had to open outputDocument, so that the step's end closes it.
  std::uint16_t outputOpenedByStep = 0;
  // Bit 0: a page group both received data and showed a record past the data.
  std::uint16_t pageMixFlag = 0;
  // The single-record check of the preferences, in force for direct range modes only.
  std::uint16_t singleRecordCheck = 0;
  std::uint16_t previewActive = 0;
  // 1 when VORARunAskLinkAction may ask (preview and merge into the current document).
  std::uint16_t askLinkAction = 0;
  std::int32_t groupsBuilt = 0;          // groupsPerStep summed over the steps done
  std::int32_t missingRecordsNoted = 0;  // missing-record entries noted, over the steps
  // 0 none, 1 armed by the engine API, 2 running.
  std::int32_t apiBuildState = 0;
  // Progress reported to the engine API, in percent.
  std::int32_t percentDone = 0;
  // A document pass asked for through the engine API: 1 prepared, 2 started, 0 ended.
  std::int32_t passCount = 0;
  // 1 when the link-action dialog's answer holds for the rest of the run.
  std::uint16_t linkActionRemembered = 0;
  // The run's warning codes; 0 marks an empty slot.
  std::uint32_t warningCodes[10] = {};
  // Report steps done by the link-report and overset walks.
  std::int32_t reportStepCount = 0;
  // The run's definition and open data source, with what opening the source answered.
  RecordDefinition* recordDefinition = nullptr;
  OpenSourceRecord* dataSource = nullptr;
  std::uint16_t sourceKind = 0;
  unsigned char sourceText[256] = {};

  // The numbers found in the search keys of the document's links, ascending and without
  // repeats; 0 ends the used part.
  std::int32_t pageNumberCount = 0;
  std::uint32_t pageNumbers[kPageNumberTableSize] = {};

  // The page map: memory blocks whose sizes are their capacities and whose counts are
  // their use. The saved copies hold the template's map for later steps.
  PageIndexEntry* pageIndex = nullptr;
  PageIndexEntry* savedPageIndex = nullptr;
  std::int32_t pageIndexCount = 0;
  std::int32_t savedPageIndexCount = 0;
  PageMapEntry* pageMap = nullptr;
  PageMapEntry* savedPageMap = nullptr;
  std::int32_t pageMapCount = 0;
  std::int32_t savedPageMapCount = 0;
  std::int32_t templatePageCount = 0;  // pages of the template when the map was reset
  std::int32_t savedTemplatePageCount = 0;
  std::int32_t pagesConsumed = 0;  // pages of the document given to groups so far
  std::uint16_t snapshotTaken = 0;

  // The pages of the document whose page rules hold actions of kinds 25 to 28.
  std::int32_t pageRuleCount = 0;
  // The template document of a build and the working copy opened from it (invalid while
  // none is open).
  IDFile templateFile;
  UIDRef tempCopyDocument;

  // 1 stops the loop; the walk callbacks and the progress window set it.
  std::int16_t abortFlag = 0;
  // 1 once the preflight report dialog was opened in this run.
  std::uint16_t preflightDialogShown = 0;
  // The document resources check: items created, and those of them carrying links.
  std::uint32_t resourceCheckCounts[2] = {};
  // The host session settings the run changes, saved by its setup for its report.
  std::int32_t savedHostSetting1 = 0;
  std::uint16_t savedHostSetting2 = 0;

  // 1 lets the loop leave the running phase; the run's dialogs set it when they close.
  std::uint16_t stepDone = 1;
  // The link-action dialog's last answer.
  std::int32_t linkActionAnswer = 2;
  // 1 when an opened template must get the layout helper's document command.
  std::uint16_t templateNeedsCommand = 1;

  // The items the run created (group pictures it placed, among others); absent outside a
  // run.
  std::optional<UIDList> createdItemsList;
};

RunState& GetRunState();
