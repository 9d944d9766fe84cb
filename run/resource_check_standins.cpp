/*
 * Answers an empty vector whatever list it is given; the argument is never read.
 */
#include "run/resource_check_standins.h"

std::vector<PMString> UsedFontListProblemFonts(IUsedFontList*) {
  return {};
}
