// A link blob as documents hold it: decoded from its bytes and from a pointer block of
// exactly their size; what decodes is encoded again, and the new blob must decode to the
// same link (the aux keys cut, at most, after a whole key).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "fuzz/fuzz_support.h"
#include "links/link_blob.h"
#include "links/link_record.h"

namespace {

bool SameField(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The aux keys of `again` are those of `link`, or the first of them.
bool SameLink(const dbLinkRec& link, const dbLinkRec& again) {
  if (link.kind != again.kind || link.lk != again.lk || link.am != again.am) return false;
  if ((link.kind & ~2) != 0) return true;
  const unsigned char* fields[][2] = {{link.key, again.key},
                                      {link.searchCriteria, again.searchCriteria},
                                      {link.extractionRecord, again.extractionRecord},
                                      {link.styleRecord, again.styleRecord},
                                      {link.m1, again.m1},
                                      {link.m2, again.m2},
                                      {link.m3, again.m3},
                                      {link.ruleName, again.ruleName}};
  for (const auto& pair : fields) {
    if (!SameField(pair[0], pair[1])) return false;
  }
  const std::int32_t size = GetHandleSize(link.auxKeys);
  const std::int32_t againSize = GetHandleSize(again.auxKeys);
  return againSize <= size &&
         (againSize == 0 || std::memcmp(*link.auxKeys, *again.auxKeys, againSize) == 0);
}

void Decode(const std::uint8_t* data, std::size_t size) {
  dbLinkRec link{};
  link.auxKeys = NewHandle(0);
  std::uint32_t total = 0;
  std::uint16_t kindCode = 0;
  UnflattenLinkBlobBytes(data, size, &link, &total, &kindCode, 0);

  void* block = NewPtr(static_cast<std::int32_t>(size));
  if (block != nullptr) {
    if (size > 0) std::memcpy(block, data, size);
    if (UnflattenLinkRecordHandle(block, 1, &link, 0) == 0) {
      void* flat = nullptr;
      if (FlattenLinkRecord(&link, &flat, 0) == 0 && flat != nullptr) {
        dbLinkRec again{};
        again.auxKeys = NewHandle(0);
        if (UnflattenLinkRecordHandle(flat, 1, &again, 0) != 0 || !SameLink(link, again)) {
          std::fprintf(stderr, "fuzz: the link does not read back as it was written\n");
          std::abort();
        }
        DisposeHandle(again.auxKeys);
      }
    }
  }
  DisposeHandle(link.auxKeys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Decode);
}
