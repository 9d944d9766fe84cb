// Reading a DDF file of 200 definitions, beside the time of merely reading the same bytes
// in the reader's chunks: the ratio shows how far the tokenizer and the statements are from
// the limit that reading the file sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"

namespace {

constexpr int kDefinitions = 200;
constexpr const char* kDDFPath = "C:\\bench.ddf";

// A definition as a catalogue uses one: 40 fields, a few search criteria, 30 extraction
// records and a price style, with a rule-set block.
void AddDefinition(DDF* ddf, int n) {
  DefinitionNode* node = nullptr;
  const std::string name = "Catalog " + std::to_string(n);
  CreateRecordDefinition(ddf, PStr(name), PStr("QUORVELJNT"), PStr("By key"), PStr("Price"),
                         PStr("Picture"), PStr("Price style"), &node, 0);
  RecordDefinition* definition = node->definition;
  std::snprintf(definition->body.databasePath, sizeof definition->body.databasePath,
                "C:\\Index Files\\catalog %d.idx", n);
  for (int i = 0; i < 40; ++i) {
    InsertFieldInOrder(&definition->body, static_cast<std::uint16_t>(i + 1),
                       PStr("Field name " + std::to_string(i)));
  }
  CToPStr(definition->body.keyField, "Field name 0");
  for (int i = 0; i < 3; ++i) {
    SearchCriteria* criteria = nullptr;
    NewSearchCriteria(ddf, PStr("Search " + std::to_string(i)), &criteria, 0);
    CToPStr(criteria->fieldSearches[0].field, "Field name 1");
    CToPStr(criteria->fieldSearches[0].string, "value");
    InsertSearchCriteriaInOrder(definition, criteria);
  }
  for (int i = 0; i < 30; ++i) {
    ExtractionRecord* record = nullptr;
    NewExtractionRecord(ddf, PStr("Extract " + std::to_string(i)), &record, 0);
    CToPStr(record->field, "Field name 2");
    CToPStr(record->notes, "Notes with \"quotes\" and a \\ backslash");
    InsertExtractionRecordInOrder(definition, record);
  }
  definition->ruleSetData = VORAPoolAlloc(400, &ddf->zone);
  std::memset(definition->ruleSetData, 0x5A, 400);
}

const std::string& DDFBytes() {
  static const std::string bytes = [] {
    host::testing::TestSession session;
    DDFList list = nullptr;
    DDF* ddf = nullptr;
    NewDDF(PStr("bench"), &list, &ddf, 0);
    for (int n = 0; n < kDefinitions; ++n) AddDefinition(ddf, n);
    std::string text;
    for (DefinitionNode* at = ddf->definitions;;) {
      Handle handle = NewHandle(0);
      WriteRecordDefinition(at->definition, kNoFileRef, handle, 0);
      text.append(static_cast<const char*>(*handle), GetHandleSize(handle));
      DisposeHandle(handle);
      at = at->next;
      if (at == ddf->definitions) break;
    }
    DisposeDDF(ddf, &list, 0);
    return text;
  }();
  return bytes;
}

// A session with the DDF file on its drive C:.
struct BenchSession {
  BenchSession() { bench_support::PutOnDriveC(session, "bench.ddf", DDFBytes()); }
  host::testing::TestSession session;
};

void BM_ReadDDF(benchmark::State& state) {
  BenchSession bench;
  for (auto _ : state) {
    FileRefNum ref = kNoFileRef;
    DDFList list = nullptr;
    DDF* ddf = nullptr;
    std::int16_t err = FileOpen(kDDFPath, kFilePermRead, &ref, nullptr, 0);
    err = LoadDDFFromHandle(PStr("bench.ddf"), ref, nullptr, &list, &ddf, 0, err);
    if (err != 0) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(ddf->definitions->definition->body.fields[0].number);
    DisposeDDF(ddf, &list, 0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DDFBytes().size()));
}
BENCHMARK(BM_ReadDDF)->Unit(benchmark::kMillisecond);

void BM_ReadDDFBytes(benchmark::State& state) {
  BenchSession bench;
  unsigned char buffer[kDDFReadChunkSize];
  for (auto _ : state) {
    FileRefNum ref = kNoFileRef;
    std::int16_t err = FileOpen(kDDFPath, kFilePermRead, &ref, nullptr, 0);
    std::int64_t total = 0;
    std::int32_t count = static_cast<std::int32_t>(sizeof buffer);
    while (err == 0 && count == static_cast<std::int32_t>(sizeof buffer)) {
      err = FileRead(ref, buffer, &count, nullptr, 0);
      total += count;
      benchmark::DoNotOptimize(buffer[0]);
    }
    FileClose(ref);
    if (err != 0 || total != static_cast<std::int64_t>(DDFBytes().size())) {
      state.SkipWithError("the read failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DDFBytes().size()));
}
BENCHMARK(BM_ReadDDFBytes)->Unit(benchmark::kMillisecond);

}  // namespace
