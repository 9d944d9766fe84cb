// A delimited data file indexed: the build splits it into records and fields and takes
// their keys under each definition, and the index it writes is loaded and looked up in.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/folders.h"
#include "core/memory.h"
#include "data/index_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

void Build(const std::uint8_t* data, std::size_t size) {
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
    if (BuildSourceIndex(definition, path, 1, 0, 0, &state, message, 0) != 0 || state != 0) {
      continue;
    }
    BlockPool pool = nullptr;
    IndexRecord* record = nullptr;
    if (LoadIndexFileAt(&pool, path, definition, &record, 0) == 0 && record != nullptr) {
      fuzz::ExerciseIndex(record, definition);
    }
    CloseIndexRecord(&pool, record);
    VORAPoolFreeAll(&pool);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Build);
}
