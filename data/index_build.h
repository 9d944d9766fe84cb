// The parts of the index build (data/index_builder.cpp) that run on its workers: cutting the
// data file into TempRecords in parallel pieces, and sorting records held in memory by key.
// Nothing here is for callers outside the build.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/file_layer.h"
#include "data/delimited_file.h"
#include "data/index_file.h"
#include "data/index_workers.h"

// --- TempRecords ---------------------------------------------------------------------------

// Offsets inside a TempRecord: entry length, flags, data offset, data length, record number,
// then the key (u8 length, the bytes), the field count, the delimiter length and the field
// lengths.
inline constexpr std::uint32_t kTempFlags = 4;
inline constexpr std::uint32_t kTempDataOffset = 8;
inline constexpr std::uint32_t kTempDataLength = 12;
inline constexpr std::uint32_t kTempRecordNumber = 16;
inline constexpr std::uint32_t kTempKeyLength = 20;
inline constexpr std::uint32_t kTempKey = 21;
inline constexpr std::uint32_t kMaxTempRecordSize =
    kTempRecordFixedSize + kMaxIndexKeyLength + 4 * kMaxRecordFields;
inline constexpr std::uint32_t kMinTempRecordSize = kTempRecordFixedSize + 4;

inline std::uint32_t ReadU32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline void WriteU32(unsigned char* p, std::uint32_t value) {
  std::memcpy(p, &value, sizeof value);
}

// --- Splitting the data file -----------------------------------------------------------------

// TempRecords in blocks that never move, so that a record stays where it was cut for as
// long as its blocks are held. The split hands records over with the blocks they lie in.
class RecordBlocks {
 public:
  static constexpr std::size_t kBlockBytes = 256 * 1024;
  static_assert(kBlockBytes >= kMaxTempRecordSize);

  // Room for one record of size bytes.
  unsigned char* Take(std::uint32_t size) {
    if (blocks_.empty() || used_ + size > kBlockBytes) {
      blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes));
      used_ = 0;
    }
    unsigned char* at = blocks_.back().get() + used_;
    used_ += size;
    return at;
  }

 private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t used_ = 0;
};
using RecordPiece = std::shared_ptr<RecordBlocks>;

// What a record's bytes take in memory while an index is written from it: its TempRecord and
// the KeyRecord its key may open.
inline std::uint64_t RecordBytes(const unsigned char* item) {
  return ReadU32(item) + kKeyRecordFixedSize + item[kTempKeyLength];
}

// Records handed over together: count TempRecords, of `bytes` RecordBytes in all, lying in
// piece.
struct RecordRun {
  const RecordPiece* piece;
  unsigned char* const* items;
  std::size_t count;
  std::uint64_t bytes;
};

// Takes the records of the data file, in file order: record n is the nth handed over, its
// TempRecord's record number not yet set. Answers an error to end the split with it.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // The runs of one window of the file, in order. The TempRecords stay where they are as long
  // as their pieces are held; the list of them does not.
  virtual std::int16_t Add(const std::vector<RecordRun>& runs) = 0;
  // Before the first record: the data file holds this many bytes.
  virtual void Expect(std::uint64_t dataBytes) = 0;
};

// The bytes of the data file one worker parses at a time; a window of the file holds one such
// piece per worker. Tests make them small to put piece and window boundaries everywhere.
inline constexpr std::uint32_t kIndexSplitPieceBytes = 512 * 1024;

// Reads the data file (open at its start) to its end and cuts it into records by the
// delimiters, as one pass over its bytes would: the qualifier is matched first, then,
// outside a qualified section only, the record delimiter and the field delimiter; any other
// byte is data. With skipBom a UTF-8 byte-order mark at the start is skipped. Each window of
// the file is cut by the workers in pieces, each from a record start it finds by itself;
// where a piece's guess is not where the record before it ends, the records between are cut
// again from the true end, so the records are the same whatever the pieces. Errors: the
// sink's; kIndexTooManyFieldsErr for a record of a 1,501st field; kScanReadErr when the file
// cannot be read; kBufferedFileMemoryErr when memory fails.
std::int16_t SplitRecords(IndexWorkers& workers, FileRefNum data, const DelimiterSet& delimiters,
                          bool skipBom, std::uint32_t pieceBytes, RecordSink* sink);

// --- Sorting records held in memory -----------------------------------------------------------

// Leaves the elements a vector grows by uninitialized, so that the workers that fill them are
// the first to touch their memory.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <class T>
using UninitializedVector = std::vector<T, UninitializedAllocator<T>>;

// One record held in memory, as the sort moves it: the record's place among the records held
// (in file order), what the index needs of it without reading its TempRecord, and the sort's
// working prefix of its key.
struct RecordSlot {
  std::uint64_t prefix;
  std::uint32_t index;
  std::uint16_t entryLength;  // of its RecordEntry in section 3
  std::uint8_t keyLength;
  std::uint8_t opensKey;  // after the sort: its key is not the key of the slot before it
};
static_assert(sizeof(RecordSlot) == 16);
using RecordSlots = UninitializedVector<RecordSlot>;
static_assert(kRecordEntryFixedSize + 4 * kMaxRecordFields <= 0xFFFF);

inline RecordSlot SlotOf(const unsigned char* item, std::uint32_t index) {
  const std::uint8_t keyLength = item[kTempKeyLength];
  return {0, index, static_cast<std::uint16_t>(ReadU32(item) - keyLength - 1), keyLength, 0};
}

// Work on records held in memory is given to the workers in ranges of at least as many
// records as the data file's bytes that they cut at a time over this.
inline constexpr std::uint32_t kIndexBytesPerRecordRange = 32;

// Sorts the slots, which stand in file order, by key (CompareIndexKeys with the key case, the
// TempRecord of slot s at items[s.index]), records of one key staying in file order, and
// marks each slot whose key differs from the one before it. Each worker takes at least
// `least` slots; scratch is working memory of the slots' size. False when memory fails.
bool SortRecordSlots(IndexWorkers& workers, RecordSlots& slots, RecordSlots& scratch,
                     const unsigned char* const* items, std::uint8_t keyCase, std::size_t least);

// The ranges [bounds[i], bounds[i + 1]) that divide count items among the workers, each of
// at least `least` items where there are that many.
std::vector<std::size_t> DivideAmongWorkers(std::size_t count, std::uint32_t workers,
                                            std::size_t least);
