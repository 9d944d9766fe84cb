/*
 * Turns the digits of a value into bar-font text with a check digit, or into an error text when
 * their number does not fit. Either result reaches the caller through ReplaceValueBlock, which
 * swaps the pointer block.
 */
#include "links/postnet.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"

namespace {
constexpr std::uint16_t kRefused = 65535;
constexpr std::uint32_t kMaxValueLength = 256;
}  // namespace

void ReplaceValueBlock(char** value, std::uint32_t* length, const unsigned char* bytes,
                       std::uint32_t count) {
  // The copy is finished before the old block is freed, so bytes may point into *value itself.
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(count + 1)));
  if (block == nullptr) return;
  std::memcpy(block, bytes, count);
  block[count] = '\0';
  if (*value != nullptr) DisposePtr(*value);
  *value = block;
  *length = count;
}

std::uint16_t EncodePostNet(char** value, std::uint32_t* length, std::int16_t showAlert) {
  unsigned char code[16];
  std::uint32_t digits = 0;
  bool refused = *length >= kMaxValueLength;
  if (!refused) {
    // Collecting stops at a twelfth digit: that is enough to refuse the value and stays inside
    // code.
    for (std::uint32_t i = 0; i < *length && digits <= 11; ++i) {
      const char c = (*value)[i];
      if (c >= '0' && c <= '9') code[1 + digits++] = static_cast<unsigned char>(c);
    }
    refused = digits != 5 && digits != 9 && digits != 11;
  }
  if (refused) {
    Str255 text;
    CToPStrEncoded("0x1B9E00kVORAErrorBadZipCode", text);
    if (showAlert) {
      PMString argument;
      PStrToPMString(argument, text, false);
      VORAErrorAlertKeyArgs("0x1B9E00kVORAErrorTranslatingPostNetBarCode", &argument, nullptr,
                            nullptr);
    }
    ReplaceValueBlock(value, length, text + 1, text[0]);
    return kRefused;
  }
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < digits; ++i) sum += code[1 + i] - '0';
  code[0] = '/';
  // Brings the digit sum to a multiple of ten: 12345 sums to 15, so 5 follows and the text is
  // /123455/. The outer % 10 turns a 10 into 0.
  code[1 + digits] = static_cast<unsigned char>('0' + (10 - sum % 10) % 10);
  code[2 + digits] = '/';
  ReplaceValueBlock(value, length, code, digits + 3);
  return 0;
}
