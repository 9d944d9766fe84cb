// Replaceable parameters: placeholders such as <$Price> inside a text that the system hands
// on, which take the value that the extraction record of that name gives for the current,
// the next or the previous record. Here so far: the fetch of one parameter's value for a
// link record outside the document walk.
#pragma once

#include <cstdint>

struct dbLinkRec;

// Out of memory while the value is decorated.
inline constexpr std::uint16_t kParamValueMemoryErr = 113;
// The block that GetParamFieldValue clears when it is given.
inline constexpr std::int32_t kParamFieldBlockSize = 48;

// The value of the link record for the record (counted from 0, mapped through the run's
// remap table with the header-record flag as its base), from the current definition's data
// source: *value is a new pointer block that the caller frees (null when there is none)
// holding *valueLength bytes, decorated with the extraction record's prefix and suffix.
// The link's status receives the record state (or the open state when the source could not
// be opened); *dataType the source's data type (0 raw bytes, otherwise UTF-8). A missing
// link, record number, value or length answers 0 and does nothing. Answers 0 or an error
// number of the data side.
std::uint16_t GetParamFieldValue(dbLinkRec* link, const std::int32_t* recordNumber,
                                 std::uint32_t* valueLength, void** value, void* block,
                                 std::uint16_t* dataType);
