/*
 * Lists the tagged chunks kept in a document's data stores. Two tables pair each store's interface
 * with the label printed for it, one for the document workspace and one for page items.
 * PrintStores looks up the stores of one object and passes each blob found to PrintChunks, which
 * prints what ReadChunkEntries could walk.
 */
#include "app/slug_listing.h"

#include <string>
#include <utility>

#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"

namespace vtd {
namespace {

// Needs four bytes from the offset on; callers check the size first. The bytes 00 00 01 02 give
// 258.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Takes the high byte first, so 0x41424344 prints as "ABCD"; a byte outside printable ASCII
// becomes '?'.
std::string Tag(std::uint32_t code) {
  std::string tag;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((code >> shift) & 0xFF);
    tag += (c >= 32 && c < 127) ? c : '?';
  }
  return tag;
}

const std::pair<InterfaceID, const char*> kWorkspaceStores[] = {
    {IID_IDOCUMENTDISPLAYDATA, "0xC3902"},
    {IID_IEARLIERDOCSLUGDATA, "0xC3900"},
    {IID_IEARLIERPRICINGDOCSLUGDATA, "0xACE00"},
};
const std::pair<InterfaceID, const char*> kItemStores[] = {
    {IID_IFRAMETAGDATA, "0xC3B00"},
    {IID_IPAGEITEMDATASTORE, "0xC3800"},
};

template <std::size_t N>
void PrintStores(const UIDRef& ref, const std::pair<InterfaceID, const char*> (&stores)[N],
                 const std::string& owner, std::ostream& out) {
  for (const auto& [iid, name] : stores) {
    InterfacePtr<ISlugStore> store = InstantiateUID<ISlugStore>(ref, iid);
    if (!store || !store->HasBlob()) continue;
    out << owner << " store " << name << ", " << store->GetBlobSize() << " bytes\n";
    PrintChunks(store->Blob(), out);
  }
}

}  // namespace

std::vector<ChunkEntry> ReadChunkEntries(const std::vector<std::uint8_t>& blob,
                                         const char** damage) {
  std::vector<ChunkEntry> entries;
  *damage = nullptr;
  const std::uint64_t size = blob.size();
  // The size test must come first, since ReadU32 needs four bytes. The sum is made in 64 bits so
  // that a huge stored length cannot wrap round to match.
  if (size < 8 || ReadU32(blob, 0) + std::uint64_t{8} != size) {
    *damage = "not a chunk blob";
    return entries;
  }
  std::uint64_t at = 8;
  while (at < size) {
    // The subtractions run in this order because the values are unsigned: the second is reached
    // only when eight bytes remain. In a 20-byte blob whose entry at 8 holds 4 bytes, 12 remain, 4
    // after the entry header, and the walk ends at 20.
    if (size - at < 8 || size - at - 8 < ReadU32(blob, at)) {
      *damage = "an entry runs past the end";
      return entries;
    }
    const std::uint32_t length = ReadU32(blob, at);
    entries.push_back({ReadU32(blob, at + 4), length});
    at += 8 + std::uint64_t{length};
  }
  return entries;
}

void PrintChunks(const std::vector<std::uint8_t>& blob, std::ostream& out) {
  const char* damage = nullptr;
  const std::vector<ChunkEntry> entries = ReadChunkEntries(blob, &damage);
  for (const ChunkEntry& entry : entries) {
    out << "    '" << Tag(entry.tag) << "' " << entry.length << " bytes\n";
  }
  // Entries read before the damage are already printed above this line.
  if (damage) out << "    (damaged: " << damage << ")\n";
}

void PrintDocumentChunks(IDocument* document, std::ostream& out) {
  PrintStores(document->GetDocWorkSpace(), kWorkspaceStores, "document", out);
  UIDList items = PageItemUtils::GetAllPageItems(document);
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    PrintStores(items.GetRef(i), kItemStores, "item " + std::to_string(items.At(i).Get()), out);
  }
}

}  // namespace vtd
