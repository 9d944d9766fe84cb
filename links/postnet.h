// The USPS POSTNET code of a ZIP code, as text for a PostNet bar font: "/" (the frame
// bar), the digits, the check digit, "/".
#pragma once

#include <cstdint>

// Value is a pointer block of length bytes; its digits (every other character is ignored)
// must number 5, 9 or 11. Replaces the block with the code and answers 0; otherwise the
// block becomes the bad-ZIP text, shown in an error alert when showAlert is set, and the
// answer is 65535. A value of 256 bytes or more is refused.
std::uint16_t EncodePostNet(char** value, std::uint32_t* length, std::int16_t showAlert);

// Replaces the pointer block *value by a new one holding the bytes and a NUL; the length
// excludes the NUL. When the new block cannot be had both stay as they were.
void ReplaceValueBlock(char** value, std::uint32_t* length, const unsigned char* bytes,
                       std::uint32_t count);
