/*
 * Checks that EncodePostNet turns a ZIP code into bar code text in place and what it leaves behind
 * when it refuses a value. A test wraps a string in a KeywordValue, passes its block and length by
 * address and reads the result from the same object. The fixture keeps alerts from being shown, so
 * a refusal is read from the alert log.
 */
#include "links/postnet.h"

#include <gtest/gtest.h>

#include <string>

#include "host/resources/string_tables.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "tests/links/keyword_value.h"

namespace {

constexpr const char* kBadZip = "Bad ZIP code";

class PostNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.session().Alerts().SetShowAlerts(false);
    Translate("0x1B9E00kVORAErrorBadZipCode", kBadZip);
    // The ^0 takes the bad-ZIP text, so the alert reads "PostNet: Bad ZIP code".
    Translate("0x1B9E00kVORAErrorTranslatingPostNetBarCode", "PostNet: ^0");
  }
  void Translate(const std::string& key, const std::string& text) {
    session_.session().Strings().Add(key, PMString(text).Text());
  }
  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }

  host::testing::TestSession session_;
};

TEST_F(PostNetTest, EncodesZipCodesWithTheirCheckDigit) {
  struct Case {
    const char* value;
    const char* code;
  };
  // The digit before the closing slash brings the digit sum to a multiple of 10: 1+2+3+4+5 is 15,
  // so 5 follows 12345. Letters, blanks and the hyphen drop out.
  const Case cases[] = {
      {"12345", "/123455/"},
      {"12345-6789", "/1234567895/"},
      {"12345678901", "/123456789014/"},
      {"ZIP 55 000", "/550000/"},  // digit sum a multiple of 10: check digit 0
  };
  for (const Case& c : cases) {
    KeywordValue value(c.value);
    EXPECT_EQ(EncodePostNet(&value.block, &value.length, 1), 0) << c.value;
    EXPECT_EQ(value.Text(), c.code) << c.value;
    EXPECT_TRUE(value.Terminated());
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(PostNetTest, RefusesValuesThatAreNotZipCodes) {
  // Digit counts of 4, 6, 10, 12 and 0 are refused; the last value has five digits but is 256
  // bytes long.
  const std::string cases[] = {"1234",         "123456", "1234567890",
                               "123456789012", "",       "12345" + std::string(251, ' ')};
  for (const std::string& c : cases) {
    KeywordValue value(c);
    EXPECT_EQ(EncodePostNet(&value.block, &value.length, 0), 65535) << c;
    EXPECT_EQ(value.Text(), kBadZip) << c;
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(PostNetTest, RefusalShowsTheAlertOnlyWhenAsked) {
  KeywordValue value("1234");
  EXPECT_EQ(EncodePostNet(&value.block, &value.length, 1), 65535);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].kind, host::AlertKind::kError);
  EXPECT_EQ(Alerts()[0].text.GetUtf8String(), std::string("PostNet: ") + kBadZip);
  EXPECT_EQ(value.Text(), kBadZip);
}

TEST_F(PostNetTest, A255ByteValueIsStillRead) {
  KeywordValue value("12345" + std::string(250, ' '));
  EXPECT_EQ(EncodePostNet(&value.block, &value.length, 0), 0);
  EXPECT_EQ(value.Text(), "/123455/");
}

}  // namespace
