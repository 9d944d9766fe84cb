// The index build: the data file's records are cut out of it into TempRecords (by several
// workers at once, data/index_split.cpp) and held in memory up to a fixed budget. When they
// all fit, they are sorted there (data/index_sort.cpp) and the new index is written straight
// from them in one pass over them, the workers filling each block of the file while the
// block before is written. Beyond the budget the build is an external sort:
// each full batch is sorted and written as a sorted run, the runs are merged k at a time
// until one remains, the sorted records are grouped by key into the sections of the new
// index, and the record-number entries of the record map are sorted the same way. Memory
// stays bounded by the budget and the merge buffers whatever the size of the data file,
// and input that is already in key order makes a single run that needs no merge pass.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "data/data_source.h"
#include "data/delimited_file.h"
#include "data/index_build.h"
#include "data/index_file.h"
#include "data/index_workers.h"
#include "data/key_compare.h"

namespace {

constexpr std::uint32_t kTempBufferSize = 32768;
constexpr std::uint32_t kMergeBufferSize = 32768;
constexpr std::uint32_t kCopyPieceSize = 32768;
constexpr std::int32_t kMsgBuildingIndex = 16;
constexpr std::uint32_t kCleanUpDelayTicks = 8;

static_assert(kMaxTempRecordSize <= kMergeBufferSize);
// The number runs of a build beyond the memory budget are sorted in batches of this size.
constexpr std::uint32_t kNumberSortBatchBytes = 8 * 1024 * 1024;
// What a batch keeps of the last record it wrote: enough to compare it (its data offset and
// key).
constexpr std::uint32_t kLastItemBytes = kTempKey + kMaxIndexKeyLength;
// The file is written from memory in blocks of about this size.
constexpr std::uint32_t kStageBytes = 4 * 1024 * 1024;

std::uint32_t gSortBatchBytes = kIndexSortBatchBytes;
std::uint32_t gBuildThreads = 0;  // 0: as many as the hardware has
std::uint32_t gSplitPieceBytes = kIndexSplitPieceBytes;

std::size_t RecordsPerWorker() {
  return std::max<std::size_t>(gSplitPieceBytes / kIndexBytesPerRecordRange, 1);
}

bool ReadAt(FileRefNum ref, std::uint64_t offset, void* buffer, std::uint32_t count) {
  if (offset > 0x7FFFFFFF) return false;
  if (FileSetPos(ref, kFilePosFromStart, static_cast<std::int32_t>(offset), nullptr, 0) != 0) {
    return false;
  }
  std::int32_t read = static_cast<std::int32_t>(count);
  return FileRead(ref, buffer, &read, nullptr, 0) == 0 && static_cast<std::uint32_t>(read) == count;
}

// A NUL-terminated copy of text, cut to fit kIndexPathSize bytes.
void CopyPath(char* out, const char* text) {
  const std::size_t length = strnlen(text, kIndexPathSize - 1);
  std::memcpy(out, text, length);
  out[length] = 0;
}

bool WriteAt(FileRefNum ref, std::uint64_t offset, const void* buffer, std::uint32_t count) {
  if (offset > 0x7FFFFFFF) return false;
  if (FileSetPos(ref, kFilePosFromStart, static_cast<std::int32_t>(offset), nullptr, 0) != 0) {
    return false;
  }
  std::int32_t written = static_cast<std::int32_t>(count);
  return FileWrite(ref, buffer, &written, nullptr, 0) == 0;
}

void ShowBuildProgress(ConstStr255Param text, std::int16_t step) {
  ShowProgress(text, step, 1, 0, 0, 0);
}

// --- Temporary files -------------------------------------------------------------------

enum TempFile {
  kRunsFile,
  kRecordsFile,
  kRecordPassFile,
  kKeyIndexFile,
  kKeyRecordsFile,
  kEntriesFile,
  kNewIndexFile,
  kNumberRunsFile,
  kNumbersFile,
  kNumberPassFile,
  kTempFileCount,
};
constexpr const char* kTempNames[kTempFileCount] = {
    kIndexTempRunDescriptors, kIndexTempRecords,           kIndexTempRecordPass,
    kIndexTempKeyIndex,       kIndexTempKeyRecords,        kIndexTempRecordEntries,
    kIndexTempIndex,          kIndexTempNumberDescriptors, kIndexTempNumbers,
    kIndexTempNumberPass,
};
constexpr bool IsRecordMapFile(std::int32_t file) {
  return file >= kNumberRunsFile;
}

struct Build {
  const RecordDefinition* definition = nullptr;
  BlockPool pool = nullptr;
  char indexPath[kIndexPathSize] = {};
  char dataPath[kIndexPathSize] = {};
  std::string tempPaths[kTempFileCount];
  bool created[kTempFileCount] = {};
  bool recordMap = false;
  DelimiterSet delimiters = {};
  std::uint16_t dataType = 0;
  std::uint8_t keyCase = 0;
  // Positions of the new index's sections, for the record map's header.
  std::uint32_t section3Offset = 0;
  std::uint32_t section3Size = 0;
  std::unique_ptr<IndexWorkers> workers;

  const char* Path(TempFile file) const { return tempPaths[file].c_str(); }
};

std::int16_t CreateIndexTempFiles(Build& build) {
  const char* lastSeparator = std::strrchr(build.indexPath, '\\');
  const std::string folder(build.indexPath,
                           lastSeparator != nullptr ? lastSeparator - build.indexPath + 1 : 0);
  for (std::int32_t file = 0; file < kTempFileCount; ++file) {
    if (IsRecordMapFile(file) && !build.recordMap) continue;
    std::string& path = build.tempPaths[file];
    path = folder + kTempNames[file];
    if (path.size() >= static_cast<std::size_t>(kIndexPathSize)) return kIndexTempPathErr;
    if (FileExists(path.c_str()) && FileDelete(path.c_str(), nullptr, 0) != 0) {
      return kIndexTempDeleteErr;
    }
    if (FileCreate(path.c_str(), kFileCreator, kFileTypeBinary, nullptr, 0) != 0) {
      return kIndexTempCreateErr;
    }
    build.created[file] = true;
  }
  return 0;
}

void DeleteIndexTempFiles(Build& build) {
  for (std::int32_t file = 0; file < kTempFileCount; ++file) {
    if (build.created[file]) FileDelete(build.tempPaths[file].c_str(), nullptr, 0);
    build.created[file] = false;
  }
}

// --- Buffered temporary files ----------------------------------------------------------

// A file written from a position on through one buffer; `written` counts the bytes given.
struct Writer {
  BufferedFile* file = nullptr;
  std::uint64_t written = 0;
};

std::int16_t OpenWriter(Build& build, TempFile which, std::int16_t positionMode, bool cut,
                        Writer* writer) {
  writer->written = 0;
  std::int16_t err = OpenBufferedFile(&build.pool, build.Path(which), kFilePermReadWrite,
                                      positionMode, kTempBufferSize, 0, &writer->file, 0);
  if (err == 0 && cut && FileSetEOF(writer->file->fileRef, 0, nullptr, 0) != 0) {
    err = kFileSetEOFErr;
  }
  return err;
}

std::int16_t WriteItem(Writer* writer, const void* item, std::uint32_t count,
                       std::int16_t writeErr) {
  if (WriteBufferedItem(writer->file, item, count, 0) != 0) return writeErr;
  writer->written += count;
  return 0;
}

std::int16_t FlushWriter(Writer* writer, std::int16_t writeErr) {
  return FlushBufferedFile(writer->file, 0) != 0 ? writeErr : 0;
}

void CloseWriter(Build& build, Writer* writer) {
  CloseBufferedFile(&build.pool, writer->file);
  writer->file = nullptr;
}

// What the two kinds of run items are: TempRecords ordered by key and then by data offset,
// and RecordNumberEntries ordered by record number.
struct RecordItems {
  std::uint8_t keyCase;
  static constexpr std::uint32_t kSizeBytes = 4;
  static std::uint32_t Size(const unsigned char* item) { return ReadU32(item); }
  // Items come from this build's own files; a size that could not have been written means a
  // damaged file and ends the read.
  static bool Valid(const unsigned char* item, std::uint32_t size) {
    return size >= kMinTempRecordSize && size <= kMaxTempRecordSize &&
           kTempRecordFixedSize + item[kTempKeyLength] <= size;
  }
  std::int32_t Compare(const unsigned char* a, const unsigned char* b) const {
    const std::int32_t order =
        CompareIndexKeys(a + kTempKey, a[kTempKeyLength], b + kTempKey, b[kTempKeyLength], keyCase);
    if (order != 0) return order;
    const std::uint32_t x = ReadU32(a + kTempDataOffset);
    const std::uint32_t y = ReadU32(b + kTempDataOffset);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
};

struct NumberItems {
  static constexpr std::uint32_t kSizeBytes = sizeof(RecordNumberEntry);
  static std::uint32_t Size(const unsigned char*) { return sizeof(RecordNumberEntry); }
  static bool Valid(const unsigned char*, std::uint32_t) { return true; }
  std::int32_t Compare(const unsigned char* a, const unsigned char* b) const {
    const std::uint32_t x = ReadU32(a);
    const std::uint32_t y = ReadU32(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Entries of one size are sorted where they lie.
  static void Sort(unsigned char* items, std::uint32_t count) {
    auto* entries = reinterpret_cast<RecordNumberEntry*>(items);
    const auto less = [](const RecordNumberEntry& a, const RecordNumberEntry& b) {
      return a.recordNumber < b.recordNumber;
    };
    if (!std::is_sorted(entries, entries + count, less)) std::sort(entries, entries + count, less);
  }
};

// One run of a record file, read in order through its own buffer.
struct RunReader {
  FileRefNum ref = kNoFileRef;
  unsigned char* buffer = nullptr;
  std::uint32_t bufferSize = 0;
  std::uint32_t held = 0;
  std::uint32_t position = 0;
  std::uint64_t nextOffset = 0;  // in the file, of the bytes not read yet
  std::uint64_t remaining = 0;   // of the run, not read yet
};

void StartRun(RunReader* reader, const RunDescriptor& run) {
  reader->held = 0;
  reader->position = 0;
  reader->nextOffset = run.offset;
  reader->remaining = run.length;
}

bool RefillRun(RunReader* reader) {
  const std::uint32_t kept = reader->held - reader->position;
  std::memmove(reader->buffer, reader->buffer + reader->position, kept);
  reader->held = kept;
  reader->position = 0;
  const auto count = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(reader->bufferSize - kept, reader->remaining));
  if (count == 0) return true;
  if (!ReadAt(reader->ref, reader->nextOffset, reader->buffer + kept, count)) return false;
  reader->held += count;
  reader->nextOffset += count;
  reader->remaining -= count;
  return true;
}

// The run's next item, whole in the buffer, or null at the run's end. The item stays valid
// until the reader moves on (SkipItem).
template <class Items>
std::int16_t PeekItem(RunReader* reader, const unsigned char** item, std::uint32_t* size,
                      std::int16_t readErr) {
  *item = nullptr;
  if (reader->held - reader->position < Items::kSizeBytes && !RefillRun(reader)) return readErr;
  const std::uint32_t available = reader->held - reader->position;
  if (available == 0) return 0;
  if (available < Items::kSizeBytes) return readErr;
  const std::uint32_t length = Items::Size(reader->buffer + reader->position);
  if (length > reader->bufferSize || length < Items::kSizeBytes) return readErr;
  if (available < length) {
    if (!RefillRun(reader) || reader->held - reader->position < length) return readErr;
  }
  const unsigned char* at = reader->buffer + reader->position;
  if (!Items::Valid(at, length)) return readErr;
  *item = at;
  *size = length;
  return 0;
}

void SkipItem(RunReader* reader, std::uint32_t size) {
  reader->position += size;
}

// --- Sorted runs -------------------------------------------------------------------------

// Writes sorted batches of items to a record file as runs: a batch extends the current run
// while it begins after the run's last item and starts a new run otherwise; each run's
// descriptor goes to the descriptor file.
template <class Items>
struct RunWriter {
  Items items;
  Writer* records = nullptr;
  Writer* descriptors = nullptr;
  std::int16_t recordWriteErr = 0;
  std::int16_t descriptorWriteErr = 0;

  bool runOpen = false;
  RunDescriptor run = {};
  unsigned char last[kLastItemBytes] = {};

  std::int16_t CloseRun() {
    if (!runOpen) return 0;
    runOpen = false;
    return WriteItem(descriptors, &run, sizeof run, descriptorWriteErr);
  }

  // The batch's first item decides whether it extends the current run.
  std::int16_t StartBatch(const unsigned char* first) {
    if (runOpen && items.Compare(first, last) <= 0) {
      const std::int16_t err = CloseRun();
      if (err != 0) return err;
    }
    if (!runOpen) {
      run = {static_cast<std::uint32_t>(records->written), 0};
      runOpen = true;
    }
    return 0;
  }

  std::int16_t Write(const unsigned char* item, std::uint32_t size) {
    run.length += size;
    return WriteItem(records, item, size, recordWriteErr);
  }

  // The batch's last item, for the next batch to compare with.
  void EndBatch(const unsigned char* item, std::uint32_t size) {
    std::memcpy(last, item, std::min(size, kLastItemBytes));
  }

  std::int16_t Finish() {
    std::int16_t err = CloseRun();
    if (err == 0) err = FlushWriter(records, recordWriteErr);
    if (err == 0) err = FlushWriter(descriptors, descriptorWriteErr);
    return err;
  }
};

// The record-number entries of a build beyond the memory budget, collected into batches of a
// fixed size that are sorted where they lie and written as runs.
struct NumberRuns {
  RunWriter<NumberItems> runs;
  unsigned char* arena = nullptr;
  std::uint32_t arenaSize = 0;
  std::uint32_t used = 0;

  bool Allocate(BlockPool* pool, std::uint32_t batchBytes) {
    arenaSize = batchBytes / sizeof(RecordNumberEntry) * sizeof(RecordNumberEntry);
    arena = static_cast<unsigned char*>(VORAPoolAlloc(static_cast<std::int32_t>(arenaSize), pool));
    return arena != nullptr;
  }

  void Release(BlockPool* pool) {
    VORAPoolFree(arena, pool);
    arena = nullptr;
  }

  std::int16_t Add(const RecordNumberEntry& entry) {
    if (used + sizeof entry > arenaSize) {
      const std::int16_t err = Flush();
      if (err != 0) return err;
    }
    std::memcpy(arena + used, &entry, sizeof entry);
    used += sizeof entry;
    return 0;
  }

  std::int16_t Flush() {
    if (used == 0) return 0;
    NumberItems::Sort(arena, used / sizeof(RecordNumberEntry));
    std::int16_t err = runs.StartBatch(arena);
    if (err == 0) err = runs.Write(arena, used);
    runs.EndBatch(arena + used - sizeof(RecordNumberEntry), sizeof(RecordNumberEntry));
    used = 0;
    return err;
  }

  std::int16_t Finish() {
    const std::int16_t err = Flush();
    return err != 0 ? err : runs.Finish();
  }
};

// --- Splitting the data file -------------------------------------------------------------

// The records of the data file held in memory, in file order, with the pieces that hold their
// bytes. A record costs its TempRecord and what sorting and writing it take beside it. When
// the next record would take the batch past its budget, the batch is sorted and written to
// the record file as a run, and the build goes on as an external sort.
class RecordBatch : public RecordSink {
 public:
  // Memory a record takes beside its bytes: its place in the table of records, its slot and,
  // while writing, its place in the table in sorted order, its entry's offset, its
  // record-map entry and, when it opens a key, the key's two offsets (more than the slot's
  // copy takes while sorting).
  static constexpr std::uint64_t kRecordOverhead =
      2 * sizeof(unsigned char*) + sizeof(RecordSlot) + 4 + sizeof(RecordMapEntry) + 8;
  static std::uint64_t CostOf(const unsigned char* item) {
    return RecordBytes(item) + kRecordOverhead;
  }

  RecordBatch(Build& build, IndexWorkers& workers) : build_(build), workers_(workers) {}
  ~RecordBatch() override { CloseWriters(); }

  // A window's records: all at once when they fit (the workers take them in, a run each), else
  // one by one, the batch spilled whenever the next does not fit.
  std::int16_t Add(const std::vector<RecordRun>& runs) override {
    std::size_t count = 0;
    std::uint64_t cost = 0;
    for (const RecordRun& run : runs) {
      count += run.count;
      cost += run.bytes + run.count * kRecordOverhead;
    }
    if (used_ + cost > gSortBatchBytes) {
      for (const RecordRun& run : runs) {
        for (std::size_t i = 0; i < run.count; ++i) {
          const std::int16_t err = AddOne(*run.piece, run.items[i]);
          if (err != 0) return err;
        }
      }
      return 0;
    }
    const std::size_t base = items_.size();
    items_.resize(base + count);
    slots_.resize(base + count);
    std::vector<std::size_t> firsts(runs.size());
    std::size_t next = base;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      firsts[r] = next;
      next += runs[r].count;
      if (pieces_.empty() || pieces_.back() != *runs[r].piece) pieces_.push_back(*runs[r].piece);
    }
    used_ += cost;
    const bool ok = workers_.Run(static_cast<std::uint32_t>(runs.size()), [&](std::uint32_t r) {
      const RecordRun& run = runs[r];
      for (std::size_t i = 0; i < run.count; ++i) {
        const std::size_t at = firsts[r] + i;
        items_[at] = run.items[i];
        slots_[at] = SlotOf(run.items[i], static_cast<std::uint32_t>(at));
      }
    });
    return ok ? 0 : kBufferedFileMemoryErr;
  }

  // Room for as many records as a file of this size may hold, within the budget; the memory
  // is only taken as the records come.
  void Expect(std::uint64_t dataBytes) override {
    const std::uint64_t most =
        gSortBatchBytes / (kMinTempRecordSize + kKeyRecordFixedSize + kRecordOverhead) + 1;
    const auto records = static_cast<std::size_t>(std::min(dataBytes / 4 + 16, most));
    slots_.reserve(records);
    items_.reserve(records);
  }

  std::int16_t AddOne(const RecordPiece& piece, unsigned char* item) {
    const std::uint64_t cost = CostOf(item);
    if (!items_.empty() && used_ + cost > gSortBatchBytes) {
      const std::int16_t err = Spill();
      if (err != 0) return err;
    }
    if (pieces_.empty() || pieces_.back() != piece) pieces_.push_back(piece);
    slots_.push_back(SlotOf(item, static_cast<std::uint32_t>(items_.size())));
    items_.push_back(item);
    used_ += cost;
    return 0;
  }

  void SetKeyCase(std::uint8_t keyCase) {
    keyCase_ = keyCase;
    runs_.items.keyCase = keyCase;
  }

  // Whether the records went to the record file: the batch then holds none of those.
  bool Spilled() const { return spilled_; }

  // After the last record: the batch in memory sorted, or, once spilled, written as the last
  // run with the descriptors made complete.
  std::int16_t Finish() {
    if (!spilled_) return Sort();
    std::int16_t err = Spill();
    if (err == 0) err = runs_.Finish();
    CloseWriters();
    return err;
  }

  // The records held, sorted by Finish; slot s's TempRecord is Items()[s.index], and the
  // record number of the record at index i is i.
  const RecordSlots& Slots() const { return slots_; }
  const unsigned char* const* Items() const { return items_.data(); }

  void Release() {
    RecordSlots().swap(slots_);
    RecordSlots().swap(scratch_);
    UninitializedVector<unsigned char*>().swap(items_);
    pieces_.clear();
  }

 private:
  std::int16_t Sort() {
    const bool sorted =
        SortRecordSlots(workers_, slots_, scratch_, items_.data(), keyCase_, RecordsPerWorker());
    RecordSlots().swap(scratch_);
    return sorted ? 0 : kBufferedFileMemoryErr;
  }

  std::int16_t Spill() {
    std::int16_t err = 0;
    if (!spilled_) {
      spilled_ = true;
      runs_.records = &records_;
      runs_.descriptors = &descriptors_;
      runs_.recordWriteErr = kIndexRecordRunWriteErr;
      runs_.descriptorWriteErr = kIndexRunDescriptorWriteErr;
      err = OpenWriter(build_, kRunsFile, kFilePosFromStart, false, &descriptors_);
      if (err == 0) err = OpenWriter(build_, kRecordsFile, kFilePosFromStart, false, &records_);
    }
    if (err != 0 || items_.empty()) return err;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      WriteU32(items_[i] + kTempRecordNumber, static_cast<std::uint32_t>(spilledRecords_ + i));
    }
    spilledRecords_ += items_.size();
    err = Sort();
    if (err == 0) err = runs_.StartBatch(items_[slots_.front().index]);
    for (std::size_t i = 0; i < slots_.size() && err == 0; ++i) {
      const unsigned char* item = items_[slots_[i].index];
      err = runs_.Write(item, ReadU32(item));
    }
    const unsigned char* last = items_[slots_.back().index];
    runs_.EndBatch(last, ReadU32(last));
    slots_.clear();
    items_.clear();
    pieces_.clear();
    used_ = 0;
    return err;
  }

  void CloseWriters() {
    for (Writer* writer : {&records_, &descriptors_}) {
      if (writer->file != nullptr) CloseWriter(build_, writer);
    }
  }

  Build& build_;
  IndexWorkers& workers_;
  std::uint8_t keyCase_ = 0;
  std::vector<RecordPiece> pieces_;
  UninitializedVector<unsigned char*> items_;
  RecordSlots slots_;
  RecordSlots scratch_;
  std::uint64_t used_ = 0;
  std::uint64_t spilledRecords_ = 0;
  bool spilled_ = false;
  Writer records_;
  Writer descriptors_;
  RunWriter<RecordItems> runs_ = {RecordItems{0}};
};

std::int16_t SplitDataFileRecords(Build& build, RecordBatch* batch) {
  std::int16_t err = DetectDelimiters(&build.pool, build.definition, build.dataPath,
                                      &build.delimiters, &build.dataType, 0);
  if (err != 0) return err;
  build.keyCase = build.delimiters.useKeyfieldCase;
  batch->SetKeyCase(build.keyCase);

  FileRefNum data = kNoFileRef;
  err = FileOpen(build.dataPath, kFilePermRead, &data, nullptr, 0);
  if (err != 0) return err;
  err = SplitRecords(*build.workers, data, build.delimiters, build.dataType == kDataTypeUtf8,
                     gSplitPieceBytes, batch);
  FileClose(data);
  if (err == 0) {
    try {
      err = batch->Finish();
    } catch (const std::bad_alloc&) {
      err = kBufferedFileMemoryErr;
    }
  }
  return err;
}

// --- Merging runs --------------------------------------------------------------------------

struct MergeFiles {
  TempFile descriptors;
  TempFile records;
  TempFile pass;
  std::int16_t descriptorReadErr;
  std::int16_t runReadErr;
  std::int16_t writeErr;
  std::int16_t descriptorWriteErr;
};

// Merges up to kIndexMergeWays runs into one on the writer.
template <class Items>
std::int16_t MergeGroup(const Items& items, RunReader* readers, std::uint32_t count, Writer* out,
                        const MergeFiles& files) {
  const unsigned char* heads[kIndexMergeWays] = {};
  std::uint32_t sizes[kIndexMergeWays] = {};
  std::uint32_t heap[kIndexMergeWays] = {};
  std::uint32_t heapSize = 0;
  // Ties between runs go to the earlier run, which holds the earlier records.
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    const std::int32_t order = items.Compare(heads[a], heads[b]);
    return order < 0 || (order == 0 && a < b);
  };
  const auto siftDown = [&](std::uint32_t at) {
    while (true) {
      std::uint32_t smallest = at;
      const std::uint32_t left = 2 * at + 1;
      const std::uint32_t right = left + 1;
      if (left < heapSize && before(heap[left], heap[smallest])) smallest = left;
      if (right < heapSize && before(heap[right], heap[smallest])) smallest = right;
      if (smallest == at) return;
      std::swap(heap[at], heap[smallest]);
      at = smallest;
    }
  };

  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int16_t err = PeekItem<Items>(&readers[i], &heads[i], &sizes[i], files.runReadErr);
    if (err != 0) return err;
    if (heads[i] != nullptr) heap[heapSize++] = i;
  }
  for (std::uint32_t i = heapSize; i-- > 0;) siftDown(i);
  while (heapSize > 0) {
    const std::uint32_t top = heap[0];
    std::int16_t err = WriteItem(out, heads[top], sizes[top], files.writeErr);
    if (err != 0) return err;
    SkipItem(&readers[top], sizes[top]);
    err = PeekItem<Items>(&readers[top], &heads[top], &sizes[top], files.runReadErr);
    if (err != 0) return err;
    if (heads[top] == nullptr) heap[0] = heap[--heapSize];
    siftDown(0);
  }
  return 0;
}

// One pass: every group of consecutive runs merged into one run of the pass file, whose
// descriptors replace the old ones from the descriptor file's start.
template <class Items>
std::int16_t MergePass(Build& build, const Items& items, const MergeFiles& files,
                       RunReader* readers, FileRefNum descriptors, std::uint32_t runs) {
  FileRefNum input = kNoFileRef;
  if (FileOpen(build.Path(files.records), kFilePermRead, &input, nullptr, 0) != 0) {
    return files.runReadErr;
  }
  Writer out;
  std::int16_t err = OpenWriter(build, files.pass, kFilePosFromStart, true, &out);
  if (err != 0) err = files.writeErr;
  std::uint32_t groups = 0;
  for (std::uint32_t first = 0; err == 0 && first < runs; first += kIndexMergeWays) {
    const std::uint32_t count = std::min(kIndexMergeWays, runs - first);
    RunDescriptor group[kIndexMergeWays];
    if (!ReadAt(descriptors, static_cast<std::uint64_t>(first) * sizeof(RunDescriptor), group,
                count * sizeof(RunDescriptor))) {
      err = files.descriptorReadErr;
      break;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      readers[i].ref = input;
      StartRun(&readers[i], group[i]);
    }
    const RunDescriptor merged = {static_cast<std::uint32_t>(out.written), 0};
    err = MergeGroup(items, readers, count, &out, files);
    if (err != 0) break;
    const RunDescriptor written = {merged.offset,
                                   static_cast<std::uint32_t>(out.written - merged.offset)};
    if (!WriteAt(descriptors, static_cast<std::uint64_t>(groups) * sizeof(RunDescriptor), &written,
                 sizeof written)) {
      err = files.descriptorWriteErr;
    }
    ++groups;
  }
  if (err == 0) err = FlushWriter(&out, files.writeErr);
  if (err == 0 && FileSetEOF(descriptors, groups * sizeof(RunDescriptor), nullptr, 0) != 0) {
    err = files.descriptorWriteErr;
  }
  if (out.file != nullptr) CloseWriter(build, &out);
  FileClose(input);
  return err;
}

// Merges the runs of a record file until one remains; each pass's output replaces the
// record file.
template <class Items>
std::int16_t MergeRuns(Build& build, const Items& items, const MergeFiles& files) {
  RunReader readers[kIndexMergeWays];
  for (RunReader& reader : readers) {
    reader.bufferSize = kMergeBufferSize;
    reader.buffer = static_cast<unsigned char*>(
        VORAPoolAlloc(static_cast<std::int32_t>(kMergeBufferSize), &build.pool));
    if (reader.buffer == nullptr) return kBufferedFileMemoryErr;
  }
  std::int16_t err = 0;
  while (err == 0) {
    FileRefNum descriptors = kNoFileRef;
    std::uint32_t length = 0;
    if (FileOpen(build.Path(files.descriptors), kFilePermReadWrite, &descriptors, nullptr, 0) !=
            0 ||
        FileGetEOF(descriptors, &length, nullptr, 0) != 0) {
      FileClose(descriptors);
      err = files.descriptorReadErr;
      break;
    }
    const std::uint32_t runs = length / sizeof(RunDescriptor);
    if (runs <= 1) {
      FileClose(descriptors);
      break;
    }
    err = MergePass(build, items, files, readers, descriptors, runs);
    FileClose(descriptors);
    if (err == 0 && FileExchange(build.Path(files.pass), build.Path(files.records), 0) != 0) {
      err = kIndexExchangeErr;
    }
  }
  for (RunReader& reader : readers) VORAPoolFree(reader.buffer, &build.pool);
  return err;
}

constexpr MergeFiles kRecordMerge = {kRunsFile,
                                     kRecordsFile,
                                     kRecordPassFile,
                                     kIndexMergeDescriptorReadErr,
                                     kIndexMergeRunReadErr,
                                     kIndexMergeWriteErr,
                                     kIndexMergeDescriptorWriteErr};
constexpr MergeFiles kNumberMerge = {kNumberRunsFile,
                                     kNumbersFile,
                                     kNumberPassFile,
                                     kIndexNumberMergeReadErr,
                                     kIndexNumberMergeRunReadErr,
                                     kIndexNumberMergeWriteErr,
                                     kIndexNumberMergeWriteErr};

// A reader over the one run that a merged record file holds.
std::int16_t OpenSortedRun(Build& build, TempFile descriptors, TempFile records, RunReader* reader,
                           std::int16_t readErr) {
  RunDescriptor run = {};
  FileRefNum ref = kNoFileRef;
  std::uint32_t length = 0;
  bool ok = FileOpen(build.Path(descriptors), kFilePermRead, &ref, nullptr, 0) == 0 &&
            FileGetEOF(ref, &length, nullptr, 0) == 0 && length == sizeof run &&
            ReadAt(ref, 0, &run, sizeof run);
  FileClose(ref);
  if (!ok || FileOpen(build.Path(records), kFilePermRead, &reader->ref, nullptr, 0) != 0) {
    return readErr;
  }
  reader->bufferSize = kMergeBufferSize;
  reader->buffer = static_cast<unsigned char*>(
      VORAPoolAlloc(static_cast<std::int32_t>(kMergeBufferSize), &build.pool));
  if (reader->buffer == nullptr) return kBufferedFileMemoryErr;
  StartRun(reader, run);
  return 0;
}

void CloseSortedRun(Build& build, RunReader* reader) {
  FileClose(reader->ref);
  reader->ref = kNoFileRef;
  VORAPoolFree(reader->buffer, &build.pool);
  reader->buffer = nullptr;
}

// --- Writing the sections ------------------------------------------------------------------

std::int16_t CopyFileInto(Build& build, TempFile from, FileRefNum to, unsigned char* piece) {
  FileRefNum ref = kNoFileRef;
  if (FileOpen(build.Path(from), kFilePermRead, &ref, nullptr, 0) != 0) return kIndexCopyReadErr;
  std::int16_t err = 0;
  while (err == 0) {
    std::int32_t count = kCopyPieceSize;
    std::int16_t sys = 0;
    if (FileRead(ref, piece, &count, &sys, 0) != 0) {
      err = kIndexCopyReadErr;
      break;
    }
    if (count <= 0) break;
    std::int32_t written = count;
    if (FileWrite(to, piece, &written, nullptr, 0) != 0) err = kIndexCopyWriteErr;
    if (count < static_cast<std::int32_t>(kCopyPieceSize)) break;
  }
  FileClose(ref);
  return err;
}

// The header of the new index, in the shared header buffer.
std::int16_t AssembleHeader(Build& build, IndexHeader* header, const std::uint32_t sizes[3]) {
  std::memset(static_cast<void*>(header), 0, sizeof(IndexHeader));
  std::memcpy(header->versionTag, kIndexVersionTag, sizeof kIndexVersionTag);
  // Only the definition's own settings: nothing in the copy may point anywhere, and neither
  // the index path nor the passwords are kept in the file.
  header->definition.body = build.definition->body;
  RecordDefinitionBody& copy = header->definition.body;
  copy.signature = nullptr;
  copy.ruleSetData2 = nullptr;
  std::memset(copy.databasePath, 0, sizeof copy.databasePath);
  std::memset(copy.odbcPassword, 0, sizeof copy.odbcPassword);
  std::memset(copy.httpPassword, 0, sizeof copy.httpPassword);
  CopyPath(header->dataFilePath, build.dataPath);
  header->dataType = build.dataType;
  std::uint32_t date = 0;
  if (FileGetModDate(build.dataPath, &date) != 0) return kIndexDataFileDateErr;
  header->stamp = static_cast<std::int32_t>(date);
  header->section1Offset = kIndexHeaderSize;
  header->section1Size = sizes[0];
  header->section2Offset = header->section1Offset + sizes[0];
  header->section2Size = sizes[1];
  header->section3Offset = header->section2Offset + sizes[1];
  header->section3Size = sizes[2];
  build.section3Offset = header->section3Offset;
  build.section3Size = header->section3Size;
  return 0;
}

struct SectionWriters {
  Writer keyIndex;
  Writer keyRecords;
  Writer entries;
  Writer numberRuns;
  Writer numbers;
};

// Closes a key's group: its KeyRecord and the KeyIndexEntry that finds it.
std::int16_t CloseGroup(SectionWriters& out, const unsigned char* key, std::uint32_t keyLength,
                        std::uint32_t groupOffset, std::uint32_t groupLength) {
  unsigned char record[kKeyRecordFixedSize + kMaxIndexKeyLength];
  WriteU32(record, groupOffset);
  WriteU32(record + 4, groupLength);
  record[8] = static_cast<unsigned char>(keyLength);
  std::memcpy(record + kKeyRecordFixedSize, key, keyLength);
  const KeyIndexEntry entry = {static_cast<std::uint32_t>(out.keyRecords.written),
                               kKeyRecordFixedSize + keyLength};
  std::int16_t err =
      WriteItem(&out.keyRecords, record, entry.keyRecordLength, kIndexKeyRecordWriteErr);
  if (err == 0) err = WriteItem(&out.keyIndex, &entry, sizeof entry, kIndexKeyIndexWriteErr);
  return err;
}

std::int16_t GroupSortedRecords(Build& build, RunReader* records, SectionWriters& out,
                                NumberRuns* numbers) {
  unsigned char groupKey[kMaxIndexKeyLength];
  std::uint32_t groupKeyLength = 0;
  std::uint32_t groupOffset = 0;
  std::uint32_t groupLength = 0;
  std::uint32_t keyPosition = 0;
  std::uint32_t ordinal = 0;
  bool inGroup = false;
  std::int16_t err = 0;
  while (err == 0) {
    const unsigned char* item = nullptr;
    std::uint32_t size = 0;
    err = PeekItem<RecordItems>(records, &item, &size, kIndexGroupReadErr);
    if (err != 0 || item == nullptr) break;
    const std::uint32_t keyLength = item[kTempKeyLength];
    const unsigned char* key = item + kTempKey;
    if (!inGroup ||
        CompareIndexKeys(key, keyLength, groupKey, groupKeyLength, build.keyCase) != 0) {
      if (inGroup) {
        err = CloseGroup(out, groupKey, groupKeyLength, groupOffset, groupLength);
        if (err != 0) break;
        ++keyPosition;
      }
      inGroup = true;
      std::memcpy(groupKey, key, keyLength);
      groupKeyLength = keyLength;
      groupOffset = static_cast<std::uint32_t>(out.entries.written);
      groupLength = 0;
      ordinal = 0;
    }
    // The RecordEntry is the TempRecord without its key.
    unsigned char fixed[kTempKeyLength];
    std::memcpy(fixed, item, sizeof fixed);
    const std::uint32_t entryLength = size - keyLength - 1;
    WriteU32(fixed, entryLength);
    err = WriteItem(&out.entries, fixed, sizeof fixed, kIndexRecordEntryWriteErr);
    if (err == 0) {
      err = WriteItem(&out.entries, item + kTempKey + keyLength, size - kTempKey - keyLength,
                      kIndexRecordEntryWriteErr);
    }
    groupLength += entryLength;
    if (err == 0 && numbers != nullptr) {
      const RecordNumberEntry number = {ReadU32(item + kTempRecordNumber), keyPosition, ordinal};
      err = numbers->Add(number);
    }
    ++ordinal;
    SkipItem(records, size);
  }
  if (err == 0 && inGroup)
    err = CloseGroup(out, groupKey, groupKeyLength, groupOffset, groupLength);
  return err;
}

std::int16_t SectionSize(Writer* writer, std::int16_t sizeErr, std::uint32_t* size) {
  return FileGetEOF(writer->file->fileRef, size, nullptr, 0) != 0 ? sizeErr : 0;
}

std::int16_t WriteIndexSections(Build& build) {
  IndexHeader* header = SharedIndexHeader();
  if (header == nullptr) return kHeaderBufferMemoryErr;
  RunReader records;
  std::int16_t err = OpenSortedRun(build, kRunsFile, kRecordsFile, &records, kIndexGroupReadErr);
  SectionWriters out;
  NumberRuns numbers;
  numbers.runs.records = &out.numbers;
  numbers.runs.descriptors = &out.numberRuns;
  numbers.runs.recordWriteErr = kIndexNumberRunWriteErr;
  numbers.runs.descriptorWriteErr = kIndexNumberDescriptorWriteErr;
  if (err == 0) err = OpenWriter(build, kKeyIndexFile, kFilePosFromStart, false, &out.keyIndex);
  if (err == 0) err = OpenWriter(build, kKeyRecordsFile, kFilePosFromStart, false, &out.keyRecords);
  if (err == 0) err = OpenWriter(build, kEntriesFile, kFilePosFromStart, false, &out.entries);
  if (err == 0 && build.recordMap) {
    err = OpenWriter(build, kNumberRunsFile, kFilePosFromStart, false, &out.numberRuns);
    if (err == 0) err = OpenWriter(build, kNumbersFile, kFilePosFromStart, false, &out.numbers);
    if (err == 0 &&
        !numbers.Allocate(&build.pool, std::min(gSortBatchBytes, kNumberSortBatchBytes))) {
      err = kIndexCopyMemoryErr;
    }
  }
  if (err == 0)
    err = GroupSortedRecords(build, &records, out, build.recordMap ? &numbers : nullptr);
  if (err == 0 && build.recordMap) err = numbers.Finish();
  numbers.Release(&build.pool);
  CloseSortedRun(build, &records);

  std::uint32_t sizes[3] = {};
  if (err == 0) err = FlushWriter(&out.keyIndex, kIndexKeyIndexWriteErr);
  if (err == 0) err = FlushWriter(&out.keyRecords, kIndexKeyRecordWriteErr);
  if (err == 0) err = FlushWriter(&out.entries, kIndexRecordEntryWriteErr);
  if (err == 0) err = SectionSize(&out.keyIndex, kIndexSection1ReadErr, &sizes[0]);
  if (err == 0) err = SectionSize(&out.keyRecords, kIndexSection2ReadErr, &sizes[1]);
  if (err == 0) err = SectionSize(&out.entries, kIndexSection3ReadErr, &sizes[2]);
  for (Writer* writer :
       {&out.keyIndex, &out.keyRecords, &out.entries, &out.numberRuns, &out.numbers}) {
    if (writer->file != nullptr) CloseWriter(build, writer);
  }
  if (err == 0) err = AssembleHeader(build, header, sizes);
  if (err != 0) return err;

  FileRefNum index = kNoFileRef;
  if (FileOpen(build.Path(kNewIndexFile), kFilePermReadWrite, &index, nullptr, 0) != 0 ||
      !WriteAt(index, 0, header, kIndexHeaderSize)) {
    FileClose(index);
    return kIndexHeaderWriteErr;
  }
  auto* piece = static_cast<unsigned char*>(
      VORAPoolAlloc(static_cast<std::int32_t>(kCopyPieceSize), &build.pool));
  err = piece == nullptr ? kIndexCopyMemoryErr : 0;
  for (TempFile section : {kKeyIndexFile, kKeyRecordsFile, kEntriesFile}) {
    if (err == 0) err = CopyFileInto(build, section, index, piece);
  }
  VORAPoolFree(piece, &build.pool);
  FileClose(index);
  return err;
}

// --- Writing from memory ----------------------------------------------------------------

// Where each part of the new index lies, worked out from the sorted records: the offset in
// section 3 of the entry of the record at each sorted place, and for each key the sorted
// place of its first record and the offset of its KeyRecord in section 2. Each array has one
// element more than it describes, which holds the end. The record map, when asked, is filled
// on the way. The workers fill the arrays and are the first to touch their memory.
struct IndexLayout {
  std::size_t keys = 0;
  std::unique_ptr<const unsigned char*[]> items;     // per record, its TempRecord
  std::unique_ptr<std::uint32_t[]> entryOffset;      // per record
  std::unique_ptr<std::uint32_t[]> firstRecord;      // per key
  std::unique_ptr<std::uint32_t[]> keyRecordOffset;  // per key
  std::unique_ptr<RecordMapEntry[]> map;             // per record number
};

// Two passes over the sorted records, each divided among the workers: the first counts what
// each range adds to the sections, the second places every record and key from the counts
// of the ranges before it.
bool LayOutIndex(IndexWorkers& workers, const RecordBatch& batch, bool recordMap,
                 IndexLayout* layout) {
  const RecordSlots& slots = batch.Slots();
  const unsigned char* const* items = batch.Items();
  const std::size_t n = slots.size();
  const std::vector<std::size_t> bounds =
      DivideAmongWorkers(n, workers.Count(), RecordsPerWorker());
  const std::uint32_t ranges = static_cast<std::uint32_t>(bounds.size() - 1);
  const auto opensKey = [&](std::size_t i) { return i == 0 || slots[i].opensKey != 0; };
  struct Counts {
    std::uint32_t keys = 0;
    std::uint32_t keyRecordBytes = 0;
    std::uint32_t entryBytes = 0;
    std::size_t lastOpening = 0;  // the sorted place of the last key that opened, from 1
  };
  std::vector<Counts> counts(ranges);
  bool ok = workers.Run(ranges, [&](std::uint32_t r) {
    Counts c;
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
      if (opensKey(i)) {
        ++c.keys;
        c.keyRecordBytes += kKeyRecordFixedSize + slots[i].keyLength;
        c.lastOpening = i + 1;
      }
      c.entryBytes += slots[i].entryLength;
    }
    counts[r] = c;
  });
  if (!ok) return false;
  std::vector<Counts> before(ranges);
  Counts total;
  for (std::uint32_t r = 0; r < ranges; ++r) {
    before[r] = total;
    total.keys += counts[r].keys;
    total.keyRecordBytes += counts[r].keyRecordBytes;
    total.entryBytes += counts[r].entryBytes;
    total.lastOpening = std::max(total.lastOpening, counts[r].lastOpening);
  }
  layout->keys = total.keys;
  layout->items = std::make_unique_for_overwrite<const unsigned char*[]>(n);
  layout->entryOffset = std::make_unique_for_overwrite<std::uint32_t[]>(n + 1);
  layout->firstRecord = std::make_unique_for_overwrite<std::uint32_t[]>(total.keys + 1);
  layout->keyRecordOffset = std::make_unique_for_overwrite<std::uint32_t[]>(total.keys + 1);
  if (recordMap) layout->map = std::make_unique_for_overwrite<RecordMapEntry[]>(n);
  ok = workers.Run(ranges, [&](std::uint32_t r) {
    Counts at = before[r];
    std::size_t groupStart = at.lastOpening - 1;  // of the key open when the range begins
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
      const RecordSlot& slot = slots[i];
      if (opensKey(i)) {
        layout->firstRecord[at.keys] = static_cast<std::uint32_t>(i);
        layout->keyRecordOffset[at.keys] = at.keyRecordBytes;
        at.keyRecordBytes += kKeyRecordFixedSize + slot.keyLength;
        ++at.keys;
        groupStart = i;
      }
      layout->items[i] = items[slot.index];
      layout->entryOffset[i] = at.entryBytes;
      at.entryBytes += slot.entryLength;
      if (recordMap) {
        layout->map[slot.index] = {at.keys - 1, static_cast<std::uint32_t>(i - groupStart)};
      }
    }
  });
  layout->entryOffset[n] = total.entryBytes;
  layout->firstRecord[total.keys] = static_cast<std::uint32_t>(n);
  layout->keyRecordOffset[total.keys] = total.keyRecordBytes;
  return ok;
}

// Fetching the records of later places while the earlier ones are copied hides the memory's
// delay: the sorted records lie all over it.
constexpr std::size_t kPrefetchDistance = 16;

void Prefetch(const unsigned char* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Writes `count` parts of a section, part j at offset(j) in it (offset(count) is its end), in
// blocks of at most kStageBytes. The workers fill the next block while this thread writes the
// one before: each takes a range of parts, from j on, and fills them in order with the
// filler that makeFill(j) gives, fill(part, where its bytes go).
template <class Offset, class MakeFill>
std::int16_t WriteParts(IndexWorkers& workers, FileRefNum file, std::size_t count, Offset offset,
                        MakeFill makeFill, std::unique_ptr<unsigned char[]> (&stages)[2],
                        std::int16_t writeErr) {
  // The block from `first` ends before the first part that does not fit; it takes one part
  // at least.
  const auto blockEnd = [&](std::size_t first) {
    std::size_t low = first + 1;
    std::size_t high = count;
    while (low < high) {
      const std::size_t mid = low + (high - low + 1) / 2;
      if (offset(mid) - offset(first) <= kStageBytes) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return low;
  };
  std::vector<std::size_t> bounds[2];
  const auto startFilling = [&](std::size_t first, std::size_t end, int stage) {
    bounds[stage] = DivideAmongWorkers(end - first, workers.Count(), RecordsPerWorker() / 4);
    workers.Start(static_cast<std::uint32_t>(bounds[stage].size() - 1),
                  [&, first, stage](std::uint32_t r) {
                    unsigned char* out = stages[stage].get() - offset(first);
                    const std::size_t from = first + bounds[stage][r];
                    auto fill = makeFill(from);
                    for (std::size_t j = from; j < first + bounds[stage][r + 1]; ++j) {
                      fill(j, out + offset(j));
                    }
                  });
  };
  if (count == 0) return 0;
  std::size_t first = 0;
  std::size_t end = blockEnd(0);
  startFilling(first, end, 0);
  bool filled = workers.Wait();
  std::int16_t err = 0;
  for (int stage = 0; first < count && err == 0; stage = 1 - stage) {
    if (!filled) {
      err = kIndexCopyMemoryErr;
      break;
    }
    const std::size_t next = end;
    const std::size_t nextEnd = next < count ? blockEnd(next) : next;
    if (next < count) startFilling(next, nextEnd, 1 - stage);
    std::int32_t written = static_cast<std::int32_t>(offset(end) - offset(first));
    if (FileWrite(file, stages[stage].get(), &written, nullptr, 0) != 0) err = writeErr;
    if (next < count) filled = workers.Wait();
    first = next;
    end = nextEnd;
  }
  return err;
}

std::int16_t WriteAll(FileRefNum file, const void* bytes, std::size_t count,
                      std::int16_t writeErr) {
  std::int32_t written = static_cast<std::int32_t>(count);
  return FileWrite(file, bytes, &written, nullptr, 0) != 0 ? writeErr : 0;
}

// The sections go to the file in two stretches. Section 3 goes first, to its place after
// the header and sections 1 and 2, with the record map after it: reading each record for
// its entry, the workers also lay its key's KeyRecord into section 2, which is held in
// memory, so that no record is read twice. Then the header and sections 1 and 2 go in front.
std::int16_t WriteLaidOutIndex(Build& build, const RecordBatch& batch, const IndexLayout& layout,
                               FileRefNum file, ConstStr255Param progressText) {
  IndexHeader* header = SharedIndexHeader();
  if (header == nullptr) return kHeaderBufferMemoryErr;
  const RecordSlots& slots = batch.Slots();
  const std::size_t records = slots.size();
  const std::size_t keys = layout.keys;
  const std::uint32_t sizes[3] = {static_cast<std::uint32_t>(keys * sizeof(KeyIndexEntry)),
                                  layout.keyRecordOffset[keys], layout.entryOffset[records]};
  std::int16_t err = AssembleHeader(build, header, sizes);
  if (err != 0) return err;
  if (build.recordMap) {
    header->section4Offset = header->section3Offset + header->section3Size;
    header->section4Size = static_cast<std::uint32_t>(records * sizeof(RecordMapEntry));
  }

  IndexWorkers& workers = *build.workers;
  std::unique_ptr<unsigned char[]> stages[2] = {
      std::make_unique_for_overwrite<unsigned char[]>(kStageBytes),
      std::make_unique_for_overwrite<unsigned char[]>(kStageBytes)};
  auto keyRecords = std::make_unique_for_overwrite<unsigned char[]>(sizes[1]);
  const std::uint32_t* firstRecord = layout.firstRecord.get();
  if (FileSetPos(file, kFilePosFromStart, static_cast<std::int32_t>(header->section3Offset),
                 nullptr, 0) != 0) {
    return kIndexCopyWriteErr;
  }
  // The RecordEntry is the TempRecord without its key; its record number is its index.
  err = WriteParts(
      workers, file, records, [&](std::size_t i) { return layout.entryOffset[i]; },
      [&](std::size_t from) {
        // The key of the record at `from`: the last that opened at or before it.
        std::size_t key = std::upper_bound(firstRecord, firstRecord + keys, from) - firstRecord - 1;
        return [&, key](std::size_t i, unsigned char* out) mutable {
          if (i == firstRecord[key + 1]) ++key;
          const RecordSlot& slot = slots[i];
          const unsigned char* item = layout.items[i];
          if (i + kPrefetchDistance < records) Prefetch(layout.items[i + kPrefetchDistance]);
          std::memcpy(out, item, kTempRecordNumber);
          WriteU32(out, slot.entryLength);
          WriteU32(out + kTempRecordNumber, slot.index);
          std::memcpy(out + kTempKeyLength, item + kTempKey + slot.keyLength,
                      slot.entryLength - kTempKeyLength);
          if (i == firstRecord[key]) {
            unsigned char* keyRecord = keyRecords.get() + layout.keyRecordOffset[key];
            const std::uint32_t group = layout.entryOffset[i];
            WriteU32(keyRecord, group);
            WriteU32(keyRecord + 4, layout.entryOffset[firstRecord[key + 1]] - group);
            std::memcpy(keyRecord + 8, item + kTempKeyLength, 1 + slot.keyLength);
          }
        };
      },
      stages, kIndexCopyWriteErr);
  if (err == 0 && build.recordMap) {
    ShowBuildProgress(progressText, 60);
    ShowBuildProgress(progressText, 80);
    err = WriteAll(file, layout.map.get(), records * sizeof(RecordMapEntry), kIndexMapWriteErr);
  }
  if (err == 0 && FileSetPos(file, kFilePosFromStart, 0, nullptr, 0) != 0) {
    err = kIndexHeaderWriteErr;
  }
  if (err == 0) err = WriteAll(file, header, kIndexHeaderSize, kIndexHeaderWriteErr);
  if (err == 0) {
    err = WriteParts(
        workers, file, keys,
        [](std::size_t k) { return static_cast<std::uint32_t>(sizeof(KeyIndexEntry) * k); },
        [&](std::size_t) {
          return [&](std::size_t k, unsigned char* out) {
            WriteU32(out, layout.keyRecordOffset[k]);
            WriteU32(out + 4, layout.keyRecordOffset[k + 1] - layout.keyRecordOffset[k]);
          };
        },
        stages, kIndexCopyWriteErr);
  }
  if (err == 0) err = WriteAll(file, keyRecords.get(), sizes[1], kIndexCopyWriteErr);
  if (err == 0 && build.recordMap) ShowBuildProgress(progressText, 100);
  return err;
}

// The index of the records held in memory, written into "ix.tmp": the header, sections 1 to
// 3 and the record map, laid out first and then written in one pass over the records.
std::int16_t WriteIndexFromMemory(Build& build, const RecordBatch& batch,
                                  ConstStr255Param progressText) {
  FileRefNum file = kNoFileRef;
  if (FileOpen(build.Path(kNewIndexFile), kFilePermReadWrite, &file, nullptr, 0) != 0) {
    return kIndexHeaderWriteErr;
  }
  std::int16_t err = 0;
  try {
    IndexLayout layout;
    err = LayOutIndex(*build.workers, batch, build.recordMap, &layout) ? 0 : kIndexCopyMemoryErr;
    if (err == 0) ShowBuildProgress(progressText, 40);
    if (err == 0) err = WriteLaidOutIndex(build, batch, layout, file, progressText);
  } catch (const std::bad_alloc&) {
    err = kIndexCopyMemoryErr;
  }
  FileClose(file);
  if (err == 0 && !build.recordMap) ShowBuildProgress(progressText, 60);
  return err;
}

// --- The record map --------------------------------------------------------------------

std::int16_t AppendRecordMapSection(Build& build) {
  IndexHeader* header = SharedIndexHeader();
  if (header == nullptr) return kHeaderBufferMemoryErr;
  RunReader numbers;
  std::int16_t err =
      OpenSortedRun(build, kNumberRunsFile, kNumbersFile, &numbers, kIndexMapReadErr);
  Writer index;
  if (err == 0) {
    err = OpenWriter(build, kNewIndexFile, kFilePosFromEnd, false, &index);
    if (err != 0) err = kIndexMapWriteErr;
  }
  while (err == 0) {
    const unsigned char* item = nullptr;
    std::uint32_t size = 0;
    err = PeekItem<NumberItems>(&numbers, &item, &size, kIndexMapReadErr);
    if (err != 0 || item == nullptr) break;
    const RecordMapEntry entry = {ReadU32(item + 4), ReadU32(item + 8)};
    err = WriteItem(&index, &entry, sizeof entry, kIndexMapWriteErr);
    SkipItem(&numbers, size);
  }
  if (err == 0) err = FlushWriter(&index, kIndexMapWriteErr);
  CloseSortedRun(build, &numbers);
  std::uint32_t length = 0;
  if (err == 0 && FileGetEOF(index.file->fileRef, &length, nullptr, 0) != 0) {
    err = kIndexMapLengthErr;
  }
  if (err == 0) {
    header->section4Offset = build.section3Offset + build.section3Size;
    header->section4Size = length - header->section4Offset;
    if (!WriteAt(index.file->fileRef, 0, header, kIndexHeaderSize)) err = kIndexMapHeaderWriteErr;
  }
  if (index.file != nullptr) CloseWriter(build, &index);
  return err;
}

// --- Preparing -----------------------------------------------------------------------------

void DefinitionName(const RecordDefinition* definition, StringPtr name) {
  const unsigned char* slot = definition->body.name;
  const std::uint32_t length = std::min<std::uint32_t>(slot[0], sizeof definition->body.name - 1);
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, slot + 1, length);
}

// Finds the data file of the index to build: the one the current index file's header names
// or, without one, the one the user chooses. Answers with *proceed set when the build goes
// on.
std::int16_t PrepareIndexRebuild(Build& build, char* indexPath, std::uint8_t noPrompt,
                                 std::uint8_t checkEncoding, std::int16_t* state, bool* proceed) {
  *proceed = false;
  IndexHeader* header = SharedIndexHeader();
  if (header == nullptr) return kHeaderBufferMemoryErr;
  FileRefNum ref = kNoFileRef;
  if (FileOpen(build.indexPath, kFilePermRead, &ref, nullptr, 0) != 0) {
    *state = kSourceIndexUnopenable;
  } else {
    std::int32_t count = kIndexHeaderSize;
    std::int16_t sys = 0;
    const std::int16_t readErr = FileRead(ref, header, &count, &sys, 0);
    FileClose(ref);
    header->dataFilePath[kIndexPathSize - 1] = 0;
    // A header cut short, and one whose data file is gone, end the open quietly: only an
    // index file that cannot be opened, or a whole header that names no data file, has
    // the user choose one.
    if (readErr != 0 || static_cast<std::uint32_t>(count) != kIndexHeaderSize ||
        (header->dataFilePath[0] != 0 && !FileExists(header->dataFilePath))) {
      *state = kSourceIndexInvalid;
      return 0;
    }
    if (header->dataFilePath[0] != 0) {
      std::memcpy(build.dataPath, header->dataFilePath, kIndexPathSize);
      if (checkEncoding != 0) {
        Str255 name;
        DefinitionName(build.definition, name);
        std::uint8_t go = 0;
        const std::int16_t err = CheckDataFileEncoding(name, build.dataPath, &go, state, 0);
        if (err != 0 || go == 0) return err;
      }
      *proceed = true;
      return 0;
    }
  }

  // No data file is named: the user chooses one, and the index file starts again empty.
  // Without prompts the open ends quietly.
  if (noPrompt != 0) {
    if (*state != kSourceIndexUnopenable) *state = kSourceIndexInvalid;
    return 0;
  }
  Str255 name;
  DefinitionName(build.definition, name);
  char* chosen = nullptr;
  std::uint8_t cancelled = 0;
  std::int16_t err = ChooseDataFile(&build.pool, name, indexPath, &chosen, 0, &cancelled, state, 0);
  if (err != 0) return err;
  if (cancelled != 0 || chosen == nullptr) {
    *state = kSourceNotChosen;
    return 0;
  }
  if (!ResolveIndexFilePath(indexPath, build.indexPath)) {
    *state = kSourceIndexInvalid;
    return 0;
  }
  CopyPath(build.dataPath, chosen);
  if (FileDelete(build.indexPath, nullptr, 0) != 0 ||
      FileCreate(build.indexPath, kFileCreator, kFileTypeBinary, nullptr, 0) != 0) {
    return kIndexRecreateErr;
  }
  CopyPath(indexPath, build.indexPath);
  *state = 0;
  *proceed = true;
  return 0;
}

// The workers of a build: as many as the hardware has, but no thread of its own for a data
// file that one piece holds.
std::uint32_t BuildThreads(const char* dataPath) {
  if (gBuildThreads != 0) return gBuildThreads;
  const std::int32_t size = FileGetSizeByPath(dataPath, nullptr);
  const std::uint32_t pieces =
      size > 0 ? static_cast<std::uint32_t>(size) / gSplitPieceBytes + 1 : 1;
  return std::min(IndexBuildThreads(), pieces);
}

}  // namespace

void SetIndexSortBatchBytesForTesting(std::uint32_t bytes) {
  gSortBatchBytes = bytes == 0 ? kIndexSortBatchBytes : std::max(bytes, kMaxTempRecordSize);
}

void SetIndexBuildThreadsForTesting(std::uint32_t threads, std::uint32_t pieceBytes) {
  gBuildThreads = std::min(threads, kMaxIndexBuildThreads);
  gSplitPieceBytes = pieceBytes == 0 ? kIndexSplitPieceBytes : pieceBytes;
}

std::int16_t BuildSourceIndex(const RecordDefinition* definition, char* indexPath,
                              std::uint8_t noPrompt, std::uint8_t reportLayout,
                              std::uint8_t checkEncoding, std::int16_t* state, StringPtr message,
                              std::int16_t err) {
  if (err != 0) return err;
  auto build = std::make_unique<Build>();
  build->definition = definition;
  indexPath[kIndexPathSize - 1] = 0;

  // An index outside "Index Files" is never written: its source is chosen again, with a new
  // index inside the folder, or the open ends.
  if (!ResolveIndexFilePath(indexPath, build->indexPath)) {
    if (noPrompt != 0) {
      *state = kSourceIndexInvalid;
      return 0;
    }
    Str255 name;
    DefinitionName(definition, name);
    std::uint8_t cancelled = 0;
    err = ChooseDataFile(&build->pool, name, indexPath, nullptr, 0, &cancelled, state, 0);
    VORAPoolFreeAll(&build->pool);
    if (err != 0) return err;
    if (cancelled != 0) {
      *state = kSourceNotChosen;
      return 0;
    }
    if (!ResolveIndexFilePath(indexPath, build->indexPath)) {
      *state = kSourceIndexInvalid;
      return 0;
    }
    checkEncoding = 0;  // the choice has checked the new data file
  }
  CopyPath(indexPath, build->indexPath);

  bool proceed = false;
  err = PrepareIndexRebuild(*build, indexPath, noPrompt, checkEncoding, state, &proceed);
  if (err != 0 || !proceed) {
    VORAPoolFreeAll(&build->pool);
    return err;
  }
  build->recordMap = Prefs().indexRecordMap != 0;

  Str255 progressText;
  VORAGetMessageString(progressText, kMsgBuildingIndex);
  err = CreateIndexTempFiles(*build);
  if (err == 0) {
    ShowBuildProgress(progressText, 0);
    Str255 layoutMessage = {};
    StringPtr layoutText = message != nullptr ? message : layoutMessage;
    std::uint8_t goOn = 1;
    std::int16_t layoutState = 0;
    err = ScanDataFile(&build->pool, definition, reportLayout, build->dataPath, &goOn, &layoutState,
                       layoutText, 0);
    if (err == 0 && layoutState != 0) *state = layoutState;
    if (err == 0 && goOn != 0) {
      build->workers = std::make_unique<IndexWorkers>(BuildThreads(build->dataPath));
      auto batch = std::make_unique<RecordBatch>(*build, *build->workers);
      err = SplitDataFileRecords(*build, batch.get());
      if (err == 0) ShowBuildProgress(progressText, 20);
      if (err == 0 && !batch->Spilled()) {
        err = WriteIndexFromMemory(*build, *batch, progressText);
      } else if (err == 0) {
        batch->Release();
        err = MergeRuns(*build, RecordItems{build->keyCase}, kRecordMerge);
        if (err == 0) ShowBuildProgress(progressText, 40);
        if (err == 0) err = WriteIndexSections(*build);
        if (err == 0) ShowBuildProgress(progressText, 60);
        if (build->recordMap) {
          if (err == 0) err = MergeRuns(*build, NumberItems{}, kNumberMerge);
          if (err == 0) ShowBuildProgress(progressText, 80);
          if (err == 0) err = AppendRecordMapSection(*build);
          if (err == 0) ShowBuildProgress(progressText, 100);
        }
      }
      batch.reset();
      build->workers.reset();
      if (err == 0 && FileExchange(build->Path(kNewIndexFile), build->indexPath, 0) != 0) {
        err = kIndexExchangeErr;
      }
    }
  }
  DeleteIndexTempFiles(*build);
  DelayTicks(kCleanUpDelayTicks, nullptr);
  ShowBuildProgress(progressText, -1);
  VORAPoolFreeAll(&build->pool);
  return err;
}
