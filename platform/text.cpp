#include "platform/text.h"

#include <utf8.h>

#include <array>
#include <iterator>

namespace platform {
namespace {

// Windows-1252 bytes 0x80 to 0x9F. The rest of the code page is Latin-1 and needs no table.
// The undefined bytes stand for the control characters of their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
  utf8::append(static_cast<utf8::uint32_t>(codePoint), std::back_inserter(out));
}

}  // namespace

char16_t Cp1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

bool UnicodeToCp1252(char16_t unit, std::uint8_t& byte) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    byte = static_cast<std::uint8_t>(unit);
    return true;
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == unit) {
      byte = static_cast<std::uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (char c : bytes) text.push_back(Cp1252ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint8_t byte = 0;
    if (UnicodeToCp1252(text[i], byte)) {
      bytes.push_back(static_cast<char>(byte));
      continue;
    }
    // A character beyond the BMP is one character without a byte, not two.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    bytes.push_back('?');
  }
  return bytes;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  auto out = std::back_inserter(text);
  const char* it = utf8.data();
  const char* const end = it + utf8.size();
  while (it != end) {
    const char* bad = utf8::find_invalid(it, end);
    utf8::utf8to16(it, bad, out);
    if (bad == end) break;
    // Each byte that belongs to no valid sequence stands for one replacement character.
    text.push_back(kReplacement);
    it = bad + 1;
  }
  return text;
}

namespace {

// Answers false at the first unpaired surrogate when `strict`, else writes U+FFFD for it.
bool EncodeUtf8(std::u16string_view text, bool strict, std::string& utf8) {
  utf8.reserve(utf8.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t codePoint =
          0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      AppendUtf8(codePoint, utf8);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      if (strict) return false;
      AppendUtf8(kReplacement, utf8);
    } else {
      AppendUtf8(unit, utf8);
    }
  }
  return true;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string utf8;
  EncodeUtf8(text, false, utf8);
  return utf8;
}

bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out) {
  std::string utf8;
  if (!EncodeUtf8(text, true, utf8)) return false;
  out = std::move(utf8);
  return true;
}

bool Utf8ToUtf16Strict(std::string_view utf8, std::u16string& out) {
  const char* const begin = utf8.data();
  const char* const end = begin + utf8.size();
  if (utf8::find_invalid(begin, end) != end) return false;
  std::u16string text;
  text.reserve(utf8.size());
  utf8::utf8to16(begin, end, std::back_inserter(text));
  out = std::move(text);
  return true;
}

}  // namespace platform
