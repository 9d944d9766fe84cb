#include "links/imb_encoder.h"

#include <cstring>

namespace {

constexpr std::int32_t kTable5Size = 1287;
constexpr std::int32_t kTable2Size = 78;
constexpr std::int32_t kValueBytes = 13;
constexpr std::int32_t kCodewordCount = 10;

using Value = unsigned __int128;

struct BarSource {
  char descenderChar;
  std::uint8_t descenderBit;
  char ascenderChar;
  std::uint8_t ascenderBit;
};

// USPS bar-to-character mapping, bars from the left: which character bit raises the
// descender and which the ascender.
constexpr BarSource kBars[kIMbBarCount] = {
    {'H', 2, 'E', 3},  {'B', 10, 'A', 0},  {'J', 12, 'C', 8}, {'F', 5, 'G', 11}, {'I', 9, 'D', 1},
    {'A', 1, 'F', 12}, {'C', 5, 'B', 8},   {'E', 4, 'J', 11}, {'G', 3, 'I', 10}, {'D', 9, 'H', 6},
    {'F', 11, 'B', 4}, {'I', 5, 'C', 12},  {'J', 10, 'A', 2}, {'H', 1, 'G', 7},  {'D', 6, 'E', 9},
    {'A', 3, 'I', 6},  {'G', 4, 'C', 7},   {'B', 1, 'J', 9},  {'H', 10, 'F', 2}, {'E', 0, 'D', 8},
    {'G', 2, 'A', 4},  {'I', 11, 'B', 0},  {'J', 8, 'D', 12}, {'C', 6, 'H', 7},  {'F', 1, 'E', 10},
    {'B', 12, 'G', 9}, {'H', 3, 'I', 0},   {'F', 8, 'J', 7},  {'E', 6, 'C', 10}, {'D', 4, 'A', 5},
    {'I', 4, 'F', 7},  {'H', 11, 'B', 9},  {'G', 0, 'J', 6},  {'A', 6, 'E', 8},  {'C', 1, 'D', 2},
    {'F', 9, 'I', 12}, {'E', 11, 'G', 1},  {'J', 5, 'H', 4},  {'D', 3, 'B', 2},  {'A', 7, 'C', 0},
    {'B', 3, 'E', 1},  {'G', 10, 'D', 5},  {'I', 7, 'J', 4},  {'C', 11, 'F', 6}, {'A', 8, 'H', 12},
    {'E', 2, 'I', 1},  {'F', 10, 'D', 0},  {'J', 3, 'A', 9},  {'G', 5, 'C', 4},  {'H', 8, 'B', 7},
    {'F', 0, 'E', 5},  {'C', 3, 'A', 10},  {'G', 12, 'J', 2}, {'D', 11, 'B', 6}, {'I', 8, 'H', 9},
    {'F', 4, 'A', 11}, {'B', 5, 'C', 2},   {'J', 1, 'E', 12}, {'I', 3, 'G', 6},  {'H', 0, 'D', 7},
    {'E', 7, 'H', 5},  {'A', 12, 'B', 11}, {'C', 9, 'J', 0},  {'G', 8, 'F', 3},  {'D', 10, 'I', 2},
};

struct SelfTestCase {
  const char* routing;
  const char* expected;
};

constexpr const char* kSelfTestTracking = "01234567094987654321";
constexpr SelfTestCase kSelfTest[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

bool selfTestPassed = false;
std::uint16_t table5[kTable5Size];
std::uint16_t table2[kTable2Size];
bool table5Built = false;
bool table2Built = false;
std::int32_t tableBuilds = 0;

std::uint16_t Reverse13(std::uint16_t value) {
  std::uint16_t reversed = 0;
  for (int bit = 0; bit < 13; ++bit) {
    reversed = static_cast<std::uint16_t>((reversed << 1) | ((value >> bit) & 1));
  }
  return reversed;
}

Value DigitsValue(const char* digits, std::size_t count) {
  Value value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 10 + static_cast<Value>(digits[i] - '0');
  return value;
}

bool EnsureTables() {
  if (!table5Built) {
    ++tableBuilds;
    if (!InitNof13Table(table5, 5, kTable5Size)) return false;
    table5Built = true;
  }
  if (!table2Built) {
    ++tableBuilds;
    if (!InitNof13Table(table2, 2, kTable2Size)) return false;
    table2Built = true;
  }
  return true;
}

bool RunSelfTest() {
  char output[kIMbOutputSize];
  for (const SelfTestCase& c : kSelfTest) {
    if (EncodeIntelligentMailBars(kSelfTestTracking, c.routing, output) != kIMbOk) return false;
    if (std::strcmp(output, c.expected) != 0) return false;
  }
  return true;
}

}  // namespace

std::uint16_t IntelligentMailCrc11(const unsigned char* bytes) {
  constexpr std::uint16_t kPolynomial = 0x0F35;
  std::uint16_t fcs = 0x07FF;
  std::uint16_t data = static_cast<std::uint16_t>(bytes[0] << 5);
  // The two high bits of the first byte lie outside the 102-bit value.
  for (int bit = 2; bit < 8; ++bit) {
    fcs = ((fcs ^ data) & 0x0400) ? static_cast<std::uint16_t>((fcs << 1) ^ kPolynomial)
                                  : static_cast<std::uint16_t>(fcs << 1);
    fcs &= 0x07FF;
    data = static_cast<std::uint16_t>(data << 1);
  }
  for (int byte = 1; byte < kValueBytes; ++byte) {
    data = static_cast<std::uint16_t>(bytes[byte] << 3);
    for (int bit = 0; bit < 8; ++bit) {
      fcs = ((fcs ^ data) & 0x0400) ? static_cast<std::uint16_t>((fcs << 1) ^ kPolynomial)
                                    : static_cast<std::uint16_t>(fcs << 1);
      fcs &= 0x07FF;
      data = static_cast<std::uint16_t>(data << 1);
    }
  }
  return fcs;
}

bool InitNof13Table(std::uint16_t* table, std::int32_t n, std::int32_t size) {
  std::int32_t lower = 0;
  std::int32_t upper = size - 1;
  for (std::uint16_t value = 0; value < 8192; ++value) {
    std::int32_t bits = 0;
    for (int bit = 0; bit < 13; ++bit) bits += (value >> bit) & 1;
    if (bits != n) continue;
    const std::uint16_t reversed = Reverse13(value);
    if (reversed < value) continue;  // already stored with its partner
    if (reversed == value) {
      if (upper < lower) return false;
      table[upper--] = value;
    } else {
      if (lower + 1 > upper) return false;
      table[lower++] = value;
      table[lower++] = reversed;
    }
  }
  return lower == upper + 1;
}

std::int32_t EncodeIntelligentMailBars(const char* tracking, const char* routing, char* output) {
  const std::size_t routingLength = std::strlen(routing);
  Value value;
  switch (routingLength) {
    case 0:
      value = 0;
      break;
    case 5:
      value = DigitsValue(routing, 5) + 1;
      break;
    case 9:
      value = DigitsValue(routing, 9) + 100000 + 1;
      break;
    case 11:
      value = DigitsValue(routing, 11) + 1000000000 + 100000 + 1;
      break;
    default:
      return kIMbRoutingLength;
  }
  value = value * 10 + static_cast<Value>(tracking[0] - '0');
  value = value * 5 + static_cast<Value>(tracking[1] - '0');
  for (int i = 2; i < 20; ++i) value = value * 10 + static_cast<Value>(tracking[i] - '0');

  unsigned char bytes[kValueBytes];
  for (int i = kValueBytes - 1; i >= 0; --i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * (kValueBytes - 1 - i)));
  }
  const std::uint16_t fcs = IntelligentMailCrc11(bytes);

  if (!EnsureTables()) return kIMbTableFailed;

  std::uint32_t codewords[kCodewordCount];
  codewords[9] = static_cast<std::uint32_t>(value % 636);
  value /= 636;
  for (int i = 8; i >= 1; --i) {
    codewords[i] = static_cast<std::uint32_t>(value % 1365);
    value /= 1365;
  }
  if (value >= 659 || codewords[9] >= 636) return kIMbCodewordFailed;
  codewords[0] = static_cast<std::uint32_t>(value);
  codewords[9] *= 2;
  if (fcs & 0x0400) codewords[0] += 659;

  std::uint16_t characters[kCodewordCount];
  for (int i = 0; i < kCodewordCount; ++i) {
    const std::uint32_t codeword = codewords[i];
    if (codeword >= static_cast<std::uint32_t>(kTable5Size + kTable2Size)) {
      return kIMbCharacterRange;
    }
    characters[i] = codeword < static_cast<std::uint32_t>(kTable5Size)
                        ? table5[codeword]
                        : table2[codeword - kTable5Size];
    if (fcs & (1u << i)) characters[i] = static_cast<std::uint16_t>(~characters[i] & 0x1FFF);
  }

  for (int bar = 0; bar < kIMbBarCount; ++bar) {
    const BarSource& source = kBars[bar];
    const bool descender = (characters[source.descenderChar - 'A'] >> source.descenderBit) & 1;
    const bool ascender = (characters[source.ascenderChar - 'A'] >> source.ascenderBit) & 1;
    output[bar] = descender ? (ascender ? 'F' : 'D') : (ascender ? 'A' : 'T');
  }
  output[kIMbBarCount] = '\0';
  return kIMbOk;
}

std::int32_t EncodeIntelligentMail(const char* tracking, const char* routing, char* output) {
  if (!selfTestPassed) {
    if (!RunSelfTest()) return kIMbSelfTestFailed;
    selfTestPassed = true;
  }
  if (tracking == nullptr) return kIMbNoTracking;
  if (routing == nullptr) return kIMbNoRouting;
  if (output == nullptr) return kIMbNoOutput;

  const std::size_t trackingLength = strnlen(tracking, 21);
  if (trackingLength != 20) return kIMbTrackingLength;
  for (std::size_t i = 0; i < trackingLength; ++i) {
    if (tracking[i] < '0' || tracking[i] > '9') return kIMbTrackingNotDigits;
  }
  if (tracking[1] > '4') return kIMbTrackingDigit2;

  const std::size_t routingLength = strnlen(routing, 12);
  if (routingLength != 0 && routingLength != 5 && routingLength != 9 && routingLength != 11) {
    return kIMbRoutingLength;
  }
  for (std::size_t i = 0; i < routingLength; ++i) {
    if (routing[i] < '0' || routing[i] > '9') return kIMbRoutingNotDigits;
  }
  return EncodeIntelligentMailBars(tracking, routing, output);
}

std::int32_t IntelligentMailTableBuildsForTesting() {
  return tableBuilds;
}
