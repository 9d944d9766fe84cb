/*
 * Runs the layout helpers on a small document in a test session and reads the outcome back through
 * the host's interfaces or from the log of commands that ran. A test builds its frames, groups and
 * stories with the builder, calls one or a few helpers and compares texts, parents, boxes and refs
 * with what it expects. Failures are provoked by telling the session that a command class fails or
 * cannot be created, and the test that set this also clears it. The run state and the clone-flag
 * hook outlive a fixture object, so they are put back after a test.
 */
#include "core/layout_helper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/widget_ids.h"
#include "host/layout/clipboard.h"
#include "host/layout/fonts.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/ui/layout_windows.h"
#include "reports/preflight_clones.h"
#include "run/run_state.h"

namespace {

class LayoutHelperTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well. The created-items list may name items of this test's
  // database and the hook may capture locals of the test body by reference, so neither may reach
  // the next test.
  void TearDown() override {
    GetRunState().createdItemsList.reset();
    SetGetCloneFlagOfItemForTesting(nullptr);
  }

  host::CommandProcessor& Commands() { return session_.session().Commands(); }
  // Classes in the order the commands were logged, counted from the last ClearCommandLog. A test
  // that compares the whole list clears the log right before the call it looks at.
  std::vector<ClassID> LoggedClasses() {
    std::vector<ClassID> classes;
    for (const auto& record : Commands().CommandLog()) classes.push_back(record.commandClass);
    return classes;
  }
  // Looks the story up anew at each call, so it follows a frame that threading has moved to
  // another story. The fallback cannot pass for a real text here, since the expected ones end in a
  // return.
  std::u16string StoryText(const UIDRef& frame) {
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(doc_.StoryOf(frame));
    return model ? std::u16string(model->GetText()) : u"<none>";
  }
  bool Exists(const UIDRef& item) { return doc_.database()->IsValidUID(item.GetUID()); }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_{2};
};

// The new text takes the first character's attributes whatever the story held before: an
// empty story, one character, two, and a longer story.
TEST_F(LayoutHelperTest, SetFrameStoryTextReplacesTheWholeStoryKeepingTheFirstCharactersFormat) {
  struct Case {
    std::u16string before;  // without the final CR; n = its length + 1
  };
  const std::vector<Case> cases = {{u""}, {u"A"}, {u"AB"}, {u"ABCDEFGHI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before.size() + 1));
    const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36, 300, 200), c.before);
    const UIDRef story = doc_.StoryOf(frame);
    // Only character 0 gets 30 points, so finding that size later proves it was taken from there
    // and not from a following character. An empty story has no character to format.
    if (!c.before.empty()) doc_.ApplyRealNumber(story, 0, 1, kTextAttrPointSizeBoss, 30);

    EXPECT_EQ(SetFrameStoryText(frame, PMString(u"new text")), kSuccess);
    EXPECT_EQ(StoryText(frame), u"new text\r");

    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ASSERT_TRUE(chars);
    PMReal size;
    // Index 7 is the last letter of "new text" (letters at 0 to 7, the return at 8), so the size
    // has to cover the new text to its end and not just its first character.
    const bool sized = TextAttributeUtils::GetRealNumber(chars->GetLocalOverrides(7, nullptr),
                                                         kTextAttrPointSizeBoss, &size);
    if (c.before.empty()) {
      EXPECT_FALSE(sized);
    } else {
      ASSERT_TRUE(sized);
      EXPECT_DOUBLE_EQ(size.Value(), 30);
    }
  }
}

// Frame a sits in inner, inner in outer, and b directly in outer. Only outer and lone go into the
// list, so inner must be found by descending into outer.
TEST_F(LayoutHelperTest, UngroupRecursiveDissolvesNestedGroupsAndLeavesOtherItems) {
  const UIDRef outer = doc_.AddGroup(PMRect(0, 0, 300, 300));
  const UIDRef inner = doc_.AddGroupTo(outer, PMRect(0, 0, 100, 100));
  const UIDRef a = doc_.AddFrameTo(inner, PMRect(0, 0, 50, 50));
  const UIDRef b = doc_.AddFrameTo(outer, PMRect(150, 150, 200, 200));
  const UIDRef lone = doc_.AddFrame(PMRect(400, 400, 450, 450));
  UIDList items(outer);
  items.Append(lone.GetUID());

  UngroupRecursive(items);
  EXPECT_FALSE(Exists(outer));
  EXPECT_FALSE(Exists(inner));
  for (const UIDRef& item : {a, b, lone}) {
    ASSERT_TRUE(Exists(item));
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    EXPECT_EQ(hierarchy->GetParentUID(), doc_.SpreadLayer().GetUID());
  }
}

TEST_F(LayoutHelperTest, UngroupRecursiveStopsAtTheFirstFailure) {
  const UIDRef first = doc_.AddGroup(PMRect(0, 0, 100, 100));
  doc_.AddFrameTo(first, PMRect(0, 0, 50, 50));
  const UIDRef second = doc_.AddGroup(PMRect(200, 200, 300, 300));
  doc_.AddFrameTo(second, PMRect(0, 0, 50, 50));
  Commands().SetCommandFailure(kUngroupCmdBoss, kFailure);
  UIDList items(first);
  items.Append(second.GetUID());
  UngroupRecursive(items);
  Commands().ClearCommandFailures();
  EXPECT_TRUE(Exists(first));
  EXPECT_TRUE(Exists(second));
  // Two surviving groups would also be seen if both ungroups had been tried and had failed. The
  // log holds failed commands too, so a count of 1 is what shows the stop after the first.
  std::int32_t ungroups = 0;
  for (ClassID c : LoggedClasses()) ungroups += c == kUngroupCmdBoss;
  EXPECT_EQ(ungroups, 1);
}

// Only an unlocked clone group that is not in the session list is ungrouped.
TEST_F(LayoutHelperTest, UngroupCreatedItemsFiltersByCloneLockAndSessionList) {
  struct Case {
    const char* name;
    bool clone, locked, inSessionList, isGroup, expectUngrouped;
  };
  // The first row meets all conditions and each other row breaks exactly one of them, so a wrong
  // result points to one filter.
  const std::vector<Case> cases = {
      {"unlocked clone", true, false, false, true, true},
      {"no clone", false, false, false, true, false},
      {"locked", true, true, false, true, false},
      {"in session list", true, false, true, true, false},
      {"no group", true, false, false, false, false},
  };
  std::vector<UIDRef> items;
  UIDList created(doc_.database());
  for (const Case& c : cases) {
    const UIDRef item =
        c.isGroup ? doc_.AddGroup(PMRect(0, 0, 100, 100)) : doc_.AddFrame(PMRect(0, 0, 100, 100));
    if (c.isGroup) doc_.AddFrameTo(item, PMRect(0, 0, 10, 10));
    if (c.locked) Utils<ILockUtils>()->SetLockState(UIDList(item), true);
    if (c.inSessionList)
      Utils<ISessionUIDListUtils>()->ListFor(doc_.database()).Append(item.GetUID());
    items.push_back(item);
    created.Append(item.GetUID());
  }
  // Replaces the clone lookup: the position in items equals the position in cases, and an item
  // outside the table, such as a frame inside a group, answers 0. Both vectors are captured by
  // reference, so the hook must not be called once the test body has returned.
  SetGetCloneFlagOfItemForTesting([&](const UIDRef& item) -> std::uint16_t {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == item) return cases[i].clone ? 1 : 0;
    }
    return 0;
  });

  // The clone hook and the items are in place already, so the first row would qualify; what holds
  // the call back is the unset list in the run state.
  VORAUngroupCreatedItems();  // outside a run: nothing
  for (const UIDRef& item : items) EXPECT_TRUE(Exists(item));

  GetRunState().createdItemsList = created;
  VORAUngroupCreatedItems();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(!Exists(items[i]), cases[i].expectUngrouped);
    EXPECT_EQ(IsItemInSessionList(items[i]), cases[i].inSessionList);
  }
  // TearDown does not clear this list, so it is dropped here while its database still exists.
  Utils<ISessionUIDListUtils>()->DropList(doc_.database());
}

TEST_F(LayoutHelperTest, LinkFrameThreadsIntoAnEmptyFrameThreadsAlone) {
  const UIDRef source = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u"Once");
  const UIDRef destination = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u"", 1);
  Commands().ClearCommandLog();
  EXPECT_EQ(LinkFrameThreads(doc_.database(), source.GetUID(), destination.GetUID()), kSuccess);
  // A story with nothing but its return needs no merge, so threading is the one command. The text
  // stays "Once" with a single return, which shows that the destination's own return was not
  // added.
  EXPECT_EQ(LoggedClasses(), std::vector<ClassID>{kThreadTextFramesCmdBoss});
  EXPECT_EQ(doc_.StoryOf(destination), doc_.StoryOf(source));
  EXPECT_EQ(StoryText(destination), u"Once\r");
}

TEST_F(LayoutHelperTest, LinkFrameThreadsIntoAFilledFrameMergesItsStoryFirst) {
  const UIDRef source = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u"Once");
  const UIDRef destination = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u" upon", 1);
  Commands().ClearCommandLog();
  EXPECT_EQ(LinkFrameThreads(doc_.database(), source.GetUID(), destination.GetUID()), kSuccess);
  const std::vector<ClassID> classes = LoggedClasses();
  ASSERT_GE(classes.size(), 2u);
  EXPECT_EQ(classes.back(), kThreadTextFramesCmdBoss);
  EXPECT_EQ(doc_.StoryOf(destination), doc_.StoryOf(source));
  // The destination's text follows the source's, and of the two final returns one is left: "Once"
  // plus " upon" plus one return.
  EXPECT_EQ(StoryText(source), u"Once upon\r");
}

TEST_F(LayoutHelperTest, AFailedThreadRollsTheMergeBackAndSetsTheErrorCode) {
  const UIDRef source = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u"Once");
  const UIDRef destination = doc_.AddTextFrame(PMRect(36, 36, 300, 200), u" upon", 1);
  const UIDRef destinationStory = doc_.StoryOf(destination);
  Commands().SetCommandFailure(kThreadTextFramesCmdBoss, kFailure);
  EXPECT_EQ(LinkFrameThreads(doc_.database(), source.GetUID(), destination.GetUID()), kFailure);
  Commands().ClearCommandFailures();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The thread command fails after the merge has changed the stories, so old texts and the old
  // story ref show that the merge was undone as well.
  EXPECT_EQ(StoryText(source), u"Once\r");
  EXPECT_EQ(doc_.StoryOf(destination), destinationStory);
  EXPECT_EQ(StoryText(destination), u" upon\r");
}

TEST_F(LayoutHelperTest, RecomposeTellsTheOversetAndTextChunksAreCut) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 60, 20), u"many words that cannot fit here");
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(doc_.StoryOf(frame));
  std::uint16_t overset = 7;
  EXPECT_EQ(RecomposeThruTextIndex(model, true, &overset), kSuccess);
  EXPECT_EQ(overset, 1);
  SetFrameStoryText(frame, PMString(u"a"));
  EXPECT_EQ(RecomposeThruTextIndex(model, false, &overset), kSuccess);
  EXPECT_EQ(overset, 0);

  PMString chunk(u"old");
  GetStoryTextChunk(model, 0, 1, &chunk);
  EXPECT_EQ(chunk.GetWideString(), WideString(u"a"));
  // The story is "a" plus its return, so index 1 is the return. It is not handed out: asking for
  // one character there gives an empty chunk.
  GetStoryTextChunk(model, 1, 1, &chunk);
  EXPECT_EQ(chunk.GetWideString(), WideString(u""));
}

TEST_F(LayoutHelperTest, StoryAndFrameReferencesGoBothWays) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 100, 100), u"x");
  UIDRef story, column, back;
  // The flag picks the text that is meant: false for the text inside the frame, true for text
  // running along its path. The last argument receives the frame's column item in the first case
  // and the path text item in the second.
  GetFrameStoryRef(&story, frame, false, &column);
  EXPECT_EQ(story, doc_.StoryOf(frame));
  EXPECT_EQ(column, doc_.ColumnsOf(frame));
  GetStoryFirstFrameRef(&back, story);
  EXPECT_EQ(back, frame);

  const UIDRef spline = doc_.AddFrame(PMRect(0, 200, 100, 300));
  const UIDRef pathText = doc_.AddTextOnPath(spline, u"path");
  GetFrameStoryRef(&story, spline, true, &column);
  EXPECT_EQ(column, pathText);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  ASSERT_TRUE(model);
  EXPECT_EQ(std::u16string(model->GetText()), u"path\r");
}

InterfacePtr<IClipboardController> Clipboard() {
  return InterfacePtr<IClipboardController>(GetExecutionContextSession(), IID_ICLIPBOARDCONTROLLER);
}

// The gate lets a paste through only with one page item on the clipboard and an empty
// graphic frame as target; the last row pastes and aligns the item at the frame's left top.
TEST_F(LayoutHelperTest, PasteGoesOnlyIntoAnEmptyGraphicFrameAndAlignsThePastedItem) {
  const UIDRef source = doc_.AddFrame(PMRect(300, 300, 500, 500));
  const UIDRef image = doc_.AddContent(source, PMRect(20, 30, 80, 90));
  const UIDRef other = doc_.AddFrame(PMRect(500, 500, 550, 550));
  const UIDRef filled = doc_.AddFrame(PMRect(0, 400, 100, 500));
  doc_.AddContent(filled, PMRect(0, 0, 10, 10));
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 600, 100, 700), u"x");
  const UIDRef empty = doc_.AddFrame(PMRect(100, 200, 300, 400));

  struct Case {
    const char* name;
    UIDList copied;  // empty: nothing on the clipboard
    UIDRef target;
    ErrorCode answer;
    bool pasted;
  };
  UIDList two(image);
  two.Append(other.GetUID());
  // The order of the rows matters. The clipboard keeps what an earlier row copied, so the row with
  // nothing to paste comes first. The row that fills the empty frame comes last, because rows
  // before it need that frame still empty.
  const std::vector<Case> cases = {
      {"nothing to paste", UIDList(), empty, kFailure, false},
      {"two items", two, empty, kSuccess, false},
      {"frame with content", UIDList(image), filled, kSuccess, false},
      {"text frame", UIDList(image), text, kSuccess, false},
      {"one item into an empty frame", UIDList(image), empty, kSuccess, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.copied.Length() > 0) {
      ASSERT_EQ(Clipboard()->CopyPageItems(c.copied), kSuccess);
    }
    Commands().ClearCommandLog();
    // A refused target also answers kSuccess, so the answer alone cannot tell whether anything was
    // pasted. The log decides that.
    EXPECT_EQ(PasteClipboardIntoFrame(c.target), c.answer);
    bool pasteRan = false;
    for (const auto& record : Commands().CommandLog()) {
      if (record.commandClass != kPasteCmdBoss) continue;
      pasteRan = true;
      InterfacePtr<IPasteCmdData> data(record.command, IID_IPASTECMDDATA);
      EXPECT_TRUE(data->GetRanInCopyBracket());
    }
    EXPECT_EQ(pasteRan, c.pasted);
  }
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(empty);
  EXPECT_TRUE(data->IsGraphicFrame());
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(empty);
  // One child in total after five rows: an earlier row that had pasted into this frame would show
  // up here.
  ASSERT_EQ(hierarchy->GetChildCount(), 1);
  const UIDRef pasted = doc_.Ref(hierarchy->GetChildUID(0));
  InterfacePtr<IGeometry> content = InstantiateUID<IGeometry>(pasted);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(pasted);
  // Maps the content's own box into the coordinates of the frame holding it. Their origin is the
  // frame's left top, so 0, 0 is expected although the frame was placed at 100, 200.
  const PMRect box = content->GetPathBoundingBox(transform->GetInnerToParentMatrix());
  EXPECT_NEAR(box.Left().Value(), 0, 1e-9);
  EXPECT_NEAR(box.Top().Value(), 0, 1e-9);
}

TEST_F(LayoutHelperTest, RotatingAboutTheCentreTurnsTheOtherWayAndKeepsTheCentre) {
  const UIDRef frame = doc_.AddFrame(PMRect(100, 100, 200, 150));
  Utils<IBoundsUtils> bounds;
  const PMRect before = bounds->GetItemBounds(frame, 0);
  EXPECT_EQ(RotateItemAroundCenter(frame, 30), kSuccess);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(frame);
  EXPECT_NEAR(transform->GetRotationAngle().Value(), -30, 1e-9);
  const PMRect turned = bounds->GetItemBounds(frame, 0);
  // Compares midpoints because the edges do move: turned by 30 degrees, a 100 by 50 frame needs a
  // box of about 111.6 by 93.3, but around the same centre.
  EXPECT_NEAR(((turned.Left() + turned.Right()) / 2).Value(),
              ((before.Left() + before.Right()) / 2).Value(), 1e-9);
  EXPECT_NEAR(((turned.Top() + turned.Bottom()) / 2).Value(),
              ((before.Top() + before.Bottom()) / 2).Value(), 1e-9);
  // The turn adds to the angle already there: -30 plus 30 is 0. Setting the angle outright would
  // give 30.
  EXPECT_EQ(RotateItemAroundCenter(frame, -30), kSuccess);
  EXPECT_NEAR(transform->GetRotationAngle().Value(), 0, 1e-9);
}

TEST_F(LayoutHelperTest, TheFrontViewScrollsToTheNegatedLeftTopOfTheItem) {
  EXPECT_EQ(QueryFrontLayoutView(), nullptr);
  const UIDRef frame = doc_.AddFrame(PMRect(100, 120, 200, 150));
  ASSERT_TRUE(doc_.OpenWindow());
  InterfacePtr<IPMUnknown> view(QueryFrontLayoutView());
  ASSERT_TRUE(view);
  EXPECT_EQ(ScrollViewToItem(view, frame), 1);
  InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
  const PMRect box = Utils<IBoundsUtils>()->GetItemBounds(frame, 0);
  EXPECT_EQ(panorama->GetScrollPoint(), PMPoint(-box.Left(), -box.Top()));
  EXPECT_EQ(ScrollViewToItem(nullptr, frame), 0);
}

TEST_F(LayoutHelperTest, DuplicateGoesIntoTheSameParentUnmovedAndDeleteRemoves) {
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 300, 300));
  const UIDRef frame = doc_.AddFrameTo(group, PMRect(10, 20, 60, 80));
  UID copy = kInvalidUID;
  EXPECT_EQ(DuplicatePageItem(frame, &copy), kSuccess);
  ASSERT_NE(copy, kInvalidUID);
  ASSERT_NE(copy, frame.GetUID());
  // The copy belongs in the group, not on the spread layer, and its box equals the original's, so
  // duplicating adds no offset.
  EXPECT_EQ(InstantiateUID<IHierarchy>(doc_.Ref(copy))->GetParentUID(), group.GetUID());
  Utils<IBoundsUtils> bounds;
  EXPECT_EQ(bounds->GetItemBounds(doc_.Ref(copy), 0), bounds->GetItemBounds(frame, 0));

  EXPECT_EQ(DeletePageItems(doc_.Ref(copy)), kSuccess);
  EXPECT_FALSE(Exists(doc_.Ref(copy)));
  EXPECT_TRUE(Exists(frame));
}

TEST_F(LayoutHelperTest, TheDefaultFontGoesOnTheRangeAndTheAnswerIsAlwaysOne) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 200, 100), u"abcdef");
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(doc_.StoryOf(frame));
  // Start 1 and length 3 cover the characters 1, 2 and 3. The answer is 1 for a null model too, as
  // the end of the test shows, so success is judged by the overrides below.
  EXPECT_EQ(ApplyDefaultFontToRange(model, 1, 3), 1);

  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), IID_IFONTMGR);
  InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName()));
  InterfacePtr<IDocFontMgr> documentFonts =
      InstantiateUID<IDocFontMgr>(doc_.document()->GetDocWorkSpace());
  // Text refers to a family by its UID in this document, so the helper must have entered the
  // default font's family in the document's font table.
  const UID family = documentFonts->FindFontFamilyUID(font->GetFamilyName());
  ASSERT_NE(family, kInvalidUID);
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  for (TextIndex at : {0, 1, 3, 4}) {
    SCOPED_TRACE(at);
    const AttributeBossList overrides = chars->GetLocalOverrides(at, nullptr);
    const bool inRange = at >= 1 && at < 4;
    EXPECT_EQ(overrides.ContainsClass(kTextAttrFontUIDBoss), inRange);
    EXPECT_EQ(overrides.ContainsClass(kTextAttrFontStyleBoss), inRange);
    if (!inRange) continue;
    InterfacePtr<ITextAttrUID> uid(
        overrides.QueryByClassID(kTextAttrFontUIDBoss, IID_ITEXTATTRUID));
    EXPECT_EQ(uid->GetUIDData(), family);
    InterfacePtr<ITextAttrFontStyle> style(
        overrides.QueryByClassID(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE));
    EXPECT_EQ(style->GetFontStyle(), font->GetStyleName());
  }
  EXPECT_EQ(ApplyDefaultFontToRange(nullptr, 0, 1), 1);
}

TEST_F(LayoutHelperTest, TheLayoutHelperShowsAndSavesDocuments) {
  QVLLayoutHelper helper;
  EXPECT_EQ(helper.ProcessDocumentCommand(doc_.Root()), 0);
  Commands().SetCommandFailure(kOpenLayoutCmdBoss, kFailure);
  EXPECT_EQ(helper.ProcessDocumentCommand(doc_.Root()), 1);
  Commands().ClearCommandFailures();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  std::uint16_t saved = 0;
  // Never saved: it has no file to save to.
  EXPECT_EQ(helper.SaveDocumentIfNeeded(doc_.Root(), kSuppressUI, &saved), 1);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  const IDFile file = IDFile::FromUtf8(session_.userFolder() + "/helper.indd");
  ASSERT_EQ(helper.SaveDocumentAs(doc_.Root(), file, kSuppressUI), kSuccess);
  // A change after the save gives the next call something to save; saved then reports 1.
  doc_.AddFrame(PMRect(0, 0, 10, 10));
  EXPECT_EQ(helper.SaveDocumentIfNeeded(doc_.Root(), kSuppressUI, &saved), 0);
  EXPECT_EQ(saved, 1);
}

// Items without the interfaces an operation reaches for give its neutral answer.
TEST_F(LayoutHelperTest, NeutralAnswersWhenAnInterfaceIsAbsent) {
  const UIDRef plain = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 200, 100, 300), u"x");
  UIDRef story, column, frame;
  std::uint16_t overset = 9;

  EXPECT_EQ(SetFrameStoryText(plain, PMString(u"a")), kFailure);
  EXPECT_EQ(SetFrameStoryText(UIDRef(), PMString(u"a")), kFailure);
  GetFrameStoryRef(&story, plain, false, &column);
  EXPECT_EQ(story, UIDRef());
  EXPECT_EQ(column, UIDRef());
  GetFrameStoryRef(&story, text, true, &column);  // no text on its path
  EXPECT_EQ(story, UIDRef());
  GetStoryFirstFrameRef(&frame, plain);
  EXPECT_EQ(frame, UIDRef());
  EXPECT_EQ(RecomposeThruTextIndex(nullptr, true, &overset), kFailure);
  EXPECT_EQ(overset, 9);
  EXPECT_EQ(LinkFrameThreads(doc_.database(), plain.GetUID(), text.GetUID()), kFailure);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(LinkFrameThreads(nullptr, text.GetUID(), text.GetUID()), kFailure);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_FALSE(IsItemInSessionList(plain));
  EXPECT_FALSE(IsItemInSessionList(UIDRef()));
  // Unlike the overset above, which keeps its 9, the chunk is written even without a model: the
  // old text is emptied.
  PMString chunk(u"old");
  GetStoryTextChunk(nullptr, 0, 3, &chunk);
  EXPECT_EQ(chunk.GetWideString(), WideString(u""));

  // Preset to an existing item, so the check below proves that a failed duplicate resets it and a
  // caller cannot mistake the old UID for a copy.
  UID copy = plain.GetUID();
  EXPECT_EQ(DuplicatePageItem(UIDRef(), &copy), kFailure);
  EXPECT_EQ(copy, kInvalidUID);
  EXPECT_EQ(RotateItemAroundCenter(UIDRef(), 30), kFailure);
  EXPECT_EQ(CanPasteIntoFrame(plain, nullptr), 0);
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 10, 10));
  AlignPastedItem(group);  // neither a frame nor content: nothing changes
  EXPECT_EQ(ScrollViewToItem(doc_.document(), plain), 0);  // no scroll interface
  // Here the command object cannot be made at all, as opposed to a command that runs and fails.
  // The helper has to answer kFailure and leave the item in place.
  session_.session().SetCreateObjectFails(kDeletePageItemCmdBoss, true);
  EXPECT_EQ(DeletePageItems(plain), kFailure);
  session_.session().SetCreateObjectFails(kDeletePageItemCmdBoss, false);
  EXPECT_TRUE(Exists(plain));
}

}  // namespace
