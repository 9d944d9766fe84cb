// The used-font list's fonts, standing in until the host's used-font list gives its two
// lists: no fonts.
#pragma once

#include <vector>

#include "host/base/pm_string.h"

class IUsedFontList;

// The fonts of the list's first list, and those of its second that its entry test passes.
std::vector<PMString> UsedFontListProblemFonts(IUsedFontList* list);
