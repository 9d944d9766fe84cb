#include "core/text_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "platform/text.h"

namespace {

// Base letter + combining mark (U+03xx) -> precomposed letter.
struct Composition {
  char base;
  char16_t mark;
  char16_t composed;
};

constexpr std::array<Composition, 52> kCompositions = {{
    {'A', 0x0300, 0x00C0}, {'E', 0x0300, 0x00C8}, {'I', 0x0300, 0x00CC}, {'O', 0x0300, 0x00D2},
    {'U', 0x0300, 0x00D9}, {'a', 0x0300, 0x00E0}, {'e', 0x0300, 0x00E8}, {'i', 0x0300, 0x00EC},
    {'o', 0x0300, 0x00F2}, {'u', 0x0300, 0x00F9},  //
    {'A', 0x0301, 0x00C1}, {'E', 0x0301, 0x00C9}, {'I', 0x0301, 0x00CD}, {'O', 0x0301, 0x00D3},
    {'U', 0x0301, 0x00DA}, {'a', 0x0301, 0x00E1}, {'e', 0x0301, 0x00E9}, {'i', 0x0301, 0x00ED},
    {'o', 0x0301, 0x00F3}, {'u', 0x0301, 0x00FA},  //
    {'A', 0x0302, 0x00C2}, {'E', 0x0302, 0x00CA}, {'I', 0x0302, 0x00CE}, {'O', 0x0302, 0x00D4},
    {'U', 0x0302, 0x00DB}, {'a', 0x0302, 0x00E2}, {'e', 0x0302, 0x00EA}, {'i', 0x0302, 0x00EE},
    {'o', 0x0302, 0x00F4}, {'u', 0x0302, 0x00FB},  //
    {'A', 0x0303, 0x00C3}, {'N', 0x0303, 0x00D1}, {'O', 0x0303, 0x00D5}, {'a', 0x0303, 0x00E3},
    {'n', 0x0303, 0x00F1}, {'o', 0x0303, 0x00F5},  //
    {'A', 0x0308, 0x00C4}, {'E', 0x0308, 0x00CB}, {'I', 0x0308, 0x00CF}, {'O', 0x0308, 0x00D6},
    {'U', 0x0308, 0x00DC}, {'Y', 0x0308, 0x0178}, {'a', 0x0308, 0x00E4}, {'e', 0x0308, 0x00EB},
    {'i', 0x0308, 0x00EF}, {'o', 0x0308, 0x00F6}, {'u', 0x0308, 0x00FC}, {'y', 0x0308, 0x00FF},
    {'A', 0x030A, 0x00C5}, {'a', 0x030A, 0x00E5},  //
    {'C', 0x0327, 0x00C7}, {'c', 0x0327, 0x00E7},
}};

// The two UTF-8 bytes of a code point from U+0080 to U+07FF.
void AppendTwoByteUtf8(char16_t c, std::string& out) {
  out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

bool MatchesTwoByteUtf8(char16_t c, unsigned char first, unsigned char second) {
  return first == (0xC0 | (c >> 6)) && second == (0x80 | (c & 0x3F));
}

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Replaces the caller's block and count by a copy of bytes in a new pointer block; leaves
// both as they were when the block cannot be had.
void ReplaceBuffer(char** buffer, std::uint32_t* count, const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return;
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(bytes.size())));
  if (!block) return;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  DisposePtr(*buffer);
  *buffer = block;
  *count = static_cast<std::uint32_t>(bytes.size());
}

}  // namespace

std::int16_t PMStringToPString(const PMString& s, unsigned char* buf, std::int32_t size) {
  std::string utf8 = s.GetUtf8String();
  if (size < 1) return utf8.empty() ? 0 : -1;
  // Byte 0 cannot count more than 255.
  std::size_t room = static_cast<std::size_t>(std::min<std::int32_t>(size, 256) - 1);
  std::size_t n = std::min(utf8.size(), room);
  buf[0] = static_cast<unsigned char>(n);
  std::memcpy(buf + 1, utf8.data(), n);
  return n < utf8.size() ? -1 : 0;
}

void PStringToPMString(PMString& out, ConstStr255Param s) {
  out.SetUtf8(
      std::string_view(reinterpret_cast<const char*>(s + 1), static_cast<std::size_t>(s[0])));
}

void PMStringToCString(const PMString& s, char* buf, std::int32_t size) {
  if (size < 1) return;
  std::string utf8 = s.GetUtf8String();
  std::size_t n = std::min(utf8.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buf, utf8.data(), n);
  buf[n] = 0;
}

std::int32_t PMStringUtf8Length(const PMString& s) {
  return static_cast<std::int32_t>(s.GetUtf8String().size());
}

void CStringToPMString(const char* utf8, PMString& out) {
  out.SetUtf8(utf8);
}

void StdStringToPMString(const std::string& utf8, PMString& out) {
  out.SetUtf8(utf8);
}

std::u16string& Utf8ToWide(std::u16string& out, const std::string& utf8, bool* ok) {
  std::u16string wide;
  bool converted = platform::Utf8ToUtf16Strict(utf8, wide) &&
                   std::none_of(wide.begin(), wide.end(), IsSurrogate);
  if (converted) {
    out = std::move(wide);
  } else {
    out.clear();
  }
  if (ok) *ok = converted;
  return out;
}

std::string& WideToUtf8(std::string& out, const std::u16string& wide) {
  out = platform::Utf16ToUtf8(wide);
  return out;
}

void ComposeAccentedPString(StringPtr s) {
  std::size_t n = s[0];
  std::string composed;
  composed.reserve(n);
  std::size_t i = 1;
  while (i <= n) {
    const Composition* match = nullptr;
    // Only bytes of the text take part; what lies past the length is stale.
    if (i + 2 <= n) {
      for (const Composition& entry : kCompositions) {
        if (s[i] == static_cast<unsigned char>(entry.base) &&
            MatchesTwoByteUtf8(entry.mark, s[i + 1], s[i + 2])) {
          match = &entry;
          break;
        }
      }
    }
    if (match) {
      AppendTwoByteUtf8(match->composed, composed);
      i += 3;
    } else {
      composed.push_back(static_cast<char>(s[i]));
      ++i;
    }
  }
  PMString text;
  text.SetUtf8(composed);
  PMStringToPStr(text, s, kStr255Max);
}

void ConvertBufferToUtf8(char** buffer, std::uint32_t* count) {
  if (!buffer || !count || !*buffer) return;
  std::string_view bytes(*buffer, *count);
  ReplaceBuffer(buffer, count, platform::Utf16ToUtf8(platform::Cp1252ToUtf16(bytes)));
}

void ConvertUtf8BufferToPlatform(char** buffer, std::uint32_t* count) {
  if (!buffer || !*buffer) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(*buffer);
  const std::uint32_t n = *count;
  std::string kept;
  std::uint32_t i = 0;
  while (i < n) {
    unsigned char lead = bytes[i++];
    std::uint32_t codePoint = lead;
    int following = 0;
    if ((lead & 0xE0) == 0xC0) {
      codePoint = lead & 0x1F;
      following = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      codePoint = lead & 0x0F;
      following = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      codePoint = lead & 0x07;
      following = 3;
    }
    // A sequence cut off by the end of the buffer is dropped.
    if (n - i < static_cast<std::uint32_t>(following)) break;
    for (int k = 0; k < following; ++k) codePoint = (codePoint << 6) | (bytes[i++] & 0x3F);
    if (codePoint < 256) kept.push_back(static_cast<char>(codePoint));
  }
  ReplaceBuffer(buffer, count, kept);
}

DetectedEncoding DetectTextEncoding(const EncodingDetector& settings, const void* buffer,
                                    std::uint32_t count) {
  const auto* b = static_cast<const unsigned char*>(buffer);
  const std::uint32_t n = count;

  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return kEncodingUtf16LeBom;
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return kEncodingUtf16BeBom;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return kEncodingUtf8Bom;
  if (n == 0) return kEncodingAscii;

  // UTF-8: a buffer that ends inside a sequence still passes, since it may be a cut sample.
  bool utf8Fails = false;
  bool sawContinuation = false;
  int expected = 0;
  for (std::uint32_t i = 0; i < n && !utf8Fails; ++i) {
    unsigned char c = b[i];
    if (expected > 0) {
      if (c < 0x80 || c > 0xBF) {
        utf8Fails = true;
      } else {
        sawContinuation = true;
        --expected;
      }
    } else if (c == 0) {
      utf8Fails = settings.nullSuggestsBinary != 0;
    } else if (c < 0x80) {
      // ASCII
    } else if (c >= 0xC2 && c <= 0xDF) {
      expected = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      expected = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      expected = 3;
    } else {
      utf8Fails = true;
    }
  }
  if (!utf8Fails) return sawContinuation ? kEncodingUtf8 : kEncodingAscii;

  // UTF-16 line ends: a CR or LF unit of one byte order only.
  if (n >= 2) {
    bool littleEndian = false;
    bool bigEndian = false;
    for (std::uint32_t i = 0; i + 1 < n && !(littleEndian && bigEndian); i += 2) {
      bool firstIsLineEnd = b[i] == '\n' || b[i] == '\r';
      bool secondIsLineEnd = b[i + 1] == '\n' || b[i + 1] == '\r';
      if (firstIsLineEnd && b[i + 1] == 0) littleEndian = true;
      if (b[i] == 0 && secondIsLineEnd) bigEndian = true;
    }
    if (!(littleEndian && bigEndian)) {
      if (littleEndian) return kEncodingUtf16Le;
      if (bigEndian) return kEncodingUtf16Be;
    }
  }

  // Shares of zero bytes at even and odd offsets, each 2 * zeros / n, against percentages;
  // compared in integers: percent / 100 > 2 * zeros / n  <=>  percent * n > 200 * zeros.
  std::uint64_t evenZeros = 0;
  std::uint64_t oddZeros = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (b[i] == 0) ++((i % 2 == 0) ? evenZeros : oddZeros);
  }
  auto percentAbove = [n](std::uint32_t percent, std::uint64_t zeros) {
    return std::uint64_t{percent} * n > 200 * zeros;
  };
  auto shareAbove = [n](std::uint64_t zeros, std::uint32_t percent) {
    return 200 * zeros > std::uint64_t{percent} * n;
  };
  if (percentAbove(settings.utf16UnexpectedNullPercent, evenZeros) &&
      shareAbove(oddZeros, settings.utf16ExpectedNullPercent)) {
    return kEncodingUtf16Le;
  }
  if (percentAbove(settings.utf16UnexpectedNullPercent, oddZeros) &&
      shareAbove(evenZeros, settings.utf16ExpectedNullPercent)) {
    return kEncodingUtf16Be;
  }

  if (evenZeros + oddZeros == 0) return kEncodingAnsi;
  return settings.nullSuggestsBinary ? kEncodingNone : kEncodingAnsi;
}
