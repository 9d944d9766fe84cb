// The run's record numbering that other subsystems ask for while a run pulls its records.
#pragma once

#include <cstdint>
#include <functional>

// The data's header offset (records before the first data record) of the current run.
std::uint32_t VORARunGetHeaderOffset();
// The run's first record number: its start index plus the header offset.
std::uint32_t VORARunGetFirstRecordNumber();

// The run-state queries are not built yet: both answer 0 until a test stands functions in
// for them; an empty function puts the default back.
using RunRecordNumberFn = std::function<std::uint32_t()>;
void SetRunGetHeaderOffsetForTesting(RunRecordNumberFn fn);
void SetRunGetFirstRecordNumberForTesting(RunRecordNumberFn fn);
