/*
 * Checks how a link's field value is fetched, decorated and passed through a link rule, and how
 * placeholders such as <$Price> inside a longer text are replaced by such values. The tests write
 * a small delimited data file, open it through the source fixture and then ask by record number,
 * where 0 is the first record. Get and GetWithRule call GetParamFieldValue for one link;
 * ExpandUtf8 and the buffer tests run whole texts through the placeholder code. The rule tests put
 * a fake rules module into the session, which notes what it was handed and answers as told. Data
 * and preferences must be set before the call that reads them.
 */
#include "links/replaceable_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "data/fetch.h"
#include "host/base/pm_string.h"
#include "host/testing/fake_modules.h"
#include "links/link_record.h"
#include "links/rules_client.h"
#include "tests/data/source_fixture.h"

namespace {

using source_test::SetSlot;

// What one fetch gave back. The data type starts at 9 so that a test expecting 0 shows that the
// call wrote it; an absent value means that no block came back, which differs from an empty
// string.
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
    // Comes after the base setup, so that a field without data yields no value here instead of a
    // general substitution text. A test that wants such a text turns its entry on again.
    source_test::TurnOffSubstitutionTexts();
  }

  // Fetches one field through a link built from nothing but the record number, the extraction
  // record and, if given, a style. The value comes back as a block the caller owns, so it is
  // copied into a string and then disposed of.
  Value Get(const std::string& extraction, std::int32_t record, const std::string& style = "") {
    dbLinkRec link;
    ClearLinkRecord(&link);
    SetSlot(link.key, std::to_string(record));
    SetSlot(link.extractionRecord, extraction);
    SetSlot(link.styleRecord, style);
    // A status no case expects, so that a call that forgot to set it would show.
    link.status = 77;
    Value out;
    void* value = nullptr;
    std::uint32_t length = 0;
    unsigned char block[kParamFieldBlockSize];
    // The field block goes in filled with 0xAB and must come back as zeros, which the loop below
    // checks byte by byte.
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
  // The prefix and suffix go around a found value. A value with a price style stays bare, "1.00",
  // unless DecoratePriceStyledValues is set, which gives "$1.00 each". Where no value is found,
  // the return code is still 0 and the reason stands in the link's status, so callers have to look
  // at both.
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
  // With no path and a cancelled chooser there is no source to open; the link's status then
  // carries that state while the call itself returns 0.
  user_.CancelFileChooser();
  Value v = Get("Name", 0);
  EXPECT_EQ(v.err, 0);
  EXPECT_EQ(v.status, kSourceNotChosen);
  EXPECT_EQ(v.value, std::nullopt);

  std::int32_t record = 0;
  std::uint32_t length = 0;
  void* value = nullptr;
  // A null link is accepted together with null block and type pointers, and also answers 0.
  EXPECT_EQ(GetParamFieldValue(nullptr, &record, &length, &value, nullptr, nullptr), 0);
}

// --- Placeholders ---------------------------------------------------------------------------

// Four records: a price, an empty price, a price, a name with letters beyond ASCII (in
// Windows-1252, the platform's bytes).
constexpr const char* kPlatformData =
    "K1,Apple,1.00\r\nK2,Pear,\r\nK3,Plum,12.50\r\nK4,Gr\xF6\xDF"
    "e,3.00\r\n";

struct Expanded {
  std::string text;
  std::uint16_t result = 0;
  std::uint32_t count = 0;
};

// Expands a UTF-8 text for one record and returns the text, the result code and the number of
// placeholders counted. With expand 0 the names are looked up but no values are put in.
Expanded ExpandUtf8(const std::string& utf8, std::int32_t record, std::int16_t expand = 1) {
  PMString text;
  text.SetUtf8(utf8);
  Expanded out;
  out.result = ExpandReplaceableParams(text, record, expand, &out.count);
  out.text = text.GetUtf8String();
  return out;
}

TEST_F(ReplaceableParamsTest, PlaceholdersExpandByTheirSyntax) {
  OpenData(WriteData(kPlatformData));
  struct Case {
    const char* text;
    std::int32_t record;
    const char* expanded;
    std::uint32_t count;
  };
  // Name++ reads the next record and Name-- the one before, staying on record 0 when there is none
  // before it. A backslash before the brackets makes them plain text and is itself removed. In
  // "<$<$Price>" the inner opener counts, leaving "<$12.50". Square brackets work as placeholders
  // when the text has no angle form: "[$Price] alone" expands, but beside <$Price> it stays. An
  // empty name stays in the text and yet is counted once.
  const std::vector<Case> cases = {
      {"Total: <$Price> EUR", 2, "Total: 12.50 EUR", 1},
      {"<$Price++> after <$Price>", 1, "12.50 after ", 2},
      {"<$Name--> before <$Name>", 2, "Pear before Plum", 2},
      {"<$Name--> is the first", 0, "Apple is the first", 1},
      {"\\<$Price\\> stays", 2, "<$Price> stays", 1},
      {"<$<$Price>", 2, "<$12.50", 1},
      {"[$Price] and <$Price>", 0, "[$Price] and 1.00", 1},
      {"[$Price] alone", 0, "1.00 alone", 1},
      {"<$> and [$] stay", 0, "<$> and [$] stay", 1},
      {"<$Name and no closer", 0, "<$Name and no closer", 0},
      {"> before <$Name", 0, "> before <$Name", 0},
      {"<$Name><$Name++><$Name>", 0, "ApplePearApple", 3},
      {"Ends in <$Price", 0, "Ends in <$Price", 0},
      {"<$Name123456789012345678901234567890>", 0, "Apple", 1},
  };
  // The last case: a name is cut to its 31 characters before it is looked up.
  AddExtraction("Name123456789012345678901234567", "Name");
  // Without a header record, record 0 is Apple and a step back from Plum gives Pear.
  Prefs().recordBaseOne = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Expanded e = ExpandUtf8(c.text, c.record);
    EXPECT_EQ(e.text, c.expanded);
    EXPECT_EQ(e.count, c.count);
  }
}

TEST_F(ReplaceableParamsTest, RecordStatesDecideWhatBecomesOfThePlaceholder) {
  OpenData(WriteData(kPlatformData));
  SetSlot(price_->nodatastring, "n/a");
  struct Case {
    const char* what;
    const char* text;
    std::int32_t record;
    std::uint16_t emptyFieldAction;
    const char* expanded;
    std::uint16_t result;
  };
  // The number in the fourth column is the extraction record's action for an empty field: 0 and 2
  // put in nothing, 1 leaves the placeholder and reports kFetchNoData, 3 puts in the record's own
  // text. The result is that of the last placeholder, so an unknown name followed by a good one
  // ends in 0, while the reverse order ends in kFetchBadTag.
  const std::vector<Case> cases = {
      {"a value", "[<$Price>]", 0, 0, "[1.00]", 0},
      {"an empty field, counted only", "[<$Price>]", 1, 0, "[]", 0},
      {"an empty field that keeps the link", "[<$Price>]", 1, 1, "[<$Price>]", kFetchNoData},
      {"an empty field that is deleted", "[<$Price>]", 1, 2, "[]", 0},
      {"an empty field with its own text", "[<$Price>]", 1, 3, "[n/a]", 0},
      {"a record past the data", "[<$Price>]", 9, 0, "[<$Price>]", kFetchNoMatch},
      {"an unknown name", "[<$Nope>] <$Name>", 0, 0, "[<$Nope>] Apple", 0},
      {"the last placeholder decides", "<$Name> <$Nope>", 0, 0, "Apple <$Nope>", kFetchBadTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    price_->nodata = c.emptyFieldAction;
    Expanded e = ExpandUtf8(c.text, c.record);
    EXPECT_EQ(e.text, c.expanded);
    EXPECT_EQ(e.result, c.result);
  }
}

TEST_F(ReplaceableParamsTest, TheCheckModeOnlyLooksTheNamesUp) {
  OpenData(WriteData(kPlatformData));
  struct Case {
    const char* text;
    const char* after;
    std::uint16_t result;
  };
  // Unlike expansion, a bad name is reported here even when a good one follows it. Names are
  // compared with their case, so "price" does not find Price. The escaping backslashes are removed
  // in this mode too.
  const std::vector<Case> cases = {
      {"<$Price> and <$Name++>", "<$Price> and <$Name++>", 0},
      {"<$Nope> is no record", "<$Nope> is no record", kParamBadName},
      {"<$Nope> then <$Price>", "<$Nope> then <$Price>", kParamBadName},
      {"<$price> is not Price", "<$price> is not Price", kParamBadName},
      {"\\<$Nope\\> is text", "<$Nope> is text", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Expanded e = ExpandUtf8(c.text, 0, 0);
    EXPECT_EQ(e.text, c.after);
    EXPECT_EQ(e.result, c.result);
  }
}

TEST_F(ReplaceableParamsTest, WithAHeaderRecordThePreviousRecordIsNeverTheHeader) {
  OpenData(WriteData(kPlatformData));
  // With the header in record 0, the first data record is 1. A step back from 1 would reach the
  // header, so it stays at Pear; from 2 it reaches Pear in the ordinary way. With the preference
  // off, the same step from 1 gives Apple.
  Prefs().recordBaseOne = 1;
  EXPECT_EQ(ExpandUtf8("<$Name-->", 1).text, "Pear");
  EXPECT_EQ(ExpandUtf8("<$Name-->", 2).text, "Pear");
  Prefs().recordBaseOne = 0;
  EXPECT_EQ(ExpandUtf8("<$Name-->", 1).text, "Apple");
}

TEST_F(ReplaceableParamsTest, AHostStringTakesAValueByItsDataType) {
  // Platform data: the byte 0xF6 is "ö".
  OpenData(WriteData(kPlatformData));
  EXPECT_EQ(ExpandUtf8("<$Name>!", 3).text, "Gr\u00F6\u00DFe!");
}

TEST_F(ReplaceableParamsTest, UnicodeDataAreNeverEncodedTwice) {
  // The data hold "ö" as the two bytes C3 B6. Read as Windows-1252 they would turn into two
  // letters, so the declared type has to decide the conversion.
  definition_->body.dataType = kDataTypeUtf8;
  OpenData(
      WriteData("K1,Gr\xC3\xB6\xC3\x9F"
                "e,1.00\r\n"));
  EXPECT_EQ(ExpandUtf8("<$Name> \u20AC", 0).text, "Gr\u00F6\u00DFe \u20AC");

  // The buffer form keeps its bytes as they are: UTF-8 stays UTF-8, the value goes in as
  // its own bytes.
  const std::string before = "\xE2\x82\xAC <$Name>";
  // The block must come from NewPtr, since the call may put another block in its place and the
  // caller disposes of whichever one the pointer names afterwards.
  char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(before.size())));
  std::memcpy(block, before.data(), before.size());
  std::uint32_t length = static_cast<std::uint32_t>(before.size());
  EXPECT_EQ(ExpandReplaceableParamsBuffer(&block, &length, 0), 0);
  EXPECT_EQ(std::string(block, length),
            "\xE2\x82\xAC Gr\xC3\xB6\xC3\x9F"
            "e");
  DisposePtr(block);
}

// A text is either expanded as a whole or left alone: in "<$Name> <$Nope>" the first name is
// found, yet the buffer keeps both placeholders. An empty field counts as found, so "<$Price>" for
// record 1 shrinks to length 0 with result 0.
TEST_F(ReplaceableParamsTest, TheBufferIsReplacedOnlyWhenEveryPlaceholderWasFound) {
  OpenData(WriteData(kPlatformData));
  struct Case {
    std::string before;
    std::int32_t record;
    std::string after;
    std::uint16_t result;
  };
  const std::vector<Case> cases = {
      // Platform bytes outside the placeholder stay as they were.
      {"\xE9t\xE9: <$Name>", 3,
       "\xE9t\xE9: Gr\xF6\xDF"
       "e",
       0},
      {"no placeholder", 0, "no placeholder", 0},
      {"<$Name> <$Nope>", 0, "<$Name> <$Nope>", kFetchBadTag},
      {"<$Price>", 1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(c.before.size())));
    std::memcpy(block, c.before.data(), c.before.size());
    char* const original = block;
    std::uint32_t length = static_cast<std::uint32_t>(c.before.size());
    EXPECT_EQ(ExpandReplaceableParamsBuffer(&block, &length, c.record), c.result);
    EXPECT_EQ(std::string(block, length), c.after);
    // On failure the caller's pointer must be the very same block, not a copy with equal bytes.
    if (c.result != 0) {
      EXPECT_EQ(block, original);
    }
    DisposePtr(block);
  }
  // A null buffer of length 0 is no error and gets no block.
  char* none = nullptr;
  std::uint32_t zero = 0;
  EXPECT_EQ(ExpandReplaceableParamsBuffer(&none, &zero, 0), 0);
  EXPECT_EQ(none, nullptr);
}

// --- Keywords and link rules ---------------------------------------------------------------

TEST_F(ReplaceableParamsTest, AKeywordLinkTakesTheKeywordsText) {
  OpenData(WriteData(kPlatformData));
  test_.session().Strings().Add("0x1B9D00kVORAKeywordLinksRecordNumKeywordStringKey", u"_Record");
  // An extraction record of the same name points at Name, so a lookup by name would give "Plum";
  // the expected "2" shows that the keyword goes first.
  AddExtraction("_Record", "Name");
  Value v = Get("_Record", 2);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.value, "2");
}

// Runs the same fetch with link rules turned on and a fake rules module in the session. A test
// calls Answer to set the module's reply, then GetWithRule, and looks at what the handler stored
// in the fixture's fields.
class ParamLinkRulesTest : public ReplaceableParamsTest {
 public:
  void SetUp() override {
    ReplaceableParamsTest::SetUp();
    OpenData(WriteData(kPlatformData));
    Prefs().RulesEnabled = 1;
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    rules_ = &modules_->InstallUnrouted(kModuleRulesEngine);
  }
  void TearDown() override {
    // The fake modules were made from the session, so they go before the base fixture takes its
    // parts down.
    modules_.reset();
    ReplaceableParamsTest::TearDown();
  }

  // The rule's answer: replaces the value by `text` (none: leaves no value; null: leaves
  // it as it is) and answers `result`.
  void Answer(std::optional<std::string> text, bool touch, std::int32_t result) {
    rules_->On(2005, [this, text, touch, result](ModuleMessage& m) {
      void** value = nullptr;
      std::int32_t* length = nullptr;
      void* actions = nullptr;
      // The parameters arrive as raw bytes. The value and length slots hold pointers to the
      // caller's own variables, so the handler can swap the value block; copying by memcpy avoids
      // any demand on alignment.
      std::memcpy(&value, static_cast<unsigned char*>(m.params) + 0, sizeof value);
      std::memcpy(&length, static_cast<unsigned char*>(m.params) + 8, sizeof length);
      std::memcpy(&actions, static_cast<unsigned char*>(m.params) + 152, sizeof actions);
      // Noted before the value is touched, so the test sees what the rule was given and not what
      // it left.
      seen_.push_back(*value ? std::string(static_cast<char*>(*value), *length) : "(none)");
      actionBlockSize_ = actions ? static_cast<std::int32_t>(GetPtrSize(actions)) : 0;
      const auto* context = &CurrentRuleContext();
      record_ = context->recordNumber;
      // The old block is disposed of before it is replaced, since the handler takes over its
      // ownership. Without a text, the pointer stays null and the length 0, which the fetch then
      // treats as no data.
      if (touch) {
        DisposePtr(*value);
        *value = nullptr;
        *length = 0;
        if (text) {
          *value = NewPtr(static_cast<std::int32_t>(text->size()));
          std::memcpy(*value, text->data(), text->size());
          *length = static_cast<std::int32_t>(text->size());
        }
      }
      return result;
    });
  }

  // Like Get, but for the Price field with a rule name in the link, and without a field block.
  Value GetWithRule(std::int32_t record) {
    dbLinkRec link;
    ClearLinkRecord(&link);
    SetSlot(link.key, std::to_string(record));
    SetSlot(link.extractionRecord, "Price");
    SetSlot(link.ruleName, "Round");
    Value out;
    void* value = nullptr;
    std::uint32_t length = 0;
    out.err = GetParamFieldValue(&link, &record, &length, &value, nullptr, &out.dataType);
    out.status = link.status;
    if (value) out.value = std::string(static_cast<const char*>(value), length);
    DisposePtr(value);
    return out;
  }

  std::unique_ptr<host::testing::FakeModules> modules_;
  host::testing::FakeModule* rules_ = nullptr;
  std::vector<std::string> seen_;
  std::int32_t actionBlockSize_ = 0;
  std::uint32_t record_ = 0;
};

TEST_F(ParamLinkRulesTest, TheRuleWorksOnTheFetchedValue) {
  struct Case {
    const char* what;
    std::int32_t record;
    std::optional<std::string> ruleText;
    bool touch;
    std::int32_t result;
    std::string seen;
    std::int16_t status;
    std::optional<std::string> value;
  };
  // An empty field still goes to the rule, which sees no value and may supply one: record 1
  // becomes "0.00". A rule that removes the value turns status 0 into kFetchNoData.
  const std::vector<Case> cases = {
      {"the rule replaces the value", 0, "1", true, 0, "1.00", 0, "1"},
      {"the rule leaves the value", 0, std::nullopt, false, 0, "1.00", 0, "1.00"},
      {"the rule leaves no value", 0, std::nullopt, true, 0, "1.00",
       static_cast<std::int16_t>(kFetchNoData), std::nullopt},
      {"an empty field gets the rule's value", 1, "0.00", true, 0, "(none)", 0, "0.00"},
      {"an empty field the rule leaves empty", 1, std::nullopt, false, 0, "(none)",
       static_cast<std::int16_t>(kFetchNoData), std::nullopt},
      {"a positive answer keeps the value", 0, "9", true, 4, "1.00", 0, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler appends to this list, so it is emptied for each case; one entry afterwards means
    // that the rule ran once.
    seen_.clear();
    Answer(c.ruleText, c.touch, c.result);
    const auto blocks = test_.memory().LiveBlocks();
    Value v = GetWithRule(c.record);
    // The rule-action block went with the call; the value was freed by GetWithRule.
    EXPECT_EQ(test_.memory().LiveBlocks(), blocks);
    EXPECT_EQ(v.err, 0);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0], c.seen);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.value, c.value);
    // A block of its own for the rule's actions, and the record counted from 1.
    EXPECT_EQ(actionBlockSize_, static_cast<std::int32_t>(kRuleActionBufferSize));
    // The fetch counts records from 0 and the rule from 1, so record 0 arrives as 1.
    EXPECT_EQ(record_, static_cast<std::uint32_t>(c.record + 1));
  }
}

// The substitute is chosen after the rule has run, since the field itself held "1.00". The
// extraction record's own text is used with action 3; with action 0 the general text for links
// takes its place.
TEST_F(ParamLinkRulesTest, ALeftEmptyValueTakesTheNoDataText) {
  Answer(std::nullopt, true, 0);
  price_->nodata = 3;
  SetSlot(price_->nodatastring, "n/a");
  EXPECT_EQ(GetWithRule(0).value, "n/a");
  price_->nodata = 0;
  SubstitutionEntry& noData = Prefs().substitutionTexts[kTextLinkSubstitutions].entries[0];
  noData.enabled = 1;
  SetSlot(noData.text, "(empty)");
  EXPECT_EQ(GetWithRule(0).value, "(empty)");
}

TEST_F(ParamLinkRulesTest, NoRuleRunsWithoutItsPreferenceOrForAMissingRecord) {
  Answer("x", true, 0);
  Prefs().RulesEnabled = 0;
  EXPECT_EQ(GetWithRule(0).value, "1.00");
  Prefs().RulesEnabled = 1;
  EXPECT_EQ(GetWithRule(9).status, static_cast<std::int16_t>(kFetchNoMatch));
  // Neither call above may have reached the handler: one had rules turned off, the other had no
  // record to work on.
  EXPECT_TRUE(seen_.empty());
  // Without the rules module the value stays.
  modules_.reset();
  EXPECT_EQ(GetWithRule(0).value, "1.00");
}

}  // namespace
