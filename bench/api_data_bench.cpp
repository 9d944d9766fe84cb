// The engine API's data operations against the data layer's own calls: fetches of one field
// for every record through message 1208, through the operation without the message, and
// through the data layer; and the record search of message 1258 (one match, every record
// matching, distinct values) beside fetching the search and result fields of each record
// directly. All per record, over the example's fields repeated.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/engine_api_session.h"
#include "core/memory.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "run/api_data_ops.h"

namespace {

using engine_api_bench::MergeSession;
using engine_api_bench::Send;

// A length-prefixed name.
struct Name {
  unsigned char bytes[256] = {};
  explicit Name(const std::string& text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
};

void PerRecord(benchmark::State& state, std::int64_t records) {
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(state.iterations() * records),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The current definition's open source, as the data layer's callers hold it.
OpenSourceRecord* OpenSource(RecordDefinition** definition) {
  *definition = CurrentApiDefinition();
  if (!*definition) return nullptr;
  OpenSourceRecord* source = nullptr;
  std::int16_t state = 0;
  OpenDataSource(*definition, 1, 0, 0, &source, &state, nullptr, nullptr, 0);
  return source;
}

// How each fetch is made: 0 the message, 1 the operation, 2 the data layer.
void BM_FetchRecordNumberData(benchmark::State& state) {
  const auto records = static_cast<std::int32_t>(state.range(0));
  const auto how = state.range(1);
  MergeSession merge(records);
  if (!merge.SelectAndOpen()) {
    state.SkipWithError("the data would not open");
    return;
  }
  Name name("Name");
  Name rule("");
  RecordDefinition* definition = nullptr;
  OpenSourceRecord* source = OpenSource(&definition);
  for (auto _ : state) {
    for (std::int32_t record = 1; record <= records; ++record) {
      std::uint8_t locate = 0;
      void* data = nullptr;
      std::uint32_t length = 0;
      if (how == 0) {
        Send(kApiOpFetchRecordNumberData,
             {&record, name.bytes, &locate, &data, &length, nullptr, rule.bytes});
      } else if (how == 1) {
        VORAApiFetchRecordNumberData(&record, name.bytes, rule.bytes, &locate, &data, &length,
                                     nullptr, nullptr);
      } else {
        std::uint16_t valueState = 0;
        FetchLinkDataByName(definition, source, name.bytes, record - 1, 0, &data, &length,
                            &valueState, 0);
      }
      benchmark::DoNotOptimize(data);
      DisposePtr(data);
    }
  }
  PerRecord(state, records);
}
BENCHMARK(BM_FetchRecordNumberData)
    ->ArgNames({"records", "how"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// What the search asks: 0 one key (one record matches), 1 every record, 2 every record's
// distinct city.
void BM_SearchRecords(benchmark::State& state) {
  const auto records = static_cast<std::int32_t>(state.range(0));
  const auto ask = state.range(1);
  MergeSession merge(records, true);
  if (!merge.SelectAndOpen()) {
    state.SkipWithError("the data would not open");
    return;
  }
  const std::string key = "K" + std::to_string(records / 2);
  Name search(ask == 0 ? "Badge" : "Name");
  Name result(ask == 2 ? "City" : "Name");
  PMString value(key);
  std::uint8_t exact = 0, header = 0, distinct = ask == 2;
  std::size_t found = 0;
  for (auto _ : state) {
    ApiSearchResultList list;
    Send(kApiOpSearchRecords, {search.bytes, ask == 0 ? &value : nullptr, result.bytes, &exact,
                               &header, &distinct, &list});
    found = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["matches"] = static_cast<double>(found);
  PerRecord(state, records);
}
BENCHMARK(BM_SearchRecords)
    ->ArgNames({"records", "ask"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The floor of the search: both fields of each record fetched through the data layer.
void BM_FetchBothFieldsDirectly(benchmark::State& state) {
  const auto records = static_cast<std::int32_t>(state.range(0));
  MergeSession merge(records, true);
  if (!merge.SelectAndOpen()) {
    state.SkipWithError("the data would not open");
    return;
  }
  Name fields[2] = {Name("Badge"), Name("Name")};
  RecordDefinition* definition = nullptr;
  OpenSourceRecord* source = OpenSource(&definition);
  for (auto _ : state) {
    for (std::int32_t record = 0; record < records; ++record) {
      for (const Name& field : fields) {
        void* data = nullptr;
        std::uint32_t length = 0;
        std::uint16_t valueState = 0;
        FetchLinkDataByName(definition, source, field.bytes, record, 0, &data, &length, &valueState,
                            0);
        benchmark::DoNotOptimize(data);
        DisposePtr(data);
      }
    }
  }
  PerRecord(state, records);
}
BENCHMARK(BM_FetchBothFieldsDirectly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
