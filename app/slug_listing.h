// What vtd prints of a document's stored chunks: for the document's workspace and each
// page item, every data store that holds a blob, and the chunks of a well-formed blob.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

class IDocument;

namespace vtd {

struct ChunkEntry {
  std::uint32_t tag;
  std::uint32_t length;
};
// The entries of a tagged chunk blob (big-endian: u32 length of the entries, u32 version,
// entries {u32 data length, u32 tag, data}), in order; *damage names what is not well formed
// (the entries before it are given), null for a well-formed blob.
std::vector<ChunkEntry> ReadChunkEntries(const std::vector<std::uint8_t>& blob,
                                         const char** damage);

// Prints the chunk tags and sizes of a tagged chunk blob (big-endian: u32 length of the
// entries, u32 version, entries {u32 data length, u32 tag, data}); a blob that is not well
// formed is named as damaged and not walked.
void PrintChunks(const std::vector<std::uint8_t>& blob, std::ostream& out);

// Prints the document's stores and their chunks.
void PrintDocumentChunks(IDocument* document, std::ostream& out);

}  // namespace vtd
