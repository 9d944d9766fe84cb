/*
 * Checks the decoding of hexadecimal text into a memory block, and the script property through
 * which a table's stamp and data are read and written. The property tests store a tag with the
 * fixture, send a get or a put to a script object made for a table reference, and compare the
 * answer with the tag as the fixture reads it back from the table. The fixture also compares the
 * number of live memory blocks before and after, so a block kept by a failing access fails its
 * test too.
 */
#include "links/table_tag_script_provider.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/ids/script_ids.h"
#include "host/script/script_manager.h"
#include "tests/links/table_tag_fixture.h"

namespace {

using table_tag_test::Hex;
using table_tag_test::TableTagTest;

// The stamp travels as text like the data: a write of stamp 42 is the list "42", "01ab ff", not a
// number and a string.
ScriptData Strings(const std::vector<std::string>& texts) {
  ScriptListData list;
  for (const std::string& text : texts) list.emplace_back(PMString(text));
  return ScriptData(std::move(list));
}

// A result's values as text: "[42, 01ABFF]" per value.
std::string Values(const host::ScriptResult& result) {
  std::string out;
  for (const ScriptData& value : result.results) {
    ScriptListData list;
    value.GetList(list);
    out += "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      PMString text;
      list[i].GetPMString(text);
      out += (i ? ", " : "") + text.GetUtf8String();
    }
    out += "]";
  }
  return out;
}

// The result and the block tell three outcomes apart. A character that is neither a hexadecimal
// digit nor accepted white space answers 1 with no block; an odd number of digits answers 0 but
// still gives no block; text without digits answers 0 with a block of size 0, which is not null.
TEST(HexTextToBlockTest, DecodesDigitsOfEitherCaseSkippingWhiteSpace) {
  host::testing::TestSession test;
  struct Case {
    const char* text;
    std::int32_t result;
    const char* bytes;  // null: no block
  };
  const Case cases[] = {
      {"01ABFF", 0, "01ABFF"},
      {"01ab ff", 0, "01ABFF"},
      {" 0\t1\r\na B ", 0, "01AB"},
      {"", 0, ""},
      {" \r\n", 0, ""},
      {"01A", 0, nullptr},
      {"01ag", 1, nullptr},
      {"0x01", 1, nullptr},
      {"01\v02", 1, nullptr},
      {"\xD9\xA3"
       "3",
       1, nullptr},  // an Arabic-Indic digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from a pointer that is not null shows that the function itself writes null in the
    // cases without a block.
    void* block = reinterpret_cast<void*>(1);
    EXPECT_EQ(HexTextToBlock(PMString(c.text), &block), c.result);
    if (!c.bytes) {
      EXPECT_EQ(block, nullptr);
      continue;
    }
    ASSERT_NE(block, nullptr);
    // The function hands back no length, so the byte count is taken from the block.
    EXPECT_EQ(Hex(block, static_cast<std::int32_t>(GetPtrSize(block))), c.bytes);
    DisposePtr(block);
  }
  EXPECT_EQ(test.memory().LiveBlocks(), 0u);
}

class TableTagScriptProviderTest : public TableTagTest {
 protected:
  host::ScriptResult Get(const UIDRef& object) {
    InterfacePtr<IScript> script(host::CreateScriptObject(kTableScriptObject, object));
    return host::GetScriptProperty(script, kQVLTableTagScriptProperty);
  }
  // An absent value (nullopt) and an empty ScriptData are different inputs here: the first answers
  // kScriptMissingValueError, the second succeeds and changes nothing.
  host::ScriptResult Put(const UIDRef& object, std::optional<ScriptData> value) {
    InterfacePtr<IScript> script(host::CreateScriptObject(kTableScriptObject, object));
    return host::PutScriptProperty(script, kQVLTableTagScriptProperty, std::move(value));
  }
};

TEST_F(TableTagScriptProviderTest, ReadingAnswersTheStampAndTheDataInHexadecimal) {
  // The owner name differs from the fixture's default to show that reading answers the stamp and
  // data alone.
  SetTag(table_, 42, "\x01\xAB\xFF", "Tallivo");
  host::ScriptResult got = Get(table_);
  EXPECT_EQ(got.error, kSuccess);
  EXPECT_EQ(Values(got), "[42, 01ABFF]");

  // Without a tag, or with a tag without data: no value.
  SetTag(table_, 42, "");
  for (const UIDRef& table : {other_, table_}) {
    got = Get(table);
    EXPECT_EQ(got.error, kSuccess);
    EXPECT_TRUE(got.results.empty());
  }
}

TEST_F(TableTagScriptProviderTest, WritingSetsAVariableDataTagThatReadsBackAndUndoes) {
  SetTag(table_, 7, "\x02", "Tallivo");
  // The write replaces the owner name as well as the stamp and data: "Tallivo" becomes "Rastelmo",
  // and "01ab ff" is stored as three bytes that read back as 01ABFF.
  ASSERT_EQ(Put(table_, Strings({"42", "01ab ff"})).error, kSuccess);
  EXPECT_EQ(TagOf(table_), "42 <Rastelmo_Highlight_Green_Spare> 01ABFF");
  EXPECT_EQ(Values(Get(table_)), "[42, 01ABFF]");
  // A table without a tag takes one as well.
  ASSERT_EQ(Put(other_, Strings({"-5", "00"})).error, kSuccess);
  EXPECT_EQ(Values(Get(other_)), "[-5, 00]");

  // Each write is an undo step of its own, so the first undo takes the new tag off other_ and the
  // second brings back the earlier tag of table_.
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TagOf(other_), "(none)");
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TagOf(table_), "7 <Tallivo_Highlight_Green_Spare> 02");
}

TEST_F(TableTagScriptProviderTest, AValueThatSetsNoDataLeavesTheTagAsItWas) {
  struct Case {
    const char* what;
    std::optional<ScriptData> value;
    // The error the put itself answers, which can be set while the list of recorded errors stays
    // empty.
    ErrorCode error;
    // The codes expected in the result's error list. Only a value of the wrong shape records one;
    // a list of strings with a wrong count or a bad digit answers kFailure and records none.
    std::vector<ErrorCode> recorded;
  };
  const Case cases[] = {
      {"three strings", Strings({"42", "01", "02"}), kFailure, {}},
      {"one string", Strings({"42"}), kFailure, {}},
      {"a letter outside a to f", Strings({"42", "01ag"}), kFailure, {}},
      {"an odd number of digits", Strings({"42", "01A"}), kSuccess, {}},
      {"an empty data text", Strings({"42", ""}), kSuccess, {}},
      {"nothing", ScriptData(), kSuccess, {}},
      {"no value", std::nullopt, kScriptMissingValueError, {}},
      {"a string",
       ScriptData(PMString("42")),
       kScriptWrongValueTypeError,
       {kScriptWrongValueTypeError}},
      {"an empty list",
       ScriptData(ScriptListData{}),
       kScriptMissingValueError,
       {kScriptMissingValueError}},
      {"a list in the list",
       ScriptData(ScriptListData{ScriptData(PMString("42")), ScriptData(ScriptListData{})}),
       kScriptWrongValueTypeError,
       {kScriptWrongValueTypeError}},
  };
  SetTag(table_, 7, "\x02", "Tallivo");
  // One reading serves all cases, because no case may change the tag and they share the table.
  const std::string tag = TagOf(table_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ScriptResult put = Put(table_, c.value);
    EXPECT_EQ(put.error, c.error);
    std::vector<ErrorCode> recorded;
    for (const ScriptError& error : put.errors) {
      recorded.push_back(error.code);
      EXPECT_EQ(error.property, kQVLTableTagScriptProperty);
    }
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_EQ(TagOf(table_), tag);
  }
  // The cases that answer kSuccess are covered too: a write that sets no data must not leave an
  // empty undo step behind.
  EXPECT_EQ(db()->UndoDepth(), 0u);
}

TEST_F(TableTagScriptProviderTest, NoTableAnUnreadableTagOrNoWorkingTagFailsTheAccess) {
  for (const UIDRef& object : {story_, UIDRef()}) {
    EXPECT_EQ(Get(object).error, kFailure);
    EXPECT_EQ(Put(object, Strings({"1", "01"})).error, kFailure);
  }
  SetTag(table_, 7, "\x02");
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, true);
  EXPECT_EQ(Get(table_).error, kFailure);
  EXPECT_EQ(Put(table_, Strings({"1", "01"})).error, kFailure);
  // Left on, this switch would make the accesses below fail for the wrong reason, and the stored
  // form would go untested.
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, false);

  // A tag whose stored form this plug-in cannot read: its strings are cut short.
  doc_.SetTableOverride(other_, kQVLDataTagTableAttrBoss, {1, 0, 0, 0, 9, 0, 0, 0});
  doc_.Clean();
  EXPECT_EQ(Get(other_).error, kFailure);
  EXPECT_EQ(Put(other_, Strings({"1", "01"})).error, kFailure);
  EXPECT_EQ(TagOf(table_), "7 <Rastelmo_Highlight_Green_Spare> 02");
}

}  // namespace
