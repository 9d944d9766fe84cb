#include "dialogs/quick_setup_dialog.h"

#include <cstring>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "core/text_conversion.h"

namespace {

// The reason an open failed becomes the argument of the error the caller reports.
void SetErrorArgumentToSystemText(std::int16_t sys) {
  StringPtr argument = Globals().errorArgText;
  if (!argument) return;
  CToPStr(argument, std::strerror(sys));
}

}  // namespace

std::int16_t ReadFileToBuffer(const char* path, std::int32_t length, std::uint32_t* bytesRead,
                              void** buffer, std::int16_t err) {
  if (err != 0) return err;
  FileRefNum ref = kNoFileRef;
  std::int16_t sys = 0;
  if (FileOpen(path, kFilePermRead, &ref, &sys, 0) != kFileNoErr) {
    SetErrorArgumentToSystemText(sys);
    return kReadFileOpenErr;
  }
  std::uint32_t size = 0;
  const std::int16_t measured = FileGetEOF(ref, &size, &sys, 0);
  if (measured != kFileNoErr) {
    FileClose(ref);
    return measured;
  }
  // A file beyond what one block can hold is read as far as a block goes; a length beyond
  // the file asks for no more than the file holds.
  const std::int32_t whole = size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
  if (length == -1 || length > whole) length = whole;
  if (length < 0) length = 0;
  void* block = NewPtr(length);
  if (!block) {
    FileClose(ref);
    return kReadFileMemoryErr;
  }
  std::int32_t count = length;
  const std::int16_t read = FileRead(ref, block, &count, &sys, 0);
  FileClose(ref);
  if (read != kFileNoErr) {
    DisposePtr(block);
    *buffer = nullptr;
    return read;
  }
  *buffer = block;
  *bytesRead = static_cast<std::uint32_t>(count);
  return 0;
}

bool ClassifyDataFileEncoding(const void* buffer, std::uint32_t length, std::int32_t* encoding) {
  switch (DetectTextEncoding(EncodingDetector(), buffer, length)) {
    case kEncodingAscii:
      *encoding = kFileEncodingAscii;
      break;
    case kEncodingUtf8Bom:
    case kEncodingUtf8:
      *encoding = kFileEncodingUtf8;
      break;
    case kEncodingUtf16LeBom:
    case kEncodingUtf16Le:
    case kEncodingUtf16BeBom:
    case kEncodingUtf16Be:
      *encoding = kFileEncodingUtf16;
      break;
    case kEncodingAnsi:
      *encoding = kFileEncodingAnsi;
      break;
    default:
      *encoding = kFileEncodingNone;
      break;
  }
  return true;
}
