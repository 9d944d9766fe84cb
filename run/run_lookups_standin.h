// Temporary: the run's lookups that the rules client and the parameters ask for, in the
// form the run's own queries and page map will give them. Until those are built they
// answer as a run that has no pages: the phase is the landed one, the template has the
// page count a test sets here, no page has a record and the page notes change nothing.
#pragma once

#include <cstdint>

// The run's phase.
std::uint16_t VORARunGetPhase();
// Pages of the template when the page map was reset.
std::int32_t VORARunGetTemplatePageCount();
// The record data of a record placed on a page (index from 0; -1 for none): outputs
// cleared; 0 or the incoming error.
std::int32_t VORARunGetPageRecordData(std::int32_t pageIndex, std::int32_t recordNumber,
                                      void** data, std::uint32_t* length, std::uint16_t* state,
                                      std::uint16_t error);
// The first record of the page's group; -1 without a page index.
std::int32_t VORARunRecordOfPage(std::int32_t pageIndex);
// The record offset of a link's sequence number; -1 outside the known range modes.
std::int32_t VORARecordForSequence(std::uint32_t sequence);

// What the stand-ins answer, for the tests that need a run's values.
struct RunLookupsStandIn {
  std::int32_t templatePageCount = 0;
  std::int32_t recordOfPage = -1;
  std::int32_t recordForSequence = -1;
};
RunLookupsStandIn& RunLookupsForTesting();
