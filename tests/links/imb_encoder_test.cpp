#include "links/imb_encoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kTracking = "01234567094987654321";

struct KnownEncoding {
  const char* routing;
  const char* bars;
};

// The published USPS examples for one tracking code and each routing length.
const KnownEncoding kKnown[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

TEST(IntelligentMailTest, EncodesThePublishedExamples) {
  for (const KnownEncoding& known : kKnown) {
    char output[kIMbOutputSize];
    ASSERT_EQ(EncodeIntelligentMail(kTracking, known.routing, output), kIMbOk) << known.routing;
    EXPECT_STREQ(output, known.bars) << known.routing;
  }
}

TEST(IntelligentMailTest, RefusesBadCodesAndLeavesTheOutputAlone) {
  struct Case {
    const char* tracking;
    const char* routing;
    std::int32_t result;
  };
  const Case cases[] = {
      {"012345670949876543210", "", kIMbTrackingLength},  // 21 characters
      {"0123456709498765432", "", kIMbTrackingLength},    // 19 characters
      {"0123456709498765432X", "", kIMbTrackingNotDigits},
      {"05234567094987654321", "", kIMbTrackingDigit2},
      {kTracking, "1234", kIMbRoutingLength},
      {kTracking, "012345678912", kIMbRoutingLength},
      {kTracking, "1234A", kIMbRoutingNotDigits},
      {nullptr, "", kIMbNoTracking},
      {kTracking, nullptr, kIMbNoRouting},
  };
  for (const Case& c : cases) {
    char output[kIMbOutputSize];
    std::memset(output, 'x', sizeof output);
    EXPECT_EQ(EncodeIntelligentMail(c.tracking, c.routing, output), c.result)
        << (c.tracking ? c.tracking : "null") << " / " << (c.routing ? c.routing : "null");
    EXPECT_EQ(std::string(output, sizeof output), std::string(sizeof output, 'x'));
  }
  EXPECT_EQ(EncodeIntelligentMail(kTracking, "", nullptr), kIMbNoOutput);
}

// The second digit of the tracking code runs from 0 to 4: 4 is the last that encodes.
TEST(IntelligentMailTest, ASecondTrackingDigitUpToFourEncodes) {
  std::set<std::string> encodings;
  for (char digit = '0'; digit <= '5'; ++digit) {
    SCOPED_TRACE(digit);
    std::string tracking = kTracking;
    tracking[1] = digit;
    char output[kIMbOutputSize];
    const std::int32_t result = EncodeIntelligentMail(tracking.c_str(), "01234", output);
    if (digit == '5') {
      EXPECT_EQ(result, kIMbTrackingDigit2);
      continue;
    }
    ASSERT_EQ(result, kIMbOk);
    const std::string bars = output;
    EXPECT_EQ(bars.size(), 65u);
    EXPECT_EQ(bars.find_first_not_of("ADFT"), std::string::npos);
    encodings.insert(bars);
  }
  EXPECT_EQ(encodings.size(), 5u) << "each digit gives its own bars";
}

TEST(IntelligentMailTest, BarsRefuseAnUncheckedRoutingLength) {
  char output[kIMbOutputSize] = {};
  EXPECT_EQ(EncodeIntelligentMailBars(kTracking, "123", output), kIMbRoutingLength);
  EXPECT_EQ(output[0], '\0');
}

TEST(IntelligentMailTest, RepeatedEncodingsAgreeAndBuildTheTablesOnce) {
  char first[kIMbOutputSize];
  char second[kIMbOutputSize];
  ASSERT_EQ(EncodeIntelligentMail(kTracking, "01234567891", first), kIMbOk);
  const std::int32_t builds = IntelligentMailTableBuildsForTesting();
  ASSERT_EQ(EncodeIntelligentMail(kTracking, "01234567891", second), kIMbOk);
  EXPECT_STREQ(first, second);
  EXPECT_EQ(IntelligentMailTableBuildsForTesting(), builds);
  EXPECT_EQ(builds, 2);  // the 5-of-13 and the 2-of-13 table
}

TEST(IntelligentMailTest, Nof13TablesHoldEachValueOnceAndFillExactly) {
  struct Case {
    std::int32_t n;
    std::int32_t size;
  };
  for (const Case c : {Case{5, 1287}, Case{2, 78}}) {
    std::vector<std::uint16_t> table(c.size);
    ASSERT_TRUE(InitNof13Table(table.data(), c.n, c.size)) << c.n;
    std::set<std::uint16_t> distinct(table.begin(), table.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(c.size));
    for (std::uint16_t v : table) {
      EXPECT_EQ(std::popcount(v), c.n);
      EXPECT_LT(v, 8192);
    }
  }
  // 2-of-13: the first pair is 0b11 and its reverse; palindromes fill from the back, the
  // smallest (bits 5 and 7) last, the largest (bits 0 and 12) sixth from the end.
  std::uint16_t table[78];
  ASSERT_TRUE(InitNof13Table(table, 2, 78));
  EXPECT_EQ(table[0], 0x0003);
  EXPECT_EQ(table[1], 0x1800);
  EXPECT_EQ(table[77], 0x00A0);
  EXPECT_EQ(table[72], 0x1001);
}

TEST(IntelligentMailTest, Nof13TableThatDoesNotComeOutFullFails) {
  std::vector<std::uint16_t> table(100);
  EXPECT_FALSE(InitNof13Table(table.data(), 2, 100));
  EXPECT_FALSE(InitNof13Table(table.data(), 2, 77));
}

TEST(IntelligentMailTest, Crc11IgnoresTheTwoHighBitsOfTheFirstByte) {
  unsigned char bytes[13] = {};
  const std::uint16_t zero = IntelligentMailCrc11(bytes);
  bytes[0] = 0xC0;
  EXPECT_EQ(IntelligentMailCrc11(bytes), zero);
  bytes[0] = 0x01;
  EXPECT_NE(IntelligentMailCrc11(bytes), zero);
  bytes[0] = 0;
  bytes[12] = 0x01;
  EXPECT_NE(IntelligentMailCrc11(bytes), zero);
  EXPECT_LE(IntelligentMailCrc11(bytes), 0x7FF);
}

}  // namespace
