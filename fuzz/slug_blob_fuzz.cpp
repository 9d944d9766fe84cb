// A slug blob as a document holds it, in the document's stores and in a page item's: every
// chunk read from it in both modes (the settings, the DDF text, a page item's link and
// rules among them), then a chunk written into it; and the same bytes through the blob's
// own walk and edit, after which the blob holds the chunk written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "fuzz/fuzz_support.h"
#include "host/db/persist.h"
#include "host/doc/document_list.h"
#include "host/ids/doc_ids.h"
#include "host/testing/document_builder.h"
#include "links/link_record.h"
#include "links/rule_records.h"

namespace {

// Tags looked up through the document's own reference; Read also searches the bare blob for them.
constexpr std::uint32_t kDocumentTags[] = {kSlugTagDefinitionText, kSlugTagDocSettings,
                                           kSlugTagLabelSort, kSlugTagPreflightResults};
constexpr std::uint32_t kItemTags[] = {kSlugTagLinkBlob,         kSlugTagChartTag,
                                       kSlugTagActionFrameRules, kSlugTagControlBoxKind,
                                       kSlugTagVariableMark,     kSlugTagGroupPictureIndex,
                                       kSlugTagRunMark,          kSlugTagThreadKey,
                                       kSlugTagPassThroughMark,  kSlugTagPdfPageNumber};

// Whether the chunk was found is not looked at, since arbitrary bytes may hold none. The block
// handed back belongs to the caller and is released here.
void ReadChunk(const UIDRef& ref, std::int16_t kind, std::uint32_t tag, std::int16_t mode) {
  void* data = nullptr;
  std::int32_t length = 0;
  GetSlugChunk(ref, kind, tag, &data, &length, mode);
  DisposePtr(data);
}

// Puts the same bytes into each of the document's and the frame's stores before any read, so a
// lookup meets them whichever store it turns to.
void InDocument(const std::vector<std::uint8_t>& bytes) {
  host::testing::DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(36, 36, 200, 100));
  for (InterfaceID store :
       {IID_IDOCUMENTDISPLAYDATA, IID_IEARLIERDOCSLUGDATA, IID_IEARLIERPRICINGDOCSLUGDATA}) {
    doc.SetDocSlugBytes(bytes, store);
  }
  for (InterfaceID store : {IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE}) {
    doc.SetItemSlugBytes(frame, bytes, store);
  }
  const UIDRef document = ::GetUIDRef(doc.document());

  for (std::int16_t mode = 0; mode <= 1; ++mode) {
    // The mode goes into the global as well as into the calls, because the link and rule readers
    // below take no mode argument.
    Globals().productMode = static_cast<std::uint16_t>(mode);
    for (std::uint32_t tag : kDocumentTags) ReadChunk(document, kSlugKindDocument, tag, mode);
    for (std::uint32_t tag : kItemTags) ReadChunk(frame, kSlugKindPageItem, tag, mode);
    DocSlugSettings settings{};
    SlugSettingsChunk(doc.document(), kSlugChunkGet, &settings, mode);
    Handle text = nullptr;
    DocSlugDataChunk(doc.document(), kSlugChunkGet, &text, mode);
    DisposeHandle(text);
    dbLinkRec link{};
    GetPageItemLinkRecord(frame, &link);
    DisposeHandle(link.auxKeys);
    ActionFrameAttrRec rules;
    GetActionFrameAttrRec(frame, &rules);
  }
  // The global outlives this input. Left at 1, it would carry over into the writes below and into
  // the next input.
  Globals().productMode = 0;

  // The writes follow both read passes, so that each mode reads the input's bytes and not a blob
  // already edited.
  void* data = NewPtr(4);
  if (data != nullptr) {
    std::memcpy(data, "abcd", 4);
    PutDocSlugChunk(document, kSlugTagLabelSort, data, 4);
  }
  data = NewPtr(3);
  if (data != nullptr) {
    std::memcpy(data, "xyz", 3);
    PutItemSlugChunk(frame, kSlugTagRunMark, data, 3, 0);
  }
  fuzz::Session().session().Documents().CloseDocument(doc.document());
}

void Read(const std::uint8_t* data, std::size_t size) {
  // The direct search runs only on a blob that passes the validity check. Its results are dropped:
  // the walk over the chunks is what is being exercised.
  if (SlugBlobIsValid(data, size)) {
    for (std::uint32_t tag : kDocumentTags) {
      std::size_t offset = 0;
      std::uint32_t length = 0;
      FindSlugBlobChunk(data, size, tag, &offset, &length);
    }
  }
  // The edit takes the blob's address and may put another block there, so it needs a heap block of
  // its own, exactly as long as the input. From here on only blob is used, not block.
  void* block = NewPtr(static_cast<std::int32_t>(size));
  if (block != nullptr) {
    if (size > 0) std::memcpy(block, data, size);
    auto* blob = static_cast<SlugBlob*>(block);
    // Only an answer of 1 obliges the blob to hold the chunk; any other answer is accepted for
    // malformed input.
    if (EditSlugBlob(&blob, kSlugTagLabelSort, "abcd", 4) == 1) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob);
      // The edit may change the blob's length, so the size is asked of the block again instead of
      // reusing the input's.
      const std::size_t blobSize = static_cast<std::size_t>(GetPtrSize(blob));
      std::size_t offset = 0;
      std::uint32_t length = 0;
      if (!FindSlugBlobChunk(bytes, blobSize, kSlugTagLabelSort, &offset, &length) || length != 4 ||
          std::memcmp(bytes + offset, "abcd", 4) != 0) {
        std::fprintf(stderr, "fuzz: an edited slug blob does not hold the chunk written\n");
        std::abort();
      }
    }
    // The second edit, with no data and length 0, works on the blob as the first one left it.
    EditSlugBlob(&blob, kSlugTagDefinitionText, nullptr, 0);
    DisposePtr(blob);
  }
  // Runs even for bytes that failed the validity check, so the document's readers meet malformed
  // blobs too.
  InDocument(std::vector<std::uint8_t>(data, data + size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Read);
}
