// Stand-in for the chart-tag record and its copy operations until they land with the run's
// engine operations.
#pragma once

#include <cstdint>

#include "run/chart_tag_rec_stand_in.h"

inline constexpr std::int16_t kChartTagMemoryErr = 312;

// A new block with a copy of the record in *copy; 312 without memory.
std::int16_t VORADupChartTagRec(const lorrinTagRec* source, lorrinTagRec** copy, std::int16_t err);
