// The table's data-tag property for scripts: 'QVta' on the table script object, answered by
// the script provider class kQVLTableTagScriptProviderBoss. Its value is a list of two
// strings: the tag's stamp as a signed decimal number, and its data in hexadecimal (two
// upper-case digits per byte, no separators). Reading a table without tag data answers no
// value. Writing sets the tag (owner "Rastelmo", the strings of the variable-data
// descriptor) with the stamp and data given; data that decodes to no bytes leaves the
// table as it was.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/base/pm_string.h"

inline constexpr ScriptID kQVLTableTagScriptProperty{FourCharCode("QVta")};

// Decodes hexadecimal text (digits of either case; blanks, tabs, CRs and LFs skipped
// anywhere, even inside a byte) into a new pointer block the caller frees. Answers 0 with
// the block (empty for a text without digits), 0 with no block for an odd number of digits,
// or 1 with no block for any other character.
std::int32_t HexTextToBlock(const PMString& text, void** block);
// The bytes as two upper-case hexadecimal digits each.
PMString BlockToHexText(const void* data, std::int32_t size);
