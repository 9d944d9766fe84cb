// A delimited data file as an index build first meets it: the delimiters and the encoding
// that DetectDelimiters settles under each definition.
#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "data/delimited_file.h"
#include "fuzz/data_support.h"
#include "fuzz/fuzz_support.h"

namespace {

void Detect(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteFile("C:\\data\\detect.txt", data, size);
  for (const RecordDefinition* definition : fuzz::DataDefinitions()) {
    BlockPool pool = nullptr;
    DelimiterSet set{};
    std::uint16_t dataType = 0;
    DetectDelimiters(&pool, definition, path.c_str(), &set, &dataType, 0);
    VORAPoolFreeAll(&pool);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Detect);
}
