#include "run/field_extremes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "data/fetch.h"
#include "data/module_clients.h"
#include "host/testing/fake_modules.h"
#include "tests/core/pstr.h"
#include "tests/data/odbc_module_fake.h"
#include "tests/data/source_fixture.h"

namespace {

class FieldExtremesTest : public ::testing::Test {
 protected:
  void TearDown() override { VORAClearFieldExtremes(); }
};

TEST_F(FieldExtremesTest, TheFirstEntryOfTheNameGivesTheRecord) {
  EXPECT_EQ(VORAFindFieldExtreme(PStr("Price")), -1);  // an empty list
  FieldExtremes().push_back({PMString("Price"), 12, 4});
  FieldExtremes().push_back({PMString("Name"), 0, 0});  // all values were empty
  FieldExtremes().push_back({PMString("PRICE"), 30, 9});
  struct Case {
    const char* name;
    std::int32_t found, placed;
  };
  for (const Case& c : {Case{"Price", 4, 4}, Case{"price", 4, 4}, Case{"Name", 0, 0},
                        Case{"Pric", -1, 0}, Case{"Prices", -1, 0}, Case{"", -1, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VORAFindFieldExtreme(PStr(c.name)), c.found);
    EXPECT_EQ(VORARunExtremeRecord(PStr(c.name)), c.placed);
  }
  EXPECT_EQ(VORAFindFieldExtreme(nullptr), -1);
  EXPECT_EQ(VORARunExtremeRecord(nullptr), 0);
  VORAClearFieldExtremes();
  EXPECT_EQ(VORAFindFieldExtreme(PStr("Price")), -1);
}

// The definition "Prices" (Name and Price) over three records.
class FieldScanTest : public source_test::SourceFixture {
 protected:
  void TearDown() override {
    VORAClearFieldExtremes();
    SourceFixture::TearDown();
  }
  struct Extreme {
    std::int32_t width, record;
    friend bool operator==(const Extreme&, const Extreme&) = default;
  };
  // Each field's extreme after a scan of the whole data.
  std::vector<Extreme> Scan(const std::string& data, std::uint16_t measure, std::uint16_t longest,
                            std::uint16_t* flags = nullptr) {
    VORAClearFieldExtremes();
    OpenSourceRecord* source = OpenData(WriteData(data));
    std::uint16_t stop = 7;
    EXPECT_EQ(VORAScanFieldExtremes(definition_, source, 0, 0, 3, measure, longest, &stop, 0), 0);
    if (flags) *flags = stop;
    std::vector<Extreme> found;
    for (const FieldExtremeEntry& entry : FieldExtremes()) {
      found.push_back({entry.extremeWidth, entry.extremeRecord});
    }
    return found;
  }
};

TEST_F(FieldScanTest, EachFieldKeepsTheFirstRecordOfItsExtremeValue) {
  const std::string data = "K1,Anna,1\r\nK2,Bert,333\r\nK3,Al,22\r\n";
  struct Case {
    const char* what;
    std::uint16_t measure, longest;
    std::vector<Extreme> expect;  // Name, then Price
  } cases[] = {
      // Anna and Bert are as wide: the first stays.
      {"longest width", 1, 1, {{18, 0}, {13, 1}}},
      {"shortest width", 1, 0, {{9, 2}, {4, 0}}},
      {"longest length", 0, 1, {{4, 0}, {3, 1}}},
      {"shortest length", 0, 0, {{2, 2}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint16_t flags = 7;
    EXPECT_EQ(Scan(data, c.measure, c.longest, &flags), c.expect);
    EXPECT_EQ(flags, 0);
  }
  EXPECT_EQ(VORARunExtremeRecord(PStr("Name")), 2);
}

TEST_F(FieldScanTest, AFieldWithoutValuesKeepsNoExtreme) {
  source_test::TurnOffSubstitutionTexts();
  EXPECT_EQ(Scan("K1,Anna,\r\nK2,Bert,\r\nK3,Al,\r\n", 1, 1),
            (std::vector<Extreme>{{18, 0}, {0, 0}}));
  EXPECT_EQ(VORAFindFieldExtreme(PStr("Price")), 0);
  EXPECT_EQ(VORARunExtremeRecord(PStr("Price")), 0);
}

TEST_F(FieldScanTest, AffixesCountAndAnIncomingErrorScansNothing) {
  name_->prefixEnabled = 1;
  PStrCopy(name_->prefix, PStr("Mr "));
  EXPECT_EQ(Scan("K1,Anna,1\r\nK2,Bo,333\r\nK3,Al,22\r\n", 0, 0)[0], (Extreme{5, 1}));
  VORAClearFieldExtremes();
  std::uint16_t flags = 7;
  EXPECT_EQ(VORAScanFieldExtremes(definition_, nullptr, 0, 0, 3, 1, 1, &flags, 17), 17);
  EXPECT_EQ(flags, 7);
  EXPECT_TRUE(FieldExtremes().empty());
}

TEST_F(FieldScanTest, WidthsAreWholePointsOfNinePointHelvetica) {
  EXPECT_EQ(VORAMeasureTextWidth("abcd", 4, 1), 18u);
  EXPECT_EQ(VORAMeasureTextWidth("abc", 3, 0), 13u);
  EXPECT_EQ(VORAMeasureTextWidth("\xC3\xA9t\xC3\xA9", 5, 1), 13u);  // three characters
  EXPECT_EQ(VORAMeasureTextWidth("abc", 0, 1), 0u);
  EXPECT_EQ(VORAMeasureTextWidth(nullptr, 3, 1), 0u);
}

TEST_F(FieldScanTest, ValueAffixesByStateAndStyle) {
  name_->prefixEnabled = name_->suffixEnabled = 1;
  PStrCopy(name_->prefix, PStr("<"));
  PStrCopy(name_->suffix, PStr(">"));
  name_->importFilter = 4;
  StyleRecord* style = AddStyle("Euro");
  struct Case {
    std::uint16_t state;
    bool styled;
    std::uint8_t decorateStyled;
    const char* expect;
  } cases[] = {{0, false, 0, "<Fig>"},
               {kFetchNoData, false, 0, "Fig"},
               {0, true, 0, "Fig"},
               {0, true, 1, "<Fig>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    Prefs().DecoratePriceStyledValues = c.decorateStyled;
    char* value = static_cast<char*>(NewPtr(3));
    std::memcpy(value, "Fig", 3);
    std::uint32_t length = 3;
    std::uint16_t state = c.state;
    std::uint16_t filter = 9;
    EXPECT_EQ(VORAApplyValueAffixes(name_, c.styled ? style : nullptr, 0, &state, &value, &length,
                                    UIDRef(), &filter, nullptr, 0, 0),
              0);
    EXPECT_EQ(std::string(value, length), c.expect);
    EXPECT_EQ(filter, 4);
    DisposePtr(value);
  }
  // Without a value there is nothing to do; without an extraction record it is copied.
  char* none = nullptr;
  std::uint32_t length = 0;
  EXPECT_EQ(VORAApplyValueAffixes(name_, nullptr, 0, nullptr, &none, &length, UIDRef(), nullptr,
                                  nullptr, 0, 0),
            0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(FieldScanTest, AStopFromTheDataModuleEndsTheScanForTheReport) {
  host::testing::FakeModules modules(test_.session());
  definition_->body.dataAccessMode = kSourceKindOdbc;
  source_test::SetSlot(definition_->body.odbcDataSourceName, "Shop");
  name_->sqlFragmentEnabled = price_->sqlFragmentEnabled = 1;
  source_test::SetSlot(name_->sqlFragment, "SELECT name WHERE number = <RECORD_NUMBER>");
  source_test::SetSlot(price_->sqlFragment, "SELECT price WHERE number = <RECORD_NUMBER>");
  int executed = 0;
  source_test::InstallOdbcModule(modules).On(kOdbcOpExecute, [&](ModuleMessage& m) {
    auto* block = static_cast<OdbcArgumentBlock*>(m.params);
    // The first record answers, the second asks the caller to stop.
    block->reply = ++executed == 1 ? 0 : static_cast<std::uint16_t>(-9043);
    if (executed == 1) {
      auto* result = static_cast<unsigned char*>(NewPtr(4));
      std::memcpy(result, "Anna", 4);
      *static_cast<unsigned char**>(block->slots[10].pointer) = result;
      *static_cast<std::uint32_t*>(block->slots[11].pointer) = 4;
    }
    return 0;
  });
  source_test::Opened opened = Open(1, 0);
  ASSERT_NE(opened.source, nullptr);
  std::uint16_t flags = 0;
  EXPECT_EQ(VORAScanFieldExtremes(definition_, opened.source, 0, 0, 3, 0, 1, &flags, 0), 0);
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(executed, 2);
  ASSERT_EQ(FieldExtremes().size(), 1u);
  EXPECT_EQ(FieldExtremes()[0].extremeWidth, 4);
  EXPECT_EQ(FieldExtremes()[0].extremeRecord, 0);
}

}  // namespace
