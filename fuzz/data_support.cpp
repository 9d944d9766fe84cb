/*
 * Supplies fuzz targets with fixed record definitions, input files and a broad walk over an index.
 * LoadAndExerciseIndex loads the index, passes it to ExerciseIndex and releases it. ExerciseIndex
 * looks records up by number, key position and key, and follows the hits down to their field
 * bytes. Lookup errors are tolerated there, while an index the caller declares as built must load
 * and yield its records.
 */
#include "fuzz/data_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/memory.h"
#include "data/ddf_model.h"
#include "data/delimited_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "tests/core/pstr.h"

namespace fuzz {
namespace {

// Writes a length-prefixed string without a terminator: "F1" becomes the byte 2 followed by the
// two characters. The length must fit in one byte, and the slot must have room for it and the
// text.
void SetSlot(unsigned char* slot, const char* text) {
  slot[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(slot + 1, text, slot[0]);
}

std::unique_ptr<RecordDefinition> NewDefinition(std::uint16_t fileType, std::uint16_t osType,
                                                std::uint16_t dataType, const char* qualifier,
                                                std::uint8_t keyCase) {
  auto definition = std::make_unique<RecordDefinition>();
  RecordDefinitionBody& body = definition->body;
  SetSlot(body.name, "Prices");
  // The fields F1, F2 and F3 get the numbers 1 to 3; F1 then serves as the key field.
  for (std::uint16_t n = 1; n <= 3; ++n) {
    InsertFieldInOrder(&body, n, PStr("F" + std::to_string(n)));
  }
  SetSlot(body.keyField, "F1");
  body.useKeyfieldCase = keyCase;
  body.fileType = fileType;
  body.osType = osType;
  body.dataType = dataType;
  body.textQualifierEnabled = qualifier[0] != '\0';
  SetSlot(body.textQualifier, qualifier);
  SetSlot(body.fDelimiter, "||");
  return definition;
}

// Reads every byte of the view, so that the sanitizer sees a view outside its buffer.
unsigned Touch(const unsigned char* bytes, std::uint32_t length) {
  unsigned sum = 0;
  for (std::uint32_t i = 0; i < length; ++i) sum += bytes[i];
  return sum;
}

// These limits bound the work per input, since the counts they cap come from the index under test
// and may be huge.
constexpr std::uint32_t kMostRecords = 256;
constexpr std::uint32_t kMostKeys = 256;
constexpr std::uint32_t kMostFields = 32;
constexpr std::uint32_t kMostGroupSteps = 64;

// Volatile, so the compiler cannot drop the reads in Touch as unused.
volatile unsigned gSink = 0;

void ReadField(IndexRecord* record, const RecordEntryView& entry, std::uint32_t f) {
  const unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
  std::uint8_t exists = 0;
  if (GetRecordFieldBytes(record, entry, f, &bytes, &length, &exists, 0) == 0 && exists) {
    gSink = gSink + Touch(bytes, length);
  }
}

// The first fields, the one past them, and the last.
void ReadFields(IndexRecord* record, const RecordEntryView& entry) {
  const std::uint32_t count = entry.fixed.fieldCount;
  const std::uint32_t first = std::min(count, kMostFields);
  // Fields count from 1. With 3 fields this reads 1 to 4, the last being the one past the end;
  // with 40 it reads 1 to 33, and the line after the loop adds field 40.
  for (std::uint32_t f = 1; f <= first + 1; ++f) ReadField(record, entry, f);
  if (count > first + 1) ReadField(record, entry, count);
}

// Steps through entries lying back to back in the given span. At offset 100 with length 50 and
// entries of 20 bytes, it reads at 100, 120 and 140, then stops at 160.
void WalkGroup(IndexRecord* record, std::uint32_t offset, std::uint32_t length) {
  std::uint32_t at = offset;
  for (std::uint32_t step = 0; step < kMostGroupSteps && at - offset < length; ++step) {
    RecordEntryView entry{};
    // An entry length of 0 would leave the position where it is and repeat the same entry until
    // the step limit.
    if (ReadRecordEntry(record, at, &entry, 0) != 0 || entry.fixed.entryLength == 0) return;
    ReadFields(record, entry);
    at += entry.fixed.entryLength;
  }
}

}  // namespace

// Built once, on the first call. The second list holds bare pointers into the first, which
// therefore has to stay static and unchanged.
const std::vector<const RecordDefinition*>& DataDefinitions() {
  static const std::vector<std::unique_ptr<RecordDefinition>> owned = [] {
    std::vector<std::unique_ptr<RecordDefinition>> list;
    list.push_back(NewDefinition(kFileTypeComma, kOsTypeDetect, kDataTypeDetect, "\"", 0));
    list.push_back(NewDefinition(kFileTypeTab, kOsTypeCRLF, kDataTypePlatform, "", 1));
    list.push_back(NewDefinition(kFileTypeCustom, kOsTypeLF, kDataTypeUtf8, "'", 0));
    return list;
  }();
  static const std::vector<const RecordDefinition*> definitions = [] {
    std::vector<const RecordDefinition*> list;
    for (const auto& definition : owned) list.push_back(definition.get());
    return list;
  }();
  return definitions;
}

// The rows cover a delimiter inside quotes, keys differing only in case, an empty last field, a
// row with too few fields, a row of empty fields, a doubled quote and a last line without a line
// end.
void WriteIndexedDataFile() {
  static const char kData[] =
      "K1,\"Pear, green\",1.50\r\nK2,Apple,2\r\nk1,Plum,\r\nK3\r\n,,\r\n\"K4\",\"a\"\"b\",9";
  WriteFile(kIndexedDataPath, kData, sizeof kData - 1);
  // The same fixed time that ExerciseIndex passes to IndexIsStale, so it does not vary between
  // runs.
  platform::SetModificationTime(kIndexedDataPath, 1614834367);
}

// Writes a zero-filled header with the data path at byte 256. A path of 2000 bytes is cut to 1023
// and fills bytes 256 to 1278, so the header must be at least that long.
void WriteIndexPlaceholder(const std::string& indexPath, const std::string& dataPath) {
  std::string header(kIndexHeaderSize, '\0');
  std::memcpy(header.data() + 256, dataPath.data(), std::min<std::size_t>(dataPath.size(), 1023));
  WriteFile(indexPath, header.data(), header.size());
}

void ExerciseIndex(IndexRecord* record, const RecordDefinition* definition) {
  IndexIsStale(&record->header, definition, 1614834367);

  const std::uint32_t records = std::min(IndexRecordCount(record), kMostRecords);
  // Runs one past the count on purpose: with 10 records it asks for 0 to 11, so numbers outside
  // the index are tried too.
  for (std::uint32_t n = 0; n <= records + 1; ++n) {
    unsigned char key[kMaxIndexKeyLength + 1] = {};
    std::uint32_t offset = 0, length = 0, ordinal = 0;
    if (GetRecordByNumber(record, n, &offset, &length, &ordinal, key, 0) == 0 && length > 0) {
      WalkGroup(record, offset, length);
    }
    RecordEntryView entry{};
    std::uint8_t found = 0;
    if (GetRecordEntryByNumber(record, n, &entry, key, &found, 0) == 0 && found) {
      ReadFields(record, entry);
    }
  }

  const std::uint32_t keys = std::min(IndexKeyCount(record), kMostKeys);
  for (std::uint32_t p = 0; p <= keys; ++p) {
    unsigned char key[kMaxIndexKeyLength + 1] = {};
    std::uint32_t offset = 0, length = 0;
    std::uint8_t found = 0;
    if (GetIndexKeyRecord(record, p, key, &offset, &length, &found, 0) != 0 || !found) continue;
    WalkGroup(record, offset, length);
    // Feeds the key just read back into the search, so lookup by position and lookup by key both
    // run on the same entry.
    if (FindKeyInIndex(record, key, nullptr, nullptr, &offset, &length, 0) == 0) {
      WalkGroup(record, offset, length);
    }
  }
  const PStr prefix("K");
  const PStr suffix("1");
  // K1 and k1 differ only in case, which matters because the definitions differ in
  // useKeyfieldCase. Each search runs without and then with the prefix and suffix.
  for (const PStr& search : {PStr(""), PStr("K1"), PStr("k1")}) {
    std::uint32_t offset = 0, length = 0;
    if (FindKeyInIndex(record, search, nullptr, nullptr, &offset, &length, 0) == 0) {
      WalkGroup(record, offset, length);
    }
    if (FindKeyInIndex(record, search, prefix, suffix, &offset, &length, 0) == 0) {
      WalkGroup(record, offset, length);
    }
  }
}

void LoadAndExerciseIndex(const char* path, const RecordDefinition* definition, bool built) {
  BlockPool pool = nullptr;
  IndexRecord* record = nullptr;
  const std::int16_t err = LoadIndexFileAt(&pool, path, definition, &record, 0);
  // A load error is an accepted result for arbitrary input, but aborts the run for an index
  // declared as built.
  if (built && (err != 0 || record == nullptr)) {
    std::fprintf(stderr, "fuzz: the index built does not load (%d)\n", err);
    std::abort();
  }
  if (err == 0 && record != nullptr) {
    if (built) {
      const std::uint32_t records = std::min(IndexRecordCount(record), kMostRecords);
      // Record numbers start at 0 here, and each one below the capped count must be found.
      for (std::uint32_t n = 0; n < records; ++n) {
        RecordEntryView entry{};
        std::uint8_t found = 0;
        if (GetRecordEntryByNumber(record, n, &entry, nullptr, &found, 0) != 0 || !found) {
          std::fprintf(stderr, "fuzz: record %u of the index built is not found\n", n);
          std::abort();
        }
      }
    }
    ExerciseIndex(record, definition);
  }
  // Reached after a failed load as well, when record may still be null. The record is closed
  // before the pool it was loaded with is freed.
  CloseIndexRecord(&pool, record);
  VORAPoolFreeAll(&pool);
}

}  // namespace fuzz
