// Look-ups in a definition's field table: at most 1,500 entries {column number, name},
// ending at the first entry with an empty name.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "data/ddf_records.h"

// The number a look-up by name answers for a name the table does not hold.
inline constexpr std::uint16_t kNoFieldNumber = 65535;

// The number of the first entry whose name equals `name` with ASCII case folded, or
// kNoFieldNumber.
std::int16_t FieldNumberByName(const FieldEntry* table, ConstStr255Param name,
                               std::uint16_t* number, std::int16_t err);
// The name (at most 31 characters; empty when no entry has the number) of the first entry
// with the number. *beyondLastField becomes 1 when the number is 0 or less or above the
// highest number in the table, else 0.
std::int16_t FieldNameByNumber(const FieldEntry* table, std::int16_t number, StringPtr name,
                               std::uint8_t* beyondLastField, std::int16_t err);
