// The overset-text report's list: the overset frames an overset walk found, which the
// report dialog lists.
#pragma once

#include <cstdint>
#include <functional>

// The entries of the list.
std::int32_t OversetListCount();
// Empties the list.
void OversetListClear();

// The overset report is not built yet: its list stays empty. A test can stand functions in
// for these; empty functions put the defaults back.
struct OversetReportForTesting {
  std::function<std::int32_t()> count;
  std::function<void()> clear;
};
void SetOversetReportForTesting(OversetReportForTesting report);
