// The run's page map, as far as start-up and shut-down reach it.
#pragma once

#include <cstdint>
#include <functional>

// Makes the four page-map blocks (the page map, its saved copy, the page index and its saved
// copy) empty; allocation failures are not reported. A non-zero incoming error is answered
// at once and nothing is made.
std::int16_t VORAAllocPageMap(std::int16_t err);
// Frees whichever of the four blocks exist and forgets them; answers the error unchanged,
// whatever it is.
std::int16_t VORAFreePageMap(std::int16_t err);

// The page map is not built yet: both do nothing but answer the error. A test can stand
// functions in for them; empty functions put the defaults back.
struct PageMapForTesting {
  std::function<std::int16_t(std::int16_t err)> alloc;
  std::function<std::int16_t(std::int16_t err)> free;
};
void SetPageMapForTesting(PageMapForTesting pageMap);
