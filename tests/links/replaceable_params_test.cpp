#include "links/replaceable_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/fetch.h"
#include "links/link_record.h"
#include "tests/data/source_fixture.h"

namespace {

using source_test::SetSlot;

struct Value {
  std::uint16_t err = 0;
  std::int16_t status = 0;
  std::optional<std::string> value;
  std::uint16_t dataType = 9;
};

class ReplaceableParamsTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    source_test::TurnOffSubstitutionTexts();
  }

  Value Get(const std::string& extraction, std::int32_t record, const std::string& style = "") {
    dbLinkRec link;
    ClearLinkRecord(&link);
    SetSlot(link.key, std::to_string(record));
    SetSlot(link.extractionRecord, extraction);
    SetSlot(link.styleRecord, style);
    link.status = 77;
    Value out;
    void* value = nullptr;
    std::uint32_t length = 0;
    unsigned char block[kParamFieldBlockSize];
    std::memset(block, 0xAB, sizeof block);
    out.err = GetParamFieldValue(&link, &record, &length, &value, block, &out.dataType);
    out.status = link.status;
    if (value) out.value = std::string(static_cast<const char*>(value), length);
    DisposePtr(value);
    for (unsigned char b : block) EXPECT_EQ(b, 0);
    return out;
  }
};

TEST_F(ReplaceableParamsTest, TheValueIsDecoratedWithTheExtractionRecordsAffixes) {
  OpenData(WriteData("K1,Apple,1.00\r\nK2,Pear,\r\n"));
  price_->prefixEnabled = 1;
  SetSlot(price_->prefix, "$");
  price_->suffixEnabled = 1;
  SetSlot(price_->suffix, " each");
  AddStyle("Euro");
  struct Case {
    const char* what;
    std::string extraction;
    std::int32_t record;
    std::string style;
    std::uint8_t decoratePriced;
    std::int16_t status;
    std::optional<std::string> value;
  };
  const std::vector<Case> cases = {
      {"a value", "Price", 0, "", 0, 0, "$1.00 each"},
      {"a price-styled value", "Price", 0, "Euro", 0, 0, "1.00"},
      {"a price-styled value, decorated", "Price", 0, "Euro", 1, 0, "$1.00 each"},
      {"no data is not decorated", "Price", 1, "", 0, static_cast<std::int16_t>(kFetchNoData),
       std::nullopt},
      {"a missing extraction record", "Nope", 0, "", 0, static_cast<std::int16_t>(kFetchBadTag),
       std::nullopt},
      {"a record past the data", "Name", 9, "", 0, static_cast<std::int16_t>(kFetchNoMatch),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs().DecoratePriceStyledValues = c.decoratePriced;
    Value v = Get(c.extraction, c.record, c.style);
    EXPECT_EQ(v.err, 0);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.dataType, 0);
  }
}

TEST_F(ReplaceableParamsTest, ASourceThatCannotBeOpenedLeavesItsState) {
  SetIndexPath("");
  user_.CancelFileChooser();
  Value v = Get("Name", 0);
  EXPECT_EQ(v.err, 0);
  EXPECT_EQ(v.status, kSourceNotChosen);
  EXPECT_EQ(v.value, std::nullopt);

  std::int32_t record = 0;
  std::uint32_t length = 0;
  void* value = nullptr;
  EXPECT_EQ(GetParamFieldValue(nullptr, &record, &length, &value, nullptr, nullptr), 0);
}

}  // namespace
