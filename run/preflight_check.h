// The check of the preflight results that a document keeps, made before an engine-API run
// relies on them, and a preflight run over a range at once when they cannot be used.
#pragma once

#include <cstdint>

class UIDRef;

// Checks the document's stored preflight results against the run's range. Answers 0 or the
// problem's engine-API code (-6098, 59438 as 16 unsigned bits, for assets gone missing,
// which leaves the results usable). *unusable (may be null) is 1 when the results cannot be used;
// with a problem the user may be asked to preflight again, *rerunAnswer (may be null) then holding
// the preflight report dialog's answer.
std::int32_t VORACheckPreflightInfo(const UIDRef* documentRef, const std::uint32_t* from,
                                    const std::uint32_t* to, const std::uint32_t* recordsPerPage,
                                    const std::uint32_t* rangeMode, std::uint8_t* rerunAnswer,
                                    std::uint8_t* unusable);

// Preflights the records from..to of the document at once, outside the idle task, and opens
// the preflight report dialog when every record was done; *answer (may be null) receives its
// answer, 1 when the preflight data could not be made. Records per page below 1 count as 1.
void VORARerunPreflight(const UIDRef* documentRef, std::uint32_t from, std::int32_t to,
                        std::uint32_t recordsPerPage, std::uint32_t rangeMode,
                        std::uint8_t* answer);
