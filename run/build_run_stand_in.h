// A stand-in for the run's document font list, which the build status counts and arming a
// build empties; this file goes when the list comes.
#pragma once

#include <cstdint>

std::uint32_t DocumentFontListCount();
void VORAClearDocumentFontList();
