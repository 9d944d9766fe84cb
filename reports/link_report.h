// The link report that a document pass collects: one entry per document, holding a node
// for every link the pulls met, as far as the pulls add to it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/memory.h"
#include "core/pstring.h"

class UIDRef;
struct dbLinkRec;

// Whether an entry is current: a link report is being collected.
//
// The link report is not built yet: no entry is ever current, so this answers false. A test
// can stand a function in for it; an empty function puts the default back.
bool HasCurrentReportDdf();
using HasCurrentReportDdfFn = std::function<bool()>;
void SetHasCurrentReportDdfForTesting(HasCurrentReportDdfFn fn);

// The text link's values as the pull met them. Each text is given with its byte length.
struct StoryLinkReportArgs {
  const dbLinkRec* link = nullptr;
  std::int16_t changeStatus = 0;
  const char* oldText = nullptr;
  std::uint32_t oldLength = 0;
  const char* newText = nullptr;
  std::uint32_t newLength = 0;
  std::uint16_t recordState = 0;
  std::int32_t positionValue = 0;
  ConstStr255Param pageName = nullptr;
  std::uint8_t runFlag = 0;
  std::uint8_t locked = 0;
  std::uint8_t associateMe = 0;
  Handle frameTagPairs = nullptr;  // or null
  std::int32_t storyNumber = 0;
  std::int32_t textPosition = 0;
  const UIDRef* item = nullptr;
  std::uint8_t caseFlag = 0;
};

// Adds one text-link node to the current entry; does nothing without one. A non-zero
// incoming error is answered at once.
//
// The link report is not built yet: there is never a current entry, so this answers the
// error. A test can stand a function in for it; an empty function puts the default back.
std::int16_t AddStoryLinkToReport(const StoryLinkReportArgs& args, std::int16_t err);
using AddStoryLinkToReportFn =
    std::function<std::int16_t(const StoryLinkReportArgs& args, std::int16_t err)>;
void SetAddStoryLinkToReportForTesting(AddStoryLinkToReportFn fn);

// The frame link's values as the frame pull met them.
struct FrameLinkReportArgs {
  const dbLinkRec* link = nullptr;
  std::int16_t changeKind = 0;  // 0 same, 1 changed, 2 deleted
  ConstStr255Param oldText = nullptr;
  ConstStr255Param newText = nullptr;
  std::uint16_t valueState = 0;
  std::int32_t pullStatus = 0;
  std::int32_t reportSlot = 0;
  ConstStr255Param pageName = nullptr;
  std::uint8_t pullOn = 0;
  std::uint8_t locked = 0;
  std::uint8_t associateMe = 0;
  Handle frameTagPairs = nullptr;  // or null
  const UIDRef* frame = nullptr;
  std::uint8_t definitionFlag = 0;
};

// Adds one frame-link node to the current entry; does nothing without one. A non-zero
// incoming error is answered at once.
//
// The link report is not built yet: there is never a current entry, so this answers the
// error. A test can stand a function in for it; an empty function puts the default back.
std::int16_t AddFrameLinkToReport(const FrameLinkReportArgs& args, std::int16_t err);
using AddFrameLinkToReportFn =
    std::function<std::int16_t(const FrameLinkReportArgs& args, std::int16_t err)>;
void SetAddFrameLinkToReportForTesting(AddFrameLinkToReportFn fn);

// Frees the variable-link report's list of the last link report.
//
// The link report's list is not built yet: there is nothing to free. A test can stand a
// function in for it; an empty function puts the default back.
void FreeLinkReportList();
using FreeLinkReportListFn = std::function<void()>;
void SetFreeLinkReportListForTesting(FreeLinkReportListFn fn);
