// The character attributes the text pull writes over the ranges it pulled: point size,
// baseline shift and kerning (real numbers), the character position and underline, each
// applied through the text model's apply command and read from a position's local
// overrides.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/command/error_utils.h"

class ITextModel;

namespace pull_attrs {

// A real-number attribute of the class (point size, baseline shift, kerning) over the range.
ErrorCode ApplyReal(ITextModel* model, std::int32_t start, std::int32_t length, ClassID cls,
                    double value);
// Position 1 superscript, 0 normal.
ErrorCode ApplyPosition(ITextModel* model, std::int32_t start, std::int32_t length,
                        std::int16_t position);
ErrorCode ApplyUnderline(ITextModel* model, std::int32_t start, std::int32_t length, bool on);
// The real-number attribute at the position; false (value untouched) when there is none.
bool ReadReal(ITextModel* model, std::int32_t at, ClassID cls, double* value);

}  // namespace pull_attrs
