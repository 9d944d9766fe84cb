// The preferences file: the live PrefsBlock, byte for byte, in the maker folder's "Config"
// folder. The block is loaded once at start-up and saved whole after every change.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"

inline constexpr const char* kPrefsFileName = "Voltrane Tag Display.prf";
// A save writes here first and only then takes the file's place, so that a save that
// fails half-way leaves the previous preferences as they were.
inline constexpr const char* kPrefsTempFileName = "prf.tmp";
// Written at 30540 by the load's fallback to the defaults; nothing reads it.
inline constexpr std::int32_t kPrefsFallbackStamp = 0x50524631;
inline constexpr const char* kPrefsOtherVersionKey = "0x1B9B00kVORAErrStr201Key";

// maker folder\Config\Voltrane Tag Display.prf, creating the maker folder and "Config" when
// they are missing.
void GetPrefsFile(IDFile& file);

// Fills the live block from the file, taken when its name and version are this system's
// (a shorter file reads as zero past its end); otherwise the defaults are written and saved,
// with a warning when the file carries another version than kPrefsVersionReset. Answers 0.
std::int16_t LoadPrefsFile();

// Writes the whole live block to the file. A failure is silent, leaves the previous file as
// it was and the block unchanged. Answers 0.
std::int16_t SavePrefsFile();
