#include "links/keyword_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/item_page_info.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "data/record_range.h"
#include "host/resources/string_tables.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/clock.h"
#include "run/barcode_module_client.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/links/keyword_value.h"

namespace {

// 2024-03-05 UTC at three times of day.
constexpr std::uint64_t k0005 = 1709597100000;
constexpr std::uint64_t k1230 = 1709641800000;
constexpr std::uint64_t k1307 = 1709644020000;

constexpr const char* kStackPad = "(skipped)";
constexpr const char* kTracking = "01234567094987654321";

class KeywordLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = Prefs();
    session_.session().Alerts().SetShowAlerts(false);
    Translate(kKeywordTimeKey, "_Time");
    Translate(kKeywordDateLongKey, "_DateLong");
    Translate(kKeywordDateKey, "_Date");
    Translate(kKeywordDocNameKey, "_DocName");
    Translate(kKeywordPageNameKey, "_PageName");
    Translate(kKeywordPageNumKey, "_PageNum");
    Translate(kKeywordRecordNumKey, "_RecordNum");
    Translate(kKeywordConsecutiveKey, "_ConsecNum");
    Translate(kKeywordPostNetKey, "_PostNet");
    Translate(kKeywordIntelligentMailKey, "_USPSIM");
    Translate("0x1B9E00kVORAMonthMarch", "March");
    Translate("0x1B9E00kVORAErrorBadZipCode", "Bad ZIP");
    Translate("0x1B9E00kVORAErrorUSPSIMError", "IMb: ^0");
    Translate("0x1B9E00kVORAErrorUSPSIMTrackingStringLength", "tracking length");
    Translate("0x1B9E00kVORAErrorUSPSIMRoutingStringLength", "routing length");
    Translate("0x1B9E00kVORAErrorUSPSIMTrackingStringInvalidDigit2", "second digit");
    Translate("0x1B9E00kVORAErrorUSPSIMRoutingStringNotDigits", "routing digits");
    PStrCopy(Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionStackPad].text,
             PStr(kStackPad));
    platform::UseManualClock(k1307);
  }
  void TearDown() override {
    SetGetItemPageInfoForTesting(nullptr);
    GetRunState() = RunState{};
    ClearRecordList(&RecordRemapTable());
    Prefs() = savedPrefs_;
  }
  void Translate(const std::string& key, const std::string& text) {
    session_.session().Strings().Add(key, PMString(text).Text());
  }
  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }

  // The keyword text of a link named name on record recordNumber.
  std::string Expand(const std::string& name, std::int32_t recordNumber = 0) {
    KeywordValue value("fetched");
    std::uint16_t state = 0;
    EXPECT_EQ(ExpandKeywordLink(PStr(name), &value.block, &value.length, recordNumber, UIDRef(),
                                &state, 0),
              0);
    EXPECT_TRUE(value.Terminated());
    return value.Text();
  }

  host::testing::TestSession session_;
  PrefsBlock savedPrefs_;
};

TEST_F(KeywordLinksTest, MatchesTheTranslationAsACaseSensitivePrefix) {
  EXPECT_TRUE(MatchesKeywordName(PStr("_Date"), kKeywordDateKey));
  EXPECT_TRUE(MatchesKeywordName(PStr("_DateLong"), kKeywordDateKey));
  EXPECT_FALSE(MatchesKeywordName(PStr("_Dat"), kKeywordDateKey));
  EXPECT_FALSE(MatchesKeywordName(PStr("_date"), kKeywordDateKey));
}

TEST_F(KeywordLinksTest, NamesThatAreNoKeywordLeaveValueAndStateAlone) {
  for (const char* name : {"_Unknown", "Date", "", "_"}) {
    KeywordValue value("fetched");
    std::uint16_t state = kRecordStateNoData;
    EXPECT_EQ(ExpandKeywordLink(PStr(name), &value.block, &value.length, 3, UIDRef(), &state, 0), 0)
        << name;
    EXPECT_EQ(value.Text(), "fetched") << name;
    EXPECT_EQ(state, kRecordStateNoData) << name;
  }
}

TEST_F(KeywordLinksTest, AnEarlierErrorIsHandedBackUntouched) {
  KeywordValue value("fetched");
  std::uint16_t state = kRecordStateNoData;
  EXPECT_EQ(ExpandKeywordLink(PStr("_Date"), &value.block, &value.length, 3, UIDRef(), &state, 7),
            7);
  EXPECT_EQ(value.Text(), "fetched");
  EXPECT_EQ(state, kRecordStateNoData);
}

TEST_F(KeywordLinksTest, NoDataBecomesAValueOtherStatesStay) {
  for (std::uint16_t before : {kRecordStateNoData, kRecordStateNoMatch, kRecordStateValue}) {
    KeywordValue value("");
    std::uint16_t state = before;
    ExpandKeywordLink(PStr("_Date"), &value.block, &value.length, 0, UIDRef(), &state, 0);
    EXPECT_EQ(value.Text(), "3/5/2024");
    EXPECT_EQ(state, before == kRecordStateNoData ? kRecordStateValue : before);
  }
  KeywordValue value("");
  EXPECT_EQ(ExpandKeywordLink(PStr("_Date"), &value.block, &value.length, 0, UIDRef(), nullptr, 0),
            0);
  EXPECT_EQ(value.Text(), "3/5/2024");
}

TEST_F(KeywordLinksTest, TimeIsOnTheTwelveHourClock) {
  struct Case {
    std::uint64_t now;
    const char* text;
  };
  for (const Case c : {Case{k0005, "12:05 AM"}, Case{k1230, "12:30 PM"}, Case{k1307, "1:07 PM"}}) {
    platform::UseManualClock(c.now);
    EXPECT_EQ(Expand("_Time"), c.text);
  }
}

TEST_F(KeywordLinksTest, LongDateIsTriedBeforeTheShortDate) {
  EXPECT_EQ(Expand("_DateLong"), "March 5, 2024");
  EXPECT_EQ(Expand("_Date"), "3/5/2024");
  EXPECT_EQ(Expand("_Date of print"), "3/5/2024");
}

TEST_F(KeywordLinksTest, DocumentAndPageComeFromThePageItem) {
  SetGetItemPageInfoForTesting([](UIDRef*, std::uint32_t* pageIndex, std::uint32_t*,
                                  StringPtr pageName, StringPtr documentName, std::int16_t,
                                  std::int16_t, std::int16_t, std::int16_t*) {
    if (pageIndex) *pageIndex = 4;
    if (pageName) PStrCopy(pageName, PStr("A-5"));
    if (documentName) PStrCopy(documentName, PStr("Catalog.indd"));
  });
  EXPECT_EQ(Expand("_DocName"), "Catalog.indd");
  EXPECT_EQ(Expand("_PageName"), "A-5");
  EXPECT_EQ(Expand("_PageNum"), "5");
}

TEST_F(KeywordLinksTest, RecordNumberGoesThroughTheRemapTable) {
  EXPECT_EQ(Expand("_RecordNum", 7), "7");
  GetRunState().headerOffset = 1;
  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), 4));
  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), kSkippedRecord));
  EXPECT_EQ(Expand("_RecordNum", 1), "5");
  EXPECT_EQ(Expand("_RecordNum", 2), kStackPad);
}

TEST_F(KeywordLinksTest, ConsecutiveNumberCountsFromTheRunsFirstRecord) {
  PrefsBlock& prefs = Prefs();
  std::strcpy(reinterpret_cast<char*>(prefs.str_25852), "1");
  std::strcpy(reinterpret_cast<char*>(prefs.str_25980), "A-");
  prefs.str_26044[0] = 0;
  prefs.i32_26108 = 3;
  prefs.u8_26112 = '0';
  GetRunState().startIndex = 9;
  GetRunState().headerOffset = 1;
  EXPECT_EQ(Expand("_ConsecNum", 12), "A-003");

  std::strcpy(reinterpret_cast<char*>(prefs.str_25852), "100");
  std::strcpy(reinterpret_cast<char*>(prefs.str_26044), "/x");
  prefs.i32_26108 = 0;
  EXPECT_EQ(Expand("_ConsecNum", 10), "A-100/x");
  // A width that no numbering setting gives pads nothing; the widest one still pads.
  for (const std::int32_t width : {256, 0x7FFFFFFF, -5}) {
    prefs.i32_26108 = width;
    EXPECT_EQ(Expand("_ConsecNum", 10), "A-100/x") << width;
  }
  prefs.i32_26108 = 255;
  EXPECT_EQ(Expand("_ConsecNum", 10), "A-" + std::string(252, '0') + "100/x");

  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), 10));
  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), kSkippedRecord));
  GetRunState().startIndex = 0;
  GetRunState().headerOffset = 0;
  EXPECT_EQ(Expand("_ConsecNum", 1), kStackPad);
}

class BarcodeKeywordTest : public KeywordLinksTest {
 protected:
  struct Outcome {
    std::uint16_t result;
    std::string text;
    std::int16_t barcode;
    std::int16_t found;
  };
  Outcome Barcode(const std::string& name, const std::string& text,
                  std::uint16_t state = kRecordStateValue, std::int16_t convert = 0) {
    KeywordValue value(text);
    Outcome out{0, {}, 0, 0};
    out.result = ExpandBarcodeKeyword(PStr(name), &value.block, &value.length, &out.barcode, state,
                                      0, convert, &out.found, 0);
    out.text = value.Text();
    return out;
  }
};

TEST_F(BarcodeKeywordTest, PostNetAndIntelligentMailAreEncodedHere) {
  Outcome postnet = Barcode("_PostNet", "12345");
  EXPECT_EQ(postnet.result, 0);
  EXPECT_EQ(postnet.text, "/123455/");
  EXPECT_EQ(postnet.barcode, 1);
  EXPECT_EQ(postnet.found, 1);

  Outcome refused = Barcode("_PostNet", "1234");
  EXPECT_EQ(refused.result, 65535);
  EXPECT_EQ(refused.text, "Bad ZIP");
  EXPECT_EQ(refused.barcode, 1);

  Outcome imb = Barcode("_USPSIM", std::string(kTracking) + " 01234-5678-91");
  EXPECT_EQ(imb.result, 0);
  EXPECT_EQ(imb.text, "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA");
  EXPECT_EQ(imb.barcode, 0);  // left as it was
  EXPECT_EQ(imb.found, 1);
}

TEST_F(BarcodeKeywordTest, ValueIsConvertedFromUtf8WhenAsked) {
  // 257 bytes in UTF-8 are too long for PostNet; converted, each "é" is one byte.
  std::string text = "12345";
  for (int i = 0; i < 126; ++i) text += "\xC3\xA9";
  EXPECT_EQ(Barcode("_PostNet", text).text, "Bad ZIP");
  Outcome converted = Barcode("_PostNet", text, kRecordStateValue, 1);
  EXPECT_EQ(converted.result, 0);
  EXPECT_EQ(converted.text, "/123455/");
}

TEST_F(BarcodeKeywordTest, NothingHappensWithoutAFetchedValueOrAKeywordName) {
  for (std::uint16_t state : {kRecordStateNoData, kRecordStateNoMatch, kRecordStateBadTag}) {
    Outcome out = Barcode("_PostNet", "12345", state);
    EXPECT_EQ(out.text, "12345");
    EXPECT_EQ(out.found, 0);
  }
  Outcome plain = Barcode("PostNet", "12345");
  EXPECT_EQ(plain.text, "12345");
  EXPECT_EQ(plain.found, 0);

  KeywordValue value("12345");
  std::int16_t barcode = 0;
  std::int16_t found = 0;
  EXPECT_EQ(ExpandBarcodeKeyword(PStr("_PostNet"), &value.block, &value.length, &barcode, 0, 0, 0,
                                 &found, 9),
            9);
  EXPECT_EQ(value.Text(), "12345");
}

TEST_F(BarcodeKeywordTest, OtherKindsGoToTheBarcodeModule) {
  // Without the module the preset comes back and nothing is known.
  Outcome absent = Barcode("_EAN13", "4006381333931");
  EXPECT_EQ(absent.result, 65535);
  EXPECT_EQ(absent.found, 0);
  EXPECT_EQ(absent.barcode, 0);
  EXPECT_EQ(absent.text, "4006381333931");

  host::testing::FakeModules modules(session_.session());
  std::string askedFor;
  std::uint8_t convertSeen = 0;
  modules.Install(ModuleInterfaceID(kModuleBarcode))
      .On(kBarcodeOpEncode, [&](ModuleMessage& message) {
        auto* block = static_cast<unsigned char*>(message.params);
        const unsigned char* name = block + kBarcodeNameOffset;
        askedFor.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        convertSeen = block[kBarcodeConvertOffset];
        auto* arguments = static_cast<ModuleArgumentBlock*>(message.params);
        auto** value = static_cast<char**>(arguments->slots[0].pointer);
        auto* length = static_cast<std::uint32_t*>(arguments->slots[1].pointer);
        const std::uint32_t kind = askedFor == "_Nothing" ? 0 : 7;
        std::memcpy(block + kBarcodeKindOffset, &kind, sizeof kind);
        if (askedFor == "_EAN13") (*value)[0] = '*';
        if (askedFor == "_Empty") *length = 0;
        return 3;
      });
  Outcome known = Barcode("_EAN13", "4006381333931", kRecordStateValue, 1);
  EXPECT_EQ(askedFor, "_EAN13");
  EXPECT_EQ(convertSeen, 1);
  EXPECT_EQ(known.result, 3);
  EXPECT_EQ(known.found, 7);  // the kind the module wrote back
  EXPECT_EQ(known.barcode, 1);
  EXPECT_EQ(known.text, "*006381333931");

  Outcome empty = Barcode("_Empty", "x");
  EXPECT_EQ(convertSeen, 0);
  EXPECT_EQ(empty.found, 7);
  EXPECT_EQ(empty.barcode, 0);

  Outcome unknown = Barcode("_Nothing", "x");
  EXPECT_EQ(unknown.found, 0);
  EXPECT_EQ(unknown.barcode, 0);
}

TEST_F(BarcodeKeywordTest, IntelligentMailErrorsBecomeTheValueAndAlwaysAlert) {
  struct Case {
    std::string value;
    std::uint16_t result;
    const char* text;
  };
  const Case cases[] = {
      {"0123456709498765432", 65535, "tracking length"},
      {std::string(kTracking) + "0", 65535, "routing length"},
      {std::string(kTracking) + "012345678901", 65535, "routing length"},
      {"05234567094987654321", 11, "second digit"},
  };
  for (const Case& c : cases) {
    const std::size_t alertsBefore = Alerts().size();
    KeywordValue value(c.value);
    EXPECT_EQ(ExpandIntelligentMailKeyword(&value.block, &value.length), c.result) << c.value;
    EXPECT_EQ(value.Text(), c.text) << c.value;
    ASSERT_EQ(Alerts().size(), alertsBefore + 1) << c.value;
    EXPECT_EQ(Alerts().back().text.GetUtf8String(), std::string("IMb: ") + c.text);
  }
}

TEST_F(BarcodeKeywordTest, IntelligentMailReadsOnlyTheFirst255Characters) {
  KeywordValue inside(std::string(kTracking) + std::string(230, '-') + "01234");
  EXPECT_EQ(ExpandIntelligentMailKeyword(&inside.block, &inside.length), 0);
  EXPECT_EQ(inside.Text(), "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT");

  // One character further the last routing digit lies beyond what is read.
  KeywordValue beyond(std::string(kTracking) + std::string(231, '-') + "01234");
  EXPECT_EQ(ExpandIntelligentMailKeyword(&beyond.block, &beyond.length), 65535);
  EXPECT_EQ(beyond.Text(), "routing length");
}

}  // namespace
