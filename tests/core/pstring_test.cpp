/*
 * Checks the Pascal-string helpers and their bridges to host strings, mostly by running tables of
 * cases through a function and comparing text and return value. Such a string has its length in
 * byte 0 and up to 255 bytes of text after it, so clipping, null pointers and bytes left behind
 * the length come up repeatedly. Destinations often start with other text, which exposes a helper
 * that wrote nothing where it should have. The tests of allocating bridges and packed lists use a
 * session fixture, because memory comes from the session.
 */
#include "core/pstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"

namespace {

using namespace std::string_literals;

// The memory layer allocates through the session's memory service, so the tests that
// allocate run inside a session.
class PStringSessionTest : public ::testing::Test {
 protected:
  // Lets a test make allocations fail and count the blocks that are still live.
  host::MemoryService& Memory() { return session_.memory(); }

  host::testing::TestSession session_;
};

// --- Copying and joining ----------------------------------------------------------------

TEST(PStrCopyTest, CopiesLengthAndTextAndReturnsLength) {
  PStr src("hello");
  // Longer than the source, so a copy that left the old length byte would be noticed.
  PStr dst("something longer");
  EXPECT_EQ(PStrCopy(dst, src), 5);
  EXPECT_EQ(dst.Text(), "hello");
  PStr full(std::string(255, 'z'));
  EXPECT_EQ(PStrCopy(dst, full), 255);
  EXPECT_EQ(dst.Text(), std::string(255, 'z'));
}

TEST(PStrCopyLimitTest, CopiesAtMostSizeMinusOneBytes) {
  // The size counts the length byte, so 4 leaves room for "abc". Sizes 1, 0 and -3 leave no room
  // for text and give an empty string, not the previous one.
  struct Case {
    std::int32_t size;
    std::string expected;
  } cases[] = {{4, "abc"}, {0, ""}, {1, ""}, {-3, ""}, {2, "a"}, {7, "abcdef"}, {256, "abcdef"}};
  for (const auto& c : cases) {
    PStr dst("previous");
    PStrCopyLimit(dst, PStr("abcdef"), c.size);
    EXPECT_EQ(dst.Text(), c.expected) << "size " << c.size;
  }
}

TEST(PStrCatTest, ClipsAt255Bytes) {
  std::string first(200, 'a');
  std::string second;
  // Repeating digits make the position visible: 200 bytes are taken, so the first 55 of these must
  // follow.
  for (int i = 0; i < 100; ++i) second.push_back(static_cast<char>('0' + i % 10));
  PStr dst(first);
  PStrCat(dst, PStr(second));
  EXPECT_EQ(dst.bytes[0], 255);
  EXPECT_EQ(dst.Text(), first + second.substr(0, 55));

  PStr full(std::string(255, 'x'));
  PStrCat(full, PStr("more"));
  EXPECT_EQ(full.Text(), std::string(255, 'x'));

  PStr ab("ab");
  PStrCat(ab, PStr("cd"));
  EXPECT_EQ(ab.Text(), "abcd");
}

TEST(PStrCatCStrTest, LooksAtNoMoreThan255SourceBytesAndClips) {
  std::string longText(300, 'q');
  longText[254] = 'E';  // the last byte taken
  PStr empty;
  PStrCatCStr(empty, longText.c_str());
  EXPECT_EQ(empty.Text(), longText.substr(0, 255));

  PStr nearlyFull(std::string(250, 'a'));
  PStrCatCStr(nearlyFull, "0123456789");
  // After 250 bytes five are free, so half of the ten digits fit.
  EXPECT_EQ(nearlyFull.Text(), std::string(250, 'a') + "01234");

  PStr untouched("keep");
  PStrCatCStr(untouched, nullptr);
  EXPECT_EQ(untouched.Text(), "keep");
  PStrCatCStr(nullptr, "x");  // does nothing
}

TEST(CToPStrTest, CopiesUpToNulAtMost255Bytes) {
  PStr dst;
  EXPECT_EQ(CToPStr(dst, "abc"), 3);
  EXPECT_EQ(dst.Text(), "abc");
  std::string longText(300, 'w');
  EXPECT_EQ(CToPStr(dst, longText.c_str()), 255);
  EXPECT_EQ(dst.Text(), std::string(255, 'w'));
  EXPECT_EQ(CToPStr(dst, ""), 0);
  EXPECT_EQ(dst.Text(), "");

  PStr keep("keep");
  // A null source returns 0 like the empty string above, but leaves the destination alone instead
  // of clearing it.
  EXPECT_EQ(CToPStr(keep, nullptr), 0);
  EXPECT_EQ(keep.Text(), "keep");
  EXPECT_EQ(CToPStr(nullptr, "abc"), 0);
}

TEST(PToCStrTest, CopiesTextAndNul) {
  char buffer[300];
  // The filler makes the five-byte comparison below also prove that the byte after the terminator
  // was not written.
  std::memset(buffer, 'x', sizeof buffer);
  PToCStr(buffer, PStr("abc"));
  EXPECT_EQ(std::memcmp(buffer, "abc\0x", 5), 0);
  PStr full(std::string(255, 'y'));
  PToCStr(buffer, full);
  EXPECT_EQ(std::string(buffer), std::string(255, 'y'));
  PToCStr(buffer, nullptr);  // does nothing
  EXPECT_EQ(std::string(buffer), std::string(255, 'y'));
  PToCStr(nullptr, full);
}

TEST(PStrUpperTest, ChangesOnlyAsciiLowerCaseLetters) {
  PStr all;
  all.bytes[0] = 255;
  // Places the byte values 1 to 255 at the positions of the same number, so that one call covers
  // them all.
  for (int i = 1; i <= 255; ++i) all.bytes[i] = static_cast<unsigned char>(i);
  PStr upper;
  PStrUpper(upper, all);
  ASSERT_EQ(upper.bytes[0], 255);
  for (int i = 1; i <= 255; ++i) {
    int expected = (i >= 'a' && i <= 'z') ? i - 32 : i;
    EXPECT_EQ(upper.bytes[i], expected) << "byte " << i;
  }
  // Source and destination may be the same string. The byte 0xE9 is a lower-case letter in
  // Windows-1252 but lies outside ASCII, so it stays.
  PStr inPlace("mIxEd \xE9");
  PStrUpper(inPlace, inPlace);
  EXPECT_EQ(inPlace.Text(), "MIXED \xE9");
}

TEST(PStrStripLineEndsTest, DropsEveryCrAndLf) {
  PStr dst("old");
  PStrStripLineEnds(dst, PStr("\r\na\rb\nc\r\n"));
  EXPECT_EQ(dst.Text(), "abc");
  // Stripping in place works as long as reading stays level with or ahead of writing. The tab is
  // not a line end and is kept.
  PStr inPlace("x\r\ny\tz\n");
  PStrStripLineEnds(inPlace, inPlace);
  EXPECT_EQ(inPlace.Text(), "xy\tz");
  PStrStripLineEnds(nullptr, inPlace);
  PStrStripLineEnds(inPlace, nullptr);
  EXPECT_EQ(inPlace.Text(), "xy\tz");
}

TEST(NumToPStringTest, WritesDecimalText) {
  // INT_MIN is included because its magnitude does not fit into a 32-bit int, so a conversion that
  // simply negated the number would overflow.
  struct Case {
    std::int32_t number;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-1, "-1"},
               {1234567, "1234567"},
               {INT_MAX, "2147483647"},
               {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    PStr dst("previous text");
    NumToPString(c.number, dst);
    EXPECT_EQ(dst.Text(), c.text);
  }
}

TEST(PStringToNumTest, ReadsLeadingDecimalInteger) {
  // Leading blanks and one sign are accepted, then digits up to the first other byte; without
  // digits the result is 0. The last case is 2^32 + 1, which wraps to 1.
  struct Case {
    const char* text;
    std::int32_t number;
  } cases[] = {{"42", 42},
               {"  -42abc", -42},
               {"\t+17", 17},
               {"", 0},
               {"abc", 0},
               {"-", 0},
               {"12 34", 12},
               {"2147483647", INT_MAX},
               {"-2147483648", INT_MIN},
               {"4294967297", 1}};  // beyond 32 bits wraps
  for (const auto& c : cases) {
    // No case expects -999, so an expected 0 must really have been written.
    std::int32_t number = -999;
    PStringToNum(PStr(c.text), &number);
    EXPECT_EQ(number, c.number) << '"' << c.text << '"';
  }
}

TEST(ParseDecimalTest, TableOfCases) {
  // Marks a result that must stay untouched, which is expected wherever the error is not 0.
  constexpr std::uint32_t kUnwritten = 0xDEADBEEF;
  // For a bad byte the error is its one-based position after any sign: "12a4" gives 3 and "-x"
  // gives 1. Error 32 means more than 32 digits or a value beyond 32 bits. A negative number is
  // stored in two's complement, so -123 reads as 4294967173.
  struct Case {
    std::string text;
    std::int16_t error;
    std::uint32_t value;
  } cases[] = {
      {"-123", 0, static_cast<std::uint32_t>(-123)},
      {"+123", 0, 123},
      {"123456789", 0, 123456789},
      {"0", 0, 0},
      {"-0", 0, 0},
      {"12a4", 3, kUnwritten},
      {"1a3b", 4, kUnwritten},  // the last offending byte
      {"-x", 1, kUnwritten},
      {"-", 0, 0},
      {"+", 0, 0},
      {"", 0, 0},
      {std::string(33, '1'), 32, kUnwritten},
      {"-" + std::string(33, '1'), 32, kUnwritten},
      {"-" + std::string(32, '1'), 32, kUnwritten},  // 32 digits but beyond 32 bits
      {std::string(30, '0') + "42", 0, 42},          // 32 digits, leading zeros
      {"4294967295", 0, 4294967295u},
      {"-2147483648", 0, 0x80000000u},
      {"4294967296", 32, kUnwritten},
      {"10000000000", 32, kUnwritten},
      {"x" + std::string(20, '9'), 1, kUnwritten},  // a bad byte wins over the size
  };
  for (const auto& c : cases) {
    std::uint32_t value = kUnwritten;
    EXPECT_EQ(ParseDecimal(reinterpret_cast<const unsigned char*>(c.text.data()),
                           static_cast<std::int16_t>(c.text.size()), &value),
              c.error)
        << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseDecimalTest, ReadsNothingOutsideTheText) {
  // A length of 0 leaves the byte at the pointer alone, even when it would be a sign.
  const unsigned char minus[] = {'-', '5'};
  std::uint32_t value = 77;
  EXPECT_EQ(ParseDecimal(minus, 0, &value), 0);
  EXPECT_EQ(value, 0u);

  // Bytes past the length take no part.
  const unsigned char digits[] = {'1', '2', '3', 'x', '9'};
  EXPECT_EQ(ParseDecimal(digits, 3, &value), 0);
  EXPECT_EQ(value, 123u);

  // Set again because the call above wrote 123. A negative length answers 32 and leaves the value
  // alone.
  value = 77;
  EXPECT_EQ(ParseDecimal(digits, -1, &value), 32);
  EXPECT_EQ(value, 77u);
}

// --- Comparing ----------------------------------------------------------------------------

TEST(PStrCompareTest, OrdersUnsignedBytesUpToFirstZero) {
  // Strings rather than char pointers, because some cases hold a zero byte, and the s suffix keeps
  // what follows it. Comparison ends at that zero, so "a\0x" equals "a\0y". Bytes are unsigned,
  // which puts 0xE9 above 'z'.
  struct Case {
    std::string a;
    std::string b;
    std::int16_t result;
  } cases[] = {
      {"ab", "abc", -1}, {"abc", "ab", 1},  {"ABC", "abc", -1}, {"abc", "abc", 0},
      {"", "", 0},       {"", "a", -1},     {"\xE9", "z", 1},   {"a\0x"s, "a\0y"s, 0},
      {"a\0"s, "a", 0},  {"b", "a\xFF", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PStrCompare(PStr(c.a), PStr(c.b)), c.result) << c.a << " vs " << c.b;
    // Must follow the same zero rule: "a\0" and "a" do not differ although their lengths do.
    EXPECT_EQ(VORAPStringsDiffer(PStr(c.a), PStr(c.b)), c.result != 0);
  }
  // A null pointer counts as an empty string on either side.
  EXPECT_EQ(PStrCompare(nullptr, PStr("")), 0);
  EXPECT_EQ(PStrCompare(nullptr, PStr("a")), -1);
  EXPECT_EQ(PStrCompare(PStr("a"), nullptr), 1);
}

TEST(CompareStringsTest, FoldsToUpperCaseWithoutCase) {
  // The direction of folding matters for the bytes between the two alphabets. '_' is 0x5F: folded,
  // 'a' becomes 0x41 and sorts below it, while the exact 0x61 sorts above.
  struct Case {
    const char* a;
    const char* b;
    bool caseSensitive;
    std::int16_t result;
  } cases[] = {
      {"abc", "ABD", false, -1}, {"abc", "ABC", false, 0},
      {"abc", "ABC", true, 1},   {"a", "_", false, -1},  // 'A' sorts below '_'
      {"a", "_", true, 1},       {"[", "z", false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareStrings(PStr(c.a), PStr(c.b), c.caseSensitive), c.result)
        << c.a << " vs " << c.b << (c.caseSensitive ? " exact" : " folded");
  }
}

TEST(EqualPStringsTest, FoldsOnlyAsciiLetters) {
  // The result is 0 for equal and -1 for any difference tested, without an order. The pairs "["
  // and "{", and 0xC9 and 0xE9, lie 32 apart just as 'A' and 'a' do, so they catch folding applied
  // to bytes that are not ASCII letters.
  struct Case {
    const char* a;
    const char* b;
    std::int16_t result;
  } cases[] = {{"Name", "NAME", 0}, {"Name", "Names", -1}, {"", "", 0},
               {"[", "{", -1},      {"\xC9", "\xE9", -1},  {"abc", "abd", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(EqualPStrings(PStr(c.a), PStr(c.b)), c.result) << c.a << " vs " << c.b;
  }
}

TEST(EqualCStrPStrTest, ComparesLengthThenFoldedBytes) {
  EXPECT_EQ(EqualCStrPStr("Name", PStr("NAME")), 0);
  EXPECT_EQ(EqualCStrPStr("Name", PStr("Names")), -1);
  // The longer text also gives -1, so the result must not be used for sorting.
  EXPECT_EQ(EqualCStrPStr("Names", PStr("Name")), -1);
  EXPECT_EQ(EqualCStrPStr("", PStr("")), 0);
  EXPECT_EQ(EqualCStrPStr("ab", PStr("ac")), -1);
  // Null is unequal even to an empty string here, whereas CompareCStrPStr treats a null C string
  // as empty.
  EXPECT_EQ(EqualCStrPStr(nullptr, PStr("")), -1);
  EXPECT_EQ(EqualCStrPStr("", nullptr), -1);
}

TEST(CompareCStrPStrTest, ClipsCStringAt255Bytes) {
  std::string longText(300, 'a');
  EXPECT_EQ(CompareCStrPStr(longText.c_str(), PStr(std::string(255, 'a'))), 0);
  EXPECT_EQ(CompareCStrPStr("abc", PStr("abd")), -1);
  EXPECT_EQ(CompareCStrPStr("abd", PStr("abc")), 1);
  EXPECT_EQ(CompareCStrPStr("ab", PStr("abc")), -1);
  // The zero byte ends the Pascal string early, so "abc" is compared with "ab" and comes out
  // greater.
  EXPECT_EQ(CompareCStrPStr("abc", PStr("ab\0z"s)), 1);
  EXPECT_EQ(CompareCStrPStr(nullptr, PStr("")), 0);
  EXPECT_EQ(CompareCStrPStr(nullptr, PStr("a")), -1);
}

TEST(CompareBytesTest, TableOfCases) {
  // The counts bound the comparison, not a terminator: "abX" and "abY" are equal over 2 bytes.
  // Folding goes to lower case here, unlike in CompareStrings: "[" (0x5B) sorts below "a" (0x61),
  // which an upper-case fold to 0x41 would reverse.
  struct Case {
    std::int16_t exact;
    const char* a;
    std::int32_t countA;
    const char* b;
    std::int32_t countB;
    std::int16_t result;
  } cases[] = {
      {1, "abc", 3, "abd", 3, -1}, {1, "abc", 3, "ab", 2, 1},   {1, "ab", 2, "abc", 3, -1},
      {0, "ABC", 3, "abc", 3, 0},  {1, "ABC", 3, "abc", 3, -1}, {0, "abc", 0, "abcde", 5, -1},
      {0, "abc", 0, "abc", 0, 0},  {0, "abc", 3, "abc", 0, 1},  {1, "\xE9", 1, "z", 1, 1},
      {0, "[", 1, "a", 1, -1},     {1, "abX", 2, "abY", 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareBytes(c.exact, c.a, c.countA, c.b, c.countB), c.result)
        << c.a << "(" << c.countA << ") vs " << c.b << "(" << c.countB << ")";
  }
  // A null pointer on either side gives 0 whatever the counts say, so 0 does not prove that two
  // texts were compared.
  EXPECT_EQ(CompareBytes(1, nullptr, 3, "abc", 3), 0);
  EXPECT_EQ(CompareBytes(1, "abc", 3, nullptr, 3), 0);
}

// --- Classifying, trimming and editing -------------------------------------------------

TEST(ClassifyTest, DigitsAndTagDelimiters) {
  const std::string delimiters = "\r!&/:;<>^";
  // The counter is an int because an unsigned char cannot reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(VORAIsDigit(byte), c >= '0' && c <= '9') << c;
    EXPECT_EQ(IsTagDelimiter(byte),
              c != 0 && delimiters.find(static_cast<char>(c)) != std::string::npos)
        << c;
  }
}

TEST(ClassifyTest, WhiteSpaceIsTheUnicodeProperty) {
  const std::uint32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                                 0x85,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                                 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  // 0xCA is no white space here although TrimPStr removes it. 0x10020 catches a check that looks
  // at the low 16 bits alone, where it would pass for a space.
  const std::uint32_t notWhite[] = {0x00,   0x08,   0x1F,   0x21,   0x84,   0xCA,   0x180E,
                                    0x1FFF, 0x200B, 0x2060, 0xFEFF, 0x3001, 0x10020};
  for (auto c : white) EXPECT_TRUE(IsWhiteSpaceChar(c)) << std::hex << c;
  for (auto c : notWhite) EXPECT_FALSE(IsWhiteSpaceChar(c)) << std::hex << c;
}

TEST(TrimPStrTest, RemovesBlanksAtBothEnds) {
  // Control bytes, the space and 0xCA count as blanks, while 0xA0 stays. TrimPString below uses
  // another set: it removes 0xA0 and 0x85 and keeps 0xCA, so the two are not interchangeable.
  // Blanks inside the text survive in both.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {" \tabc\xCA", "abc"}, {"   ", ""},      {"abc", "abc"},   {" a b ", "a b"},
      {"\x01x\x1F", "x"},    {"\xCA\xCA", ""}, {"abc  ", "abc"}, {"  abc", "abc"},
      {"\xA0x", "\xA0x"},    {"", ""},
  };
  for (const auto& c : cases) {
    PStr s(c.text);
    TrimPStr(s);
    EXPECT_EQ(s.Text(), c.expected) << '"' << c.text << '"';
  }
  TrimPStr(nullptr);
}

TEST(TrimPStringTest, RemovesUnicodeWhiteSpaceBytesAndCountsThem) {
  // The count adds up both ends: the first case loses two bytes in front and two behind, which
  // makes 4.
  struct Case {
    std::string text;
    std::string expected;
    std::int16_t removed;
  } cases[] = {
      {" \xA0xyz\x85\t", "xyz", 4},  {" \r\n ", "", 4}, {"abc", "abc", 0},
      {"\xCAz\xCA", "\xCAz\xCA", 0}, {"a b", "a b", 0}, {"", "", 0},
  };
  for (const auto& c : cases) {
    PStr s(c.text);
    // Starts at -1 so that a count of 0 must really be written.
    std::int16_t removed = -1;
    TrimPString(s, &removed);
    EXPECT_EQ(s.Text(), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(removed, c.removed) << '"' << c.text << '"';
  }
  PStr noCount("  x  ");
  // The count is optional, and a null pointer still trims.
  TrimPString(noCount, nullptr);
  EXPECT_EQ(noCount.Text(), "x");
}

TEST(CutPStrAtLineEndTest, CutsBeforeFirstCrOrLf) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"ab\rcd", "ab"}, {"ab\ncd\r", "ab"}, {"abc", "abc"}, {"\r", ""}, {"", ""}};
  for (const auto& c : cases) {
    PStr s(c.text);
    CutPStrAtLineEnd(s);
    EXPECT_EQ(s.Text(), c.expected);
  }
}

TEST(StripAngleCodesTest, RemovesSixByteCodesUntilNoneIsLeft) {
  // A code is '<', four bytes of any value and '>'. Removal repeats, because closing a gap can
  // form a new code: "A<ab<cdef>cd>B" first becomes "A<abcd>B" and then "AB".
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"A<abcde>B", "A<abcde>B"},  // five bytes between the brackets
      {"A<abcd>B<wxyz>", "AB"},
      {"A<ab<cdef>cd>B", "AB"},  // the join forms a code
      {"<abcd>", ""},
      {"<abc>", "<abc>"},
      {"x<abcd", "x<abcd"},
      {"<<<<>>>>", ">>"},
  };
  for (const auto& c : cases) {
    PStr s(c.text);
    StripAngleCodes(s);
    EXPECT_EQ(s.Text(), c.expected) << c.text;
  }
  // A '>' left behind the length from an earlier text does not close a code.
  PStr stale("ab<cdef>");
  // The text has 8 bytes. With a length of 7 the '>' is still in memory as byte 8 but no longer
  // belongs to the string.
  stale.bytes[0] = 7;
  StripAngleCodes(stale);
  EXPECT_EQ(stale.Text(), "ab<cdef");
}

TEST(CStringEditTest, RemoveAndReplaceEveryOccurrence) {
  // An array rather than a pointer to a literal, since these helpers edit in place and a literal
  // must not be written to.
  char text[] = "a,b,,c,";
  RemoveCharFromCStr(',', text);
  EXPECT_STREQ(text, "abc");
  char same[] = "xxx";
  RemoveCharFromCStr('x', same);
  EXPECT_STREQ(same, "");
  RemoveCharFromCStr('x', nullptr);

  char path[] = "a/b/c";
  ReplaceCharInCStr('/', path, '\\');
  EXPECT_STREQ(path, "a\\b\\c");
  char empty[] = "";
  ReplaceCharInCStr('a', empty, 'b');
  EXPECT_STREQ(empty, "");
  ReplaceCharInCStr('a', nullptr, 'b');
}

TEST(GetFileExtensionTest, FromLastDotAtIndexOneOrLater) {
  // The search takes no account of path separators, so a dot in a directory name can win, as in
  // the first case. A dot at index 0 does not count: ".profile" has no extension, while "..x"
  // yields ".x" from index 1.
  struct Case {
    const char* path;
    const char* extension;
  } cases[] = {
      {"C:\\dir.old\\file", ".old\\file"},
      {".profile", ""},
      {"a.tar.gz", ".gz"},
      {"file", ""},
      {"file.", "."},
      {"", ""},
      {"..x", ".x"},
  };
  for (const auto& c : cases) {
    // Filled so that an empty extension has to be written and not merely left.
    char dst[64] = "garbage";
    GetFileExtension(c.path, dst);
    EXPECT_STREQ(dst, c.extension) << c.path;
  }
  char dst[8] = "garbage";
  // A null path still clears the destination, and a null destination in the call after it is
  // ignored.
  GetFileExtension(nullptr, dst);
  EXPECT_STREQ(dst, "");
  GetFileExtension("a.b", nullptr);
}

// --- Host-string bridges ------------------------------------------------------------------

using PStringBridgeTest = PStringSessionTest;

TEST_F(PStringBridgeTest, EveryByteRoundTripsThroughHostString) {
  // Zero is included, so the host string has to carry a NUL as an ordinary character.
  for (int byte = 0; byte < 256; ++byte) {
    PStr one;
    one.bytes[0] = 1;
    one.bytes[1] = static_cast<unsigned char>(byte);
    PMString host;
    PStrToPMString(host, one, false);
    ASSERT_EQ(host.CharCount(), 1);
    // Four bytes long, so the length byte must be set back to 1.
    PStr back("junk");
    PMStringToPStr(host, back, 255);
    EXPECT_EQ(back.bytes[0], 1) << byte;
    EXPECT_EQ(back.bytes[1], byte) << byte;
  }
  PStr all;
  all.bytes[0] = 255;
  for (int i = 1; i <= 255; ++i) all.bytes[i] = static_cast<unsigned char>(i);
  PMString host;
  PStr back;
  // PStrToPMString returns its destination, which allows the nested call.
  PMStringToPStr(PStrToPMString(host, all, false), back, 255);
  EXPECT_EQ(back.Text(), all.Text());
}

TEST_F(PStringBridgeTest, BridgesUseWindows1252) {
  PMString host;
  PStrToPMString(host, PStr("\x80\x81\xE9\x9F"), true);
  // Windows-1252 assigns no character to 0x81, so it maps to U+0081, which is what lets all 256
  // bytes make the round trip.
  EXPECT_EQ(host.Text(), u"\u20AC\u0081\u00E9\u0178");
  EXPECT_TRUE(host.GetTranslatable());
  PStrToPMString(host, PStr("x"), false);
  EXPECT_FALSE(host.GetTranslatable());

  // A character without a byte becomes '?'.
  PStr dst;
  // U+1F600 takes two UTF-16 units but becomes a single '?', so replacement goes by character and
  // not by unit.
  PMStringToPStr(PMString(u"a\u4E2Db\U0001F600c"), dst, 255);
  EXPECT_EQ(dst.Text(), "a?b?c");
}

TEST_F(PStringBridgeTest, PMStringToPStrKeepsAtMostMaximumLength) {
  // A maximum of 300 is cut to 255, the most a length byte can express, and -1 is treated as 0. In
  // both zero cases the old text is replaced by an empty string.
  struct Case {
    std::int16_t maxLength;
    std::size_t expected;
  } cases[] = {{3, 3}, {0, 0}, {255, 255}, {300, 255}, {-1, 0}};
  PMString host(std::string(400, 'k'));
  for (const auto& c : cases) {
    PStr dst("previous");
    PMStringToPStr(host, dst, c.maxLength);
    EXPECT_EQ(dst.Text(), std::string(c.expected, 'k')) << c.maxLength;
  }
  // The conversion goes through a temporary block, which must have been released after each call,
  // the clipped ones included.
  EXPECT_EQ(Memory().LiveBlocks(), 0u);
}

TEST_F(PStringBridgeTest, PMStringToPStrLeavesDestinationWhenAllocationFails) {
  PStr dst("unchanged");
  // Makes the conversion's temporary block fail, so the destination must not have been touched
  // before that point.
  Memory().FailAllocations(0);
  PMStringToPStr(PMString("new text"), dst, 255);
  Memory().FailAllocations(std::nullopt);
  EXPECT_EQ(dst.Text(), "unchanged");
}

TEST_F(PStringBridgeTest, PStrToNewCStrAllocatesNulTerminatedCopy) {
  char* copy = nullptr;
  // The last argument is an incoming error: 0 lets the call proceed, and the -43 below is returned
  // at once without an allocation.
  ASSERT_EQ(PStrToNewCStr(PStr("abc"), &copy, 0), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  // Three characters and the terminator.
  EXPECT_EQ(GetPtrSize(copy), 4u);
  // The copy belongs to the caller, who has to dispose of it.
  DisposePtr(copy);

  // A marker address that is compared and not dereferenced; it shows that the early returns do not
  // write the pointer.
  char* untouched = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(PStrToNewCStr(PStr("abc"), &untouched, -43), -43);
  EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(PStrToNewCStr(nullptr, &untouched, 0), 0);
  EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(PStrToNewCStr(PStr("abc"), nullptr, 0), 0);
  EXPECT_EQ(Memory().LiveBlocks(), 0u);
}

TEST_F(PStringBridgeTest, PStrToNewCStrReportsFailedAllocation) {
  char* copy = reinterpret_cast<char*>(0x1);
  Memory().FailAllocations(0);
  EXPECT_EQ(PStrToNewCStr(PStr("abc"), &copy, 0), -108);
  Memory().FailAllocations(std::nullopt);
  // A failed allocation sets the pointer to null, unlike the early returns in the test above,
  // which leave it alone.
  EXPECT_EQ(copy, nullptr);
}

// Answers false for an unknown key without touching the translation; the caller then falls back to
// the key text itself.
bool FakeTranslator(std::string_view key, std::u16string& translation) {
  if (key == "kGreetingKey") {
    translation = u"Gr\u00FC\u00DF Gott \u20AC";
    return true;
  }
  if (key == "kLongKey") {
    translation = std::u16string(300, u'L');
    return true;
  }
  return false;
}

TEST_F(PStringBridgeTest, CToPStrEncodedStoresTranslationInPlatformEncoding) {
  SetStringTranslator(&FakeTranslator);
  PStr dst;
  CToPStrEncoded("kGreetingKey", dst);
  // The accented letters and the euro sign take one Windows-1252 byte each, not their UTF-8
  // sequences.
  EXPECT_EQ(dst.Text(), "Gr\xFC\xDF Gott \x80");
  CToPStrEncoded("kLongKey", dst);
  EXPECT_EQ(dst.Text(), std::string(255, 'L'));
  CToPStrEncoded("no translation", dst);
  EXPECT_EQ(dst.Text(), "no translation");
}

TEST(PMStringReplaceAllTest, ReplacesLeftToRightWithoutRescanningReplacements) {
  // The search resumes behind the inserted text, so replacing "a" by "aa" in "aa" ends with four
  // letters. "xxx" loses its first pair and gives "yx". An empty search text matches nothing.
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"aXbXc", "X", "YY", "aYYbYYc"},
      {"aa", "a", "aa", "aaaa"},
      {"abc", "", "z", "abc"},
      {"abab", "ab", "", ""},
      {"xxx", "xx", "y", "yx"},
      {"abc", "d", "e", "abc"},
      {"^1 and ^1", "^1", "one", "one and one"},
  };
  for (const auto& c : cases) {
    PMString s(c.text);
    PMStringReplaceAll(s, PMString(c.search), PMString(c.replacement));
    EXPECT_EQ(s.GetUtf8String(), c.expected) << c.text << " / " << c.search;
  }
}

TEST(PMStringTrimTest, TableOfModes) {
  // Mode 0 trims the front, 1 the back and 2 both ends, each taking tabs and line ends but not
  // spaces. Mode 3 also takes spaces and other control characters, inside the text too: "a b\tc"
  // becomes "abc". Any other mode tested changes nothing and returns 0.
  struct Case {
    const char* text;
    std::int16_t mode;
    const char* expected;
    std::int32_t removed;
  } cases[] = {
      {"\t\tab \r\n", 2, "ab ", 4}, {"a b\tc", 3, "abc", 2}, {"\r\nab\t", 0, "ab\t", 2},
      {"\r\nab\t", 1, "\r\nab", 1}, {"\t\r\n", 2, "", 3},    {"\t\r\n", 0, "", 3},
      {"\t\r\n", 1, "", 3},         {" ab ", 2, " ab ", 0},  {"\tab\t", 4, "\tab\t", 0},
      {"\tab\t", -1, "\tab\t", 0},  {"", 2, "", 0},          {" \x01!\x7F", 3, "!\x7F", 2},
  };
  for (const auto& c : cases) {
    PMString s(c.text);
    EXPECT_EQ(PMStringTrim(s, c.mode), c.removed) << '"' << c.text << "\" mode " << c.mode;
    EXPECT_EQ(s.GetUtf8String(), c.expected) << '"' << c.text << "\" mode " << c.mode;
  }
}

// Clears the dollar flags before and after each test, because the preferences block is
// process-wide and a flag left set would change later trimming.
class TrimTextRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDollarFlags(0, 0, 0); }
  void TearDown() override { SetDollarFlags(0, 0, 0); }
  // Writes the flags by byte offset into the preferences block, so a change to the layout of that
  // block has to be followed here.
  static void SetDollarFlags(unsigned char keySkipDollar, unsigned char a, unsigned char b) {
    PrefsBlockBytes()[20480] = keySkipDollar;
    PrefsBlockBytes()[19568] = a;
    PrefsBlockBytes()[19569] = b;
  }
  // The range after trimming, as {start, length}.
  static std::pair<std::int32_t, std::int32_t> Trim(std::u16string text, std::int32_t start,
                                                    std::int16_t whiteSpace) {
    // The length is taken from the text, so the range covers all of it; start is just the position
    // at which its first character is said to lie.
    std::int32_t length = static_cast<std::int32_t>(text.size());
    EXPECT_EQ(TrimTextRange(WideString(text), &start, &length, whiteSpace), 0);
    return {start, length};
  }
};

TEST_F(TrimTextRangeTest, SkipsLineEndsTabsAndBackspaceAtBothEnds) {
  using Range = std::pair<std::int32_t, std::int32_t>;
  // Three characters go in front and two behind, so start moves from 10 to 13 and the length falls
  // from 7 to 2.
  EXPECT_EQ(Trim(u"\r\n\tab\b\r", 10, 0), Range(13, 2));
  EXPECT_EQ(Trim(u"a\tb", 10, 0), Range(10, 3));
  EXPECT_EQ(Trim(u"\r\r\r", 10, 0), Range(13, 0));
  EXPECT_EQ(Trim(u" ab ", 10, 0), Range(10, 4));
  // With the last argument 1, Unicode white space is skipped as well, including U+3000 and U+00A0,
  // which the plain mode would keep like the spaces above.
  EXPECT_EQ(Trim(u" \u3000ab\u00A0", 10, 1), Range(12, 2));
  EXPECT_EQ(Trim(u"$12$", 0, 1), Range(0, 4));
}

TEST_F(TrimTextRangeTest, SkipsDollarOnlyWhenAllThreeFlagsAreSet) {
  using Range = std::pair<std::int32_t, std::int32_t>;
  SetDollarFlags(1, 1, 0);
  EXPECT_EQ(Trim(u"$12$", 0, 0), Range(0, 4));
  SetDollarFlags(0, 1, 1);
  EXPECT_EQ(Trim(u"$12$", 0, 0), Range(0, 4));
  SetDollarFlags(1, 1, 1);
  // The front loses "$" and the tab, the back "$" and the line end: 5 + 2 = 7 and 7 - 4 = 3. The
  // dollar between the digits stays.
  EXPECT_EQ(Trim(u"$\t1$2$\r", 5, 0), Range(7, 3));
}

TEST_F(TrimTextRangeTest, ZeroLengthAndShortTextChangeNothingUnseen) {
  std::int32_t start = 4;
  std::int32_t length = 0;
  // The length of 0 decides, although the text passed holds two line ends that could be skipped.
  TrimTextRange(WideString(u"\r\r"), &start, &length, 1);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(length, 0);
  // Characters of the range that the text does not hold are kept.
  length = 5;
  // The range claims five characters and the text supplies three. The line end in front goes,
  // which moves start from 4 to 5 and the length from 5 to 4; the two characters not supplied
  // still count.
  TrimTextRange(WideString(u"\rab"), &start, &length, 1);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(length, 4);
}

// Builds packed lists, in which each entry is a length byte followed by its text, with no count
// and no end mark: the size of the handle ends the list. The fixture owns the handles, so tests
// must not dispose of them.
class PStrListTest : public PStringSessionTest {
 protected:
  // A packed list of the given strings, in a handle of exactly their size.
  Handle MakeList(const std::vector<std::string>& items) {
    std::string packed;
    for (const auto& item : items) {
      // An entry may have at most 255 bytes, since its length must fit into this one byte.
      packed.push_back(static_cast<char>(item.size()));
      packed += item;
    }
    Handle h = NewHandle(static_cast<std::int32_t>(packed.size()));
    EXPECT_NE(h, nullptr);
    // An empty list gives a handle of size 0, which has no bytes to copy into.
    if (!packed.empty()) std::memcpy(*h, packed.data(), packed.size());
    handles_.push_back(h);
    return h;
  }
  // Runs while session_ still exists, so the handles are released through a living memory service.
  void TearDown() override {
    for (Handle h : handles_) DisposeHandle(h);
  }
  std::vector<Handle> handles_;
};

TEST_F(PStrListTest, JoinsWithCommaAndMarksNotTranslatable) {
  PMString empty;
  EXPECT_EQ(VORAPStrListToPMString(MakeList({"A", "B"}), empty), 0);
  EXPECT_EQ(empty.GetUtf8String(), "A, B");
  EXPECT_FALSE(empty.GetTranslatable());

  PMString x("X");
  EXPECT_EQ(VORAPStrListToPMString(MakeList({"A", "B"}), x), 0);
  // A separator comes before an entry whenever the string already has text, so existing content is
  // joined to the first entry too.
  EXPECT_EQ(x.GetUtf8String(), "X, A, B");

  PMString accents;
  VORAPStrListToPMString(MakeList({"caf\xE9", "", "\x80"}), accents);
  // An empty entry in the middle still gets its separator, which leaves two commas in a row.
  EXPECT_EQ(accents.Text(), u"caf\u00E9, , \u20AC");

  // An empty entry at the front leaves the string empty, so no separator follows it.
  PMString leadingEmpty;
  VORAPStrListToPMString(MakeList({"", "A"}), leadingEmpty);
  EXPECT_EQ(leadingEmpty.GetUtf8String(), "A");

  PMString none;
  EXPECT_EQ(VORAPStrListToPMString(MakeList({}), none), 0);
  EXPECT_TRUE(none.IsEmpty());
  // Even a list without entries marks the string as not translatable.
  EXPECT_FALSE(none.GetTranslatable());
}

TEST_F(PStrListTest, NullHandleAndCutEntry) {
  PMString s("X");
  EXPECT_EQ(VORAPStrListToPMString(nullptr, s), -1);
  EXPECT_EQ(s.GetUtf8String(), "X");

  // The last entry claims more bytes than the block holds.
  Handle h = MakeList({"A", "BCD"});
  // The list takes 1 + 1 + 1 + 3 = 6 bytes. With one byte gone, the last entry claims 3 and 2
  // remain, so it is dropped whole instead of being shortened, and the call still answers 0.
  SetHandleSize(h, GetHandleSize(h) - 1);
  PMString cut;
  EXPECT_EQ(VORAPStrListToPMString(h, cut), 0);
  EXPECT_EQ(cut.GetUtf8String(), "A");
}

}  // namespace
