// A pulled value as the keyword expansions take it: a pointer block from the session's
// memory and its length, freed when the test ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/memory.h"

struct KeywordValue {
  char* block = nullptr;
  std::uint32_t length = 0;

  explicit KeywordValue(std::string_view text) {
    block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(text.size() + 1)));
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    length = static_cast<std::uint32_t>(text.size());
  }
  ~KeywordValue() {
    if (block) DisposePtr(block);
  }
  KeywordValue(const KeywordValue&) = delete;
  KeywordValue& operator=(const KeywordValue&) = delete;

  std::string Text() const { return std::string(block, length); }
  // The expansions keep a NUL after the text.
  bool Terminated() const { return block[length] == '\0'; }
};
