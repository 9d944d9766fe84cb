// What the run's phases call of the parts not yet in the build (the page build and output
// document, the walk passes, the page deletion, the run's dialogs) stands in here, by the
// names those parts give them, until they land.
#pragma once

#include "run/run_phase.h"

// Fills the steps that stand in.
void AddRunPhaseStandIns(RunPhaseSteps& steps);
