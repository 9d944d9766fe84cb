// The document pass over documents of 2,500, 5,000 and 10,000 pricing-mode links (one story
// of 100 links a page), each keyed to one of the 300 records of the example data, driven
// through the engine API as vtd pass drives it; beside it in the same run, a walk of the
// same document with idle callbacks (the floor the walk sets) and the values of its links
// fetched by key from the data source the engine opened, no document touched (the floor the
// data set).
// The pass pulls the text it walks, so each iteration passes a fresh document, built outside
// the timing. The cost per link over the sizes shows whether the pass grows faster than its
// links.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_api_client.h"
#include "bench/linked_pages.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/product_mode.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "host/db/persist.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "platform/paths.h"

namespace {

constexpr std::int64_t kRecords = 300;
// A pass that has not ended after this many idle ticks is taken as one that never will.
constexpr int kMaxTicks = 100000;

std::string ExamplePath(const char* name) {
  return platform::FromNativePath(std::string(VTD_EXAMPLES_DIR) + "/" + name);
}

// The key of link n: the ID of record n % kRecords + 1, as "P0001".
std::string Key(std::int64_t n) {
  std::string digits = std::to_string(n % kRecords + 1);
  return "P" + std::string(4 - digits.size(), '0') + digits;
}

// The flattened link of link n: the extraction record Price, keyed by its record's ID.
std::vector<std::uint8_t> PriceLink(std::int64_t n) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  const std::string key = Key(n);
  link.extractionRecord[0] = 5;
  std::memcpy(link.extractionRecord + 1, "Price", 5);
  link.key[0] = static_cast<unsigned char>(key.size());
  std::memcpy(link.key + 1, key.data(), key.size());
  void* blob = nullptr;
  FlattenLinkRecord(&link, &blob, 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> data(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return data;
}

// A session with the plug-in started, the example definition current and the example data
// open, reached through the engine API.
struct PassSession {
  PassSession() {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    session.session().PlugIns().Startup();
    module = InterfacePtr<IVORAModule>(GetExecutionContextSession(), IID_IVORARASTELMOMODULE);
    if (!module) return;
    api.emplace(module.get());
    std::uint32_t count = 0;
    std::uint16_t countError = 0;
    ready = api->LoadDdf(ExamplePath("Sample.ddf")) == kApiDone &&
            api->SelectDefinition("Sample") == kApiDone &&
            api->OpenDataFile(ExamplePath("Sample.txt"), &count, &countError) == kApiDone &&
            api->ShowAlerts(0) == kApiDone;
  }
  ~PassSession() {
    api.reset();
    module = InterfacePtr<IVORAModule>();
    session.session().PlugIns().Shutdown();
  }

  // One document pass over the document to its end; false when a message failed, the pass
  // did not end or it left an error.
  bool Pass(IDocument* document) {
    if (api->PrepareDocumentPass(::GetUIDRef(document)) != kApiDone ||
        api->StartDocumentPass() != kApiDone) {
      return false;
    }
    vtd::EngineApi::BuildStatus status;
    for (int tick = 0; tick < kMaxTicks; ++tick) {
      api->GetPassStatus(status);
      if (status.buildState == 0) return status.lastError == 0;
      session.session().IdleTasks().RunOnce();
    }
    return false;
  }

  host::testing::TestSession session;
  host::testing::DefaultButtonUser user;
  host::ScopedUserAgent install{&user};
  InterfacePtr<IVORAModule> module;
  std::optional<vtd::EngineApi> api;
  bool ready = false;
};

void PerLink(benchmark::State& state) {
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}

void BM_DocumentPass(benchmark::State& state) {
  PassSession bench;
  if (!bench.ready) {
    state.SkipWithError("the example data did not open through the engine API");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bench_support::LinkedPages pages(
        state.range(0), PriceLink, bench_support::LinkedPages::Words(), kProductModePricing);
    state.ResumeTiming();
    if (!bench.Pass(pages.document())) {
      state.SkipWithError("the document pass failed");
      return;
    }
  }
  PerLink(state);
}

// The same document walked with idle callbacks.
void BM_DocumentPassIdleWalk(benchmark::State& state) {
  PassSession bench;
  const bench_support::LinkedPages pages(state.range(0), PriceLink,
                                         bench_support::LinkedPages::Words(), kProductModePricing);
  for (auto _ : state) benchmark::DoNotOptimize(pages.WalkIdle());
  PerLink(state);
}

// The values of the same links fetched by their keys from the source the engine opened:
// each key looked up in the index and its record's Price cut out.
void BM_DocumentPassFetchByKey(benchmark::State& state) {
  PassSession bench;
  ExtractionRecord* price = nullptr;
  if (bench.ready) {
    FindExtractionRecord(CurrentRecordDefinition(), reinterpret_cast<ConstStr255Param>("\x05Price"),
                         &price, 0);
  }
  DataSourceNode* cache = DataSourceCache();
  if (!price || !cache || !cache->source) {
    state.SkipWithError("the example data did not open through the engine API");
    return;
  }
  std::vector<std::string> keys;
  for (std::int64_t n = 0; n < state.range(0); ++n) {
    const std::string key = Key(n);
    keys.push_back(std::string(1, static_cast<char>(key.size())) + key);
  }
  for (auto _ : state) {
    for (std::string& key : keys) {
      LinkFetchRequest request{};
      request.recordNumber = -1;
      request.key = reinterpret_cast<StringPtr>(key.data());
      request.extractionRecord = price;
      void* data = nullptr;
      std::uint32_t length = 0;
      std::uint16_t fetchState = kFetchPresent;
      if (GetLinkData(cache->source, &request, 1, &data, &length, &fetchState, 0) != 0 ||
          fetchState != kFetchPresent) {
        state.SkipWithError("a fetch failed");
        return;
      }
      DisposePtr(data);
    }
  }
  PerLink(state);
}

#define DOCUMENT_PASS_BENCHMARK(name) \
  BENCHMARK(name)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity()
DOCUMENT_PASS_BENCHMARK(BM_DocumentPassIdleWalk);
DOCUMENT_PASS_BENCHMARK(BM_DocumentPassFetchByKey);
DOCUMENT_PASS_BENCHMARK(BM_DocumentPass);

}  // namespace
