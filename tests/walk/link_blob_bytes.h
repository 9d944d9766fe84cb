// Link blobs for test documents: the blob of a link with a key and an extraction record, as
// a new pointer block (a page item's chunk as the walk reads it) or as bytes (what the
// document builder stores in a data tag or a chunk).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "links/link_blob.h"
#include "links/link_record.h"

namespace walk_test {

// The caller frees the block (DisposePtr).
inline void* LinkBlobBlock(const std::string& key, const std::string& extraction,
                           const std::string& rule = {}) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  link.key[0] = static_cast<unsigned char>(key.size());
  std::memcpy(link.key + 1, key.data(), key.size());
  link.extractionRecord[0] = static_cast<unsigned char>(extraction.size());
  std::memcpy(link.extractionRecord + 1, extraction.data(), extraction.size());
  link.ruleName[0] = static_cast<unsigned char>(rule.size());
  std::memcpy(link.ruleName + 1, rule.data(), rule.size());
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  return blob;
}

inline std::vector<std::uint8_t> LinkBlobBytes(const std::string& key,
                                               const std::string& extraction,
                                               const std::string& rule = {}) {
  void* blob = LinkBlobBlock(key, extraction, rule);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

}  // namespace walk_test
