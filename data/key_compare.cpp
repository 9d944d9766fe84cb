/*
 * Orders index keys by unsigned bytes, folding a to z through a table built at compile time when
 * key case is off. The full comparison, the eight-byte prefix and the shared-prefix count use the
 * same folding, so their results agree as long as the callers pass one useKeyfieldCase value.
 */
#include "data/key_compare.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - ('a' - 'A') : i);
  }
  return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

std::int32_t CompareLengths(std::uint32_t aLength, std::uint32_t bLength) {
  return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

}  // namespace

std::int32_t CompareIndexKeys(const unsigned char* a, std::uint32_t aLength, const unsigned char* b,
                              std::uint32_t bLength, std::uint8_t useKeyfieldCase) {
  const std::uint32_t common = aLength < bLength ? aLength : bLength;
  if (useKeyfieldCase != 0) {
    // memcmp must not get a null pointer even for zero bytes, so an empty key skips it.
    if (common != 0) {
      const int order = std::memcmp(a, b, common);
      if (order != 0) return order < 0 ? -1 : 1;
    }
    return CompareLengths(aLength, bLength);
  }
  for (std::uint32_t i = 0; i < common; ++i) {
    const unsigned char x = kUpper[a[i]];
    const unsigned char y = kUpper[b[i]];
    if (x != y) return x < y ? -1 : 1;
  }
  return CompareLengths(aLength, bLength);
}

std::uint64_t IndexKeyPrefix(const unsigned char* key, std::uint32_t length,
                             std::uint8_t useKeyfieldCase) {
  std::uint64_t prefix = 0;
  for (std::uint32_t i = 0; i < 8; ++i) {
    std::uint64_t byte = 0;
    if (i < length) byte = useKeyfieldCase != 0 ? key[i] : kUpper[key[i]];
    // The first byte ends up highest: "ab" without key case gives 0x4142000000000000. "a" and "a"
    // followed by a zero byte give equal prefixes, which is why equal ones still need
    // CompareIndexKeys.
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

std::uint32_t IndexKeyCommonPrefix(const unsigned char* a, std::uint32_t aLength,
                                   const unsigned char* b, std::uint32_t bLength,
                                   std::uint8_t useKeyfieldCase) {
  const std::uint32_t common = aLength < bLength ? aLength : bLength;
  std::uint32_t i = 0;
  if (useKeyfieldCase != 0) {
    while (i < common && a[i] == b[i]) ++i;
  } else {
    while (i < common && kUpper[a[i]] == kUpper[b[i]]) ++i;
  }
  return i;
}
