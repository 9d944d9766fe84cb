// A link blob as documents hold it: decoded from its bytes and from a pointer block of
// exactly their size, then encoded again and the new blob decoded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "fuzz/fuzz_support.h"
#include "links/link_blob.h"
#include "links/link_record.h"

namespace {

void Decode(const std::uint8_t* data, std::size_t size) {
  dbLinkRec link{};
  std::uint32_t total = 0;
  std::uint16_t kindCode = 0;
  UnflattenLinkBlobBytes(data, size, &link, &total, &kindCode, 0);
  DisposeHandle(link.auxKeys);
  link = dbLinkRec{};

  // A block of no bytes still has the header's total read from it; it is left out until
  // that read is bounded by the block.
  if (size > 0) {
    void* block = NewPtr(static_cast<std::int32_t>(size));
    if (block == nullptr) return;
    std::memcpy(block, data, size);
    if (UnflattenLinkRecordHandle(block, 1, &link, 0) == 0) {
      void* flat = nullptr;
      if (FlattenLinkRecord(&link, &flat, 0) == 0 && flat != nullptr) {
        dbLinkRec again{};
        UnflattenLinkRecordHandle(flat, 1, &again, 0);
        DisposeHandle(again.auxKeys);
      }
    }
    DisposeHandle(link.auxKeys);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Decode);
}
