/*
 * Routes the run's preflight report calls through one process-wide set of replaceable functions. A
 * call looks only at its own slot and uses its default when that slot is empty, so a test may fill
 * just one.
 */
#include "reports/preflight_report.h"

#include <utility>

namespace {
PreflightReportForTesting& Override() {
  static PreflightReportForTesting report;
  return report;
}
}  // namespace

std::int16_t NewPreflightData(std::int16_t err) {
  return Override().newData ? Override().newData(err) : err;
}

void WritePreflightReportFile(const PMString& path, std::int16_t encoding) {
  if (Override().writeReportFile) Override().writeReportFile(path, encoding);
}

void WritePreflightResults(PMString* results) {
  if (Override().writeResults) {
    Override().writeResults(results);
  } else if (results) {
    // Old text goes, so a reused string cannot pass for this run's results.
    results->clear();
  }
}

void CopyAssetsWithLog(const PMString& folder, std::uint8_t verify) {
  if (Override().copyAssetsWithLog) Override().copyAssetsWithLog(folder, verify);
}

void SetPreflightReportForTesting(PreflightReportForTesting report) {
  Override() = std::move(report);
}
