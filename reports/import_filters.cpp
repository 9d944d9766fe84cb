/*
 * Lookups go to a replaceable function held for the whole process, or answer kImportFilterAbsent
 * while that function is empty.
 */
#include "reports/import_filters.h"

#include <utility>

namespace {
FindImportFilterFn& Override() {
  static FindImportFilterFn fn;
  return fn;
}
}  // namespace

std::int32_t FindImportFilter(const char* providerName) {
  if (Override()) return Override()(providerName);
  return kImportFilterAbsent;
}

void SetFindImportFilterForTesting(FindImportFilterFn fn) {
  Override() = std::move(fn);
}
