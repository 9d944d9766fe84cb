// The run's record numbering that other subsystems ask for while a run pulls its records.
#pragma once

#include <cstdint>

// *headerOffset = the data's header offset (1 when its first record is a header line) of
// the current run. A null out is passed over. Answers 1.
std::int16_t VORARunGetHeaderOffset(std::int32_t* headerOffset);
// *first = the run's first record number: its start index plus the header offset. A null
// out is passed over. Answers 1.
std::int16_t VORARunGetFirstRecordNumber(std::int32_t* first);
