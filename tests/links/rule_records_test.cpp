/*
 * Checks how rule records, each a list of criteria and a list of actions, are turned into JSON and
 * back, and how they are kept on page items and tables. The encoders return a new block that the
 * caller disposes of; the decoders read such a block, dispose of it when asked and set the
 * record's status to say whether a rule was found. Frames keep the text as a chunk of their item
 * data and tables as a data-tag attribute, both written through undoable commands. The base
 * fixture compares live memory blocks at the end of a test, so a block left over on any tested
 * path fails it. Alerts are logged without being shown and are taken from the log after each group
 * of calls.
 */
#include "links/rule_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/ids/doc_ids.h"
#include "host/object/host_object.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/tables.h"
#include "host/ui/alerts.h"
#include "links/data_tag_manager.h"
#include "tests/links/table_tag_fixture.h"

namespace {

constexpr const char* kApplyFailedKey = "0x1B9B00kVORAErrorApplySequenceFailed";

// A key as the alert shows it, translated from the plug-in's string tables.
std::string Translated(const char* key) {
  return PMString(key, PMString::kTranslateDuringCall).GetUtf8String();
}

// Makes a block of exactly the text's size, without a closing NUL, that belongs to the caller or
// to whatever it is passed to. An empty text gives a block of size 0.
void* Block(const std::string& text) {
  void* block = NewPtr(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) std::memcpy(block, text.data(), text.size());
  return block;
}

// Takes the length from the block itself, so NUL bytes inside are kept. The block is not disposed
// of.
std::string Text(void* block) {
  return std::string(static_cast<const char*>(block), GetPtrSize(block));
}

RuleItem Item(std::int32_t code, const std::string& arg = "", std::int32_t context = 0) {
  return RuleItem{code, PMString(arg), context};
}

template <typename Record>
Record MakeRecord(std::vector<RuleItem> crits, std::vector<RuleItem> actions) {
  // The status is left as the record's constructor sets it; tests that depend on it set it
  // themselves.
  Record record;
  record.critList = std::move(crits);
  record.actionList = std::move(actions);
  return record;
}

// The lists as comparable text.
std::string Describe(const RuleItemList& list) {
  // Writes an item as its number, argument and context, so one with 2, "Sale" and 0 reads
  // "(2,Sale,0)". Items follow one another in list order, which makes a changed order visible.
  std::string out;
  for (const RuleItem& item : list) {
    out += "(" + std::to_string(item.item) + "," + item.arg.GetUtf8String() + "," +
           std::to_string(item.context) + ")";
  }
  return out;
}

// Attaches the plug-in to a fresh session and offers short forms for encoding, decoding and
// reading alerts. The frame and table fixtures build on it.
class RuleRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    CAlert::SetShowAlerts(false);
  }
  void TearDown() override {
    // The switch for showing alerts is set by a static call, so it is put back for whatever runs
    // next.
    CAlert::SetShowAlerts(true);
    // Proves that blocks passed on are released too: DecodeFrame hands its block over and keeps no
    // pointer, so a decoder that failed to dispose of it, even after a parse error, would leave
    // the count too high.
    EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_);
  }

  // Empties the log as it reads it, so the next check sees just the alerts raised since this one.
  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    test_.session().Alerts().ClearLog();
    return texts;
  }

  // Copies the encoder's block into a string and disposes of it, so that callers have nothing to
  // release.
  std::string EncodeFrame(const ActionFrameAttrRec& record) {
    void* block = nullptr;
    EXPECT_EQ(EncodeActionFrameAttrRec(&record, &block), 0);
    const std::string text = Text(block);
    DisposePtr(block);
    return text;
  }
  std::string EncodeTable(const VarTableAttrRec& record) {
    void* block = nullptr;
    EXPECT_EQ(EncodeVarTableAttrRec(&record, &block), 0);
    const std::string text = Text(block);
    DisposePtr(block);
    return text;
  }
  std::int32_t DecodeFrame(const std::string& text, ActionFrameAttrRec* record) {
    // The 1 hands the new block to the decoder for disposal, also when the text does not parse.
    return DecodeActionFrameAttrRec(Block(text), 1, record);
  }
  // The session without its data-tag manager.
  void RemoveManager() {
    // Hides the interface on the session object, so that later queries for the manager come back
    // empty.
    HostObject::Of(GetExecutionContextSession())->SetInterfaceAbsent(IID_IVORADATATAGMANAGER, true);
    ASSERT_FALSE(QueryDataTagManager());
  }

  host::testing::TestSession test_;
  // Must stand after test_, whose memory it reads while the members are being built. The count is
  // taken before the plug-in is attached in SetUp.
  std::size_t liveAtStart_ = test_.memory().LiveBlocks();
};

// --- The JSON text --------------------------------------------------------------------------

struct EncodeCase {
  // The same lists serve both kinds of record: the frame body is written out, and the table body
  // is derived from it by renaming two members.
  const char* name;
  std::vector<RuleItem> crits;
  std::vector<RuleItem> actions;
  std::string frameBody;  // the record member's value
};

TEST_F(RuleRecordsTest, EncodesCompactJsonInMemberOrderAndDecodesItBack) {
  const std::vector<EncodeCase> cases = {
      {"empty lists", {}, {}, R"({"actionFrameCritList":[],"actionFrameActionList":[]})"},
      {"one criterion and one action",
       {Item(2, "Sale")},
       {Item(1)},
       R"({"actionFrameCritList":[{"item":2,"arg":"Sale","context":0}],)"
       R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]})"},
      {"escapes and raw UTF-8",
       {Item(2, "a\"b\\c\td\xC3\xA9")},
       {},
       "{\"actionFrameCritList\":[{\"item\":2,\"arg\":\"a\\\"b\\\\c\\td\xC3\xA9\","
       "\"context\":0}],\"actionFrameActionList\":[]}"},
      {"control characters",
       {Item(2, std::string("\b\f\n\r\x01\x1F/", 7))},
       {},
       R"({"actionFrameCritList":[{"item":2,"arg":"\b\f\n\r\u0001\u001F/","context":0}],)"
       R"("actionFrameActionList":[]})"},
      {"negative and extreme numbers",
       {Item(-5, "", -2147483647 - 1), Item(2147483647, "x", 7)},
       {Item(-1, "", -3)},
       R"({"actionFrameCritList":[{"item":-5,"arg":"","context":-2147483648},)"
       R"({"item":2147483647,"arg":"x","context":7}],)"
       R"("actionFrameActionList":[{"item":-1,"arg":"","context":-3}]})"},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = MakeRecord<ActionFrameAttrRec>(c.crits, c.actions);
    const std::string frameText = EncodeFrame(frame);
    EXPECT_EQ(frameText, R"({"version":1,"actionFrameAttrRec":)" + c.frameBody + "}");

    // Reading the text back must give the same lists, and encoding those must give the same bytes,
    // so a stored rule does not change by being read and saved.
    ActionFrameAttrRec frameBack;
    EXPECT_EQ(DecodeFrame(frameText, &frameBack), 0);
    EXPECT_EQ(frameBack.status, kRuleRecordValid);
    EXPECT_EQ(Describe(frameBack.critList), Describe(frame.critList));
    EXPECT_EQ(Describe(frameBack.actionList), Describe(frame.actionList));
    EXPECT_EQ(EncodeFrame(frameBack), frameText);

    // The table record differs only in its member names.
    std::string tableBody = c.frameBody;
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"actionFrameCritList", "varTableCritList"},
          {"actionFrameActionList", "varTableActionList"}}) {
      // The first match is enough, since a member name occurs once in a body.
      tableBody.replace(tableBody.find(from), from.size(), to);
    }
    const auto table = MakeRecord<VarTableAttrRec>(c.crits, c.actions);
    const std::string tableText = EncodeTable(table);
    EXPECT_EQ(tableText, R"({"version":1,"varTableAttrRec":)" + tableBody + "}");
    VarTableAttrRec tableBack;
    EXPECT_EQ(DecodeVarTableAttrRec(Block(tableText), 1, &tableBack), 0);
    EXPECT_EQ(tableBack.status, kRuleRecordValid);
    EXPECT_EQ(EncodeTable(tableBack), tableText);
  }
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(RuleRecordsTest, DecodingIgnoresVersionOrderAndUnknownMembers) {
  // The version may be missing, 2 or even a string without changing the outcome. In the third text
  // a criterion has nothing but its item number; its argument then reads as empty and its context
  // as 0.
  const std::vector<std::string> texts = {
      R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":1,"arg":"","context":0}],)"
      R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})",
      R"({"version":2,"actionFrameAttrRec":{"actionFrameCritList":[{"item":1,"arg":"",)"
      R"("context":0}],"actionFrameActionList":[{"item":1,"arg":"","context":0}]}})",
      // Other members anywhere, members in another order, blanks between tokens.
      " { \"extra\" : [ [ {} ] ] , \"actionFrameAttrRec\" : { \"actionFrameActionList\" : "
      "[ { \"context\" : 0 , \"more\" : null , \"arg\" : \"\" , \"item\" : 1 } ] , "
      "\"actionFrameCritList\" : [ { \"item\" : 1 } ] } , \"version\" : \"one\" } ",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ActionFrameAttrRec record;
    EXPECT_EQ(DecodeFrame(text, &record), 0);
    EXPECT_EQ(record.status, kRuleRecordValid);
    EXPECT_EQ(Describe(record.critList), "(1,,0)");
    EXPECT_EQ(Describe(record.actionList), "(1,,0)");
  }
  EXPECT_TRUE(TakeAlerts().empty());
}

// A text that is valid JSON but lacks a part of the record. The last field holds the criteria that
// remain, in the form Describe gives them.
struct MissingCase {
  const char* name;
  std::string text;
  std::string alert;
  std::string critsLeft;
};

TEST_F(RuleRecordsTest, MissingOrMistypedMembersAlertOnceAndLeaveNoRecord) {
  const std::string prefix = "DecodeActionFrameAttrRec(): JSON object missing member ";
  // Members are looked for from the outside in, and the first one missing, or of the wrong kind,
  // is named in the single alert. Criteria are read before actions, so a text without actions
  // leaves its criteria in the record although the status says that there is none.
  const std::vector<MissingCase> cases = {
      {"no record member", R"({"version":1})", prefix + "'actionFrameAttrRec'.", ""},
      {"the other kind's record",
       R"({"version":1,"varTableAttrRec":{"varTableCritList":[],"varTableActionList":[]}})",
       prefix + "'actionFrameAttrRec'.", ""},
      {"root is an array", R"([{"actionFrameAttrRec":{}}])", prefix + "'actionFrameAttrRec'.", ""},
      {"root is a number", "1", prefix + "'actionFrameAttrRec'.", ""},
      {"record is an array", R"({"actionFrameAttrRec":[]})", prefix + "'actionFrameAttrRec'.", ""},
      {"no criteria", R"({"actionFrameAttrRec":{"actionFrameActionList":[]}})",
       prefix + "'actionFrameCritList'.", ""},
      {"criteria is an object",
       R"({"actionFrameAttrRec":{"actionFrameCritList":{},"actionFrameActionList":[]}})",
       prefix + "'actionFrameCritList'.", ""},
      {"no actions: the criteria read stay",
       R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"x","context":0}]}})",
       prefix + "'actionFrameActionList'.", "(2,x,0)"},
      {"actions is a string",
       R"({"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":"1"}})",
       prefix + "'actionFrameActionList'.", ""},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record starts out marked valid and with an item 9 in both lists, so anything the decoder
    // failed to reset would show.
    ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(9)}, {Item(9)});
    record.status = kRuleRecordValid;
    // The answer is 0 because the text itself parsed; a caller has to look at the status to learn
    // that no rule was read.
    EXPECT_EQ(DecodeFrame(c.text, &record), 0);
    EXPECT_EQ(record.status, kRuleRecordNone);
    EXPECT_EQ(Describe(record.critList), c.critsLeft);
    EXPECT_TRUE(record.actionList.empty());
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{c.alert});
  }
  // The table decoder names its own members.
  VarTableAttrRec table;
  EXPECT_EQ(
      DecodeVarTableAttrRec(Block(R"({"varTableAttrRec":{"varTableCritList":[]}})"), 1, &table), 0);
  // The criteria list was there but the actions were not, so this record too ends up without a
  // valid status.
  EXPECT_EQ(table.status, kRuleRecordNone);
  EXPECT_EQ(TakeAlerts(),
            std::vector<std::string>{"DecodeVarTableAttrRec(): JSON object missing member "
                                     "'varTableActionList'."});
}

TEST_F(RuleRecordsTest, TextThatDoesNotParseFailsWithOneAlert) {
  // The two runs of 200000 brackets must be stopped by the depth limit, before nesting that deep
  // can use up the stack. The bracket run inside "x" is 512 deep, and the outer object makes it
  // 513. The last number puts 100000 zeros before its 1, so its exponent, combined with
  // -2147483647, no longer fits 32 bits.
  const std::vector<std::string> texts = {
      "{",
      "}",
      "   ",
      R"({"version":1,})",
      R"({"version":1}{"version":1})",
      R"({"version":1} x)",
      R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":1,"arg":"\x"}]}})",
      R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":01}]}})",
      std::string(200000, '['),
      std::string(200000, '{'),
      // Nesting deeper than 512, also inside a member that is not read.
      R"({"x":)" + std::string(512, '[') + std::string(512, ']') +
          R"(,"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}})",
      // The whole text is read: nothing may hide behind a NUL.
      R"({"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}})" +
          std::string("\0{", 2),
      std::string("\0{}", 3),
      // Only a whole byte-order mark is skipped.
      "\xEF\xBB{}",
      "\xBF{}",
      // Numbers no double holds, too large and too small.
      R"({"x":1e400})",
      R"({"x":0.)" + std::string(100000, '0') + "1e-2147483647}",
  };
  for (const std::string& text : texts) {
    // Cut to 40 bytes, as some of these texts are 100000 bytes long or more.
    SCOPED_TRACE(text.substr(0, 40));
    ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(9)}, {Item(9)});
    record.status = kRuleRecordValid;
    // Unlike a missing member, text that does not parse answers 1, and both lists are emptied.
    EXPECT_EQ(DecodeFrame(text, &record), 1);
    EXPECT_EQ(record.status, kRuleRecordNone);
    EXPECT_TRUE(record.critList.empty());
    EXPECT_TRUE(record.actionList.empty());
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{
                                "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec "
                                "JSON buffer."});
  }
  // With a null record the text is still parsed, and the failure is still reported.
  EXPECT_EQ(DecodeVarTableAttrRec(Block("[1,"), 1, nullptr), 1);
  EXPECT_EQ(TakeAlerts(),
            std::vector<std::string>{"DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON "
                                     "buffer."});
}

TEST_F(RuleRecordsTest, HostileButWellFormedTextsDecodeWithoutHarm) {
  // Item fields of the wrong kind, or out of the 32-bit range, read as 0 or empty.
  ActionFrameAttrRec record;
  EXPECT_EQ(DecodeFrame(R"({"actionFrameAttrRec":{"actionFrameCritList":[)"
                        R"({"item":"2","arg":5,"context":1.5},)"
                        R"({"item":4294967296,"arg":null,"context":-2147483649},)"
                        R"(7,[],{"arg":"a\u0000b"}],"actionFrameActionList":[{"item":true}]}})",
                        &record),
            0);
  EXPECT_EQ(record.status, kRuleRecordValid);
  // Elements that are not objects, here 7 and an empty array, still take a place in the list as
  // items with zero fields, so five elements give five items.
  ASSERT_EQ(record.critList.size(), 5u);
  // The last part is built with its length of 9, since a plain C string would end at the NUL
  // between a and b.
  EXPECT_EQ(Describe(record.critList), "(0,,0)(0,,0)(0,,0)(0,,0)" + std::string("(0,a\0b,0)", 9));
  EXPECT_EQ(Describe(record.actionList), "(0,,0)");

  // Nesting as deep as the reader takes (512 with the outer object), inside a member that
  // is not read; a whole byte-order mark; a NUL inside a string.
  const std::string deep =
      "\xEF\xBB\xBF"
      R"({"x":)" +
      std::string(511, '[') + std::string(511, ']') +
      R"(,"y":"\u0000","actionFrameAttrRec":{"actionFrameCritList":[],)"
      R"("actionFrameActionList":[]}})";
  // Together with the 513 levels refused in the test before, this fixes the limit exactly: 511
  // arrays inside one object are 512 levels and pass.
  EXPECT_EQ(DecodeFrame(deep, &record), 0);
  EXPECT_EQ(record.status, kRuleRecordValid);

  // A long list is read whole.
  std::string longList = R"({"actionFrameAttrRec":{"actionFrameCritList":[)";
  for (int i = 0; i < 100000; ++i)
    longList += (i ? ",{\"item\":" : "{\"item\":") + std::to_string(i) + "}";
  longList += R"(],"actionFrameActionList":[]}})";
  EXPECT_EQ(DecodeFrame(longList, &record), 0);
  ASSERT_EQ(record.critList.size(), 100000u);
  // The items are numbered from 0, so 99999 at the end shows that the list was neither cut short
  // nor reordered.
  EXPECT_EQ(record.critList.back().item, 99999);

  // Bytes that are not UTF-8 become replacement characters, not a failure.
  EXPECT_EQ(DecodeFrame("{\"actionFrameAttrRec\":{\"actionFrameCritList\":[{\"arg\":\"\xFF\"}],"
                        "\"actionFrameActionList\":[]}}",
                        &record),
            0);
  EXPECT_EQ(record.critList.at(0).arg.Text(), u"\uFFFD");
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(RuleRecordsTest, BlocksAndNullArguments) {
  // A null block touches nothing.
  ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(1)}, {});
  record.status = kRuleRecordValid;
  // No block at all is an error, while the block of size 0 below is read as no rule. In this case
  // the record keeps its old status and list.
  EXPECT_EQ(DecodeActionFrameAttrRec(nullptr, 1, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordValid);
  EXPECT_EQ(record.critList.size(), 1u);

  // An empty text is no record and no error.
  EXPECT_EQ(DecodeActionFrameAttrRec(NewPtr(0), 1, &record), 0);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_TRUE(record.critList.empty());

  // Without the dispose flag the block stays the caller's; a null record only checks.
  const std::string valid = EncodeFrame(MakeRecord<ActionFrameAttrRec>({Item(1)}, {}));
  void* block = Block(valid);
  // The 0 leaves disposal to the caller, who can still read the block afterwards and has to
  // release it.
  EXPECT_EQ(DecodeActionFrameAttrRec(block, 0, nullptr), 0);
  EXPECT_EQ(Text(block), valid);
  DisposePtr(block);

  void* out = reinterpret_cast<void*>(1);
  // A null record and a null place for the result are both refused with 1 and without an alert.
  EXPECT_EQ(EncodeActionFrameAttrRec(nullptr, &out), 1);
  EXPECT_EQ(EncodeActionFrameAttrRec(&record, nullptr), 1);
  EXPECT_EQ(EncodeVarTableAttrRec(nullptr, &out), 1);
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(RuleRecordsTest, EncoderOutOfMemoryAlertsAndGivesNoBlock) {
  const ActionFrameAttrRec frame;
  const VarTableAttrRec table;
  // Starts as something other than null, so the check below proves that the encoder cleared it.
  void* out = reinterpret_cast<void*>(1);
  // From here on allocations fail, for both encoders, until the setting is taken back.
  test_.memory().FailAllocations(0);
  EXPECT_EQ(EncodeActionFrameAttrRec(&frame, &out), 1);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(EncodeVarTableAttrRec(&table, &out), 1);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TakeAlerts(),
            (std::vector<std::string>{
                "EncodeActionFrameAttrRec(): Could not allocate memory for ActionFrameAttrRec "
                "JSON buffer.",
                "EncodeVarTableAttrRec(): Could not allocate memory for VarTableAttrRec JSON "
                "buffer."}));
}

TEST_F(RuleRecordsTest, CopiesAreDeepAndDestroyingEmptiesTheList) {
  ActionFrameAttrRec from = MakeRecord<ActionFrameAttrRec>({Item(2, "a", 3)}, {Item(1)});
  from.status = kRuleRecordValid;
  ActionFrameAttrRec to = MakeRecord<ActionFrameAttrRec>({Item(7), Item(8)}, {Item(9)});
  // The target's old items 7, 8 and 9 must be gone afterwards, not added to, and the status is
  // copied along with the lists.
  CopyRuleRecord(from, &to);
  // A change to the source after the copy must not reach the target, which still has to read
  // "(2,a,3)".
  from.critList[0].arg = PMString("changed");
  EXPECT_EQ(to.status, kRuleRecordValid);
  EXPECT_EQ(Describe(to.critList), "(2,a,3)");
  EXPECT_EQ(Describe(to.actionList), "(1,,0)");

  VarTableAttrRec tableTo;
  CopyRuleRecord(MakeRecord<VarTableAttrRec>({}, {Item(4)}), &tableTo);
  EXPECT_EQ(Describe(tableTo.actionList), "(4,,0)");

  DestroyCritList(&to.critList);
  EXPECT_TRUE(to.critList.empty());
  // Capacity 0 shows that the list's memory was given up; clearing the vector alone would leave it
  // reserved.
  EXPECT_EQ(to.critList.capacity(), 0u);
}

// --- Page items -------------------------------------------------------------------------------

class FrameRulesTest : public RuleRecordsTest {
 protected:
  // The 'zrkP' chunk's text in the variable-data store, or "<none>".
  std::string Chunk(std::int16_t pricing = 0) const {
    void* data = nullptr;
    std::int32_t length = 0;
    // The chunk comes back as a new block that belongs to the caller. The last argument picks the
    // store, with 0 for variable data and 1 for pricing.
    if (!GetItemSlugChunk(frame_, kSlugTagActionFrameRules, &data, &length, pricing))
      return "<none>";
    const std::string text = Text(data);
    DisposePtr(data);
    return text;
  }

  host::testing::DocumentBuilder doc_;
  // Needs doc_ to be built first, so the order of these two members matters.
  UIDRef frame_ = doc_.AddFrame(PMRect(36, 36, 200, 100));
};

TEST_F(FrameRulesTest, RuleIsStoredReadUndoneAndCleared) {
  // Adding the frame must not count as an undo step, because the test expects a depth of 1 after
  // the store.
  doc_.Clean();
  ActionFrameAttrRec record;
  record.status = kRuleRecordValid;
  // A frame without a rule is no error: the call answers 0 and turns the status from valid to
  // none.
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &record), 0);
  EXPECT_EQ(record.status, kRuleRecordNone);

  record = MakeRecord<ActionFrameAttrRec>({Item(2, "Sale")}, {Item(1)});
  EXPECT_EQ(SetActionFrameAttrRec(frame_, &record), 0);
  // Storing marks the caller's record as valid, although it was just built and had no status set.
  EXPECT_EQ(record.status, kRuleRecordValid);
  const std::string stored =
      R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"Sale",)"
      R"("context":0}],"actionFrameActionList":[{"item":1,"arg":"","context":0}]}})";
  EXPECT_EQ(Chunk(), stored);
  EXPECT_EQ(Chunk(1), "<none>");  // never in the pricing store

  ActionFrameAttrRec read;
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &read), 0);
  EXPECT_EQ(read.status, kRuleRecordValid);
  EXPECT_EQ(Describe(read.critList), "(2,Sale,0)");
  EXPECT_EQ(Describe(read.actionList), "(1,,0)");

  // Changing the record read changes nothing stored.
  read.critList.clear();
  EXPECT_EQ(Chunk(), stored);

  IDataBase* database = doc_.database();
  // The store is one undo step. Undoing it removes the chunk entirely instead of leaving an empty
  // one, and redoing it brings the same text back.
  EXPECT_EQ(database->UndoDepth(), 1u);
  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(Chunk(), "<none>");
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &read), 0);
  EXPECT_EQ(read.status, kRuleRecordNone);
  ASSERT_TRUE(database->Redo());
  EXPECT_EQ(Chunk(), stored);

  EXPECT_EQ(ClearActionFrameAttrRec(frame_), 0);
  EXPECT_EQ(Chunk(), "<none>");
  // Clearing can be undone in the same way, so a user can get a removed rule back.
  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(Chunk(), stored);
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(FrameRulesTest, InvalidItemsAndEmptyOrDamagedChunks) {
  ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(1)}, {});
  record.status = kRuleRecordValid;
  // An invalid item is an error for reading, storing and clearing alike. The first two also set
  // the caller's record to none, so a stale rule is not taken for a current one.
  EXPECT_EQ(GetActionFrameAttrRec(kInvalidUIDRef, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  record.status = kRuleRecordValid;
  EXPECT_EQ(SetActionFrameAttrRec(kInvalidUIDRef, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(SetActionFrameAttrRec(frame_, nullptr), 1);
  EXPECT_EQ(ClearActionFrameAttrRec(kInvalidUIDRef), 1);
  // Reading with a null record is allowed and answers 0, while storing a null record is refused
  // with 1.
  EXPECT_EQ(GetActionFrameAttrRec(frame_, nullptr), 0);

  // A zero-length chunk is no rule and no error.
  doc_.SetItemSlug(frame_, {{kSlugTagActionFrameRules, {}}});
  record.status = kRuleRecordValid;
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &record), 0);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_TRUE(TakeAlerts().empty());

  // A chunk that is not JSON fails the read.
  doc_.SetItemSlug(frame_, {{kSlugTagActionFrameRules, {'{', 'x'}}});
  // Damaged text is reported with 1 and one alert, in contrast to the empty chunk above, which
  // passes silently as no rule.
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(TakeAlerts().size(), 1u);
}

TEST_F(FrameRulesTest, FailedStoreAlertsAndLeavesNoRecord) {
  doc_.Clean();
  // Makes the command that writes the frame's data fail, which stands for a document that refuses
  // the change. The setting stays in force for the rest of this test.
  test_.session().Commands().SetCommandFailure(kFrameTagCmdBoss, kFailure);
  ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(1)}, {Item(1)});
  EXPECT_EQ(SetActionFrameAttrRec(frame_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(TakeAlerts(), std::vector<std::string>{Translated(kApplyFailedKey)});
  EXPECT_EQ(Chunk(), "<none>");
  // A failed command leaves the global error code set, so it is put back before the next call and
  // again at the end.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  // Clearing never reports a failing store.
  EXPECT_EQ(ClearActionFrameAttrRec(frame_), 0);
  EXPECT_TRUE(TakeAlerts().empty());
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(FrameRulesTest, WithoutTheManagerNothingIsReadOrWritten) {
  ActionFrameAttrRec record = MakeRecord<ActionFrameAttrRec>({Item(1)}, {Item(1)});
  ASSERT_EQ(SetActionFrameAttrRec(frame_, &record), 0);
  // Taken while the manager can still be reached, to compare with what the document holds
  // afterwards.
  const std::string stored = Chunk();
  RemoveManager();

  record.status = kRuleRecordValid;
  EXPECT_EQ(GetActionFrameAttrRec(frame_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(SetActionFrameAttrRec(frame_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  // Clearing answers 0 even here, although the next line shows that the rule is still stored; its
  // return value does not prove that anything was removed.
  EXPECT_EQ(ClearActionFrameAttrRec(frame_), 0);
  EXPECT_EQ(Chunk(), stored);
  EXPECT_TRUE(TakeAlerts().empty());
}

// --- Tables -----------------------------------------------------------------------------------

class TableRulesTest : public RuleRecordsTest {
 protected:
  void SetUp() override {
    // The base setup comes first because it attaches the plug-in. Clean comes last, so that
    // building the story and table leaves no undo steps for a test to run into.
    RuleRecordsTest::SetUp();
    table_ = InstantiateUID<ITableModel>(tableRef_);
    ASSERT_TRUE(table_);
    doc_.Clean();
  }

  // The table's data-tag attribute as "owner highlight colour spare: data", or "(none)".
  std::string Stored() {
    // Asks the table for the attribute itself and bypasses GetVarTableAttrRec, so that what was
    // written can be checked apart from the code that reads it. The data are copied by their size,
    // as they need not end in a NUL.
    InterfacePtr<IQVLDataTagTableAttr> tag = table_tag_test::QueryStoredTag(table_);
    if (!tag) return "(none)";
    return tag->GetOwnerName().GetUtf8String() + " " + tag->GetHiliteName().GetUtf8String() + " " +
           tag->GetColorName().GetUtf8String() + " " + tag->GetSpareName().GetUtf8String() + ": " +
           std::string(static_cast<const char*>(tag->GetData()),
                       static_cast<std::size_t>(tag->GetDataSize()));
  }
  // Puts a tag of the owner with the data on the table, as a document holds it.
  void SetTag(const char* owner, const std::optional<std::string>& data) {
    // Writes the attribute straight into the table, which lets a test set up owners and data that
    // SetVarTableAttrRec would not produce.
    doc_.SetTableOverride(tableRef_, kQVLDataTagTableAttrBoss,
                          table_tag_test::StreamOf(table_tag_test::NewTableTag(1, data, owner)));
    doc_.Clean();
  }
  int ClearCommands() {
    int count = 0;
    for (const host::CommandRecord& record : test_.session().Commands().CommandLog())
      count += record.commandClass == kQVLClearTableOverridesCmdBoss;
    return count;
  }

  host::testing::DocumentBuilder doc_;
  UIDRef story_ = doc_.AddStory(u"ab");
  // The table lives in story_, which in turn needs doc_, so the members must stay in this order.
  UIDRef tableRef_ = doc_.AddTable(story_, 1, 1, 2, {u"x", u"y"});
  InterfacePtr<ITableModel> table_;
};

TEST_F(TableRulesTest, RuleIsStoredUnderTheVariableDataDescriptorReadBackAndCleared) {
  // The owner, highlight, colour and spare names must come out the same in both product modes, so
  // a rule stored in one can be read in the other.
  for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
    SCOPED_TRACE(mode ? "pricing mode" : "variable-data mode");
    Globals().productMode = mode;
    // The argument is "ü" as the two UTF-8 bytes C3 BC, which must appear unescaped in the stored
    // text.
    VarTableAttrRec record = MakeRecord<VarTableAttrRec>({Item(3, "\xC3\xBC")}, {Item(2)});
    EXPECT_EQ(SetVarTableAttrRec(table_, &record), 0);
    EXPECT_EQ(record.status, kRuleRecordValid);
    EXPECT_EQ(Stored(),
              "Rastelmo Highlight Green Spare: "
              "{\"version\":1,\"varTableAttrRec\":{\"varTableCritList\":[{\"item\":3,\"arg\":"
              "\"\xC3\xBC\",\"context\":0}],\"varTableActionList\":[{\"item\":2,\"arg\":\"\","
              "\"context\":0}]}}");

    VarTableAttrRec read;
    EXPECT_EQ(GetVarTableAttrRec(table_, &read), 0);
    EXPECT_EQ(read.status, kRuleRecordValid);
    EXPECT_EQ(Describe(read.critList), "(3,\xC3\xBC,0)");
    EXPECT_EQ(Describe(read.actionList), "(2,,0)");

    const std::string stored = Stored();
    EXPECT_EQ(ClearVarTableAttrRec(table_), 0);
    EXPECT_EQ(Stored(), "(none)");
    EXPECT_EQ(GetVarTableAttrRec(table_, &read), 0);
    EXPECT_EQ(read.status, kRuleRecordNone);
    // Takes back the clear alone: the rule that was stored before it is on the table again, with
    // the same text.
    ASSERT_TRUE(doc_.database()->Undo());
    EXPECT_EQ(Stored(), stored);
    // Drops the undo steps of this round, so the next mode starts without them.
    doc_.Clean();
  }
  // The mode is a global setting, so it is put back to variable data after the loop.
  Globals().productMode = kProductModeVariableData;
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(TableRulesTest, TablesWithoutARuleOfOursReadAsNoRecord) {
  const std::string valid = EncodeTable(MakeRecord<VarTableAttrRec>({Item(1)}, {Item(1)}));
  struct Case {
    const char* name;
    const char* owner;  // null: no attribute
    std::optional<std::string> data;
    std::int32_t result;
  };
  // The order matters: the first case needs a table that carries no tag yet, and the later ones
  // put their own tag over the one before. The second case holds a valid rule under another owner,
  // and it must be passed over without an alert.
  const std::vector<Case> cases = {
      {"no attribute", nullptr, std::nullopt, 0},
      {"another owner's tag", "Tallivo", valid, 0},
      {"our tag without data", "Rastelmo", std::nullopt, 0},
      {"our tag with empty data", "Rastelmo", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owner) SetTag(c.owner, c.data);
    VarTableAttrRec record = MakeRecord<VarTableAttrRec>({Item(9)}, {});
    // Set to valid before the call, so the check for none shows that the read reset it.
    record.status = kRuleRecordValid;
    EXPECT_EQ(GetVarTableAttrRec(table_, &record), c.result);
    EXPECT_EQ(record.status, kRuleRecordNone);
  }

  // A read that fails answers its error as it is.
  SetTag("Rastelmo", valid);
  // With the table's attribute access gone, the read answers 1, unlike the cases above, which
  // answer 0 for having no rule. A caller can so tell a failure from an absent rule, although the
  // status is none in both.
  HostObject::Of(table_.get())->SetInterfaceAbsent(IID_ITABLEATTRACCESSOR, true);
  VarTableAttrRec record;
  EXPECT_EQ(GetVarTableAttrRec(table_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(TableRulesTest, NullTablesFailedStoresAndFailedClears) {
  VarTableAttrRec record = MakeRecord<VarTableAttrRec>({Item(1)}, {});
  record.status = kRuleRecordValid;
  // A missing table is refused with 1 by all three calls and raises no alert, while a store that
  // fails on a real table does raise one.
  EXPECT_EQ(GetVarTableAttrRec(nullptr, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(SetVarTableAttrRec(nullptr, &record), 1);
  EXPECT_EQ(SetVarTableAttrRec(table_, nullptr), 1);
  EXPECT_EQ(ClearVarTableAttrRec(nullptr), 1);
  EXPECT_TRUE(TakeAlerts().empty());

  // No attribute can be made: the store fails.
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, true);
  EXPECT_EQ(SetVarTableAttrRec(table_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(TakeAlerts(), std::vector<std::string>{Translated(kApplyFailedKey)});
  // Must be turned off again, as the store further down has to succeed to leave a rule for the
  // clear to fail on.
  test_.session().SetCreateObjectFails(kQVLDataTagTableAttrBoss, false);
  EXPECT_EQ(Stored(), "(none)");

  // The clear command fails: nothing is reported.
  ASSERT_EQ(SetVarTableAttrRec(table_, &record), 0);
  const std::string stored = Stored();
  test_.session().Commands().SetCommandFailure(kQVLClearTableOverridesCmdBoss, kFailure);
  EXPECT_EQ(ClearVarTableAttrRec(table_), 0);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The command was tried once and failed, yet the clear answered 0. The count tells this apart
  // from a clear that gave up before running a command.
  EXPECT_EQ(ClearCommands(), 1);
  EXPECT_EQ(Stored(), stored);
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(TableRulesTest, WithoutTheManagerNothingIsReadOrWritten) {
  VarTableAttrRec record = MakeRecord<VarTableAttrRec>({Item(1)}, {Item(1)});
  ASSERT_EQ(SetVarTableAttrRec(table_, &record), 0);
  const std::string stored = Stored();
  RemoveManager();

  // The successful store left the status at valid already; setting it here keeps the check
  // independent of that.
  record.status = kRuleRecordValid;
  EXPECT_EQ(GetVarTableAttrRec(table_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(SetVarTableAttrRec(table_, &record), 1);
  EXPECT_EQ(record.status, kRuleRecordNone);
  EXPECT_EQ(ClearVarTableAttrRec(table_), 0);
  // Without the manager the clear does not get as far as running its command, and still answers 0.
  EXPECT_EQ(ClearCommands(), 0);
  EXPECT_EQ(Stored(), stored);
  EXPECT_TRUE(TakeAlerts().empty());
}

}  // namespace
