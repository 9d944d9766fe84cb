// The run's phase machine, stepped by the idle task (the phase itself is `RunState::phase`,
// run/run_state.h).
#pragma once

#include <cstdint>
#include <functional>

#include "run/run_state.h"

class UIDRef;
struct dbLinkRec;

// One idle step of the run's phase machine: the setup, loop and report steps in this order,
// each doing nothing outside its own phase; answers the last step's error. A non-zero
// incoming error is answered at once.
//
// The phase machine is not built yet: this answers the incoming error. A test can stand a
// function in for it; an empty function puts the default back.
std::int16_t VORARunIdleStep(std::int16_t err);
using RunIdleStepFn = std::function<std::int16_t(std::int16_t err)>;
void SetRunIdleStepForTesting(RunIdleStepFn fn);

// Asked by the pulls when a link's value would change a document that is being previewed
// or merged: may ask the user what to do with the link on the item, answering 1 with
// *answer 1, 2 or 3; 0 when nothing was asked.
//
// The link-action dialog is not built yet: this never asks and answers 0. A test can stand
// a function in for it; an empty function puts the default back.
std::int32_t VORARunAskLinkAction(std::uint32_t* answer, const dbLinkRec* link, const UIDRef* item);
using RunAskLinkActionFn =
    std::function<std::int32_t(std::uint32_t* answer, const dbLinkRec* link, const UIDRef* item)>;
void SetRunAskLinkActionForTesting(RunAskLinkActionFn fn);
