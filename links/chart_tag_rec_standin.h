// Stand-in for the chart-tag record and its copy operations until they land with the run's
// engine operations.
#pragma once

#include <cstdint>

// A frame's chart-tag record, 268 bytes.
struct lorrinTagRec {
  std::int32_t kind = 0;
  // -1 when no chart tag was read, 0 after a read.
  std::int32_t status = 0;
  // Length-prefixed.
  unsigned char tagText[256] = {};
  std::int32_t labelPosition = 0;
};
static_assert(sizeof(lorrinTagRec) == 268);

inline constexpr std::int16_t kChartTagMemoryErr = 312;

// Copies the record of the source block into the target and frees the source when asked.
std::int16_t VORACopyChartTagRec(void* source, std::int16_t freeSource, lorrinTagRec* target,
                                 std::int16_t err);
// A new block with a copy of the record in *copy; 312 without memory.
std::int16_t VORADupChartTagRec(const lorrinTagRec* source, lorrinTagRec** copy, std::int16_t err);
