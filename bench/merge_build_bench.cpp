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

std::int32_t Send(std::int32_t opcode, std::vector<void*> arguments = {},
                  const std::string& name = {}) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  for (std::size_t i = 0; i < arguments.size(); ++i) args.slots[i].pointer = arguments[i];
  std::memcpy(BlockBytes(&caller, kCallerName), name.data(), name.size());
  ModuleMessage message{-1, opcode, &caller, &args};
  ModuleApiDispatch(&message);
  return CallerStatus(&caller);
}

// A session with the example's DDF and a data file of `records` records of the example's
// fields on drive C:.
class MergeSession {
 public:
  explicit MergeSession(std::int64_t records) {
    std::string error;
    session_.session().PlugIns().Attach(GetPlugIn(), error);
    session_.session().PlugIns().Startup();
    std::ifstream sample(std::string(VTD_EXAMPLES_DIR) + "/Sample.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(sample, line);) lines.push_back(line);
    std::string data;
    for (std::int64_t n = 0; n < records; ++n) data += lines[n % lines.size()] + "\n";
    std::ofstream(session_.userFolder() + "/Bench.txt", std::ios::binary) << data;
    std::string ddf = platform::FromNativePath(std::string(VTD_EXAMPLES_DIR) + "/Sample.ddf");
    ok_ = Send(kApiOpLoadDdf, {ddf.data()}) == kApiDone;
  }
  ~MergeSession() { session_.session().PlugIns().Shutdown(); }
  host::testing::TestSession& session() { return session_; }

  bool SelectAndOpen() {
    UIDRef front = kInvalidUIDRef;
    unsigned char definition[256] = {6, 'S', 'a', 'm', 'p', 'l', 'e'};
    return ok_ && Send(kApiOpSelectDefinition, {&front, definition}) == kApiDone &&
           Send(kApiOpOpenDataFile, {}, "C:\\Bench.txt") == kApiDone;
  }

  // Builds records 1 to `records` into the template; true when the build came back to idle.
  bool Build(std::int32_t records) {
    std::uint8_t allowed = 1, header = 0;
    std::int32_t directCode = 0, first = 1, last = records;
    UIDRef front = kInvalidUIDRef;
    if (Send(kApiOpShowAlerts, {&allowed}) != kApiDone ||
        Send(kApiOpSetRecordRangeText, {nullptr, &header, nullptr, &directCode}) != kApiDone ||
        Send(kApiOpArmBuild, {&front}) != kApiDone ||
        Send(kApiOpSetRecordRange, {&first, &last}) != kApiDone ||
        Send(kApiOpBuildDocumentFile) != kApiDone)
      return false;
    std::int32_t state = -1;
    for (std::int64_t tick = 0; tick < 100 * static_cast<std::int64_t>(records) && state != 0;
         ++tick) {
      session_.session().IdleTasks().RunOnce();
      std::vector<void*> outputs(16, nullptr);
      outputs[2] = &state;
      Send(kApiOpGetBuildStatus, outputs);
    }
    return state == 0;
  }

 private:
  host::testing::TestSession session_;
  host::testing::DefaultButtonUser user_;
  host::ScopedUserAgent install_{&user_};
  bool ok_ = false;
};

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
