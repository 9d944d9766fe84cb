#include "links/link_blob.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/memory.h"
#include "links/link_record.h"

namespace {

constexpr std::size_t kTagTextLength = 5;

struct ItemTag {
  const char* text;
  std::uint16_t id;
};

// In the lookup's order.
constexpr ItemTag kItemTags[] = {
    {"ky.r1", kLinkItemKey},
    {"sc.r1", kLinkItemSearchCriteria},
    {"er.r1", kLinkItemExtractionRecord},
    {"rl.r1", kLinkItemRuleName},
    {"ms.r1", kLinkItemMs},
    {"mp.r1", kLinkItemMp},
    {"lk.r1", kLinkItemLocked},
    {"am.r1", kLinkItemSecondLock},
    {"m1.r1", kLinkItemNote1},
    {"m2.r1", kLinkItemNote2},
    {"m3.r1", kLinkItemNote3},
    {"sr.r1", kLinkItemStyleRecord},
    {"ak.r1", kLinkItemAuxKeys},
    {"cn.r1", kLinkItemCn},
};

std::uint16_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
void Write16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}
void Write32(std::uint8_t* p, std::uint32_t value) {
  Write16(p, value >> 16);
  Write16(p + 2, value);
}

// The work area of the encoder: items are only appended when they fit.
class BlobWriter {
 public:
  BlobWriter() { used_ = kLinkBlobHeaderSize; }

  std::uint32_t room() const { return kLinkBlobWorkAreaSize - used_; }
  std::uint32_t size() const { return used_; }
  std::uint8_t* bytes() { return area_; }

  void Item(const char* tag, const void* value, std::uint32_t valueLength) {
    const std::uint32_t length = kLinkItemHeadSize + valueLength;
    if (length > room()) return;  // only aux keys could be this long, and they are cut first
    std::uint8_t* at = area_ + used_;
    Write16(at, length);
    at[2] = kTagTextLength;
    std::memcpy(at + 3, tag, kTagTextLength);
    if (valueLength > 0) std::memcpy(at + kLinkItemHeadSize, value, valueLength);
    used_ += length;
  }
  // The field's length byte is clipped to the field, so a stray length never reads past it.
  void StringItem(const char* tag, const unsigned char* field, std::size_t fieldSize) {
    unsigned char value[256];
    const std::size_t length = std::min<std::size_t>(field[0], fieldSize - 1);
    value[0] = static_cast<unsigned char>(length);
    std::memcpy(value + 1, field + 1, length);
    Item(tag, value, static_cast<std::uint32_t>(length + 1));
  }

 private:
  std::uint8_t area_[kLinkBlobWorkAreaSize];
  std::uint32_t used_;
};

// How many of the aux-key bytes go into the blob: all of them when they fit, else the whole
// keys that fit, so a cut blob still holds well-formed keys.
std::uint32_t AuxKeyBytesThatFit(const std::uint8_t* keys, std::uint32_t size, std::uint32_t room) {
  if (size <= room) return size;
  std::uint32_t end = 0;
  while (end < size && end + 1 + keys[end] <= room) end += 1 + keys[end];
  return end;
}

bool CopyValueString(const std::uint8_t* value, std::uint32_t valueLength, unsigned char* field,
                     std::size_t fieldSize) {
  if (valueLength == 0 || value[0] + 1u > valueLength || value[0] + 1u > fieldSize) return false;
  std::memcpy(field, value, value[0] + 1u);
  return true;
}

unsigned char* StringField(dbLinkRec* link, std::uint16_t id, std::size_t* fieldSize) {
  switch (id) {
    case kLinkItemKey:
      *fieldSize = sizeof link->key;
      return link->key;
    case kLinkItemSearchCriteria:
      *fieldSize = sizeof link->searchCriteria;
      return link->searchCriteria;
    case kLinkItemExtractionRecord:
      *fieldSize = sizeof link->extractionRecord;
      return link->extractionRecord;
    case kLinkItemStyleRecord:
      *fieldSize = sizeof link->styleRecord;
      return link->styleRecord;
    case kLinkItemRuleName:
      *fieldSize = sizeof link->ruleName;
      return link->ruleName;
    case kLinkItemNote1:
      *fieldSize = sizeof link->m1;
      return link->m1;
    case kLinkItemNote2:
      *fieldSize = sizeof link->m2;
      return link->m2;
    case kLinkItemNote3:
      *fieldSize = sizeof link->m3;
      return link->m3;
    default:
      return nullptr;
  }
}

}  // namespace

std::int16_t FlattenLinkRecord(const dbLinkRec* link, void** blob, std::int16_t error) {
  if (error != 0) return error;
  if (link == nullptr || blob == nullptr) return 0;
  *blob = nullptr;

  auto writer = std::make_unique<BlobWriter>();
  const std::uint8_t emptyString = 0;
  if (link->lk != 0) writer->Item("lk.r1", &emptyString, 1);
  if (link->am != 0) writer->Item("am.r1", &emptyString, 1);
  if ((link->kind & ~2) == 0) {
    writer->StringItem("ky.r1", link->key, sizeof link->key);
    writer->StringItem("sc.r1", link->searchCriteria, sizeof link->searchCriteria);
    writer->StringItem("er.r1", link->extractionRecord, sizeof link->extractionRecord);
    writer->StringItem("rl.r1", link->ruleName, sizeof link->ruleName);
    writer->StringItem("sr.r1", link->styleRecord, sizeof link->styleRecord);
    if (link->m1[0] != 0) writer->StringItem("m1.r1", link->m1, sizeof link->m1);
    if (link->m2[0] != 0) writer->StringItem("m2.r1", link->m2, sizeof link->m2);
    if (link->m3[0] != 0) writer->StringItem("m3.r1", link->m3, sizeof link->m3);
    const std::int32_t auxSize = GetHandleSize(link->auxKeys);
    if (auxSize >= 2 && writer->room() > kLinkItemHeadSize) {
      const auto* keys = static_cast<const std::uint8_t*>(*link->auxKeys);
      const std::uint32_t count = AuxKeyBytesThatFit(keys, static_cast<std::uint32_t>(auxSize),
                                                     writer->room() - kLinkItemHeadSize);
      if (count >= 2) writer->Item("ak.r1", keys, count);
    }
  }

  std::uint8_t* area = writer->bytes();
  const std::uint32_t total = writer->size();
  Write32(area, total);
  Write16(area + 4, kLinkBlobVersion);
  Write16(area + 6, static_cast<std::uint32_t>(2 * link->kind + (link->lk != 0 ? 1 : 0)));

  void* block = NewPtr(static_cast<std::int32_t>(total));
  if (block == nullptr) return kLinkBlobMemoryErr;
  std::memcpy(block, area, total);
  *blob = block;
  return 0;
}

std::int16_t LookupLinkItemTag(const void* item, std::uint16_t* id, std::uint16_t* revision,
                               std::int16_t error) {
  if (id == nullptr || revision == nullptr) return error;
  *id = 0;
  *revision = 0;
  const auto* tag = static_cast<const std::uint8_t*>(item) + 2;
  if (tag[0] != kTagTextLength) return kLinkBlobUnknownTagErr;
  for (const ItemTag& known : kItemTags) {
    if (std::memcmp(tag + 1, known.text, kTagTextLength) == 0) {
      *id = known.id;
      *revision = 1;
      return error;
    }
  }
  return kLinkBlobUnknownTagErr;
}

std::int16_t UnflattenLinkBlobBytes(const void* bytes, std::size_t size, dbLinkRec* link,
                                    std::uint32_t* totalLength, std::uint16_t* kindCode,
                                    std::int16_t error) {
  if (error != 0) return error;
  if (bytes == nullptr || link == nullptr) return 0;

  link->key[0] = 0;
  link->searchCriteria[0] = 0;
  link->extractionRecord[0] = 0;
  link->ruleName[0] = 0;
  link->styleRecord[0] = 0;
  link->m1[0] = 0;
  link->m2[0] = 0;
  link->m3[0] = 0;
  link->kind = 0;
  link->lk = 0;
  link->am = 0;
  if (link->auxKeys != nullptr) SetHandleSize(link->auxKeys, 0);

  if (size < kLinkBlobHeaderSize) return kLinkBlobUnknownTagErr;
  const auto* blob = static_cast<const std::uint8_t*>(bytes);
  const std::uint32_t total = Read32(blob);
  const std::uint16_t code = Read16(blob + 6);
  if (kindCode != nullptr) *kindCode = code;
  if (total < kLinkBlobHeaderSize || total > size) return kLinkBlobUnknownTagErr;
  // Only the writer's kinds come back; the lock travels in its own item.
  if (code <= 5) link->kind = static_cast<std::int16_t>(code >> 1);

  std::int16_t result = 0;
  std::uint32_t offset = kLinkBlobHeaderSize;
  while (offset < total) {
    if (total - offset < kLinkItemHeadSize) return kLinkBlobUnknownTagErr;
    const std::uint8_t* item = blob + offset;
    const std::uint32_t length = Read16(item);
    if (length < kLinkItemHeadSize || length > total - offset) return kLinkBlobUnknownTagErr;
    std::uint16_t id = 0;
    std::uint16_t revision = 0;
    const std::int16_t lookup = LookupLinkItemTag(item, &id, &revision, 0);
    if (lookup != 0) return lookup;

    const std::uint8_t* value = item + kLinkItemHeadSize;
    const std::uint32_t valueLength = length - kLinkItemHeadSize;
    std::size_t fieldSize = 0;
    if (unsigned char* field = StringField(link, id, &fieldSize)) {
      if (!CopyValueString(value, valueLength, field, fieldSize)) return kLinkBlobUnknownTagErr;
    } else if (id == kLinkItemLocked) {
      link->lk = 1;
    } else if (id == kLinkItemSecondLock) {
      link->am = 1;
    } else if (id == kLinkItemAuxKeys && link->auxKeys != nullptr) {
      SetHandleSize(link->auxKeys, static_cast<std::int32_t>(valueLength));
      if (MemError() != 0) {
        result = kLinkBlobMemoryErr;
      } else {
        CopyPtrToHandle(link->auxKeys, value, static_cast<std::int32_t>(valueLength));
      }
      // A single byte holds no key.
      if (GetHandleSize(link->auxKeys) == 1) SetHandleSize(link->auxKeys, 0);
    }
    offset += length;
  }
  if (result != 0) return result;
  if (totalLength != nullptr) *totalLength = total;
  link->status = kLinkStatusRead;
  return 0;
}

std::int16_t UnflattenLinkRecord(const void* blob, dbLinkRec* link, std::uint32_t* totalLength,
                                 std::uint16_t* kindCode, std::int16_t error) {
  if (error != 0) return error;
  if (blob == nullptr || link == nullptr) return 0;
  // The block's size bounds every read; a block shorter than the header, an empty one among
  // them, is damaged.
  const std::size_t size = GetPtrSize(const_cast<void*>(blob));
  return UnflattenLinkBlobBytes(blob, size, link, totalLength, kindCode, 0);
}

std::int16_t UnflattenLinkRecordHandle(void* blob, std::int16_t dispose, dbLinkRec* link,
                                       std::int16_t error) {
  if (error != 0) return error;
  const std::int16_t result = UnflattenLinkRecord(blob, link, nullptr, nullptr, 0);
  if (dispose != 0 && blob != nullptr) DisposePtr(blob);
  return result;
}
