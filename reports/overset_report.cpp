#include "reports/overset_report.h"

#include <utility>

namespace {
OversetReportForTesting& Override() {
  static OversetReportForTesting report;
  return report;
}
}  // namespace

std::int32_t OversetListCount() {
  return Override().count ? Override().count() : 0;
}

void OversetListClear() {
  if (Override().clear) Override().clear();
}

void SetOversetReportForTesting(OversetReportForTesting report) {
  Override() = std::move(report);
}
