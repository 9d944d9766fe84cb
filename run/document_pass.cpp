#include "run/document_pass.h"

#include <utility>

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
