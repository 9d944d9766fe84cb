// The fonts embedded in a PostScript file as DSC resources, each cut out into a ".pfa" file
// of its own in a folder, and listed for the module that asked for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_layer.h"
#include "core/pstring.h"

// One font found. The list goes back to the module that asked for the fonts, so the layout
// is part of the message format; that module owns the nodes (pointer blocks, zero-filled)
// and frees them.
struct FoundFontNode {
  std::uint32_t status;  // kFontFileWritten, or kFontFileNotWritten
  char fontName[64];     // NUL-terminated: the text after the resource marker, cut to 63 bytes
  char fileName[64];     // NUL-terminated: the name of the font file in the folder
  std::uint8_t zero[4];
  FoundFontNode* next;  // null at the end
};
static_assert(offsetof(FoundFontNode, fontName) == 4);
static_assert(offsetof(FoundFontNode, fileName) == 68);
static_assert(offsetof(FoundFontNode, next) == 136);
static_assert(sizeof(FoundFontNode) == 144);

inline constexpr std::uint32_t kFontFileWritten = 1;
inline constexpr std::uint32_t kFontFileNotWritten = 3;

// The marker lines of a font resource.
inline constexpr const char* kFontResourceBegin = "%%BeginResource: font ";
inline constexpr const char* kFontResourceEnd = "%%EndResource";

// The scan buffer's bounds: three quarters of the free physical memory, never more than
// kScanBufferMax (a larger block gains nothing and, zero-filled, can starve the host), and
// nothing below kScanBufferMin, nor when a quarter of the free memory is below it.
inline constexpr std::int32_t kScanBufferMin = 100000;
inline constexpr std::int32_t kScanBufferMax = 8 * 1024 * 1024;
// The font name's file name is cut to this many bytes before its suffix and ".pfa".
inline constexpr std::size_t kFontFileStemMax = 59;

// A zero-filled pointer block sized as above (*size its size), or null (*size 0).
void* AllocScanBuffer(std::int32_t* size);

// When the file exists, its fonts are extracted into the folder (null: the file's own
// folder) and appended to the list whose head is *list (which may hold nodes already);
// *count grows by the fonts found. Given a progress text, the progress window shows the
// scan under it, set to message 218 with the font's name for "^1". With deleteSource set the file
// is deleted afterwards when the scan answered 0 (a failed scan keeps the fonts it could not cut
// out). Answers 0 for a missing file, else as
// ExtractFontResources.
std::int16_t ExtractPostScriptFonts(const char* path, const char* folder, StringPtr progressText,
                                    FoundFontNode** list, std::uint8_t deleteSource,
                                    std::uint32_t* count);
// The scan itself: -1 when no scan buffer can be had (no file touched), the open error of
// the file, or the first font file's write error (the scan stops there); else 0. A resource
// without its end marker keeps its node with kFontFileNotWritten and no file. A font whose
// name was already written in this scan is written as "<name>-2.pfa", "-3" and so on.
std::int16_t ExtractFontResources(const char* path, const char* folder, StringPtr progressText,
                                  FoundFontNode** list, std::uint32_t* count);
// The position of the pattern's first byte at or after the file's position, or -1; reads
// overlap by the pattern's length so that a pattern across two reads is found.
std::int32_t FindInFile(FileRefNum file, ConstStr255Param pattern, std::uint8_t* buffer,
                        std::int32_t bufferSize);
// Copies the bytes [start, end) of the source into the file at outputPath, made or written
// over and cut to what was written. Without a buffer one is had as the scan buffer is. -1
// for a bad range or no buffer; else 0 or the file error.
std::int16_t WriteFontFile(FileRefNum source, const char* outputPath, std::uint8_t* buffer,
                           std::int32_t bufferSize, std::int32_t start, std::int32_t end);
