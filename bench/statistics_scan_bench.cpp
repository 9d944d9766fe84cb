// The statistics scan of a delimited data file of one million records, beside the time of
// merely reading the same bytes into one buffer: the ratio shows how far the scan is from
// the limit that reading the file sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/file_layer.h"
#include "core/memory.h"
#include "data/delimited_file.h"
#include "host/testing/test_session.h"

namespace {

constexpr int kRecords = 1000000;
constexpr const char* kDataPath = "C:\\bench-data.txt";

// Comma-separated records ended by CR LF, with a quoted field holding a comma and a few
// blanks, as an export from a spreadsheet looks.
const std::string& DataBytes() {
  static const std::string bytes = [] {
    std::string text;
    text.reserve(static_cast<std::size_t>(kRecords) * 48);
    for (int i = 0; i < kRecords; ++i) {
      const std::string n = std::to_string(i);
      text += n;
      text += ",Article ";
      text += n;
      text += ",\"Blue, large\",";
      text += std::to_string(i % 1000);
      text += ".95\r\n";
    }
    return text;
  }();
  return bytes;
}

// A session with the data file on its drive C:.
struct BenchSession {
  BenchSession() {
    std::ofstream(session.userFolder() + "/bench-data.txt", std::ios::binary) << DataBytes();
  }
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
  BlockPool pool = nullptr;
  const std::uint32_t size = static_cast<std::uint32_t>(FileGetSizeByPath(kDataPath, nullptr));
  for (auto _ : state) {
    BufferedFile* file = nullptr;
    std::int16_t err =
        OpenBufferedFile(&pool, kDataPath, kFilePermRead, kFilePosFromStart, size, 0, &file, 0);
    err = FillBufferedFile(file, err);
    if (err != 0 || file->bytesHeld != size) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(file->buffer[size / 2]);
    CloseBufferedFile(&pool, file);
  }
  VORAPoolFreeAll(&pool);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DataBytes().size()));
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
