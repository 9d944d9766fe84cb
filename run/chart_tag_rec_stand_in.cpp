/*
 * Copies one fixed-size record out of a memory block and, when asked, disposes of the block once
 * the copy is made.
 */
#include "run/chart_tag_rec_stand_in.h"

#include <cstring>

#include "core/memory.h"

std::int16_t VORACopyChartTagRec(void* handle, std::int16_t freeHandle, lorrinTagRec* record,
                                 std::int16_t err) {
  if (err != 0) return err;
  if (handle == nullptr || record == nullptr) return 1;
  std::memcpy(record, handle, sizeof(lorrinTagRec));
  if (freeHandle != 0) DisposePtr(handle);
  return 0;
}
