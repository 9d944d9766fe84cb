// The field extremes of a line test: for each extraction record of the run's definition,
// the record where its field's value was longest (or shortest), which the pulls then place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_string.h"

struct FieldExtremeEntry {
  PMString name;                  // the extraction record's name
  std::int32_t extremeWidth = 0;  // width or length of the extreme value; 0 none yet
  std::int32_t extremeRecord = 0;
};

// The process-wide list; the scan of a line test appends one entry per extraction record.
std::vector<FieldExtremeEntry>& FieldExtremes();

// Empties the list.
void VORAClearFieldExtremes();
// The extreme record of the first entry of that name (compared as length-prefixed names are,
// ASCII letters folded); -1 for no such entry or a null name.
std::int32_t VORAFindFieldExtreme(ConstStr255Param name);
// The record that a pull places for the link's extraction record in a line test: the
// entry's extreme record, 0 when there is none.
std::int32_t VORARunExtremeRecord(ConstStr255Param name);
