/*
 * Prepares a caller record whose answer reads 0 until a sibling writes it.
 */
#include "core/sibling_modules.h"

#include <cstring>

void InitModuleCallerRecord(ModuleCallerRecord* record) {
  std::memset(record, 0, sizeof *record);
  record->callerModule = kModuleSelf;
}
