// Writing data definitions as DDF text.
#pragma once

#include <cstdint>
#include <functional>

#include "core/memory.h"
#include "core/pstring.h"

// One definition of the current DDF, found by name (case folded), as DDF text in a new
// handle in *handle; *handle is null when there is no current DDF, the name is empty or no
// definition has it (no error then). Answers the error; a non-zero incoming error is
// answered unchanged and nothing is done.
//
// The DDF writer is not built yet: this answers no handle and the incoming error. A test
// can stand a function in for it; an empty function puts the default back.
std::int16_t SerializeRecordDefinition(ConstStr255Param name, Handle* handle, std::int16_t error);

using SerializeRecordDefinitionFn =
    std::function<std::int16_t(ConstStr255Param name, Handle* handle, std::int16_t error)>;
void SetSerializeRecordDefinitionForTesting(SerializeRecordDefinitionFn fn);
