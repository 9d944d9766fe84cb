/*
 * Keeps tagged chunks of bytes in one blob per store of a document's workspace or of a page item.
 * A blob is a header, with the length of all entries and a version, followed by entries of length,
 * tag and data, the numbers big-endian. Reads copy the store's blob, check it and copy the wanted
 * chunk out; writes edit such a copy and set the whole blob again, directly for a document and
 * through a command for a page item. The settings record, the definition text and the save of both
 * are built on these chunk operations.
 */
#include "core/slug_store.h"

#include <cstring>
#include <limits>

#include "core/engine_globals.h"
#include "core/product_mode.h"
#include "data/ddf_writer.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"

namespace {

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters: the
// bytes 00 00 01 02 give 258.
std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

void WriteBE32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

std::uint16_t ReadBE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void WriteBE16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

// --- The blob ---------------------------------------------------------------------------

bool SlugBlobIsValid(const std::uint8_t* bytes, std::size_t size) {
  // Walks from entry to entry by their lengths and accepts the blob only when the last entry ends
  // exactly at size; a header without entries is valid. FindSlugBlobChunk relies on this walk and
  // makes no bounds checks of its own.
  if (!bytes || size < kSlugBlobHeaderSize) return false;
  // 64-bit sums throughout: a length near 2^32 must not wrap into a plausible one.
  if (std::uint64_t{ReadBE32(bytes)} + kSlugBlobHeaderSize != size) return false;
  std::size_t position = kSlugBlobHeaderSize;
  while (position < size) {
    std::size_t left = size - position;
    if (left < kSlugEntryHeaderSize) return false;
    // The check above guarantees that left covers the entry header, so the subtraction cannot
    // wrap.
    if (std::uint64_t{ReadBE32(bytes + position)} > left - kSlugEntryHeaderSize) return false;
    position += kSlugEntryHeaderSize + ReadBE32(bytes + position);
  }
  return true;
}

bool FindSlugBlobChunk(const std::uint8_t* bytes, std::size_t size, std::uint32_t tag,
                       std::size_t* dataOffset, std::uint32_t* dataLength) {
  if (!SlugBlobIsValid(bytes, size)) return false;
  for (std::size_t position = kSlugBlobHeaderSize; position < size;) {
    std::uint32_t length = ReadBE32(bytes + position);
    // The first entry with the tag wins; a later one with the same tag would stay hidden behind
    // it.
    if (ReadBE32(bytes + position + 4) == tag) {
      *dataOffset = position + kSlugEntryHeaderSize;
      *dataLength = length;
      return true;
    }
    position += kSlugEntryHeaderSize + length;
  }
  // Neither output is written on this path, so callers preset them.
  return false;
}

std::int16_t EditSlugBlob(SlugBlob** blob, std::uint32_t tag, const void* data,
                          std::int32_t length) {
  // Removes the tag's entry and, when data is given, appends a new one at the end. Null data is a
  // plain removal, which answers 1 even when the tag was not there. An answer of 0 can come after
  // the old entry has already left *blob, so a caller must store the blob only on 1. Whatever
  // *blob points to afterwards is the caller's to dispose of.
  auto* block = reinterpret_cast<std::uint8_t*>(*blob);
  // A block that fails the check is replaced by an empty blob; none of its entries are carried
  // over.
  if (block && !SlugBlobIsValid(block, GetPtrSize(block))) {
    DisposePtr(block);
    *blob = nullptr;
    block = nullptr;
  }
  if (!block) {
    block = static_cast<std::uint8_t*>(NewPtr(kSlugBlobHeaderSize));
    if (!block) return 0;
    WriteBE32(block, 0);
    WriteBE32(block + 4, kSlugBlobVersion);
    *blob = reinterpret_cast<SlugBlob*>(block);
  }

  std::uint32_t entriesLength = ReadBE32(block);
  std::size_t offset = 0;
  std::uint32_t oldLength = 0;
  if (FindSlugBlobChunk(block, std::size_t{entriesLength} + kSlugBlobHeaderSize, tag, &offset,
                        &oldLength)) {
    std::size_t entryStart = offset - kSlugEntryHeaderSize;
    std::size_t entryEnd = offset + oldLength;
    // With entries A, B and C and the tag of B, C moves down to where B began. The two ranges may
    // overlap, hence memmove; when the removed entry is the last one, zero bytes move.
    std::memmove(block + entryStart, block + entryEnd,
                 std::size_t{entriesLength} + kSlugBlobHeaderSize - entryEnd);
    entriesLength -= kSlugEntryHeaderSize + oldLength;
    WriteBE32(block, entriesLength);
    // The block must shrink along with the length field, because SlugBlobIsValid demands that the
    // two agree exactly.
    SetPtrSize(block, static_cast<std::int32_t>(entriesLength + kSlugBlobHeaderSize));
  }
  if (!data) return 1;

  // Summed in 64 bits, so that a size too large for the 32-bit block size is caught before it is
  // narrowed.
  std::int64_t newSize = std::int64_t{entriesLength} + kSlugBlobHeaderSize + kSlugEntryHeaderSize +
                         std::int64_t{length};
  if (length < 0 || newSize > std::numeric_limits<std::int32_t>::max()) return 0;
  // The larger blob is built in a new block and the old one freed only after the copy, so a failed
  // allocation leaves *blob pointing at a valid block.
  auto* grown = static_cast<std::uint8_t*>(NewPtr(static_cast<std::int32_t>(newSize)));
  if (!grown) return 0;
  std::size_t end = std::size_t{entriesLength} + kSlugBlobHeaderSize;
  std::memcpy(grown, block, end);
  DisposePtr(block);
  WriteBE32(grown + end, static_cast<std::uint32_t>(length));
  WriteBE32(grown + end + 4, tag);
  if (length > 0) std::memcpy(grown + end + kSlugEntryHeaderSize, data, length);
  // Replaces the length copied from the old header, which does not count the new entry yet: a
  // chunk of 5 bytes adds kSlugEntryHeaderSize + 5.
  WriteBE32(grown, entriesLength + kSlugEntryHeaderSize + static_cast<std::uint32_t>(length));
  *blob = reinterpret_cast<SlugBlob*>(grown);
  return 1;
}

// --- DocSlugSettings --------------------------------------------------------------------

void DocSlugSettingsToChunk(const DocSlugSettings& settings, std::uint8_t* chunk) {
  std::memcpy(chunk, &settings, sizeof settings);
  // The plain copy above carries the remaining bytes; only the numbers are then rewritten
  // big-endian. The offsets 0, 2, 4 and 6 require values16 to stand first in the struct.
  // DocSlugSettingsFromChunk mirrors these steps, so a new numeric field needs the conversion in
  // both.
  for (int i = 0; i < 4; ++i) WriteBE16(chunk + 2 * i, settings.values16[i]);
  WriteBE32(chunk + offsetof(DocSlugSettings, value32), settings.value32);
}

void DocSlugSettingsFromChunk(const std::uint8_t* chunk, DocSlugSettings* settings) {
  std::memcpy(settings, chunk, sizeof *settings);
  for (int i = 0; i < 4; ++i) settings->values16[i] = ReadBE16(chunk + 2 * i);
  settings->value32 = ReadBE32(chunk + offsetof(DocSlugSettings, value32));
}

// --- Store operations -------------------------------------------------------------------

namespace {

// kNoMemory sets a chunk that could not be copied apart from one that is absent, so that
// GetDocChunkOfAtLeast does not turn to the earlier store because of it.
enum class ChunkRead { kFound, kMissing, kNoMemory };

// Reads the tag's chunk from a store's blob. An empty chunk counts as found.
ChunkRead ReadChunk(const ISlugStore* store, std::uint32_t tag, void** outData,
                    std::int32_t* outLength) {
  if (!store) return ChunkRead::kMissing;
  auto* blob = static_cast<std::uint8_t*>(store->CopyBlob());
  // No copy from a store that does have a blob means that the copy failed, not that the chunk is
  // missing.
  if (!blob) return store->HasBlob() ? ChunkRead::kNoMemory : ChunkRead::kMissing;
  std::size_t offset = 0;
  std::uint32_t length = 0;
  ChunkRead read = FindSlugBlobChunk(blob, GetPtrSize(blob), tag, &offset, &length)
                       ? ChunkRead::kFound
                       : ChunkRead::kMissing;
  // outData may be null when only the presence or the length is wanted.
  if (read == ChunkRead::kFound && outData) {
    *outData = NewPtr(static_cast<std::int32_t>(length));
    if (*outData) {
      std::memcpy(*outData, blob + offset, length);
    } else {
      read = ChunkRead::kNoMemory;
    }
  }
  if (read == ChunkRead::kFound && outLength) *outLength = static_cast<std::int32_t>(length);
  DisposePtr(blob);
  return read;
}

// The store's blob copy for editing (null when it has none); false when it has one and the
// copy cannot be had.
bool CopyStoreBlob(const ISlugStore* store, SlugBlob** blob) {
  *blob = static_cast<SlugBlob*>(store->CopyBlob());
  return *blob || !store->HasBlob();
}

void ClearOuts(void** outData, std::int32_t* outLength) {
  if (outData) *outData = nullptr;
  if (outLength) *outLength = 0;
}

// A document's chunks are kept on its workspace, not on the document object. A ref that yields no
// document gives an invalid UIDRef, which the callers test.
UIDRef WorkspaceOf(const UIDRef& document) {
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  return doc ? doc->GetDocWorkSpace() : UIDRef();
}

InterfaceID ItemStoreID(std::int16_t pricing) {
  return pricing ? IID_IPAGEITEMDATASTORE : IID_IFRAMETAGDATA;
}

// The chunk of the current store when it holds at least `least` bytes, else the chunk of
// the earlier store of the mode.
std::int16_t GetDocChunkOfAtLeast(const UIDRef& document, std::uint32_t tag, std::int32_t least,
                                  void** outData, std::int32_t* outLength, std::int16_t mode) {
  ClearOuts(outData, outLength);
  UIDRef workspace = WorkspaceOf(document);
  if (!workspace.IsValid()) return 0;
  {
    InterfacePtr<IDocumentDisplayData> current = InstantiateUID<IDocumentDisplayData>(workspace);
    std::int32_t length = 0;
    ChunkRead read = ReadChunk(current.get(), tag, outData, &length);
    // Falling back here would pass off the earlier store's value as the current one.
    if (read == ChunkRead::kNoMemory) return 0;
    if (read == ChunkRead::kFound && length >= least) {
      if (outLength) *outLength = length;
      return 1;
    }
    // A chunk that proved too short has already been copied out; it must go before the second read
    // overwrites the pointer.
    if (outData) DisposePtr(*outData);
    ClearOuts(outData, outLength);
  }
  InterfacePtr<IDocSlugData> earlier = InstantiateUID<IDocSlugData>(
      workspace, mode == 1 ? IID_IEARLIERPRICINGDOCSLUGDATA : IID_IEARLIERDOCSLUGDATA);
  // The least length is not tested for the earlier store, so a caller that needs it must check the
  // length itself, as SlugSettingsChunk does.
  return ReadChunk(earlier.get(), tag, outData, outLength) == ChunkRead::kFound ? 1 : 0;
}

}  // namespace

std::int16_t GetDocSlugChunk(const UIDRef& document, std::uint32_t tag, void** outData,
                             std::int32_t* outLength, std::int16_t mode) {
  // With a least length of 1, an empty chunk in the current store counts as absent and the earlier
  // store is asked; an empty chunk there is still answered as found, with length 0.
  return GetDocChunkOfAtLeast(document, tag, 1, outData, outLength, mode);
}

std::int16_t GetItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void** outData,
                              std::int32_t* outLength, std::int16_t pricing) {
  ClearOuts(outData, outLength);
  // A page item has no earlier store to fall back on, so an empty chunk is answered as found.
  InterfacePtr<IItemSlugData> store = InstantiateUID<IItemSlugData>(pageItem, ItemStoreID(pricing));
  return ReadChunk(store.get(), tag, outData, outLength) == ChunkRead::kFound ? 1 : 0;
}

std::int16_t GetSlugChunk(const UIDRef& ref, std::int16_t kind, std::uint32_t tag, void** outData,
                          std::int32_t* outLength, std::int16_t mode) {
  switch (kind) {
    case kSlugKindDocument:
      return GetDocSlugChunk(ref, tag, outData, outLength, mode);
    case kSlugKindPageItem:
      // For a page item the mode serves as the pricing flag: any non-zero value selects the
      // pricing store.
      return GetItemSlugChunk(ref, tag, outData, outLength, mode);
    default:
      ClearOuts(outData, outLength);
      return 0;
  }
}

std::int16_t PutDocSlugChunk(const UIDRef& document, std::uint32_t tag, void* data,
                             std::int32_t length) {
  // Takes over data, which is disposed of on every path, stored or not; the caller must neither
  // use nor free it afterwards. Null data removes the chunk. Writes go to the current store only,
  // so the earlier stores keep what they hold.
  std::int16_t stored = 0;
  UIDRef workspace = WorkspaceOf(document);
  InterfacePtr<IDocumentDisplayData> store;
  if (workspace.IsValid()) store = InstantiateUID<IDocumentDisplayData>(workspace);
  // A blob that cannot be copied is not taken for none: that would lose its chunks.
  SlugBlob* blob = nullptr;
  if (store && CopyStoreBlob(store.get(), &blob)) {
    if (EditSlugBlob(&blob, tag, data, length) == 1) {
      store->SetBlob(blob, static_cast<std::int32_t>(GetPtrSize(blob)));
      stored = 1;
    }
    DisposePtr(blob);
  }
  DisposePtr(data);
  return stored;
}

std::int16_t PutItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void* data,
                              std::int32_t length, std::int16_t pricing) {
  // Takes over data in the same way as PutDocSlugChunk, and null data again removes the chunk.
  std::int16_t changed = 0;
  InterfacePtr<IItemSlugData> store = InstantiateUID<IItemSlugData>(pageItem, ItemStoreID(pricing));
  SlugBlob* blob = nullptr;
  if (store && CopyStoreBlob(store.get(), &blob)) {
    if (EditSlugBlob(&blob, tag, data, length) == 1) {
      InterfacePtr<ICommand> command(
          CmdUtils::CreateCommand(pricing ? kPageItemDataCmdBoss : kFrameTagCmdBoss));
      // The data interface is asked for under the same ID for both commands; pricing shows only in
      // the command's boss and in the owner name.
      InterfacePtr<IItemSlugData> commandData(command.get(), IID_IFRAMETAGDATA);
      if (command && commandData) {
        commandData->SetName(PMString(pricing ? kOwnerNamePricing : kOwnerNameVariableData));
        commandData->SetBlob(blob, static_cast<std::int32_t>(GetPtrSize(blob)));
        command->SetItemList(UIDList(pageItem));
        // The blob did change: a command that fails is the host's to report, and the
        // answer stays 1.
        CmdUtils::ProcessCommand(command.get());
        changed = 1;
      }
    }
    DisposePtr(blob);
  }
  DisposePtr(data);
  return changed;
}

std::int16_t PutItemSlugChunkCopy(const UIDRef& pageItem, std::uint32_t tag, const void* data,
                                  std::int32_t length, std::int16_t pricing) {
  // PutItemSlugChunk frees the block it receives, so it is given a copy and the caller keeps its
  // own data.
  void* block = NewPtr(length);
  if (block == nullptr) return 0;
  std::memcpy(block, data, static_cast<std::size_t>(length));
  return PutItemSlugChunk(pageItem, tag, block, length, pricing);
}

bool StoreItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void* data, std::int32_t length,
                        std::int16_t pricing) {
  // PutItemSlugChunk answers 1 even when its command failed, so the host's error code has to be
  // read too. An error still pending from before the call also makes this false.
  return PutItemSlugChunk(pageItem, tag, data, length, pricing) == 1 &&
         ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
}

std::int16_t PutSlugChunk(const UIDRef& ref, std::int16_t kind, std::uint32_t tag, void* data,
                          std::int32_t length, std::int16_t mode) {
  switch (kind) {
    case kSlugKindDocument:
      return PutDocSlugChunk(ref, tag, data, length);
    case kSlugKindPageItem:
      return PutItemSlugChunk(ref, tag, data, length, mode);
    default:
      // Ownership of data passes for an unknown kind as well, so a caller never has to free it
      // after a 0.
      DisposePtr(data);
      return 0;
  }
}

std::int16_t SlugSettingsChunk(IDocument* document, std::int16_t operation,
                               DocSlugSettings* settings, std::int16_t mode) {
  UIDRef ref = ::GetUIDRef(document);
  if (operation == kSlugChunkGet) {
    void* data = nullptr;
    std::int32_t length = 0;
    std::int16_t done = 0;
    // A chunk shorter than the record cannot fill it: a short one in the current store
    // counts as none there, and one from the earlier store is not taken.
    if (GetDocChunkOfAtLeast(ref, kSlugTagDocSettings, kDocSlugSettingsSize, &data, &length,
                             mode) &&
        length >= kDocSlugSettingsSize) {
      // The settings are written only from a chunk of full length; on an answer of 0 the caller's
      // values are unchanged.
      DocSlugSettingsFromChunk(static_cast<const std::uint8_t*>(data), settings);
      done = 1;
    }
    DisposePtr(data);
    return done;
  }
  if (operation == kSlugChunkPut) {
    auto* chunk = static_cast<std::uint8_t*>(NewPtr(kDocSlugSettingsSize));
    if (!chunk) return 0;
    DocSlugSettingsToChunk(*settings, chunk);
    // The chunk now belongs to PutDocSlugChunk. The mode plays no part in a put.
    return PutDocSlugChunk(ref, kSlugTagDocSettings, chunk, kDocSlugSettingsSize);
  }
  return 0;
}

std::int16_t DocSlugDataChunk(IDocument* document, std::int16_t operation, Handle* handle,
                              std::int16_t mode) {
  UIDRef ref = ::GetUIDRef(document);
  if (operation == kSlugChunkGet) {
    void* data = nullptr;
    std::int32_t length = 0;
    if (!GetDocSlugChunk(ref, kSlugTagDefinitionText, &data, &length, mode)) return 0;
    // The text moves from a pointer block into a new handle, which the caller has to dispose of;
    // *handle is set only when 1 is answered.
    Handle text = NewHandle(length);
    if (text && length > 0) std::memcpy(*text, data, static_cast<std::size_t>(length));
    DisposePtr(data);
    if (!text) return 0;
    *handle = text;
    return 1;
  }
  if (operation == kSlugChunkPut) {
    // One write both removes the old text and stores the new, so that the change is one
    // step for undo.
    Handle text = *handle;
    std::int32_t length = GetHandleSize(text);
    // An empty text removes the chunk altogether instead of leaving an entry of length 0.
    if (length <= 0) return PutDocSlugChunk(ref, kSlugTagDefinitionText, nullptr, 0);
    void* copy = NewPtr(length);
    if (!copy) {
      // The old text is removed even though the new one cannot be stored; the 0 tells the caller
      // that the new text did not go in.
      PutDocSlugChunk(ref, kSlugTagDefinitionText, nullptr, 0);
      return 0;
    }
    std::memcpy(copy, *text, static_cast<std::size_t>(length));
    return PutDocSlugChunk(ref, kSlugTagDefinitionText, copy, length);
  }
  return 0;
}

std::int16_t VORASaveDocumentDDF(std::int16_t error) {
  if (error != 0) return error;
  IDocument* front = GetFrontDocument();
  if (!front) return 0;
  EngineGlobals& globals = Globals();
  // The definition's name goes into the settings before they are written, so the stored record
  // names the same definition whose text follows.
  PStrCopy(globals.docSettings.docDefName, globals.currentDefName);
  // When the settings cannot be stored, the text is not written either. This path answers 0, as
  // does a missing front document, so 0 alone does not tell that something was saved.
  if (!SlugSettingsChunk(front, kSlugChunkPut, &globals.docSettings, globals.productMode)) {
    return 0;
  }
  Handle text = nullptr;
  // The serializer's result is kept only in the engine's error word; whether a text is stored
  // depends on the handle it gave.
  globals.errorWord = SerializeRecordDefinition(globals.currentDefName, &text, error);
  if (text) {
    DocSlugDataChunk(front, kSlugChunkPut, &text, globals.productMode);
    // The put worked on a copy of the text, so the handle still has to be disposed of here.
    DisposeHandle(text);
  }
  return 0;
}
