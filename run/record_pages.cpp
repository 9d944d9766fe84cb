#include "run/record_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "core/rule_actions.h"
#include "core/thread_marks.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/masters.h"
#include "host/doc/page_items.h"
#include "host/doc/sections.h"
#include "host/doc/spread_commands.h"
#include "platform/clock.h"
#include "reports/preflight_data.h"
#include "run/page_map.h"
#include "run/record_passes.h"
#include "run/run_queries.h"
#include "run/run_state.h"

namespace {

constexpr const char* kBuildingDocumentMessageKey = "0x1B9B00kVORABuildingDocumentMessageStringKey";
// The page index grows by this many entries at a time.
constexpr std::int32_t kPageIndexGrowth = 256;
// Adaptive timing: the base time settles over the first groups of a step; a group counts
// as slow when the running time exceeds the base by a fifth, and a step ends early after
// more than this many slow groups.
constexpr std::int32_t kBaseTimeGroups = 6;
constexpr double kSlowFactor = 1.2;
constexpr std::int32_t kSlowGroupsAllowed = 9;
// The building progress moves in steps of more than this many percent.
constexpr std::int32_t kProgressStep = 9;

// Ticks of 1/60 second.
double NowTicks() {
  return platform::GetTickCount() / 16.6667;
}

// The spread of the document that holds the page; the invalid reference when none does.
UIDRef SpreadOfPage(IDataBase* database, const ISpreadList& spreads, UID page) {
  for (UID spread : spreads.GetSpreads()) {
    InterfacePtr<ISpread> data = InstantiateUID<ISpread>(UIDRef(database, spread));
    if (data && data->GetPageIndex(page) >= 0) return UIDRef(database, spread);
  }
  return UIDRef();
}

// Starts, on the copy's pages, the sections that start on the original's pages.
void CopySpreadSections(const UIDRef& document, const UIDRef& original, const UIDRef& copy) {
  InterfacePtr<ISectionList> sections = InstantiateUID<ISectionList>(document);
  InterfacePtr<ISpread> from = InstantiateUID<ISpread>(original);
  InterfacePtr<ISpread> to = InstantiateUID<ISpread>(copy);
  if (!sections || !from || !to) return;
  for (const PageSection& section : sections->GetSections()) {
    const std::int32_t at = from->GetPageIndex(section.firstPage);
    if (at < 0 || at >= to->GetNumPages()) continue;
    InterfacePtr<ICommand> command(
        SectionUtils::NewSectionCmd(document, to->GetNthPageUID(at), section.settings));
    if (command) CmdUtils::ProcessCommand(command);
  }
}

// A failed duplicate gives out no page and stops the build.
std::int32_t DuplicateFailed() {
  RunState& run = GetRunState();
  run.abortFlag = 1;
  VORARunSetLastError(-1);
  return 0;
}

// Appends the page to the page index, which grows by 256 entries when full.
std::int16_t AppendPageIndexEntry(std::int32_t entryNumber, std::int32_t templatePage) {
  RunState& run = GetRunState();
  const auto capacity =
      static_cast<std::int32_t>(GetPtrSize(run.pageIndex) / sizeof(PageIndexEntry));
  if (run.pageIndex == nullptr || capacity <= run.pageIndexCount) {
    auto* grown = static_cast<PageIndexEntry*>(
        NewPtrClear((run.pageIndexCount + kPageIndexGrowth) *
                    static_cast<std::int32_t>(sizeof(PageIndexEntry))));
    if (grown == nullptr) return kPageIndexMemoryErr;
    if (run.pageIndexCount > 0)
      std::memcpy(grown, run.pageIndex, sizeof(PageIndexEntry) * run.pageIndexCount);
    DisposePtr(run.pageIndex);
    run.pageIndex = grown;
  }
  run.pageIndex[run.pageIndexCount++] = PageIndexEntry{entryNumber, templatePage, 0, 0, 0};
  return 0;
}

// The step's timing of its groups: the base time of the first groups, the running time of
// the later ones, and how many were slow.
struct AdaptiveTiming {
  bool started = false;
  bool running = false;
  double base = 0;
  double current = 0;
  std::int32_t slowGroups = 0;

  // True once the step should end after this group.
  bool Note(double duration, std::int32_t groups) {
    if (!started) {
      started = true;
      base = duration;
      return false;
    }
    if (groups < kBaseTimeGroups) {
      base = (base + duration) / 2;
      return false;
    }
    current = running ? (current + duration) / 2 : duration;
    running = true;
    if (base * kSlowFactor < current) ++slowGroups;
    return slowGroups > kSlowGroupsAllowed;
  }
};

// The preparation of a step's document before its pages are built.
void PrepareDocument(const UIDRef& document, IDocument* doc, std::uint8_t firstStep,
                     std::uint8_t forcePageRules) {
  const RunState& run = GetRunState();
  ProcessDocumentCommand1319(document);
  if (run.groupsPerStep > 1) VORACollectLinkedMasters(doc);
  if (run.groupsPerStep > 1 || forcePageRules) VORAApplyPageRuleActions(doc);
  if (firstStep) VORADeleteGroupPicturesPass(doc, nullptr);
  EngineGlobals& globals = Globals();
  // The preview keeps its changes in the document, so its smart tags run every step.
  const bool previewKeeps = run.previewActive != 0 && Prefs().previewInDocument != 0;
  if (Prefs().trimLinkSelection && (previewKeeps || globals.smartTagsDone == 0)) {
    VORASmartTagsPass(doc);
    globals.smartTagsDone = 1;
  }
}

// Threads again the frames of each run of pages that belong to one group.
void RethreadGroups(IDocument* doc) {
  const RunState& run = GetRunState();
  std::vector<PageRun> runs;
  std::int32_t first = 0;
  for (std::int32_t i = 1; i <= run.pageIndexCount; ++i) {
    if (i < run.pageIndexCount && run.pageIndex[i].entryNumber == run.pageIndex[first].entryNumber)
      continue;
    runs.push_back(PageRun{static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(i)});
    first = i;
  }
  VORARethreadPageRuns(doc, runs);
}

}  // namespace

std::int32_t VORADuplicateTemplatePage(const UIDRef& document, std::uint8_t copySections,
                                       std::int16_t err) {
  if (err != 0) return err;
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  if (!pages) return 0;
  RunState& run = GetRunState();
  if (pages->GetPageCount() == run.pagesConsumed) {
    InterfacePtr<ISpreadList> spreads = InstantiateUID<ISpreadList>(document);
    // Without template pages there is no spread to copy.
    if (!spreads || run.templatePageCount <= 0) return DuplicateFailed();
    const UID templatePage = pages->GetNthPageUID(run.pagesConsumed % run.templatePageCount);
    const UIDRef spread = SpreadOfPage(document.GetDataBase(), *spreads, templatePage);
    if (!spread.IsValid()) return DuplicateFailed();
    InterfacePtr<ICommand> command(SpreadUtils::NewDuplicateSpreadCmd(spread, document));
    // The failed command's global error code stays, so that the run's sequence rolls back.
    if (!command || CmdUtils::ProcessCommand(command) != kSuccess) return DuplicateFailed();
    if (Prefs().PageSectionSameGroupOnly && copySections && command->GetItemList().Length() == 1)
      CopySpreadSections(document, spread, command->GetItemList().GetRef(0));
  }
  ++run.pagesConsumed;
  return 0;
}

std::int16_t VORABuildRecordPages(const UIDRef* documentRef, std::uint16_t adaptiveTiming,
                                  std::uint8_t progressAllowed, std::uint8_t copySections,
                                  std::uint8_t firstStep, std::uint8_t forcePageRules,
                                  std::int16_t err) {
  if (err != 0) return err;
  if (documentRef == nullptr || !documentRef->IsValid()) return 0;
  const UIDRef document = *documentRef;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  RunState& run = GetRunState();

  if (!IsPreflightDataActive()) PrepareDocument(document, doc.get(), firstStep, forcePageRules);
  if (run.groupsPerStep > 1) VORAMarkThreadedFrames(doc.get());

  const std::uint8_t show = run.groupsPerStep != 1 && progressAllowed != 0 ? 1 : 0;
  ShowProgressKey(kBuildingDocumentMessageKey, 0, show, 1, 0, 1);
  std::int32_t lastPercent = 0;
  AdaptiveTiming timing;
  // Below, not unequal: a step whose groups were cut short must not run past them.
  while (run.pageMapCount < run.groupsPerStep && err == 0 && run.abortFlag == 0) {
    const double t0 = NowTicks();
    for (std::int32_t p = 0; p < run.templatePageCount && err == 0; ++p) {
      err = static_cast<std::int16_t>(VORADuplicateTemplatePage(document, copySections, 0));
      if (err != 0 || run.abortFlag != 0) break;
      err = AppendPageIndexEntry(run.pageMapCount, p);
    }
    if (err != 0 || run.abortFlag != 0) break;
    err = VORAPageMapAddEntry(err);
    if (adaptiveTiming && err == 0 && timing.Note(std::fabs(NowTicks() - t0), run.pageMapCount))
      run.groupsPerStep = run.pageMapCount;
    if (run.groupsPerStep > 0) {
      const std::int32_t percent = run.pageMapCount * 100 / run.groupsPerStep;
      if (percent > lastPercent + kProgressStep) {
        ShowProgressKey(kBuildingDocumentMessageKey, static_cast<std::int16_t>(percent), show, 1, 0,
                        1);
        lastPercent = percent;
      }
    }
  }

  if (InterfacePtr<IDocumentRefresh> refresh = InstantiateUID<IDocumentRefresh>(document))
    refresh->RefreshPages();
  ShowProgressKey(kBuildingDocumentMessageKey, -1, show, 1, 0, 1);
  if (run.groupsPerStep > 1 && run.pageIndexCount > 0 && run.pageIndex != nullptr)
    RethreadGroups(doc.get());
  return err;
}
