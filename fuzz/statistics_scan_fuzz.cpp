// A delimited data file as the statistics scan meets it: the scan's counts and the record
// delimiter it decides, then the layout check of each definition against the file, with
// every problem put to the user (who presses the default button).
#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "data/delimited_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

void Scan(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteFile("C:\\data\\scan.txt", data, size);
  BlockPool pool = nullptr;
  DetectionStats* stats = nullptr;
  if (InitDetectionStats(&pool, &stats, path.c_str(), 0) == 0 &&
      ScanDelimiterStatistics(&pool, stats, path.c_str(), 0) == 0) {
    DecideRecordDelimiter(stats);
  }
  VORAPoolFreeAll(&pool);

  Prefs().checkDataFileLayout = 1;
  for (const RecordDefinition* definition : fuzz::DataDefinitions()) {
    std::uint8_t proceed = 0;
    std::int16_t state = 0;
    Str255 message = {};
    ScanDataFile(&pool, definition, 1, path.c_str(), &proceed, &state, message, 0);
    VORAPoolFreeAll(&pool);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Scan);
}
