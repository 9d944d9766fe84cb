// The index build: an external sort of the data file's records by key. The records are cut
// out of the data file into TempRecords, sorted in memory in batches of a fixed size and
// written as sorted runs; the runs are merged k at a time until one remains; the sorted
// records are then grouped by key into the sections of the new index, and the record-number
// entries of the record map are sorted the same way. Memory stays bounded by the batch and
// the merge buffers whatever the size of the data file, and input that is already in key
// order makes a single run that needs no merge pass.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "data/data_source.h"
#include "data/delimited_file.h"
#include "data/index_file.h"
#include "data/key_compare.h"

namespace {

constexpr std::uint32_t kDataReadBufferSize = 32768;
constexpr std::uint32_t kTempBufferSize = 32768;
constexpr std::uint32_t kMergeBufferSize = 32768;
constexpr std::uint32_t kCopyPieceSize = 32768;
constexpr std::int32_t kMsgBuildingIndex = 16;
constexpr std::uint32_t kCleanUpDelayTicks = 8;

constexpr std::uint32_t kMaxTempRecordSize =
    kTempRecordFixedSize + kMaxIndexKeyLength + 4 * kMaxRecordFields;
constexpr std::uint32_t kMinTempRecordSize = kTempRecordFixedSize + 4;
static_assert(kMaxTempRecordSize <= kMergeBufferSize);

// Offsets inside a TempRecord.
constexpr std::uint32_t kTempDataOffset = 8;
constexpr std::uint32_t kTempRecordNumber = 16;
constexpr std::uint32_t kTempKeyLength = 20;
constexpr std::uint32_t kTempKey = 21;
// What a batch keeps of the last record it wrote: enough to compare it (its data offset and
// key).
constexpr std::uint32_t kLastItemBytes = kTempKey + kMaxIndexKeyLength;

std::uint32_t gSortBatchBytes = kIndexSortBatchBytes;

std::uint32_t ReadU32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

void WriteU32(unsigned char* p, std::uint32_t value) {
  std::memcpy(p, &value, sizeof value);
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
  static constexpr bool kFixedSize = false;
  static std::uint32_t Size(const unsigned char* item) { return ReadU32(item); }
  // Items come from this build's own files; a size that could not have been written means a
  // damaged file and ends the read.
  static bool Valid(const unsigned char* item, std::uint32_t size) {
    return size >= kMinTempRecordSize && size <= kMaxTempRecordSize &&
           kTempRecordFixedSize + item[kTempKeyLength] <= size;
  }
  std::uint64_t Prefix(const unsigned char* item) const {
    return IndexKeyPrefix(item + kTempKey, item[kTempKeyLength], keyCase);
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
  static constexpr bool kFixedSize = true;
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

// Collects items into a batch of a fixed size, sorts each full batch and writes it to the
// record file, extending the current run while the batch begins after the run's last item
// and starting a new run otherwise; each run's descriptor goes to the descriptor file.
// Items of varying size are sorted through a table of their key prefixes and places.
template <class Items>
struct RunBuilder {
  struct SortSlot {
    std::uint64_t prefix;
    std::uint32_t offset;
    std::uint32_t unused;
  };

  Items items;
  Writer* records = nullptr;
  Writer* descriptors = nullptr;
  std::int16_t recordWriteErr = 0;
  std::int16_t descriptorWriteErr = 0;

  unsigned char* arena = nullptr;
  std::uint32_t arenaSize = 0;
  std::uint32_t used = 0;
  SortSlot* slots = nullptr;
  std::uint32_t capacity = 0;
  std::uint32_t count = 0;

  bool runOpen = false;
  RunDescriptor run = {};
  unsigned char last[kLastItemBytes] = {};

  bool Allocate(BlockPool* pool, std::uint32_t batchBytes, std::uint32_t smallestItem) {
    arenaSize = batchBytes;
    capacity = batchBytes / smallestItem + 1;
    arena = static_cast<unsigned char*>(VORAPoolAlloc(static_cast<std::int32_t>(arenaSize), pool));
    if constexpr (!Items::kFixedSize) {
      slots = static_cast<SortSlot*>(
          VORAPoolAlloc(static_cast<std::int32_t>(capacity * sizeof(SortSlot)), pool));
      if (slots == nullptr) return false;
    }
    return arena != nullptr;
  }

  void Release(BlockPool* pool) {
    VORAPoolFree(arena, pool);
    VORAPoolFree(slots, pool);
    arena = nullptr;
    slots = nullptr;
  }

  std::int16_t Add(const unsigned char* item, std::uint32_t size) {
    if (used + size > arenaSize || count == capacity) {
      const std::int16_t err = Flush();
      if (err != 0) return err;
    }
    if constexpr (!Items::kFixedSize) slots[count] = {items.Prefix(item), used, 0};
    std::memcpy(arena + used, item, size);
    ++count;
    used += size;
    return 0;
  }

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

  std::int16_t Flush() {
    if (count == 0) return 0;
    std::int16_t err = 0;
    if constexpr (Items::kFixedSize) {
      Items::Sort(arena, count);
      err = StartBatch(arena);
      if (err == 0) err = WriteItem(records, arena, used, recordWriteErr);
      run.length += used;
      std::memcpy(last, arena + used - Items::kSizeBytes, Items::kSizeBytes);
    } else {
      const auto less = [this](const SortSlot& a, const SortSlot& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return items.Compare(arena + a.offset, arena + b.offset) < 0;
      };
      // Data that is already in key order costs one look at each item.
      if (!std::is_sorted(slots, slots + count, less)) std::sort(slots, slots + count, less);
      err = StartBatch(arena + slots[0].offset);
      std::uint32_t size = 0;
      for (std::uint32_t i = 0; i < count && err == 0; ++i) {
        const unsigned char* item = arena + slots[i].offset;
        size = Items::Size(item);
        err = WriteItem(records, item, size, recordWriteErr);
        run.length += size;
      }
      std::memcpy(last, arena + slots[count - 1].offset, std::min(size, kLastItemBytes));
    }
    used = 0;
    count = 0;
    return err;
  }

  std::int16_t Finish() {
    std::int16_t err = Flush();
    if (err == 0) err = CloseRun();
    if (err == 0) err = FlushWriter(records, recordWriteErr);
    if (err == 0) err = FlushWriter(descriptors, descriptorWriteErr);
    return err;
  }
};

// --- Splitting the data file -------------------------------------------------------------

// Cuts the data file into records and fields. At each byte the qualifier is matched first,
// then, outside a qualified section only, the record delimiter and the field delimiter;
// any other byte is data.
class RecordSplitter {
 public:
  RecordSplitter(const DelimiterSet& set, RunBuilder<RecordItems>* runs)
      : runs_(runs), keyField_(set.keyFieldNumber) {
    SetMatcher(&qualifier_, set.textQualifier);
    SetMatcher(&record_, set.recordDelimiter);
    SetMatcher(&field_, set.fieldDelimiter);
    lookahead_ = std::max({qualifier_.length, record_.length, field_.length, 1u});
  }

  std::int16_t Run(FileRefNum ref, unsigned char* buffer, std::uint32_t bufferSize, bool skipBom) {
    std::uint32_t held = 0;
    std::uint32_t at = 0;
    bool atEnd = false;
    const auto refill = [&]() -> std::int16_t {
      const std::uint32_t kept = held - at;
      std::memmove(buffer, buffer + at, kept);
      held = kept;
      at = 0;
      std::int32_t count = static_cast<std::int32_t>(bufferSize - kept);
      std::int16_t sys = 0;
      if (FileRead(ref, buffer + kept, &count, &sys, 0) != 0) return kScanReadErr;
      held += static_cast<std::uint32_t>(std::max<std::int32_t>(count, 0));
      if (held < bufferSize) atEnd = true;
      return 0;
    };

    std::int16_t err = refill();
    if (err != 0) return err;
    if (skipBom && HasUtf8Bom(buffer, buffer + held)) {
      at = 3;
      dataOffset_ = 3;
    }
    while (true) {
      if (held - at < lookahead_ && !atEnd) {
        err = refill();
        if (err != 0) return err;
      }
      if (at >= held) break;
      // A run of bytes that begin no delimiter is data as a whole.
      std::uint32_t stop = at;
      while (stop < held && !starts_[buffer[stop]]) ++stop;
      if (stop > at) {
        AddData(buffer + at, stop - at);
        at = stop;
        continue;
      }
      const unsigned char* p = buffer + at;
      const std::uint32_t available = held - at;
      if (Matches(qualifier_, p, available)) {
        AddQualifier();
        at += qualifier_.length;
      } else if (!quoted_ && Matches(record_, p, available)) {
        dataLength_ += record_.length;
        err = EndRecord();
        at += record_.length;
      } else if (!quoted_ && Matches(field_, p, available)) {
        err = EndField();
        delimiterLength_ = field_.length;
        dataLength_ += field_.length;
        at += field_.length;
      } else {
        AddData(p, 1);
        ++at;
      }
      if (err != 0) return err;
    }
    // The record in progress ends with the data, even when it holds no byte.
    return EndRecord();
  }

 private:
  struct Matcher {
    unsigned char text[kDelimiterTextSize];
    std::uint32_t length;
  };

  void SetMatcher(Matcher* matcher, const unsigned char* text) {
    matcher->length = std::min<std::uint32_t>(text[0], kDelimiterTextSize - 1);
    std::memcpy(matcher->text, text + 1, matcher->length);
    if (matcher->length > 0) starts_[matcher->text[0]] = true;
  }

  static bool Matches(const Matcher& matcher, const unsigned char* p, std::uint32_t available) {
    return matcher.length > 0 && matcher.length <= available &&
           std::memcmp(p, matcher.text, matcher.length) == 0;
  }

  bool InKeyField() const { return fieldCount_ + 1 == keyField_; }

  void AppendKey(const unsigned char* bytes, std::uint32_t count) {
    const std::uint32_t room = kMaxIndexKeyLength - keyLength_;
    count = std::min(count, room);
    std::memcpy(key_ + keyLength_, bytes, count);
    keyLength_ += count;
  }

  void AddData(const unsigned char* bytes, std::uint32_t count) {
    fieldLength_ += count;
    dataLength_ += count;
    flags_ |= kRecordHoldsData;
    qualifierRun_ = 0;
    if (InKeyField()) AppendKey(bytes, count);
  }

  // The qualifiers count towards the field's bytes. In the key, the second of two qualifiers
  // in a row stands for one literal qualifier, as the field's cleaned text has it; a
  // qualifier that opens the field never starts such a pair.
  void AddQualifier() {
    const bool opensField = fieldLength_ == 0;
    quoted_ = !quoted_;
    fieldLength_ += qualifier_.length;
    dataLength_ += qualifier_.length;
    flags_ |= kRecordHoldsData;
    if (!InKeyField()) return;
    if (opensField) {
      qualifierRun_ = 0;
    } else if (++qualifierRun_ == 2) {
      AppendKey(qualifier_.text, qualifier_.length);
      qualifierRun_ = 0;
    }
  }

  std::int16_t EndField() {
    fields_[fieldCount_++] = fieldLength_;
    fieldLength_ = 0;
    qualifierRun_ = 0;
    // The delimiter opens one field more.
    return fieldCount_ == kMaxRecordFields ? kIndexTooManyFieldsErr : 0;
  }

  std::int16_t EndRecord() {
    fields_[fieldCount_++] = fieldLength_;
    unsigned char* item = work_;
    const std::uint32_t size = kTempRecordFixedSize + keyLength_ + 4 * fieldCount_;
    WriteU32(item, size);
    WriteU32(item + 4, flags_);
    WriteU32(item + kTempDataOffset, dataOffset_);
    WriteU32(item + 12, dataLength_);
    WriteU32(item + kTempRecordNumber, recordNumber_);
    item[kTempKeyLength] = static_cast<unsigned char>(keyLength_);
    std::memcpy(item + kTempKey, key_, keyLength_);
    unsigned char* rest = item + kTempKey + keyLength_;
    WriteU32(rest, fieldCount_);
    WriteU32(rest + 4, delimiterLength_);
    std::memcpy(rest + 8, fields_, 4 * static_cast<std::size_t>(fieldCount_));
    const std::int16_t err = runs_->Add(item, size);

    ++recordNumber_;
    dataOffset_ += dataLength_;
    dataLength_ = 0;
    flags_ = 0;
    fieldCount_ = 0;
    fieldLength_ = 0;
    delimiterLength_ = 0;
    keyLength_ = 0;
    qualifierRun_ = 0;
    return err;
  }

  RunBuilder<RecordItems>* runs_;
  std::uint16_t keyField_;
  Matcher qualifier_ = {};
  Matcher record_ = {};
  Matcher field_ = {};
  std::uint32_t lookahead_ = 1;
  bool starts_[256] = {};

  std::uint32_t dataOffset_ = 0;
  std::uint32_t dataLength_ = 0;
  std::uint32_t flags_ = 0;
  std::uint32_t recordNumber_ = 0;
  std::uint32_t fieldCount_ = 0;
  std::uint32_t fieldLength_ = 0;
  std::uint32_t delimiterLength_ = 0;
  std::uint32_t fields_[kMaxRecordFields] = {};
  unsigned char key_[kMaxIndexKeyLength] = {};
  std::uint32_t keyLength_ = 0;
  bool quoted_ = false;
  std::uint32_t qualifierRun_ = 0;
  unsigned char work_[kMaxTempRecordSize] = {};
};

std::int16_t SplitDataFileRecords(Build& build) {
  std::int16_t err = DetectDelimiters(&build.pool, build.definition, build.dataPath,
                                      &build.delimiters, &build.dataType, 0);
  if (err != 0) return err;
  build.keyCase = build.delimiters.useKeyfieldCase;

  BufferedFile* data = nullptr;
  err = OpenBufferedFile(&build.pool, build.dataPath, kFilePermRead, kFilePosFromStart,
                         kDataReadBufferSize, 0, &data, 0);
  if (err != 0) return err;
  Writer descriptors;
  Writer records;
  RunBuilder<RecordItems> runs;
  runs.items.keyCase = build.keyCase;
  runs.records = &records;
  runs.descriptors = &descriptors;
  runs.recordWriteErr = kIndexRecordRunWriteErr;
  runs.descriptorWriteErr = kIndexRunDescriptorWriteErr;
  auto splitter = std::make_unique<RecordSplitter>(build.delimiters, &runs);

  err = OpenWriter(build, kRunsFile, kFilePosFromStart, false, &descriptors);
  if (err == 0) err = OpenWriter(build, kRecordsFile, kFilePosFromStart, false, &records);
  if (err == 0 && !runs.Allocate(&build.pool, gSortBatchBytes, kMinTempRecordSize)) {
    err = kBufferedFileMemoryErr;
  }
  if (err == 0) {
    err = splitter->Run(data->fileRef, data->buffer, data->bufferSize,
                        build.dataType == kDataTypeUtf8);
  }
  if (err == 0) err = runs.Finish();
  runs.Release(&build.pool);
  CloseWriter(build, &records);
  CloseWriter(build, &descriptors);
  CloseBufferedFile(&build.pool, data);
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
                                RunBuilder<NumberItems>* numbers) {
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
      err = numbers->Add(reinterpret_cast<const unsigned char*>(&number), sizeof number);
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
  RunBuilder<NumberItems> numbers;
  numbers.records = &out.numbers;
  numbers.descriptors = &out.numberRuns;
  numbers.recordWriteErr = kIndexNumberRunWriteErr;
  numbers.descriptorWriteErr = kIndexNumberDescriptorWriteErr;
  if (err == 0) err = OpenWriter(build, kKeyIndexFile, kFilePosFromStart, false, &out.keyIndex);
  if (err == 0) err = OpenWriter(build, kKeyRecordsFile, kFilePosFromStart, false, &out.keyRecords);
  if (err == 0) err = OpenWriter(build, kEntriesFile, kFilePosFromStart, false, &out.entries);
  if (err == 0 && build.recordMap) {
    err = OpenWriter(build, kNumberRunsFile, kFilePosFromStart, false, &out.numberRuns);
    if (err == 0) err = OpenWriter(build, kNumbersFile, kFilePosFromStart, false, &out.numbers);
    if (err == 0 && !numbers.Allocate(&build.pool, gSortBatchBytes, sizeof(RecordNumberEntry))) {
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

void ShowBuildProgress(ConstStr255Param text, std::int16_t step) {
  ShowProgress(text, step, 1, 0, 0, 0);
}

}  // namespace

void SetIndexSortBatchBytesForTesting(std::uint32_t bytes) {
  gSortBatchBytes = bytes == 0 ? kIndexSortBatchBytes : std::max(bytes, kMaxTempRecordSize);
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
      err = SplitDataFileRecords(*build);
      if (err == 0) ShowBuildProgress(progressText, 20);
      if (err == 0) err = MergeRuns(*build, RecordItems{build->keyCase}, kRecordMerge);
      if (err == 0) ShowBuildProgress(progressText, 40);
      if (err == 0) err = WriteIndexSections(*build);
      if (err == 0) ShowBuildProgress(progressText, 60);
      if (build->recordMap) {
        if (err == 0) err = MergeRuns(*build, NumberItems{}, kNumberMerge);
        if (err == 0) ShowBuildProgress(progressText, 80);
        if (err == 0) err = AppendRecordMapSection(*build);
        if (err == 0) ShowBuildProgress(progressText, 100);
      }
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
