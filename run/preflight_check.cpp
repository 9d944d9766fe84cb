#include "run/preflight_check.h"

std::int32_t VORACheckPreflightInfo(const UIDRef*, const std::uint32_t*, const std::uint32_t*,
                                    const std::uint32_t*, const std::uint32_t*, std::uint8_t*,
                                    std::uint8_t*) {
  return 0;
}

void VORARerunPreflight(const UIDRef*, std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t,
                        std::uint8_t* answer) {
  if (answer) *answer = 0;
}
