/*
 * Copies a chart-tag record into a new block; an earlier error is passed straight through, and a
 * null pointer answers 0 without copying.
 */
#include "links/chart_tag_rec_standin.h"

#include <cstring>

#include "core/memory.h"

std::int16_t VORADupChartTagRec(const lorrinTagRec* source, lorrinTagRec** copy, std::int16_t err) {
  if (err != 0) return err;
  if (source == nullptr || copy == nullptr) return 0;
  auto* block = static_cast<lorrinTagRec*>(NewPtr(sizeof(lorrinTagRec)));
  if (block == nullptr) return kChartTagMemoryErr;
  std::memcpy(block, source, sizeof(lorrinTagRec));
  *copy = block;
  return 0;
}
