// The data preview's engine side: moving and testing the preview run's current record inside
// its record range, resetting its step counts, reading one field of the current record and
// finding the next record of the record selection in a direction. The range and the current
// record are the run's (run_state.h).
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"

// 1 when current + n (or current - n) lies inside the range and became current, else 0.
std::int16_t VORAPreviewStepRecord(std::uint32_t n);
std::int16_t VORAPreviewStepBack(std::uint32_t n);
// The same tests without moving.
std::int16_t VORAPreviewCanStepForward(std::uint32_t n);
std::int16_t VORAPreviewCanStepBack(std::uint32_t n);
// Record r (counted from 1) becomes current when it lies inside the range: 1, else 0.
std::int16_t VORAPreviewGoToRecord(std::uint32_t record);
// doneSteps becomes 0; totalSteps follows the range mode.
void VORAPreviewResetSteps();

// *record (counted from 1) becomes the next record of the selection from it, stepping by
// direction over skipped positions; 0xFFFFFFFF when the walk leaves the selection, or when
// the position is skipped and the direction is 0 or a stop is flagged. Answers 0.
std::int16_t VORAPreviewNextSelectedRecord(std::uint32_t* record, std::int32_t direction,
                                           const std::uint16_t* stopFlag);

// The field of the extraction record at *index for the current record: its name, its field
// number as three digits and its value. *index becomes -1 when there is none. A stop state
// of the fetch sets bit 0 of *stopFlag; a no-data state empties the value. Answers an error
// number, 262 when the import translation table cannot be loaded, or the fetch's result.
std::int16_t VORAPreviewGetRecord(std::int32_t* index, StringPtr fieldName,
                                  StringPtr fieldNumberText, PMString* value, std::int16_t err,
                                  std::uint16_t* stopFlag, std::uint16_t checkTransTable);
