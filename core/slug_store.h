// The slug store: the plug-in's own data on documents and page items, kept as tagged
// chunks in one opaque block per owner, the slug. The block is held by the host's data
// stores; the plug-in reads a copy, edits it in memory and hands it back.
//
// A slug blob is a pointer block, big-endian throughout: an 8-byte head {u32 entriesLength,
// u32 version 1}, then entries one after the other {u32 dataLength, u32 tag, data}. A blob
// is valid only when its block is exactly entriesLength + 8 bytes and every entry lies
// within those bytes; any other block holds no chunk and is replaced by the next write.
//
// Chunk data handed to a write is a pointer block that the write frees in every case; data
// answered by a read is a new pointer block that the caller frees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_layer.h"
#include "core/memory.h"

class IDocument;
class UIDRef;

// --- Chunk tags -------------------------------------------------------------------------

// Document chunks.
inline constexpr std::uint32_t kSlugTagDefinitionText = FourCharCode("ZRKg");  // DDF text
inline constexpr std::uint32_t kSlugTagDocSettings = FourCharCode("ZRKs");     // DocSlugSettings
inline constexpr std::uint32_t kSlugTagLabelSort = FourCharCode("zrkN");
inline constexpr std::uint32_t kSlugTagPreflightResults = FourCharCode("zrkO");
// Page-item chunks.
inline constexpr std::uint32_t kSlugTagLinkBlob = FourCharCode("ZRKp");
inline constexpr std::uint32_t kSlugTagChartTag = FourCharCode("ZRKq");
inline constexpr std::uint32_t kSlugTagActionFrameRules = FourCharCode("zrkP");
inline constexpr std::uint32_t kSlugTagControlBoxKind = FourCharCode("zrkG");
inline constexpr std::uint32_t kSlugTagVariableMark = FourCharCode("zrkH");
inline constexpr std::uint32_t kSlugTagGroupPictureIndex = FourCharCode("zrkI");
inline constexpr std::uint32_t kSlugTagRunMark = FourCharCode("zrkJ");
inline constexpr std::uint32_t kSlugTagThreadKey = FourCharCode("zrkK");
inline constexpr std::uint32_t kSlugTagPassThroughMark = FourCharCode("zrkL");
inline constexpr std::uint32_t kSlugTagPdfPageNumber = FourCharCode("zrkM");

// --- The blob ---------------------------------------------------------------------------

// The head of a blob block; the entries follow it in the same block.
struct SlugBlob {
  std::uint8_t entriesLength[4];  // big-endian
  std::uint8_t version[4];        // big-endian, kSlugBlobVersion
};
static_assert(sizeof(SlugBlob) == 8);

inline constexpr std::uint32_t kSlugBlobHeaderSize = 8;
inline constexpr std::uint32_t kSlugEntryHeaderSize = 8;
inline constexpr std::uint32_t kSlugBlobVersion = 1;

// Whether `size` bytes form a valid blob: at least the head, exactly entriesLength + 8
// bytes, and no entry running past the end.
bool SlugBlobIsValid(const std::uint8_t* bytes, std::size_t size);

// The place of the tag's data in a valid blob: its offset from the start of the block and
// its length. False for an invalid blob or a tag it does not hold.
bool FindSlugBlobChunk(const std::uint8_t* bytes, std::size_t size, std::uint32_t tag,
                       std::size_t* dataOffset, std::uint32_t* dataLength);

// Removes the tag's entry from *blob and, with data, appends {length, tag, data}. A blob
// that is not valid is freed first and taken as absent; an absent blob becomes an empty
// one. Answers 1 when *blob was changed (null data included), 0 when memory ran out; *blob
// is then null or the copy as far as it was edited. The data is copied, not taken.
std::int16_t EditSlugBlob(SlugBlob** blob, std::uint32_t tag, const void* data,
                          std::int32_t length);

// --- DocSlugSettings --------------------------------------------------------------------

// The document's settings, the 'ZRKs' chunk: numbers are big-endian in the chunk, native
// here. Only docDefName is set by the plug-in; the other fields are carried as read.
struct DocSlugSettings {
  std::uint16_t values16[4];
  std::uint32_t value32;
  unsigned char name[48];        // length-prefixed
  unsigned char docDefName[48];  // length-prefixed: the document's data definition
  unsigned char text1[256];      // length-prefixed
  unsigned char text2[256];      // length-prefixed
};
static_assert(sizeof(DocSlugSettings) == 620);
static_assert(offsetof(DocSlugSettings, values16) == 0);
static_assert(offsetof(DocSlugSettings, value32) == 8);
static_assert(offsetof(DocSlugSettings, name) == 12);
static_assert(offsetof(DocSlugSettings, docDefName) == 60);
static_assert(offsetof(DocSlugSettings, text1) == 108);
static_assert(offsetof(DocSlugSettings, text2) == 364);

inline constexpr std::int32_t kDocSlugSettingsSize = 620;

// Between the record and the chunk's 620 bytes.
void DocSlugSettingsToChunk(const DocSlugSettings& settings, std::uint8_t* chunk);
void DocSlugSettingsFromChunk(const std::uint8_t* chunk, DocSlugSettings* settings);

// --- Store operations -------------------------------------------------------------------

// Owner kinds of GetSlugChunk and PutSlugChunk.
inline constexpr std::int16_t kSlugKindDocument = 0;
inline constexpr std::int16_t kSlugKindPageItem = 1;

// Operations of SlugSettingsChunk and DocSlugDataChunk.
inline constexpr std::int16_t kSlugChunkGet = 1;
inline constexpr std::int16_t kSlugChunkPut = 2;

// The chunk of a document, from its current store; when the chunk is not there or is
// empty, from the earlier store of the mode (0xACE00 in pricing mode, else 0xC3900). 1 when
// found: *outData (when given) is a new block with the data, *outLength its length. Both
// are null and 0 otherwise.
std::int16_t GetDocSlugChunk(const UIDRef& document, std::uint32_t tag, void** outData,
                             std::int32_t* outLength, std::int16_t mode);
// The chunk of a page item, from its store of the mode (0xC3800 when pricing, else 0xC3B00).
std::int16_t GetItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void** outData,
                              std::int32_t* outLength, std::int16_t pricing);
// One of the above by kind; any other kind answers 0.
std::int16_t GetSlugChunk(const UIDRef& ref, std::int16_t kind, std::uint32_t tag, void** outData,
                          std::int32_t* outLength, std::int16_t mode);

// Writes (null data: deletes) the chunk in the document's current store: 1 when the blob
// changed and was stored, 0 without a document or store or when memory ran out.
std::int16_t PutDocSlugChunk(const UIDRef& document, std::uint32_t tag, void* data,
                             std::int32_t length);
// Writes (null data: deletes) the chunk of a page item through the slug command of the
// mode. 1 whenever the blob changed and the command was processed, even when the command
// failed; 0 without a store or when memory ran out.
std::int16_t PutItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void* data,
                              std::int32_t length, std::int16_t pricing);
// PutItemSlugChunk with a copy of the caller's bytes in a new block, for data the caller keeps
// (on its stack or elsewhere): the store frees what it is handed. 0 when no copy can be made.
std::int16_t PutItemSlugChunkCopy(const UIDRef& pageItem, std::uint32_t tag, const void* data,
                                  std::int32_t length, std::int16_t pricing);
// PutItemSlugChunk judged by whether the chunk was stored (or deleted): the blob changed
// and the slug command left the host's error code clear.
bool StoreItemSlugChunk(const UIDRef& pageItem, std::uint32_t tag, void* data, std::int32_t length,
                        std::int16_t pricing);
// One of the above by kind; any other kind answers 0.
std::int16_t PutSlugChunk(const UIDRef& ref, std::int16_t kind, std::uint32_t tag, void* data,
                          std::int32_t length, std::int16_t mode);

// Gets (kSlugChunkGet) or puts (kSlugChunkPut) the document's 'ZRKs' chunk: 1 done, 0 not.
// A get without the chunk leaves *settings untouched.
std::int16_t SlugSettingsChunk(IDocument* document, std::int16_t operation,
                               DocSlugSettings* settings, std::int16_t mode);
// Gets the document's 'ZRKg' text into a new handle in *handle (which the caller disposes;
// untouched without the chunk), or puts it: any stored text is deleted and, when *handle
// holds bytes, a copy of them is stored. 1 done, 0 not.
std::int16_t DocSlugDataChunk(IDocument* document, std::int16_t operation, Handle* handle,
                              std::int16_t mode);

// Stores the current definition in the front document: its name as docDefName in the
// 'ZRKs' settings and its DDF text as 'ZRKg'. Answers a non-zero error unchanged, else 0;
// a failure to serialize the definition goes into the engine's error word.
std::int16_t VORASaveDocumentDDF(std::int16_t error);
