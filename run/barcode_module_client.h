// The engine's request to the barcode module: translate a fetched value into the text of a
// barcode kind the module knows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pstring.h"

// Where message 1100 carries its values in the argument block, which goes as the parameter
// record: the convert flag, the kind (in and out), the kind's name; A1 and A2 (slots 0 and 1)
// hold the addresses of the value's pointer and of its length.
inline constexpr std::size_t kBarcodeConvertOffset = 0;
inline constexpr std::size_t kBarcodeKindOffset = 100;
inline constexpr std::size_t kBarcodeNameOffset = 904;

// Asks the barcode module (message 1100) to encode value (a pointer block of length bytes)
// as the barcode kind named by name; the module may replace the block and its length, and
// writes back the kind, which found carries in and out (non-zero when the module knows
// it). convert asks the module to take the value from UTF-8 first. Answers the message's
// result: the module's answer, or 0xFFFF when the module is absent (found then unchanged).
std::uint16_t VORABarcodeEncode(ConstStr255Param name, char** value, std::uint32_t* length,
                                std::int16_t convert, std::int16_t* found);
