// What the preflight check needs of the preflight report that is not here yet: reading the
// stored results against the run, writing the results back, and the preflight report
// dialog; beside them the preflight data list and the record loop's step. The defaults do
// what a missing report does: results that parse and match, empty results, a dialog
// answering 0, a data list made, the run's own loop step. A test can stand functions in.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"

struct PreflightResultsSeam {
  // 0, or the problem 1 to 6 of the results against the range.
  std::function<std::int32_t(const PMString& results, const std::uint32_t* from,
                             const std::uint32_t* to)>
      readPreflightResults;
  // The results again, only the stored preflight records with storedOnly set.
  std::function<void(PMString* results, std::uint8_t storedOnly)> writePreflightResults;
  // The preflight report dialog: answers its answer.
  std::function<std::uint8_t()> preflightReportDialog;
  // Makes the preflight data list of a preflight run: the error unchanged, or 347.
  std::function<std::int16_t(std::int16_t err)> newPreflightData;
  // One iteration of the run's record loop (step, apply, page removal, counters, end of
  // step), which advances doneSteps.
  std::function<std::uint16_t(std::uint8_t firstStep, std::int16_t* abortFlag, std::uint16_t err)>
      recordLoopStep;
};
void SetPreflightResultsSeamForTesting(PreflightResultsSeam standIns);
const PreflightResultsSeam& PreflightResultsSeamInUse();
