#include "run/resource_check_standins.h"

VORACheckRsrcsFrameCallback::VORACheckRsrcsFrameCallback(std::int16_t, std::uint32_t,
                                                         const PMString&, std::int16_t*) {
  BeginConstruction();
}

VORACheckRsrcsTextCallback::VORACheckRsrcsTextCallback(std::int16_t, std::uint32_t, const PMString&,
                                                       std::int16_t*, std::int16_t) {
  BeginConstruction();
}

std::vector<PMString> UsedFontListProblemFonts(IUsedFontList*) {
  return {};
}
