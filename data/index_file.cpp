#include "data/index_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/folders.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/data_source.h"
#include "data/delimited_file.h"
#include "data/field_table.h"
#include "data/key_compare.h"
#include "platform/files.h"
#include "platform/text.h"

static_assert(sizeof(IndexHeader) == kIndexHeaderBufferSize);

namespace {

// The longest text a 32-byte slot of a definition holds, whatever its length byte says.
constexpr std::uint32_t kSlotTextMax = 31;

std::uint32_t ReadU32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Reads count bytes at an offset of an open file; false unless all of them came.
bool ReadAt(FileRefNum ref, std::uint64_t offset, unsigned char* buffer, std::uint32_t count) {
  if (offset > 0x7FFFFFFF) return false;
  if (FileSetPos(ref, kFilePosFromStart, static_cast<std::int32_t>(offset), nullptr, 0) != 0) {
    return false;
  }
  std::int32_t read = static_cast<std::int32_t>(count);
  return FileRead(ref, buffer, &read, nullptr, 0) == 0 && static_cast<std::uint32_t>(read) == count;
}

// A pool block of a size that a u32 of the file gave; null when it cannot be had.
void* AllocSized(std::uint32_t size, BlockPool* pool) {
  const std::uint32_t bytes = std::max<std::uint32_t>(size, 1);
  if (bytes > 0x7FFFFFFF) return nullptr;
  return VORAPoolAlloc(static_cast<std::int32_t>(bytes), pool);
}

// The piece of a window's buffer size that holds [offset, end): it starts at the offset
// rounded down to a multiple of the buffer size, moved back so that the range fits, and
// stops at the section's end.
void PieceFor(std::uint64_t offset, std::uint64_t end, std::uint32_t bufferSize,
              std::uint32_t sectionSize, std::uint64_t* pieceStart, std::uint64_t* pieceEnd) {
  std::uint64_t start = offset - offset % bufferSize;
  if (start + bufferSize < end) start = end - bufferSize;
  *pieceStart = start;
  *pieceEnd = std::min<std::uint64_t>(start + bufferSize, sectionSize);
}

// [offset, offset + length) of a window's buffer over `total` bytes; a range that is not
// loaded is brought in as one piece by load(start, buffer, count). Null when the range
// leaves the bytes or cannot be loaded.
template <typename Window, typename Load>
const unsigned char* WindowBytes(Window* window, std::uint32_t total, std::uint64_t offset,
                                 std::uint64_t length, Load load) {
  const std::uint64_t end = offset + length;
  if (end > total) return nullptr;
  if (offset >= window->first && end <= window->end) {
    return window->buffer + (offset - window->first);
  }
  if (length > window->bufferSize) return nullptr;
  std::uint64_t start = 0;
  std::uint64_t stop = 0;
  PieceFor(offset, end, window->bufferSize, total, &start, &stop);
  window->first = window->end = 0;
  if (!load(start, window->buffer, static_cast<std::uint32_t>(stop - start))) return nullptr;
  window->first = static_cast<std::uint32_t>(start);
  window->end = static_cast<std::uint32_t>(stop);
  return window->buffer + (offset - start);
}

// [offset, offset + length) of a section. Null, with *err set to the section's read error,
// when the range leaves the section or cannot be loaded.
const unsigned char* SectionBytes(IndexRecord* record, std::int32_t section, std::uint64_t offset,
                                  std::uint64_t length, std::int16_t readErr, std::int16_t* err) {
  SectionWindow* window = record->sections[section];
  const auto load = [&](std::uint64_t start, unsigned char* buffer, std::uint32_t count) {
    return ReadAt(record->fileRef, window->sectionOffset + start, buffer, count);
  };
  const unsigned char* bytes =
      window != nullptr ? WindowBytes(window, window->sectionSize, offset, length, load) : nullptr;
  if (bytes == nullptr) *err = readErr;
  return bytes;
}

// The same for bytes of the data file; the file is opened again only for a piece that is
// not loaded.
const unsigned char* DataBytes(IndexRecord* record, std::uint64_t offset, std::uint64_t length,
                               std::int16_t* err) {
  DataFileWindow* window = record->dataFile;
  const auto load = [&](std::uint64_t start, unsigned char* buffer, std::uint32_t count) {
    FileRefNum ref = kNoFileRef;
    const bool read = FileOpen(record->header.dataFilePath, kFilePermRead, &ref, nullptr, 0) == 0 &&
                      ReadAt(ref, start, buffer, count);
    FileClose(ref);
    return read;
  };
  const unsigned char* bytes =
      window != nullptr ? WindowBytes(window, window->fileLength, offset, length, load) : nullptr;
  if (bytes == nullptr) *err = kIndexDataFileReadErr;
  return bytes;
}

struct SectionErrors {
  std::int16_t read;
  std::int16_t windowMemory;
  std::int16_t bufferMemory;
};
constexpr SectionErrors kSectionErrors[4] = {
    {kIndexSection1ReadErr, kIndexSection1MemoryErr, kIndexSection1MemoryErr},
    {kIndexSection2ReadErr, kIndexSection2MemoryErr, kIndexSection2MemoryErr},
    {kIndexSection3ReadErr, kIndexSection3MemoryErr, kIndexSection3MemoryErr},
    {kIndexSection4LoadErr, kIndexSection4WindowMemoryErr, kIndexSection3MemoryErr},
};

// Reads a whole section into a window as large as the section. The header is untrusted: a
// section that does not lie inside the file cannot be read whole, and is refused before
// anything is allocated for it.
std::int16_t LoadSection(BlockPool* pool, IndexRecord* record, std::int32_t section,
                         std::uint32_t offset, std::uint32_t size, std::uint32_t fileLength) {
  const SectionErrors& errors = kSectionErrors[section];
  if (static_cast<std::uint64_t>(offset) + size > fileLength) return errors.read;
  auto* window = static_cast<SectionWindow*>(VORAPoolAlloc(sizeof(SectionWindow), pool));
  if (window == nullptr) return errors.windowMemory;
  *window = SectionWindow{};
  record->sections[section] = window;
  window->sectionOffset = offset;
  window->sectionSize = size;
  window->buffer = static_cast<unsigned char*>(AllocSized(size, pool));
  if (window->buffer == nullptr) return errors.bufferMemory;
  window->bufferSize = size;
  if (!ReadAt(record->fileRef, offset, window->buffer, size)) return errors.read;
  window->first = 0;
  window->end = size;
  return 0;
}

// One pass over section 3: each record's entry by its number. An entry that does not lie
// whole inside the section ends the pass; the records it leaves out are not found by number
// (a lookup by key reports the damage when it reaches them).
std::int16_t FillRecordEntryOffsets(BlockPool* pool, IndexRecord* record) {
  const SectionWindow* section4 = record->sections[3];
  if (section4 == nullptr) return 0;
  const std::uint32_t count = section4->sectionSize / sizeof(RecordMapEntry);
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(std::uint32_t);
  if (bytes > 0x7FFFFFFF) return kIndexSection4WindowMemoryErr;
  auto* slots = static_cast<std::uint32_t*>(AllocSized(static_cast<std::uint32_t>(bytes), pool));
  if (slots == nullptr) return kIndexSection4WindowMemoryErr;
  std::fill(slots, slots + count, kNoRecordEntry);
  record->recordEntryOffsets = slots;
  record->recordCount = count;

  const SectionWindow* section3 = record->sections[2];
  const unsigned char* base = section3->buffer;
  const std::uint64_t size = section3->sectionSize;
  std::uint64_t offset = 0;
  while (offset + kRecordEntryFixedSize <= size) {
    const unsigned char* entry = base + offset;
    const std::uint64_t length = ReadU32(entry);
    const std::uint64_t needed =
        kRecordEntryFixedSize + 4 * static_cast<std::uint64_t>(ReadU32(entry + 20));
    if (length < needed || offset + length > size) break;
    const std::uint32_t number = ReadU32(entry + 16);
    if (number < count && slots[number] == kNoRecordEntry) {
      slots[number] = static_cast<std::uint32_t>(offset);
    }
    offset += length;
  }
  return 0;
}

// The length-prefixed text of a 32-byte slot, never more than the slot holds.
void SlotText(const unsigned char* slot, unsigned char* out) {
  const std::uint32_t length = std::min<std::uint32_t>(slot[0], kSlotTextMax);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, slot + 1, length);
}

bool SlotsDiffer(const unsigned char* a, const unsigned char* b) {
  unsigned char x[32];
  unsigned char y[32];
  SlotText(a, x);
  SlotText(b, y);
  return x[0] != y[0] || std::memcmp(x + 1, y + 1, x[0]) != 0;
}

std::uint16_t KeyFieldNumber(const RecordDefinition* definition) {
  unsigned char name[32];
  SlotText(definition->body.keyField, name);
  std::uint16_t number = kNoFieldNumber;
  FieldNumberByName(definition->body.fields, name, &number, 0);
  return number;
}

// Copies a key of section 2 out, at most kMaxIndexKeyLength bytes.
void CopyKey(StringPtr out, const unsigned char* key, std::uint32_t length) {
  if (out == nullptr) return;
  length = std::min(length, kMaxIndexKeyLength);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, key, length);
}

// The KeyRecord that entry `position` of section 1 names, checked against section 2.
struct KeyRecordView {
  std::uint32_t groupOffset;
  std::uint32_t groupLength;
  std::uint32_t keyLength;
  const unsigned char* key;
};
std::int16_t ReadKeyRecord(IndexRecord* record, std::uint64_t position, KeyRecordView* view) {
  std::int16_t err = 0;
  const unsigned char* entry = SectionBytes(record, 0, position * sizeof(KeyIndexEntry),
                                            sizeof(KeyIndexEntry), kIndexSection1ReadErr, &err);
  if (entry == nullptr) return err;
  const std::uint32_t offset = ReadU32(entry);
  const std::uint32_t length = ReadU32(entry + 4);
  if (length < kKeyRecordFixedSize) return kIndexSection2ReadErr;
  const unsigned char* bytes = SectionBytes(record, 1, offset, length, kIndexSection2ReadErr, &err);
  if (bytes == nullptr) return err;
  view->groupOffset = ReadU32(bytes);
  view->groupLength = ReadU32(bytes + 4);
  view->keyLength = bytes[8];
  if (kKeyRecordFixedSize + view->keyLength > length) return kIndexSection2ReadErr;
  view->key = bytes + kKeyRecordFixedSize;
  return 0;
}

// --- Paths -----------------------------------------------------------------------------

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A Windows path as its drive letter (upper case) and its components, "." and ".." taken
// out ("C:\.." is "C:\"). False for a UNC path and for a drive-relative one ("C:x").
bool SplitAbsolutePath(std::string_view path, char* drive, std::vector<std::string_view>* parts) {
  std::size_t at = 0;
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    if (path.size() > 2 && !IsSeparator(path[2])) return false;
    *drive = static_cast<char>(path[0] & ~0x20);
    at = 2;
  } else if (!path.empty() && IsSeparator(path[0])) {
    if (path.size() > 1 && IsSeparator(path[1])) return false;
    *drive = 'Z';  // a rooted path lies on the machine's root drive
  } else {
    return false;
  }
  parts->clear();
  while (at < path.size()) {
    while (at < path.size() && IsSeparator(path[at])) ++at;
    std::size_t stop = at;
    while (stop < path.size() && !IsSeparator(path[stop])) ++stop;
    const std::string_view part = path.substr(at, stop - at);
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
    } else if (!part.empty() && part != ".") {
      parts->push_back(part);
    }
    at = stop;
  }
  return true;
}

bool IsRelativePath(std::string_view path) {
  if (path.empty()) return true;
  if (IsSeparator(path[0])) return false;
  return !(path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':');
}

std::string IndexFilesFolderPath() {
  IDFile folder;
  GetIndexFilesFolder(folder);
  return folder.GetUtf8Path();
}

// --- The folder list -------------------------------------------------------------------

struct ListedFile {
  std::uint32_t modTime;
  std::string name;
  std::string path;
};
std::vector<ListedFile>& IndexFolderList() {
  static std::vector<ListedFile> list;
  return list;
}

}  // namespace

// --- Loading -------------------------------------------------------------------------------

std::uint32_t IndexKeyCount(const IndexRecord* record) {
  const SectionWindow* window = record->sections[0];
  return window != nullptr ? window->sectionSize / sizeof(KeyIndexEntry) : 0;
}

std::uint32_t IndexRecordCount(const IndexRecord* record) {
  const SectionWindow* window = record->sections[3];
  return window != nullptr ? window->sectionSize / sizeof(RecordMapEntry) : 0;
}

std::int16_t LoadIndexFile(BlockPool* pool, OpenSourceRecord* source,
                           const RecordDefinition* definition, IndexRecord** record,
                           std::int16_t err) {
  if (err != 0) return err;
  if (source->index != nullptr) {
    *record = source->index;
    return 0;
  }
  source->indexPath[kSourcePathSize - 1] = 0;
  err = LoadIndexFileAt(pool, source->indexPath, definition, record, 0);
  if (err == 0) source->index = *record;
  return err;
}

std::int16_t LoadIndexFileAt(BlockPool* pool, const char* indexPath,
                             const RecordDefinition* definition, IndexRecord** out,
                             std::int16_t err) {
  if (err != 0) return err;
  *out = nullptr;
  FileRefNum ref = kNoFileRef;
  if (FileOpen(indexPath, kFilePermRead, &ref, nullptr, 0) != 0) return 0;
  auto* record = static_cast<IndexRecord*>(VORAPoolAlloc(sizeof(IndexRecord), pool));
  if (record == nullptr) {
    FileClose(ref);
    return kIndexRecordMemoryErr;
  }
  std::memset(static_cast<void*>(record), 0, sizeof(IndexRecord));
  record->fileRef = ref;

  std::int32_t count = kIndexHeaderSize;
  std::int16_t sys = 0;
  if (FileRead(ref, &record->header, &count, &sys, 0) != 0) {
    CloseIndexRecord(pool, record);
    return kIndexHeaderReadErr;
  }
  if (static_cast<std::uint32_t>(count) != kIndexHeaderSize ||
      !IndexHeaderHasTag(&record->header)) {
    CloseIndexRecord(pool, record);
    return 0;
  }
  record->header.dataFilePath[kIndexPathSize - 1] = 0;
  if (definition != nullptr) record->definition = *definition;

  std::uint32_t fileLength = 0;
  if (FileGetEOF(ref, &fileLength, nullptr, 0) != 0) {
    CloseIndexRecord(pool, record);
    return kIndexSection1ReadErr;
  }
  const IndexHeader& header = record->header;
  const std::uint32_t offsets[4] = {header.section1Offset, header.section2Offset,
                                    header.section3Offset, header.section4Offset};
  const std::uint32_t sizes[4] = {header.section1Size, header.section2Size, header.section3Size,
                                  header.section4Size};
  for (std::int32_t section = 0; section < 4 && err == 0; ++section) {
    if (section == 3 && sizes[3] == 0) break;
    err = LoadSection(pool, record, section, offsets[section], sizes[section], fileLength);
  }
  if (err == 0) err = FillRecordEntryOffsets(pool, record);
  if (err != 0) {
    CloseIndexRecord(pool, record);
    return err;
  }

  FileRefNum dataRef = kNoFileRef;
  if (FileOpen(header.dataFilePath, kFilePermRead, &dataRef, nullptr, 0) != 0) {
    *out = record;
    return 0;
  }
  std::uint32_t dataLength = 0;
  err = FileGetEOF(dataRef, &dataLength, nullptr, 0) != 0 ? kIndexDataFileReadErr : 0;
  DataFileWindow* window = nullptr;
  if (err == 0) {
    window = static_cast<DataFileWindow*>(VORAPoolAlloc(sizeof(DataFileWindow), pool));
    if (window == nullptr) err = kIndexDataFileMemoryErr;
  }
  if (err == 0) {
    *window = DataFileWindow{};
    window->fileRef = kNoFileRef;
    record->dataFile = window;
    window->fileLength = dataLength;
    window->buffer = static_cast<unsigned char*>(AllocSized(dataLength, pool));
    if (window->buffer == nullptr) err = kIndexDataFileMemoryErr;
  }
  if (err == 0) {
    window->bufferSize = dataLength;
    if (!ReadAt(dataRef, 0, window->buffer, dataLength)) err = kIndexDataFileReadErr;
    window->end = dataLength;
  }
  FileClose(dataRef);
  if (err != 0) {
    CloseIndexRecord(pool, record);
    return err;
  }
  *out = record;
  return 0;
}

void CloseIndexRecord(BlockPool* pool, IndexRecord* record) {
  if (record == nullptr) return;
  for (SectionWindow*& window : record->sections) {
    if (window == nullptr) continue;
    VORAPoolFree(window->buffer, pool);
    VORAPoolFree(window, pool);
    window = nullptr;
  }
  if (record->dataFile != nullptr) {
    FileClose(record->dataFile->fileRef);
    VORAPoolFree(record->dataFile->buffer, pool);
    VORAPoolFree(record->dataFile, pool);
  }
  VORAPoolFree(record->recordEntryOffsets, pool);
  FileClose(record->fileRef);
  VORAPoolFree(record, pool);
}

// --- Lookups -------------------------------------------------------------------------------

std::uint32_t RecordFieldLength(const RecordEntryView& entry, std::uint32_t index) {
  return ReadU32(entry.fieldLengths + 4 * static_cast<std::size_t>(index));
}

std::int16_t FindKeyInIndex(IndexRecord* record, ConstStr255Param key, ConstStr255Param prefix,
                            ConstStr255Param suffix, std::uint32_t* groupOffset,
                            std::uint32_t* groupLength, std::int16_t err) {
  if (err != 0) return err;
  *groupOffset = 0;
  *groupLength = 0;
  unsigned char search[3 * 255];
  std::uint32_t length = 0;
  for (ConstStr255Param part : {prefix, key, suffix}) {
    if (part == nullptr) continue;
    std::memcpy(search + length, part + 1, part[0]);
    length += part[0];
  }
  const std::uint8_t keyCase = record->definition.body.useKeyfieldCase;
  std::uint32_t low = 0;
  std::uint32_t high = IndexKeyCount(record);
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    KeyRecordView probe{};
    err = ReadKeyRecord(record, middle, &probe);
    if (err != 0) return err;
    const std::int32_t order =
        CompareIndexKeys(search, length, probe.key, probe.keyLength, keyCase);
    if (order == 0) {
      *groupOffset = probe.groupOffset;
      *groupLength = probe.groupLength;
      return 0;
    }
    if (order > 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}

std::int16_t GetIndexKeyRecord(IndexRecord* record, std::uint32_t position, StringPtr key,
                               std::uint32_t* groupOffset, std::uint32_t* groupLength,
                               std::uint8_t* found, std::int16_t err) {
  if (err != 0) return err;
  *found = 0;
  if (key != nullptr) key[0] = 0;
  if (position >= IndexKeyCount(record)) return 0;
  KeyRecordView view{};
  err = ReadKeyRecord(record, position, &view);
  if (err != 0) return err;
  CopyKey(key, view.key, view.keyLength);
  if (groupOffset != nullptr) *groupOffset = view.groupOffset;
  if (groupLength != nullptr) *groupLength = view.groupLength;
  *found = 1;
  return 0;
}

std::int16_t GetRecordByNumber(IndexRecord* record, std::uint32_t recordNumber,
                               std::uint32_t* groupOffset, std::uint32_t* groupLength,
                               std::uint32_t* ordinal, StringPtr key, std::int16_t err) {
  if (err != 0) return err;
  *groupOffset = 0;
  *groupLength = 0;
  *ordinal = 0;
  if (key != nullptr) key[0] = 0;
  const SectionWindow* section4 = record->sections[3];
  const std::uint64_t at = static_cast<std::uint64_t>(recordNumber) * sizeof(RecordMapEntry);
  if (section4 == nullptr || at >= section4->sectionSize) return 0;
  const unsigned char* entry =
      SectionBytes(record, 3, at, sizeof(RecordMapEntry), kIndexSection4ReadErr, &err);
  if (entry == nullptr) return err;
  const std::uint32_t keyPosition = ReadU32(entry);
  const std::uint32_t place = ReadU32(entry + 4);
  KeyRecordView view{};
  err = ReadKeyRecord(record, keyPosition, &view);
  if (err != 0) return err;
  CopyKey(key, view.key, view.keyLength);
  *groupOffset = view.groupOffset;
  *groupLength = view.groupLength;
  *ordinal = place;
  return 0;
}

std::int16_t GetRecordEntryByNumber(IndexRecord* record, std::uint32_t recordNumber,
                                    RecordEntryView* entry, StringPtr key, std::uint8_t* found,
                                    std::int16_t err) {
  if (err != 0) return err;
  *found = 0;
  std::uint32_t groupOffset = 0;
  std::uint32_t groupLength = 0;
  std::uint32_t ordinal = 0;
  err = GetRecordByNumber(record, recordNumber, &groupOffset, &groupLength, &ordinal, key, 0);
  if (err != 0) return err;
  if (recordNumber >= record->recordCount || record->recordEntryOffsets == nullptr) return 0;
  const std::uint32_t offset = record->recordEntryOffsets[recordNumber];
  if (offset == kNoRecordEntry) return 0;
  err = ReadRecordEntry(record, offset, entry, 0);
  if (err == 0) *found = 1;
  return err;
}

std::int16_t ReadRecordEntry(IndexRecord* record, std::uint32_t offset, RecordEntryView* entry,
                             std::int16_t err) {
  if (err != 0) return err;
  const unsigned char* fixed =
      SectionBytes(record, 2, offset, kRecordEntryFixedSize, kIndexSection3ReadErr, &err);
  if (fixed == nullptr) return err;
  RecordEntryFixed values;
  std::memcpy(&values, fixed, sizeof values);
  const std::uint64_t needed =
      kRecordEntryFixedSize + 4 * static_cast<std::uint64_t>(values.fieldCount);
  if (values.entryLength < needed) return kIndexSection3ReadErr;
  const unsigned char* whole =
      SectionBytes(record, 2, offset, values.entryLength, kIndexSection3ReadErr, &err);
  if (whole == nullptr) return err;
  entry->offset = offset;
  entry->fixed = values;
  entry->fieldLengths = whole + kRecordEntryFixedSize;
  return 0;
}

std::int16_t GetRecordFieldBytes(IndexRecord* record, const RecordEntryView& entry,
                                 std::uint32_t fieldNumber, const unsigned char** bytes,
                                 std::uint32_t* length, std::uint8_t* exists, std::int16_t err) {
  if (err != 0) return err;
  *bytes = nullptr;
  *length = 0;
  *exists = 0;
  if (fieldNumber == 0 || fieldNumber > entry.fixed.fieldCount) return 0;
  std::uint64_t start = entry.fixed.dataOffset;
  for (std::uint32_t i = 0; i + 1 < fieldNumber; ++i) {
    start += static_cast<std::uint64_t>(RecordFieldLength(entry, i)) + entry.fixed.delimiterLength;
  }
  const std::uint32_t size = RecordFieldLength(entry, fieldNumber - 1);
  const unsigned char* data = DataBytes(record, start, size, &err);
  if (data == nullptr) return err;
  *bytes = data;
  *length = size;
  *exists = 1;
  return 0;
}

// --- Staleness -----------------------------------------------------------------------------

bool IndexHeaderHasTag(const IndexHeader* header) {
  return std::memcmp(header->versionTag, kIndexVersionTag, sizeof kIndexVersionTag) == 0;
}

bool IndexDefinitionDiffers(const RecordDefinition* built, const RecordDefinition* definition) {
  const RecordDefinitionBody& a = built->body;
  const RecordDefinitionBody& b = definition->body;
  if (KeyFieldNumber(built) != KeyFieldNumber(definition)) return true;
  if (a.useKeyfieldCase != b.useKeyfieldCase || a.fileType != b.fileType || a.osType != b.osType ||
      a.dataType != b.dataType) {
    return true;
  }
  if (b.fileType == kFileTypeCustom && SlotsDiffer(a.fDelimiter, b.fDelimiter)) return true;
  if (a.textQualifierEnabled != b.textQualifierEnabled) return true;
  return b.textQualifierEnabled != 0 && SlotsDiffer(a.textQualifier, b.textQualifier);
}

bool IndexIsStale(const IndexHeader* header, const RecordDefinition* definition,
                  std::uint32_t dataFileDate) {
  if (static_cast<std::uint32_t>(header->stamp) < dataFileDate) return true;
  if (header->section4Size == 0 && Prefs().indexRecordMap != 0) return true;
  return IndexDefinitionDiffers(&header->definition, definition);
}

// --- Index paths and names -----------------------------------------------------------------

bool ResolveIndexFilePath(const char* path, char* resolved) {
  resolved[0] = 0;
  const std::string folder = IndexFilesFolderPath();
  std::string whole = path != nullptr ? path : "";
  if (IsRelativePath(whole)) whole = folder + "\\" + whole;

  char drive = 0;
  std::vector<std::string_view> parts;
  if (!SplitAbsolutePath(whole, &drive, &parts)) return false;
  std::string text(1, drive);
  text += ':';
  for (std::string_view part : parts) {
    text += '\\';
    text += part;
  }
  if (parts.empty()) text += '\\';
  if (text.size() >= static_cast<std::size_t>(kIndexPathSize)) return false;
  std::memcpy(resolved, text.c_str(), text.size() + 1);

  char folderDrive = 0;
  std::vector<std::string_view> folderParts;
  if (!SplitAbsolutePath(folder, &folderDrive, &folderParts)) return false;
  return folderDrive == drive && parts.size() > folderParts.size() &&
         std::equal(folderParts.begin(), folderParts.end(), parts.begin());
}

void ReplaceFileNameCharacters(std::string& name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
  }
  if (name.empty() || name == "." || name == "..") {
    name.assign(1, '_');
  } else if (name.back() == ' ' || name.back() == '.') {
    name.back() = '_';
  }
}

void MakeIndexFileName(ConstStr255Param definitionName, char* out, std::int32_t size) {
  std::string name;
  WideToUtf8(name, platform::Cp1252ToUtf16(std::string_view(
                       reinterpret_cast<const char*>(definitionName + 1), definitionName[0])));
  ReplaceFileNameCharacters(name);
  std::size_t length = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
  // Never cut inside a character.
  while (length > 0 && length < name.size() &&
         (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::memcpy(out, name.data(), length);
  out[length] = 0;
}

// --- The folder's upkeep -------------------------------------------------------------------

void RefreshIndexFolderList() {
  std::vector<ListedFile>& list = IndexFolderList();
  list.clear();
  std::error_code ec;
  for (const platform::FolderEntry& entry : platform::ListFolder(IndexFilesFolderPath(), ec)) {
    if (entry.isFolder || entry.name.empty() || entry.name[0] == '.') continue;
    const platform::FileStatus status = platform::Status(entry.path);
    if (!platform::IsFile(entry.path)) continue;
    list.push_back({status.modTime, entry.name, entry.path});
  }
  std::sort(list.begin(), list.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.modTime != b.modTime ? a.modTime > b.modTime : a.name < b.name;
  });
}

void PruneIndexFolder() {
  std::vector<ListedFile>& list = IndexFolderList();
  const std::size_t kept =
      static_cast<std::size_t>(std::max<std::int32_t>(Prefs().indexFilesKept, 0));
  while (list.size() > kept) {
    FileDelete(list.back().path.c_str(), nullptr, 0);
    list.pop_back();
  }
}
