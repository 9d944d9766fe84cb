// What the text pull needs from pieces that are being built beside it: the run's switches and
// services, the report and import seams, the rules client, the first-occurrence tracker and the
// host's character attributes beyond the point size. Each stands in here with the smallest
// behaviour the pull relies on; each goes when its piece lands, and the pull then calls the real
// one by the same name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"

class ITextModel;
struct dbLinkRec;
struct ExtractionRecord;
struct RecordDefinition;

namespace pull_pending {

// --- Engine values of the run -------------------------------------------------------------

class FirstOnLinkTracker;

struct EngineValues {
  std::uint8_t PullDataSwitch = 0;
  std::uint8_t ReportModeSwitch = 0;
  std::uint8_t BatchPassSwitch = 0;
  std::uint8_t SecondCycleFlag = 0;
  std::uint32_t AnotherCycleWanted = 0;
  std::uint8_t DeferredValueAlert = 0;
  std::uint8_t smartTagsDone = 0;
  std::int16_t PullKind = 1;
  FirstOnLinkTracker* tracker = nullptr;
};
EngineValues& Engine();

// --- The first-occurrence tracker ---------------------------------------------------------

// Answers the key of the first link of the extraction-record name, on the page (text) or
// spread (frame) given, at the level and order given; false when there is none.
class FirstOnLinkTracker {
 public:
  virtual ~FirstOnLinkTracker() = default;
  virtual bool FindFirstTextOccurrence(std::uint32_t pageIndex, std::uint16_t level,
                                       std::uint16_t order, ConstStr255Param name,
                                       StringPtr key) = 0;
  virtual bool FindFirstFrameOccurrence(std::uint32_t spreadIndex, std::uint16_t level,
                                        std::uint16_t order, ConstStr255Param name,
                                        StringPtr key) = 0;
};

// --- Run services -------------------------------------------------------------------------

// Test doubles of the run's page map, extremes, counters and overset lists: unset ones
// answer as outside a run (records from 0, no extremes, nothing recorded).
struct RunServices {
  std::function<std::int32_t(std::uint32_t page)> recordOfPage;
  std::function<std::int32_t(std::int32_t sequence)> recordForSequence;
  std::function<std::int16_t(std::uint32_t page, std::int32_t record)> pageRecordData;
  std::function<std::int32_t(ConstStr255Param name)> extremeRecord;
  std::function<std::int16_t(const ExtractionRecord*, ConstStr255Param pageName)> askLinkAction;
  std::function<void(std::uint32_t page, const UIDRef& frame, std::int32_t record)>
      noteOversetFrame;
  std::function<void(const UIDRef& frame, std::int32_t record)> addOversetFrame;
  std::function<std::int16_t(const UIDRef& frame, bool prepareFirst)> copyFit;
  std::uint32_t missingRecords = 0;
  std::uint32_t moduleDataFailures = 0;
  std::uint32_t dataErrors = 0;
};
RunServices& Run();

std::int32_t VORARunRecordOfPage(std::uint32_t page);
std::int32_t VORARecordForSequence(std::int32_t sequence);
std::int16_t VORARunGetPageRecordData(std::uint32_t page, std::int32_t record, std::int16_t err);
std::int32_t VORARunExtremeRecord(ConstStr255Param name);
void VORARunCountMissingRecord();
void VORARunCountModuleDataFailure();
void VORARunCountDataError();
// 0 when the prompt is not asked; else the answer.
std::int16_t VORARunAskLinkAction(const ExtractionRecord* extraction, ConstStr255Param pageName);
void VORAPageMapNoteOversetFrame(std::uint32_t page, const UIDRef& frame, std::int32_t record);
void VORAAddOversetFrameEntry(const UIDRef& frame, std::int32_t record);
std::int16_t VORACopyFitFrame(const UIDRef& frame, bool prepareFirst);

// --- Seams to the import, preflight and report services -----------------------------------

struct InsertResult {
  bool inserted = false;
  std::int32_t count = 0;
  std::uint16_t kindUsed = 0;
};
struct Seams {
  // Import of a value into a range; a non-zero host error on failure (2 the user cancelled).
  std::function<ErrorCode(ITextModel*, std::int32_t start, std::int32_t length, const void* value,
                          std::uint32_t valueLength, std::uint16_t kind, InsertResult*)>
      insertValueText;
  std::function<ErrorCode(ITextModel*, std::int32_t start, std::int32_t length, const void* value,
                          std::uint32_t valueLength, std::int32_t* placed, std::int32_t* asset,
                          InsertResult*)>
      placeFileAsValue;
  std::function<bool()> hasCurrentReportDdf;
  std::function<bool()> isPreflightDataActive;
  // The texts as they go to the report, with the change kind, the state and the page.
  std::function<std::int16_t(const dbLinkRec&, std::int16_t change, const std::string& oldText,
                             const std::string& newText, std::uint16_t state, std::uint32_t page)>
      addStoryLinkToReport;
  std::function<std::int16_t(const ExtractionRecord*, const void*, std::uint32_t)>
      addPreflightDataItem;
  std::function<std::int16_t(ITextModel*)> runVarTableRules;
  std::function<std::int16_t(ITextModel*)> collectActionFrames;
};
Seams& Seam();

// --- The rules client ---------------------------------------------------------------------

struct RuleCall {
  const void* value;
  std::uint32_t length;
  std::int32_t recordNumber;
  ConstStr255Param ruleName;
};
struct Rules {
  // Answers the rule's result; a new value goes into *value (a pointer block) and *length,
  // the actions into the block.
  std::function<std::int32_t(const RuleCall&, void** value, std::uint32_t* length, void* actions)>
      runLinkRules;
  // The translate messages of action types 10 and 11.
  std::function<std::int32_t(std::int16_t type, const void* actionData, std::int32_t start,
                             std::int32_t length)>
      translate;
  // The replaceable-parameter expansion of a value block.
  std::function<void(void** value, std::uint32_t* length, std::int32_t recordNumber)> expand;
};
Rules& RulesClient();

// --- Host character attributes ------------------------------------------------------------

inline constexpr ClassID kTextAttrBaselineShiftBoss{0x1B10};
inline constexpr ClassID kTextAttrKerningBoss{0x1B13};
inline constexpr ClassID kTextAttrPositionBoss{0x1B3C};
inline constexpr ClassID kTextAttrUnderlineBoss{0x1B2A};

// Applies a real-number attribute over a range; 0 when applied or when the host does not
// know the class yet.
ErrorCode ApplyRealAttr(ITextModel* model, std::int32_t start, std::int32_t length, ClassID cls,
                        double value);
ErrorCode ApplyPositionAttr(ITextModel* model, std::int32_t start, std::int32_t length,
                            std::int16_t position);
ErrorCode ApplyUnderlineAttr(ITextModel* model, std::int32_t start, std::int32_t length, bool on);
// The real-number attribute at a position; false (value untouched) when there is none.
bool ReadRealAttr(ITextModel* model, std::int32_t at, ClassID cls, double* value);

// Puts every stand-in back to its default.
void ResetForTesting();

}  // namespace pull_pending
