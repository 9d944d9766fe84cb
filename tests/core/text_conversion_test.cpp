/*
 * Checks conversions between host strings, length-prefixed strings, C strings, UTF-8, UTF-16 and
 * Windows-1252 platform bytes, and the detection of a buffer's encoding. Many tests run a table of
 * inputs and results that covers cuts, malformed sequences and thresholds. Tests that compose
 * accents or convert buffers use a fixture with a test session, whose memory service counts live
 * blocks and can make allocations fail. Buffer conversions take the pointer and the count by
 * address and replace both on success, so those tests also follow who owns which block.
 */
#include "core/text_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"

namespace {

using namespace std::string_literals;

class TextConversionSessionTest : public ::testing::Test {
 protected:
  host::MemoryService& Memory() { return session_.memory(); }

  // A pointer block holding the bytes, as the buffer conversions expect.
  char* Block(const std::string& bytes) {
    // The caller owns the block and frees whichever pointer the conversion leaves. EXPECT is used
    // because the ASSERT macros do not compile in a function that returns a value.
    auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(bytes.size())));
    EXPECT_NE(block, nullptr);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
  }

  host::testing::TestSession session_;
};

// --- Host strings and UTF-8 -------------------------------------------------------------

TEST(PMStringToPStringTest, StoresUtf8CutToSize) {
  // The size includes the length byte: 4 leaves room for three text bytes, so "abcdef" is stored
  // as "abc" with result -1, while an exact fit returns 0. A length byte holds at most 255, hence
  // the cases around size 256.
  struct Case {
    std::string text;
    std::int32_t size;
    std::string stored;
    std::int16_t result;
  } cases[] = {
      {"abcdef", 4, "abc", -1},
      {"abc", 4, "abc", 0},
      {"", 1, "", 0},
      {"a", 1, "", -1},
      {"\xC3\xA9", 2, "\xC3", -1},  // the cut falls inside the character
      {"caf\xC3\xA9 \xE2\x82\xAC", 256, "caf\xC3\xA9 \xE2\x82\xAC", 0},
      {std::string(300, 'x'), 256, std::string(255, 'x'), -1},
      {std::string(255, 'x'), 256, std::string(255, 'x'), 0},
  };
  for (const auto& c : cases) {
    PStr buf("previous");
    EXPECT_EQ(PMStringToPString(PMString(c.text), buf, c.size), c.result)
        << c.text.size() << " bytes, size " << c.size;
    EXPECT_EQ(buf.Text(), c.stored) << c.text.size() << " bytes, size " << c.size;
  }
}

TEST(PStringToPMStringTest, ReadsBytesAsUtf8AndRoundTrips) {
  PMString host;
  // The letter e is written as \x65 because a plain e after \x9F would be read as another hex
  // digit of that escape.
  PStringToPMString(host, PStr("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"));
  EXPECT_EQ(host.Text(), u"Gr\u00FC\u00DFe \u20AC");
  PStr back;
  EXPECT_EQ(PMStringToPString(host, back, 256), 0);
  EXPECT_EQ(back.Text(), "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC");
}

TEST(PMStringToCStringTest, WritesAtMostSizeMinusOneBytesAndNul) {
  char buffer[16];
  // The filler shows how far the call writes: size 4 takes a, b, c and the terminator, and the
  // fifth byte must still be x. A string comparison would stop at the terminator, so memcmp is
  // used.
  std::memset(buffer, 'x', sizeof buffer);
  PMStringToCString(PMString("abcdef"), buffer, 4);
  EXPECT_EQ(std::memcmp(buffer, "abc\0x", 5), 0);
  PMStringToCString(PMString(u"\u20AC"), buffer, 16);
  EXPECT_STREQ(buffer, "\xE2\x82\xAC");
  PMStringToCString(PMString("abc"), buffer, 1);
  EXPECT_STREQ(buffer, "");
}

TEST(Utf8HostStringTest, LengthAndSetters) {
  // The last character is two UTF-16 units but four UTF-8 bytes, so a surrogate pair has to be
  // counted as one character.
  EXPECT_EQ(PMStringUtf8Length(PMString(u"a\u20AC\U0001F600")), 1 + 3 + 4);
  EXPECT_EQ(PMStringUtf8Length(PMString()), 0);
  PMString host;
  CStringToPMString("caf\xC3\xA9", host);
  EXPECT_EQ(host.Text(), u"caf\u00E9");
  StdStringToPMString("\xE2\x82\xAC!", host);
  EXPECT_EQ(host.Text(), u"\u20AC!");
}

TEST(WideTextTest, Utf8AndWideRoundTrip) {
  const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\\dir";
  std::u16string wide;
  bool ok = false;
  EXPECT_EQ(Utf8ToWide(wide, utf8, &ok), u"A\u00E9\u20AC\\dir");
  EXPECT_TRUE(ok);
  std::string back;
  EXPECT_EQ(WideToUtf8(back, wide), utf8);
  // Empty input succeeds, so only the flag tells it from a failed conversion, which also gives
  // empty text.
  EXPECT_EQ(Utf8ToWide(wide, "", &ok), u"");
  EXPECT_TRUE(ok);
}

TEST(WideTextTest, Utf8ThatDoesNotConvertGivesEmptyText) {
  // In turn: a lead byte cut off after valid text, a lone lead byte, an encoded surrogate, and
  // U+1F600, which is well-formed UTF-8 but needs two UTF-16 units and is refused as well.
  const std::string bad[] = {"ab\xE9", "\xC3", "\xED\xA0\x80", "\xF0\x9F\x98\x80"};
  for (const auto& text : bad) {
    // Both outputs start with the opposite value, so the call must set the flag and clear the
    // text. The valid "ab" of the first case is not kept.
    std::u16string wide = u"previous";
    bool ok = true;
    Utf8ToWide(wide, text, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_TRUE(wide.empty()) << text;
  }
}

// --- Composing accents --------------------------------------------------------------

using ComposeAccentedTest = TextConversionSessionTest;

TEST_F(ComposeAccentedTest, ComposesEveryTableEntry) {
  struct Group {
    const char* mark;
    const char* bases;
    const char* composed;  // UTF-8
  } groups[] = {
      {"\xCC\x80", "AEIOUaeiou", "ÀÈÌÒÙàèìòù"},
      {"\xCC\x81", "AEIOUaeiou", "ÁÉÍÓÚáéíóú"},
      {"\xCC\x82", "AEIOUaeiou", "ÂÊÎÔÛâêîôû"},
      {"\xCC\x83", "ANOano", "ÃÑÕãñõ"},
      {"\xCC\x88", "AEIOUYaeiouy", "ÄËÏÖÜŸäëïöüÿ"},
      {"\xCC\x8A", "Aa", "Åå"},
      {"\xCC\xA7", "Cc", "Çç"},
  };
  int entries = 0;
  for (const auto& g : groups) {
    std::string decomposed;
    for (const char* b = g.bases; *b; ++b) {
      decomposed.push_back(*b);
      decomposed += g.mark;
      ++entries;
    }
    PStr s(decomposed);
    ComposeAccentedPString(s);
    // The table is in UTF-8 but composing stores platform bytes, so the expected text is converted
    // before comparing.
    PMString expected(g.composed);
    EXPECT_EQ(s.Text(), expected.GetPlatformString()) << g.bases;
  }
  // The groups hold 10 + 10 + 10 + 6 + 12 + 2 + 2 entries.
  EXPECT_EQ(entries, 52);
}

TEST_F(ComposeAccentedTest, StoresResultInPlatformEncoding) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"e\xCC\x81", "\xE9"},
      {"caf\xC3\xA9", "caf\xE9"},  // already composed UTF-8
      {"Ye\xCC\x88s", "Y\xEBs"},
      {"Y\xCC\x88", "\x9F"},  // U+0178 is 0x9F in Windows-1252
      {"x\xCC\x81", "x?"},    // no composition; the mark has no byte
      {"plain text", "plain text"},
      {"e\xCC", "e?"},  // a cut mark is no composition
      {std::string(255, 'a'), std::string(255, 'a')},
  };
  for (const auto& c : cases) {
    PStr s(c.text);
    ComposeAccentedPString(s);
    EXPECT_EQ(s.Text(), c.expected) << c.text;
  }
  // Bytes past the length do not complete a composition.
  PStr stale("e\xCC\x81");
  // Shortens the text from 3 bytes to 2 while \x81 stays in storage behind it. Reading that byte
  // would give \xE9 instead of "e?".
  stale.bytes[0] = 2;
  ComposeAccentedPString(stale);
  EXPECT_EQ(stale.Text(), "e?");
  EXPECT_EQ(Memory().LiveBlocks(), 0u);
}

// --- Buffer conversions ---------------------------------------------------------------

using BufferConversionTest = TextConversionSessionTest;

TEST_F(BufferConversionTest, PlatformBufferBecomesUtf8) {
  // In Windows-1252 \xE9 is é and \x80 the euro sign, while \x81 has no character and becomes
  // U+0081. The result takes 1 + 2 + 3 + 2 = 8 bytes.
  char* buffer = Block("a\xE9\x80\x81");
  std::uint32_t count = 4;
  ConvertBufferToUtf8(&buffer, &count);
  ASSERT_EQ(count, 8u);
  EXPECT_EQ(std::string(buffer, count), "a\xC3\xA9\xE2\x82\xAC\xC2\x81");
  EXPECT_EQ(GetPtrSize(buffer), 8u);
  EXPECT_EQ(Memory().LiveBlocks(), 1u);  // the old block was freed
  DisposePtr(buffer);

  // Every byte survives the trip back through the host-string bridge.
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  buffer = Block(all);
  count = static_cast<std::uint32_t>(all.size());
  ConvertBufferToUtf8(&buffer, &count);
  PMString host;
  host.SetUtf8(std::string_view(buffer, count));
  EXPECT_EQ(host.GetPlatformString(), all);
  DisposePtr(buffer);
}

TEST_F(BufferConversionTest, PlatformBufferNullsAndFailedAllocation) {
  std::uint32_t count = 3;
  ConvertBufferToUtf8(nullptr, &count);
  char* none = nullptr;
  ConvertBufferToUtf8(&none, &count);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(count, 3u);

  char* buffer = Block("\xE9\xE9\xE9");
  char* const original = buffer;
  ConvertBufferToUtf8(&buffer, nullptr);
  EXPECT_EQ(buffer, original);
  // Zero makes the very next allocation fail. The old block must then stay in place unchanged,
  // because the caller still owns it and frees it.
  Memory().FailAllocations(0);
  ConvertBufferToUtf8(&buffer, &count);
  Memory().FailAllocations(std::nullopt);
  EXPECT_EQ(buffer, original);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buffer, 3), "\xE9\xE9\xE9");
  DisposePtr(buffer);
}

TEST_F(BufferConversionTest, Utf8BufferKeepsCodePointsBelow256) {
  // \xC3\x41 shows the arithmetic: the lead byte gives 3, shifted six bits to \xC0, and the low
  // six bits of \x41 add 1, making \xC1. This does not undo ConvertBufferToUtf8, which turns \x80
  // into the euro sign that is dropped here.
  struct Case {
    std::string utf8;
    std::string platform;
  } cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC", "a\xE9"},  // the euro sign is dropped
      {"\xC3\x41", "\xC1"},                // a following byte is not checked
      {"\x80\xBF\xF8\xFF", "\x80\xBF\xF8\xFF"},
      {"\xC2\x80", "\x80"},  // U+0080 becomes the byte of its value
      {"x\xF0\x9F\x98\x80y", "xy"},
      {"a\xC3", "a"},  // cut off by the end
      {"a\xE2\x82", "a"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char* buffer = Block(c.utf8);
    std::uint32_t count = static_cast<std::uint32_t>(c.utf8.size());
    ConvertUtf8BufferToPlatform(&buffer, &count);
    EXPECT_EQ(std::string(buffer ? buffer : "", count), c.platform) << c.utf8;
    DisposePtr(buffer);
  }
  EXPECT_EQ(Memory().LiveBlocks(), 0u);
}

TEST_F(BufferConversionTest, Utf8BufferNullAndFailedAllocation) {
  std::uint32_t count = 2;
  ConvertUtf8BufferToPlatform(nullptr, &count);
  char* none = nullptr;
  ConvertUtf8BufferToPlatform(&none, &count);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(count, 2u);

  char* buffer = Block("\xC3\xA9");
  char* const original = buffer;
  Memory().FailAllocations(0);
  ConvertUtf8BufferToPlatform(&buffer, &count);
  Memory().FailAllocations(std::nullopt);
  EXPECT_EQ(buffer, original);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer, 2), "\xC3\xA9");
  DisposePtr(buffer);
}

// --- Encoding detection -----------------------------------------------------------------

TEST(EncodingDetectorTest, Defaults) {
  EncodingDetector settings;
  EXPECT_EQ(settings.nullSuggestsBinary, 1);
  // Both limits are shares of zero bytes, measured at the offsets where a byte order would have
  // them and where it would not.
  EXPECT_EQ(settings.utf16ExpectedNullPercent, 70u);
  EXPECT_EQ(settings.utf16UnexpectedNullPercent, 10u);
}

TEST(DetectTextEncodingTest, TableOfBuffers) {
  // The s suffix keeps zero bytes that would otherwise end the string, and some literals are split
  // so that letters are not read as hex digits. ASCII text in UTF-16 has its zeros at odd offsets
  // when little-endian and at even ones when big-endian. "A\0B\0C\0D\0" has them at all four odd
  // offsets, 100 % against the 70 % limit, and at no even offset.
  struct Case {
    std::string bytes;
    DetectedEncoding expected;
  } cases[] = {
      {"", kEncodingAscii},
      {"\xEF\xBB\xBF"
       "caf\xE9 \xFF",
       kEncodingUtf8Bom},           // the rest need not be UTF-8
      {"\xEF\xBB", kEncodingUtf8},  // no mark: a cut sequence
      {"\xFF\xFE"
       "A\0"s,
       kEncodingUtf16LeBom},
      {"\xFF\xFE\0\0"s, kEncodingUtf16LeBom},  // a UTF-32 mark reads as UTF-16
      {"\xFE\xFF\0A"s, kEncodingUtf16BeBom},
      {"plain text\r\n", kEncodingAscii},
      {"\x63\x61\x66\xC3\xA9", kEncodingUtf8},
      {"\x63\x61\x66\xE9\x20", kEncodingAnsi},
      {"\x41\x42\xC3", kEncodingAscii},     // ends in a lone lead byte
      {"\xC3\xA9\x41\xC3", kEncodingUtf8},  // cut off after earlier UTF-8
      {"\xF0\x9F\x98\x80", kEncodingUtf8},
      {"\xC0\x80", kEncodingAnsi},  // overlong lead
      {"\xF5\x80\x80\x80", kEncodingAnsi},
      {"\x41\x00\x0D\x00\x0A\x00"s, kEncodingUtf16Le},
      {"\x00\x41\x00\x0D"s, kEncodingUtf16Be},
      {"A\0B\0C\0D\0"s, kEncodingUtf16Le},  // no line ends: by the zero shares
      {"\0A\0B\0C\0D"s, kEncodingUtf16Be},
      {"\r\0\0\r"s, kEncodingNone},  // both line-end kinds: no answer from them
      {"abc\0def"s, kEncodingNone},
      {"\xE9\x01\x02", kEncodingAnsi},
  };
  const EncodingDetector settings;
  for (const auto& c : cases) {
    EXPECT_EQ(
        DetectTextEncoding(settings, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())),
        c.expected)
        << ::testing::PrintToString(c.bytes);
  }
}

TEST(DetectTextEncodingTest, SettingsChangeTheAnswers) {
  EncodingDetector textNulls;
  // With zero bytes allowed, \xE9 decides: the d after it is no continuation byte, so the buffer
  // is not UTF-8 and counts as ANSI.
  textNulls.nullSuggestsBinary = 0;
  const std::string withNull =
      "abc\0\xE9"
      "def"s;
  EXPECT_EQ(DetectTextEncoding(textNulls, withNull.data(), 8), kEncodingAnsi);
  // With zero bytes taken as text, UTF-16 of ASCII passes the UTF-8 test.
  const std::string utf16 = "A\0\r\0"s;
  EXPECT_EQ(DetectTextEncoding(textNulls, utf16.data(), 4), kEncodingAscii);

  EncodingDetector strict;
  strict.utf16ExpectedNullPercent = 100;  // a share is never above 100 %
  // Without line ends only the zero shares can decide, and 100 % does not exceed 100.
  const std::string noLineEnds = "A\0B\0C\0D\0"s;
  EXPECT_EQ(DetectTextEncoding(strict, noLineEnds.data(), 8), kEncodingNone);

  // Three zeros in eight bytes at odd offsets: 75 % against 70 % expected.
  const std::string mostlyLe = "A\0B\0C\0DE"s;
  EXPECT_EQ(DetectTextEncoding(EncodingDetector(), mostlyLe.data(), 8), kEncodingUtf16Le);
  EncodingDetector higher;
  higher.utf16ExpectedNullPercent = 75;  // must be exceeded, not met
  EXPECT_EQ(DetectTextEncoding(higher, mostlyLe.data(), 8), kEncodingNone);
}

}  // namespace
