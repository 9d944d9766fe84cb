#include "run/barcode_module_client.h"

#include <utility>

namespace {
BarcodeEncodeFn& Override() {
  static BarcodeEncodeFn fn;
  return fn;
}
}  // namespace

std::uint16_t VORABarcodeEncode(ConstStr255Param name, char** value, std::uint32_t* length,
                                std::int16_t convert, std::int16_t* found) {
  if (Override()) return Override()(name, value, length, convert, found);
  return 0;
}

void SetBarcodeEncodeForTesting(BarcodeEncodeFn fn) {
  Override() = std::move(fn);
}
