// A headless build of the merge example's one-page template (two records a page, each with a
// story of text links and a text frame with a frame link) through the engine API, beside
// fetching the same fields of the same records through it in the same session; both per
// record. The build also shows the process's peak memory and its undo step's changes
// against the pages it added.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_api_session.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/pstring.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "platform/paths.h"
#include "run/engine_api.h"

namespace {

using engine_api_bench::MergeSession;
using engine_api_bench::Send;

// The process's peak resident size in MB since the last reset of it.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_MergeBuild(benchmark::State& state) {
  const auto records = static_cast<std::int32_t>(state.range(0));
  MergeSession merge(records);
  const IDFile file =
      IDFile::FromUtf8(platform::FromNativePath(std::string(VTD_EXAMPLES_DIR) + "/Merge.indd"));
  double peak = 0, pagesAdded = 0, undoChanges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    IDocument* document = merge.session().session().Documents().OpenDocument(file);
    if (!document || !merge.SelectAndOpen()) {
      state.SkipWithError("the template or the data would not open");
      break;
    }
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const std::int32_t before = pages->GetPageCount();
    ResetPeak();
    state.ResumeTiming();
    if (!merge.Build(records)) {
      state.SkipWithError("the build did not come back to idle");
      break;
    }
    state.PauseTiming();
    peak = PeakMegabytes();
    pagesAdded = pages->GetPageCount() - before;
    undoChanges = static_cast<double>(document->GetDocumentDataBase()->UndoStepSize());
    merge.session().session().Documents().CloseDocument(document);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(state.iterations() * records),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = peak;
  state.counters["pages_added"] = pagesAdded;
  state.counters["undo_changes"] = undoChanges;
  state.counters["undo_per_page"] = pagesAdded > 0 ? undoChanges / pagesAdded : 0;
}
BENCHMARK(BM_MergeBuild)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The fields the template's links show (Name, City and Price of the story, City of the
// frame), fetched for each record as a sibling module would.
void BM_MergeFetchSameFields(benchmark::State& state) {
  const auto records = static_cast<std::int32_t>(state.range(0));
  MergeSession merge(records);
  if (!merge.SelectAndOpen()) {
    state.SkipWithError("the data would not open");
    return;
  }
  const char* const names[] = {"Name", "City", "Price", "City"};
  for (auto _ : state) {
    for (std::int32_t record = 1; record <= records; ++record) {
      for (const char* name : names) {
        unsigned char extraction[256] = {};
        extraction[0] = static_cast<unsigned char>(std::strlen(name));
        std::memcpy(extraction + 1, name, extraction[0]);
        unsigned char rule[256] = {};
        std::uint8_t locate = 0;
        void* data = nullptr;
        std::uint32_t length = 0;
        Send(kApiOpFetchRecordNumberData,
             {&record, extraction, &locate, &data, &length, nullptr, rule});
        benchmark::DoNotOptimize(data);
        DisposePtr(data);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(state.iterations() * records),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergeFetchSameFields)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
