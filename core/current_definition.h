// The current definition: the one record definition of the current DDF that the engine's
// currentDefName names. Whoever makes a definition current (start-up, the document watch,
// the document-embedded DDF flows, the definition dialogs) does it here, so that the rules
// module always hears of the definition's rule set.
#pragma once

#include "core/pstring.h"

// Makes the definition of the name current, or with an empty name the first definition by
// name. The current record definition is null until the look-up finds one; the look-up's
// outcome stays in the engine's error word, which it takes as its incoming error, so a
// pending error makes this select nothing. The rules module's answer is only shown: a
// missing module is silent.
void SelectCurrentDbDef(ConstStr255Param name);
