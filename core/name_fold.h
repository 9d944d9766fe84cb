// Names (of files, URLs, fonts) compared without regard to case. The fold covers the letters
// of ASCII and of Latin-1, which is what such names hold in practice; every other unit
// compares as it is.
#pragma once

#include <string>

#include "host/base/pm_string.h"

inline char16_t FoldNameUnit(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

inline std::u16string FoldNameCase(const PMString& text) {
  std::u16string folded = text.GetWideString().Text();
  for (char16_t& c : folded) c = FoldNameUnit(c);
  return folded;
}

inline bool SameNameWithoutCase(const PMString& a, const PMString& b) {
  if (a.CharCount() != b.CharCount()) return false;
  for (std::int32_t i = 0; i < a.CharCount(); ++i)
    if (FoldNameUnit(a[i]) != FoldNameUnit(b[i])) return false;
  return true;
}
