// The preflight report of a run: its data list, the report file, the stored results and the
// copy of the assets it found, as far as the run reaches them.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"

// Creates the preflight data list of a preflight run; answers the error unchanged, or 347
// when the list cannot be had.
std::int16_t NewPreflightData(std::int16_t err);
// Writes the preflight report to the file at the path (UTF-8 text when encoding is 1).
void WritePreflightReportFile(const PMString& path, std::int16_t encoding);
// The run's preflight results as a text, in `results`.
void WritePreflightResults(PMString* results);
// Copies the assets the run found into the folder and logs each copy.
void CopyAssetsWithLog(const PMString& folder, std::uint8_t verify);

// The preflight report is not built yet: a data list is never made (the error comes back
// unchanged), nothing is written or copied and the results are empty. A test can stand
// functions in for these; empty functions put the defaults back.
struct PreflightReportForTesting {
  std::function<std::int16_t(std::int16_t err)> newData;
  std::function<void(const PMString& path, std::int16_t encoding)> writeReportFile;
  std::function<void(PMString* results)> writeResults;
  std::function<void(const PMString& folder, std::uint8_t verify)> copyAssetsWithLog;
};
void SetPreflightReportForTesting(PreflightReportForTesting report);
