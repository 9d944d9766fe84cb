/*
 * Checks how a PMString is written to a memory stream and read back through the one ReadWrite
 * method, whose direction depends on the stream it is given. Written bytes are compared with a
 * literal and read into strings with old contents, and damaged byte sequences are given to the
 * reading side alone.
 */
#include "host/base/pm_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/pm_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(const PMString& text) {
  MemoryWriteStream out;
  // ReadWrite also serves for reading, so it is called on a copy of the const parameter.
  PMString copy = text;
  copy.ReadWrite(&out);
  return out.Bytes();
}

TEST(PMStringStreamTest, TheStreamFormIsACountOfUnitsAndTheUnitsLittleEndian) {
  // A NUL inside and a surrogate pair travel as units like any other.
  const PMString text(std::u16string(u"A\0\U0001F600", 4));
  const Bytes bytes = Written(text);
  // Four units give the count 4, 0, 0, 0. U+1F600 is the pair D83D DE00, low byte first 3D D8 00
  // DE.
  EXPECT_EQ(bytes, (Bytes{4, 0, 0, 0, 'A', 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}));

  // Two strings back to back, the empty one among them, read back in order.
  MemoryWriteStream out;
  PMString first = text, second;
  first.ReadWrite(&out);
  second.ReadWrite(&out);
  MemoryReadStream in(out.Bytes().data(), out.Bytes().size());
  // The old contents show that a read replaces them, even by an empty string.
  PMString readFirst("old"), readSecond("old");
  readFirst.ReadWrite(&in);
  readSecond.ReadWrite(&in);
  EXPECT_EQ(readFirst, text);
  EXPECT_TRUE(readSecond.IsEmpty());
  EXPECT_EQ(in.GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(in.GetPosition(), static_cast<std::int64_t>(out.Bytes().size()));
}

TEST(PMStringStreamTest, ADamagedCountFailsTheStreamWithoutReadingPastIt) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"one unit short", {3, 0, 0, 0, 'a', 0, 'b', 0}},
      {"half a unit left", {1, 0, 0, 0, 'a'}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
      {"the largest count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}},
      {"the count cut short", {1, 0}},
      {"nothing at all", {}},
  };
  for (const Case& c : cases) {
    MemoryReadStream in(c.bytes.data(), c.bytes.size());
    PMString text("kept?");
    text.ReadWrite(&in);
    EXPECT_TRUE(text.IsEmpty()) << c.name;
    EXPECT_EQ(in.GetStreamState(), IPMStream::kStreamStateFailure) << c.name;
    EXPECT_LE(in.GetPosition(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
  }
}

}  // namespace
