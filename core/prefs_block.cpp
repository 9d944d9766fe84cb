#include "core/prefs_block.h"

namespace {
// Stands in for the PrefsBlock record until it exists; same size, same offsets.
unsigned char gPrefsBlockBytes[kPrefsBlockSize] = {};
}  // namespace

unsigned char* PrefsBlockBytes() {
  return gPrefsBlockBytes;
}
