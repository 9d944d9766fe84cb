/*
 * Checks how DDF text becomes a DDF in memory: how it is split into tokens, what the statements do
 * with them, the table limits, the signature rule and the errors that end a read. Values stand
 * before their keyword and a semicolon runs the statement. Many tests hand a text to ReadOne,
 * which goes through Read and LoadDDFFromHandle and returns the first definition for inspection.
 * Loaded DDFs hang on list_, so pointers taken from them die when that list is disposed. TearDown
 * empties the list and compares the live block count, which makes each fixture test a leak test
 * too.
 */
#include "data/ddf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "core/messages.h"
#include "data/ddf_keywords.h"
#include "host/resources/string_tables.h"
#include "host/testing/test_session.h"
#include "platform/data_protection.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ddf_test::Text;

// The length comes from the allocator's record of the block, so NUL bytes inside it are compared
// too. The block must therefore be one that GetPtrSize knows, not a pointer into the middle of a
// record.
std::string Bytes(const void* block) {
  return std::string(static_cast<const char*>(block), GetPtrSize(const_cast<void*>(block)));
}

// The caller owns the handle and has to dispose it. An empty text gives a handle of size 0 and
// skips the copy.
Handle HandleOf(const std::string& text) {
  Handle handle = NewHandle(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) std::memcpy(*handle, text.data(), text.size());
  return handle;
}

// A definition named D with a signature, followed by the statements given.
std::string Def(const std::string& statements) {
  // With no statements added this is 38 bytes long, and the semicolon after signature is byte 36.
  // The chunk boundary cases further down count on these lengths.
  return "\"D\" recordDefinition;\r\n\tS signature;\r\n" + statements;
}

// Each test starts with an empty list and the database path switch off. The switch is not a
// member, so it would carry over into the next test if it were not reset.
class DDFReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSkipDatabasePath(false);
    // Counted once the session exists and before the test loads anything, so what the session
    // itself holds is not taken for a leak.
    startBlocks_ = test_.memory().LiveBlocks();
  }
  void TearDown() override {
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
    // Reset here as well, because a failed ASSERT can leave a test while the switch is still on;
    // TearDown runs even then.
    SetSkipDatabasePath(false);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_) << "every token and block is freed";
  }

  // Reads the text through a handle into a new DDF of the test's own list.
  std::int16_t Read(const std::string& text, std::uint8_t allowEmpty = 0) {
    // The handle belongs to the test: the reader shrinks it while reading but does not dispose it.
    Handle handle = HandleOf(text);
    DDF* ddf = nullptr;
    const std::int16_t err =
        LoadDDFFromHandle(PStr("T"), kNoFileRef, handle, &list_, &ddf, allowEmpty, 0);
    // A text refused for its missing signature is given up after one chunk, so of 20000 bytes
    // 20000 - 8192 = 11808 stay in the handle. A text that loads, or that fits in one chunk,
    // leaves 0.
    EXPECT_EQ(GetHandleSize(handle), err == kNotADDFErr && text.size() > kDDFReadChunkSize
                                         ? static_cast<std::int32_t>(text.size() - 8192)
                                         : 0)
        << "the handle is consumed";
    DisposeHandle(handle);
    // Stored after a failed load too, so that ddf_ does not keep pointing at a DDF from an earlier
    // read.
    ddf_ = ddf;
    return err;
  }
  // The first definition of the text read, which must be a DDF.
  RecordDefinition* ReadOne(const std::string& text) {
    EXPECT_EQ(Read(text), 0);
    // The failure is recorded and a zeroed definition returned, so callers can go on reading
    // members without following a null pointer. The static object keeps the returned address valid
    // after the function ends.
    if (ddf_ == nullptr || ddf_->definitions == nullptr) {
      ADD_FAILURE() << "no definition";
      static RecordDefinition none{};
      return &none;
    }
    return ddf_->definitions->definition;
  }
  // Copies number and name in table order up to CountFields, so a test can compare content and
  // order in one step.
  std::vector<std::pair<std::uint16_t, std::string>> Fields(const RecordDefinition* definition) {
    std::vector<std::pair<std::uint16_t, std::string>> fields;
    for (std::int32_t i = 0; i < CountFields(definition); ++i) {
      fields.emplace_back(definition->body.fields[i].number, Text(definition->body.fields[i].name));
    }
    return fields;
  }
  // Binary mode keeps the \r\n pairs of the text as they are on every platform. A file put in this
  // folder is opened by the tests as C:\name.
  void WriteNative(const std::string& name, const std::string& bytes) {
    std::ofstream(test_.userFolder() + "/" + name, std::ios::binary) << bytes;
  }

  // Declared first, so it is built before the other members and destroyed after them; the blocks
  // they point to live in its memory.
  host::testing::TestSession test_;
  std::size_t startBlocks_ = 0;
  // Head of the list of loaded DDFs, null when there are none. DisposeDDF gets its address and
  // moves it on, which is what ends the disposal loops.
  DDFList list_ = nullptr;
  // Result of the latest Read, borrowed from list_. It must not be used after the list has been
  // emptied.
  DDF* ddf_ = nullptr;
};

// --- Tokens --------------------------------------------------------------------------------

TEST_F(DDFReaderTest, TokensFollowTheQuotingAndEscapeRules) {
  // The two cases with NUL bytes give their length explicitly, because the constructor that takes
  // only a character pointer would stop at the first NUL. For example, the 5 bytes quote, a, NUL,
  // b, quote read as ab.
  const struct {
    std::string value;  // as it stands in the file
    std::string read;
  } cases[] = {
      {"\"a\r\nb\"", "ab"},                      // line breaks vanish inside quotes too
      {"'abc\"", "abc"},                         // one quoted state for both marks
      {"\\\"x\\\"", "\"x\""},                    // escaped quote marks do not quote
      {"\"a\\\\b\"", "a\\b"},                    // two backslashes are one
      {"\\n", "n"},                              // a backslash before anything else is dropped
      {"\"it\\'s\"", "it's"},                    //
      {"\"a b,c;d\te\"", "a b,c;d\te"},          // separators inside quotes
      {"\"\"", ""},                              // an empty quoted text
      {"abc\r\ndef", "abcdef"},                  // a line break separates nothing
      {"\"\xE9\x01:x\"", "\xE9\x01:x"},          // other bytes are kept as they are
      {"ab\"cd\"", "cd"},                        // one quoted text inside a token
      {"\"a\"\"b\"", "ab"},                      // two quoted texts: no quote mark kept
      {"\"Pear \"\"green\"\"\"", "Pear green"},  // quote marks doubled
      {"\"\"\"\"", ""},                          // quote marks and nothing else
      {"'a'b\"c\"", "abc"},                      //
      {std::string("\"a\0b\"", 5), "ab"},        // NUL bytes are dropped, quoted or not
      {std::string("a\0\0b", 4), "ab"},          //
  };
  // Each value runs through two statements: one that stores a plain text and one that takes a
  // switch and a text, to show that both treat quotes and escapes alike.
  for (const auto& c : cases) {
    RecordDefinition* definition = ReadOne(Def(c.value + " odbcUserId;"));
    EXPECT_EQ(Text(definition->body.odbcUserId), c.read) << c.value;
    // Quote marks that no value keeps switch a qualifier on with an empty text, not with
    // NUL bytes.
    definition = ReadOne(Def("TRUE " + c.value + " textQualifier;"));
    // A qualifier holds at most 31 bytes, hence the cut of the expected text. The values in this
    // table are shorter, so it changes nothing for them.
    EXPECT_EQ(Text(definition->body.textQualifier), std::string(c.read).substr(0, 31));
    EXPECT_EQ(definition->body.textQualifierEnabled, 1);
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
}

TEST_F(DDFReaderTest, KeywordsIgnoreLetterCaseAndTakeTheTopToken) {
  // Values wait in the order they are written and the statement takes the last one: of a b c,
  // keyField gets c. The a and b are gone afterwards and cause no error.
  RecordDefinition* definition =
      ReadOne("\"Name\" RECORDDEFINITION; sig SigNature; 5 LASTupdate; a b c keyField;");
  EXPECT_EQ(Text(definition->body.name), "Name");
  EXPECT_EQ(Text(definition->body.signature), "sig");
  EXPECT_EQ(definition->body.lastUpdate, 5u);
  EXPECT_EQ(Text(definition->body.keyField), "c") << "surplus values are dropped";
  // Pins the size of the keyword table. Adding a keyword means changing this number too.
  EXPECT_EQ(kDDFKeywordCount, 89);
  // Looks each keyword up by its own spelling and expects its own number back, which fails if the
  // table and the enum drift apart or if two keywords share a spelling.
  for (int i = 0; i < kDDFKeywordCount; ++i) {
    const std::string name = DDFKeywordName(static_cast<DDFKeyword>(i));
    const auto found =
        FindDDFKeyword(reinterpret_cast<const unsigned char*>(name.data()), name.size());
    // Must be an ASSERT: the next check dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(found.has_value()) << name;
    EXPECT_EQ(static_cast<int>(*found), i);
  }
}

TEST_F(DDFReaderTest, TokensAndStatementsRunOnAcrossChunks) {
  // A notes value that begins in the first chunk and ends in the second, then a hex block
  // of three chunks.
  std::string text = Def("\"E\" extractionRecord;");
  // Pads to 10 bytes before the end of the first chunk. The opening quote and 9 of the 200 letters
  // then fall into that chunk and the other 191 into the next, so the quoted state has to survive
  // the change of chunk.
  text += std::string(kDDFReadChunkSize - 10 - text.size(), ' ');
  text += "\"" + std::string(200, 'n') + "\" notes;";
  std::string hex;
  // 24,000 digits are more than two chunks of 8192 bytes, so the token has to grow across several
  // reads. Decoded, they must give exactly 12,000 bytes.
  for (int i = 0; i < 12000; ++i) hex += "0A";
  text += "\"D2\" recordDefinition; S signature; \"" + hex + "\" ruleSetData;";
  ASSERT_EQ(Read(text), 0);
  RecordDefinition* first = ddf_->definitions->definition;
  ASSERT_EQ(CountExtractionRecords(first), 1);
  EXPECT_EQ(Text(first->extractionRecords[0]->notes), std::string(200, 'n'));
  RecordDefinition* second = ddf_->definitions->next->definition;
  EXPECT_EQ(Bytes(second->ruleSetData), std::string(12000, '\x0A'));
}

// --- Values --------------------------------------------------------------------------------

TEST_F(DDFReaderTest, QuotesGoBeforeAValueIsCutToItsField) {
  // 255 characters are the most these text fields hold, and the quotes make the token 257 bytes.
  // Cutting before the quotes go would lose characters of the value, so the full 255 prove the
  // order of the steps.
  const std::string full(255, 'v');
  RecordDefinition* definition = ReadOne(Def(
      "\"" + full + "\" odbcDataSourceName;\r\n\"" + std::string(254, 'w') +
      "\" httpUserId;\r\n\"" + std::string(300, 'x') + "\" odbcUserId;\r\n\"" +
      std::string(40, 'k') + "\" keyField;\r\n\"" + std::string(1023, 'p') + "\" databasePath;"));
  EXPECT_EQ(Text(definition->body.odbcDataSourceName), full);
  EXPECT_EQ(Text(definition->body.httpUserId), std::string(254, 'w'));
  // 300 characters are cut to 255 without an error, and in the same way the 40 of keyField to 31.
  EXPECT_EQ(Text(definition->body.odbcUserId), std::string(255, 'x'));
  EXPECT_EQ(Text(definition->body.keyField), std::string(31, 'k'));
  // This field is compared as a NUL-terminated string, not through Text like the others, and it
  // takes 1023 characters, far beyond the 255 of the other texts.
  EXPECT_EQ(std::string(definition->body.databasePath), std::string(1023, 'p'));
}

// Numbers and switches are read from the token with its quote marks still on, unlike text values.
// That is why a quoted 3 gives 0 and a quoted TRUE does not switch anything on.
TEST_F(DDFReaderTest, NumbersAndSwitchesAreTakenFromTheWholeToken) {
  RecordDefinition* definition =
      ReadOne(Def("7:x dataType; \"3\" fileType; 12abc osType; -1 dataAccessMode; 4294967295 "
                  "lastUpdate; \"TRUE\" useKeyfieldCase;"));
  EXPECT_EQ(definition->body.dataType, 7) << "a number ends at its first ':'";
  EXPECT_EQ(definition->body.fileType, 0) << "a quoted number is no number";
  // Letters after the digits spoil the whole number: 12abc gives 0, not 12.
  EXPECT_EQ(definition->body.osType, 0);
  EXPECT_EQ(definition->body.dataAccessMode, 0xFFFF) << "stored in the field's width";
  // The largest unsigned 32-bit value has to come through whole, without being clipped at the
  // signed limit.
  EXPECT_EQ(definition->body.lastUpdate, 0xFFFFFFFFu);
  EXPECT_EQ(definition->body.useKeyfieldCase, 0) << "a quoted TRUE is another word";
}

// --- Statements ----------------------------------------------------------------------------

TEST_F(DDFReaderTest, FieldItemsGoInNameOrderWhateverTheirOrderInTheStatement) {
  const auto a = Fields(ReadOne(Def("1:\"Zip\", 2:\"City\" fieldName;")));
  const auto b = Fields(ReadOne(Def("2:\"City\", 1:\"Zip\" fieldName;")));
  // City stands first although its number is higher, so the order comes from the names. Each
  // number stays with its name when the entries move.
  const std::vector<std::pair<std::uint16_t, std::string>> expected = {{2, "City"}, {1, "Zip"}};
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

TEST_F(DDFReaderTest, FieldItemsOfEveryForm) {
  // Code 65 becomes the character A, while 300 is above 255 and stays the text 300. The long name
  // has 4 + 40 = 44 bytes and is cut to 31, which leaves Long and 27 letters.
  RecordDefinition* definition =
      ReadOne(Def("5:65, 6:Plain, 7:\"a:b\", 8:\"Twice\", 9:\"Twice\", x:\"NoNumber\", 10, 11:, "
                  "12:\"\", 13:\"Long" +
                  std::string(40, 'l') + "\", 14:300 fieldName;"));
  // Names are ordered by byte value: digits, then upper case, then lower case. The lower-case a
  // therefore comes after Twice instead of next to A.
  const std::vector<std::pair<std::uint16_t, std::string>> expected = {
      {14, "300"},  {5, "A"}, {13, "Long" + std::string(27, 'l')}, {6, "Plain"}, {8, "Twice"},
      {9, "Twice"}, {7, "a"}};
  EXPECT_EQ(Fields(definition), expected)
      << "a code below 256 is one character, a name is cut at a further ':' and at 31 bytes, "
         "fields of one name keep their file order, items without a number or a name go";
}

TEST_F(DDFReaderTest, TheFieldTableTakesNoMoreThan1500Entries) {
  std::string items;
  // The items are separated by blanks alone, which works as well as commas. Together they take
  // more than 17,000 bytes, so the list also runs over chunk ends. The two surplus items are
  // dropped without an error.
  for (int i = 1; i <= 1502; ++i) items += std::to_string(i) + ":\"f" + std::to_string(i) + "\" ";
  RecordDefinition* definition = ReadOne(Def(items + "fieldName;"));
  EXPECT_EQ(CountFields(definition), 1500);
}

TEST_F(DDFReaderTest, AFourthPriceMakesNoPartAndTheStatementsAfterItGoToTheThird) {
  // A style record has three parts. The fourth price or currency is ignored and the third one
  // stays current, so the format and string that follow change parts[2].
  RecordDefinition* definition = ReadOne(
      Def("\"S\" styleRecord; price; price; price; price; cents format; currency; currency; "
          "currency; currency; \"EUR\" string;"));
  StyleRecord* style = definition->styleRecords[0];
  // Part 0 keeps its initial format, while the word cents is stored as 2 in the third part.
  EXPECT_EQ(style->parts[0].price.format, 0);
  EXPECT_EQ(style->parts[2].price.format, 2);
  EXPECT_EQ(Text(style->parts[2].currency.string), "EUR");
  // No statement sets this size: a currency part starts with it when the currency statement makes
  // the part.
  EXPECT_EQ(style->parts[0].currency.sizeSymbolGroup.symbolSize, 65536) << "currency defaults";
}

TEST_F(DDFReaderTest, VtTranslationIsNeverSwitchedOn) {
  RecordDefinition* definition = ReadOne(Def("TRUE \"|\" vtTranslation;"));
  EXPECT_EQ(Text(definition->body.vtTranslation), "|");
  // The text is stored but the switch stays 0, even though the same form with textQualifier gives
  // 1.
  EXPECT_EQ(definition->body.vtTranslationEnabled, 0);
}

TEST_F(DDFReaderTest, XpressTagsAndResetStylesApplyOnlyToTypeZero) {
  // B states its type before the two switches, so they meet type 1 and change nothing. A and C
  // keep type 0; in C a word that is no switch value and a FALSE both leave 0.
  RecordDefinition* definition =
      ReadOne(Def("\"A\" extractionRecord; TRUE xpressTags; TRUE resetStyles;\r\n"
                  "\"B\" extractionRecord; 1 type; TRUE xpressTags; TRUE resetStyles;\r\n"
                  "\"C\" extractionRecord; maybe resetStyles; FALSE xpressTags;"));
  EXPECT_EQ(definition->extractionRecords[0]->importFilter, 4);
  EXPECT_EQ(definition->extractionRecords[0]->resetStyles, 1);
  EXPECT_EQ(definition->extractionRecords[1]->importFilter, 0);
  EXPECT_EQ(definition->extractionRecords[1]->resetStyles, 0);
  EXPECT_EQ(definition->extractionRecords[2]->importFilter, 0);
  EXPECT_EQ(definition->extractionRecords[2]->resetStyles, 0);
}

TEST_F(DDFReaderTest, AnUnknownStatementLeavesNothingForTheNext) {
  // The waiting tokens are dropped when a statement ends, even if its keyword is unknown.
  // Otherwise fieldName would take the three items and build a table that the text did not ask
  // for.
  RecordDefinition* definition = ReadOne(Def("1:\"a\" 2:\"b\" 3:\"c\" noSuchKeyword; fieldName;"));
  EXPECT_EQ(CountFields(definition), 0);
}

// A recognised delimiter picks a type: field delimiter 9 gives file type 0 and 44 gives 1, while
// record delimiter 13 10 gives OS type 1 and 10 gives 2. Other values and surplus tokens leave the
// type as it was, which the cases show by setting 3 or 2 beforehand.
TEST_F(DDFReaderTest, TheOlderDelimiterStatementsSetTheTypes) {
  const struct {
    const char* statements;
    std::uint16_t fileType;
    std::uint16_t osType;
  } cases[] = {
      {"9 fieldDelimiter; 13 10 recordDelimiter;", 0, 1},
      {"44 fieldDelimiter; 10 recordDelimiter;", 1, 2},
      {"3 fileType; 13 recordDelimiter; 59 fieldDelimiter;", 3, 0},
      {"3 fileType; 2 osType; 44 x fieldDelimiter; 13 300 recordDelimiter;", 3, 2},
      {"3 fileType; 99 maxFields; 44 44 fieldDelimiter;", 3, 0},
  };
  for (const auto& c : cases) {
    RecordDefinition* definition = ReadOne(Def(c.statements));
    EXPECT_EQ(definition->body.fileType, c.fileType) << c.statements;
    EXPECT_EQ(definition->body.osType, c.osType) << c.statements;
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
}

TEST_F(DDFReaderTest, HexBlocksFillBothRuleSetSlots) {
  // Tabs, blanks and line breaks between digits are skipped and letter case does not matter, so
  // this text gives the two bytes 0A and FF.
  RecordDefinition* definition = ReadOne(Def("\"\t0a Ff\r\n\t\" ruleSetData;"));
  EXPECT_EQ(Bytes(definition->ruleSetData), "\x0A\xFF");
  EXPECT_EQ(Bytes(definition->body.ruleSetData2), "\x0A\xFF") << "an empty second slot is filled";
  // The slots hold equal bytes in separate blocks. Sharing one block would let a change or release
  // through one slot damage the other.
  EXPECT_NE(definition->ruleSetData, definition->body.ruleSetData2);

  // The second slot is filled first here, so the later ruleSetData must leave it alone and set
  // only its own.
  definition = ReadOne(Def("\"01\" ruleSetData2; \"02\" ruleSetData;"));
  EXPECT_EQ(Bytes(definition->ruleSetData), "\x02");
  EXPECT_EQ(Bytes(definition->body.ruleSetData2), "\x01") << "a filled second slot stays";
}

TEST_F(DDFReaderTest, SkipDatabasePathIgnoresThePathStatement) {
  SetSkipDatabasePath(true);
  // With the switch on the statement is still parsed but stores nothing, so the path stays empty.
  EXPECT_EQ(std::string(ReadOne(Def("\"C:\\x.idx\" databasePath;"))->body.databasePath), "");
  SetSkipDatabasePath(false);
  // The backslash is doubled in the text because a single one before x would be dropped as an
  // escape, giving C:x.idx.
  EXPECT_EQ(std::string(ReadOne(Def("\"C:\\\\x.idx\" databasePath;"))->body.databasePath),
            "C:\\x.idx");
}

TEST_F(DDFReaderTest, PasswordsArePlainOrProtected) {
  // The secret alone fills the 255 bytes of its field and the protected text is longer still.
  // Cutting to the field before opening would destroy it.
  const std::string sealed = *platform::ProtectSecret(std::string(255, '\xF1'));
  std::string damaged = sealed;
  // Swaps one character for a different one whatever it was before, so the text is sure to be
  // damaged.
  damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
  RecordDefinition* definition =
      ReadOne(Def("\"old plain\" odbcPassword; \"" + sealed + "\" httpPassword;"));
  EXPECT_EQ(Text(definition->body.odbcPassword), "old plain");
  EXPECT_EQ(Text(definition->body.httpPassword), std::string(255, '\xF1'))
      << "the whole protected text is opened, then the value is cut to its field";

  // The first statement puts x in the field, so the check proves that a text that cannot be opened
  // clears the old password instead of leaving it.
  definition = ReadOne(Def("x odbcPassword; \"" + damaged + "\" odbcPassword;"));
  EXPECT_EQ(Text(definition->body.odbcPassword), "") << "what cannot be opened reads empty";
}

// Everything the text gets wrong apart from the signature is forgiven: the statement does
// what it can, or nothing, and the read goes on.
TEST_F(DDFReaderTest, DamagedStatementsAreForgiven) {
  // Each case carries its own check, because damage shows up in different fields. The name of the
  // case goes into the trace, since the checks themselves do not say which text they belong to.
  const struct {
    const char* what;
    std::string text;
    std::function<void(const RecordDefinition&)> check;
  } cases[] = {
      {"statements before the first definition",
       "5 lastUpdate; \"x\" recordDefinition; S signature;",
       [](const RecordDefinition& d) { EXPECT_EQ(d.body.lastUpdate, 0u); }},
      {"a definition statement once a sub-record is current",
       Def("\"C\" searchCriteria; 5 lastUpdate; \"K\" keyField;"),
       [](const RecordDefinition& d) {
         // Once a search criteria is current, statements that belong to the definition no longer
         // reach it, so both values are dropped.
         EXPECT_EQ(d.body.lastUpdate, 0u);
         EXPECT_EQ(d.body.keyField[0], 0);
       }},
      {"sub-record statements without their sub-record",
       Def("\"p\" prefix; and context; locked; \"f\" field; cents format; TRUE superior;"),
       [](const RecordDefinition& d) { EXPECT_EQ(d.searchCriteria[0], nullptr); }},
      {"missing values",
       Def("keyField; lastUpdate; textQualifier; transTable; useColorAttr; recordDefinition; "
           "searchCriteria; magicKey;"),
       [](const RecordDefinition& d) {
         EXPECT_EQ(d.body.keyField[0], 0);
         // Without values the qualifier is a double quote mark and switched on, not empty.
         EXPECT_EQ(Text(d.body.textQualifier), "\"");
         EXPECT_EQ(d.body.textQualifierEnabled, 1);
         EXPECT_EQ(d.searchCriteria[0], nullptr);
       }},
      {"numbers that are not numbers",
       Def("x dataType; 1e3 fileType; \"E\" extractionRecord; 1 2 x TRUE useColorAttr; "
           "7 type; y type; q 5 TRUE kernCents;"),
       [](const RecordDefinition& d) {
         EXPECT_EQ(d.body.dataType, 0);
         EXPECT_EQ(d.body.fileType, 0);
         // One bad number voids the whole statement: the 1 and 2 are good, yet no colour and no
         // switch is stored.
         EXPECT_EQ(d.extractionRecords[0]->useColorAttr, 0);
         EXPECT_EQ(d.extractionRecords[0]->tagColour[0], 0);
         // The y is ignored and does not reset the type to 0, so the 7 from the statement before
         // stays.
         EXPECT_EQ(d.extractionRecords[0]->type, 7);
       }},
      {"quoted numbers where texts are taken",
       Def("\"E\" extractionRecord; \"1\" \"2\" \"3\" \"TRUE\" useColorAttr;"),
       [](const RecordDefinition& d) {
         // This statement strips quotes before it converts, unlike lastUpdate or dataType, so
         // quoted numbers and a quoted TRUE count.
         EXPECT_EQ(d.extractionRecords[0]->tagColour[2], 3);
         EXPECT_EQ(d.extractionRecords[0]->useColorAttr, 1);
       }},
      {"a magic key cut short", Def("\"E\" extractionRecord; 9 \"mk\" magicKey;"),
       [](const RecordDefinition& d) {
         EXPECT_EQ(Text(d.extractionRecords[0]->magicKey.text), "mk");
         // Values are taken from the end backwards: the text first, then the number beside it into
         // the last place. The missing earlier numbers leave 0.
         EXPECT_EQ(d.extractionRecords[0]->magicKey.values[2], 9);
         EXPECT_EQ(d.extractionRecords[0]->magicKey.values[0], 0);
       }},
      {"a fourth field search",
       Def("\"C\" searchCriteria; a fieldSearch; b fieldSearch; c fieldSearch; d fieldSearch; "
           "s string; enable;"),
       [](const RecordDefinition& d) {
         // The d is ignored and c stays current, so string and enable land in the third search.
         // The enable without a value switches it on.
         EXPECT_EQ(Text(d.searchCriteria[0]->fieldSearches[2].field), "c");
         EXPECT_EQ(Text(d.searchCriteria[0]->fieldSearches[2].string), "s");
         EXPECT_EQ(d.searchCriteria[0]->fieldSearches[2].enabled, 1);
       }},
      {"a second picture search", Def("pictureSearch; TRUE enable; pictureSearch; 5 lastUpdate;"),
       [](const RecordDefinition& d) {
         // The second pictureSearch neither clears the first nor fails. The 5 does not reach
         // lastUpdate, because the picture search is current and not the definition.
         EXPECT_EQ(d.body.pictureSearch.enable, 1);
         EXPECT_EQ(d.body.lastUpdate, 0u);
       }},
      {"a last statement without its semicolon", Def("\"K\" keyField; 5 lastUpdate"),
       [](const RecordDefinition& d) {
         EXPECT_EQ(Text(d.body.keyField), "K");
         // It is the semicolon that runs a statement, so tokens left over at the end of the text
         // have no effect.
         EXPECT_EQ(d.body.lastUpdate, 0u);
       }},
      {"an unknown context word", Def("\"C\" searchCriteria; or context; maybe context;"),
       [](const RecordDefinition& d) { EXPECT_EQ(d.searchCriteria[0]->context, 2); }},
      {"superior with a price part current",
       Def("\"S\" styleRecord; price; TRUE superior; currency; TRUE superior;"),
       [](const RecordDefinition& d) {
         // Prices and currencies are counted separately: the first currency goes into parts[0]
         // although a price is already there.
         EXPECT_EQ(d.styleRecords[0]->parts[0].currency.superior, 1);
       }},
      {"an older deleteRadix", Def("\"S\" styleRecord; price; 5 useRadix; deleteRadix;"),
       [](const RecordDefinition& d) { EXPECT_EQ(d.styleRecords[0]->parts[0].price.radix, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(*ReadOne(c.text));
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
}

TEST_F(DDFReaderTest, SubRecordsBeyondTheirLimitsAreNotAdded) {
  // Two more than each limit are offered: 502, 102 and 1502. The surplus is dropped in silence,
  // and the type statement that follows a dropped record must not upset the read.
  std::string text = Def("");
  for (int i = 0; i < 502; ++i) text += "\"c" + std::to_string(i) + "\" searchCriteria; ";
  for (int i = 0; i < 102; ++i) text += "\"s" + std::to_string(i) + "\" styleRecord; ";
  for (int i = 0; i < 1502; ++i) text += "\"e" + std::to_string(i) + "\" extractionRecord; ";
  text += "5 type;";
  RecordDefinition* definition = ReadOne(text);
  EXPECT_EQ(CountSearchCriteria(definition), 500);
  EXPECT_EQ(CountStyleRecords(definition), 100);
  EXPECT_EQ(CountExtractionRecords(definition), 1500);
  EXPECT_EQ(Text(definition->extractionRecords[0]->name), "e0");
  EXPECT_EQ(Text(definition->searchCriteria[1]->name), "c1") << "in name order";
  // Names compare as text, so c10 comes directly after c1 and before c2.
  EXPECT_EQ(Text(definition->searchCriteria[2]->name), "c10");
}

// --- The signature and read errors ---------------------------------------------------------

TEST_F(DDFReaderTest, ATextIsADDFOnlyWithASignatureInItsFirstChunk) {
  // Here the whole signature lies behind a first chunk of blanks. The chunk size minus 36 puts the
  // semicolon on the last byte of the chunk, which is enough; minus 30 cuts the statement after
  // the letters S sign, which is not, although the rest follows.
  const std::string late = std::string(kDDFReadChunkSize, ' ') + Def("");
  const struct {
    const char* what;
    std::string text;
    std::int16_t err;
  } cases[] = {
      {"empty", "", kNotADDFErr},
      {"no signature", "\"D\" recordDefinition; 5 lastUpdate;", kNotADDFErr},
      {"a signature without a value", "\"D\" recordDefinition; signature;", kNotADDFErr},
      {"a signature before any definition", "S signature; \"D\" recordDefinition;", kNotADDFErr},
      {"a signature of a search criteria",
       "\"D\" recordDefinition; \"C\" searchCriteria; S signature;", kNotADDFErr},
      {"a signature after the first chunk of 20,000 bytes",
       std::string(20000 - Def("").size(), ' ') + Def(""), kNotADDFErr},
      {"a signature that ends the first chunk",
       std::string(kDDFReadChunkSize - 36, ' ') + Def("") + std::string(20000, ' '), 0},
      {"a signature statement cut by the chunk's end",
       std::string(kDDFReadChunkSize - 30, ' ') + Def("") + std::string(20000, ' '), kNotADDFErr},
      {"an empty quoted signature", "\"D\" recordDefinition; \"\" signature;", 0},
      {"a late one", late, kNotADDFErr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text), c.err) << c.what;
    // A refused text leaves nothing on the list; the half-built DDF is gone before the loader
    // returns.
    EXPECT_EQ(list_ == nullptr, c.err != 0) << c.what;
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
}

TEST_F(DDFReaderTest, AllowEmptyKeepsWhatWasRead) {
  // With allowEmpty set, a text without a signature loads. The 5 goes to B, the definition that is
  // current at that point.
  EXPECT_EQ(Read("\"A\" recordDefinition; \"B\" recordDefinition; 5 lastUpdate;", 1), 0);
  ASSERT_NE(ddf_, nullptr);
  ASSERT_NE(ddf_->definitions, nullptr);
  EXPECT_EQ(Text(ddf_->definitions->next->definition->body.name), "B");
  EXPECT_EQ(ddf_->definitions->next->definition->body.lastUpdate, 5u);
  // The slot stays null when there was no signature statement, so readers of this member must
  // expect null.
  EXPECT_EQ(ddf_->definitions->definition->body.signature, nullptr);
  EXPECT_EQ(Text(ddf_->name), "T");

  while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  EXPECT_EQ(Read("", 1), 0);
  EXPECT_NE(ddf_, nullptr);
  while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  EXPECT_EQ(Read(Def("\"zz\" ruleSetData;"), 1), kHexDigitErr) << "only 108 is accepted";
  EXPECT_EQ(list_, nullptr);
}

// Bad hex is not forgiven like other damage: the read stops and the whole DDF is dropped. Blanks
// do not count as digits, so A B C is three digits and an odd number.
TEST_F(DDFReaderTest, BadHexBlocksEndTheReadAndKeepTheSlot) {
  const struct {
    const char* block;
    std::int16_t err;
  } cases[] = {
      {"\"0g\"", kHexDigitErr},
      {"\"0A:\"", kHexDigitErr},
      {"\"ABC\"", kHexOddCountErr},
      {"\"A B C\"", kHexOddCountErr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(Def(std::string(c.block) + " ruleSetData; 5 lastUpdate;")), c.err) << c.block;
    EXPECT_EQ(list_, nullptr);
  }

  // Straight on a slot: the old block stays on an error.
  DDF* ddf = nullptr;
  ASSERT_EQ(NewDDF(PStr("H"), &list_, &ddf, 0), 0);
  // The block comes from the DDF's own zone and is released together with the DDF, so the test
  // does not free it.
  void* slot = VORAPoolAlloc(1, &ddf->zone);
  static_cast<unsigned char*>(slot)[0] = 7;
  // The first pair is valid and the bad character comes after it, so an early write into the slot
  // would show. Although the length is odd, the digit error is the one reported.
  const unsigned char bad[] = {'0', '1', 'x'};
  EXPECT_EQ(DecodeHexBlock(&ddf->zone, bad, 3, &slot, 0), kHexDigitErr);
  EXPECT_EQ(Bytes(slot), "\x07");
  // The NUL bytes at both ends are skipped, leaving the digits 1 and 2, which make the single byte
  // 12 hex.
  const unsigned char good[] = {0, '1', '2', 0};
  EXPECT_EQ(DecodeHexBlock(&ddf->zone, good, 4, &slot, 0), 0);
  EXPECT_EQ(Bytes(slot), "\x12");
  // An error passed in comes straight back, so calls can be chained without a test after each one.
  EXPECT_EQ(DecodeHexBlock(&ddf->zone, good, 4, &slot, 77), 77);
}

TEST_F(DDFReaderTest, ReadsFromAFileAndReportsAFailedRead) {
  WriteNative("a.ddf", Def("\"K\" keyField;"));
  FileRefNum ref = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\a.ddf", kFilePermRead, &ref, nullptr, 0), 0);
  DDF* ddf = nullptr;
  // The file reference takes the place of the handle here, which is null; the loader reads from
  // whichever source is given.
  ASSERT_EQ(LoadDDFFromHandle(PStr("a.ddf"), ref, nullptr, &list_, &ddf, 0, 0), 0);
  EXPECT_EQ(Text(ddf->definitions->definition->body.keyField), "K");

  // A descriptor open for writing only cannot be read.
  ASSERT_EQ(FileOpen("C:\\a.ddf", kFilePermWrite, &ref, nullptr, 0), 0);
  DDFReaderState state{};
  // ReadDDF is called directly on the DDF loaded above, so the error code can be checked without
  // the loader's cleanup.
  EXPECT_EQ(ReadDDF(ref, nullptr, ddf, &state, 0), kDDFReadErr);
  FileClose(ref);

  EXPECT_EQ(ReadDDF(kNoFileRef, nullptr, ddf, &state, 0), kNotADDFErr) << "no source";
  EXPECT_EQ(ReadDDF(kNoFileRef, nullptr, ddf, &state, 5), 5);
}

TEST_F(DDFReaderTest, RunningOutOfMemoryFailsCleanly) {
  const std::string text =
      Def("1:\"a\", 2:\"b\" fieldName; \"00FF\" ruleSetData; "
          "\"C\" searchCriteria; \"E\" extractionRecord; \"S\" styleRecord;");
  std::vector<std::int16_t> errors;
  // Each round lets one more allocation succeed before the failures begin, until a load gets
  // through. So each allocation of the load fails once, and the block count shows whether its
  // error path released what it had.
  for (std::uint32_t successes = 0; errors.empty() || errors.back() != 0; ++successes) {
    // Ends the loop with a failure if the load never succeeds.
    ASSERT_LT(successes, 500u);
    // Made before the failures are switched on, so it does not use up one of the permitted
    // allocations.
    Handle handle = HandleOf(text);
    DDF* ddf = nullptr;
    test_.memory().FailAllocations(successes);
    const std::int16_t err = LoadDDFFromHandle(PStr("T"), kNoFileRef, handle, &list_, &ddf, 0, 0);
    // Switched off at once, so the cleanup and the next handle work with normal memory.
    test_.memory().FailAllocations(std::nullopt);
    DisposeHandle(handle);
    errors.push_back(err);
    EXPECT_EQ(ddf == nullptr, err != 0);
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
  }
  // Different allocations report different codes. Each must have turned up at least once, which
  // also shows that the text reaches all of these steps.
  for (const std::int16_t expected :
       {kDDFMemoryErr, kDDFTokenMemoryErr, kDDFTokenStackErr, kDefinitionMemoryErr,
        kRuleSetMemoryErr, kZoneTextMemoryErr, kHexBlockMemoryErr, kSearchCriteriaMemoryErr,
        kExtractionRecordMemoryErr, kStyleRecordMemoryErr}) {
    EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
  }
}

}  // namespace
