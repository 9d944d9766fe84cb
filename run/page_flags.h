// The flags of the built document's pages, kept in the run's page index: sibling modules
// set them through the engine API, action frames mark the pages their rules met. Applying
// flags to a page starts a section after it, so that the next page shows the same number.
#pragma once

#include <cstdint>

class UIDRef;

// Ors the flags into the page's entry of the page index; with flags and the apply flag both
// non-zero the flags are also applied to the document's page (VORAStartSectionAfterPage,
// whose answer is not this one's). Answers 1, changing nothing, for a page below 0 or at or
// past the page index; 0 otherwise.
std::int32_t VORARunSetPageFlags(const UIDRef& document, std::int32_t page, std::uint16_t flags,
                                 std::uint8_t apply);

// Starts a section at page i + 1 of the document with the prefix, marker and numbering
// style of the section that holds page i, numbered so that page i + 1 shows the number page
// i shows; the section command's result. Answers 1, doing nothing, for a page outside the
// page index or its last page, for a document without page i + 1, and, with the
// PageSectionSameGroupOnly preference set, when the two pages belong to different page
// groups.
std::uint32_t VORAStartSectionAfterPage(const UIDRef& document, std::int32_t i, std::uint16_t flags,
                                        std::uint8_t option);
