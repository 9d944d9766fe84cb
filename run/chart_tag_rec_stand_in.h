// Stands in for the run's chart-tag record copy until it is merged.
#pragma once

#include <cstdint>

// A frame's chart-tag record ('ZRKq'), 268 bytes.
struct lorrinTagRec {
  std::int32_t kind = 0;
  // -1 when no chart tag was read, 0 after a read.
  std::int32_t status = 0;
  // Length-prefixed.
  unsigned char tagText[256] = {};
  std::int32_t labelPosition = 0;
};
static_assert(sizeof(lorrinTagRec) == 268);

// Copies the handle's record into *record and frees the handle when freeHandle is set; a
// non-zero err is answered at once.
std::int16_t VORACopyChartTagRec(void* handle, std::int16_t freeHandle, lorrinTagRec* record,
                                 std::int16_t err);
