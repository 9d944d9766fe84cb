// An index file as the engine opens it: loaded whole, then asked for records by number and
// by key, and opened as a data source that links fetch values from. The bytes are the
// index file; the data file it names in the corpus is always there.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "data/data_source.h"
#include "data/fetch.h"
#include "data/index_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kIndexPath = "C:\\fuzz\\Input.idx";

// The value of field F2 of a record, by number, or by key for a negative number, as a link
// asks for it.
void Fetch(OpenSourceRecord* source, std::int32_t recordNumber, const char* key) {
  static ExtractionRecord extraction = [] {
    ExtractionRecord record{};
    std::memcpy(record.name,
                "\x02"
                "F2",
                3);
    std::memcpy(record.field,
                "\x02"
                "F2",
                3);
    return record;
  }();
  Str255 keyBuffer = {};
  keyBuffer[0] = static_cast<unsigned char>(std::strlen(key));
  std::memcpy(keyBuffer + 1, key, keyBuffer[0]);
  LinkFetchRequest request{};
  request.recordNumber = recordNumber;
  request.key = keyBuffer;
  request.extractionRecord = &extraction;
  void* value = nullptr;
  std::uint32_t length = 0;
  std::uint16_t state = 0;
  GetLinkData(source, &request, 0, &value, &length, &state, 0);
  DisposePtr(value);
}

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
    Fetch(source, 0, "");
    Fetch(source, 1, "");
    Fetch(source, static_cast<std::int32_t>(count), "");
    Fetch(source, -1, "K1");
    Fetch(source, -1, "k2");
  }
  ShutdownDataSources(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Open);
}
