// The document pass and the batch pass, as far as the idle task reaches them.
#pragma once

#include <cstdint>
#include <functional>

// One idle step of a requested document pass or batch. A non-zero incoming error is
// answered at once and nothing is done.
//
// The document pass is not built yet: this answers the incoming error. A test can stand a
// function in for it; an empty function puts the default back.
std::int16_t VORARunDocumentPass(std::int16_t err);
using RunDocumentPassFn = std::function<std::int16_t(std::int16_t err)>;
void SetRunDocumentPassForTesting(RunDocumentPassFn fn);

// Puts the page number into the run's page-number table, which stays ascending and without
// repeats: 1 inserted, 0 when present already or the table is full. 0 is never stored (it
// marks the first free place).
std::int32_t VORAPageNumberTableInsert(std::int32_t pageNumber);
