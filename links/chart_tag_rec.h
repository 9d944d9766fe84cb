// The chart tag of a frame, kept as the frame's 'ZRKq' chunk.
#pragma once

#include <cstdint>

// A frame's chart-tag record, 268 bytes.
struct lorrinTagRec {
  std::int32_t kind = 0;
  // -1 when no chart tag was read, 0 after a read.
  std::int32_t status = 0;
  // Length-prefixed.
  unsigned char tagText[256] = {};
  std::int32_t labelPosition = 0;
};
static_assert(sizeof(lorrinTagRec) == 268);
