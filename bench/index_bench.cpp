// The index of a delimited data file: building it for 250,000, 500,000 and 1,000,000
// records, with keys in file order and in scrambled order, and fetching 100,000 random
// records by key and by number from the open index. Each stands beside the time of reading
// the same file into one buffer once, the floor that any pass over the data sets; the
// build's times over the three sizes show how it grows with the file. Last, vtd's data job
// on its first run, which builds the index, as a user runs it: a process of its own.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/ddf_writer.h"
#include "data/delimited_file.h"
#include "data/index_file.h"
#include "host/testing/test_session.h"

namespace {

constexpr const char* kDataPath = "C:\\bench-index-data.txt";
constexpr std::int64_t kFetches = 100000;

void SetSlot(unsigned char* slot, const char* text) {
  slot[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(slot + 1, text, slot[0]);
}

// The key of record n: in file order, or scrambled by a multiplier that is prime to the
// record count.
std::string KeyOf(std::int64_t n, std::int64_t records, bool scrambled) {
  const std::int64_t k = scrambled ? (n * 7919 + 104729) % records : n;
  std::string key = std::to_string(k);
  return "A" + std::string(8 - key.size(), '0') + key;
}

// Records of a spreadsheet export, keyed by KeyOf.
std::string DataBytes(std::int64_t records, bool scrambled) {
  std::string text;
  text.reserve(static_cast<std::size_t>(records) * 56);
  for (std::int64_t i = 0; i < records; ++i) {
    bench_support::AppendRecord(text, KeyOf(i, records, scrambled), i);
  }
  return text;
}

std::unique_ptr<RecordDefinition> NewDefinition() {
  auto definition = std::make_unique<RecordDefinition>();
  RecordDefinitionBody& body = definition->body;
  SetSlot(body.name, "Bench");
  const char* names[] = {"Code", "Name", "Colour", "Price"};
  for (std::uint16_t n = 1; n <= 4; ++n) {
    Str255 name;
    SetSlot(name, names[n - 1]);
    InsertFieldInOrder(&body, n, name);
  }
  SetSlot(body.keyField, "Code");
  body.fileType = kFileTypeComma;
  body.osType = kOsTypeCRLF;
  body.textQualifierEnabled = 1;
  SetSlot(body.textQualifier, "\"");
  return definition;
}

// A session with the data file on its drive C: and an index file placeholder in its
// "Index Files".
struct BenchSession {
  BenchSession(std::int64_t records, bool scrambled) : definition(NewDefinition()) {
    SetDefaultPrefs(0);
    AllocIndexHeaderBuffer(0);
    bytes = DataBytes(records, scrambled);
    bench_support::PutOnDriveC(session, "bench-index-data.txt", bytes);
    IDFile folder;
    GetIndexFilesFolder(folder);
    indexPath = folder.GetUtf8Path() + "\\Bench";
  }
  ~BenchSession() { ShutdownDataSources(0); }

  // Writes the placeholder a new index starts as and builds the index into it.
  std::int16_t Build() {
    std::string header(kIndexHeaderSize, '\0');
    std::memcpy(header.data() + 256, kDataPath, std::strlen(kDataPath));
    FileRefNum ref = kNoFileRef;
    FileDelete(indexPath.c_str(), nullptr, 0);
    FileCreate(indexPath.c_str(), kFileCreator, kFileTypeBinary, nullptr, 0);
    FileOpen(indexPath.c_str(), kFilePermReadWrite, &ref, nullptr, 0);
    std::int32_t count = static_cast<std::int32_t>(header.size());
    FileWrite(ref, header.data(), &count, nullptr, 0);
    FileClose(ref);
    char path[kIndexPathSize] = {};
    std::memcpy(path, indexPath.data(), indexPath.size());
    std::int16_t state = 0;
    Str255 message = {};
    const std::int16_t err = BuildSourceIndex(definition.get(), path, 1, 0, 0, &state, message, 0);
    return err != 0 ? err : state;
  }

  host::testing::TestSession session;
  std::unique_ptr<RecordDefinition> definition;
  std::string bytes;
  std::string indexPath;
};

void BM_ReadDataFile(benchmark::State& state) {
  BenchSession bench(state.range(0), false);
  bench_support::ReadFileInOneBuffer(state, kDataPath,
                                     static_cast<std::uint32_t>(bench.bytes.size()));
}
BENCHMARK(BM_ReadDataFile)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BuildIndex(benchmark::State& state, bool scrambled) {
  BenchSession bench(state.range(0), scrambled);
  for (auto _ : state) {
    if (bench.Build() != 0) {
      state.SkipWithError("the build failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bench.bytes.size()));
  state.counters["ns/record"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildIndexKeysInOrder(benchmark::State& state) {
  BuildIndex(state, false);
}
BENCHMARK(BM_BuildIndexKeysInOrder)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_BuildIndexKeysScrambled(benchmark::State& state) {
  BuildIndex(state, true);
}
BENCHMARK(BM_BuildIndexKeysScrambled)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// An open index of a million scrambled records, for the fetches.
struct OpenIndex {
  OpenIndex() : bench(1000000, true) {
    if (bench.Build() == 0) {
      LoadIndexFileAt(&pool, bench.indexPath.c_str(), bench.definition.get(), &record, 0);
    }
  }
  ~OpenIndex() {
    CloseIndexRecord(&pool, record);
    VORAPoolFreeAll(&pool);
  }
  BenchSession bench;
  BlockPool pool = nullptr;
  IndexRecord* record = nullptr;
};

// The field that a fetch takes: the price, the fourth field.
bool TakePrice(IndexRecord* record, const RecordEntryView& entry, std::uint64_t* sum) {
  const unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
  std::uint8_t exists = 0;
  if (GetRecordFieldBytes(record, entry, 4, &bytes, &length, &exists, 0) != 0 || !exists) {
    return false;
  }
  *sum += length + bytes[0];
  return true;
}

void BM_FetchByKey(benchmark::State& state) {
  OpenIndex open;
  if (open.record == nullptr) {
    state.SkipWithError("the index could not be opened");
    return;
  }
  std::mt19937 random(42);
  std::vector<std::string> keys;
  for (std::int64_t i = 0; i < kFetches; ++i) {
    keys.push_back(KeyOf(random() % 1000000, 1000000, true));
  }
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& text : keys) {
      Str255 key;
      key[0] = static_cast<unsigned char>(text.size());
      std::memcpy(key + 1, text.data(), text.size());
      std::uint32_t offset = 0;
      std::uint32_t length = 0;
      RecordEntryView entry{};
      if (FindKeyInIndex(open.record, key, nullptr, nullptr, &offset, &length, 0) != 0 ||
          length == 0 || ReadRecordEntry(open.record, offset, &entry, 0) != 0 ||
          !TakePrice(open.record, entry, &sum)) {
        state.SkipWithError("a key was not found");
        return;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kFetches);
}
BENCHMARK(BM_FetchByKey)->Unit(benchmark::kMillisecond);

void BM_FetchByNumber(benchmark::State& state) {
  OpenIndex open;
  if (open.record == nullptr) {
    state.SkipWithError("the index could not be opened");
    return;
  }
  std::mt19937 random(42);
  std::vector<std::uint32_t> numbers;
  for (std::int64_t i = 0; i < kFetches; ++i) numbers.push_back(random() % 1000000);
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (std::uint32_t n : numbers) {
      RecordEntryView entry{};
      unsigned char key[kMaxIndexKeyLength + 1];
      std::uint8_t found = 0;
      if (GetRecordEntryByNumber(open.record, n, &entry, key, &found, 0) != 0 || !found ||
          !TakePrice(open.record, entry, &sum)) {
        state.SkipWithError("a record was not found");
        return;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kFetches);
}
BENCHMARK(BM_FetchByNumber)->Unit(benchmark::kMillisecond);

// vtd's data job on a data file of this many scrambled records, with a user folder of its
// own on each run, so that every run is a first run: it builds the index, opens it and
// prints a record.
void BM_VtdDataFirstRun(benchmark::State& state) {
  char bin[4096];
  const ssize_t n = readlink("/proc/self/exe", bin, sizeof bin - 1);
  std::string vtd(bin, n > 0 ? static_cast<std::size_t>(n) : 0);
  vtd = vtd.substr(0, vtd.find_last_of('/')) + "/vtd";
  char pattern[] = "/tmp/vtd-bench-XXXXXX";
  if (access(vtd.c_str(), X_OK) != 0 || mkdtemp(pattern) == nullptr) {
    state.SkipWithError("vtd is not beside the benchmarks");
    return;
  }
  const std::string folder = pattern;
  {
    host::testing::TestSession session;
    Handle text = NewHandle(0);
    const std::int16_t err = WriteRecordDefinition(NewDefinition().get(), kNoFileRef, text, 0);
    std::ofstream(folder + "/bench.ddf", std::ios::binary)
        .write(static_cast<const char*>(*text), GetHandleSize(text));
    DisposeHandle(text);
    if (err != 0) {
      state.SkipWithError("the definition could not be written");
      return;
    }
  }
  const std::string bytes = DataBytes(state.range(0), true);
  std::ofstream(folder + "/data.txt", std::ios::binary) << bytes;
  const std::string command = "'" + vtd + "' --user-folder '" + folder + "/user' data '" + folder +
                              "/bench.ddf' '" + folder + "/data.txt' 2 > /dev/null";
  for (auto _ : state) {
    std::system(("rm -rf '" + folder + "/user'").c_str());
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("vtd data failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::system(("rm -rf '" + folder + "'").c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_VtdDataFirstRun)
    ->Arg(250000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
