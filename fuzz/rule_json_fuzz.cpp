// A rule record's JSON as a page item's or a table's store holds it: decoded as both kinds
// of record, then encoded again and the new text decoded.
#include <cstddef>
#include <cstdint>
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
