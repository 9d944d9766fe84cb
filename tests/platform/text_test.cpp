/*
 * Checks the conversions between code page 1252, UTF-8 and UTF-16. The ordinary converters accept
 * any input and put a mark where something cannot be expressed: '?' in code page text and U+FFFD
 * in Unicode text. The strict ones return false for the same malformed input and leave the output
 * string alone. The tables therefore run the same texts through both kinds.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

TEST(Cp1252Test, EveryByteRoundTripsThroughItsOwnUnit) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));

  const std::u16string text = Cp1252ToUtf16(bytes);
  // Byte 0 is among the input, so the size also shows that a zero does not end the text. The set
  // below shows that no two bytes share a unit, without which the way back would be ambiguous.
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(std::set<char16_t>(text.begin(), text.end()).size(), 256u);
  EXPECT_EQ(Utf16ToCp1252(text), bytes);
}

TEST(Cp1252Test, MapsTheCodePageTable) {
  struct Case {
    std::uint8_t byte;
    char16_t unit;
  };
  // Below 0x80 and from 0xA0 up, byte and unit have the same number. Between them the code page
  // has its own characters, such as 0x80 for the euro sign U+20AC.
  const Case cases[] = {
      {0x00, 0x0000},
      {0x41, 0x0041},
      {0x7F, 0x007F},
      {0x80, 0x20AC},
      {0x82, 0x201A},
      {0x8A, 0x0160},
      {0x8C, 0x0152},
      {0x8E, 0x017D},
      {0x91, 0x2018},
      {0x96, 0x2013},
      {0x99, 0x2122},
      {0x9C, 0x0153},
      {0x9F, 0x0178},
      {0xA0, 0x00A0},
      {0xE9, 0x00E9},
      {0xFF, 0x00FF},
      // The bytes the code page leaves undefined stand for themselves.
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.byte});
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unit);
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp1252(c.unit, back));
    EXPECT_EQ(back, c.byte);
  }
}

TEST(Cp1252Test, UnitsWithoutAByteBecomeQuestionMarks) {
  // U+0080 and U+009F are controls that the code page gives other characters' bytes.
  for (char16_t unit : {u'\u0080', u'\u0085', u'\u009F', u'\u0100', u'\u4E2D', u'\uFFFD'}) {
    std::uint8_t byte = 0x55;
    EXPECT_FALSE(UnicodeToCp1252(unit, byte)) << std::hex << int{unit};
  }
  // The euro sign's byte 0x80 is written in octal because a hex escape would also take in the 'c'
  // after it.
  EXPECT_EQ(Utf16ToCp1252(u"a\u0100b\u20ACc"), "a?b\200c");
  // One character beyond the BMP is one '?'; a lone surrogate is one too.
  EXPECT_EQ(Utf16ToCp1252(u"x\U0001F600y"), "x?y");
  // The two halves are parted by 'y' and form no pair, so each becomes a question mark.
  EXPECT_EQ(Utf16ToCp1252(std::u16string{u'x', char16_t(0xD83D), u'y', char16_t(0xDE00)}), "x?y?");
}

struct Utf8Case {
  std::string utf8;
  std::u16string utf16;
};

TEST(UtfTest, ConvertsBothWays) {
  // The pair follows from U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give D83D
  // and whose lower ten bits 0x200 give DE00.
  const Utf8Case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xE2\x82\xAC 5", u"\u20AC 5"},
      {"\xF0\x9F\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xDE00)}},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    std::u16string strict;
    ASSERT_TRUE(Utf8ToUtf16Strict(c.utf8, strict));
    EXPECT_EQ(strict, c.utf16);
    std::string strict8;
    ASSERT_TRUE(Utf16ToUtf8Strict(c.utf16, strict8));
    EXPECT_EQ(strict8, c.utf8);
  }
}

TEST(UtfTest, MalformedUtf8IsReplacedByteByByte) {
  // One U+FFFD stands for each bad byte, not for each bad sequence, and reading starts again at
  // the next byte. In "\xE2\x82x" the two bytes give two marks and the 'x' survives.
  const Utf8Case cases[] = {
      {"a\377b", u"a\uFFFDb"},
      {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut short at the end
      {"\xE2\x82x", u"\uFFFD\uFFFDx"},                    // cut short before more text
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80\xC3\xA9", u"\uFFFD\u00E9"},                  // a stray continuation byte
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    std::u16string strict = u"kept";
    EXPECT_FALSE(Utf8ToUtf16Strict(c.utf8, strict));
    EXPECT_EQ(strict, u"kept");
  }
}

TEST(UtfTest, UnpairedSurrogatesBecomeReplacementsOrFailStrictly) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {{char16_t(0xD800)}, "\uFFFD"},
      {{u'a', char16_t(0xDC00), u'b'}, "a\uFFFDb"},
      {{char16_t(0xDE00), char16_t(0xD83D)}, "\uFFFD\uFFFD"},  // the pair in the wrong order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    std::string strict = "kept";
    EXPECT_FALSE(Utf16ToUtf8Strict(c.utf16, strict));
    // The caller's text must survive even when good characters come before the fault, as the 'a'
    // does in the second case.
    EXPECT_EQ(strict, "kept");
  }
}

}  // namespace
}  // namespace platform
