/*
 * Checks the text tools behind links on prepared inputs, mostly as tables of a before and an
 * after: search and replace on a string and on the fields of a link record, trimming the tag off
 * the edges of a linked range, repairing parameter tokens, trimming data values and recognising
 * substitution names. The settings come from the global preferences, so the fixture saves that
 * block, starts a test from the defaults and puts it back. Link records, handles and blocks are
 * built in the test and released by it or by its fixture.
 */
#include "core/link_text_tools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/command/cmd_utils.h"
#include "links/link_record.h"
#include "tests/core/pstr.h"
#include "tests/host/text_fixture.h"

namespace {

// A length-prefixed field of the preferences or of a link set from text, clipped to it.
template <std::size_t N>
void SetField(unsigned char (&field)[N], const std::string& text) {
  PStrCopyLimit(field, PStr(text), static_cast<std::int32_t>(N));
}

template <std::size_t N>
std::string FieldText(const unsigned char (&field)[N]) {
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

class LinkTextToolsTest : public text_test::TextTest {
 protected:
  void SetUp() override {
    // Copies the whole block, so a test may change preferences without undoing them. The product
    // mode is not part of the block, and TearDown sets it back by hand.
    saved_ = Prefs();
    SetDefaultPrefs(0);
  }
  void TearDown() override {
    Prefs() = saved_;
    Globals().productMode = kProductModeVariableData;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }

  PrefsBlock saved_{};
};

// --- One operation ------------------------------------------------------------------------------

TEST_F(LinkTextToolsTest, EachOperationOnItsTarget) {
  struct Case {
    const char* name;
    std::int16_t operation;
    std::string operand;
    std::string target;
    std::string expect;
  };
  // Two more bytes make 256, one over the limit of 255. Prepending pushes the last a out;
  // appending finds room for the x and drops the y.
  const std::string a254(254, 'a');
  // Codes 0 and 9 both act as replace. For removing characters the operand is a set, not a
  // sequence: "-/" takes out both signs wherever they stand.
  const Case cases[] = {
      {"replace", kSrReplace, "NEW", "old", "NEW"},
      {"code 0 replaces", 0, "NEW", "old", "NEW"},
      {"code 9 replaces", 9, "NEW", "old", "NEW"},
      {"prepend", kSrPrepend, "ab", "cd", "abcd"},
      {"prepend clips at 255", kSrPrepend, "xy", a254, "xy" + std::string(253, 'a')},
      {"remove a prefix", kSrRemovePrefix, "ab", "abc", "c"},
      {"a prefix elsewhere stays", kSrRemovePrefix, "ab", "xab", "xab"},
      {"a prefix compares exactly", kSrRemovePrefix, "AB", "abc", "abc"},
      {"a prefix longer than the target", kSrRemovePrefix, "abcd", "abc", "abc"},
      {"append", kSrAppend, "ab", "cd", "cdab"},
      {"append clips at 255", kSrAppend, "xy", a254, a254 + "x"},
      {"remove a suffix", kSrRemoveSuffix, "bc", "abc", "a"},
      {"a suffix elsewhere stays", kSrRemoveSuffix, "bc", "bca", "bca"},
      {"remove characters", kSrRemoveCharacters, "-/", "12-34/56", "123456"},
      {"no characters to remove", kSrRemoveCharacters, "", "1-2", "1-2"},
      {"lower case, ASCII only", kSrLowerCase, "", "AbZ-\xC9", "abz-\xC9"},
      {"upper case, ASCII only", kSrUpperCase, "", "aBz-\xE9", "ABZ-\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PStr target(c.target);
    VORASrchRplcPhApply(c.operation, PStr(c.operand), target);
    EXPECT_EQ(target.Text(), c.expect);
  }
}

// --- Rewriting a link
// -----------------------------------------------------------------------------

class LinkRewriteTest : public LinkTextToolsTest {
 protected:
  void SetUp() override {
    LinkTextToolsTest::SetUp();
    ClearLinkRecord(&link_);
  }
  void TearDown() override {
    // The handle belongs to the fixture: SetAuxBytes puts a new one into the record, and the last
    // of them is released here.
    DisposeHandle(link_.auxKeys);
    LinkTextToolsTest::TearDown();
  }

  void SetKeyRewrite(const std::string& match, std::int16_t operation, const std::string& operand) {
    PrefsBlock& p = Prefs();
    p.srKeyEnabled = 1;
    SetField(p.srKeyMatch, match);
    p.srKeyOperation = operation;
    SetField(p.srKeyOperand, operand);
  }
  void SetAuxRewrite(const std::string& match, std::int16_t operation, const std::string& operand) {
    PrefsBlock& p = Prefs();
    p.srAuxKeyEnabled = 1;
    SetField(p.srAuxKeyMatch, match);
    p.srAuxKeyOperation = operation;
    SetField(p.srAuxKeyOperand, operand);
  }
  // The aux keys as the packed handle holds them.
  void SetAuxKeys(const std::vector<std::string>& keys) {
    // Length byte and characters, one key after the other, with no count and no terminator: k1 and
    // K1 become 02 k 1 02 K 1, six bytes. The handle's size alone marks the end.
    std::string packed;
    for (const std::string& key : keys) packed += static_cast<char>(key.size()) + key;
    SetAuxBytes(packed);
  }
  void SetAuxBytes(const std::string& bytes) {
    DisposeHandle(link_.auxKeys);
    link_.auxKeys = NewHandle(static_cast<std::int32_t>(bytes.size()));
    CopyPtrToHandle(link_.auxKeys, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  std::string AuxBytes() const {
    return std::string(static_cast<const char*>(*link_.auxKeys), GetHandleSize(link_.auxKeys));
  }
  std::vector<std::string> AuxKeys() const {
    const std::string bytes = AuxBytes();
    std::vector<std::string> keys;
    // Steps over the length byte and the key to the next length. The cast keeps a length above 127
    // from turning negative. The walk takes the lengths as they are, so a damaged list is compared
    // as raw bytes instead.
    for (std::size_t at = 0; at < bytes.size(); at += 1 + static_cast<unsigned char>(bytes[at]))
      keys.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
    return keys;
  }

  dbLinkRec link_{};
};

TEST_F(LinkRewriteTest, TheKeyByMatchWildcardAndCaseRule) {
  struct Case {
    const char* name;
    std::string match;
    std::int16_t operation;
    std::string operand;
    std::uint8_t caseSensitive;
    std::string key;
    std::string expect;
  };
  // The key takes a result of up to 64 bytes: 60 + 4 fits, 60 + 5 does not, and then the key is
  // left whole and not clipped.
  const std::string k60(60, 'k');
  // If match and operand are equal under the case rule in force, nothing is done. Rewriting abc to
  // ABC is therefore skipped when folded and carried out when exact.
  const Case cases[] = {
      {"the wildcard takes any key", "*", kSrAppend, "-X", 1, "abc", "abc-X"},
      {"an equal key", "abc", kSrReplace, "NEW", 1, "abc", "NEW"},
      {"another key stays", "abd", kSrReplace, "NEW", 1, "abc", "abc"},
      {"folded, ABC matches abc", "ABC", kSrReplace, "NEW", 0, "abc", "NEW"},
      {"exact, ABC does not match abc", "ABC", kSrReplace, "NEW", 1, "abc", "abc"},
      {"match and operand the same when folded", "abc", kSrReplace, "ABC", 0, "abc", "abc"},
      {"match and operand differ exactly", "abc", kSrReplace, "ABC", 1, "abc", "ABC"},
      {"a result of 64 bytes is kept", "*", kSrPrepend, "1234", 1, k60, "1234" + k60},
      {"a result past 64 bytes leaves the key", "*", kSrPrepend, "12345", 1, k60, k60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetKeyRewrite(c.match, c.operation, c.operand);
    Prefs().srCaseSensitive = c.caseSensitive;
    SetField(link_.key, c.key);
    VORASrchRplcPhLinkRecord(&link_);
    EXPECT_EQ(FieldText(link_.key), c.expect);
  }

  // Switched off, nothing changes.
  SetKeyRewrite("*", kSrReplace, "NEW");
  Prefs().srKeyEnabled = 0;
  SetField(link_.key, "abc");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(FieldText(link_.key), "abc");
}

TEST_F(LinkRewriteTest, EachMatchingAuxKeyIsRewrittenInItsPlace) {
  const std::string k60(60, 'k');
  // Under the default exact comparison just k1 matches. It grows from 2 to 5 bytes, the packed
  // list from 71 to 74, and the three keys behind it have to move without a change.
  SetAuxKeys({"k1", "K1", "k22", k60});
  SetAuxRewrite("k1", kSrAppend, "-xy");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(AuxKeys(), (std::vector<std::string>{"k1-xy", "K1", "k22", k60}));

  // Folded, K1 matches too; the key below it moves up as the list shrinks.
  Prefs().srCaseSensitive = 0;
  SetAuxKeys({"k1", "K1", "k22"});
  SetAuxRewrite("k1", kSrReplace, "z");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(AuxKeys(), (std::vector<std::string>{"z", "z", "k22"}));

  // Every key that fits 62 bytes takes the result; a longer result leaves its key.
  Prefs().srCaseSensitive = 1;
  // Aux keys have a lower limit than the main key, 62 bytes: 59 + 3 fits, 60 + 3 does not. The key
  // that is left alone does not stop the walk, as the third one shows.
  SetAuxKeys({"a", k60, std::string(59, 'k')});
  SetAuxRewrite("*", kSrAppend, "+++");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(AuxKeys(), (std::vector<std::string>{"a+++", k60, std::string(59, 'k') + "+++"}));
}

TEST_F(LinkRewriteTest, AuxKeysThatCannotBeResizedStayAsTheyWere) {
  SetAuxKeys({"k1", "k2"});
  const std::string before = AuxBytes();
  // Each result is five bytes longer, so the list has to grow, and growing is what fails. The
  // bytes are compared whole so that a list changed halfway would be noticed.
  SetAuxRewrite("*", kSrAppend, "-long");
  test_.memory().FailAllocations(0);
  VORASrchRplcPhLinkRecord(&link_);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(AuxBytes(), before);
}

TEST_F(LinkRewriteTest, AKeyRunningPastTheListEndsTheWalkAndKeepsTheRest) {
  // The explicit length keeps five bytes: 02 k 1 09 k. The second key claims 9 bytes with one
  // left, so the walk ends there; the first key has been rewritten by then and stays so.
  SetAuxBytes(std::string("\x02k1\x09k2", 5));
  SetAuxRewrite("*", kSrUpperCase, "x");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(AuxBytes(), std::string("\x02K1\x09k2", 5));

  // No handle, nothing to walk.
  DisposeHandle(link_.auxKeys);
  // Cleared after disposal, so that the call sees no handle and TearDown does not dispose of the
  // old one a second time.
  link_.auxKeys = nullptr;
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(link_.auxKeys, nullptr);
}

TEST_F(LinkRewriteTest, NamesAreRenamedByMatchOrWildcardWithLettersFolded) {
  struct Case {
    const char* name;
    std::string match;
    std::string replacement;
    std::string stored;
    std::string expect;
  };
  // Names fold letters even though the preferences start with exact comparison, so COST finds
  // cost. Match against replacement is exact: price to Price goes ahead, while * to * is skipped
  // and does not write a star into the name.
  const Case cases[] = {
      {"the wildcard renames any name", "*", "Price", "Cost", "Price"},
      {"an equal name, letters folded", "COST", "Price", "cost", "Price"},
      {"another name stays", "Costs", "Price", "Cost", "Cost"},
      {"a match equal to the replacement does nothing", "*", "*", "Cost", "Cost"},
      {"match and replacement compare exactly", "price", "Price", "price", "Price"},
  };
  PrefsBlock& p = Prefs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.srExtractionEnabled = p.srStyleEnabled = p.srCriteriaEnabled = 1;
    SetField(p.srExtractionMatch, c.match);
    SetField(p.srExtractionReplacement, c.replacement);
    SetField(p.srStyleMatch, c.match);
    SetField(p.srStyleReplacement, c.replacement);
    SetField(p.srCriteriaMatch, c.match);
    SetField(p.srCriteriaReplacement, c.replacement);
    for (auto* field : {&link_.extractionRecord, &link_.styleRecord, &link_.searchCriteria})
      SetField(*field, c.stored);
    VORASrchRplcPhLinkRecord(&link_);
    EXPECT_EQ(FieldText(link_.extractionRecord), c.expect);
    EXPECT_EQ(FieldText(link_.styleRecord), c.expect);
    EXPECT_EQ(FieldText(link_.searchCriteria), c.expect);
  }

  // Each name by its own setting.
  p.srStyleEnabled = 0;
  SetField(p.srExtractionMatch, "*");
  SetField(p.srCriteriaMatch, "Other");
  for (auto* field : {&link_.extractionRecord, &link_.styleRecord, &link_.searchCriteria})
    SetField(*field, "Cost");
  VORASrchRplcPhLinkRecord(&link_);
  EXPECT_EQ(FieldText(link_.extractionRecord), "Price");
  EXPECT_EQ(FieldText(link_.styleRecord), "Cost");
  EXPECT_EQ(FieldText(link_.searchCriteria), "Cost");
}

// --- Trimming a linked range ---------------------------------------------------------------------

TEST_F(LinkTextToolsTest, TrimmingALinkedRangeKeepsTheSameTagOnWhatIsLeft) {
  struct Case {
    const char* name;
    std::u16string text;  // the story, before its final return
    TextIndex tagStart;
    std::int32_t tagLength;
    // Number of characters at the end of the range that the trim does not test, here the story's
    // final return. With "Price", a TAB and the range 0+7 it passes over the return at 6, finds
    // the TAB at 5 and counts 1 for it, though the length drops by 2.
    std::int32_t endOffset;
    std::int32_t expectCount;
    TextIndex expectStart;
    std::int32_t expectLength;
    std::string expectRuns;
    std::uint16_t mode = kProductModeVariableData;
  };
  // Runs read start+length, with t or p and the stamp where the range is tagged. In the first row
  // the tag covers 1 to 7; the TAB at 1 and the CR at 7 drop out, which leaves 2+5 and a count of
  // 2. The last run includes the final return that the builder adds.
  const Case cases[] = {
      {"a TAB and a CR around the text", u"x\tPrice\r y", 1, 7, 0, 2, 2, 5, "0+2 | 2+5 t7 | 7+4"},
      {"line feeds and tabs on both sides", u"\n\tab\t\n", 0, 6, 0, 4, 2, 2, "0+2 | 2+2 t7 | 4+3"},
      {"only TABs: the tag goes", u"a\t\t\tb", 1, 3, 0, 3, 4, 0, "0+6"},
      {"nothing to trim", u"a Price b", 2, 5, 0, 0, 2, 5, "0+2 | 2+5 t7 | 7+3"},
      {"blanks are not trimmed", u" Price ", 0, 7, 0, 0, 0, 7, "0+7 t7 | 7+1"},
      {"the closing character is left out of the test", u"Price\t", 0, 7, 1, 1, 0, 5,
       "0+5 t7 | 5+2"},
      {"leading only: the end stays, short of the final return", u"\tPrice", 0, 7, 1, 1, 1, 6,
       "0+1 | 1+5 t7 | 6+1"},
      {"in pricing mode its own class", u"\tab", 0, 3, 0, 1, 1, 2, "0+1 | 1+2 p7 | 3+1",
       kProductModePricing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Globals().productMode = c.mode;
    const ClassID tagClass =
        c.mode == kProductModePricing ? kPricingDataTagTextAttrBoss : kDataTagTextAttrBoss;
    const UIDRef story = doc_.AddStory(c.text);
    host::testing::TextTag tag;
    tag.stamp = 7;
    tag.attributeClass = tagClass;
    tag.owner = c.mode == kProductModePricing ? "Tallivo" : "Rastelmo";
    doc_.AddTag(story, c.tagStart, c.tagLength, tag);
    std::int32_t start = c.tagStart;
    std::int32_t length = c.tagLength;
    WideString scratch(u"old");
    EXPECT_EQ(VORATrimLinkedTextRange(Model(story), &start, &length, c.endOffset, scratch,
                                      Tag(7, tagClass)),
              c.expectCount);
    EXPECT_EQ(start, c.expectStart);
    EXPECT_EQ(length, c.expectLength);
    EXPECT_EQ(RunsOf(story), c.expectRuns);
    // Only the tag is trimmed: the TABs and returns stay in the story.
    EXPECT_EQ(TextOf(story), c.text + u"\r");
    EXPECT_TRUE(scratch.empty());
  }
}

TEST_F(LinkTextToolsTest, AFailedTrimInASequenceRollsBackAndKeepsTheRange) {
  // With the builder's return the story has 8 characters. Both the TAB and the inner return would
  // be trimmed, so 0 and an unchanged range show the failure and not an absence of work.
  const UIDRef story = doc_.AddStory(u"\tPrice\r");
  doc_.AddTag(story, 0, 7, 7);
  const std::string before = RunsOf(story);
  test_.session().Commands().SetCommandFailure(kApplyTextAttrCmdBoss, 7);
  std::int32_t start = 0;
  std::int32_t length = 7;
  WideString scratch;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  EXPECT_EQ(VORATrimLinkedTextRange(Model(story), &start, &length, 0, scratch, Tag(7)), 0);
  EXPECT_NE(CmdUtils::EndCommandSequence(sequence), kSuccess);
  test_.session().Commands().ClearCommandFailures();
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(RunsOf(story), before);

  // Without a model, a range or the link's attribute there is nothing to trim.
  EXPECT_EQ(VORATrimLinkedTextRange(nullptr, &start, &length, 0, scratch, Tag(7)), 0);
  EXPECT_EQ(VORATrimLinkedTextRange(Model(story), &start, &length, 0, scratch, nullptr), 0);
  length = 99;
  EXPECT_EQ(VORATrimLinkedTextRange(Model(story), &start, &length, 0, scratch, Tag(7)), 0);
  EXPECT_EQ(RunsOf(story), before);
}

// --- Parameter texts
// ------------------------------------------------------------------------------

TEST_F(LinkTextToolsTest, AnEmDashEndingATokenBecomesTwoHyphens) {
  struct Case {
    const char* name;
    const char* text;
    const char* expect;
  };
  // Square tokens get their turn only if no angle token was closed: in the row that changes one,
  // <$b has no end and does not count.
  const Case cases[] = {
      {"an angle token", "<$Price\u2014>", "<$Price-->"},
      {"every token in turn", "a <$x\u2014><$y\u2014> b", "a <$x--><$y--> b"},
      {"an escaped token stays", "\\<$P\u2014\\>", "\\<$P\u2014\\>"},
      {"with both kinds only the angle tokens change", "[$a\u2014] <$b\u2014>",
       "[$a\u2014] <$b-->"},
      {"square tokens without an angle one", "[$a\u2014] <$b", "[$a--] <$b"},
      {"an em dash before the end stays", "<$a\u2014b>", "<$a\u2014b>"},
      {"an empty token", "<$>", "<$>"},
      {"an em dash alone", "<$\u2014>", "<$-->"},
      {"the innermost opening opens the token", "<$a\u2014<$b\u2014>", "<$a\u2014<$b-->"},
      {"no token", "a\u2014b", "a\u2014b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PMString text(c.text);
    VORARestoreParamDoubleHyphens(text);
    EXPECT_EQ(text.GetUtf8String(), c.expect);
  }
}

TEST_F(LinkTextToolsTest, MarkerPairsLoseTheirPrefixWithinTheBounds) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t from;
    std::int32_t to;
    std::int32_t expectCount;
    const char* expect;
  };
  // The prefix goes only where a marker follows. Bounds apply to the text as it stands after
  // earlier removals: in the third row the closing prefix starts at 4, moves to 3 once the opening
  // one is gone, and so falls below the bound 4.
  const Case cases[] = {
      {"every pair", "\\<$a\\> \\<$b\\>", 0, 100, 4, "<$a> <$b>"},
      {"openings and closings before the end bound", "\\<$a\\> \\<$b\\>", 0, 7, 3, "<$a> <$b\\>"},
      {"the bounds are not moved for earlier removals", "\\<$a\\>", 0, 4, 2, "<$a>"},
      {"from the start bound on", "\\<$a\\> \\<$b\\>", 1, 100, 3, "\\<$a> <$b>"},
      {"a prefix alone stays", "\\a\\", 0, 100, 0, "\\a\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PMString text(c.text);
    EXPECT_EQ(RemoveMarkerPairs(text, "\\", "<$", ">", c.from, c.to), c.expectCount);
    EXPECT_EQ(text.GetUtf8String(), c.expect);
  }
  PMString text("\\<$a\\>");
  EXPECT_EQ(RemoveMarkerPairs(text, "", "<$", ">", 0, 100), 0);
  EXPECT_EQ(text.GetUtf8String(), "\\<$a\\>");
}

// --- Data values and substitution texts ------------------------------------------------------

TEST_F(LinkTextToolsTest, DataBlanksAreTrimmedInPlaceWhenAsked) {
  struct Case {
    const char* name;
    std::string value;
    std::uint8_t trim;
    std::string expect;
  };
  const Case cases[] = {
      {"both ends", "  ab c  ", 1, "ab c"},    {"all blanks", "   ", 1, ""},
      {"nothing to trim", "ab", 1, "ab"},      {"only byte 32", "\tab \xA0", 1, "\tab \xA0"},
      {"switched off", "  ab  ", 0, "  ab  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().trimDataSpaces = c.trim;
    auto length = static_cast<std::uint32_t>(c.value.size());
    // The block has exactly the size of the value, since the trim is expected to shrink both
    // length and block: "ab c" with two blanks at each end goes from 8 bytes to 4. The pointer is
    // passed by value, so the block must stay where it is.
    void* block = NewPtr(static_cast<std::int32_t>(length));
    std::memcpy(block, c.value.data(), length);
    VORATrimDataSpaces(block, &length);
    EXPECT_EQ(std::string(static_cast<const char*>(block), length), c.expect);
    EXPECT_EQ(GetPtrSize(block), c.expect.size());
    DisposePtr(block);
  }
}

TEST_F(LinkTextToolsTest, SubstituteNamesAreTheNoDataStackPadAndEndOfFileTexts) {
  // Of the text link set, the no-data, end-of-file and stack-pad entries count as names; NO MATCH
  // is in it and does not. A text of the picture set is not recognised. The stack pad text is
  // stored with one byte for the é and must equal the Unicode string.
  SubstitutionTextSet& texts = Prefs().substitutionTexts[kTextLinkSubstitutions];
  SetField(texts.entries[kSubstitutionNoData].text, "NO DATA");
  SetField(texts.entries[kSubstitutionNoMatch].text, "NO MATCH");
  SetField(texts.entries[kSubstitutionEndOfFile].text, "EOF");
  SetField(texts.entries[kSubstitutionStackPad].text, "Caf\xE9");
  SetField(Prefs().substitutionTexts[kPictureLinkSubstitutions].entries[0].text, "PIC");
  struct Case {
    const char* text;
    bool expect;
  };
  for (const Case& c :
       {Case{"NO DATA", true}, Case{"EOF", true}, Case{"Café", true}, Case{"no data", false},
        Case{"NO MATCH", false}, Case{"PIC", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VORAIsSubstituteName(PMString(c.text)), c.expect);
  }
}

}  // namespace
