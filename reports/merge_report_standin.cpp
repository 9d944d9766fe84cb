#include "reports/merge_report_standin.h"

#include <utility>

namespace {
MergeReportStandIns& StandIns() {
  static MergeReportStandIns standIns;
  return standIns;
}
}  // namespace

std::int16_t SelectReportDdf(ConstStr255Param name, std::int16_t err) {
  return StandIns().selectReportDdf ? StandIns().selectReportDdf(name, err) : err;
}

void ClearReportLinkList() {
  if (StandIns().clearReportLinkList) StandIns().clearReportLinkList();
}

std::int16_t OpenMergeReportFile(std::uint8_t* cancelled) {
  if (cancelled) *cancelled = 0;
  return StandIns().openMergeReportFile ? StandIns().openMergeReportFile(cancelled) : 0;
}

std::int16_t WriteMergeReport(std::int16_t record, std::int16_t code, ConstStr255Param message,
                              ConstStr255Param definitionName, ConstStr255Param documentName) {
  if (!StandIns().writeMergeReport) return 0;
  return StandIns().writeMergeReport(record, code, message, definitionName, documentName);
}

std::int16_t WriteExceptionList(std::int16_t err) {
  return StandIns().writeExceptionList ? StandIns().writeExceptionList(err) : err;
}

std::int16_t CloseReportFile() {
  return StandIns().closeReportFile ? StandIns().closeReportFile() : 0;
}

void SetMergeReportStandInsForTesting(MergeReportStandIns standIns) {
  StandIns() = std::move(standIns);
}
