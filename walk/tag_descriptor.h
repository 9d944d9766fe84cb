// The tag descriptor: the four strings that every data tag carries, on text and on tables.
// The owner names the product mode the tag was written in, so that tags of one mode are
// never taken up in the other.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"

struct tagDataRec {
  PMString owner;
  PMString highlight;
  PMString colour;
  PMString spare;
};

// Owner "Rastelmo" for mode 0 and "Tallivo" for mode 1 (any other mode leaves the owner as
// it was), then "Highlight", "Green" and "Spare".
void InitTagDescriptor(tagDataRec* descriptor, std::int16_t productMode);
