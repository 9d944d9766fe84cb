// The engine's request to the barcode module: translate a fetched value into the text of a
// barcode kind the module knows.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"

// Asks the barcode module to encode value (a pointer block of length bytes) as the barcode
// kind named by name; the module may replace the block and its length, and sets found when
// it knows the kind. convert asks the module to take the value from UTF-8 first. Answers the
// module's result.
//
// The module client is not built yet: this answers 0 and leaves everything as it was, as a
// module that knows no kind. A test can stand a function in for it; an empty function puts
// the default back.
std::uint16_t VORABarcodeEncode(ConstStr255Param name, char** value, std::uint32_t* length,
                                std::int16_t convert, std::int16_t* found);
using BarcodeEncodeFn =
    std::function<std::uint16_t(ConstStr255Param name, char** value, std::uint32_t* length,
                                std::int16_t convert, std::int16_t* found)>;
void SetBarcodeEncodeForTesting(BarcodeEncodeFn fn);
