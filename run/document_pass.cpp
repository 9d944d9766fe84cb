#include "run/document_pass.h"

#include <algorithm>
#include <utility>

#include "run/run_state.h"

namespace {
RunDocumentPassFn& Override() {
  static RunDocumentPassFn fn;
  return fn;
}
}  // namespace

std::int16_t VORARunDocumentPass(std::int16_t err) {
  if (err != 0) return err;
  return Override() ? Override()(err) : err;
}

void SetRunDocumentPassForTesting(RunDocumentPassFn fn) {
  Override() = std::move(fn);
}

std::int32_t VORAPageNumberTableInsert(std::int32_t pageNumber) {
  RunState& run = GetRunState();
  const auto number = static_cast<std::uint32_t>(pageNumber);
  if (number == 0) return 0;
  std::uint32_t* table = run.pageNumbers;
  std::int32_t used = 0;
  while (used < kPageNumberTableSize && table[used] != 0) ++used;
  std::uint32_t* const end = table + used;
  std::uint32_t* const at = std::lower_bound(table, end, number);
  if (at != end && *at == number) return 0;
  if (used == kPageNumberTableSize) return 0;
  std::copy_backward(at, end, end + 1);
  *at = number;
  ++run.pageNumberCount;
  return 1;
}
