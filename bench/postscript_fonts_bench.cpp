// The font extraction of a 100 MB PostScript file holding 200 embedded fonts, beside reading
// the same bytes once through the file layer with a buffer of the scan's size: the ratio
// shows how far the scan (two searches per font and the copy of each font) is from the
// floor that reading the file sets. The file size is the argument, to show how it grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "host/testing/test_session.h"
#include "run/postscript_fonts.h"

namespace {

constexpr int kFonts = 200;
constexpr const char* kSourcePath = "C:\\fonts.ps";

// PostScript of about `bytes` bytes: page content between resources of equal size.
std::string PostScriptBytes(std::int64_t bytes) {
  const std::int64_t share = bytes / kFonts;
  const std::string line = "0 0 moveto (Sample) show 12 scalefont setfont\r\n";
  std::string text = "%!PS-Adobe-3.0\r\n";
  text.reserve(static_cast<std::size_t>(bytes) + 4096);
  for (int i = 0; i < kFonts; ++i) {
    text += "%%BeginResource: font Font-" + std::to_string(i) + "\r\ncurrentfile eexec\r\n";
    const std::size_t fontEnd = text.size() + static_cast<std::size_t>(share / 2);
    while (text.size() < fontEnd) text += "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF\r\n";
    text += "cleartomark\r\n%%EndResource\r\n";
    const std::size_t pageEnd = text.size() + static_cast<std::size_t>(share / 2);
    while (text.size() < pageEnd) text += line;
  }
  return text + "%%EOF\r\n";
}

// 25, 50 and 100 MB, in milliseconds.
void FileSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(25 << 20)->Arg(50 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);
}

struct BenchSession {
  explicit BenchSession(std::int64_t bytes) {
    bench_support::PutOnDriveC(session, "fonts.ps", PostScriptBytes(bytes));
    std::filesystem::create_directory(session.userFolder() + "/out");
  }
  host::testing::TestSession session;
};

void BM_ExtractPostScriptFonts(benchmark::State& state) {
  BenchSession bench(state.range(0));
  for (auto _ : state) {
    FoundFontNode* list = nullptr;
    std::uint32_t count = 0;
    const std::int16_t err =
        ExtractPostScriptFonts(kSourcePath, "C:\\out", nullptr, &list, 0, &count);
    while (list) {
      FoundFontNode* next = list->next;
      DisposePtr(list);
      list = next;
    }
    if (err != 0 || count != kFonts) {
      state.SkipWithError("the extraction failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * FileGetSizeByPath(kSourcePath, nullptr));
}
BENCHMARK(BM_ExtractPostScriptFonts)->Apply(FileSizes);

// Reading the file once, front to back, in blocks of the scan buffer's size.
void BM_ReadPostScriptOnce(benchmark::State& state) {
  BenchSession bench(state.range(0));
  std::int32_t size = 0;
  auto* buffer = static_cast<std::uint8_t*>(AllocScanBuffer(&size));
  for (auto _ : state) {
    FileRefNum file = kNoFileRef;
    std::int16_t err = FileOpen(kSourcePath, kFilePermRead, &file, nullptr, 0);
    std::int64_t total = 0;
    std::int16_t sys = 0;
    while (err == 0) {
      std::int32_t count = size;
      err = FileRead(file, buffer, &count, &sys, 0);
      total += count;
      if (count == 0 || sys == kFileSysEOF) break;
    }
    FileClose(file);
    benchmark::DoNotOptimize(total);
  }
  DisposePtr(buffer);
  state.SetBytesProcessed(state.iterations() * FileGetSizeByPath(kSourcePath, nullptr));
}
BENCHMARK(BM_ReadPostScriptOnce)->Apply(FileSizes);

}  // namespace
