/*
 * Reads and writes a page item's link as a flattened chunk in the slug store, with the product
 * mode choosing the store in both directions, so a link written under one mode is looked for under
 * that mode alone.
 */
#include "links/link_record.h"

#include <cstring>

#include "core/engine_globals.h"
#include "core/slug_store.h"
#include "links/link_blob.h"

void ClearLinkRecord(dbLinkRec* link) {
  std::memset(link, 0, sizeof *link);
}

std::int16_t GetPageItemLinkRecord(const UIDRef& pageItem, dbLinkRec* link) {
  link->status = kLinkStatusNone;
  void* data = nullptr;
  std::int32_t length = 0;
  if (!GetItemSlugChunk(pageItem, kSlugTagLinkBlob, &data, &length,
                        static_cast<std::int16_t>(Globals().productMode))) {
    return 0;
  }
  // The chunk's length bounds the walk, whatever block the store handed out.
  const std::int16_t result = UnflattenLinkBlobBytes(
      data, length > 0 ? static_cast<std::size_t>(length) : 0, link, nullptr, nullptr, 0);
  // The block from the store is released after decoding whether or not that succeeded, and the
  // decoder's answer is kept for the caller.
  DisposePtr(data);
  return result;
}

std::int16_t SetPageItemLinkRecord(const UIDRef& pageItem, const dbLinkRec* link) {
  void* blob = nullptr;
  if (FlattenLinkRecord(link, &blob, 0) != 0 || blob == nullptr) return -1;
  const auto length = static_cast<std::int32_t>(GetPtrSize(blob));
  return StoreItemSlugChunk(pageItem, kSlugTagLinkBlob, blob, length,
                            static_cast<std::int16_t>(Globals().productMode))
             ? 0
             : -1;
}
