/*
 * Hands a tags report request to the installed function, or empties the text and answers 1 when
 * none is installed.
 */
#include "reports/tags_report.h"

#include <utility>

namespace {
TagsReportFn& Override() {
  static TagsReportFn fn;
  return fn;
}
}  // namespace

std::int32_t VORATagsReport(const UIDRef& document, PMString* text,
                            const std::uint16_t* referencedOnly, const std::uint16_t* outerBraces,
                            const std::uint16_t* includeDefinition,
                            const std::uint16_t* includeOccurrences, const std::uint16_t* pretty) {
  if (Override()) {
    // Null options are passed on as they are, so the function has to apply the defaults itself.
    return Override()(document, text, referencedOnly, outerBraces, includeDefinition,
                      includeOccurrences, pretty);
  }
  if (text) *text = PMString();
  return 1;
}

void SetTagsReportForTesting(TagsReportFn fn) {
  Override() = std::move(fn);
}
