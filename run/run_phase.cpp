#include "run/run_phase.h"

std::uint16_t& RunPhase() {
  static std::uint16_t phase = kRunPhaseIdle;
  return phase;
}
