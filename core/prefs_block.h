// The live preferences block as raw bytes. The full PrefsBlock record replaces the array
// behind PrefsBlockBytes() later, keeping every field at the same offset, so readers that
// go by offset keep working.
#pragma once

#include <cstddef>

inline constexpr std::size_t kPrefsBlockSize = 30544;

// The kPrefsBlockSize bytes of the live block (zeroed until preferences are loaded).
unsigned char* PrefsBlockBytes();
