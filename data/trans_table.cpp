#include "data/trans_table.h"

#include <cstring>
#include <string>

#include "core/file_layer.h"
#include "core/folders.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text_conversion.h"
#include "host/base/file_utils.h"
#include "host/base/idfile.h"
#include "host/base/pm_string.h"

namespace {

// An instance with the file whose bad line was last reported, so that the pull, which loads
// the tables before every read, does not report the same broken file again and again.
struct TableInstance {
  TransTable table;
  Str255 failedName;
  std::int32_t failedDate;
};

TableInstance& ImportInstance() {
  static TableInstance instance = [] {
    TableInstance i{};
    ResetTransTable(i.table);
    return i;
  }();
  return instance;
}

TableInstance& ExportInstance() {
  static TableInstance instance = [] {
    TableInstance i{};
    ResetTransTable(i.table);
    return i;
  }();
  return instance;
}

constexpr const char* kTemplateLines[] = {
    ";",
    "; Rastelmo Translation Table",
    "; Standard Template",
    ";",
    "; Provides one-to-one character mapping for entire ASCII character set.",
    "; Make a copy of this file as a template for creating new translation tables.",
    ";",
    "; INSTRUCTIONS",
    ";",
    "; Enter Decimal value of incoming/database character on the left.",
    ";",
    "; Enter Decimal value of the converted character on the right.",
    ";",
    "; Optional: Use a '$' character followed by two digits to indicate hexadecimal notation.",
    "; (Example: The letter 'A' may be entered as 65 (decimal), or $41 (hexadecimal).",
    ";",
    "; Entries must be separated by one or more spacebar characters.",
    ";",
    "; Add a semicolon character at the start of a line to indicate a comment.",
    ";",
    "; Store all Transtable files in the Plug-Ins>>Quorvel>>Rastelmo>>TransTable folder.",
    ";",
    ";",
};

constexpr std::uint32_t kTemplateCreator = FourCharCode("    ");
constexpr std::int32_t kReadChunk = 4096;

bool SameName(ConstStr255Param a, ConstStr255Param b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A token is bytes [begin, end) of a line.
bool ParseToken(const unsigned char* begin, const unsigned char* end, std::uint8_t* value) {
  const std::ptrdiff_t length = end - begin;
  if (length >= 3 && begin[0] == '<' && begin[2] == '>') {
    *value = begin[1];
    return true;
  }
  if (length == 3 && begin[0] == '$') {
    const int high = HexValue(begin[1]);
    const int low = HexValue(begin[2]);
    if (high < 0 || low < 0) return false;
    *value = static_cast<std::uint8_t>(high * 16 + low);
    return true;
  }
  if (length < 1 || length > 3) return false;
  int number = 0;
  for (const unsigned char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
    number = number * 10 + (*p - '0');
  }
  if (number > 255) return false;
  *value = static_cast<std::uint8_t>(number);
  return true;
}

void ReportBadLine(ConstStr255Param tableName, std::int32_t lineNumber) {
  PMString name;
  PStringToPMString(name, tableName);
  name.SetTranslatable(false);
  PMString line;
  line.AppendNumber(lineNumber);
  line.SetTranslatable(false);
  VORAErrorAlertKeyArgs(kTransTableReadErrorKey, &name, &line, nullptr);
}

// Whole file path of a table, or empty when it cannot be formed.
std::string TablePath(ConstStr255Param tableName) {
  char path[kTransTablePathSize];
  bool created = false;
  GetTransTableFolder(tableName, path, &created);
  return path;
}

// What reading a table file came to.
enum class ReadOutcome { kRead, kBadLine, kReadError };

ReadOutcome ReadTableFile(FileRefNum ref, TransTable& table, std::int32_t* badLine) {
  unsigned char chunk[kReadChunk];
  Str255 line = {};
  bool lineTooLong = false;
  std::int32_t lineNumber = 1;
  bool atEnd = false;

  // Answers false when the line is bad.
  auto finishLine = [&]() {
    const bool tooLong = lineTooLong;
    lineTooLong = false;
    if (line[0] == 0 || line[1] == ';') return true;
    if (tooLong) return false;
    std::uint8_t source = 0;
    std::uint8_t target = 0;
    bool hasTarget = false;
    if (ParseTransTableLine(line, &source, &target, &hasTarget) != 0) return false;
    if (hasTarget) {
      table.map[source] = target;
      table.keep[source] = 1;
    } else {
      table.keep[source] = 0;
    }
    return true;
  };

  while (!atEnd) {
    std::int32_t count = kReadChunk;
    std::int16_t sys = 0;
    if (FileRead(ref, chunk, &count, &sys, 0) != 0) return ReadOutcome::kReadError;
    atEnd = count < kReadChunk;
    for (std::int32_t i = 0; i < count; ++i) {
      const unsigned char c = chunk[i];
      if (c == '\r' || c == '\n') {
        if (!finishLine()) {
          *badLine = lineNumber;
          return ReadOutcome::kBadLine;
        }
        line[0] = 0;
        ++lineNumber;
      } else if (line[0] < kTransTableMaxLine) {
        line[++line[0]] = c;
      } else {
        lineTooLong = true;
      }
    }
  }
  if ((line[0] != 0 || lineTooLong) && !finishLine()) {
    *badLine = lineNumber;
    return ReadOutcome::kBadLine;
  }
  return ReadOutcome::kRead;
}

std::int16_t LoadInstance(TableInstance& instance, ConstStr255Param tableName) {
  TransTable& table = instance.table;
  std::int32_t date = 0;
  std::string path;
  if (tableName[0] != 0) {
    path = TablePath(tableName);
    std::uint32_t modDate = 0;
    if (!path.empty() && FileGetModDate(path.c_str(), &modDate) == 0) {
      date = static_cast<std::int32_t>(modDate);
    }
  }
  if (SameName(tableName, table.name) && date == table.modDate) return 0;
  // The file whose bad line was reported last, unchanged: it stays inactive, unreported.
  if (date != 0 && SameName(tableName, instance.failedName) && date == instance.failedDate) {
    return 0;
  }

  ResetTransTable(table);
  PStrCopy(table.name, tableName);
  table.modDate = date;
  if (date == 0) return 0;

  FileRefNum ref = kNoFileRef;
  if (FileOpen(path.c_str(), kFilePermRead, &ref, nullptr, 0) != 0) return -1;
  std::int32_t badLine = 0;
  const ReadOutcome outcome = ReadTableFile(ref, table, &badLine);
  FileClose(ref);
  switch (outcome) {
    case ReadOutcome::kRead:
      return 0;
    case ReadOutcome::kBadLine:
      ReportBadLine(tableName, badLine);
      ResetTransTable(table);
      table.name[0] = 0;
      PStrCopy(instance.failedName, tableName);
      instance.failedDate = date;
      return 0;
    case ReadOutcome::kReadError:
      break;
  }
  ResetTransTable(table);
  table.name[0] = 0;
  return -1;
}

}  // namespace

TransTable& ImportTransTable() {
  return ImportInstance().table;
}
TransTable& ExportTransTable() {
  return ExportInstance().table;
}

void ResetTransTable(TransTable& table) {
  for (int b = 0; b < 256; ++b) {
    table.map[b] = static_cast<std::uint8_t>(b);
    table.keep[b] = 1;
  }
}

void ClearTransTables() {
  for (TableInstance* instance : {&ImportInstance(), &ExportInstance()}) {
    *instance = TableInstance{};
    ResetTransTable(instance->table);
  }
}

std::int16_t GetTransTableFolder(ConstStr255Param tableName, char* path, bool* justCreated) {
  path[0] = 0;
  IDFile existing;
  GetMakerFolder(existing);
  FileUtils::AppendPath(&existing, PMString(kProductFolderName));
  FileUtils::AppendPath(&existing, PMString(kTransTableFolderName));
  const bool existed = FileUtils::IsDirectory(existing);

  IDFile folder;
  VORAGetWorkFolder(folder, kTransTableFolderName);
  *justCreated = !existed && FileUtils::IsDirectory(folder);

  std::string full = folder.GetUtf8Path();
  if (tableName[0] != 0) {
    // A name is used as it is given; it only ever names a file that is read.
    if (full.empty() || full.back() != '\\') full += '\\';
    full.append(reinterpret_cast<const char*>(tableName + 1), tableName[0]);
  }
  if (full.size() >= static_cast<std::size_t>(kTransTablePathSize) ||
      full.find('\0') != std::string::npos) {
    return kTransTablePathMissing;
  }
  std::memcpy(path, full.c_str(), full.size() + 1);
  return FileUtils::DoesFileExist(IDFile::FromUtf8(full)) ? kTransTablePathExists
                                                          : kTransTablePathMissing;
}

std::int16_t CreateTransTableTemplate(std::int16_t err) {
  if (err != 0) return err;
  char folder[kTransTablePathSize];
  bool justCreated = false;
  const Str255 noName = {0};
  GetTransTableFolder(noName, folder, &justCreated);
  if (!justCreated) return 0;

  CPath path = nullptr;
  if (PathSet(&path, folder) != 0 || PathAppend(&path, kTransTableTemplateFileName) != 0) {
    PathFree(&path);
    return kFilePathErr;
  }
  std::string text;
  for (const char* line : kTemplateLines) {
    text += line;
    text += "\r\n";
  }
  for (int n = 0; n < 256; ++n) {
    text += std::to_string(n) + "\t" + std::to_string(n) + "\r\n";
  }
  PMString translated(text);
  translated.SetTranslatable(true);
  translated.Translate();
  const std::string bytes = translated.GetPlatformString();

  err = FileCreate(path, kTemplateCreator, kFileTypeText, nullptr, err);
  FileRefNum ref = kNoFileRef;
  err = FileOpen(path, kFilePermWrite, &ref, nullptr, err);
  std::int32_t count = static_cast<std::int32_t>(bytes.size());
  err = FileWrite(ref, bytes.data(), &count, nullptr, err);
  FileClose(ref);
  PathFree(&path);
  return err;
}

std::int16_t LoadImportTransTable(ConstStr255Param tableName) {
  return LoadInstance(ImportInstance(), tableName);
}

std::int16_t LoadExportTransTable(ConstStr255Param tableName) {
  return LoadInstance(ExportInstance(), tableName);
}

std::int16_t ParseTransTableLine(ConstStr255Param line, std::uint8_t* source, std::uint8_t* target,
                                 bool* hasTarget) {
  Str255 trimmed;
  PStrCopy(trimmed, line);
  TrimPStr(trimmed);
  const unsigned char* begin = trimmed + 1;
  const unsigned char* end = begin + trimmed[0];
  const unsigned char* tab = nullptr;
  for (const unsigned char* p = begin; p != end; ++p) {
    if (*p == '\t') tab = p;
  }
  std::uint8_t sourceValue = 0;
  std::uint8_t targetValue = 0;
  bool withTarget = false;
  if (tab == nullptr) {
    if (!ParseToken(begin, end, &sourceValue)) return -1;
  } else {
    if (tab == begin || !ParseToken(begin, tab, &sourceValue)) return -1;
    if (tab + 1 != end) {
      if (!ParseToken(tab + 1, end, &targetValue)) return -1;
      withTarget = true;
    }
  }
  *source = sourceValue;
  *hasTarget = withTarget;
  if (withTarget) *target = targetValue;
  return 0;
}

std::int16_t ParseHexByte(ConstStr255Param token, std::uint8_t* value) {
  if (token[0] != 3 || token[1] != '$') return -1;
  const int high = HexValue(token[2]);
  const int low = HexValue(token[3]);
  if (high < 0 || low < 0) return -1;
  *value = static_cast<std::uint8_t>(high * 16 + low);
  return 0;
}

void ApplyTransTable(const TransTable& table, void* bytes, std::int32_t* length) {
  if (table.name[0] == 0) return;
  if (*length < 1) {
    *length = 0;
    return;
  }
  unsigned char* data = static_cast<unsigned char*>(bytes);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < *length; ++i) {
    const unsigned char b = data[i];
    if (table.keep[b] != 0) data[kept++] = table.map[b];
  }
  *length = kept;
}

void ApplyImportTransTable(void* bytes, std::int32_t* length) {
  ApplyTransTable(ImportTransTable(), bytes, length);
}

void ApplyExportTransTable(void* bytes, std::int32_t* length) {
  ApplyTransTable(ExportTransTable(), bytes, length);
}

std::int16_t GetTransTableFilePathC(ConstStr255Param tableName, char** out, std::int16_t err) {
  if (err != 0) return err;
  const std::string platformPath = PMString(TablePath(tableName)).GetPlatformString();
  char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(platformPath.size() + 1)));
  *out = block;
  if (block == nullptr) return kMemFullErr;
  std::memcpy(block, platformPath.c_str(), platformPath.size() + 1);
  return 0;
}
