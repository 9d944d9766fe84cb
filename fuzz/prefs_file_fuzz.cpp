// The preferences file as start-up loads it, then the settings from it at work: the
// consecutive number of the numbering settings, the encoding check of a data file with
// the sample length, the upkeep of "Index Files", and the save.
#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "data/data_source.h"
#include "data/index_file.h"
#include "fuzz/fuzz_support.h"
#include "links/keyword_links.h"
#include "tests/core/pstr.h"

namespace {

void Load(const std::uint8_t* data, std::size_t size) {
  IDFile file;
  GetPrefsFile(file);
  fuzz::WriteFile(file.GetUtf8Path(), data, size);
  LoadPrefsFile();

  char* value = nullptr;
  std::uint32_t length = 0;
  FormatConsecutiveNumber(&value, &length, 7);
  DisposePtr(value);

  static const char kSample[] = "K1,\xC3\xA9t\xC3\xA9\r\n";
  const std::string dataPath = fuzz::WriteFile("C:\\data\\sample.txt", kSample, sizeof kSample - 1);
  std::uint8_t proceed = 0;
  std::int16_t state = 0;
  CheckDataFileEncoding(PStr("Prices"), dataPath.c_str(), &proceed, &state, 0);

  RefreshIndexFolderList();
  PruneIndexFolder();
  SavePrefsFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Load);
}
