// Conversions between the engine's byte strings (UTF-8), host strings, wide text and the
// platform's 8-bit encoding, and the guess of a data file's encoding from its first bytes.
#pragma once

#include <cstdint>
#include <string>

#include "core/pstring.h"
#include "host/base/pm_string.h"

// The UTF-8 form of s, at most size - 1 bytes (size at most 256), as a Str255 in buf. Returns
// -1 when the text had to be cut (possibly inside a character), else 0.
std::int16_t PMStringToPString(const PMString& s, unsigned char* buf, std::int32_t size);
void PStringToPMString(PMString& out, ConstStr255Param s);
// The UTF-8 form of s, at most size - 1 bytes, then a zero byte.
void PMStringToCString(const PMString& s, char* buf, std::int32_t size);
std::int32_t PMStringUtf8Length(const PMString& s);
void CStringToPMString(const char* utf8, PMString& out);
void StdStringToPMString(const std::string& utf8, PMString& out);

// One 16-bit unit per character. Text that is not valid UTF-8, or that holds a character
// beyond U+FFFF, does not convert: out is emptied and *ok (when given) set to false.
std::u16string& Utf8ToWide(std::u16string& out, const std::string& utf8, bool* ok = nullptr);
std::string& WideToUtf8(std::string& out, const std::u16string& wide);

// Composes base letter + combining accent (decomposed UTF-8) into the precomposed letter and
// stores the result in the platform's 8-bit encoding, at most 255 bytes.
void ComposeAccentedPString(StringPtr s);

// Data buffers: a pointer block and its byte count, both replaced by the conversion. When
// the new block cannot be had both stay as they were.
void ConvertBufferToUtf8(char** buffer, std::uint32_t* count);
// Lossy: keeps only the code points below 256, each as the byte of that value.
void ConvertUtf8BufferToPlatform(char** buffer, std::uint32_t* count);

// The detector's settings; constructing one gives the defaults.
struct EncodingDetector {
  std::uint8_t nullSuggestsBinary = 1;
  std::uint32_t utf16ExpectedNullPercent = 70;
  std::uint32_t utf16UnexpectedNullPercent = 10;
};

enum DetectedEncoding : std::int32_t {
  kEncodingNone = 0,  // binary
  kEncodingAnsi = 1,
  kEncodingAscii = 2,
  kEncodingUtf8Bom = 3,
  kEncodingUtf8 = 4,
  kEncodingUtf16LeBom = 5,
  kEncodingUtf16Le = 6,
  kEncodingUtf16BeBom = 7,
  kEncodingUtf16Be = 8,
};

DetectedEncoding DetectTextEncoding(const EncodingDetector& settings, const void* buffer,
                                    std::uint32_t count);
