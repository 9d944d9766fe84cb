// A rule record's JSON as a page item's or a table's store holds it: decoded as both kinds
// of record; a record that decodes is encoded again, and the new text must decode to the
// same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "fuzz/fuzz_support.h"
#include "links/rule_records.h"

namespace {

void* Block(const void* data, std::size_t size) {
  void* block = NewPtr(static_cast<std::int32_t>(size));
  if (block != nullptr && size > 0) std::memcpy(block, data, size);
  return block;
}

bool SameItems(const RuleItemList& a, const RuleItemList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].item != b[i].item || !(a[i].arg == b[i].arg) || a[i].context != b[i].context) {
      return false;
    }
  }
  return true;
}

template <typename Record, typename DecodeFn, typename EncodeFn>
void RoundTrip(const std::uint8_t* data, std::size_t size, DecodeFn decode, EncodeFn encode) {
  void* block = Block(data, size);
  if (block == nullptr) return;
  Record record;
  decode(block, 1, &record);
  if (record.status != kRuleRecordValid) return;
  void* text = nullptr;
  if (encode(&record, &text) != 0 || text == nullptr) return;
  Record again;
  decode(text, 1, &again);
  if (again.status != kRuleRecordValid || !SameItems(record.critList, again.critList) ||
      !SameItems(record.actionList, again.actionList)) {
    std::fprintf(stderr, "fuzz: the rule record does not read back as it was written\n");
    std::abort();
  }
}

void Decode(const std::uint8_t* data, std::size_t size) {
  RoundTrip<ActionFrameAttrRec>(data, size, DecodeActionFrameAttrRec, EncodeActionFrameAttrRec);
  RoundTrip<VarTableAttrRec>(data, size, DecodeVarTableAttrRec, EncodeVarTableAttrRec);
  // A null record only checks the text.
  void* block = Block(data, size);
  if (block != nullptr) DecodeActionFrameAttrRec(block, 1, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Decode);
}
