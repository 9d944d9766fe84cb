// A delimited data file indexed: the build splits it into records and fields and takes
// their keys under each definition, sorts and merges them, and the index it writes is
// loaded and looked up in.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/folders.h"
#include "data/index_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

// Batches of a few records' worth, so that small files reach the sorted runs and the merge
// passes (and the build does not zero megabytes for every input).
constexpr std::uint32_t kBatchBytes = 16384;

void Build(const std::uint8_t* data, std::size_t size) {
  SetIndexSortBatchBytesForTesting(kBatchBytes);
  const std::string dataPath = fuzz::WriteFile("C:\\data\\build.txt", data, size);
  IDFile folder;
  GetIndexFilesFolder(folder);
  const std::string indexPath = folder.GetUtf8Path() + "\\Prices";
  for (const RecordDefinition* definition : fuzz::DataDefinitions()) {
    fuzz::WriteIndexPlaceholder(indexPath, dataPath);
    char path[kIndexPathSize] = {};
    std::memcpy(path, indexPath.data(), indexPath.size());
    std::int16_t state = 0;
    Str255 message = {};
    if (BuildSourceIndex(definition, path, 1, 0, 0, &state, message, 0) == 0 && state == 0) {
      fuzz::LoadAndExerciseIndex(path, definition, true);
    }
  }
  SetIndexSortBatchBytesForTesting(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Build);
}
