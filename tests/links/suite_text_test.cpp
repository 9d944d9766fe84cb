/*
 * Drives the text suite on ranges and carets of a story and compares the tagged characters, the
 * position answered and the selection left behind. The suite calls take their own start and length
 * beside the selection that the suite was fetched for. Product mode decides which tags a read or a
 * walk sees, and tests change it just before the call. Walks run through callbacks that write to
 * the shared log, which looping tests replace for each case, so that the counts of builds and runs
 * belong to one call.
 */
#include "links/suite_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "host/ids/text_ids.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/rule_records.h"
#include "tests/links/suite_fixture.h"

namespace {

using suite_testing::TheLog;

// Which characters of the story carry a data tag of either product mode: '#' variable
// data, '$' pricing, '.' none; the end-of-story return left out.
std::string TagMap(const host::testing::DocumentBuilder& doc, const UIDRef& story) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  std::string map;
  // The bound drops the final return: abc is 4 long with it, so its map has 3 characters.
  for (TextIndex i = 0; i + 1 < model->TotalLength(); ++i) {
    const AttributeBossList attributes = doc.CharAttributesAt(story, i);
    // Variable data is tested first, so a character carrying both attributes would show as '#'.
    map += attributes.ContainsClass(kDataTagTextAttrBoss)          ? '#'
           : attributes.ContainsClass(kPricingDataTagTextAttrBoss) ? '$'
                                                                   : '.';
  }
  return map;
}

// A link blob to put on text as a tag's data.
std::vector<std::uint8_t> LinkBytes(const std::string& key) {
  dbLinkRec link{};
  SetField(link.key, key);
  SetField(link.extractionRecord, "Rec");
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  // The vector takes a copy, so it stays valid after the block is freed; the block itself supplies
  // the length.
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

class TextSuiteTest : public suite_testing::SuiteTest {
 protected:
  // What is selected here need not match the start and length given to the suite afterwards; the
  // GetLink cases select one place and ask about another.
  InterfacePtr<IVORASuiteText> Select(const UIDRef& story, TextIndex start, std::int32_t length) {
    EXPECT_TRUE(host::SelectText(Manager(), story, start, length));
    return AbstractSuite<IVORASuiteText>();
  }
  std::pair<TextIndex, std::int32_t> Selected() {
    return {Manager()->GetTextStart(), Manager()->GetTextLength()};
  }
};

// --- Inserting and reading links ------------------------------------------------------------

struct InsertCase {
  const char* name;
  const char16_t* text;  // null: no text
  std::int16_t select;
  bool withLink;
  const char* map;
  // Here and in outLength, -7 means that the call must leave the argument as the test set it.
  std::int32_t outStart;
  std::int32_t outLength;
  std::pair<TextIndex, std::int32_t> selection;
};

TEST_F(TextSuiteTest, InsertLinkTagsTheInsertedTextLessItsLastCharacterUnlessSelecting) {
  // Hello replaces the c and gives abHello. With select 0 the last letter stays out of the tag, so
  // 4 are tagged; with select 1 all 5 are tagged and selected. A single letter less its last
  // leaves nothing to tag. Without a link the text is not inserted either: the map still has 3
  // characters, where abHello would have 7.
  const InsertCase cases[] = {
      {"five, select 0", u"Hello", 0, true, "..####.", 2, 4, {2, 1}},
      {"five, select 1", u"Hello", 1, true, "..#####", 2, 5, {2, 5}},
      {"one, select 0", u"H", 0, true, "...", -7, -7, {2, 1}},
      {"no link", u"Hello", 1, false, "...", -7, -7, {2, 1}},
      {"range without text", nullptr, 1, true, "..#", 2, 1, {2, 1}},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::DocumentBuilder doc;
    const UIDRef story = doc.AddStory(u"abc");
    InterfacePtr<IVORASuiteText> suite = Select(story, 2, 1);
    ASSERT_TRUE(suite);
    const dbLinkRec link = Link("K1");
    // Built in either case, but its address is passed only when there is text. A null pointer
    // means that the range is tagged as it stands, to its last character.
    const PMString text(c.text ? WideString(c.text) : WideString());
    std::int32_t outStart = -7;
    std::int32_t outLength = -7;
    EXPECT_EQ(suite->InsertLink(2, 1, c.text ? &text : nullptr, c.select,
                                c.withLink ? &link : nullptr, outStart, outLength, 0),
              0);
    EXPECT_EQ(TagMap(doc, story), c.map);
    EXPECT_EQ(outStart, c.outStart);
    EXPECT_EQ(outLength, c.outLength);
    EXPECT_EQ(Selected(), c.selection);
  }
}

struct GetCase {
  const char* name;
  TextIndex start;
  std::int32_t length;
  std::uint16_t mode;
  std::int16_t status;
  std::string key;
  std::int32_t outStart;
  std::int32_t outLength;
};

TEST_F(TextSuiteTest, GetLinkDecodesOnlyTheCurrentModesTag) {
  // "one" variable data, "two" pricing, the rest untagged.
  const UIDRef story = doc_.AddStory(u"one two six");
  doc_.AddTag(story, 0, 3, 1, LinkBytes("K1"));
  host::testing::TextTag pricing;
  pricing.stamp = 2;
  // The pricing tag holds a link that decodes as well, so the miss in the third case comes from
  // the mode and not from the data.
  pricing.data = LinkBytes("K2");
  pricing.owner = kOwnerNamePricing;
  pricing.attributeClass = kPricingDataTagTextAttrBoss;
  doc_.AddTag(story, 4, 3, pricing);
  const GetCase cases[] = {
      {"own tag", 1, 0, kProductModeVariableData, 0, "K1", 0, 3},
      {"untagged", 9, 0, kProductModeVariableData, -1, "", -1, -1},
      {"other mode's tag", 5, 0, kProductModeVariableData, -1, "", -1, -1},
      {"pricing mode's own", 5, 0, kProductModePricing, 0, "K2", 4, 3},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.name);
    Globals().productMode = c.mode;
    // The selection starts at 8, outside both tags, so it shows whether the call moved it.
    InterfacePtr<IVORASuiteText> suite = Select(story, 8, 1);
    dbLinkRec link{};
    // A miss must write -1 into both values, and 5 lets that be seen. InsertLink differs here, as
    // it leaves them alone when it tags nothing.
    std::int32_t outStart = 5;
    std::int32_t outLength = 5;
    // Counted after the suite is fetched, so only the read itself is measured. Whatever it
    // allocates has to be freed again, whether or not a link is found.
    const std::size_t liveBefore = test_.memory().LiveBlocks();
    EXPECT_EQ(suite->GetLink(c.start, c.length, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(link.status, c.status);
    EXPECT_EQ(Field(link.key), c.key);
    EXPECT_EQ(outStart, c.outStart);
    EXPECT_EQ(outLength, c.outLength);
    // Found: selected; not found: the selection stands.
    EXPECT_EQ(Selected(), c.status == 0 ? std::make_pair(c.outStart, c.outLength)
                                        : std::make_pair(TextIndex{8}, 1));
    EXPECT_EQ(test_.memory().LiveBlocks(), liveBefore);
  }
}

TEST_F(TextSuiteTest, AnIncomingErrorIsAnsweredAndNothingIsTouched) {
  const UIDRef story = doc_.AddStory(u"abc");
  InterfacePtr<IVORASuiteText> suite = Select(story, 0, 2);
  const dbLinkRec link = Link("K1");
  std::int32_t a = 0, b = 0;
  const PMString text("xyz");
  // The last argument of these calls is the error so far. A nonzero value comes straight back, 9
  // in and 9 out, before any text is changed or any callback built, so calls can be chained on one
  // error value.
  EXPECT_EQ(suite->InsertLink(0, 2, &text, 1, &link, a, b, 9), 9);
  EXPECT_EQ(suite->RemoveLinks(0, 2, 1, 9), 9);
  EXPECT_EQ(suite->PullRange(0, 2, 1, 9), 9);
  EXPECT_EQ(suite->TrimTextRange(a, b, 1, 9), 9);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  EXPECT_EQ(std::u16string(model->GetText()), u"abc\r");
  EXPECT_TRUE(TheLog().builds.empty());
}

TEST_F(TextSuiteTest, GetPanelKindAnswersTwoAndLeavesNoFailure) {
  const UIDRef story = doc_.AddStory(u"abc");
  InterfacePtr<IVORASuiteText> suite = Select(story, 0, 1);
  // Cleared first, so that a code found after the call can only come from the call.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(suite->GetPanelKind(nullptr), 2);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(TakeAlerts().empty());
}

// --- Removing tags --------------------------------------------------------------------------

TEST_F(TextSuiteTest, RemoveLinksClearsBothModesFromExactlyTheRange) {
  const UIDRef story = doc_.AddStory(u"abcdefgh");
  doc_.AddTag(story, 0, 4, 1, LinkBytes("K1"));
  host::testing::TextTag pricing;
  pricing.stamp = 2;
  pricing.owner = kOwnerNamePricing;
  pricing.attributeClass = kPricingDataTagTextAttrBoss;
  doc_.AddTag(story, 4, 4, pricing);
  InterfacePtr<IVORASuiteText> suite = Select(story, 2, 4);
  // Checked before the removal, because the map after it proves nothing if the tags were not in
  // place.
  ASSERT_EQ(TagMap(doc_, story), "####$$$$");
  // The range covers indexes 2 to 5, two characters of each tag. Unlike a read, the removal does
  // not stop at the tags of one mode.
  EXPECT_EQ(suite->RemoveLinks(2, 4, 0, 0), 0);
  // The parts of both tags outside the selection stay tagged.
  EXPECT_EQ(TagMap(doc_, story), "##....$$");
  EXPECT_EQ(Selected(), std::make_pair(TextIndex{2}, 4));
}

TEST_F(TextSuiteTest, RemoveTagsAtACaretRemovesTheWholeTagAndSelectsWhatWent) {
  const UIDRef story = doc_.AddStory(u"abcdefgh");
  doc_.AddTag(story, 1, 4, 1, LinkBytes("K1"));
  InterfacePtr<IVORASuiteText> suite = Select(story, 3, 0);
  // The caret at 3 lies inside the tag on 1 to 4. A length of 0 is widened to the whole tag, and
  // that range, start 1 and length 4, is what ends up selected.
  EXPECT_EQ(suite->RemoveTagsAt(3, 0, 1, 0), 0);
  EXPECT_EQ(TagMap(doc_, story), "........");
  EXPECT_EQ(Selected(), std::make_pair(TextIndex{1}, 4));
}

// --- Callback walks -------------------------------------------------------------------------

struct ProgressCase {
  std::int32_t length;
  std::uint8_t preference;
  std::uint16_t shown;
};

TEST_F(TextSuiteTest, ARangeShowsProgressFrom1024PositionsWhenThePreferenceIsOn) {
  const UIDRef story = doc_.AddStory(std::u16string(1100, u'x'));
  // 1023 positions stay below the limit with either preference, and at 1024 the preference
  // decides. What counts is the length of the range, not the 1100 characters of the story.
  const ProgressCase cases[] = {{1023, 0, 0}, {1023, 1, 0}, {1024, 0, 0}, {1024, 1, 1}};
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " pref " << int{c.preference});
    Prefs().showProgress = c.preference;
    TheLog() = suite_testing::Log();
    InterfacePtr<IVORASuiteText> suite = Select(story, 0, c.length);
    EXPECT_EQ(suite->ProofRange(0, c.length, 0, 0), 0);
    ASSERT_EQ(TheLog().builds.size(), 1u);
    EXPECT_EQ(TheLog().builds[0].walk, SuiteWalk::kProof);
    EXPECT_EQ(TheLog().builds[0].progress, c.shown);
    EXPECT_EQ(TheLog().builds[0].total, static_cast<std::uint32_t>(c.length));
  }
}

struct CaretCase {
  const char* name;
  TextIndex caret;
  std::uint16_t mode;
  // False stands for a call that still answers 0 but runs no callback and leaves the caret where
  // it was.
  bool walked;
};

TEST_F(TextSuiteTest, ACaretWorksOnTheWholeTagOfTheCurrentModeOnly) {
  const UIDRef story = doc_.AddStory(u"one two six");
  doc_.AddTag(story, 0, 3, 1, LinkBytes("K1"));
  host::testing::TextTag pricing;
  pricing.stamp = 2;
  pricing.data = LinkBytes("K2");
  pricing.owner = kOwnerNamePricing;
  pricing.attributeClass = kPricingDataTagTextAttrBoss;
  doc_.AddTag(story, 4, 3, pricing);
  const CaretCase cases[] = {
      {"inside own tag", 1, kProductModeVariableData, true},
      {"untagged", 9, kProductModeVariableData, false},
      {"other mode's tag", 5, kProductModeVariableData, false},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.name);
    TheLog() = suite_testing::Log();
    Globals().productMode = c.mode;
    InterfacePtr<IVORASuiteText> suite = Select(story, c.caret, 0);
    EXPECT_EQ(suite->ProofRange(c.caret, 0, 1, 0), 0);
    EXPECT_EQ(TheLog().runs.size(), c.walked ? 1u : 0u);
    if (c.walked) {
      // The caret at 1 has no length of its own, so the run is given the whole tag, from 0 with
      // length 3.
      EXPECT_EQ(TheLog().runs[0].start, 0);
      EXPECT_EQ(TheLog().runs[0].length, 3);
      EXPECT_EQ(Selected(), std::make_pair(TextIndex{0}, 3));
    } else {
      EXPECT_EQ(Selected(), std::make_pair(c.caret, 0));
    }
  }
}

TEST_F(TextSuiteTest, PullRangeRunsASecondPassOnlyForDeferredLinksWithItsTracker) {
  const UIDRef story = doc_.AddStory(u"one two six");
  doc_.AddTag(story, 0, 3, 1, LinkBytes("K1"));
  // The second pass depends on the first having left links over: one run and one sequence without,
  // two of each with.
  for (const bool defer : {false, true}) {
    SCOPED_TRACE(defer ? "deferred" : "none deferred");
    TheLog() = suite_testing::Log();
    TheLog().deferFirstPass = defer;
    InterfacePtr<IVORASuiteText> suite = Select(story, 0, 7);
    EXPECT_EQ(suite->PullRange(0, 7, 0, 0), 0);
    ASSERT_EQ(TheLog().runs.size(), defer ? 2u : 1u);
    EXPECT_EQ(TheLog().runs[0].secondCycle, 0);
    EXPECT_NE(TheLog().runs[0].tracker, nullptr);
    if (defer) {
      EXPECT_EQ(TheLog().runs[1].secondCycle, 1);
      // Both passes share one tracker, so it has to live until the second pass is over; only then
      // is the global expected to be null.
      EXPECT_EQ(TheLog().runs[1].tracker, TheLog().runs[0].tracker);
    }
    EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);
    EXPECT_EQ(SequencesNamed("0x1B9B00kVORAPriceRangeStringKey"), defer ? 2 : 1);
    // Cleared at the end of a round so that the next one counts its own sequences only.
    test_.session().Commands().ClearSequenceLog();
  }
}

TEST_F(TextSuiteTest, ChangeKeysHandsTheKeyOnUnderTheModesSequenceName) {
  const UIDRef story = doc_.AddStory(u"one two");
  // The call is the same for both modes; only the name of the command sequence differs.
  const struct {
    std::uint16_t mode;
    const char* sequence;
  } cases[] = {{kProductModeVariableData, "0x1B9B00kVORAChangeSeqNumStringKey"},
               {kProductModePricing, "0x1B9B00kVORAChangeKeysStringKey"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    TheLog() = suite_testing::Log();
    // Both logs start empty for each mode, since the round before left a build, a run and a
    // sequence in them.
    test_.session().Commands().ClearSequenceLog();
    Globals().productMode = c.mode;
    InterfacePtr<IVORASuiteText> suite = Select(story, 0, 7);
    // The first byte is the length, 3; the log shows the key without it.
    unsigned char key[] = {3, 'N', 'E', 'W'};
    EXPECT_EQ(suite->ChangeKeys(0, 7, 0, key, 0), 0);
    ASSERT_EQ(TheLog().builds.size(), 1u);
    EXPECT_EQ(TheLog().builds[0].key, "NEW");
    EXPECT_EQ(TheLog().runs.size(), 1u);
    EXPECT_EQ(SequencesNamed(c.sequence), 1);
  }
}

TEST_F(TextSuiteTest, ACallbackThatCannotBeBuiltAnswersTheEngineErrorWord) {
  // A callback whose start-up failed.
  class FailedCallback : public suite_testing::LoggingStoryCallback {
   public:
    // A nonzero status marks a callback that cannot be used. The suite has to ask for it before it
    // starts a run, hence the empty list of runs below.
    std::int32_t GetStatus() const override { return 1; }
  };
  const UIDRef story = doc_.AddStory(u"one two");
  SetSuiteStoryCallbackForTesting(
      [](SuiteWalk, std::uint16_t, std::uint32_t, const PMString&, ConstStr255Param) {
        // The factory does deliver an object; the failure is told by its status and not by a null
        // pointer.
        return std::unique_ptr<IStoryCallback>(new FailedCallback);
      });
  InterfacePtr<IVORASuiteText> suite = Select(story, 0, 7);
  unsigned char key[] = {1, 'K'};
  // With the word set, the suite answers 44 and not the callback's own status of 1.
  Globals().errorWord = 44;
  EXPECT_EQ(suite->ChangeKeys(0, 7, 0, key, 0), 44);
  EXPECT_TRUE(TheLog().runs.empty());
}

// --- Data tags --------------------------------------------------------------------------------

TEST_F(TextSuiteTest, InsertDataTagReplacesTheSelectionByATaggedText) {
  const UIDRef story = doc_.AddStory(u"abcdef");
  InterfacePtr<IVORASuiteText> suite = Select(story, 1, 3);
  tagDataRec tag;
  // Setting the descriptor up for variable data is what makes the new text show as '#' in the map;
  // spare carries the text to insert.
  InitTagDescriptor(&tag, kProductModeVariableData);
  tag.spare = PMString("TAG");
  EXPECT_EQ(suite->InsertDataTag(tag, nullptr), 0);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  // The 3 characters from index 1, bcd, give way to TAG. All of the new text is tagged, its last
  // letter included, unlike InsertLink with select 0.
  EXPECT_EQ(std::u16string(model->GetText()), u"aTAGef\r");
  EXPECT_EQ(TagMap(doc_, story), ".###..");
  EXPECT_EQ(SequencesNamed("0x1B9B00kVORAInsertSequenceStringKey"), 1);
}

TEST_F(TextSuiteTest, VariableTableRulesOutsideATableAreLeftAlone) {
  const UIDRef story = doc_.AddStory(u"abc");
  InterfacePtr<IVORASuiteText> suite = Select(story, 0, 1);
  VarTableAttrRec rec{};
  // Outside a table the three calls answer 0, so 0 does not mean that a rule was stored or found.
  // Reading accepts a null record here as well.
  EXPECT_EQ(suite->SetVarTableAttrRec(0, 1, 0, &rec, 0), 0);
  EXPECT_EQ(suite->GetVarTableAttrRec(0, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(suite->ClearVarTableAttrRec(0, 1, 0, 0), 0);
}

}  // namespace
