// What the benchmarks share: their files on the session's drive C:, the records of a
// delimited data file, and the floor that reading a file into one buffer sets.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "core/file_layer.h"
#include "core/memory.h"
#include "data/delimited_file.h"
#include "host/testing/test_session.h"

namespace bench_support {

// Puts a file of these bytes on the session's drive C: as "C:\<name>".
inline void PutOnDriveC(const host::testing::TestSession& session, const std::string& name,
                        const std::string& bytes) {
  std::ofstream(session.userFolder() + "/" + name, std::ios::binary) << bytes;
}

// Record n of a comma-separated file ended by CR LF, with a quoted field holding a comma, as
// an export from a spreadsheet looks.
inline void AppendRecord(std::string& text, std::string_view key, std::int64_t n) {
  text += key;
  text += ",Article ";
  text += std::to_string(n);
  text += ",\"Blue, large\",";
  text += std::to_string(n % 1000);
  text += ".95\r\n";
}

// Reads the file of size bytes at path into one buffered file on every iteration.
inline void ReadFileInOneBuffer(benchmark::State& state, const char* path, std::uint32_t size) {
  BlockPool pool = nullptr;
  for (auto _ : state) {
    BufferedFile* file = nullptr;
    std::int16_t err =
        OpenBufferedFile(&pool, path, kFilePermRead, kFilePosFromStart, size, 0, &file, 0);
    err = FillBufferedFile(file, err);
    if (err != 0 || file->bytesHeld != size) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(file->buffer[size / 2]);
    CloseBufferedFile(&pool, file);
  }
  VORAPoolFreeAll(&pool);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

}  // namespace bench_support
