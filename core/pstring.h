// The engine's length-prefixed strings (Str255): byte 0 holds the length (0 to 255), bytes
// 1 to length the text, with no terminator. A buffer that receives one holds 256 bytes.
// The library treats the text as bytes; where it meets host strings the bytes are in the
// platform's 8-bit encoding (Windows-1252).
//
// Compare results are -1, 0, 1 (first less, equal, first greater); equality tests answer 0
// for equal and -1 for different. Case folding only ever touches ASCII letters. Appends
// clip silently at 255 bytes.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "host/base/pm_string.h"

using Str255 = unsigned char[256];
using StringPtr = unsigned char*;
using ConstStr255Param = const unsigned char*;

inline constexpr std::int32_t kStr255Max = 255;

// --- Copying and joining (destination first) -----------------------------------------

// Copies length and text; returns the length.
std::int16_t PStrCopy(StringPtr dst, ConstStr255Param src);
// Copies at most size - 1 bytes, size being the destination's size in bytes.
void PStrCopyLimit(StringPtr dst, ConstStr255Param src, std::int32_t size);
void PStrCat(StringPtr dst, ConstStr255Param src);
// Looks at no more than the first 255 bytes of src. Null on either side does nothing.
void PStrCatCStr(StringPtr dst, const char* src);
// Returns the number of bytes copied (at most 255); null on either side gives 0.
std::int16_t CToPStr(StringPtr dst, const char* src);
// dst receives length + 1 bytes. Null on either side does nothing.
void PToCStr(char* dst, ConstStr255Param src);
// A non-zero incoming error is returned at once. Otherwise a NUL-terminated copy is made in a
// new pointer block that the caller frees with DisposePtr; a null src or out does nothing and
// answers 0. When the block cannot be had, *out becomes null and the answer is kMemFullErr.
std::int16_t PStrToNewCStr(ConstStr255Param src, char** out, std::int16_t err);
// ASCII a-z to A-Z; dst may be src.
void PStrUpper(StringPtr dst, ConstStr255Param src);
// Drops every CR and LF; dst may be src. Null on either side does nothing.
void PStrStripLineEnds(StringPtr dst, ConstStr255Param src);
void NumToPString(std::int32_t number, StringPtr dst);
// Leading white space, an optional sign, then digits up to the first non-digit; no digits
// gives 0. Values beyond 32 bits wrap modulo 2^32.
void PStringToNum(ConstStr255Param src, std::int32_t* number);
// The DDF reader's number parser. Returns 0 with *value set; 32 when the text after the sign
// is longer than 32 bytes or its value does not fit 32 bits; otherwise the 1-based position
// (after the sign) of the last byte that is not a digit. *value is written only on success.
// A '-' makes *value the two's complement of the magnitude.
std::int16_t ParseDecimal(const unsigned char* text, std::int16_t length, std::uint32_t* value);

// --- Comparing -------------------------------------------------------------------------

// Unsigned bytes up to the end of the text or its first zero byte; a prefix is less. A null
// string compares as empty.
std::int16_t PStrCompare(ConstStr255Param a, ConstStr255Param b);
// Without case, both sides are upper-cased first, so '[' to '`' sort after the letters.
std::int16_t CompareStrings(ConstStr255Param a, ConstStr255Param b, bool caseSensitive);
bool VORAPStringsDiffer(ConstStr255Param a, ConstStr255Param b);
// 0 when equal with A-Z folded to lower case, else -1.
std::int16_t EqualPStrings(ConstStr255Param a, ConstStr255Param b);
// 0 when equal with A-Z folded to lower case; -1 when different or either is null.
std::int16_t EqualCStrPStr(const char* c, ConstStr255Param p);
// c is clipped to its first 255 bytes; null compares as empty.
std::int16_t CompareCStrPStr(const char* c, ConstStr255Param p);
// exact non-zero compares bytes as they are, zero with A-Z folded to lower case. When the
// common part is equal the longer range is greater. A null pointer answers 0.
std::int16_t CompareBytes(std::int16_t exact, const void* p1, std::int32_t count1, const void* p2,
                          std::int32_t count2);

// --- Classifying, trimming and editing ------------------------------------------------

bool VORAIsDigit(unsigned char c);
// CR, '!', '&', '/', ':', ';', '<', '>' and '^'.
bool IsTagDelimiter(unsigned char c);
// The Unicode White_Space property.
bool IsWhiteSpaceChar(std::uint32_t codePoint);
// Trims bytes of value 32 or less and 0xCA at both ends. Null does nothing.
void TrimPStr(StringPtr s);
// Trims bytes that IsWhiteSpaceChar classes as white space at both ends (each byte taken as
// the code point of its value); *removed (when given) receives the number of bytes removed.
void TrimPString(StringPtr s, std::int16_t* removed);
void CutPStrAtLineEnd(StringPtr s);
// Removes every "<xxxx>" code, including those that form once a code around them is gone.
void StripAngleCodes(StringPtr s);
void RemoveCharFromCStr(char c, char* s);
void ReplaceCharInCStr(char find, char* s, char replacement);
// The text from the last '.' at index 1 or later, dot included; empty when there is none.
void GetFileExtension(const char* path, char* dst);

// --- Host-string bridges (platform 8-bit encoding) -----------------------------------

PMString& PStrToPMString(PMString& out, ConstStr255Param s, bool translatable);
// Keeps at most maxLength bytes (and never more than 255). When the temporary block cannot be
// allocated dst is left as it was.
void PMStringToPStr(PMString s, StringPtr dst, std::int16_t maxLength);
// The text is taken as a string key and translated; the translation is stored.
void CToPStrEncoded(const char* text, StringPtr dst);
void PMStringReplaceAll(PMString& s, const PMString& search, const PMString& replacement);

enum PMStringTrimMode : std::int16_t {
  kTrimLeadingLineEnds = 0,   // TAB, LF and CR at the start
  kTrimTrailingLineEnds = 1,  // ... at the end
  kTrimBothLineEnds = 2,      // ... at both ends
  kTrimAllBelow33 = 3,        // every character below 33, wherever it stands
};
// Returns the number of characters removed.
std::int32_t PMStringTrim(PMString& s, std::int16_t mode);

// Narrows the range [*start, *start + *length) whose characters text holds: skips CR, LF, TAB
// and U+0008 at both ends, white space when whiteSpace is set, and '$' when the preferences
// ask for dollar trimming. Returns 0.
std::int16_t TrimTextRange(WideString text, std::int32_t* start, std::int32_t* length,
                           std::int16_t whiteSpace);
// Appends each string of a packed list (Str255 values back to back), ", " before each one
// whenever s is non-empty, and marks s not translatable. Returns 0, or -1 for a null handle.
std::int16_t VORAPStrListToPMString(Handle list, PMString& s);
