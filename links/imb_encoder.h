// The USPS Intelligent Mail 4-state barcode: a 20-digit tracking code and a routing code of
// 0, 5, 9 or 11 digits become 65 bars, written as letters for a bar font ("F" full, "A"
// ascender only, "D" descender only, "T" tracker). The character tables are built on first
// use and kept for the process.
#pragma once

#include <cstdint>

// Result codes of the entry and of the encoding.
inline constexpr std::int32_t kIMbOk = 0;
inline constexpr std::int32_t kIMbSelfTestFailed = 1;
inline constexpr std::int32_t kIMbNoOutput = 2;
inline constexpr std::int32_t kIMbTableFailed = 4;
inline constexpr std::int32_t kIMbCodewordFailed = 5;
inline constexpr std::int32_t kIMbCharacterRange = 6;
inline constexpr std::int32_t kIMbNoTracking = 7;
inline constexpr std::int32_t kIMbNoRouting = 8;
inline constexpr std::int32_t kIMbTrackingLength = 9;
inline constexpr std::int32_t kIMbTrackingNotDigits = 10;
inline constexpr std::int32_t kIMbTrackingDigit2 = 11;
inline constexpr std::int32_t kIMbRoutingLength = 12;
inline constexpr std::int32_t kIMbRoutingNotDigits = 13;

inline constexpr std::int32_t kIMbBarCount = 65;
// The caller's output buffer holds the bars and a NUL.
inline constexpr std::int32_t kIMbOutputSize = kIMbBarCount + 1;

// Checks the codes and encodes them into output (at least kIMbOutputSize bytes). The first
// successful call runs the self-test of the published examples; a failed self-test is run
// again on the next call. Nothing is written to output unless the result is 0.
std::int32_t EncodeIntelligentMail(const char* tracking, const char* routing, char* output);

// The encoding itself, on codes the entry has checked: 0, 4, 5, 6 or 12.
std::int32_t EncodeIntelligentMailBars(const char* tracking, const char* routing, char* output);

// The 11-bit frame check sequence over the 13-byte binary value (generator 0xF35); of the
// first byte only its 6 low bits take part.
std::uint16_t IntelligentMailCrc11(const unsigned char* bytes);

// Fills table with the 13-bit values that have exactly n bits set: a value and its larger
// bit-reversed partner as a pair from the front, values equal to their reverse from the
// back. True when the two ends meet exactly (table full).
bool InitNof13Table(std::uint16_t* table, std::int32_t n, std::int32_t size);

// How many times the character tables were built in this process (tests: they are built once).
std::int32_t IntelligentMailTableBuildsForTesting();
