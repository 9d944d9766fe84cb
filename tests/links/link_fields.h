// The Str255-shaped fields of a link record, set from text and read back as text.
#pragma once

#include <cstring>
#include <string>

inline void SetField(unsigned char* field, const std::string& text) {
  field[0] = static_cast<unsigned char>(text.size());
  std::memcpy(field + 1, text.data(), text.size());
}

inline std::string Field(const unsigned char* field) {
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}
