/*
 * Both look-ups walk the table from its start and take a stored name through EntryName, which
 * keeps an oversized length byte from reading past the slot.
 */
#include "data/field_table.h"

#include <cstring>

namespace {

// The entry's name, read no further than its 32-byte slot.
void EntryName(const FieldEntry& entry, unsigned char* out) {
  // A length byte of 40 becomes 31, so out needs at most 32 bytes.
  const std::size_t length =
      entry.name[0] < sizeof(entry.name) ? entry.name[0] : sizeof(entry.name) - 1;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, entry.name + 1, length);
}

}  // namespace

std::int16_t FieldNumberByName(const FieldEntry* table, ConstStr255Param name,
                               std::uint16_t* number, std::int16_t err) {
  if (err != 0) return err;
  *number = kNoFieldNumber;
  unsigned char entryName[32];
  for (std::int32_t i = 0; i < kMaxFields && table[i].name[0] != 0; ++i) {
    EntryName(table[i], entryName);
    // EqualPStrings answers 0 for a match.
    if (EqualPStrings(entryName, name) == 0) {
      *number = table[i].number;
      break;
    }
  }
  return 0;
}

std::int16_t FieldNameByNumber(const FieldEntry* table, std::int16_t number, StringPtr name,
                               std::uint8_t* beyondLastField, std::int16_t err) {
  if (err != 0) return err;
  name[0] = 0;
  bool found = false;
  std::int32_t highest = 0;
  // No break at a match, since highest needs the whole table: with numbers 1, 2 and 5, asking for
  // 3 gives an empty name and flag 0, asking for 6 flag 1.
  for (std::int32_t i = 0; i < kMaxFields && table[i].name[0] != 0; ++i) {
    if (table[i].number > highest) highest = table[i].number;
    if (!found && table[i].number == number) {
      EntryName(table[i], name);
      found = true;
    }
  }
  *beyondLastField = number <= 0 || number > highest ? 1 : 0;
  return 0;
}
