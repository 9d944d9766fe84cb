/*
 * Answers the record numbering straight from the run state; start index 0 with header offset 1
 * gives first number 1.
 */
#include "run/run_record_numbers.h"

#include "run/run_state.h"

std::int16_t VORARunGetHeaderOffset(std::int32_t* headerOffset) {
  if (headerOffset != nullptr) *headerOffset = GetRunState().headerOffset;
  return 1;
}

std::int16_t VORARunGetFirstRecordNumber(std::int32_t* first) {
  const RunState& run = GetRunState();
  if (first != nullptr) *first = run.startIndex + run.headerOffset;
  return 1;
}
