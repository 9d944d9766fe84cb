/*
 * Checks the helpers that change story text through commands: applying and clearing attributes,
 * inserting, replacing, deleting, styling and anchoring, along with paragraph ranges and story
 * lengths. A story ends in a final return that must survive, so many cases sit at that last
 * character. Results are read back as text or as runs, where "6+2 t5" means two characters from
 * index 6 with tag 5. Failures are provoked by arming a command with an error code, and that code
 * then stays in the global error state until a test resets it.
 */
#include "reports/story_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/pstring.h"
#include "host/doc/page_items.h"
#include "host/doc/text_preference.h"
#include "host/ids/text_ids.h"
#include "tests/core/pstr.h"
#include "tests/host/text_fixture.h"

namespace {

using text_test::TextTest;

// Gives each test one story of nine characters. Clean comes after the story is added, and the
// tests that count logged commands start from there.
class StoryTextTest : public TextTest {
 protected:
  StoryTextTest() {
    price_ = doc_.AddStory(u"Price 12");
    doc_.Clean();
    model_ = Model(price_);
  }
  // The global error code outlasts the call that set it, so a failure provoked in one test must
  // not reach the next.
  void TearDown() override { ErrorUtils::PMSetGlobalErrorCode(kSuccess); }

  host::CommandProcessor& commands() { return test_.session().Commands(); }
  InterfacePtr<ITextPreference> Preference() {
    return InstantiateUID<ITextPreference>(doc_.Workspace());
  }
  // The classes of the commands processed, and for 573 the value it set ("573:0", or
  // "573:0 refused" when it did not run).
  std::vector<std::string> LoggedCommands() {
    std::vector<std::string> logged;
    for (const host::CommandRecord& record : commands().CommandLog()) {
      // A command of another class stays in the log under its hex id, so an unexpected one makes
      // the comparison fail.
      std::string entry = host::HexId(record.commandClass.Get());
      if (record.commandClass == kSetTextPreferenceCmdBoss) {
        InterfacePtr<IBoolData> data(record.command, IID_IBOOLDATA);
        entry = "573:" + std::to_string(data->Get()) + (record.ran ? "" : " refused");
      } else if (record.commandClass == kReplaceTextCmdBoss) {
        entry = record.result == kSuccess ? "replace" : "replace failed";
      }
      logged.push_back(entry);
    }
    return logged;
  }

  UIDRef price_;  // "Price 12\r": 9 characters
  InterfacePtr<ITextModel> model_;
};

TEST_F(StoryTextTest, AttributeOverAStoryRangeNeverReachesTheFinalReturn) {
  struct Case {
    const char* name;
    bool storyRange;
    TextIndex start;
    std::int32_t length;
    std::string expectRuns;
  };
  // Index 8 is the final return. Start 6 with length 3 would cover 6 to 8, so the story version
  // shortens it to 6+2, while 0+5 ends earlier and keeps its length. The plain version applies the
  // range as given and tags the return too.
  const Case cases[] = {
      {"to the story's end", true, 6, 3, "0+6 | 6+2 t5 | 8+1"},
      {"the whole story", true, 0, 9, "0+8 t5 | 8+1"},
      {"inside the story", true, 0, 5, "0+5 t5 | 5+4"},
      {"the plain range is not shortened", false, 6, 3, "0+6 | 6+3 t5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextIndex start = c.start;
    InterfacePtr<IVORADataTagAttr> tag = Tag(5);
    const ErrorCode result = c.storyRange ? ApplyTextAttrToStoryRange(model_, &start, c.length, tag)
                                          : ApplyTextAttrToRange(model_, start, c.length, tag);
    EXPECT_EQ(result, kSuccess);
    // The start is passed by pointer, but it is an input only and must come back unchanged.
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(RunsOf(price_), c.expectRuns);
    // Takes the tag off again, so each row starts from an untagged story.
    ASSERT_TRUE(db()->Undo());
  }
}

TEST_F(StoryTextTest, ARefusedAttributeCommandAnswersItsCode) {
  commands().SetCommandFailure(kApplyTextAttrCmdBoss, 7);
  const TextIndex start = 0;
  EXPECT_EQ(ApplyTextAttrToStoryRange(model_, &start, 9, Tag(5)), 7);
  // The first refusal leaves 7 in the global error state; without the reset the next call would
  // begin with an error pending.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(ApplyTextAttrToRange(model_, 0, 3, Tag(5)), 7);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(RunsOf(price_), "0+9");
  commands().ClearCommandFailures();
  // A range past the story's end is the command's to refuse.
  const TextIndex one = 1;
  // Start 1 plus INT32_MAX is one more than a 32-bit integer can hold. The range has to be
  // refused, not wrapped round into one that looks valid.
  EXPECT_NE(ApplyTextAttrToStoryRange(model_, &one, INT32_MAX, Tag(5)), kSuccess);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(RunsOf(price_), "0+9");

  // No text model, no start or no attribute: nothing to make a command of.
  EXPECT_EQ(ApplyTextAttrToStoryRange(nullptr, &start, 3, Tag(5)), kFailure);
  EXPECT_EQ(ApplyTextAttrToStoryRange(model_, nullptr, 3, Tag(5)), kFailure);
  EXPECT_EQ(ApplyTextAttrToRange(model_, 0, 3, nullptr), kFailure);
  EXPECT_EQ(ClearTextAttrOnRange(nullptr, &start, 3, kDataTagTextAttrBoss), kFailure);
  EXPECT_EQ(DeleteTextRange(nullptr, &start, 3), kFailure);
  // The three are the two armed refusals and the range that was too long. A refused command is
  // still logged, while the five calls with a null argument never got as far as making one.
  EXPECT_EQ(commands().CommandLog().size(), 3u);
}

TEST_F(StoryTextTest, ClearAndDeleteChangeOnlyTheirRange) {
  doc_.AddTag(price_, 0, 8, 5);
  const TextIndex start = 2;
  EXPECT_EQ(ClearTextAttrOnRange(model_, &start, 3, kDataTagTextAttrBoss), kSuccess);
  // Clearing three characters from index 2 splits the tagged run 0+8 into 0+2 and 5+3 with a bare
  // gap between. The return at 8 had no tag to begin with.
  EXPECT_EQ(RunsOf(price_), "0+2 t5 | 2+3 | 5+3 t5 | 8+1");
  // The other mode's class is not there: clearing it changes nothing.
  EXPECT_EQ(ClearTextAttrOnRange(model_, &start, 6, kPricingDataTagTextAttrBoss), kSuccess);
  EXPECT_EQ(RunsOf(price_), "0+2 t5 | 2+3 | 5+3 t5 | 8+1");

  EXPECT_EQ(DeleteTextRange(model_, &start, 3), kSuccess);
  EXPECT_EQ(TextOf(price_), u"Pr 12\r");
  // The final return is never deleted.
  const TextIndex zero = 0;
  // The text is now six characters long, so length 6 includes the final return. Deleting refuses
  // such a range as a whole; it does not shorten it as the story attribute call does.
  EXPECT_NE(DeleteTextRange(model_, &zero, 6), kSuccess);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(TextOf(price_), u"Pr 12\r");
}

TEST_F(StoryTextTest, InsertAdvancesTheIndexOnlyWhenTheTextWentIn) {
  TextIndex index = 5;
  EXPECT_EQ(InsertPMStringAt(model_, &index, "d"), kSuccess);
  EXPECT_EQ(index, 6);
  // A pair counts its two units.
  EXPECT_EQ(InsertWideStringAt(model_, &index, WideString(u" \U0001F600")), kSuccess);
  EXPECT_EQ(index, 9);
  EXPECT_EQ(TextOf(price_), u"Priced \U0001F600 12\r");

  commands().SetCommandFailure(kInsertTextCmdBoss, 9);
  // The index moves only on success, so a caller can insert again at the same place after a
  // failure.
  EXPECT_EQ(InsertPMStringAt(model_, &index, "x"), 9);
  EXPECT_EQ(index, 9);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(InsertWideStringAt(model_, &index, WideString(u"x")), 9);
  EXPECT_EQ(index, 9);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(TextOf(price_), u"Priced \U0001F600 12\r");

  // The insert command is still set to fail with 9, so kFailure shows that the null arguments are
  // caught before a command is processed.
  EXPECT_EQ(InsertPMStringAt(nullptr, &index, "x"), kFailure);
  EXPECT_EQ(InsertPMStringAt(model_, nullptr, "x"), kFailure);
  EXPECT_EQ(index, 9);
}

TEST_F(StoryTextTest, ReplaceKeepsTheFinalReturn) {
  const TextIndex start = 6;
  // Start 6 with length 3 takes in the final return, yet only "12" is replaced and the return
  // stays.
  EXPECT_EQ(ReplaceTextRange(model_, &start, 3, "99.50", false), kSuccess);
  EXPECT_EQ(TextOf(price_), u"Price 99.50\r");
  // Down to nothing but the final return.
  const TextIndex zero = 0;
  // The text is now 12 characters long with its return, so this range is the whole story.
  EXPECT_EQ(ReplaceTextRange(model_, &zero, 12, "", false), kSuccess);
  EXPECT_EQ(TextOf(price_), u"\r");
}

TEST_F(StoryTextTest, ReplaceSwitchesTheTextPreferenceOffAroundTheChange) {
  struct Case {
    const char* name;
    bool switchPreference;
    std::int16_t preferenceBefore;
    bool failReplace;
    std::vector<std::string> expectLog;
    std::u16string expectText;
  };
  // The preference is switched only when asked for and when it is on, and then it must come back
  // even if the replacement fails. In the last row the switch back has to run although an error
  // was raised: a refused one would be logged as "573:1 refused".
  const Case cases[] = {
      {"switched", true, 1, false, {"573:0", "replace", "573:1"}, u"Price 13\r"},
      {"not asked to switch", false, 1, false, {"replace"}, u"Price 13\r"},
      {"the preference is off already", true, 0, false, {"replace"}, u"Price 13\r"},
      {"the replacement fails", true, 1, true, {"573:0", "replace failed", "573:1"}, u"Price 12\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preference()->Set(c.preferenceBefore);
    // Drops the commands of the row before, including the replacement that restored its text.
    commands().ClearCommandLog();
    if (c.failReplace) commands().SetCommandFailure(kReplaceTextCmdBoss, 4);
    // Index 7 is the "2" in "Price 12", so a successful row ends in "Price 13".
    const TextIndex start = 7;
    EXPECT_EQ(ReplaceTextRange(model_, &start, 1, "3", c.switchPreference),
              c.failReplace ? 4 : kSuccess);
    // The replacement's failure stays the host's to see.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.failReplace ? 4 : kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    commands().ClearCommandFailures();
    EXPECT_EQ(LoggedCommands(), c.expectLog);
    EXPECT_EQ(Preference()->Get(), c.preferenceBefore);
    EXPECT_EQ(TextOf(price_), c.expectText);
    if (!c.failReplace) {
      // Puts the "2" back for the next row. The failing row changed no text and needs no repair.
      ASSERT_EQ(Replace(price_, 7, 1, u"2"), kSuccess);
    }
  }
}

TEST_F(StoryTextTest, TheTextPreferenceCommandSetsTheWorkspace) {
  EXPECT_EQ(SetWorkspaceTextPref(doc_.document(), 0), kSuccess);
  EXPECT_EQ(Preference()->Get(), 0);
  ASSERT_EQ(commands().CommandLog().size(), 1u);
  // The command acts on the workspace, although the caller passes the document.
  EXPECT_EQ(commands().CommandLog()[0].items, UIDList(doc_.Workspace()));
  EXPECT_EQ(SetWorkspaceTextPref(doc_.document(), 1), kSuccess);
  EXPECT_EQ(Preference()->Get(), 1);
  EXPECT_EQ(SetWorkspaceTextPref(nullptr, 0), kFailure);
}

TEST_F(StoryTextTest, StylesApplyTheRootFirstThenTheNamedStyle) {
  const UID heading = doc_.AddParagraphStyle("Heading");
  const UID bold = doc_.AddCharacterStyle("Bold");
  // Bold over the first five characters makes visible whether a paragraph style disturbs character
  // runs and where the root character style removes Bold.
  doc_.ApplyStyle(price_, 0, 5, bold, kCharAttrStrandBoss);
  doc_.Clean();
  const UID paraRoot = StyleUtils::GetRootStyle(doc_.document(), kParaAttrStrandBoss);
  const UID charRoot = StyleUtils::GetRootStyle(doc_.document(), kCharAttrStrandBoss);
  // The styles the apply-style commands set, in order.
  auto appliedStyles = [this] {
    std::vector<UID> styles;
    for (const host::CommandRecord& record : commands().CommandLog()) {
      // Other commands in the log need not have this interface, so the data is used only once the
      // class matches.
      InterfacePtr<ITextCmdData> data(record.command, IID_ITEXTCMDDATA);
      if (record.commandClass == kApplyTextStyleCmdBoss) styles.push_back(data->GetStyle());
    }
    return styles;
  };
  struct Case {
    const char* name;
    bool paragraph;
    const char* style;  // null: none
    ErrorCode expectResult;
    std::vector<UID> expectApplied;
    std::string expectChars;
    std::string expectParas;
  };
  // The root style goes on before the name is looked up, so an unknown name answers kFailure with
  // the root already applied. For characters, the root over 2+1 cuts Bold into 0+2 and 3+2. For
  // paragraphs, the range 0+3 reaches the whole paragraph, 0+9.
  const Case cases[] = {
      {"a paragraph style",
       true,
       "Heading",
       kSuccess,
       {paraRoot, heading},
       "0+5 s:Bold | 5+4",
       "0+9 s:Heading"},
      {"the root paragraph style", true, nullptr, kSuccess, {paraRoot}, "0+5 s:Bold | 5+4", "0+9"},
      {"an unknown paragraph style", true, "Body", kFailure, {paraRoot}, "0+5 s:Bold | 5+4", "0+9"},
      {"a character style", false, "Bold", kSuccess, {charRoot, bold}, "0+5 s:Bold | 5+4", ""},
      {"the root character style",
       false,
       "",
       kSuccess,
       {charRoot},
       "0+2 s:Bold | 2+1 | 3+2 s:Bold | 5+4",
       ""},
      {"an unknown character style",
       false,
       "Italic",
       kFailure,
       {charRoot},
       "0+2 s:Bold | 2+1 | 3+2 s:Bold | 5+4",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands().ClearCommandLog();
    const PStr named(c.style ? c.style : "");
    // Null and an empty name both mean that only the root style is wanted; the table has a row for
    // each. The string is a local because this pointer leads into it.
    ConstStr255Param name = c.style ? static_cast<ConstStr255Param>(named) : nullptr;
    const ErrorCode result = c.paragraph ? ApplyParaStyleToRange(model_, 0, 3, name)
                                         : ApplyCharStyleToRange(model_, 2, 1, name);
    EXPECT_EQ(result, c.expectResult);
    EXPECT_EQ(appliedStyles(), c.expectApplied);
    EXPECT_EQ(RunsOf(price_), c.expectChars);
    if (c.paragraph) {
      EXPECT_EQ(RunsOf(price_, kParaAttrStrandBoss), c.expectParas);
    }
    while (db()->UndoDepth() > 0) ASSERT_TRUE(db()->Undo());
  }
}

TEST_F(StoryTextTest, ParagraphsEndAtLineEndsAndNeverTakeTheirThreadsClosingCharacter) {
  // "one\rtwo\nthree\r"
  const UIDRef lines = doc_.AddStory(u"one\rtwo\nthree");
  // "ab\r", the table's anchor at 3, cells "x\ry\r" (4 to 7) and "z\r" (8, 9), "cd\r"
  const UIDRef withTable = doc_.AddStory(u"ab\rcd");
  const UIDRef table = doc_.AddTable(withTable, 3, 1, 2, {u"x\ry", u"z"});
  // The rows below use fixed indexes into the table's text, so the layout is checked before they
  // rely on it.
  ASSERT_EQ(doc_.CellStart(table, 0, 1), 8);
  // "x", a frame's U+FFFC, "y\r", "z\r"
  const UIDRef anchored = doc_.AddStory(u"xy\rz");
  doc_.AddAnchoredFrame(anchored, 1, 20, 10);
  ASSERT_EQ(TextOf(withTable), u"ab\r\x16x\ry\rz\rcd\r");
  ASSERT_EQ(TextOf(anchored), u"x\uFFFCy\rz\r");

  struct Case {
    const char* name;
    UIDRef story;
    TextIndex index;
    std::int32_t expectAnswer;
    TextIndex expectStart;
    std::int32_t expectLength;
    TextIndex expectThreadStart;
    std::int32_t expectThreadLength;
  };
  // In the first story "three" fills 8 to 12 and its thread's closing return sits at 13, hence
  // length 5, while "two" takes its line feed and has length 4. In the second story the main text
  // is two threads, 0+4 and 10+3, with the cells between them. The table's anchor at 3 closes the
  // first thread, so asking there gives an empty range, whereas the return at 2 is no closing
  // character and counts.
  const Case cases[] = {
      {"a paragraph ended by CR takes it", lines, 1, 0, 0, 4, 0, 14},
      {"at the CR itself", lines, 3, 0, 0, 4, 0, 14},
      {"a paragraph ended by LF takes it", lines, 5, 0, 4, 4, 0, 14},
      {"the last paragraph leaves the final return", lines, 10, 0, 8, 5, 0, 14},
      {"at the final return", lines, 13, 0, 8, 5, 0, 14},
      {"past the story", lines, 14, 1, -1, 0, -1, 0},
      {"before the story", lines, -1, 1, -1, 0, -1, 0},
      {"before a table: the CR is not the thread's end", withTable, 1, 0, 0, 3, 0, 4},
      {"at the table's anchor", withTable, 3, 0, 3, 0, 0, 4},
      {"a cell's first paragraph", withTable, 4, 0, 4, 2, 4, 4},
      {"a cell's last paragraph leaves its CR", withTable, 6, 0, 6, 1, 4, 4},
      {"the next cell", withTable, 8, 0, 8, 1, 8, 2},
      {"after the table", withTable, 11, 0, 10, 2, 10, 3},
      {"at an anchored item", anchored, 1, 0, 0, 4, 0, 6},
      {"after an anchored item", anchored, 2, 0, 0, 4, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with 99 so that a failed call can be seen to set the starts to -1 and the lengths to
    // 0.
    TextIndex start = 99, threadStart = 99;
    std::int32_t length = 99, threadLength = 99;
    EXPECT_EQ(
        GetParagraphRangeAt(Model(c.story), c.index, &start, &length, &threadStart, &threadLength),
        c.expectAnswer);
    EXPECT_EQ(start, c.expectStart);
    EXPECT_EQ(length, c.expectLength);
    EXPECT_EQ(threadStart, c.expectThreadStart);
    EXPECT_EQ(threadLength, c.expectThreadLength);
  }
  // The outs may be left out.
  EXPECT_EQ(GetParagraphRangeAt(Model(lines), 1, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(StoryTextTest, TotalStoryLengthAddsUpTheFrontDocumentsStories) {
  std::uint32_t total = 0;
  EXPECT_EQ(GetTotalStoryLength(&total), 0);
  // Eight characters and the final return. The second story adds two and its own return, which
  // makes 12.
  EXPECT_EQ(total, 9u);
  doc_.AddStory(u"ab");
  EXPECT_EQ(GetTotalStoryLength(&total), 0);
  EXPECT_EQ(total, 12u);
  EXPECT_EQ(GetTotalStoryLength(nullptr), 0);
}

TEST_F(StoryTextTest, TotalStoryLengthOfAGivenDocumentIsThatDocumentsWhateverIsInFront) {
  // Created after the fixture's document, so it is the one in front and the call without a
  // document counts its story.
  host::testing::DocumentBuilder front;
  front.AddStory(u"abcdef");  // 7 with its return
  std::uint32_t total = 0;
  EXPECT_EQ(GetTotalStoryLength(&total), 0);
  EXPECT_EQ(total, 7u);
  // A document passed in takes the place of the front one, so the total is back to 9.
  EXPECT_EQ(GetTotalStoryLength(&total, doc_.document()), 0);
  EXPECT_EQ(total, 9u);
}

TEST(StoryTextWithoutDocumentTest, TotalStoryLengthIsZero) {
  host::testing::TestSession test;
  // Starts at 7 to show that the call writes the zero itself.
  std::uint32_t total = 7;
  EXPECT_EQ(GetTotalStoryLength(&total), 0);
  EXPECT_EQ(total, 0u);
}

// --- Anchoring ----------------------------------------------------------------------------

TEST_F(StoryTextTest, AnchoringInsertsAnObjectCharacterAndAnchorsTheItemThere) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 20, 20));
  doc_.Clean();
  TextIndex at = 5;
  EXPECT_EQ(AnchorItemAtTextIndex(model_, &at, frame), kSuccess);
  EXPECT_EQ(at, 6);  // past the object character, as an insertion leaves it
  EXPECT_EQ(TextOf(price_), u"Price\uFFFC 12\r");
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      model_->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  // The owned item is found at 5, where the object character went in, not at the index the call
  // left behind.
  const UID object = owned->GetOwnedUID(5);
  ASSERT_NE(object, kInvalidUID);
  // The frame now hangs below the owned item, which shows that the anchoring took place and not
  // just the insertion.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame)->GetParentUID(), object);
}

TEST_F(StoryTextTest, AnchoringAnswersTheFirstFailureAndNeedsAModelAndAnItem) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 20, 20));
  doc_.Clean();
  TextIndex at = 2;
  EXPECT_EQ(AnchorItemAtTextIndex(nullptr, &at, frame), kFailure);
  EXPECT_EQ(AnchorItemAtTextIndex(model_, nullptr, frame), kFailure);
  // A story is no page item: it has no geometry.
  EXPECT_EQ(AnchorItemAtTextIndex(model_, &at, price_), kFailure);
  EXPECT_EQ(TextOf(price_), u"Price 12\r");
  // All three bad calls are turned down before a command is processed, so no stray object
  // character is left in the text.
  EXPECT_TRUE(commands().CommandLog().empty());

  constexpr ErrorCode kRefused = 42;
  commands().SetCommandFailure(kAnchorItemCmdBoss, kRefused);
  EXPECT_EQ(AnchorItemAtTextIndex(model_, &at, frame), kRefused);
  // A refused anchor command leaves the frame where it was, on its spread layer.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame)->GetParentUID(), doc_.SpreadLayer().GetUID());
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  // A refused insertion goes no further and leaves the index.
  const std::size_t logged = commands().CommandLog().size();
  // Set again because the earlier call may have moved the index past its object character.
  at = 2;
  commands().SetCommandFailure(kInsertTextCmdBoss, kRefused);
  EXPECT_EQ(AnchorItemAtTextIndex(model_, &at, frame), kRefused);
  EXPECT_EQ(at, 2);
  // Just one command more, the refused insertion. The anchor command must not follow it, since
  // there is no object character to anchor the frame to.
  EXPECT_EQ(commands().CommandLog().size(), logged + 1);
}

}  // namespace
