// A translation table as the engine loads it from the "TransTable" folder, as the import
// and as the export table, each then applied to every byte value.
#include <cstddef>
#include <cstdint>

#include "data/trans_table.h"
#include "fuzz/fuzz_support.h"
#include "tests/core/pstr.h"

namespace {

void Load(const std::uint8_t* data, std::size_t size) {
  const PStr name("Input.txt");
  char path[kTransTablePathSize] = {};
  bool justCreated = false;
  GetTransTableFolder(name, path, &justCreated);
  if (path[0] == '\0') return;
  fuzz::WriteFile(path, data, size);

  unsigned char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
  std::int32_t length = sizeof bytes;
  LoadImportTransTable(name);
  ApplyImportTransTable(bytes, &length);
  LoadExportTransTable(name);
  ApplyExportTransTable(bytes, &length);
  // Asked again with the file unchanged, nothing is read or reported.
  LoadImportTransTable(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Load);
}
