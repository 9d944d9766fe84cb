/*
 * Checks how frames that carry a rule are collected, evaluated and turned into page marks. A
 * FrameSpec becomes a text frame with its rule, Collect hands the frame's story to
 * CollectActionFrames, which appends to the global ActionFrameList(), and RunActionFrames consumes
 * that list and sets flags in the run state's page index, which Marked() reads back as a string.
 * The list and the run state outlive a single test, so the fixture sets them up and clears them
 * around each one. The page index has to be filled before a run, and filled again wherever earlier
 * marks would blur the result.
 */
#include "links/action_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/slug_store.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/item_commands.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

RuleItem Item(std::int32_t code, const char* arg = "") {
  return RuleItem{code, PMString(arg), 0};
}
// The defaults of FrameSpec: a frame whose case names no rule marks its page when its text is
// blank.
const std::vector<RuleItem> kBlank{Item(kActionCritBlank)};
const std::vector<RuleItem> kMark{Item(kActionMarkPage)};

// No page index is negative, so this value cannot collide with a real page.
constexpr std::int32_t kPasteboard = -1;

// One frame of a case: where it lies (a page, or the pasteboard), its text, columns and
// rule; a frame without criteria and actions carries no rule.
struct FrameSpec {
  std::int32_t page;
  std::u16string text;
  std::vector<RuleItem> crits = kBlank;
  std::vector<RuleItem> actions = kMark;
  std::int32_t columns = 1;
};

class ActionFramesTest : public ::testing::Test {
 protected:
  // The plug-in is attached before anything else, and the page map is allocated before the index
  // is filled. The ASSERTs end the set-up at the first step that fails.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    // Switched off for the run only; alerts are still logged, which is what AlertCount() reads.
    CAlert::SetShowAlerts(false);
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    FillPageIndex(kPages);
  }
  void TearDown() override {
    // doc_ is destroyed only after TearDown, so the list is emptied while the document its entries
    // refer to still exists.
    ActionFrameList().clear();
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    CAlert::SetShowAlerts(true);
  }

  // The page index as a build fills it, one entry per document page (count of them).
  static void FillPageIndex(std::int32_t count) {
    RunState& run = GetRunState();
    // Frees the block of the previous fill, so a test may call this repeatedly. The new entries
    // start without flags, which also wipes the marks of an earlier run.
    DisposePtr(run.pageIndex);
    // At least one entry is allocated, so a count of 0 does not ask for an empty block.
    run.pageIndex = static_cast<PageIndexEntry*>(
        NewPtrClear(std::max(count, 1) * static_cast<std::int32_t>(sizeof(PageIndexEntry))));
    run.pageIndexCount = 0;
    for (std::int32_t p = 0; p < count; ++p)
      run.pageIndex[run.pageIndexCount++] = PageIndexEntry{p, 0, 0, 0, 0};
  }
  // The pages' flags: "1" for a page marked, "-" for one not.
  static std::string Marked() {
    // One character for each index entry, not for each document page: with a one-entry index the
    // string is "-" or "1" even though the document has three pages.
    std::string marks;
    for (std::int32_t p = 0; p < GetRunState().pageIndexCount; ++p)
      marks += GetRunState().pageIndex[p].pageFlags == kActionFramePageFlag ? '1' : '-';
    return marks;
  }

  // A text frame on the page (each page of the document is its own spread) with its rule.
  static UIDRef AddFrame(host::testing::DocumentBuilder& doc, const FrameSpec& spec) {
    // The pasteboard frame lies wholly at negative x, left of the page. It still needs a spread to
    // live on, so the page value -1 becomes spread 0 below.
    const PMRect bounds =
        spec.page == kPasteboard ? PMRect(-400, 36, -250, 136) : PMRect(36, 36, 336, 136);
    const UIDRef frame = doc.AddTextFrame(bounds, spec.text, std::max(spec.page, 0), spec.columns);
    // One non-empty list is enough for a rule: criteria without actions are still stored and
    // collected, while two empty lists leave the frame out of the collection.
    if (!spec.crits.empty() || !spec.actions.empty()) {
      ActionFrameAttrRec rule;
      rule.critList = spec.crits;
      rule.actionList = spec.actions;
      // An ASSERT cannot be used here, as it returns without a value and this function returns a
      // UIDRef.
      EXPECT_EQ(SetActionFrameAttrRec(frame, &rule), 0);
    }
    return frame;
  }
  // Collection goes by story, not by frame: passing one frame of a thread collects the frames with
  // rules of the whole thread.
  static std::int32_t Collect(host::testing::DocumentBuilder& doc, const UIDRef& frame) {
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(doc.StoryOf(frame));
    return CollectActionFrames(model.get());
  }
  std::size_t AlertCount() { return test_.session().Alerts().Log().size(); }

  static constexpr std::int32_t kPages = 3;
  // Declared before doc_, so the session exists when the document is built and is destroyed after
  // it.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{kPages};
};

// The count collected is taken before the run, the marks and the result after it. The defaults
// describe a successful run over a full index of three pages.
struct RunCase {
  const char* name;
  std::vector<FrameSpec> frames;
  std::size_t collected;
  const char* marked;
  std::int32_t result = 0;
  std::int32_t pageIndexCount = 3;
};

TEST_F(ActionFramesTest, FramesAreCollectedEvaluatedAndTheirPagesMarked) {
  // The last case gives the index page 0 only. The frame on page 2 comes first and finds no entry,
  // so the run answers 1 and page 0, next in the list, stays unmarked. The case with actions 3 and
  // 1 shows that the first action decides: a later one does not mark the page.
  const RunCase cases[] = {
      {"three columns collected once", {{0, u"", kBlank, kMark, 3}}, 1, "1--"},
      {"a story emptied by the pull", {{1, u""}}, 1, "-1-"},
      {"spaces, tabs and line breaks", {{0, u" \t\r \n\u2029"}}, 1, "1--"},
      {"a letter is no blank", {{0, u" x "}}, 1, "---"},
      {"a letter among blanks", {{0, u" x "}, {2, u"\t"}}, 2, "--1"},
      {"contains inside a longer text", {{0, u"Big Sale today", {Item(2, "Sale")}}}, 1, "1--"},
      {"contains in other letter case", {{0, u"Big SALE today", {Item(2, "Sale")}}}, 1, "---"},
      {"code 3 as blank", {{0, u"  ", {Item(kActionCritBlankToo)}}}, 1, "1--"},
      {"code 3 on text", {{0, u"a", {Item(kActionCritBlankToo)}}}, 1, "---"},
      {"code 0 and unknown codes", {{0, u"", {Item(0), Item(9)}}}, 1, "---"},
      {"any criterion met", {{0, u"Sale", {Item(1), Item(2, "Sale")}}}, 1, "1--"},
      {"two frames on one page, one met", {{1, u"x"}, {1, u""}}, 2, "-1-"},
      {"first action 2", {{0, u"", kBlank, {Item(2)}}}, 1, "---"},
      {"first action 3", {{0, u"", kBlank, {Item(3), Item(1)}}}, 1, "---"},
      {"first action 4", {{0, u"", kBlank, {Item(4)}}}, 1, "---"},
      {"no actions", {{0, u"", kBlank, {}}}, 1, "---"},
      {"no action frames", {{0, u"", {}, {}}}, 0, "---"},
      {"a frame on no page", {{kPasteboard, u""}, {2, u""}}, 2, "--1"},
      {"a page the page index lacks ends the marking", {{2, u""}, {0, u""}}, 2, "-", 1, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::DocumentBuilder doc(kPages);
    FillPageIndex(c.pageIndexCount);
    // Frames are collected in the order of the case, and the run takes them in that order, on
    // which the last case depends.
    for (const FrameSpec& spec : c.frames) EXPECT_EQ(Collect(doc, AddFrame(doc, spec)), 0);
    EXPECT_EQ(ActionFrameList().size(), c.collected);
    EXPECT_EQ(RunActionFrames(doc.Root()), c.result);
    EXPECT_EQ(Marked(), c.marked);
    // Both tables must be empty after a failed run too, or its entries would leak into the next
    // case.
    EXPECT_TRUE(ActionFrameList().empty());
    EXPECT_TRUE(PageRuleTable().empty());
  }
  // Not even the run that ended with 1 raised an alert.
  EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(ActionFramesTest, AFrameWithoutTextFrameEndsTheEvaluationWithNoPageMarked) {
  EXPECT_EQ(Collect(doc_, AddFrame(doc_, {0, u""})), 0);
  // A plain frame carrying a rule, as if it had been collected.
  const UIDRef plain = doc_.AddFrame(PMRect(36, 200, 136, 300), 1);
  ActionFrameAttrRec rule;
  rule.critList = kBlank;
  rule.actionList = kMark;
  ASSERT_EQ(SetActionFrameAttrRec(plain, &rule), 0);
  // Added directly, since a plain frame has no story through which CollectActionFrames could reach
  // it.
  ASSERT_EQ(CollectActionFrame(plain), 0);
  EXPECT_EQ(Collect(doc_, AddFrame(doc_, {2, u""})), 0);
  ASSERT_EQ(ActionFrameList().size(), 3u);

  EXPECT_EQ(RunActionFrames(doc_.Root()), 1);
  // The frame on page 0 came before the plain one and its criterion was met, yet its page is
  // unmarked: marking starts only once the whole list has been evaluated.
  EXPECT_EQ(Marked(), "---");
  EXPECT_TRUE(ActionFrameList().empty());
}

TEST_F(ActionFramesTest, AThreadedStoryGivesEachFrameAndAnUnparsableRuleEndsItsCollection) {
  const UIDRef first = AddFrame(doc_, {0, u"", {}, {}});
  const UIDRef second = AddFrame(doc_, {1, u""});
  const UIDRef third = AddFrame(doc_, {2, u""});
  ASSERT_TRUE(doc_.Thread(first, second));
  ASSERT_TRUE(doc_.Thread(second, third));
  // The first frame carries no rule; both others are collected, in thread order.
  EXPECT_EQ(Collect(doc_, first), 0);
  ASSERT_EQ(ActionFrameList().size(), 2u);
  EXPECT_EQ(ActionFrameList()[0].item, second);
  EXPECT_EQ(ActionFrameList()[1].item, third);
  EXPECT_EQ(RunActionFrames(doc_.Root()), 0);
  EXPECT_EQ(Marked(), "-11");

  // Two bytes that do not parse as a rule. The second frame comes before the third in the thread,
  // so collection stops with nothing added and one alert logged.
  doc_.SetItemSlug(second, {{kSlugTagActionFrameRules, {'{', 'x'}}});
  EXPECT_EQ(Collect(doc_, first), 1);
  EXPECT_TRUE(ActionFrameList().empty());  // the third is not collected
  EXPECT_EQ(AlertCount(), 1u);
}

TEST_F(ActionFramesTest, AStoryNoFrameShowsCollectsNothing) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(doc_.AddStory(u"free"));
  EXPECT_EQ(CollectActionFrames(model.get()), 0);
  // A null model is an error, whereas a story without frames above is simply nothing to do.
  EXPECT_EQ(CollectActionFrames(nullptr), 1);
  EXPECT_TRUE(ActionFrameList().empty());
  EXPECT_EQ(RunActionFrames(doc_.Root()), 0);
}

// --- Frames of other documents and frames that are gone --------------------------------------

TEST_F(ActionFramesTest, TheFramesOfADocumentAreDroppedWhenItCloses) {
  host::testing::DocumentBuilder other(kPages);
  EXPECT_EQ(Collect(other, AddFrame(other, {0, u""})), 0);
  EXPECT_EQ(Collect(doc_, AddFrame(doc_, {1, u""})), 0);
  ASSERT_EQ(ActionFrameList().size(), 2u);
  ASSERT_EQ(test_.session().Documents().CloseDocument(other.document()), kSuccess);
  // Closing a document removes its own entries and leaves those of the other in place.
  ASSERT_EQ(ActionFrameList().size(), 1u);
  EXPECT_EQ(ActionFrameList()[0].item.GetDataBase(), doc_.database());

  EXPECT_EQ(RunActionFrames(doc_.Root()), 0);
  EXPECT_EQ(Marked(), "-1-");
}

TEST_F(ActionFramesTest, FramesOfAnotherDocumentOrWhoseItemIsGoneAreDroppedUnevaluated) {
  host::testing::DocumentBuilder other(kPages);
  EXPECT_EQ(Collect(other, AddFrame(other, {0, u""})), 0);
  const UIDRef gone = AddFrame(doc_, {1, u""});
  EXPECT_EQ(Collect(doc_, gone), 0);
  EXPECT_EQ(Collect(doc_, AddFrame(doc_, {2, u""})), 0);
  {
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    remove->SetItemList(UIDList(gone));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
  }
  // Deleting the item leaves its entry in the list; it is the run that drops it.
  ASSERT_EQ(ActionFrameList().size(), 3u);
  EXPECT_EQ(RunActionFrames(doc_.Root()), 0);
  // The other document's frame is blank and on page 0, so a mark there would show that it had been
  // evaluated against the wrong document.
  EXPECT_EQ(Marked(), "--1");
  EXPECT_TRUE(ActionFrameList().empty());

  // Run on the other document, the frames of this one go without marking its pages.
  EXPECT_EQ(Collect(doc_, AddFrame(doc_, {0, u""})), 0);
  // Clears the mark the run above left on page 2, so the next check sees only the second run.
  FillPageIndex(kPages);
  EXPECT_EQ(RunActionFrames(other.Root()), 0);
  EXPECT_EQ(Marked(), "---");
  EXPECT_TRUE(ActionFrameList().empty());
}

}  // namespace
