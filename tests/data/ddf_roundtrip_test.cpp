// Definitions written as DDF text and read back: what the writer writes, the reader must
// give back as it was, byte for byte, apart from the few cases that go one way only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "data/ddf_keywords.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "host/testing/test_session.h"
#include "platform/data_protection.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using ddf_test::Text;

// Lays text out as a counted string: the length goes in the first byte, the characters follow, and
// the rest of the slot is zero. Text over size - 1 characters is cut, so a 32-byte slot holds at
// most 31. The size must not exceed 256, as the length has one byte.
void SetText(unsigned char* slot, std::size_t size, const std::string& text) {
  // Clearing the whole slot matters because definitions are compared byte for byte, including what
  // lies behind the end of a text. An earlier, longer value would otherwise leave a tail that
  // shows up as a difference.
  std::memset(slot, 0, size);
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  slot[0] = static_cast<unsigned char>(length);
  std::memcpy(slot + 1, text.data(), length);
}
template <std::size_t N>
void Set(unsigned char (&slot)[N], const std::string& text) {
  // The array reference lets the compiler supply N, so the size cannot disagree with the slot.
  // Code that holds only a pointer has to call SetText and give the size itself.
  SetText(slot, N, text);
}
// Chosen for slots of plain char, which hold NUL-terminated text without a length byte. At most N
// - 1 characters are copied, so the last byte keeps the zero from the memset.
template <std::size_t N>
void Set(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// The first byte where two records differ, for a readable failure.
template <typename Record>
void ExpectSameBytes(const Record& a, const Record& b, const std::string& what) {
  // The records are read as raw memory, so padding and unused slot bytes count as well as the
  // named fields.
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(Record); ++i) {
    if (x[i] != y[i]) {
      // The braces turn the bytes into int, so the message shows numbers instead of raw
      // characters.
      ADD_FAILURE() << what << " differs first at offset " << i << ": " << int{x[i]} << " vs "
                    << int{y[i]};
      return;
    }
  }
}

// Two null blocks count as equal, while one null block against a real one fails. Sizes are
// compared before memcmp, which therefore never reads past the shorter block. A failed ASSERT
// leaves only this helper; the caller goes on with its other comparisons.
void ExpectSameBlock(void* a, void* b, const std::string& what) {
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (a == nullptr) return;
  ASSERT_EQ(GetPtrSize(a), GetPtrSize(b)) << what;
  EXPECT_EQ(std::memcmp(a, b, GetPtrSize(a)), 0) << what;
}

// Equal byte for byte outside the reference slots, whose targets compare equal.
void ExpectSameDefinition(const RecordDefinition& a, const RecordDefinition& b) {
  // Works on copies of the bodies, so that pointers can be cleared for the raw comparison while
  // the definitions keep theirs for the checks below.
  RecordDefinitionBody x = a.body;
  RecordDefinitionBody y = b.body;
  // The two definitions belong to different DDFs, so these addresses differ even when the contents
  // agree. Any further pointer added to the body needs the same treatment here and a comparison of
  // its own below.
  x.signature = y.signature = nullptr;
  x.ruleSetData2 = y.ruleSetData2 = nullptr;
  ExpectSameBytes(x, y, "the body");
  // Stops before Text is given a null signature. It also catches the empty definition that Read
  // returns when loading fails.
  ASSERT_NE(b.body.signature, nullptr);
  EXPECT_EQ(Text(a.body.signature), Text(b.body.signature));
  ExpectSameBlock(a.body.ruleSetData2, b.body.ruleSetData2, "ruleSetData2");
  ExpectSameBlock(a.ruleSetData, b.ruleSetData, "ruleSetData");
  // The counts have to agree before the loop, since it indexes both arrays by the count of the
  // first.
  ASSERT_EQ(CountSearchCriteria(&a), CountSearchCriteria(&b));
  for (int i = 0; i < CountSearchCriteria(&a); ++i) {
    ExpectSameBytes(*a.searchCriteria[i], *b.searchCriteria[i],
                    "search criteria " + std::to_string(i));
  }
  ASSERT_EQ(CountExtractionRecords(&a), CountExtractionRecords(&b));
  for (int i = 0; i < CountExtractionRecords(&a); ++i) {
    ExpectSameBytes(*a.extractionRecords[i], *b.extractionRecords[i],
                    "extraction record " + std::to_string(i));
  }
  ASSERT_EQ(CountStyleRecords(&a), CountStyleRecords(&b));
  for (int i = 0; i < CountStyleRecords(&a); ++i) {
    ExpectSameBytes(*a.styleRecords[i], *b.styleRecords[i], "style record " + std::to_string(i));
  }
}

// Protected passwords are sealed afresh each time: compare what they hold.
std::string OpenPasswords(std::string text) {
  // Looks for an opening quote followed by dp1:, takes everything up to the next quote as the
  // sealed value and puts the opened secret in its place between angle brackets. The outer quotes
  // stay, so two texts with the same passwords become equal although their sealed forms differ.
  for (std::size_t at = text.find("\"dp1:"); at != std::string::npos;
       at = text.find("\"dp1:", at + 1)) {
    const std::size_t end = text.find('"', at + 1);
    const std::string sealed = text.substr(at + 1, end - at - 1);
    text.replace(at + 1, end - at - 1, "<" + platform::UnprotectSecret(sealed) + ">");
  }
  return text;
}

// Holds one DDF, source_, in which the definitions are built, and a list that also takes in each
// DDF read back. Nothing read is released before TearDown, so a test can hold results of several
// reads side by side.
class DDFRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This setting lives outside the fixture, so it is put into a known state before each test;
    // the body comparisons include databasePath.
    SetSkipDatabasePath(false);
    ASSERT_EQ(NewDDF(PStr("source"), &list_, &source_, 0), 0);
  }
  void TearDown() override {
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }

  // The definition belongs to source_, so callers do not free it. The check is an EXPECT because a
  // gtest ASSERT cannot be used in a function that returns a value.
  RecordDefinition* NewDefinition(const std::string& name, const char* signature = "SIG 1") {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(source_, PStr(name), PStr(signature), PStr(""), PStr(""),
                                     PStr(""), PStr(""), &node, 0),
              0);
    return node->definition;
  }
  // The record is inserted with nothing but its name set; callers fill in the rest through the
  // returned pointer. AddExtraction and AddStyle work the same way.
  SearchCriteria* AddCriteria(RecordDefinition* definition, const std::string& name) {
    SearchCriteria* record = nullptr;
    EXPECT_EQ(NewSearchCriteria(source_, PStr(name), &record, 0), 0);
    EXPECT_TRUE(InsertSearchCriteriaInOrder(definition, record));
    return record;
  }
  ExtractionRecord* AddExtraction(RecordDefinition* definition, const std::string& name) {
    ExtractionRecord* record = nullptr;
    EXPECT_EQ(NewExtractionRecord(source_, PStr(name), &record, 0), 0);
    EXPECT_TRUE(InsertExtractionRecordInOrder(definition, record));
    return record;
  }
  StyleRecord* AddStyle(RecordDefinition* definition, const std::string& name) {
    StyleRecord* record = nullptr;
    EXPECT_EQ(NewStyleRecord(source_, PStr(name), &record, 0), 0);
    EXPECT_TRUE(InsertStyleRecordInOrder(definition, record));
    return record;
  }
  // Allocates from the zone of source_, the same zone BuildFull frees from, and with exactly the
  // size of the bytes, because ExpectSameBlock compares the block sizes too.
  void* Block(const std::string& bytes) {
    void* block = VORAPoolAlloc(static_cast<std::int32_t>(bytes.size()), &source_->zone);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
  }

  // A definition that makes the writer write every statement it can write.
  RecordDefinition* BuildFull() {
    // The values are picked to expose mix-ups: numbers near the ends of their ranges, different
    // codes in neighbouring fields, and texts with commas, quotes, semicolons and backslashes. A
    // statement added to the writer needs a value here, or the keyword loop in the first test
    // fails.
    RecordDefinition* d = NewDefinition("Catalog");
    RecordDefinitionBody& b = d->body;
    // Above 2147483647, so passing through a signed 32-bit number would not bring it back.
    b.lastUpdate = 3000000000u;
    Set(b.databasePath, "C:\\Index Files\\cat, \"big\".idx");
    Set(b.odbcDataSourceName, "Sales DSN");
    Set(b.odbcUserId, "ann");
    Set(b.odbcPassword, "pa$$ 'word'");
    Set(b.httpDataSourceName, "https://example.test/api?a=1;b=2");
    Set(b.httpUserId, "bob");
    // 255 characters is the most the length byte can count, and here each one is a backslash.
    Set(b.httpPassword, std::string(255, '\\'));
    const char* fields[] = {"City", "Price, net", "Zip"};
    for (int i = 0; i < 3; ++i) {
      // The numbers run down from 65535: City gets 65535, "Price, net" 65534 and Zip 65533. They
      // would turn negative if read as signed 16-bit values.
      EXPECT_TRUE(InsertFieldInOrder(&b, static_cast<std::uint16_t>(65535 - i), PStr(fields[i])));
    }
    // A second City under number 4, so the same name occurs twice and only the number tells the
    // two apart.
    EXPECT_TRUE(InsertFieldInOrder(&b, 4, PStr("City")));
    Set(b.keyField, "Zip");
    b.useKeyfieldCase = 0;
    b.dataAccessMode = 2;
    b.dataType = 1;
    b.fileType = 5;
    Set(b.fDelimiter, "|;");
    // Switched off yet given a text: both the zero flag and the text have to come back.
    b.textQualifierEnabled = 0;
    Set(b.textQualifier, "'");
    // The text is set but its switch is left alone, since vtTranslationEnabled does not survive a
    // round trip; TheOneWayCases covers that.
    Set(b.vtTranslation, "<VT>");
    b.importTableEnabled = 1;
    Set(b.importTable, "In Table");
    b.exportTableEnabled = 1;
    Set(b.exportTable, "Out Table");
    b.bsrSet1Enabled = 1;
    Set(b.bsrSet1, "set one");
    Set(b.bsrSet2, "set two");
    b.ruleSetEnabled = 1;
    Set(b.ruleSet, "Rules");
    // The block the new definition holds goes back to its zone before the pointer is replaced.
    VORAPoolFree(b.ruleSetData2, &source_->zone);
    // The length of 14 is given explicitly because the first byte is NUL, which would otherwise
    // end the literal at once: four binary bytes and the ten characters of " rules two".
    b.ruleSetData2 = Block(std::string("\x00\x01\xFE\xFF rules two", 14));
    d->ruleSetData = Block(std::string(97, '\x5A'));
    b.osType = 3;
    b.sqlPrologueEnabled = 1;
    Set(b.sqlPrologue, "SELECT * FROM t WHERE k = '<SEARCH_KEY>';");
    Set(b.sqlEpilogue, "-- end");
    b.sqlRowCountEnabled = 1;
    Set(b.sqlRowCount, "SELECT COUNT(*) FROM t");
    b.reqPrologueEnabled = 1;
    Set(b.reqPrologue, "GET /items?q=\"x\"");
    Set(b.reqEpilogue, "");
    b.reqRowCountEnabled = 1;
    Set(b.reqRowCount, "GET /count");
    b.pictureSearch.enable = 1;
    Set(b.pictureSearch.searchPath, "C:\\Pictures\\Spring 2021\\");
    b.pictureSearch.subDirs = 1;

    SearchCriteria* full = AddCriteria(d, "By zip");
    // The switches must be on for the affixes to be written at all; a prefix that is switched off
    // is lost.
    full->prefixEnabled = 1;
    Set(full->prefix, "Total ");
    full->suffixEnabled = 1;
    Set(full->suffix, "'s");
    full->context = 2;
    full->caseSense = 1;
    full->sqlFragmentEnabled = 1;
    Set(full->sqlFragment, "zip = ?");
    Set(full->reqFragment, "zip=?");
    const char* searched[][2] = {{"Zip", "12345"}, {"City", "New York"}, {"Price, net", "9"}};
    // Each entry gets a non-empty string, because writing stops at the first entry without one.
    // The middle entry is disabled, giving flags 1, 0, 1, so a disabled entry has to keep its
    // place and its text.
    for (int i = 0; i < 3; ++i) {
      Set(full->fieldSearches[i].field, searched[i][0]);
      Set(full->fieldSearches[i].string, searched[i][1]);
      full->fieldSearches[i].enabled = i != 1 ? 1 : 0;
    }
    AddCriteria(d, "Any")->context = 1;

    ExtractionRecord* e = AddExtraction(d, "Picture");
    e->useColorAttr = 1;
    // 65535 here and 65000 in magicKey lie above 32767, so a signed 16-bit reading would change
    // them.
    e->tagColour[0] = 65535;
    e->tagColour[1] = 128;
    e->tagColour[2] = 7;
    Set(e->field, "Photo");
    e->sqlFragmentEnabled = 1;
    Set(e->sqlFragment, "photo");
    e->reqFragmentEnabled = 1;
    Set(e->reqFragment, "p");
    e->locked = e->associateMe = e->shared = e->mailMerge = e->ignoreLink = 1;
    e->pdfExportType = 3;
    Set(e->notes, "notes; with \"all\" of it");
    e->nodata = 2;
    Set(e->nodatastring, "n/a");
    e->deleteline = 1;
    e->prefixEnabled = 1;
    Set(e->prefix, " ");
    e->suffixEnabled = 1;
    Set(e->suffix, "\\");
    e->magicKey.values[0] = 1;
    e->magicKey.values[1] = 2;
    e->magicKey.values[2] = 65000;
    Set(e->magicKey.text, "magic");
    e->missingasset = 4;
    Set(e->missingassetstring, "C:\\Missing\\none.tif");
    e->importFilter = 4;
    // Survives only while the type of the record is zero, so this record keeps the type it was
    // created with and the non-zero type goes to the second record below.
    e->resetStyles = 1;
    e->isafile = 1;
    // The codes from here on are 5, 6, 7, 8 and 9, all different, so two swapped fields cannot go
    // unnoticed.
    e->picturePosition = 5;
    e->hAlign = 6;
    e->vAlign = 7;
    e->pictureBoxAction = 8;
    e->addPicBoxToGroup = 1;
    e->importPosition = 9;
    ExtractionRecord* typed = AddExtraction(d, "Text");
    typed->type = 1;
    typed->importFilter = 2;

    StyleRecord* s = AddStyle(d, "Price");
    s->checkPrice = 1;
    // The three parts differ on purpose: radix is 0, 1, 2, only the first part is underlined, and
    // only the second puts its currency text after. Settings stored under the wrong part therefore
    // show as a difference.
    for (int i = 0; i < 3; ++i) {
      PricePart& price = s->parts[i].price;
      price.format = static_cast<std::uint16_t>(i + 1);
      price.radix = static_cast<std::uint16_t>(i);
      price.underline = i == 0 ? 1 : 0;
      // Gives -65536, -131072 and -196608 over the three parts, values that need a sign and more
      // than 16 bits. The empty braces zero the member between flag and numbers, which the byte
      // comparison also sees.
      price.specialCentsGroup = {1, {}, -65536 * (i + 1), 32768};
      // The flag is 0, 1, 0, while -250 is set in all three parts, so the amount has to survive
      // where the flag is off.
      price.kernCentsGroup = {static_cast<std::uint8_t>(i % 2), {}, -250};
      Set(price.xpressTagString, "<B" + std::to_string(i) + ">");
      CurrencyPart& currency = s->parts[i].currency;
      currency.enabled = 1;
      // The second and third parts use a three-byte sequence with every byte above 127, which must
      // pass through without being converted.
      Set(currency.string, i == 0 ? "$" : "\xE2\x82\xAC");
      currency.insAfter = i == 1 ? 1 : 0;
      currency.superior = 1;
      currency.sizeSymbolGroup = {0, {}, 32768, -3};
      currency.kernSymbolGroup = {1, {}, 100};
    }
    // Replaces the 3 set in the loop, so the formats are 1, 2 and 0.
    s->parts[2].price.format = 0;
    return d;
  }

  std::string Write(const RecordDefinition* definition) {
    return ddf_test::WrittenText(definition);
  }
  // The first definition of the text, read into a DDF of its own.
  RecordDefinition* Read(const std::string& text) {
    // The loaded DDF joins list_, which keeps the returned definition alive until TearDown.
    DDF* ddf = ddf_test::LoadText(text, &list_);
    // Stands in when loading fails or yields no definition, so callers reach a failing check
    // instead of following a null pointer. It is static because its address is returned.
    static RecordDefinition none{};
    return ddf != nullptr && ddf->definitions != nullptr ? ddf->definitions->definition : &none;
  }
  RecordDefinition* RoundTrip(const RecordDefinition* definition) {
    return Read(Write(definition));
  }

  host::testing::TestSession test_;
  // Owns source_ as well as everything Read loads; TearDown disposes of the head until the list is
  // empty.
  DDFList list_ = nullptr;
  DDF* source_ = nullptr;
};

TEST_F(DDFRoundTripTest, EveryStatementTheWriterWritesReadsBackAsItWas) {
  RecordDefinition* source = BuildFull();
  const std::string first = Write(source);
  RecordDefinition* back = Read(first);
  ExpectSameDefinition(*source, *back);
  // Writing the definition again must give the same text. Passwords are opened on both sides
  // first, since their sealed forms change with each write.
  EXPECT_EQ(OpenPasswords(Write(back)), OpenPasswords(first));

  // Goes through the whole keyword table, so a new keyword fails here until BuildFull makes the
  // writer use it or it joins the older ones below. The semicolon ties the match to the end of the
  // name, so a longer name that merely starts the same way does not count.
  for (int i = 0; i < kDDFKeywordCount; ++i) {
    const auto keyword = static_cast<DDFKeyword>(i);
    const std::string statement = std::string(DDFKeywordName(keyword)) + ";";
    // These four are understood by the reader but never written; TheOneWayCases feeds them in by
    // hand.
    const bool older =
        keyword == DDFKeyword::kMaxFields || keyword == DDFKeyword::kFieldDelimiter ||
        keyword == DDFKeyword::kRecordDelimiter || keyword == DDFKeyword::kDeleteRadix;
    if (older) {
      EXPECT_THAT(first, Not(HasSubstr(statement))) << "never written: " << statement;
    } else {
      EXPECT_THAT(first, HasSubstr(statement)) << "the model leaves out " << statement;
    }
  }
}

TEST_F(DDFRoundTripTest, AwkwardTextsSurviveInEveryTextStatement) {
  // None of these contains a NUL, CR, LF or colon, and none is empty: such values do not come back
  // unchanged in every slot and belong to TheOneWayCases. The last one is not valid UTF-8, so
  // bytes must pass through as they are.
  const std::string texts[] = {"say \"hi\"", "it's",    "dir\\sub\\", "two words", "tab\there",
                               "a,b;c",      "'",       "\"",         "\\",        " lead",
                               "trail ",     "\\\"\\'", "; ;",        "\xE9t\xE9"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    RecordDefinition* d = NewDefinition(t, t.c_str());
    RecordDefinitionBody& b = d->body;
    for (unsigned char* slot :
         {b.odbcDataSourceName, b.odbcUserId, b.odbcPassword, b.httpDataSourceName, b.httpUserId,
          b.httpPassword, b.importTable, b.exportTable, b.sqlPrologue, b.sqlEpilogue, b.sqlRowCount,
          b.reqPrologue, b.reqEpilogue, b.reqRowCount}) {
      // In this list the slots are bare pointers, so the size is stated by hand. SetText clears
      // that many bytes, so a slot may join the list only if it is really 256 bytes long; the
      // lists with 32 follow the same rule.
      SetText(slot, 256, t);
    }
    for (unsigned char* slot : {b.keyField, b.fDelimiter, b.textQualifier, b.vtTranslation,
                                b.bsrSet1, b.bsrSet2, b.ruleSet}) {
      SetText(slot, 32, t);
    }
    Set(b.databasePath, t);
    Set(b.pictureSearch.searchPath, t);
    InsertFieldInOrder(&b, 1, PStr(t));
    SearchCriteria* c = AddCriteria(d, t);
    // Without the switches the affixes would not be written and the comparison would fail.
    c->prefixEnabled = c->suffixEnabled = 1;
    for (unsigned char* slot :
         {c->prefix, c->suffix, c->fieldSearches[0].field, c->fieldSearches[0].string}) {
      SetText(slot, 32, t);
    }
    Set(c->sqlFragment, t);
    Set(c->reqFragment, t);
    ExtractionRecord* e = AddExtraction(d, t);
    e->prefixEnabled = e->suffixEnabled = 1;
    Set(e->field, t);
    Set(e->nodatastring, t);
    for (unsigned char* slot :
         {e->sqlFragment, e->reqFragment, e->notes, e->prefix, e->suffix, e->magicKey.text}) {
      SetText(slot, 256, t);
    }
    Set(e->missingassetstring, t);
    StyleRecord* s = AddStyle(d, t);
    for (StylePart& part : s->parts) {
      Set(part.price.xpressTagString, t);
      Set(part.currency.string, t);
    }
    ExpectSameDefinition(*d, *RoundTrip(d));
    // Removes the definition just tested, so the next text starts with an empty source_. It has to
    // come after the comparison, which still reads d.
    DeleteRecordDefinition(source_, source_->definitions);
  }
}

// Whatever awkward bytes a text gives its values, the reader keeps no quote marker in them
// and the writer writes them so that they read back as they were, save after save.
TEST_F(DDFRoundTripTest, ValuesReadFromAwkwardTextReadBackAsTheyWereAfterEverySave) {
  // These are spellings as they stand in a file, with their own quotes and escapes, not the values
  // they stand for. The two with NUL bytes need explicit lengths, 5 and 4, or they would end at
  // the first NUL.
  const std::string values[] = {
      "\"Pear \"\"green\"\"\"",        // quote marks doubled
      "\"\"\"\"",                      // quote marks and nothing else
      std::string("\"a\0b\"", 5),      // NUL bytes, quoted and not
      std::string("a\0\0b", 4),        //
      "\"back\\\\slash\\\\\"",         // escaped backslashes
      "\"x\\y\"",                      // a backslash before another character
      "\"tab\there\"",                 // a TAB inside quotes
      "\"line\r\nbreak\"",             // CR and LF, together and alone
      "\"lone\rCR\nLF\"",              //
      "\"mixed '\\\"' \"\"\" \\\\\"",  //
  };
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    // Puts the same spelling into six statements, which fill both counted and NUL-terminated
    // slots. The extraction record comes after four of them, so a value that ran past its end
    // would disturb it.
    const std::string text = "\"D\" recordDefinition;\r\n\tS signature;\r\n\tTRUE " + v +
                             " textQualifier;\r\n\t" + v + " odbcUserId;\r\n\t" + v +
                             " keyField;\r\n\t" + v +
                             " databasePath;\r\n\"E\" extractionRecord;\r\n\t" + v +
                             " notes;\r\n\t" + v + " missingassetstring;\r\n";
    RecordDefinition* first = Read(text);
    // Must hold before extractionRecords[0] is used below.
    ASSERT_EQ(CountExtractionRecords(first), 1);
    for (const std::string& read :
         {Text(first->body.textQualifier), Text(first->body.odbcUserId), Text(first->body.keyField),
          std::string(first->body.databasePath), Text(first->extractionRecords[0]->notes),
          std::string(first->extractionRecords[0]->missingassetstring)}) {
      EXPECT_EQ(read.find('\0'), std::string::npos) << "no quote marker is kept";
    }
    const std::string written = Write(first);
    EXPECT_EQ(written.find('\0'), std::string::npos);
    // The comparison is between the first and second reading, not with the hand-made text, whose
    // spelling the writer need not keep. From the first save on, both model and text must stay the
    // same.
    RecordDefinition* second = Read(written);
    ExpectSameDefinition(*first, *second);
    // No password is given in this text, so the two can be compared without OpenPasswords.
    EXPECT_EQ(Write(second), written) << "nothing grows from save to save";
  }
}

TEST_F(DDFRoundTripTest, LongValuesAreSavedAndReadBackWhole) {
  RecordDefinition* d = NewDefinition("Long");
  std::string awkward;
  while (awkward.size() < 255) awkward += "\"\\'";
  // Three characters at a time reach exactly 255 after 85 rounds, so nothing is cut here. Any
  // escape the writer adds makes the written form longer than the 255 characters the slot can
  // hold.
  awkward.resize(255);
  Set(d->body.sqlPrologue, awkward);
  d->body.sqlPrologueEnabled = 1;
  Set(d->body.importTable, std::string(255, 'i'));
  // The space is the 255th character, so both cutting one short and trimming the end would show.
  Set(d->body.exportTable, std::string(254, 'e') + " ");
  ExtractionRecord* e = AddExtraction(d, "E");
  Set(e->notes, std::string(255, 'n'));
  Set(d->body.odbcPassword, std::string(255, '\''));

  std::ofstream(test_.userFolder() + "/long.ddf", std::ios::binary) << "";
  ASSERT_EQ(WriteDDFFile(source_, "C:\\long.ddf", 0), 0);
  FileRefNum ref = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\long.ddf", kFilePermRead, &ref, nullptr, 0), 0);
  DDF* back = nullptr;
  ASSERT_EQ(LoadDDFFromHandle(PStr("long.ddf"), ref, nullptr, &list_, &back, 0, 0), 0);
  RecordDefinition* read = back->definitions->definition;
  // The long slots are checked one by one first, so a failure names the value; the full comparison
  // at the end would give just an offset.
  EXPECT_EQ(Text(read->body.sqlPrologue), awkward);
  EXPECT_EQ(Text(read->body.importTable), std::string(255, 'i'));
  EXPECT_EQ(Text(read->body.exportTable), std::string(254, 'e') + " ");
  EXPECT_EQ(Text(read->extractionRecords[0]->notes), std::string(255, 'n'));
  EXPECT_EQ(Text(read->body.odbcPassword), std::string(255, '\''));
  ExpectSameDefinition(*d, *read);
}

// What goes one way only: written so, it reads back otherwise; or, for the statements of
// older files (put in the place of what the writer wrote), read and never written again.
TEST_F(DDFRoundTripTest, TheOneWayCases) {
  auto none = [](RecordDefinition&) {};
  // Each case changes a fresh definition, has it written and read, and checks the result. The
  // change and check functions may use index 0 of each record array, because the loop below gives
  // every definition exactly one of each kind.
  const struct {
    const char* what;
    std::function<void(RecordDefinition&)> change;
    std::function<void(const RecordDefinition&)> check;
    // When set, this piece of the written text is replaced by the older statements before reading.
    // For example, "0 osType" gives way to "13 10 recordDelimiter", and osType then reads back as
    // 1. When empty, the text is read as written.
    std::string written = {};
    std::string older = {};
  } cases[] = {
      {"maxFields and fieldDelimiter", none,
       [](const RecordDefinition& d) { EXPECT_EQ(d.body.fileType, 1); }, "\t0 fileType;",
       "\t9 maxFields; 44 fieldDelimiter;"},
      {"recordDelimiter", none, [](const RecordDefinition& d) { EXPECT_EQ(d.body.osType, 1); },
       "\t0 osType;", "\t13 10 recordDelimiter;"},
      {"deleteRadix", none,
       [](const RecordDefinition& d) { EXPECT_EQ(d.styleRecords[0]->parts[0].price.radix, 1); },
       "\t\t\t0 useRadix;", "\t\t\tTRUE deleteRadix;"},
      {"an empty fDelimiter reads back as its default",
       [](RecordDefinition& d) { Set(d.body.fDelimiter, ""); },
       [](const RecordDefinition& d) { EXPECT_EQ(Text(d.body.fDelimiter), ","); }},
      {"an empty httpDataSourceName reads back as its default",
       [](RecordDefinition& d) { Set(d.body.httpDataSourceName, ""); },
       [](const RecordDefinition& d) { EXPECT_EQ(Text(d.body.httpDataSourceName), "URL"); }},
      {"resetStyles of a record of a non-zero type is dropped",
       [](RecordDefinition& d) {
         d.extractionRecords[0]->type = 1;
         d.extractionRecords[0]->resetStyles = 1;
       },
       [](const RecordDefinition& d) {
         EXPECT_EQ(d.extractionRecords[0]->type, 1);
         EXPECT_EQ(d.extractionRecords[0]->resetStyles, 0);
       }},
      {"field searches from the first with an empty string are not written",
       [](RecordDefinition& d) {
         // Entry 0 has a field but no string, which ends the writing there, so the complete entry
         // 1 is lost as well and all entries read back empty.
         Set(d.searchCriteria[0]->fieldSearches[0].field, "Zip");
         Set(d.searchCriteria[0]->fieldSearches[1].field, "City");
         Set(d.searchCriteria[0]->fieldSearches[1].string, "Paris");
       },
       [](const RecordDefinition& d) {
         for (const FieldSearchEntry& entry : d.searchCriteria[0]->fieldSearches) {
           EXPECT_EQ(entry.field[0], 0);
           EXPECT_EQ(entry.string[0], 0);
         }
       }},
      {"a field name is cut at its first ':'",
       [](RecordDefinition& d) { InsertFieldInOrder(&d.body, 3, PStr("Time:Zone")); },
       [](const RecordDefinition& d) {
         EXPECT_EQ(Text(d.body.fields[0].name), "Time");
         EXPECT_EQ(d.body.fields[0].number, 3);
       }},
      {"NUL bytes inside a value are dropped",
       [](RecordDefinition& d) {
         Set(d.extractionRecords[0]->notes, std::string("a\0b\0", 4));
         // Four NUL bytes make a value of length 4, which reads back as an empty text while its
         // switch stays on.
         Set(d.body.textQualifier, std::string("\0\0\0\0", 4));
         d.body.textQualifierEnabled = 1;
       },
       [](const RecordDefinition& d) {
         EXPECT_EQ(Text(d.extractionRecords[0]->notes), "ab");
         EXPECT_EQ(Text(d.body.textQualifier), "");
         EXPECT_EQ(d.body.textQualifierEnabled, 1);
       }},
      {"CR and LF inside a value are dropped",
       [](RecordDefinition& d) {
         Set(d.extractionRecords[0]->notes, "one\r\ntwo\rthree\n");
         Set(d.body.keyField, "K\r\n");
       },
       [](const RecordDefinition& d) {
         EXPECT_EQ(Text(d.extractionRecords[0]->notes), "onetwothree");
         EXPECT_EQ(Text(d.body.keyField), "K");
       }},
      {"vtTranslation is never switched on",
       [](RecordDefinition& d) { d.body.vtTranslationEnabled = 1; },
       [](const RecordDefinition& d) { EXPECT_EQ(d.body.vtTranslationEnabled, 0); }},
      {"a prefix that is switched off is not written",
       [](RecordDefinition& d) { Set(d.searchCriteria[0]->prefix, "kept?"); },
       [](const RecordDefinition& d) { EXPECT_EQ(d.searchCriteria[0]->prefix[0], 0); }},
      {"codes and flags beyond their words",
       [](RecordDefinition& d) {
         // Codes outside the known range fall back to 0, as context 7 and format 9 do. Flags keep
         // only whether they were set, so caseSense 2 and locked 9 both come back as 1.
         d.searchCriteria[0]->context = 7;
         d.searchCriteria[0]->caseSense = 2;
         d.extractionRecords[0]->locked = 9;
         d.styleRecords[0]->parts[0].price.format = 9;
       },
       [](const RecordDefinition& d) {
         EXPECT_EQ(d.searchCriteria[0]->context, 0);
         EXPECT_EQ(d.searchCriteria[0]->caseSense, 1);
         EXPECT_EQ(d.extractionRecords[0]->locked, 1);
         EXPECT_EQ(d.styleRecords[0]->parts[0].price.format, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordDefinition* d = NewDefinition("D");
    AddCriteria(d, "C");
    AddExtraction(d, "E");
    AddStyle(d, "S");
    c.change(*d);
    std::string text = Write(d);
    if (!c.written.empty()) {
      const std::size_t at = text.find(c.written);
      // Fails if the writer no longer produces the expected default, since the older statement
      // would then have nothing to replace.
      ASSERT_NE(at, std::string::npos);
      // Only the first match is replaced. For useRadix that is the first of the three style parts,
      // the one its check looks at.
      text.replace(at, c.written.size(), c.older);
    }
    RecordDefinition* back = Read(text);
    // These counts protect the index 0 that the checks use, and show that the replaced text did
    // not cost a record.
    ASSERT_EQ(CountSearchCriteria(back), 1);
    ASSERT_EQ(CountExtractionRecords(back), 1);
    ASSERT_EQ(CountStyleRecords(back), 1);
    c.check(*back);
    const std::string again = Write(back);
    // Even after being read, the older statements are not written again; their meaning is carried
    // by the newer ones.
    for (const char* older : {"maxFields", "fieldDelimiter", "recordDelimiter", "deleteRadix"}) {
      EXPECT_THAT(again, Not(HasSubstr(older)));
    }
    DeleteRecordDefinition(source_, source_->definitions);
  }
}

TEST_F(DDFRoundTripTest, SeveralDefinitionsOfOneFileReadBackInTheirOrder) {
  // The definitions are Catalog, Another and B, which is not alphabetical, so sorting them by name
  // would be noticed.
  BuildFull();
  NewDefinition("Another", "two words");
  RecordDefinition* third = NewDefinition("B", "QUORVELJNT");
  // With no signature at all, the definition is expected to read back with QUORVELJNT. The pointer
  // is cleared only for the writing.
  third->body.signature = nullptr;
  std::ofstream(test_.userFolder() + "/all.ddf", std::ios::binary) << "";
  ASSERT_EQ(WriteDDFFile(source_, "C:\\all.ddf", 0), 0);
  FileRefNum ref = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\all.ddf", kFilePermRead, &ref, nullptr, 0), 0);
  DDF* back = nullptr;
  ASSERT_EQ(LoadDDFFromHandle(PStr("all.ddf"), ref, nullptr, &list_, &back, 0, 0), 0);
  DefinitionNode* a = source_->definitions;
  DefinitionNode* b = back->definitions;
  // Put back before comparing, because ExpectSameDefinition reads the signature text of both
  // sides.
  third->body.signature = CopyTextToZone(source_, PStr("QUORVELJNT"));
  // Pairs the definitions by position alone, so a changed order fails at the first pair that
  // differs.
  for (int i = 0; i < 3; ++i, a = a->next, b = b->next) {
    SCOPED_TRACE(Text(a->definition->body.name));
    ExpectSameDefinition(*a->definition, *b->definition);
  }
  // The nodes form a ring, so after three steps b is back at the head. With a fourth definition it
  // would stand on that one instead.
  EXPECT_EQ(b, back->definitions) << "no more definitions";
}

}  // namespace
