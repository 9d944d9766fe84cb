// DDF text in a handle, as documents and the DDF manager hand it over: read into a new
// DDF, then every definition written back as the writer writes it and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "fuzz/fuzz_support.h"
#include "tests/core/pstr.h"

namespace {

// Reads the handle (consuming it) into a new DDF of the list.
DDF* Load(const unsigned char* name, Handle handle, DDFList* list) {
  DDF* ddf = nullptr;
  LoadDDFFromHandle(name, kNoFileRef, handle, list, &ddf, 1, 0);
  return ddf;
}

void ReadHandle(const std::uint8_t* data, std::size_t size) {
  Handle handle = NewHandle(static_cast<std::int32_t>(size));
  if (handle == nullptr) return;
  if (size > 0) std::memcpy(*handle, data, size);
  DDFList list = nullptr;
  DDF* ddf = Load(PStr("Input"), handle, &list);
  DisposeHandle(handle);

  if (ddf != nullptr && ddf->definitions != nullptr) {
    DefinitionNode* node = ddf->definitions;
    do {
      Handle written = NewHandle(0);
      if (written == nullptr) break;
      if (WriteRecordDefinition(node->definition, kNoFileRef, written, 0) == 0) {
        Load(PStr("Back"), written, &list);
      }
      DisposeHandle(written);
      node = node->next;
    } while (node != ddf->definitions);
  }
  while (list != nullptr) DisposeDDF(list, &list, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, ReadHandle);
}
