// The phase of the merge run: the run's phase machine moves it, everything else only reads
// it (a mode switch or a definition change waits for an idle run).
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kRunPhaseIdle = 0;
inline constexpr std::uint16_t kRunPhaseSetup = 1;
inline constexpr std::uint16_t kRunPhaseRunning = 2;
inline constexpr std::uint16_t kRunPhaseReport = 3;

// The process-wide phase; idle until a run starts.
std::uint16_t& RunPhase();
