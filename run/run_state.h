// The state of the merge run: one process-wide record, zeroed with the process and never
// freed. The run's setup resets it for each run; small queries and setters read and change
// it for the rest of the system (run/run_queries.h).
#pragma once

#include <cstdint>
#include <optional>

#include "host/db/uid_ref.h"

struct RunState {
  // The last error code of the run, which the engine API reports to the sibling module
  // that drives the run.
  std::int32_t lastError = 0;
  // The page items the run has made, set for the run only (absent outside one).
  std::optional<UIDList> createdItemsList;
};

RunState& GetRunState();
