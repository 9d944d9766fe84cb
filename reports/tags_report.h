// The tags report: one JSON text of what a document uses of the current data definition, its
// links and rules with how often the document refers to each, and every link and rule
// occurrence with its page and status. Sibling modules ask for it through the engine API.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"

class UIDRef;

// The report of the document (invalid: the front document) into *text. The five options
// may each be null, which gives 0, 1, 1, 1 and 0: referenced only, outer braces, include the
// definition, include the occurrences, pretty. 0 when the report was written; else the
// first failing step's status, with *text left as it was.
//
// Not built yet: the answer is 1 and *text (when given) is emptied. A test can stand a
// function in for it; an empty function puts the default back.
std::int32_t VORATagsReport(const UIDRef& document, PMString* text,
                            const std::uint16_t* referencedOnly, const std::uint16_t* outerBraces,
                            const std::uint16_t* includeDefinition,
                            const std::uint16_t* includeOccurrences, const std::uint16_t* pretty);
using TagsReportFn = std::function<std::int32_t(
    const UIDRef& document, PMString* text, const std::uint16_t* referencedOnly,
    const std::uint16_t* outerBraces, const std::uint16_t* includeDefinition,
    const std::uint16_t* includeOccurrences, const std::uint16_t* pretty)>;
void SetTagsReportForTesting(TagsReportFn fn);
