#include "run/run_record_numbers.h"

#include <utility>

namespace {
RunRecordNumberFn& HeaderOffsetOverride() {
  static RunRecordNumberFn fn;
  return fn;
}
RunRecordNumberFn& FirstRecordOverride() {
  static RunRecordNumberFn fn;
  return fn;
}
}  // namespace

std::uint32_t VORARunGetHeaderOffset() {
  return HeaderOffsetOverride() ? HeaderOffsetOverride()() : 0;
}

std::uint32_t VORARunGetFirstRecordNumber() {
  return FirstRecordOverride() ? FirstRecordOverride()() : 0;
}

void SetRunGetHeaderOffsetForTesting(RunRecordNumberFn fn) {
  HeaderOffsetOverride() = std::move(fn);
}

void SetRunGetFirstRecordNumberForTesting(RunRecordNumberFn fn) {
  FirstRecordOverride() = std::move(fn);
}
