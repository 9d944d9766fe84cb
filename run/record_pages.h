// The pages of a build: each page group gets its own copy of the template's pages, given
// out page by page; the template's own pages first, then copies of the template spread
// that holds the next template page, duplicated whole at the end of the document.
#pragma once

#include <cstdint>

class UIDRef;

// Gives out the next page of the document to the group being built: when every page has
// been given out, the template spread that holds the next template page is duplicated at
// the end of the document first (with its numbering sections, when the keep-sections
// preference is on and copySections is set). A failed duplicate gives out no page: the
// run's abort flag is set, its last error is -1, and the answer is 0. A document without a
// page list answers 0 and gives out nothing.
std::int32_t VORADuplicateTemplatePage(const UIDRef& document, std::uint8_t copySections,
                                       std::int16_t err);

// Builds the page groups of one step: after the document's preparation (composing, the
// linked masters and page rules of a multi-group step, on the first step the removal of
// group pictures, the smart tags when due), groups are added until the step holds
// groupsPerStep of them, each with one page per template page, noted in the page index.
// With adaptiveTiming a step ends early once groups take clearly longer than the first
// ones. The loop leaves at the first error or once the abort flag is set. Then the
// document's pages are refreshed, and the frames of each group's pages are threaded
// again. Answers the error met; a null document answers 0.
std::int16_t VORABuildRecordPages(const UIDRef* documentRef, std::uint16_t adaptiveTiming,
                                  std::uint8_t progressAllowed, std::uint8_t copySections,
                                  std::uint8_t firstStep, std::uint8_t forcePageRules,
                                  std::int16_t err);
