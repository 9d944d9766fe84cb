/*
 * Reports zero fonts; clearing does nothing, since nothing is stored.
 */
#include "run/build_run_stand_in.h"

std::uint32_t DocumentFontListCount() {
  return 0;
}

void VORAClearDocumentFontList() {}
