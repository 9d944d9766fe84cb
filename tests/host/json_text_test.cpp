/*
 * Pins down what host::ParseJsonText accepts and what it leaves behind. Valid text must give the
 * exact value in the right RapidJSON type; damaged text must give false, a reason and a null
 * document. Limits are tested on both sides: 512 levels pass and 513 fail, 5e-324 is read and
 * 2e-324 is refused.
 */
#include "host/base/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

std::string Repeated(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Nested(3) is "[[[]]]": the depth counts the opening brackets.
std::string Nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTextTest, NumbersReadAsTheValueTheyWrite) {
  const std::string longFraction = "0." + std::string(300, '0') + "1";
  // The last two values lie one past the 64-bit integer ranges (2^64 and -2^63 - 1), so they have
  // to become doubles. The long fraction has 300 zeros before its 1, which puts the 1 in decimal
  // place 301: 1e-301.
  const struct {
    std::string text;
    double value;
  } doubles[] = {
      {"0.1", 0.1},
      {"-2.5e-3", -2.5e-3},
      {"5e-324", 5e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.30000000000000004", 0.30000000000000004},
      {longFraction, 1e-301},
      {"0.00000000000000000000000", 0.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775809.0},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.text.substr(0, 40));
    rapidjson::Document document;
    std::string reason;
    ASSERT_TRUE(host::ParseJsonText("[" + c.text + "]", document, reason)) << reason;
    ASSERT_TRUE(document[0].IsDouble());
    // Exact equality is meant: a result one bit off the nearest double fails.
    EXPECT_EQ(document[0].GetDouble(), c.value);
    // 0.0 == -0.0 holds, so the sign has to be compared apart.
    EXPECT_EQ(std::signbit(document[0].GetDouble()), std::signbit(c.value));
  }

  // Integers keep the library's types: the narrowest that holds them.
  rapidjson::Document document;
  std::string reason;
  ASSERT_TRUE(host::ParseJsonText(
      "[0, -0, 4294967295, 4294967296, -2147483648, -2147483649, 18446744073709551615, "
      "-9223372036854775808]",
      document, reason))
      << reason;
  EXPECT_TRUE(document[0].IsUint() && document[0].IsInt());
  // As an integer, -0 has no sign to keep and reads as plain 0.
  EXPECT_TRUE(document[1].IsInt());
  EXPECT_EQ(document[1].GetInt(), 0);
  EXPECT_TRUE(document[2].IsUint() && !document[2].IsInt());
  EXPECT_EQ(document[2].GetUint(), 4294967295u);
  EXPECT_TRUE(document[3].IsUint64() && !document[3].IsUint());
  EXPECT_EQ(document[3].GetUint64(), 4294967296u);
  EXPECT_TRUE(document[4].IsInt());
  EXPECT_EQ(document[4].GetInt(), -2147483647 - 1);
  EXPECT_TRUE(document[5].IsInt64() && !document[5].IsInt());
  EXPECT_EQ(document[5].GetInt64(), -2147483649LL);
  EXPECT_EQ(document[6].GetUint64(), 18446744073709551615u);
  EXPECT_TRUE(document[7].IsInt64());
  EXPECT_EQ(document[7].GetInt64(), INT64_MIN);
}

TEST(JsonTextTest, DamagedTextIsRefusedWithTheByteWhereItGoesWrong) {
  // Strings with a raw NUL are given a length, as the constructor from a literal alone would stop
  // there. Offsets count from 0: in Nested(513) bytes 0 to 511 open the 512 allowed lists and byte
  // 512 opens one too many. 2e-324 is less than half the smallest double above zero, about
  // 4.94e-324, and would round to 0, which is not what the text says.
  const struct {
    const char* what;
    std::string text;
    std::string reason;
  } cases[] = {
      {"nested one deeper than the limit", Nested(513), "nested deeper than 512 (at byte 512)"},
      {"nested deeper than any stack", Nested(130000), "nested deeper than 512"},
      {"objects nested too deep", Repeated("{\"a\":", 513), "nested deeper than 512"},
      {"a NUL after the value", std::string("{}\0", 3), "NUL byte outside a string (at byte 2)"},
      {"a NUL and more after the value", std::string("{} \0[1,2]", 9), "at byte 3"},
      {"a NUL inside a list", std::string("[1,\0 2]", 7), "at byte 3"},
      {"a NUL and nothing else", std::string("\0", 1), "empty"},
      {"a raw NUL inside a string", std::string("[\"a\0b\"]", 7), "at byte"},
      {"a value after the value", "{} []", "at byte 3"},
      {"the first two bytes of a byte-order mark", "\xEF\xBB{}", "at byte 0"},
      {"the last byte of a byte-order mark", "\xBF{}", "at byte 0"},
      {"the last two bytes of a byte-order mark", "\xBB\xBF{}", "at byte 0"},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "at byte 3"},
      {"a number no double holds", "[1e400]", "at byte 1"},
      {"a negative number no double holds", "[-1e400]", "at byte 1"},
      {"a number too small for a double", "[2e-324]", "beyond what a double holds (at byte 1)"},
      {"a number too small for a double", "[1e-400]", "beyond what a double holds"},
      {"a long fraction with an exponent far below",
       "[0." + std::string(100000, '0') + "1e-2147483647]", "beyond what a double holds"},
      {"an integer part beyond a double", "[" + std::string(400, '9') + "]", "at byte 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rapidjson::Document document;
    // A new document is null already, so it is made an object first; otherwise the last check
    // would pass even if a failed parse left it alone.
    document.SetObject();
    std::string reason;
    EXPECT_FALSE(host::ParseJsonText(c.text, document, reason));
    EXPECT_THAT(reason, HasSubstr(c.reason));
    EXPECT_TRUE(document.IsNull());
  }
}

TEST(JsonTextTest, WhatIsNotDamageIsRead) {
  // The escaped NUL is six plain characters in the text, unlike the raw NUL byte refused above.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"nested as deep as the limit", Nested(512)},
      {"a whole byte-order mark", "\xEF\xBB\xBF{\"a\": 1}"},
      {"an escaped NUL inside a string", "[\"a\\u0000b\"]"},
      {"blanks and line ends after the value", "{}\r\n\t "},
      {"bytes that are not UTF-8 inside a string", "[\"\xFF\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rapidjson::Document document;
    std::string reason;
    EXPECT_TRUE(host::ParseJsonText(c.text, document, reason)) << reason;
  }
  rapidjson::Document document;
  std::string reason;
  ASSERT_TRUE(host::ParseJsonText("[\"a\\u0000b\"]", document, reason));
  // The length is passed because a C string would end at the NUL and give just "a".
  EXPECT_EQ(std::string(document[0].GetString(), document[0].GetStringLength()),
            std::string("a\0b", 3));

  // Encoding is checked only when asked for.
  EXPECT_FALSE(host::ParseJsonText("[\"\xFF\"]", document, reason, {.validateEncoding = true}));
  EXPECT_THAT(reason, HasSubstr("at byte"));
  EXPECT_TRUE(host::ParseJsonText("[\"\xC3\xA9\"]", document, reason, {.validateEncoding = true}));
}

}  // namespace
