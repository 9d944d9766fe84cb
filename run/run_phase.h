// The phase of the merge run: the run's phase machine moves it, everything else only reads
// it (a mode switch or a definition change waits for an idle run).
#pragma once

#include <cstdint>
#include <functional>

inline constexpr std::uint16_t kRunPhaseIdle = 0;
inline constexpr std::uint16_t kRunPhaseSetup = 1;
inline constexpr std::uint16_t kRunPhaseRunning = 2;
inline constexpr std::uint16_t kRunPhaseReport = 3;

// The process-wide phase; idle until a run starts.
std::uint16_t& RunPhase();

// One idle step of the run's phase machine: the setup, loop and report steps in this order,
// each doing nothing outside its own phase; answers the last step's error. A non-zero
// incoming error is answered at once.
//
// The phase machine is not built yet: this answers the incoming error. A test can stand a
// function in for it; an empty function puts the default back.
std::int16_t VORARunIdleStep(std::int16_t err);
using RunIdleStepFn = std::function<std::int16_t(std::int16_t err)>;
void SetRunIdleStepForTesting(RunIdleStepFn fn);
