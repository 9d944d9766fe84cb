// A DDF file as the user opens it: the bytes are the file, read through the file layer
// into a new DDF.
#include <cstddef>
#include <cstdint>

#include "core/file_layer.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "fuzz/fuzz_support.h"
#include "tests/core/pstr.h"

namespace {

void ReadFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteFile("C:\\fuzz\\Input.ddf", data, size);
  FileRefNum file = kNoFileRef;
  if (FileOpen(path.c_str(), kFilePermRead, &file, nullptr, 0) != 0) return;
  DDFList list = nullptr;
  DDF* ddf = nullptr;
  // Closes the file.
  LoadDDFFromHandle(PStr("Input"), file, nullptr, &list, &ddf, 1, 0);
  while (list != nullptr) DisposeDDF(list, &list, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, ReadFile);
}
