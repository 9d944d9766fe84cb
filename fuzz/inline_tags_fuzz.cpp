// Inline data tags as a story brings them: the bytes as they stand, and the same bytes as
// UTF-16 units, as ApplyInlineTags hands a story's text over. Every record must lie inside
// the text in text order, its text inside its tag, its fields within their limits, and the
// list must be given back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "links/inline_tags.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void Check(const InlineTagRec* first, std::uint32_t length) {
  std::uint32_t previous = 0;
  for (const InlineTagRec* r = first; r; r = r->next) {
    Require(r->tagStart >= previous && r->tagStart < length);
    Require(r->tagLength >= kInlineTagOpeningLength && r->tagLength <= length - r->tagStart);
    Require(r->textStart >= r->tagStart);
    Require(r->textStart + r->textLength <= r->tagStart + r->tagLength);
    Require(r->link.key[0] <= kLinkKeyMaxLength && r->link.extractionRecord[0] <= 31 &&
            r->link.ruleName[0] <= 31 && r->link.searchCriteria[0] <= 31 &&
            r->link.styleRecord[0] <= 31);
    Require(r->link.kind >= 0 && r->link.kind <= 2);
    Require((r->mediaData == nullptr) == (r->mediaDataLength == 0) || r->status != 0);
    for (const auto& name : r->names) Require(name[0] <= 30);
    previous = r->tagStart + kInlineTagOpeningLength;
  }
}

void Parse(const std::uint8_t* data, std::size_t size) {
  const auto length = static_cast<std::uint32_t>(size);
  std::int16_t status = 0;
  InlineTagRec* first = ParseInlineTags(length, data, &status);
  Require(status == 0);
  Check(first, length);
  FreeInlineTags(first);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  first = ParseInlineTags(static_cast<std::uint32_t>(units.size()), units.data(), &status);
  Require(status == 0);
  Check(first, static_cast<std::uint32_t>(units.size()));
  FreeInlineTags(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Parse);
}
