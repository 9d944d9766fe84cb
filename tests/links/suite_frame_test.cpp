/*
 * Selects page items in a document and calls the frame suite fetched from that selection, then
 * reads the outcome back from the document, the out records or the shared log. Walks over frames
 * report to TheLog, so a test that measures several walks replaces the log before each one it
 * wants to see alone. Product mode, engine error word, preferences and allocation limit are shared
 * state: a test sets them just before the call that should feel them. The last tests go past the
 * abstract suite to the layout target itself, to call its filter and its selection extension
 * directly.
 */
#include "links/suite_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/doc/data_stores.h"
#include "host/ids/doc_ids.h"
#include "host/text/text_model.h"
#include "links/chart_tag_rec.h"
#include "links/rule_records.h"
#include "run/run_engine_ops.h"
#include "tests/links/suite_fixture.h"
#include "walk/selection_walkers.h"

namespace {

using suite_testing::TheLog;

class FrameSuiteTest : public suite_testing::SuiteTest {
 protected:
  // The two hooks are set through free functions and so outlive the fixture; an empty argument
  // takes them off again. The allocation limit is lifted before the base teardown, which then runs
  // with memory available even if a test stopped halfway at a failed assertion.
  void TearDown() override {
    SetSelectionCallbacksForTesting(SelectionWalk::kPull, {});
    SetChangeKeysInPageItemForTesting({});
    test_.memory().FailAllocations(std::nullopt);
    suite_testing::SuiteTest::TearDown();
  }

  // The suite is fetched after the selection is made, because it is asked for on behalf of what is
  // selected. A test that selects other items calls this again and uses the new pointer.
  InterfacePtr<IVORASuiteFrame> Select(const UIDList& items) {
    EXPECT_TRUE(host::SelectPageItems(Manager(), items));
    return AbstractSuite<IVORASuiteFrame>();
  }
  // Frames stand side by side with a gap of 2: the first spans 0 to 8, the second 10 to 18. The
  // list keeps the order of creation, so items[1] is the second frame made.
  UIDList Frames(std::int32_t count) {
    UIDList items(doc_.database());
    for (std::int32_t i = 0; i < count; ++i)
      items.Append(doc_.AddFrame(PMRect(10 * i, 0, 10 * i + 8, 8)).GetUID());
    return items;
  }
  // An item without a tag store gives an empty string, just like a store with an empty name, so an
  // expected empty name does not tell the two apart.
  PMString TagName(UID item) {
    InterfacePtr<IItemSlugData> data =
        InstantiateUID<IItemSlugData>(doc_.Ref(item), IID_IFRAMETAGDATA);
    return data ? data->GetName() : PMString();
  }
  // Walker callbacks that log the frames they are given; built with the status given.
  static void LogPulledFrames(std::int32_t status) {
    // The hook receives a factory, and each call of it builds a new pair of callbacks. The status
    // is captured by value, so the factory stays usable after this function has returned.
    SetSelectionCallbacksForTesting(SelectionWalk::kPull, [status] {
      struct Failing : suite_testing::LoggingFrameCallback {
        // The value itself is not kept: any nonzero status takes the same path, so 1 and 5 would
        // give the same callback.
        explicit Failing(std::int32_t s) {
          if (s != 0) BeginConstruction();
        }
      };
      SelectionCallbacks callbacks;
      // Only the frame callback depends on the status; the story callback is built alike in both
      // cases.
      callbacks.frame = std::make_unique<Failing>(status);
      callbacks.story = std::make_unique<suite_testing::LoggingStoryCallback>();
      return callbacks;
    });
  }
  // The frame suite of the layout target, as the selection extension reaches it.
  VORASuiteFrameLayoutCSB* LayoutSuite() {
    // The cast gives null when the target has no such suite or another implementation of it, so a
    // caller checks before use. The pointer returned carries no reference of its own and relies on
    // the target to keep the suite alive.
    IPMUnknown* target = host::SelectionTargetObject(Manager(), kLayoutSelectionTargetBoss);
    InterfacePtr<IVORASuiteFrame> suite(target, IID_IVORASUITEFRAME);
    return dynamic_cast<VORASuiteFrameLayoutCSB*>(suite.get());
  }
};

// --- Frame tags ---------------------------------------------------------------------------------

TEST_F(FrameSuiteTest, FrameTagNamesAreThoseOfItemsWithANamedStore) {
  // Frames 0 and 2 share one name and frame 1 has no store, so one selection covers both equal
  // names and an item to pass over.
  const UIDList items = Frames(3);
  doc_.SetItemSlug(items.GetRef(0), {}, IID_IFRAMETAGDATA, "Alpha");
  doc_.SetItemSlug(items.GetRef(2), {}, IID_IFRAMETAGDATA, "Alpha");
  {
    // Only the untagged item: nothing to name.
    InterfacePtr<IVORASuiteFrame> suite = Select(UIDList(items.GetRef(1)));
    EXPECT_EQ(suite->HasTaggedFrames(), 0);
    EXPECT_EQ(suite->CanApplyFrameTag(), 0);
    // With no store to rename the call answers 1, and the name still reads back empty.
    EXPECT_EQ(suite->SetFrameTagName(PMString("Beta")), 1);
    EXPECT_TRUE(TagName(items[1]).IsEmpty());
  }
  InterfacePtr<IVORASuiteFrame> suite = Select(items);
  EXPECT_EQ(suite->HasTaggedFrames(), 1);
  K2Vector<PMString> names;
  suite->GetFrameTagNames(names);
  // Two stores named Alpha give one entry: the list holds distinct names, not one per frame.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], PMString("Alpha"));
  // The answer is 0 although frame 1 cannot take the name; items with a store are enough for
  // success, and frame 1 gains no tag from it.
  EXPECT_EQ(suite->SetFrameTagName(PMString("Beta")), 0);
  EXPECT_EQ(TagName(items[0]), PMString("Beta"));
  EXPECT_TRUE(TagName(items[1]).IsEmpty());
  EXPECT_EQ(TagName(items[2]), PMString("Beta"));
}

// --- Links and chart tags -----------------------------------------------------------------------

TEST_F(FrameSuiteTest, GetLinkTakesTheFirstLinkedFrameOfTheCurrentMode) {
  const UIDList items = Frames(3);
  InterfacePtr<IVORASuiteFrame> suite = Select(items);
  const dbLinkRec link = Link("K2");
  // The link goes on the second frame, so a read over the whole list has to pass an unlinked frame
  // before it reaches K2.
  EXPECT_EQ(suite->SetLink(UIDList(items.GetRef(1)), 0, &link, 0), 0);
  // SetLink writes to the store of the mode in force. Switching just for this call puts P3 on
  // frame 2 as a pricing link, which the variable data reads below must not see.
  Globals().productMode = kProductModePricing;
  const dbLinkRec priced = Link("P3");
  EXPECT_EQ(suite->SetLink(UIDList(items.GetRef(2)), 0, &priced, 0), 0);
  Globals().productMode = kProductModeVariableData;

  dbLinkRec found{};
  EXPECT_EQ(suite->GetLink(items, 0, &found, 0), 0);
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(Field(found.key), "K2");
  // The pricing mode's link is another store's: none here.
  dbLinkRec none{};
  // Finding no link is not an error: the call answers 0, and the miss is told by status -1 in the
  // record.
  EXPECT_EQ(suite->GetLink(UIDList(items.GetRef(2)), 0, &none, 0), 0);
  EXPECT_EQ(none.status, -1);
  dbLinkRec next{};
  // Frame 1 holds the one link of this mode, so nothing follows it; the pricing link on frame 2
  // does not count as the next.
  EXPECT_EQ(suite->GetNextLink(items, 0, &next, 0), 0);
  EXPECT_EQ(next.status, -1);
  EXPECT_EQ(suite->RemoveLinks(items, 0, 0), 0);
  dbLinkRec removed{};
  EXPECT_EQ(suite->GetLink(items, 0, &removed, 0), 0);
  EXPECT_EQ(removed.status, -1);
}

TEST_F(FrameSuiteTest, ChartTagsAreCopiedAndAFailedCopyEndsWith312) {
  const UIDList items = Frames(2);
  InterfacePtr<IVORASuiteFrame> suite = Select(items);
  lorrinTagRec tag{};
  // tagText starts with its length: 2, then C and T. The comparison further down therefore covers
  // 3 bytes.
  tag.kind = 4;
  tag.tagText[0] = 2;
  tag.tagText[1] = 'C';
  tag.tagText[2] = 'T';
  EXPECT_EQ(suite->SetChartTag(UIDList(items.GetRef(1)), 0, &tag, 0), 0);
  lorrinTagRec read{};
  EXPECT_EQ(suite->GetChartTag(items, 0, &read, 0), 0);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.kind, 4);
  EXPECT_EQ(std::memcmp(read.tagText, tag.tagText, 3), 0);

  // With no allocation allowed the tag cannot be copied, which the call answers with 312. The
  // limit is lifted before reading back, so that the read does not fail for the same reason.
  test_.memory().FailAllocations(0);
  EXPECT_EQ(suite->SetChartTag(UIDList(items.GetRef(0)), 0, &tag, 0), 312);
  test_.memory().FailAllocations(std::nullopt);
  lorrinTagRec first{};
  EXPECT_EQ(suite->GetChartTag(UIDList(items.GetRef(0)), 0, &first, 0), 0);
  // The failed call left nothing behind: the frame reads like one that was never tagged.
  EXPECT_EQ(first.status, -1);
  EXPECT_EQ(suite->RemoveChartTags(items, 0, 0), 0);
  lorrinTagRec gone{};
  EXPECT_EQ(suite->GetChartTag(items, 0, &gone, 0), 0);
  EXPECT_EQ(gone.status, -1);
}

TEST_F(FrameSuiteTest, AnActionFrameRecordThatCannotBeStoredAnswers375) {
  const UIDList items = Frames(1);
  InterfacePtr<IVORASuiteFrame> suite = Select(items);
  ActionFrameAttrRec rec;
  UIDList withStranger = items;
  // This UID belongs to no frame made here. One item that cannot take the record makes the whole
  // call answer the failure code, although the list also holds a valid frame.
  withStranger.Append(UID(987654));
  EXPECT_EQ(suite->SetActionFrameAttrRec(withStranger, 0, &rec, 0), kActionFrameStoreFailed);
  // A null record is accepted and answers 0; the record read back below comes from the call after
  // this one.
  EXPECT_EQ(suite->SetActionFrameAttrRec(items, 0, nullptr, 0), 0);
  EXPECT_EQ(suite->SetActionFrameAttrRec(items, 0, &rec, 0), 0);
  ActionFrameAttrRec read;
  EXPECT_EQ(suite->GetActionFrameAttrRec(items, 0, &read, 0), 0);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(suite->ClearActionFrameAttrRec(items, 0, 0), 0);
  ActionFrameAttrRec cleared;
  EXPECT_EQ(suite->GetActionFrameAttrRec(items, 0, &cleared, 0), 0);
  EXPECT_EQ(cleared.status, -1);
}

// --- Pulls, proofs and key changes
// ----------------------------------------------------------------

struct FramePullCase {
  std::int32_t frames;
  std::uint8_t preference;
  // The progress value that the log must show for the walk, 1 when progress is shown.
  std::uint16_t shown;
};

TEST_F(FrameSuiteTest, PullFramesShowsProgressFromTenFramesWhenThePreferenceIsOn) {
  LogPulledFrames(0);
  // Both conditions are needed: 9 frames are too few even with the preference on, 10 with it off
  // stay silent, and 10 with it on show progress.
  const FramePullCase cases[] = {{9, 1, 0}, {10, 0, 0}, {10, 1, 1}};
  for (const FramePullCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " pref " << int{c.preference});
    host::testing::DocumentBuilder doc;
    UIDList items(doc.database());
    for (std::int32_t i = 0; i < c.frames; ++i)
      items.Append(doc.AddFrame(PMRect(10 * i, 0, 10 * i + 8, 8)).GetUID());
    TheLog() = suite_testing::Log();
    Prefs().showProgress = c.preference;
    InterfacePtr<IVORASuiteFrame> suite = Select(items);
    EXPECT_EQ(suite->PullFrames(items, 1, 0), 0);
    // The walk is set up once for the whole list, not once per frame, and its total counts frames.
    ASSERT_EQ(TheLog().builds.size(), 1u);
    EXPECT_EQ(TheLog().builds[0].progress, c.shown);
    EXPECT_EQ(TheLog().builds[0].total, static_cast<std::uint32_t>(c.frames));
    EXPECT_EQ(TheLog().frames.size(), static_cast<std::size_t>(c.frames));
    // Null means that the pull left no tracker registered in the global once it was done.
    EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);
    EXPECT_EQ(Manager()->GetPageItems(), items);
  }
}

// errorWord is put in place before the calls, and result is what each of the three walks must then
// answer.
struct WalkFailureCase {
  const char* name;
  EngineErrorWord errorWord;
  std::int16_t result;
};

// A walker that fails while the engine error word stays clear has still failed.
TEST_F(FrameSuiteTest, AFailedWalkerIsAFailureEvenWithTheErrorWordClear) {
  const UIDList items = Frames(2);
  // The walks below fail with 1, 2 and 3 of their own, yet these codes are not handed on. With the
  // word clear each failure is answered as 1; with the word at 6 each is answered as 6.
  const WalkFailureCase cases[] = {{"word clear", 0, 1}, {"word set", 6, 6}};
  for (const WalkFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IVORASuiteFrame> suite = Select(items);
    // The three walks fail in different ways: the pull through its callback's construction, the
    // key change through the hook's answer, the proof through the failure set for one frame.
    LogPulledFrames(1);
    Globals().errorWord = c.errorWord;
    EXPECT_EQ(suite->PullFrames(items, 0, 0), c.result);
    EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);

    int calls = 0;
    // The hook refers to the local counter, so it may be called only within this round; the next
    // round installs a new one and TearDown removes the last.
    SetChangeKeysInPageItemForTesting([&calls](IHierarchy*, ConstStr255Param, std::int16_t scope) {
      EXPECT_EQ(scope, 1);
      ++calls;
      return 2;
    });
    unsigned char key[] = {1, 'K'};
    EXPECT_EQ(suite->ChangeKeys(items, 0, key, 0), c.result);
    // Two frames were given but only one call is counted, so the walk stops at the first failure.
    EXPECT_EQ(calls, 1);

    // The log is replaced before the failing frame is set, because a new log would wipe that
    // setting as well.
    TheLog() = suite_testing::Log();
    TheLog().failingFrame = items[0];
    TheLog().frameFailure = 3;
    EXPECT_EQ(suite->ProofFrames(items, 0, 0), c.result);
    // The word is global, so it is cleared here and does not reach whatever runs next.
    Globals().errorWord = 0;
  }
}

TEST_F(FrameSuiteTest, AGroupIsProofedLastChildFirstAndAChildsFailureIsPassedUp) {
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 100, 100));
  const UIDRef first = doc_.AddFrameTo(group, PMRect(0, 0, 10, 10));
  const UIDRef second = doc_.AddFrameTo(group, PMRect(20, 0, 30, 10));
  InterfacePtr<IVORASuiteFrame> suite = Select(UIDList(group));
  EXPECT_EQ(suite->ProofFrames(UIDList(group), 0, 0), 0);
  // The walk goes into the group without logging the group itself, and takes the children in
  // reverse of the order in which they were added.
  EXPECT_EQ(TheLog().frames, (std::vector<UID>{second.GetUID(), first.GetUID()}));

  TheLog() = suite_testing::Log();
  // The child added last is visited first, so making it fail shows that the walk never gets to the
  // other one. Its own code 3 comes out of the suite as 1.
  TheLog().failingFrame = second.GetUID();
  TheLog().frameFailure = 3;
  EXPECT_EQ(suite->ProofFrames(UIDList(group), 0, 0), 1);
  EXPECT_EQ(TheLog().frames, std::vector<UID>{second.GetUID()});
}

// --- Target frames ----------------------------------------------------------------------------

struct TargetCase {
  const char* name;
  // Nonzero lets a selected group stand as its own target; it makes no difference to a text
  // column.
  std::int16_t keepGroups;
  int item;      // 0 top-level group, 1 group in a graphic frame, 2 anchored group, 3 text column
  int expected;  // -1 none, 0 the item itself, 1 its frame
};

TEST_F(FrameSuiteTest, GetTargetFramesResolvesTheSelectionToGraphicFrames) {
  const UIDRef topGroup = doc_.AddGroup(PMRect(0, 0, 50, 50));
  doc_.AddFrameTo(topGroup, PMRect(0, 0, 10, 10));
  const UIDRef holder = doc_.AddFrame(PMRect(100, 0, 200, 100));
  const UIDRef innerGroup = doc_.AddGroupTo(holder, PMRect(0, 0, 50, 50));
  doc_.AddFrameTo(innerGroup, PMRect(0, 0, 10, 10));
  const UIDRef story = doc_.AddStory(u"ab");
  // Anchoring needs a placeholder character in the story. It goes in at index 1, and the group is
  // then anchored at that same index.
  doc_.InsertText(story, 1, std::u16string(1, kTextChar_ObjectReplacementCharacter));
  const UIDRef anchoredGroup = doc_.AddGroup(PMRect(0, 0, 20, 20));
  doc_.AddFrameTo(anchoredGroup, PMRect(0, 0, 10, 10));
  ASSERT_TRUE(StoryUtils::AnchorPageItem(story, anchoredGroup, 1).GetDataBase());
  const UIDRef textFrame = doc_.AddTextFrame(PMRect(0, 200, 100, 300), u"Text\r");
  // items and frames run in parallel and are both indexed by TargetCase::item. An empty entry in
  // frames stands for an item that has no frame to resolve to, and no case asks for it.
  const UIDRef items[] = {topGroup, innerGroup, anchoredGroup, doc_.ColumnsOf(textFrame)};
  const UIDRef frames[] = {UIDRef(), holder, UIDRef(), textFrame};
  const TargetCase cases[] = {
      {"top-level group kept", 1, 0, 0},         {"top-level group dropped", 0, 0, -1},
      {"group in a frame kept", 1, 1, 0},        {"group in a frame to its frame", 0, 1, 1},
      {"anchored group kept", 1, 2, 0},          {"anchored group dropped", 0, 2, -1},
      {"column to its frame, keeping", 1, 3, 1}, {"column to its frame", 0, 3, 1},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IVORASuiteFrame> suite = Select(UIDList(items[c.item]));
    ASSERT_TRUE(suite);
    // The list starts with a UID that no case expects, so a call that appended to it or left it
    // alone would fail the comparison.
    UIDList result(doc_.database(), UID(12345));
    // An item without a target still answers 0; the empty list alone tells that there was nothing
    // to find.
    EXPECT_EQ(suite->GetTargetFrames(result, c.keepGroups), 0);
    const UIDList expected = c.expected < 0    ? UIDList(doc_.database())
                             : c.expected == 0 ? UIDList(items[c.item])
                                               : UIDList(frames[c.item]);
    EXPECT_EQ(result.UIDs(), expected.UIDs());
  }
}

TEST_F(FrameSuiteTest, FilterItemsKeepsOnlyGraphicFrames) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef group = doc_.AddGroup(PMRect(20, 0, 50, 50));
  const UIDRef textFrame = doc_.AddTextFrame(PMRect(0, 200, 100, 300), u"Text\r");
  Select(UIDList(frame));
  VORASuiteFrameLayoutCSB* layout = LayoutSuite();
  ASSERT_NE(layout, nullptr);
  UIDList items(doc_.database());
  for (const UIDRef& item : {frame, group, doc_.ColumnsOf(textFrame), textFrame})
    items.Append(item.GetUID());
  layout->FilterItems(items);
  // The list is filtered in place and keeps its order. The column is dropped rather than turned
  // into its frame; textFrame is there because it was in the list itself. The selection plays no
  // part, as textFrame is not selected.
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{frame.GetUID(), textFrame.GetUID()}));
}

// --- The selection extension ------------------------------------------------------------------

struct DataChangeCase {
  const char* name;
  bool selectedItem;
  // The protocol handed to SelectionDataChanged itself, as opposed to the one inside the command
  // notice.
  PMIID changedProtocol;
  PMIID protocol;
  ICommand::CommandState state;
  bool told;
};

TEST_F(FrameSuiteTest, DoneSlugCommandsOnSelectedItemsTellTheFrameSuitesObservers) {
  const UIDList items = Frames(2);
  Select(UIDList(items.GetRef(0)));
  IPMUnknown* target = host::SelectionTargetObject(Manager(), kLayoutSelectionTargetBoss);
  InterfacePtr<ISelectionExtension> extension(target, IID_ISELECTIONEXTENSION);
  ASSERT_TRUE(extension);
  // The collection is handed over to the caller, so the unique_ptr frees it.
  std::unique_ptr<ProtocolCollection> observed(extension->GetObservedProtocols());
  ASSERT_TRUE(observed);
  EXPECT_EQ(*observed, (ProtocolCollection{IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE}));

  // The first two cases meet all conditions. Each of the others breaks exactly one, so a failing
  // case points at the condition concerned.
  const DataChangeCase cases[] = {
      {"frame tag done", true, IID_ISELECTIONMODELCHANGE, IID_IFRAMETAGDATA, ICommand::kDone, true},
      {"item data done", true, IID_ISELECTIONMODELCHANGE, IID_IPAGEITEMDATASTORE, ICommand::kDone,
       true},
      {"unselected item", false, IID_ISELECTIONMODELCHANGE, IID_IFRAMETAGDATA, ICommand::kDone,
       false},
      {"not done", true, IID_ISELECTIONMODELCHANGE, IID_IFRAMETAGDATA, ICommand::kNotDone, false},
      {"another protocol", true, IID_ISELECTIONMODELCHANGE, IID_IHIERARCHY, ICommand::kDone, false},
      {"another change", true, IID_IFRAMETAGDATA, IID_IFRAMETAGDATA, ICommand::kDone, false},
  };
  for (const DataChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFrameTagCmdBoss));
    // Frame 0 is the selected one, so index 1 gives the command an item outside the selection.
    command->SetItemList(UIDList(items.GetRef(c.selectedItem ? 0 : 1)));
    command->SetCommandState(c.state);
    CommandNotice notice{kFrameTagCmdBoss, c.protocol, command.get()};
    SuiteBroadcastData list;
    // These two entries surround the place where the suite's ID belongs. It must land between
    // them, so an ID simply appended at the end would not match.
    list.push_back({PMIID(0x100), nullptr});
    list.push_back({PMIID(0x7FFFFFF0), nullptr});
    extension->SelectionDataChanged(&list, c.changedProtocol, &notice);
    SuiteBroadcastData expected = {{PMIID(0x100), nullptr}, {PMIID(0x7FFFFFF0), nullptr}};
    if (c.told) expected.insert(expected.begin() + 1, {IID_IVORASUITEFRAME, nullptr});
    EXPECT_EQ(list, expected);
    // Told twice, listed once.
    if (c.told) {
      extension->SelectionDataChanged(&list, c.changedProtocol, &notice);
      EXPECT_EQ(list, expected);
    }
  }
}

}  // namespace
