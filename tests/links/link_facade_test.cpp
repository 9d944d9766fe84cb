/*
 * Checks the link facade's free functions through a selection manager, on small documents built
 * for each test. AllFunctions puts functions with different signatures behind one call shape, so
 * two tests can drive them all through the same error, null-manager and suite-result cases. The
 * other tests make real selections or tag text with records from LinkBytes, then read the result
 * back through the facade or the text model. Preferences, the suite log, the counting suites and
 * the engine error word are reached through accessors and outlast a single call, so tests set or
 * clear them before relying on them.
 */
#include "links/link_facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/ids/text_ids.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "links/rule_records.h"
#include "run/engine_api.h"
#include "tests/links/counting_suites.h"
#include "tests/links/suite_fixture.h"

namespace {

using suite_testing::TheLog;

// Builds tag data holding only a key: the record starts zeroed, is flattened into a memory block,
// and its bytes are copied out. The copy has to come before DisposePtr, and the size is taken from
// the block itself because the flattened length is not returned separately.
std::vector<std::uint8_t> LinkBytes(const std::string& key) {
  dbLinkRec link{};
  SetField(link.key, key);
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

// Gives each test a story of three words and a closing carriage return. The words start at 0, 4
// and 8 and are three characters long, which is where the ranges in the tests come from; for
// example, 4 with length 3 selects "two".
class LinkFacadeTest : public suite_testing::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    story_ = doc_.AddStory(u"one two six\r");
  }
  UIDRef story_;
};

// Every facade function that takes the incoming error, called on a manager with a link to
// fill whose status is preset to 5.
using FacadeCall = std::function<std::int16_t(ISelectionManager*, dbLinkRec*, std::int16_t)>;
// One row of the table: the name appears in failure traces, and fillsLink marks the readers, whose
// link status is expected to become -1 once they get past the incoming error.
struct FacadeFunction {
  const char* name;
  bool fillsLink;
  FacadeCall call;
};

// Adapts each facade function to the common call shape with fixed arguments. The returned lambdas
// outlive this call, so whatever they use must too: s, l and key are static and need no capture,
// while the local cells is captured by value with [=].
std::vector<FacadeFunction> AllFunctions() {
  static std::int32_t s, l;
  static unsigned char key[] = {2, 'K', '2'};
  const GridArea cells(0, 0, 1, 1);
  return {
      {"TextSelectionInsertLinkSequence", false,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TextSelectionInsertLinkSequence(m, 0, 3, 0, k, 0, 1, 1, e);
       }},
      {"TableSelectionInsertLinkSequence", false,
       [=](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TableSelectionInsertLinkSequence(m, cells, 0, k, 0, 1, 1, e);
       }},
      {"TextSelectionInsertLink", false,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TextSelectionInsertLink(m, 0, 3, nullptr, 0, k, s, l, e);
       }},
      {"TableSelectionInsertLink", false,
       [=](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TableSelectionInsertLink(m, cells, 0, k, s, l, e);
       }},
      {"FrameSelectionSetLink", false,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         // The frame functions get an empty item list here. That is enough for these tests, which
         // expect the suite to be asked once even so.
         return FrameSelectionSetLink(m, UIDList(), 0, k, e);
       }},
      {"TextSelectionGetLink", true,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TextSelectionGetLink(m, 0, 3, 0, k, s, l, e);
       }},
      {"TableSelectionGetLink", true,
       [=](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TableSelectionGetLink(m, cells, 0, k, s, l, e);
       }},
      {"FrameSelectionGetLink", true,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return FrameSelectionGetLink(m, UIDList(), 0, k, e);
       }},
      {"TextSelectionGetNextLink", true,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TextSelectionGetNextLink(m, 0, 3, 0, k, s, l, e);
       }},
      {"TextSelectionGetPreviousLink", true,
       [](ISelectionManager* m, dbLinkRec* k, std::int16_t e) {
         return TextSelectionGetPreviousLink(m, 0, 3, 0, k, s, l, e);
       }},
      {"TextSelectionChangeKeys", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TextSelectionChangeKeys(m, 0, 3, 0, key, e);
       }},
      {"TableSelectionChangeKeys", false,
       [=](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TableSelectionChangeKeys(m, cells, 0, key, e);
       }},
      {"FrameSelectionChangeKeys", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return FrameSelectionChangeKeys(m, UIDList(), 0, key, e);
       }},
      {"TextSelectionRemoveLinks", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TextSelectionRemoveLinks(m, 0, 3, 0, e);
       }},
      {"TableSelectionRemoveLinks", false,
       [=](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TableSelectionRemoveLinks(m, cells, 0, e);
       }},
      {"FrameSelectionRemoveLinks", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return FrameSelectionRemoveLinks(m, UIDList(), 0, e);
       }},
      {"TextSelectionPull", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TextSelectionPull(m, 0, 3, 0, e);
       }},
      {"TableSelectionPull", false,
       [=](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TableSelectionPull(m, cells, 0, e);
       }},
      {"FrameSelectionPull", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return FrameSelectionPull(m, UIDList(), 0, e);
       }},
      {"TextSelectionProof", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TextSelectionProof(m, 0, 3, 0, e);
       }},
      {"TableSelectionProof", false,
       [=](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return TableSelectionProof(m, cells, 0, e);
       }},
      {"FrameSelectionProof", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         return FrameSelectionProof(m, UIDList(), 0, e);
       }},
      {"TextSelectionTrimRange", false,
       [](ISelectionManager* m, dbLinkRec*, std::int16_t e) {
         // The trim takes its range by reference, and s and l are shared with the rows above, so
         // they are set to a known range before each call.
         s = 0;
         l = 3;
         return TextSelectionTrimRange(m, s, l, 0, e);
       }},
  };
}

// The incoming error passes through untouched; without a manager, or with a selection that
// offers no suite of the kind, nothing is asked and the answer is 0; readers have set the
// link's status to -1 by then.
TEST_F(LinkFacadeTest, EveryFunctionKeepsTheErrorChain) {
  // With the preference off, the trim returns without asking a suite, so it is switched on to
  // bring that function to the same checks as the others.
  Prefs().trimLinkSelection = 1;
  // The result and status expected for one combination of manager and incoming error. statusReset
  // matters only for rows with fillsLink set.
  struct Situation {
    const char* name;
    bool withManager;
    std::int16_t err;
    std::int16_t result;
    bool statusReset;
  };
  const Situation situations[] = {
      {"incoming error", true, 7, 7, false},
      {"null manager", false, 0, 0, true},
      {"no suite", true, 0, 0, true},
  };
  for (const FacadeFunction& function : AllFunctions()) {
    for (const Situation& situation : situations) {
      SCOPED_TRACE(std::string(function.name) + ", " + situation.name);
      // Nothing is selected in any of the situations, so the one with a manager and no error ends
      // at the missing suite.
      Manager()->DeselectAll();
      dbLinkRec link = Link("K1");
      link.status = 5;
      // The log may already hold earlier sequences, so the check compares its size before and
      // after the call instead of expecting it to be empty.
      const std::size_t sequencesBefore = test_.session().Commands().SequenceLog().size();
      EXPECT_EQ(function.call(situation.withManager ? Manager() : nullptr, &link, situation.err),
                situation.result);
      // The condition groups as (fillsLink && statusReset) ? -1 : 5. A reader called with a null
      // manager gives -1, the same reader called with error 7 leaves 5, and a function that is not
      // a reader leaves 5 in every situation.
      EXPECT_EQ(link.status, function.fillsLink && situation.statusReset ? -1 : 5);
      EXPECT_EQ(test_.session().Commands().SequenceLog().size(), sequencesBefore);
      EXPECT_TRUE(TheLog().builds.empty());
    }
  }
}

// With a selection that offers every suite, each function answers what its suite answers;
// readers still preset the status, and the three selection readers answer the incoming
// error whatever the suite says.
TEST_F(LinkFacadeTest, EveryFunctionAnswersItsSuitesResult) {
  counting_suites::RegisterCountingTarget(test_.session());
  counting_suites::Story() = story_;
  Prefs().trimLinkSelection = 1;
  // The earlier selection is dropped first, so the target added next is the one that answers the
  // facade.
  Manager()->DeselectAll();
  InterfacePtr<IVORASuiteText> target(
      CreateObject2<IVORASuiteText>(counting_suites::kCountingTargetBoss));
  ASSERT_TRUE(host::AddSelectionTarget(Manager(), target.get(), host::TargetEnd::kBack));
  // The 6 given here is the result each facade call below must return. It differs from the
  // incoming error 0, so a function that merely passed its error along would fail.
  counting_suites::Objects() = {{HostObject::Of(target.get()), "t", 6}};
  for (const FacadeFunction& function : AllFunctions()) {
    SCOPED_TRACE(function.name);
    // Cleared for each function, so the count of one below belongs to this call alone and also
    // catches a facade function that asks twice.
    counting_suites::Calls().clear();
    dbLinkRec link = Link("K1");
    link.status = 5;
    EXPECT_EQ(function.call(Manager(), &link, 0), 6);
    EXPECT_EQ(link.status, function.fillsLink ? -1 : 5);
    EXPECT_EQ(counting_suites::Calls().size(), 1u);
  }
  std::int32_t start = 0;
  std::int32_t length = 0;
  UIDRef story;
  // These readers return the error they were given, not the suite's 6: 0 comes back as 0, and the
  // 3 below comes back as 3.
  EXPECT_EQ(GetTextSelectionRange(Manager(), start, length, story, 0), 0);
  GridArea cells;
  EXPECT_EQ(GetSelectedTableCells(Manager(), cells, 3), 3);
  UIDList frames;
  EXPECT_EQ(GetSelectedFrameItems(Manager(), frames, 1, 0), 0);
  EXPECT_EQ(frames.Length(), 1);
  // The target offers the text, table and frame suites together, so the answer shows which kind is
  // asked for first.
  EXPECT_EQ(GetSelectionKind(Manager()), kSelectionKindText);
  // The counting suites' stores are not members of the fixture, so they are emptied here to keep
  // this test's target and story from reaching a later one.
  counting_suites::Objects().clear();
  counting_suites::Story() = UIDRef();
}

// Runs through the kinds one selection at a time. A caret inside a table cell still counts as
// text; the table kind needs whole cells to be selected.
TEST_F(LinkFacadeTest, SelectionKindAsksTextBeforeTableBeforeFrames) {
  const UIDRef table = doc_.AddTable(story_, 4, 1, 2, {u"ab", u"cd"});
  const UIDRef frame = doc_.AddFrame(PMRect(36, 36, 100, 100));
  struct KindCase {
    const char* name;
    std::function<bool()> select;
    std::int32_t kind;
  };
  const KindCase cases[] = {
      {"nothing",
       [&] {
         Manager()->DeselectAll();
         return true;
       },
       kSelectionKindNone},
      {"range", [&] { return host::SelectText(Manager(), story_, 0, 3); }, kSelectionKindText},
      {"caret in a cell",
       [&] { return host::SelectText(Manager(), story_, doc_.CellStart(table, 0, 1) + 1, 0); },
       kSelectionKindText},
      {"cells", [&] { return host::SelectTableArea(Manager(), table, GridArea(0, 0, 1, 2)); },
       kSelectionKindTable},
      {"frame", [&] { return host::SelectPageItems(Manager(), UIDList(frame)); },
       kSelectionKindFrames},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.select());
    EXPECT_EQ(GetSelectionKind(Manager()), c.kind);
  }
  EXPECT_EQ(GetSelectionKind(nullptr), kSelectionKindNone);
}

TEST_F(LinkFacadeTest, TrimRangeAsksOnlyWithThePreferenceOn) {
  // The selected range 0 to 6 covers two spaces, "ab" and two more spaces. With the preference on
  // it shrinks to start 2, length 2; with it off it stays at 0 and 6.
  const UIDRef story = doc_.AddStory(u"  ab  x\r");
  struct TrimCase {
    std::uint8_t preference;
    std::int32_t start;
    std::int32_t length;
  };
  for (const TrimCase& c : {TrimCase{0, 0, 6}, TrimCase{1, 2, 2}}) {
    // The cast makes the trace print a number; an 8-bit value would be streamed as a character.
    SCOPED_TRACE(int(c.preference));
    Prefs().trimLinkSelection = c.preference;
    ASSERT_TRUE(host::SelectText(Manager(), story, 0, 6));
    std::int32_t start = 0;
    std::int32_t length = 6;
    EXPECT_EQ(TextSelectionTrimRange(Manager(), start, length, 0, 0), 0);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(LinkFacadeTest, SelectionReadersResetTheirOutputsAndKeepTheIncomingError) {
  ASSERT_TRUE(host::SelectText(Manager(), story_, 4, 3));
  // The outputs start with values that differ from the expected ones, so a match proves they were
  // written. Unlike the link readers, these functions fill or reset their outputs even when an
  // error comes in.
  std::int32_t start = 9;
  std::int32_t length = 9;
  UIDRef story;
  EXPECT_EQ(GetTextSelectionRange(Manager(), start, length, story, 7), 7);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(story, story_);
  // A text selection has no cells or frames, so both outputs start non-empty to show that they are
  // really cleared.
  GridArea cells(0, 0, 1, 1);
  EXPECT_EQ(GetSelectedTableCells(Manager(), cells, 7), 7);
  EXPECT_TRUE(cells.IsEmpty());
  EXPECT_LT(cells.topRow, 0);
  UIDList frames(story_);
  EXPECT_EQ(GetSelectedFrameItems(Manager(), frames, 1, 7), 7);
  EXPECT_TRUE(frames.IsEmpty());
  start = 9;
  // Without a manager, the start is still reset to -1, so callers can tell "no selection" from a
  // range starting at 0.
  EXPECT_EQ(GetTextSelectionRange(nullptr, start, length, story, 0), 0);
  EXPECT_EQ(start, -1);
}

// The tag after or before a range, in the current mode only; the data copy never outlives
// the call.
TEST_F(LinkFacadeTest, TextLinkReadersTakeOnlyTheCurrentModesTag) {
  doc_.AddTag(story_, 0, 3, 1, LinkBytes("K1"));
  // A tag of the other mode on "six", after the read position 5. The next-reader must pass over it
  // and report no link, although it is the only tag in that direction.
  host::testing::TextTag pricing;
  pricing.stamp = 2;
  pricing.data = LinkBytes("K2");
  pricing.owner = kOwnerNamePricing;
  pricing.attributeClass = kPricingDataTagTextAttrBoss;
  doc_.AddTag(story_, 8, 3, pricing);
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story_);
  using Reader = std::int32_t (*)(ITextModel*, std::int32_t, std::int32_t, dbLinkRec*,
                                  std::int32_t*, std::int32_t*);
  struct ReadCase {
    const char* name;
    Reader reader;
    std::int32_t start;
    bool withModel;
    std::int32_t result;
    std::int16_t status;
    std::string key;
    std::int32_t outStart;
  };
  // When no tag is found, the status and start are reset to -1. With a null model nothing is
  // written, so the presets 5 and 77 survive.
  const ReadCase cases[] = {
      {"previous: own tag", GetPreviousTextLink, 5, true, 0, 0, "K1", 0},
      {"next: only the other mode's tag", GetNextTextLink, 5, true, kNoTextLink, -1, "", -1},
      {"null model", GetNextTextLink, 0, false, kNoTextLink, 5, "", 77},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    dbLinkRec link{};
    link.status = 5;
    std::int32_t outStart = 77;
    std::int32_t outLength = 77;
    // The live block count must be the same after the call, which shows that the reader released
    // the tag data it copied, whether or not it found a link.
    const std::size_t liveBefore = test_.memory().LiveBlocks();
    EXPECT_EQ(
        c.reader(c.withModel ? model.get() : nullptr, c.start, 0, &link, &outStart, &outLength),
        c.result);
    EXPECT_EQ(test_.memory().LiveBlocks(), liveBefore);
    EXPECT_EQ(link.status, c.status);
    EXPECT_EQ(Field(link.key), c.key);
    EXPECT_EQ(outStart, c.outStart);
  }
}

TEST_F(LinkFacadeTest, InsertTextWithVariableLinkLeavesTheTrailingCharacterUntagged) {
  // tagged is the expected length output. Dropping the trailing character of "xy" leaves 1
  // character tagged; dropping it from "x" leaves nothing to tag, so the output keeps its preset
  // -7.
  struct InsertCase {
    const char16_t* text;
    std::int16_t dropTrailing;
    std::int32_t tagged;
    std::string story;
  };
  const InsertCase cases[] = {
      {u"xy", 1, 1, "xy two six"},
      {u"x", 1, -7, "x two six"},
      {u"xy", 0, 2, "xy two six"},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.story + " " + std::to_string(c.dropTrailing));
    // Each case replaces "one" in the story, so each needs a new document; otherwise the next case
    // would start from already changed text.
    host::testing::DocumentBuilder doc;
    const UIDRef story = doc.AddStory(u"one two six\r");
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    const dbLinkRec link = Link("K1");
    const PMString text{WideString(c.text)};
    std::int32_t outStart = -7;
    std::int32_t outLength = -7;
    EXPECT_EQ(InsertTextWithVariableLink(model.get(), 0, 3, &text, c.dropTrailing, &link, &outStart,
                                         &outLength, 0),
              0);
    EXPECT_EQ(outLength, c.tagged);
    // The last character is the story's closing carriage return, which is cut off before
    // comparing.
    EXPECT_EQ(PMString(std::u16string(model->GetText().substr(0, model->TotalLength() - 1)))
                  .GetUtf8String(),
              c.story);
    dbLinkRec found{};
    std::int32_t tagStart = -1;
    std::int32_t tagLength = -1;
    const std::int32_t read = GetNextTextLink(model.get(), 0, 0, &found, &tagStart, &tagLength);
    EXPECT_EQ(read, c.tagged > 0 ? 0 : kNoTextLink);
    if (c.tagged > 0) {
      EXPECT_EQ(tagLength, c.tagged);
    }
  }
  // With an incoming error the call returns it at once, even though every pointer is null.
  EXPECT_EQ(InsertTextWithVariableLink(nullptr, 0, 1, nullptr, 0, nullptr, nullptr, nullptr, 9), 9);
}

// A caret removes the tag at it whole; a range removes tags from exactly the range.
TEST_F(LinkFacadeTest, RemoveLinksAtACaretTakesTheWholeTag) {
  struct RemoveCase {
    const char* name;
    std::int32_t start;
    std::int32_t length;
    std::int32_t result;
    std::int32_t tagLength;
  };
  // The tag covers 0 to 3. A caret at 1 removes all of it, so no link is found. The range of one
  // character at 1 clears only that character, leaving pieces of length 1 on both sides, and the
  // search from 0 finds the first.
  const RemoveCase cases[] = {
      {"caret", 1, 0, kNoTextLink, -1},
      {"range", 1, 1, 0, 1},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::DocumentBuilder doc;
    const UIDRef story = doc.AddStory(u"one two\r");
    doc.AddTag(story, 0, 3, 1, LinkBytes("K1"));
    ASSERT_TRUE(host::SelectText(Manager(), story, c.start, c.length));
    EXPECT_EQ(TextSelectionRemoveLinks(Manager(), c.start, c.length, 0, 0), 0);
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    dbLinkRec link{};
    std::int32_t start = -1;
    std::int32_t length = -1;
    EXPECT_EQ(GetNextTextLink(model.get(), 0, 0, &link, &start, &length), c.result);
    EXPECT_EQ(length, c.tagLength);
  }
}

// The pull of the selection runs only while the engine error word is 0 and leaves the
// suite's result there.
TEST_F(LinkFacadeTest, PullSelectionReportsThroughTheErrorWord) {
  struct PullCase {
    const char* name;
    bool select;
    EngineErrorWord before;
    EngineErrorWord after;
    std::size_t runs;
  };
  // With the word already at 4 the pull is not run and the 4 stays. With nothing selected there is
  // also no run, but the word remains 0, so that is not reported as an error.
  const PullCase cases[] = {
      {"range", true, 0, 0, 1},
      {"error word set", true, 4, 4, 0},
      {"nothing selected", false, 0, 0, 0},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is replaced for each case, so the run count covers only this pull.
    TheLog() = suite_testing::Log();
    if (c.select)
      ASSERT_TRUE(host::SelectText(Manager(), story_, 0, 3));
    else
      Manager()->DeselectAll();
    Globals().errorWord = c.before;
    PullSelection(Manager());
    EXPECT_EQ(Globals().errorWord, c.after);
    EXPECT_EQ(TheLog().runs.size(), c.runs);
  }
}

// The engine API's selection rows: nothing assigned and 0 without a selection.
TEST_F(LinkFacadeTest, SelectionRowsOfTheEngineApi) {
  const UIDRef frame = doc_.AddFrame(PMRect(36, 36, 100, 100));
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    if (selected)
      ASSERT_TRUE(host::SelectPageItems(Manager(), UIDList(frame)));
    else
      Manager()->DeselectAll();
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    UIDList frames;
    dbLinkRec link{};
    link.status = 5;
    // Both messages share this argument block: slot 0 receives the selected frames and slot 1 the
    // link. The frame list filled by the first message is therefore still in place when the second
    // one reads the link.
    args.slots[0].pointer = &frames;
    args.slots[1].pointer = &link;
    ModuleMessage targets{1, kApiOpSelectionTargetFrames, &caller, &args};
    ModuleApiDispatch(&targets);
    EXPECT_EQ(CallerStatus(&caller), 0);
    EXPECT_EQ(frames.Length(), selected ? 1 : 0);
    ModuleMessage read{1, kApiOpSelectionFrameLink, &caller, &args};
    ModuleApiDispatch(&read);
    EXPECT_EQ(CallerStatus(&caller), 0);
    // A reader: the status is reset whether or not a suite answers.
    EXPECT_EQ(link.status, -1);
  }
}

}  // namespace
