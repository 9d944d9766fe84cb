// The merge report's operations that the document pass calls, until the merge report is
// built here. Each default does what the report does outside report mode: nothing, with
// the answer that gives (OpenMergeReportFile 0 and not cancelled, WriteMergeReport and
// CloseReportFile 0, SelectReportDdf and WriteExceptionList the incoming error word). A
// test can stand functions in for them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"

// Finds or adds the report entry of the name and makes it current; the error word.
std::int16_t SelectReportDdf(ConstStr255Param name, std::int16_t err);
// Frees the report's link list and clears the current entry.
void ClearReportLinkList();
// Opens the merge report file of the report kind in force; *cancelled (may be null) 1 when
// the user cancelled the file choice. 0 or the error.
std::int16_t OpenMergeReportFile(std::uint8_t* cancelled);
// One document's line: record -1 when the document or its definition was missing; code an
// error-key number or the error word. 0 unless the report file is open in report mode.
std::int16_t WriteMergeReport(std::int16_t record, std::int16_t code, ConstStr255Param message,
                              ConstStr255Param definitionName, ConstStr255Param documentName);
// The exception list; the error word unless the report file is open and asks for it.
std::int16_t WriteExceptionList(std::int16_t err);
// Flushes and closes the open merge report file; 0.
std::int16_t CloseReportFile();

struct MergeReportStandIns {
  std::function<std::int16_t(ConstStr255Param name, std::int16_t err)> selectReportDdf;
  std::function<void()> clearReportLinkList;
  std::function<std::int16_t(std::uint8_t* cancelled)> openMergeReportFile;
  std::function<std::int16_t(std::int16_t record, std::int16_t code, ConstStr255Param message,
                             ConstStr255Param definitionName, ConstStr255Param documentName)>
      writeMergeReport;
  std::function<std::int16_t(std::int16_t err)> writeExceptionList;
  std::function<std::int16_t()> closeReportFile;
};
// Empty functions put the defaults back.
void SetMergeReportStandInsForTesting(MergeReportStandIns standIns);
