/*
 * Hands every caller a reference to the same mutable record.
 */
#include "run/run_state.h"

RunState& GetRunState() {
  static RunState state;
  return state;
}
