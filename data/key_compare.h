// The one order of index keys. Every place that orders or matches keys (the index build's
// batch sort, its merge passes, the grouping of records under a key and every key search)
// calls this function with the working definition's useKeyfieldCase, so that a key found
// by a search is the key the build grouped.
//
// With key case, keys compare as unsigned bytes. Without it, ASCII a to z are upper-cased
// first (never the other way round, so '[' to '`' sort after the letters); no other byte
// is folded. Over the keys' own lengths; a key that is a prefix of the other sorts first.
// Two keys are one key exactly when the comparison gives 0.
#pragma once

#include <cstdint>

// Negative, 0 or positive as a sorts before, with or after b.
std::int32_t CompareIndexKeys(const unsigned char* a, std::uint32_t aLength, const unsigned char* b,
                              std::uint32_t bLength, std::uint8_t useKeyfieldCase);

// The key's first eight bytes in the order of CompareIndexKeys, as one number (missing bytes
// count as zero): two keys whose prefixes differ compare as their prefixes do, so a sort
// compares whole keys only where the prefixes are equal.
std::uint64_t IndexKeyPrefix(const unsigned char* key, std::uint32_t length,
                             std::uint8_t useKeyfieldCase);

// How many first bytes the two keys share in the order of CompareIndexKeys (the same bytes
// after upper-casing without key case).
std::uint32_t IndexKeyCommonPrefix(const unsigned char* a, std::uint32_t aLength,
                                   const unsigned char* b, std::uint32_t bLength,
                                   std::uint8_t useKeyfieldCase);
