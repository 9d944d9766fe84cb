#include "run/postscript_fonts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/messages.h"
#include "core/progress.h"
#include "data/index_file.h"

namespace {

constexpr std::int32_t kFontNameReadMax = 255;
constexpr std::int32_t kFontScanMessage = 218;

// A length-prefixed copy of the text, cut to 255 bytes.
void ToPascal(std::string_view text, Str255 out) {
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  out[0] = static_cast<std::uint8_t>(length);
  std::memcpy(out + 1, text.data(), length);
}

// The length of text cut to at most max bytes, never inside a UTF-8 character.
std::size_t CutAtCharacter(std::string_view text, std::size_t max) {
  std::size_t length = std::min(text.size(), max);
  while (length > 0 && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  return length;
}

bool SameFileName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// The font file's name: the font name as a name inside the folder, told apart by "-2", "-3"
// ... from the names already written in this scan (the file system may ignore case).
std::string FontFileName(std::string_view fontName, const std::vector<std::string>& written) {
  Str255 name;
  ToPascal(fontName, name);
  char stem[kFontFileStemMax + 1];
  MakeIndexFileName(name, stem, static_cast<std::int32_t>(sizeof stem));
  const std::string_view whole(stem);
  const auto taken = [&](const std::string& candidate) {
    return std::any_of(written.begin(), written.end(),
                       [&](const std::string& w) { return SameFileName(w, candidate); });
  };
  std::string candidate = std::string(whole) + ".pfa";
  for (int n = 2; taken(candidate); ++n) {
    const std::string suffix = "-" + std::to_string(n);
    candidate =
        std::string(whole.substr(0, CutAtCharacter(whole, kFontFileStemMax - suffix.size())));
    candidate += suffix + ".pfa";
  }
  return candidate;
}

void CopyCut(char (&field)[64], std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), length);
  field[length] = 0;
}

// The progress text names the font being cut out; the window shows how far the scan is.
void SetScanProgressText(StringPtr text, const Str255 fontName) {
  if (!text) return;
  VORAGetMessageString(text, kFontScanMessage);
  VORAReplaceCaretArgs(text, fontName, nullptr, nullptr);
}
void ShowScanProgress(ConstStr255Param text, std::int64_t position, std::uint32_t length) {
  if (!text) return;
  const std::int64_t percent = length == 0 ? 100 : position * 100 / length;
  ShowProgress(text, static_cast<std::int16_t>(percent), 1, 0, 0, 0);
}

// The font name: the bytes after the marker up to the end of its line.
std::string ReadFontName(FileRefNum file, std::int32_t at) {
  std::uint8_t bytes[kFontNameReadMax];
  std::int32_t count = kFontNameReadMax;
  std::int16_t err = FileSetPos(file, kFilePosFromStart, at, nullptr, 0);
  err = FileRead(file, bytes, &count, nullptr, err);
  if (err != 0) return {};
  const auto* end = std::find_if(bytes, bytes + count, [](std::uint8_t b) { return b < 32; });
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
}

}  // namespace

void* AllocScanBuffer(std::int32_t* size) {
  *size = 0;
  const std::int32_t free = FreeMem();
  std::int32_t want = std::min(free - free / 4, kScanBufferMax);
  if (want < kScanBufferMin || free / 4 < kScanBufferMin) return nullptr;
  void* block = nullptr;
  while ((block = NewPtrClear(want)) == nullptr) {
    want /= 2;
    if (want < kScanBufferMin) return nullptr;
  }
  std::int32_t after = FreeMem();
  if (after < kScanBufferMin) after = FreeMem();
  if (after < kScanBufferMin) {
    DisposePtr(block);
    return nullptr;
  }
  *size = want;
  return block;
}

std::int32_t FindInFile(FileRefNum file, ConstStr255Param pattern, std::uint8_t* buffer,
                        std::int32_t bufferSize) {
  const std::int32_t patternLength = pattern[0];
  // Each read must move on past the overlap it keeps.
  if (patternLength == 0 || bufferSize <= patternLength) return -1;
  const std::string_view wanted(reinterpret_cast<const char*>(pattern + 1),
                                static_cast<std::size_t>(patternLength));
  for (;;) {
    std::uint32_t position = 0;
    if (FileGetPos(file, &position, nullptr, 0) != 0) return -1;
    std::int32_t count = bufferSize;
    if (FileRead(file, buffer, &count, nullptr, 0) != 0 || count == 0) return -1;
    if (count >= patternLength) {
      const std::string_view read(reinterpret_cast<const char*>(buffer),
                                  static_cast<std::size_t>(count));
      const std::size_t found = read.find(wanted);
      if (found != std::string_view::npos) return static_cast<std::int32_t>(position + found);
    }
    if (count < bufferSize) return -1;
    if (FileSetPos(file, kFilePosFromCurrent, -patternLength, nullptr, 0) != 0) return -1;
  }
}

std::int16_t WriteFontFile(FileRefNum source, const char* outputPath, std::uint8_t* buffer,
                           std::int32_t bufferSize, std::int32_t start, std::int32_t end) {
  if (start < 0 || end < 0 || start >= end) return -1;
  std::uint8_t* owned = nullptr;
  if (!buffer) {
    owned = static_cast<std::uint8_t*>(AllocScanBuffer(&bufferSize));
    if (!owned) return -1;
    buffer = owned;
  }
  std::int16_t sys = 0;
  std::int16_t err = FileCreate(outputPath, kFileCreator, kFileTypeText, &sys, 0);
  const bool created = err == 0;
  if (err != 0 && sys != EEXIST) {
    DisposePtr(owned);
    return err;
  }
  FileRefNum output = kNoFileRef;
  err = FileOpen(outputPath, kFilePermReadWrite, &output, &sys, 0);
  if (err != 0) {
    // Only the file made here goes; one that was there already is not this scan's to drop.
    if (created) FileDelete(outputPath, nullptr, 0);
    DisposePtr(owned);
    return err;
  }
  err = FileSetPos(source, kFilePosFromStart, start, &sys, 0);
  std::int32_t left = end - start;
  std::uint32_t written = 0;
  while (err == 0 && left > 0) {
    std::int32_t count = std::min(left, bufferSize);
    err = FileRead(source, buffer, &count, &sys, 0);
    if (err != 0 || count == 0) break;
    const bool atEnd = sys == kFileSysEOF;
    err = FileWrite(output, buffer, &count, &sys, 0);
    written += static_cast<std::uint32_t>(count);
    left -= count;
    if (atEnd) break;
  }
  // A longer file of the same name keeps nothing of its old tail.
  err = FileSetEOF(output, written, nullptr, err);
  FileClose(output);
  DisposePtr(owned);
  return err;
}

std::int16_t ExtractFontResources(const char* path, const char* folder, StringPtr progressText,
                                  FoundFontNode** list, std::uint32_t* count) {
  std::int32_t bufferSize = 0;
  auto* buffer = static_cast<std::uint8_t*>(AllocScanBuffer(&bufferSize));
  if (!buffer) return -1;
  FileRefNum file = kNoFileRef;
  std::int16_t pending = FileOpen(path, kFilePermRead, &file, nullptr, 0);
  if (pending != 0) {
    DisposePtr(buffer);
    return pending;
  }
  std::uint32_t length = 0;
  pending = FileGetEOF(file, &length, nullptr, 0);

  FoundFontNode* ownList = nullptr;
  FoundFontNode** tail = list ? list : &ownList;
  while (*tail) tail = &(*tail)->next;

  Str255 begin;
  Str255 endMarker;
  ToPascal(kFontResourceBegin, begin);
  ToPascal(kFontResourceEnd, endMarker);
  std::string folderPath = folder ? folder : "";
  if (folderPath.empty() || folderPath.back() != '\\') folderPath += '\\';
  std::vector<std::string> written;
  std::uint32_t found = 0;
  while (pending == 0) {
    const std::int32_t start = FindInFile(file, begin, buffer, bufferSize);
    if (start < 0) break;
    const std::string fontName = ReadFontName(file, start + begin[0]);
    Str255 shownName;
    ToPascal(fontName, shownName);
    SetScanProgressText(progressText, shownName);
    ShowScanProgress(progressText, start, length);

    auto* node = static_cast<FoundFontNode*>(NewPtrClear(sizeof(FoundFontNode)));
    if (!node) {
      pending = kMemFullErr;
      break;
    }
    node->status = kFontFileWritten;
    CopyCut(node->fontName, fontName);
    const std::string fileName = FontFileName(fontName, written);
    CopyCut(node->fileName, fileName);
    *tail = node;
    tail = &node->next;
    ++found;

    pending = FileSetPos(file, kFilePosFromStart, start, nullptr, 0);
    const std::int32_t end = pending == 0 ? FindInFile(file, endMarker, buffer, bufferSize) : -1;
    if (end < 0) {
      node->status = kFontFileNotWritten;
      break;
    }
    const std::int16_t copied =
        WriteFontFile(file, (folderPath + fileName).c_str(), buffer, bufferSize, start, end);
    if (copied != 0) {
      node->status = kFontFileNotWritten;
      pending = copied;
    } else {
      written.push_back(fileName);
    }
    pending = FileSetPos(file, kFilePosFromStart, end, nullptr, pending);
    ShowScanProgress(progressText, end, length);
  }
  ShowScanProgress(progressText, length, length);
  if (count) *count += found;
  FileClose(file);
  DisposePtr(buffer);
  while (ownList) {
    FoundFontNode* next = ownList->next;
    DisposePtr(ownList);
    ownList = next;
  }
  return pending;
}

std::int16_t ExtractPostScriptFonts(const char* path, const char* folder, StringPtr progressText,
                                    FoundFontNode** list, std::uint8_t deleteSource,
                                    std::uint32_t* count) {
  if (!path || !FileExists(path)) return 0;
  char parent[4096] = {};
  if (!folder || folder[0] == '\0') {
    GetParentFolderPath(path, parent, static_cast<std::int32_t>(sizeof parent));
    folder = parent;
  }
  const std::int16_t answer = ExtractFontResources(path, folder, progressText, list, count);
  // A scan that failed leaves the file, whose fonts would otherwise be lost.
  if (deleteSource && answer == 0) FileDelete(path, nullptr, 0);
  return answer;
}
