// The quick setup: turns a delimited data file into a working record definition in one
// pass. Here so far: reading a file into memory and classifying its text encoding, which
// the data side uses too when it opens text files.
#pragma once

#include <cstdint>

// The file cannot be opened; the system's text of the reason is the pending error's
// argument.
inline constexpr std::int16_t kReadFileOpenErr = 205;
inline constexpr std::int16_t kReadFileMemoryErr = 30;

// Reads at most `length` bytes (the whole file for -1) of the file at the NUL-terminated
// path into a new pointer block that the caller frees; the block is never larger than the
// file. *bytesRead is the number of bytes
// read. Errors: kReadFileOpenErr, kReadFileMemoryErr, and the file layer's errors of
// measuring and reading the file (after a failed read *buffer is null).
std::int16_t ReadFileToBuffer(const char* path, std::int32_t length, std::uint32_t* bytesRead,
                              void** buffer, std::int16_t err);

// The classes of ClassifyDataFileEncoding.
inline constexpr std::int32_t kFileEncodingNone = -1;  // no text, or binary
inline constexpr std::int32_t kFileEncodingAscii = 0;
inline constexpr std::int32_t kFileEncodingUtf8 = 1;   // with or without byte-order mark
inline constexpr std::int32_t kFileEncodingUtf16 = 2;  // either order, with or without mark
inline constexpr std::int32_t kFileEncodingAnsi = 4;

// Runs the text-encoding detector over the bytes and answers its class in *encoding.
// Always true.
bool ClassifyDataFileEncoding(const void* buffer, std::uint32_t length, std::int32_t* encoding);
