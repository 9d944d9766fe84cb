/*
 * Checks how link data is fetched from an open source, both from delimited text files and through
 * a faked ODBC module. A test sets preferences and definition fields, opens a source, then sends a
 * request through Fetch, which gathers the error, state, value, record number and key in one
 * struct to compare. The field cleaning, field comparison and key lookup routines are also called
 * directly. Settings live in the shared Prefs and in the fixture's definition, so the order of
 * set, open and fetch matters within a test. The ODBC tests reuse the same helpers and replace the
 * data file with a handler whose reply they choose.
 */
#include "data/fetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "data/module_clients.h"
#include "host/testing/fake_modules.h"
#include "run/run_state.h"
#include "tests/data/odbc_module_fake.h"
#include "tests/data/source_fixture.h"

namespace {

using source_test::ReadNative;
using source_test::SetSlot;
using source_test::Text;
using source_test::WriteNative;

// What one fetch gave.
struct Fetched {
  // The call's own error. A missing record or a bad tag is no error here: it comes back as err 0
  // with a matching state.
  std::int16_t err = 0;
  std::uint16_t state = 0;
  // An optional keeps "no block came back" apart from a block of length 0.
  std::optional<std::string> value;  // none: no block
  std::int32_t recordNumber = 0;
  std::string key;
};

// Base for the fetch tests. Substitution texts start switched off, so a state such as no match
// brings no value unless the test enables a text for it.
class FetchTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    source_test::TurnOffSubstitutionTexts();
  }

  void Substitute(int entry, const std::string& text, std::int16_t kind = 0) {
    SubstitutionEntry& e = Prefs().substitutionTexts[kind].entries[entry];
    e.enabled = 1;
    SetSlot(e.text, text);
  }

  // Closes whatever an earlier call opened, so a test that opens twice must take the new pointer
  // and drop the old one.
  OpenSourceRecord* OpenFile(const std::string& bytes) {
    SetIndexPath("");
    CloseAllDataSources(0);
    return OpenData(WriteData(bytes));
  }

  // Sends one request, by record number when record is 0 or more, or by key when record is -1. The
  // request is read again after the call because the number and the key can be filled in: asking
  // for record 2 of kPrices brings back the key K1, and asking for the key K1 brings back record
  // 0.
  Fetched Fetch(OpenSourceRecord* source, std::int32_t record, const std::string& key,
                ExtractionRecord* extraction, SearchCriteria* criteria = nullptr,
                std::uint8_t criteriaNamed = 0, std::uint16_t utf8 = 0) {
    unsigned char keyBuffer[256] = {};
    SetSlot(keyBuffer, key);
    LinkFetchRequest request{};
    request.recordNumber = record;
    request.key = keyBuffer;
    request.extractionRecord = extraction;
    request.searchCriteria = criteria;
    // A criteria that is passed in counts as named, so criteriaNamed matters only when criteria is
    // null. That combination plays a link naming a criteria that was not found.
    request.searchCriteriaNamed = criteria ? 1 : criteriaNamed;
    // The outputs start with values no good answer has: address 1, length 99, state 99. A call
    // that left them unset would then not pass for one that found nothing.
    void* data = reinterpret_cast<void*>(1);
    std::uint32_t length = 99;
    Fetched out;
    out.state = 99;
    out.err = GetLinkData(source, &request, utf8, &data, &length, &out.state, 0);
    // The block is copied by its length, not up to a zero byte, and is then released here, since
    // the caller owns it.
    if (data) out.value = std::string(static_cast<const char*>(data), length);
    DisposePtr(data);
    out.recordNumber = request.recordNumber;
    out.key = Text(keyBuffer);
    return out;
  }
};

// Record numbers count from 0 in file order: K1 is records 0 and 2, K2 is 1 with an empty price,
// K3 is 3 with a quoted comma and doubled quotes, and K4 is 4 with no further fields. The last
// line end leaves an empty record 5, so 6 is the first number beyond the data.
const std::string kPrices =
    "K1,Apple,1.00\r\n"
    "K2,Pear,\r\n"
    "K1,Apricot,2.00\r\n"
    "K3,\"Plum, \"\"red\"\"\",3.50\r\n"
    "K4\r\n";

TEST_F(FetchTest, ByNumberAndByKeyGiveTheValueAndTheState) {
  Substitute(kSubstitutionNoData, "<none>");
  Substitute(kSubstitutionNoMatch, "<no match>");
  OpenSourceRecord* source = OpenFile(kPrices);
  ASSERT_NE(source, nullptr);
  struct Case {
    const char* what;
    std::int32_t record;
    std::string key;
    ExtractionRecord* extraction;
    std::uint16_t state;
    std::optional<std::string> value;
    std::int32_t recordAfter;
    std::string keyAfter;
  };
  // A lookup by key keeps the key as it was asked, so "k3" stays "k3" while the record number
  // turns from -1 into 3. A miss leaves -1. The empty key is present without a value and also
  // leaves -1, although record 5 has an empty key. The bad tag row has no value because no text is
  // enabled for that state.
  const std::vector<Case> cases = {
      {"number 0", 0, "", name_, kFetchPresent, "Apple", 0, "K1"},
      {"number 2 of the group of K1", 2, "", name_, kFetchPresent, "Apricot", 2, "K1"},
      {"a qualified field", 3, "", name_, kFetchPresent, "Plum, \"red\"", 3, "K3"},
      {"an empty field", 1, "", price_, kFetchNoData, "<none>", 1, "K2"},
      {"a field the record lacks", 4, "", price_, kFetchNoData, "<none>", 4, "K4"},
      {"a number beyond the data", 6, "", name_, kFetchNoMatch, "<no match>", 6, ""},
      {"the key K1: its first record", -1, "K1", price_, kFetchPresent, "1.00", 0, "K1"},
      {"a key in other case", -1, "k3", name_, kFetchPresent, "Plum, \"red\"", 3, "k3"},
      {"a key that is not there", -1, "K9", name_, kFetchNoMatch, "<no match>", -1, "K9"},
      {"an empty key", -1, "", name_, kFetchPresent, std::nullopt, -1, ""},
      {"no extraction record", 0, "", nullptr, kFetchBadTag, std::nullopt, 0, "K1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fetched f = Fetch(source, c.record, c.key, c.extraction);
    EXPECT_EQ(f.err, 0);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(f.value, c.value);
    EXPECT_EQ(f.recordNumber, c.recordAfter);
    EXPECT_EQ(f.key, c.keyAfter);
  }
}

TEST_F(FetchTest, KeyCaseDecidesWhetherKeysOfOtherCaseMatch) {
  // Set before the file is opened, because the index of keys is made under this setting. The
  // second half opens the file again after changing it.
  definition_->body.useKeyfieldCase = 1;
  OpenSourceRecord* source = OpenFile("Prices,Upper,1\r\nprices,Lower,2\r\n");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Fetch(source, -1, "prices", name_).value, "Lower");
  EXPECT_EQ(Fetch(source, -1, "PRICES", name_).state, kFetchNoMatch);

  definition_->body.useKeyfieldCase = 0;
  source = OpenFile("Prices,Upper,1\r\nprices,Lower,2\r\n");
  ASSERT_NE(source, nullptr);
  // Without key case both spellings are one key; its first record answers.
  EXPECT_EQ(Fetch(source, -1, "PRICES", name_).value, "Upper");
  // The number still reaches the second record, which the key lookup passes over.
  EXPECT_EQ(Fetch(source, 1, "", name_).value, "Lower");
}

TEST_F(FetchTest, TheSearchCriteriaPicksARecordOfTheKeysGroup) {
  OpenSourceRecord* source = OpenFile("A,one,x\r\nA,two,y\r\nA,three,z\r\nPA1,prefixed,p\r\n");
  ASSERT_NE(source, nullptr);
  SearchCriteria* criteria = AddCriteria("Third");
  criteria->context = 1;  // and
  criteria->fieldSearches[0].enabled = 1;
  SetSlot(criteria->fieldSearches[0].field, "key");
  SetSlot(criteria->fieldSearches[0].string, "a");
  criteria->fieldSearches[1].enabled = 1;
  SetSlot(criteria->fieldSearches[1].field, "Price");
  SetSlot(criteria->fieldSearches[1].string, "Z");
  // Three records share the key A. Both searches must hold, and only record 2 has z as its price,
  // so the answer is "three" rather than the group's first record.
  Fetched f = Fetch(source, -1, "A", name_, criteria);
  EXPECT_EQ(f.value, "three");
  EXPECT_EQ(f.recordNumber, 2);

  criteria->caseSense = 1;  // "Z" no longer matches "z"
  EXPECT_EQ(Fetch(source, -1, "A", name_, criteria).state, kFetchNoMatch);

  // An or-criteria without field searches accepts no record.
  criteria->context = 2;
  criteria->fieldSearches[0].enabled = 0;
  EXPECT_EQ(Fetch(source, -1, "A", name_, criteria).state, kFetchNoMatch);

  // Prefix and suffix surround the key when they are enabled.
  criteria->context = 0;
  // The key looked up becomes P + A + 1 = PA1, the fourth record. Its price is p, so the search
  // for Z that is still enabled plays no part with context 0.
  criteria->prefixEnabled = 1;
  SetSlot(criteria->prefix, "P");
  criteria->suffixEnabled = 1;
  SetSlot(criteria->suffix, "1");
  EXPECT_EQ(Fetch(source, -1, "A", name_, criteria).value, "prefixed");

  // A search criteria that the link names but the definition lacks is a bad tag.
  Substitute(kSubstitutionBadTag, "<bad tag>");
  // The null criteria with the named flag at 1 is what separates this from a link without any
  // criteria.
  Fetched missing = Fetch(source, -1, "A", name_, nullptr, 1);
  EXPECT_EQ(missing.state, kFetchBadTag);
  EXPECT_EQ(missing.value, "<bad tag>");
}

TEST_F(FetchTest, TheNoDataTextOfTheExtractionRecordComesFirst) {
  Substitute(kSubstitutionNoData, "<none>");
  // With 3 here the extraction record's own text wins over the enabled preference text. Set back
  // to 0, the preference text answers again.
  price_->nodata = 3;
  SetSlot(price_->nodatastring, "n/a");
  OpenSourceRecord* source = OpenFile(kPrices);
  ASSERT_NE(source, nullptr);
  Fetched f = Fetch(source, 1, "", price_);
  EXPECT_EQ(f.state, kFetchNoData);
  EXPECT_EQ(f.value, "n/a");

  price_->nodata = 0;
  Substitute(kSubstitutionNoData, "caf\xE9");
  // The substitution text is converted like data: with utf8 at 1 the single byte E9 becomes the
  // two bytes C3 A9, so four bytes grow to five. With 0 the bytes pass unchanged.
  EXPECT_EQ(Fetch(source, 1, "", price_, nullptr, 0, 1).value, "caf\xC3\xA9");
  EXPECT_EQ(Fetch(source, 1, "", price_, nullptr, 0, 0).value, "caf\xE9");
}

TEST_F(FetchTest, TheImportTableTranslatesAndDropsBytes) {
  char folder[kTransTablePathSize] = {};
  bool created = false;
  // The path comes from the table's name, and the file must be written there before the load by
  // that same name can find it.
  GetTransTableFolder(PStr("Drop"), folder, &created);
  WriteNative(folder, "$41\t$61\r\n$42\r\n");  // A becomes a, B is dropped
  ASSERT_EQ(LoadImportTransTable(PStr("Drop")), 0);
  OpenSourceRecord* source = OpenFile("K1,AxB,BB\r\n");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Fetch(source, 0, "", name_).value, "ax");
  // A field made only of dropped bytes holds no data.
  EXPECT_EQ(Fetch(source, 0, "", price_).state, kFetchNoData);
}

TEST_F(FetchTest, FieldsAreCleanedOfQualifiersAndVerticalTabs) {
  struct Case {
    const char* what;
    std::string field;
    std::uint8_t qualifierFlag;
    std::string qualifier;
    std::uint8_t vtFlag;
    std::string vtText;
    std::string cleaned;
  };
  // Outer qualifiers are stripped and a doubled one inside becomes one, so three quotes, a, and a
  // quote give a quote and a. A qualifier of two characters is not applied. The VT texts are a
  // backslash and a letter, not control characters: backslash n yields a carriage return,
  // backslash r a line feed, and other text leaves the VT alone.
  const std::vector<Case> cases = {
      {"doubled qualifiers", "\"a\"\"b\"", 1, "\"", 0, "", "a\"b"},
      {"a qualified field", "\"abc\"", 1, "\"", 0, "", "abc"},
      {"a doubled qualifier at the start", "\"\"\"a\"", 1, "\"", 0, "", "\"a"},
      {"an empty qualified field", "\"\"", 1, "\"", 0, "", ""},
      {"the qualifier off", "\"a\"", 0, "\"", 0, "", "\"a\""},
      {"a qualifier of two characters", "'a'", 1, "''", 0, "", "'a'"},
      {"VT for \\n", "a\vb", 0, "", 1, "\\n", "a\rb"},
      {"VT for \\r", "a\vb", 0, "", 1, "\\r", "a\nb"},
      {"VT for another text", "a\vb", 0, "", 1, "<br>", "a\vb"},
      {"VT translation off", "a\vb", 0, "", 0, "\\n", "a\vb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dst(c.field.size(), '\0');
    // The output buffer is as long as the field, which suffices because cleaning drops or replaces
    // bytes and adds none. The returned count tells how much of it is filled.
    const std::uint32_t n = CleanFieldBytes(
        reinterpret_cast<unsigned char*>(dst.data()),
        reinterpret_cast<const unsigned char*>(c.field.data()), c.qualifierFlag, PStr(c.qualifier),
        c.vtFlag, PStr(c.vtText), static_cast<std::uint32_t>(c.field.size()));
    EXPECT_EQ(dst.substr(0, n), c.cleaned);
  }
}

TEST_F(FetchTest, FieldsCompareWithSearchValuesWithoutTheirQualifiers) {
  struct Case {
    std::string field;
    std::string value;
    std::uint8_t caseSense;
    bool equal;
  };
  // Lengths must agree after the qualifiers are removed: "abc" and "abcd" differ in both
  // directions, so a common start is not a match.
  const std::vector<Case> cases = {
      {"\"Abc\"", "abc", 0, true},
      {"\"Abc\"", "abc", 1, false},
      {"abc", "abcd", 0, false},
      {"abcd", "abc", 0, false},
      {"", "", 0, true},
      {"", "a", 0, false},
      {"\"a\"\"b\"", "a\"b", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " / " + c.value);
    EXPECT_EQ(CompareFieldBytes(reinterpret_cast<const unsigned char*>(c.field.data()),
                                static_cast<std::uint32_t>(c.field.size()), PStr(c.value),
                                c.caseSense, 1, PStr("\"")),
              c.equal);
  }
}

TEST_F(FetchTest, KeysAreFoundByPositionAndTheirFirstRecord) {
  OpenSourceRecord* source = OpenFile(kPrices);
  ASSERT_NE(source, nullptr);
  std::int32_t record = 0;
  std::uint8_t found = 0;
  EXPECT_EQ(FindRecordByKey(source, PStr("k1"), &record, &found, 0), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(record, 0);
  // A key that is absent still returns 0. The found flag tells the miss, and the record is reset
  // to -1 instead of keeping the 0 from the lookup before.
  EXPECT_EQ(FindRecordByKey(source, PStr("K7"), &record, &found, 0), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(record, -1);

  std::vector<std::string> keys;
  Str255 key;
  // Positions count distinct keys, not records: the six records give five keys, as K1 appears
  // once. Asking for position 5 clears found without an error, which ends the loop.
  for (std::uint32_t n = 0;; ++n) {
    EXPECT_EQ(GetIndexKeyAt(source, n, key, &found, 0), 0);
    if (!found) break;
    keys.push_back(Text(key));
  }
  // The empty record after the last line end has the empty key, which sorts first.
  EXPECT_THAT(keys, ::testing::ElementsAre("", "K1", "K2", "K3", "K4"));
}

TEST_F(FetchTest, ADamagedEntryGivesTheWindowsErrorAtTheLookup) {
  OpenSourceRecord* source = OpenFile("K1,Apple,1.00\r\nK2,Pear,2.00");
  ASSERT_NE(source, nullptr);
  // Copied before the sources are closed, since the path belongs to the source record.
  const std::string index = source->indexPath;
  std::string bytes = ReadNative(index);
  // The first record entry's data offset points far past the data file.
  std::uint32_t section3 = 0;
  // The four bytes at 1304 give the position of section3 in the index file. They are copied with
  // memcpy because the string's bytes need not be aligned for a 32-bit read.
  std::memcpy(&section3, bytes.data() + 1304, 4);
  // 1 shifted by 30 is 1073741824, while the data file holds 27 bytes.
  const std::uint32_t beyond = 1u << 30;
  std::memcpy(bytes.data() + section3 + 8, &beyond, 4);
  CloseAllDataSources(0);
  WriteNative(index, bytes);
  // Not stale: the data file is older than the index, so the damaged file is loaded.
  source_test::Opened opened = Open(1, 0);
  // The bad offset does not stop the open. It shows once record 0 is read, by number or by its key
  // K1, while record 1 has an intact entry and still answers.
  ASSERT_NE(opened.source, nullptr);
  Fetched damaged = Fetch(opened.source, 0, "", name_);
  EXPECT_EQ(damaged.err, kIndexDataFileReadErr);
  EXPECT_EQ(damaged.value, std::nullopt);
  EXPECT_EQ(Fetch(opened.source, -1, "K1", name_).err, kIndexDataFileReadErr);
  EXPECT_EQ(Fetch(opened.source, 1, "", name_).value, "Pear");
}

// Fetches through a faked ODBC module. The handler reads reply_ and answer_ when it runs, so a
// test can change them between fetches without installing it again.
class ModuleFetchTest : public FetchTest {
 protected:
  void SetUp() override {
    FetchTest::SetUp();
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    // The access mode, the data source name and the fake must be in place before Open at the end
    // of this method, which makes the connection.
    definition_->body.dataAccessMode = kSourceKindOdbc;
    SetSlot(definition_->body.odbcDataSourceName, "Shop");
    host::testing::FakeModule& odbc = source_test::InstallOdbcModule(*modules_);
    odbc.On(kOdbcOpExecute, [this](ModuleMessage& m) {
      auto* block = static_cast<OdbcArgumentBlock*>(m.params);
      const auto* entries = static_cast<const PlaceholderEntry*>(block->slots[8].pointer);
      const auto count = static_cast<std::uint32_t>(block->slots[9].value);
      // Cleared at each execute, so the map shows the placeholders of the latest one alone.
      placeholders_.clear();
      for (std::uint32_t i = 0; i < count; ++i) {
        placeholders_[std::string(entries[i].name, entries[i].nameLength)] =
            std::string(reinterpret_cast<const char*>(entries[i].value), entries[i].valueLength);
      }
      // The reply travels as 16 unsigned bits: -9012 is stored as 56524, the same bit pattern. The
      // handler's own return value stays 0 even when the reply is a failure.
      block->reply = static_cast<std::uint16_t>(reply_);
      // For a failure or an empty answer the result slots are left as the engine set them, which
      // is how the module says it has no data.
      if (reply_ == 0 && !answer_.empty()) {
        // Allocated with NewPtr and handed over with its length. The handler neither keeps nor
        // frees it, and adds no closing zero.
        auto* result =
            static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(answer_.size())));
        std::memcpy(result, answer_.data(), answer_.size());
        *static_cast<unsigned char**>(block->slots[10].pointer) = result;
        *static_cast<std::uint32_t*>(block->slots[11].pointer) =
            static_cast<std::uint32_t>(answer_.size());
      }
      return 0;
    });
    price_->sqlFragmentEnabled = 1;
    SetSlot(price_->sqlFragment, "SELECT price WHERE key = <SEARCH_KEY>");
    opened_ = Open(1, 0).source;
  }
  // The base teardown runs while the fake modules still exist, so whatever it asks of them in
  // closing the source can be answered. They go afterwards.
  void TearDown() override {
    FetchTest::TearDown();
    modules_.reset();
  }

  std::unique_ptr<host::testing::FakeModules> modules_;
  OpenSourceRecord* opened_ = nullptr;
  std::int16_t reply_ = 0;
  std::string answer_;
  std::map<std::string, std::string> placeholders_;
};

TEST_F(ModuleFetchTest, TheModulesReplyBecomesTheState) {
  ASSERT_NE(opened_, nullptr);
  ASSERT_NE(opened_->odbcConnection, nullptr);
  Substitute(kSubstitutionNoData, "<none>");
  struct Case {
    std::int16_t reply;
    std::string answer;
    std::int16_t err;
    std::uint16_t state;
    std::optional<std::string> value;
  };
  // Reply 0 splits on the answer: bytes mean present, none means no data. Three replies turn into
  // states with err 0, and -5 turns into kErrOdbcExecute.
  const std::vector<Case> cases = {
      {0, "4.20", 0, kFetchPresent, "4.20"},       {0, "", 0, kFetchNoData, "<none>"},
      {-9012, "", 0, kFetchNoMatch, std::nullopt},  // the no-match text is off
      {-9043, "", 0, kFetchStop, std::nullopt},    {-9041, "", 0, kFetchBadTag, std::nullopt},
      {-5, "", kErrOdbcExecute, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    reply_ = c.reply;
    answer_ = c.answer;
    Fetched f = Fetch(opened_, -1, "K1", price_);
    EXPECT_EQ(f.err, c.err);
    // The state is compared only when the fetch succeeded, so the 0 in the -5 row is not checked.
    if (c.err == 0) {
      EXPECT_EQ(f.state, c.state);
    }
    EXPECT_EQ(f.value, c.value);
  }
  // These come from the last fetch of the loop. Even a failing execute receives the key, and a
  // lookup by key passes its record number as -1.
  EXPECT_EQ(placeholders_["<SEARCH_KEY>"], "K1");
  EXPECT_EQ(placeholders_["<RECORD_NUMBER>"], "-1");

  // Without a statement fragment there is nothing to ask: a bad tag.
  EXPECT_EQ(Fetch(opened_, -1, "K1", name_).state, kFetchBadTag);
}

}  // namespace
