/*
 * Checks that a number is appended to existing text between a prefix and a suffix, left-padded to
 * a minimum width.
 */
#include "reports/padded_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PaddedNumberTest, PadsTheDecimalTextUpToTheWidth) {
  struct Case {
    std::int32_t number;
    std::int32_t width;
    const char* pad;
    const char* text;
  };
  // The pad goes before the sign, and the whole pad string is repeated for each missing character:
  // 5 at width 3 lacks two, giving "abab5".
  const Case cases[] = {
      {3, 3, "0", "<003>"},  {1234, 3, "0", "<1234>"}, {7, 0, "0", "<7>"},  {7, -5, "0", "<7>"},
      {-4, 3, "0", "<0-4>"}, {5, 3, "ab", "<abab5>"},  {12, 4, "", "<12>"},
  };
  for (const Case& c : cases) {
    PMString out("=");
    FormatPaddedNumber(out, c.number, PMString("<"), PMString(">"), c.width, PMString(c.pad));
    EXPECT_EQ(out.GetUtf8String(), std::string("=") + c.text) << c.number << " " << c.width;
  }
}

}  // namespace
