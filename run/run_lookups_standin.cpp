/*
 * Answers the run's lookups from one process-wide set of values that a test can change, apart from
 * the phase, which RunPhase() supplies.
 */
#include "run/run_lookups_standin.h"

#include "run/run_phase.h"

RunLookupsStandIn& RunLookupsForTesting() {
  static RunLookupsStandIn values;
  return values;
}

std::uint16_t VORARunGetPhase() {
  return RunPhase();
}

std::int32_t VORARunGetTemplatePageCount() {
  return RunLookupsForTesting().templatePageCount;
}

// An incoming error returns before the outputs are touched; otherwise each output given is
// cleared.
std::int32_t VORARunGetPageRecordData(std::int32_t, std::int32_t, void** data,
                                      std::uint32_t* length, std::uint16_t* state,
                                      std::uint16_t error) {
  if (error != 0) return error;
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (state) *state = 0;
  return 0;
}

std::int32_t VORARunRecordOfPage(std::int32_t) {
  return RunLookupsForTesting().recordOfPage;
}

std::int32_t VORARecordForSequence(std::uint32_t) {
  return RunLookupsForTesting().recordForSequence;
}
