#include "run/preflight_check_standins.h"

#include <utility>

namespace {
PreflightCheckStandIns Defaults() {
  PreflightCheckStandIns defaults;
  defaults.readPreflightResults = [](const PMString&, const std::uint32_t*, const std::uint32_t*) {
    return 0;
  };
  defaults.collectLinkedFrames = [](const UIDRef&, std::int16_t* changed) {
    if (changed) *changed = 0;
    return 0;
  };
  defaults.writePreflightResults = [](PMString* results, std::uint8_t) {
    if (results) results->clear();
  };
  defaults.preflightReportDialog = [] { return std::uint8_t{0}; };
  defaults.newPreflightData = [](std::int16_t err) { return err; };
  defaults.recordLoopStep = [](std::uint8_t, std::int16_t*, std::uint16_t err) { return err; };
  return defaults;
}

PreflightCheckStandIns& InUse() {
  static PreflightCheckStandIns standIns = Defaults();
  return standIns;
}
}  // namespace

void SetPreflightCheckStandInsForTesting(PreflightCheckStandIns standIns) {
  PreflightCheckStandIns defaults = Defaults();
  if (!standIns.readPreflightResults) standIns.readPreflightResults = defaults.readPreflightResults;
  if (!standIns.collectLinkedFrames) standIns.collectLinkedFrames = defaults.collectLinkedFrames;
  if (!standIns.writePreflightResults)
    standIns.writePreflightResults = defaults.writePreflightResults;
  if (!standIns.preflightReportDialog)
    standIns.preflightReportDialog = defaults.preflightReportDialog;
  if (!standIns.newPreflightData) standIns.newPreflightData = defaults.newPreflightData;
  if (!standIns.recordLoopStep) standIns.recordLoopStep = defaults.recordLoopStep;
  InUse() = std::move(standIns);
}

const PreflightCheckStandIns& PreflightCheckStandInsInUse() {
  return InUse();
}
