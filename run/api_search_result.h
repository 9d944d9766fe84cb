// One match of the engine API's record search (opcodes 1254 and 1258), in the sender's list:
// the sender owns the list, the search appends to it. Header-only, so that a sender holds the
// list without the engine.
#pragma once

#include <cstdint>

#include "host/base/k2_vector.h"
#include "host/base/pm_string.h"

// The search in the variable-data mode.
inline constexpr std::int32_t kApiOpSearchRecords = 1258;

// The result field's value and the record's number.
struct ApiSearchResult {
  PMString value;
  std::int32_t recordNumber = 0;  // from 1; the header, when skipped, is record 0
};
using ApiSearchResultList = K2Vector<ApiSearchResult>;
