// The engine's requests to sibling modules, as far as the idle task reaches them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"

class UIDRef;

// Asks the copy-fit module for the name of its method `method` (message 906): empties name,
// then, when the module answered, copies the method's name into it. Answers -1 when the
// module is absent, else the module's first result word (0 when it answered).
//
// The module clients are not built yet: this answers -1 with the name empty, as without the
// module. A test can stand a function in for it; an empty function puts the default back.
std::int32_t VORACopyFitGetMethodName(StringPtr name, std::int16_t method);
using CopyFitGetMethodNameFn = std::function<std::int32_t(StringPtr name, std::int16_t method)>;
void SetCopyFitGetMethodNameForTesting(CopyFitGetMethodNameFn fn);

// Asks the frame-tagger module (message 1352) whether the item is one of its tagged data
// frames: an argument block with the item in A1 and b in A2, which the module reads as it
// defines it. Answers the message's result: the module's answer, or kModuleResultAbsent
// (-1018) when the module is absent.
std::int32_t VORAFrameTaggerMsg1352(const UIDRef* item, void* b);
