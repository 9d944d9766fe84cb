/*
 * Marks pages in the run's page index and, on request, makes the document's next page repeat the
 * current number by starting a section there. The flag setter validates the page, then calls the
 * section starter and drops its answer, so a page can be flagged although no section was made.
 * Flag bits accumulate: nothing here clears one.
 */
#include "run/page_flags.h"

#include "core/prefs_block.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/sections.h"
#include "host/object/interface_ptr.h"
#include "run/run_state.h"

namespace {

bool InPageIndex(const RunState& run, std::int32_t page) {
  return run.pageIndex && page >= 0 && page < run.pageIndexCount;
}

}  // namespace

std::int32_t VORARunSetPageFlags(const UIDRef& document, std::int32_t page, std::uint16_t flags,
                                 std::uint8_t apply) {
  RunState& run = GetRunState();
  // A page below 0 would reach before the page index: the page comes from sibling modules.
  if (!InPageIndex(run, page)) return 1;
  run.pageIndex[page].pageFlags |= flags;
  if (flags != 0 && apply != 0) VORAStartSectionAfterPage(document, page, flags, apply);
  return 0;
}

std::uint32_t VORAStartSectionAfterPage(const UIDRef& document, std::int32_t i,
                                        std::uint16_t /*flags*/, std::uint8_t /*option*/) {
  const RunState& run = GetRunState();
  if (!InPageIndex(run, i) || i + 1 >= run.pageIndexCount) return 1;
  if (run.pageIndex[i].entryNumber != run.pageIndex[i + 1].entryNumber &&
      Prefs().PageSectionSameGroupOnly != 0)
    return 1;

  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  InterfacePtr<ISectionList> sections = InstantiateUID<ISectionList>(document);
  // The page index and the document may differ in length, so the document's own count is checked
  // before page i + 1 is asked for.
  if (!pages || !sections || i + 1 >= pages->GetPageCount()) return 1;
  const UID page = pages->GetNthPageUID(i);
  PageSection holding;
  if (sections->GetSectionOf(page, &holding) < 0) return 1;

  PageSectionSettings settings = holding.settings;
  // If the holding section starts at page 4 with number 10, page 6 shows 12, and the section made
  // at page 7 starts at 12.
  settings.startNumber += i - pages->GetPageIndex(holding.firstPage);
  InterfacePtr<ICommand> command(
      SectionUtils::NewSectionCmd(document, pages->GetNthPageUID(i + 1), settings));
  if (!command) return 1;
  return static_cast<std::uint32_t>(CmdUtils::ProcessCommand(command.get()));
}
