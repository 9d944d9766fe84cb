#include "core/pstring.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/prefs_block.h"

namespace {

// Bytes of the preferences block that ask TrimTextRange to skip '$'.
constexpr std::size_t kPrefsKeySkipDollar = 20480;
constexpr std::size_t kPrefsStartupFlagA = 19568;
constexpr std::size_t kPrefsStartupFlagB = 19569;

unsigned char ToLowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

std::size_t ClippedCLength(const char* s) {
  return strnlen(s, kStr255Max);
}

std::int16_t Sign(int difference) {
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Orders two NUL-terminated byte strings by their unsigned bytes.
std::int16_t CompareNulTerminated(const unsigned char* a, const unsigned char* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return Sign(static_cast<int>(*a) - static_cast<int>(*b));
}

// The text of a Str255 as a NUL-terminated string in a 256-byte buffer; null gives "".
void ToNulTerminated(ConstStr255Param s, unsigned char (&buffer)[256]) {
  std::size_t n = s ? s[0] : 0;
  if (n) std::memcpy(buffer, s + 1, n);
  buffer[n] = 0;
}

bool IsTrimBlank(unsigned char c) {
  return c <= 32 || c == 0xCA;
}

bool IsLineEndOrTab(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r';
}

bool SkipDollarRequested() {
  const unsigned char* prefs = PrefsBlockBytes();
  return prefs[kPrefsKeySkipDollar] && prefs[kPrefsStartupFlagA] && prefs[kPrefsStartupFlagB];
}

}  // namespace

// --- Copying and joining ----------------------------------------------------------------

std::int16_t PStrCopy(StringPtr dst, ConstStr255Param src) {
  std::memmove(dst, src, static_cast<std::size_t>(src[0]) + 1);
  return dst[0];
}

void PStrCopyLimit(StringPtr dst, ConstStr255Param src, std::int32_t size) {
  std::int32_t n = size <= 1 ? 0 : std::min<std::int32_t>(src[0], size - 1);
  std::memmove(dst + 1, src + 1, static_cast<std::size_t>(n));
  dst[0] = static_cast<unsigned char>(n);
}

void PStrCat(StringPtr dst, ConstStr255Param src) {
  std::size_t n = std::min<std::size_t>(src[0], kStr255Max - dst[0]);
  std::memmove(dst + 1 + dst[0], src + 1, n);
  dst[0] = static_cast<unsigned char>(dst[0] + n);
}

void PStrCatCStr(StringPtr dst, const char* src) {
  if (!dst || !src) return;
  std::size_t n = std::min<std::size_t>(ClippedCLength(src), kStr255Max - dst[0]);
  std::memmove(dst + 1 + dst[0], src, n);
  dst[0] = static_cast<unsigned char>(dst[0] + n);
}

std::int16_t CToPStr(StringPtr dst, const char* src) {
  if (!dst || !src) return 0;
  std::size_t n = ClippedCLength(src);
  std::memmove(dst + 1, src, n);
  dst[0] = static_cast<unsigned char>(n);
  return static_cast<std::int16_t>(n);
}

void PToCStr(char* dst, ConstStr255Param src) {
  if (!dst || !src) return;
  std::size_t n = src[0];
  std::memmove(dst, src + 1, n);
  dst[n] = 0;
}

std::int16_t PStrToNewCStr(ConstStr255Param src, char** out, std::int16_t err) {
  if (err != 0) return err;
  if (!src || !out) return 0;
  std::size_t n = src[0];
  char* copy = static_cast<char*>(NewPtr(static_cast<std::int32_t>(n + 1)));
  if (!copy) {
    *out = nullptr;
    return kMemFullErr;
  }
  std::memcpy(copy, src + 1, n);
  copy[n] = 0;
  *out = copy;
  return 0;
}

void PStrUpper(StringPtr dst, ConstStr255Param src) {
  std::size_t n = src[0];
  dst[0] = src[0];
  for (std::size_t i = 1; i <= n; ++i) {
    unsigned char c = src[i];
    dst[i] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
  }
}

void PStrStripLineEnds(StringPtr dst, ConstStr255Param src) {
  if (!dst || !src) return;
  std::size_t n = src[0];
  std::size_t kept = 0;
  // Reading runs ahead of writing, so dst may be src.
  for (std::size_t i = 1; i <= n; ++i) {
    unsigned char c = src[i];
    if (c != '\r' && c != '\n') dst[++kept] = c;
  }
  dst[0] = static_cast<unsigned char>(kept);
}

void NumToPString(std::int32_t number, StringPtr dst) {
  std::string text = std::to_string(number);
  dst[0] = static_cast<unsigned char>(text.size());
  std::memcpy(dst + 1, text.data(), text.size());
}

void PStringToNum(ConstStr255Param src, std::int32_t* number) {
  std::size_t n = src[0];
  std::size_t i = 1;
  while (i <= n && (src[i] == ' ' || (src[i] >= '\t' && src[i] <= '\r'))) ++i;
  bool negative = false;
  if (i <= n && (src[i] == '+' || src[i] == '-')) negative = src[i++] == '-';
  std::uint32_t value = 0;
  for (; i <= n && VORAIsDigit(src[i]); ++i) value = value * 10u + (src[i] - '0');
  if (negative) value = 0u - value;
  *number = static_cast<std::int32_t>(value);
}

std::int16_t ParseDecimal(const unsigned char* text, std::int16_t length, std::uint32_t* value) {
  // The sign is looked for only inside the text: with a length of 0 the first byte is not
  // ours to read.
  bool negative = false;
  if (length >= 1 && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    ++text;
    --length;
  }
  if (length < 0 || length > 32) return 32;

  // Read from the last digit towards the first; the first non-digit met (the last in the
  // text) decides the error. Magnitudes past 32 bits are refused rather than wrapped, since
  // the reader would otherwise take a different number than the one written.
  std::uint64_t sum = 0;
  std::uint64_t weight = 1;
  bool tooLarge = false;
  for (std::int16_t i = length; i >= 1; --i) {
    unsigned char c = text[i - 1];
    if (!VORAIsDigit(c)) return i;
    unsigned digit = c - '0';
    if (digit != 0) {
      if (weight > 0xFFFFFFFFull) {
        tooLarge = true;
      } else {
        sum += digit * weight;
      }
    }
    if (weight <= 0xFFFFFFFFull) weight *= 10;
  }
  if (tooLarge || sum > 0xFFFFFFFFull) return 32;
  std::uint32_t magnitude = static_cast<std::uint32_t>(sum);
  *value = negative ? 0u - magnitude : magnitude;
  return 0;
}

// --- Comparing ----------------------------------------------------------------------------

std::int16_t PStrCompare(ConstStr255Param a, ConstStr255Param b) {
  unsigned char textA[256];
  unsigned char textB[256];
  ToNulTerminated(a, textA);
  ToNulTerminated(b, textB);
  return CompareNulTerminated(textA, textB);
}

std::int16_t CompareStrings(ConstStr255Param a, ConstStr255Param b, bool caseSensitive) {
  if (caseSensitive) return PStrCompare(a, b);
  Str255 upperA;
  Str255 upperB;
  PStrUpper(upperA, a);
  PStrUpper(upperB, b);
  return PStrCompare(upperA, upperB);
}

bool VORAPStringsDiffer(ConstStr255Param a, ConstStr255Param b) {
  return PStrCompare(a, b) != 0;
}

std::int16_t EqualPStrings(ConstStr255Param a, ConstStr255Param b) {
  if (a[0] != b[0]) return -1;
  for (std::size_t i = 1; i <= a[0]; ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return -1;
  }
  return 0;
}

std::int16_t EqualCStrPStr(const char* c, ConstStr255Param p) {
  if (!c || !p) return -1;
  std::size_t n = std::strlen(c);
  if (n != p[0]) return -1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(c);
  for (std::size_t i = 0; i < n; ++i) {
    if (ToLowerAscii(bytes[i]) != ToLowerAscii(p[i + 1])) return -1;
  }
  return 0;
}

std::int16_t CompareCStrPStr(const char* c, ConstStr255Param p) {
  unsigned char textC[256];
  unsigned char textP[256];
  std::size_t n = c ? ClippedCLength(c) : 0;
  if (n) std::memcpy(textC, c, n);
  textC[n] = 0;
  ToNulTerminated(p, textP);
  return CompareNulTerminated(textC, textP);
}

std::int16_t CompareBytes(std::int16_t exact, const void* p1, std::int32_t count1, const void* p2,
                          std::int32_t count2) {
  if (!p1 || !p2) return 0;
  if (count1 == 0) return count2 == 0 ? 0 : -1;
  const auto* a = static_cast<const unsigned char*>(p1);
  const auto* b = static_cast<const unsigned char*>(p2);
  std::int32_t common = std::min(count1, count2);
  for (std::int32_t i = 0; i < common; ++i) {
    unsigned char x = exact ? a[i] : ToLowerAscii(a[i]);
    unsigned char y = exact ? b[i] : ToLowerAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return count1 < count2 ? -1 : (count1 > count2 ? 1 : 0);
}

// --- Classifying, trimming and editing -------------------------------------------------

bool VORAIsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool IsTagDelimiter(unsigned char c) {
  switch (c) {
    case '\r':
    case '!':
    case '&':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '^':
      return true;
    default:
      return false;
  }
}

bool IsWhiteSpaceChar(std::uint32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
  if (c < 0x1680) return false;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

void TrimPStr(StringPtr s) {
  if (!s || s[0] == 0) return;
  std::size_t n = s[0];
  if (!IsTrimBlank(s[1]) && !IsTrimBlank(s[n])) return;
  while (n > 0 && IsTrimBlank(s[n])) --n;
  std::size_t lead = 0;
  while (lead < n && IsTrimBlank(s[lead + 1])) ++lead;
  std::memmove(s + 1, s + 1 + lead, n - lead);
  s[0] = static_cast<unsigned char>(n - lead);
}

void TrimPString(StringPtr s, std::int16_t* removed) {
  std::size_t length = s[0];
  std::size_t end = length;
  while (end > 0 && IsWhiteSpaceChar(s[end])) --end;
  std::size_t lead = 0;
  while (lead < end && IsWhiteSpaceChar(s[lead + 1])) ++lead;
  std::memmove(s + 1, s + 1 + lead, end - lead);
  s[0] = static_cast<unsigned char>(end - lead);
  if (removed) *removed = static_cast<std::int16_t>(length - s[0]);
}

void CutPStrAtLineEnd(StringPtr s) {
  for (std::size_t i = 1; i <= s[0]; ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      s[0] = static_cast<unsigned char>(i - 1);
      return;
    }
  }
}

void StripAngleCodes(StringPtr s) {
  bool removed = true;
  while (removed) {
    removed = false;
    std::size_t n = s[0];
    for (std::size_t p = 1; p + 5 <= n; ++p) {
      if (s[p] == '<' && s[p + 5] == '>') {
        std::memmove(s + p, s + p + 6, n - (p + 5));
        s[0] = static_cast<unsigned char>(n - 6);
        removed = true;
        break;
      }
    }
  }
}

void RemoveCharFromCStr(char c, char* s) {
  if (!s) return;
  char* out = s;
  for (const char* in = s; *in; ++in) {
    if (*in != c) *out++ = *in;
  }
  *out = 0;
}

void ReplaceCharInCStr(char find, char* s, char replacement) {
  if (!s) return;
  for (; *s; ++s) {
    if (*s == find) *s = replacement;
  }
}

void GetFileExtension(const char* path, char* dst) {
  if (!dst) return;
  dst[0] = 0;
  if (!path || !path[0]) return;
  const char* dot = std::strrchr(path + 1, '.');
  if (dot) std::strcpy(dst, dot);
}

// --- Host-string bridges ------------------------------------------------------------------

PMString& PStrToPMString(PMString& out, ConstStr255Param s, bool translatable) {
  out.SetPlatformString(
      std::string_view(reinterpret_cast<const char*>(s + 1), static_cast<std::size_t>(s[0])));
  out.SetTranslatable(translatable);
  return out;
}

void PMStringToPStr(PMString s, StringPtr dst, std::int16_t maxLength) {
  auto* block = static_cast<unsigned char*>(NewPtr(256));
  if (!block) return;
  std::string bytes = s.GetPlatformString();
  std::size_t limit = static_cast<std::size_t>(std::clamp<std::int32_t>(maxLength, 0, kStr255Max));
  std::size_t n = std::min(bytes.size(), limit);
  block[0] = static_cast<unsigned char>(n);
  std::memcpy(block + 1, bytes.data(), n);
  std::memcpy(dst, block, n + 1);
  DisposePtr(block);
}

void CToPStrEncoded(const char* text, StringPtr dst) {
  PMString translated(text, PMString::kTranslateDuringCall);
  PMStringToPStr(translated, dst, kStr255Max);
}

void PMStringReplaceAll(PMString& s, const PMString& search, const PMString& replacement) {
  if (search.IsEmpty()) return;
  std::int32_t at = s.IndexOf(search, 0);
  while (at >= 0) {
    s.Remove(at, search.CharCount());
    s.Insert(replacement, at);
    at = s.IndexOf(search, at + replacement.CharCount());
  }
}

std::int32_t PMStringTrim(PMString& s, std::int16_t mode) {
  if (s.IsEmpty()) return 0;
  std::int32_t removed = 0;
  switch (mode) {
    case kTrimLeadingLineEnds:
    case kTrimTrailingLineEnds:
    case kTrimBothLineEnds: {
      if (mode != kTrimLeadingLineEnds) {
        std::int32_t trailing = 0;
        while (trailing < s.CharCount() && IsLineEndOrTab(s[s.CharCount() - 1 - trailing])) {
          ++trailing;
        }
        s.Truncate(trailing);
        removed += trailing;
      }
      if (mode != kTrimTrailingLineEnds) {
        std::int32_t leading = 0;
        while (leading < s.CharCount() && IsLineEndOrTab(s[leading])) ++leading;
        if (leading == s.CharCount()) {
          s.clear();
        } else {
          s.Remove(0, leading);
        }
        removed += leading;
      }
      break;
    }
    case kTrimAllBelow33: {
      std::int32_t i = 0;
      while (i < s.CharCount()) {
        if (s[i] < 33) {
          s.Remove(i, 1);
          ++removed;
        } else {
          ++i;
        }
      }
      break;
    }
    default:
      break;
  }
  return removed;
}

std::int16_t TrimTextRange(WideString text, std::int32_t* start, std::int32_t* length,
                           std::int16_t whiteSpace) {
  std::int32_t count = *length;
  if (count == 0) return 0;
  const bool skipDollar = SkipDollarRequested();
  // A range longer than the text given keeps the characters it cannot see.
  auto skippable = [&](std::int32_t i) {
    if (i < 0 || i >= text.CharCount()) return false;
    char16_t c = text[i];
    return c == u'\r' || c == u'\n' || c == u'\t' || c == 8 ||
           (whiteSpace && IsWhiteSpaceChar(c)) || (skipDollar && c == u'$');
  };
  std::int32_t front = 0;
  while (front < count && skippable(front)) ++front;
  std::int32_t back = count;
  while (back > front && skippable(back - 1)) --back;
  *start += front;
  *length = back - front;
  return 0;
}

std::int16_t VORAPStrListToPMString(Handle list, PMString& s) {
  if (!list) return -1;
  const auto* data = static_cast<const unsigned char*>(*list);
  std::int32_t size = data ? GetHandleSize(list) : 0;
  std::int32_t at = 0;
  // A last entry whose length runs past the block's end is not part of the list.
  while (at < size && at + 1 + data[at] <= size) {
    if (!s.IsEmpty()) s.Append(", ");
    PMString item;
    s.Append(PStrToPMString(item, data + at, false));
    at += 1 + data[at];
  }
  s.SetTranslatable(false);
  return 0;
}
