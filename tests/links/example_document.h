// What the example documents' tests share: the examples folder of the checkout, and links
// as the examples hold them (kind-0 link blobs of a key and an extraction record, tagged on
// their text), with the document settings that name the definition "Sample".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/testing/document_builder.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "tests/links/link_fields.h"
#include "tests/walk/link_blob_bytes.h"

namespace example_document {

using Bytes = std::vector<std::uint8_t>;
using host::testing::DocumentBuilder;

inline std::string ExamplePath(const std::string& name) {
  return std::string(VTD_EXAMPLES_DIR) + "/" + name;
}

inline std::string ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A link as the example holds it: the text it covers, its key and its extraction record.
struct ExampleLink {
  std::u16string text;
  std::string key;
  std::string extractionRecord;
  friend bool operator==(const ExampleLink&, const ExampleLink&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ExampleLink& link) {
  return out << PMString(WideString(link.text)).GetUtf8String() << " [" << link.key << ", "
             << link.extractionRecord << "]";
}

// The flattened form of a kind-0 link of the key and extraction record.
inline Bytes LinkBlob(const std::string& key, const std::string& extractionRecord) {
  return walk_test::LinkBlobBytes(key, extractionRecord);
}

// Tags each link's text, searched from where the previous link ended, with the tags of the
// product mode.
inline void TagLinks(DocumentBuilder& doc, const UIDRef& story, std::u16string_view text,
                     TextIndex offset, const std::vector<ExampleLink>& links, std::uint32_t& stamp,
                     std::uint16_t mode = kProductModeVariableData) {
  std::size_t from = 0;
  for (const ExampleLink& link : links) {
    const std::size_t at = text.find(link.text, from);
    ASSERT_NE(at, std::u16string::npos);
    doc.AddTag(story, offset + static_cast<TextIndex>(at),
               static_cast<std::int32_t>(link.text.size()),
               host::testing::ModeTag(stamp++, LinkBlob(link.key, link.extractionRecord),
                                      mode == kProductModePricing));
    from = at + link.text.size();
  }
}

// The document's settings chunk: numbers zero, the definition named "Sample".
inline Bytes DocSettings() {
  DocSlugSettings settings{};
  SetField(settings.docDefName, "Sample");
  Bytes chunk(kDocSlugSettingsSize, 0);
  DocSlugSettingsToChunk(settings, chunk.data());
  return chunk;
}

}  // namespace example_document
