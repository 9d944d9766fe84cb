// A small builder of test documents: a new document in the session's document list (its
// signals are sent as for any new document), with frames, groups and data-store chunks.
//
//   host::testing::DocumentBuilder doc(2);              // two spreads of one page each
//   UIDRef frame = doc.AddFrame(PMRect(36, 36, 200, 100));
//   doc.SetItemSlug(frame, {{SlugTag("ZRKp"), {1, 2, 3}}});
//   doc.Clean();                                        // no undo steps, not modified
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/ids/doc_ids.h"

namespace host::testing {

// One chunk of a slug blob.
struct SlugChunk {
  std::uint32_t tag;
  std::vector<std::uint8_t> data;
};

// A four-character code, as slug tags are.
constexpr std::uint32_t SlugTag(const char (&code)[5]) {
  return FourCharCode(code);
}

// The bytes of a valid slug blob holding the chunks in order: big-endian {u32 length of
// the entries, u32 version 1}, then {u32 data length, u32 tag, data} per chunk.
std::vector<std::uint8_t> MakeSlugBlob(const std::vector<SlugChunk>& chunks);

class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::int32_t pageCount = 1, const DocumentSettings& settings = {});

  IDocument* document() const { return document_; }
  IDataBase* database() const;
  UIDRef Ref(UID uid) const { return UIDRef(database(), uid); }
  UIDRef Workspace() const;
  UIDRef Spread(std::int32_t index = 0) const;
  UIDRef Page(std::int32_t spread = 0, std::int32_t index = 0) const;
  // The spread layer of the document layer on the spread.
  UIDRef SpreadLayer(std::int32_t spread = 0, std::int32_t layer = 0) const;

  // A frame or group on the spread's first layer, or in a group, whose inner bounds are
  // (0, 0, width, height) and whose matrix moves them to `bounds` in the parent.
  UIDRef AddFrame(const PMRect& bounds, std::int32_t spread = 0);
  UIDRef AddGroup(const PMRect& bounds, std::int32_t spread = 0);
  UIDRef AddFrameTo(const UIDRef& parent, const PMRect& bounds);
  UIDRef AddGroupTo(const UIDRef& parent, const PMRect& bounds);

  // The store's blob becomes a valid blob of the chunks, or exactly the bytes given.
  void SetDocSlug(const std::vector<SlugChunk>& chunks,
                  InterfaceID store = IID_IDOCUMENTDISPLAYDATA);
  void SetDocSlugBytes(const std::vector<std::uint8_t>& bytes,
                       InterfaceID store = IID_IDOCUMENTDISPLAYDATA);
  void SetItemSlug(const UIDRef& item, const std::vector<SlugChunk>& chunks,
                   InterfaceID store = IID_IFRAMETAGDATA, const PMString& name = "Rastelmo");
  void SetItemSlugBytes(const UIDRef& item, const std::vector<std::uint8_t>& bytes,
                        InterfaceID store = IID_IFRAMETAGDATA, const PMString& name = "Rastelmo");

  // Forgets the undo steps the building made and marks the document unmodified.
  DocumentBuilder& Clean();

 private:
  UIDRef AddItem(const UIDRef& parent, ClassID itemClass, const PMRect& bounds);

  IDocument* document_ = nullptr;
};

}  // namespace host::testing
