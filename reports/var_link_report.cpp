/*
 * Forwards a link entry to the installed function, if there is one, and otherwise hands the error
 * back.
 */
#include "reports/var_link_report.h"

#include <utility>

namespace {

AddVarLinkReportEntryFn& Override() {
  static AddVarLinkReportEntryFn fn;
  return fn;
}

}  // namespace

std::int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const dbLinkRec& link,
                                   const UIDRef& item, std::int32_t start, std::int32_t length,
                                   ConstStr255Param pageName, std::int16_t err) {
  // An earlier error stops the entry here, so an installed function is only called with err 0.
  if (err != 0) return err;
  return Override() ? Override()(definition, link, item, start, length, pageName, err) : err;
}

void SetAddVarLinkReportEntryForTesting(AddVarLinkReportEntryFn fn) {
  Override() = std::move(fn);
}
