// The statistics scan of a delimited data file of one million records, beside the time of
// merely reading the same bytes into one buffer: the ratio shows how far the scan is from
// the limit that reading the file sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_support.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "data/delimited_file.h"
#include "host/testing/test_session.h"

namespace {

constexpr int kRecords = 1000000;
constexpr const char* kDataPath = "C:\\bench-data.txt";

// Records of a spreadsheet export, keyed by their number.
const std::string& DataBytes() {
  static const std::string bytes = [] {
    std::string text;
    text.reserve(static_cast<std::size_t>(kRecords) * 48);
    for (int i = 0; i < kRecords; ++i) bench_support::AppendRecord(text, std::to_string(i), i);
    return text;
  }();
  return bytes;
}

// A session with the data file on its drive C:.
struct BenchSession {
  BenchSession() { bench_support::PutOnDriveC(session, "bench-data.txt", DataBytes()); }
  host::testing::TestSession session;
};

void BM_StatisticsScan(benchmark::State& state) {
  BenchSession bench;
  BlockPool pool = nullptr;
  for (auto _ : state) {
    DetectionStats* stats = nullptr;
    std::int16_t err = InitDetectionStats(&pool, &stats, kDataPath, 0);
    err = ScanDelimiterStatistics(&pool, stats, kDataPath, err);
    if (err != 0 || stats->candidates[kCandidateCRLF]->occurrences != kRecords) {
      state.SkipWithError("the scan failed");
      break;
    }
    benchmark::DoNotOptimize(stats->candidates[kCandidateComma]->occurrences);
    VORAPoolFree(stats, &pool);
  }
  VORAPoolFreeAll(&pool);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DataBytes().size()));
}
BENCHMARK(BM_StatisticsScan)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
  BenchSession bench;
  bench_support::ReadFileInOneBuffer(
      state, kDataPath, static_cast<std::uint32_t>(FileGetSizeByPath(kDataPath, nullptr)));
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
