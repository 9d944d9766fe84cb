// Variable tables: tables whose rules add, remove or restyle rows by the data pulled into
// them, applied at the end of each story the text pull wrote into.
#pragma once

#include <cstdint>
#include <functional>

class ITextModel;

// Applies the rules of the story's variable tables. Answers 0, or non-zero when the story's
// tables could not be listed or a table's rule failed (the pull ends the story's walk then).
//
// Variable tables are not built yet: nothing is applied and this answers 0. A test can
// stand a function in for it; an empty function puts the default back.
std::int32_t RunVarTableRules(ITextModel* model);
using RunVarTableRulesFn = std::function<std::int32_t(ITextModel* model)>;
void SetRunVarTableRulesForTesting(RunVarTableRulesFn fn);
