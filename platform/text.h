// The platform's text encodings: Windows-1252 as the 8-bit encoding (by a fixed table,
// never the locale) and UTF-16 as wide text, as on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// One byte of Windows-1252 as a UTF-16 unit. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, so that every byte round-trips.
char16_t Cp1252ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a UTF-16 unit; false when it has none.
bool UnicodeToCp1252(char16_t unit, std::uint8_t& byte);

// Whole texts. A character without a byte becomes '?' (one '?' for a surrogate pair).
std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf16ToCp1252(std::u16string_view text);

// UTF-8 and UTF-16, as the Windows conversion calls do. Malformed UTF-8 is replaced
// byte by byte with U+FFFD (each byte that is no part of a valid sequence); an unpaired
// surrogate becomes U+FFFD in UTF-8.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
// Strict forms for paths: false when the UTF-8 is not valid or a surrogate is unpaired.
bool Utf8ToUtf16Strict(std::string_view utf8, std::u16string& out);
bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out);

}  // namespace platform
