// An index file as the engine opens it: loaded whole, then asked for records by number and
// by key, and opened as a data source. The bytes are the index file; the data file it
// names in the corpus is always there.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/data_source.h"
#include "data/index_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kIndexPath = "C:\\fuzz\\Input.idx";

void Open(const std::uint8_t* data, std::size_t size) {
  static const bool dataWritten = (fuzz::WriteIndexedDataFile(), true);
  (void)dataWritten;
  fuzz::WriteFile(kIndexPath, data, size);
  const RecordDefinition* definition = fuzz::DataDefinitions().front();

  fuzz::LoadAndExerciseIndex(kIndexPath, definition);

  // The open of a definition whose index this is. The index lies outside "Index Files",
  // so a stale one is never rebuilt over the input.
  RecordDefinition opened = *definition;
  std::strcpy(opened.body.databasePath, kIndexPath);
  OpenSourceRecord* source = nullptr;
  std::int16_t state = 0;
  Str255 message = {};
  if (OpenDataSource(&opened, 1, 0, 0, &source, &state, nullptr, message, 0) == 0 &&
      source != nullptr) {
    std::uint32_t count = 0;
    CountSourceRecords(source, 1, &count, 0);
  }
  ShutdownDataSources(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Open);
}
