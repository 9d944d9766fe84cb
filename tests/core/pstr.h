// A Str255 built from text (clipped at 255 bytes), for tables of cases.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/pstring.h"

struct PStr {
  Str255 bytes = {};
  PStr() = default;
  explicit PStr(std::string_view text) {
    std::size_t n = std::min<std::size_t>(text.size(), 255);
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes + 1, text.data(), n);
  }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  }
  operator unsigned char*() { return bytes; }
  operator const unsigned char*() const { return bytes; }
};
