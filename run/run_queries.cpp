#include "run/run_queries.h"

#include "run/run_state.h"

std::int16_t VORARunSetLastError(std::int32_t code) {
  GetRunState().lastError = code;
  return 1;
}
