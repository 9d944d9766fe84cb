// A number as text filled up to a width, shared by the numbering file and the
// consecutive-number keyword link.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"

// Appends to out: the prefix, the pad string (width - L) times when the decimal text of the
// number (with "-" for a negative one) is L bytes long in the platform encoding and L is
// below the width, the decimal text, the suffix. A width of 0 or less never pads.
void FormatPaddedNumber(PMString& out, std::int32_t number, PMString prefix, PMString suffix,
                        std::int32_t width, PMString pad);
