/*
 * Runs the graphic helper and its neighbouring functions on a document built for the test at hand
 * and reads the result back through the host's interfaces. Attribute values travel from the
 * helper's collecting calls through its apply call into a command sequence, and out again by undo.
 * Other tests climb and descend the item hierarchy, follow text threads and ranges, and pin the
 * answers for absent items, modules and utilities. Preferences, run state, a test hook and utility
 * switches are shared beyond a single call, so a test that sets one puts it back.
 */
#include "core/graphic_helper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/item_page_info.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/item_commands.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/links.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"
#include "host/ui/layout_windows.h"
#include "run/run_state.h"
#include "walk/selection_walkers.h"

namespace {

using host::testing::SlugChunk;
using host::testing::SlugTag;

// Packs the two numbers in the machine's own byte order, the first in bytes 0 to 3 and the second
// in 4 to 7. The order is part of the key: (1, 2) and (2, 1) give different bytes, which the
// thread key test relies on.
std::vector<std::uint8_t> ThreadKey(std::int32_t first, std::int32_t second) {
  std::vector<std::uint8_t> bytes(8);
  std::memcpy(bytes.data(), &first, 4);
  std::memcpy(bytes.data() + 4, &second, 4);
  return bytes;
}

// An item without the interface reads as default attributes instead of failing, so comparing two
// reads proves little by itself. The apply test therefore also checks concrete values.
GraphicAttributes AttributesOf(const UIDRef& item) {
  InterfacePtr<IGraphicAttributes> attributes = InstantiateUID<IGraphicAttributes>(item);
  return attributes ? attributes->Get() : GraphicAttributes{};
}

// The story has to be that of a text frame: callers use the returned model without a null check.
InterfacePtr<ITextModel> ModelOf(const UIDRef& story) {
  return InstantiateUID<ITextModel>(story);
}

// GoogleTest builds a new fixture for each test, so items and undo steps do not carry over. The
// session is declared before the document, hence constructed first and destroyed last, and the
// document can count on it for its whole life. The page info test needs a spread at index 1.
class GraphicHelperTest : public ::testing::Test {
 protected:
  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_{2};
};

// Follows one set of values through collect, apply, end of sequence and undo. The helper holds the
// values until ApplyAttributes, which works within the sequence opened here, so the caller's
// sequence decides what counts as one undo step.
TEST_F(GraphicHelperTest, AttributesApplyInsideTheCallersSequenceAndUndoInOneStep) {
  const UIDRef frame = doc_.AddFrame(PMRect(10, 10, 110, 110));
  // Has to come after the frame is added: the test later expects nothing left to undo after a
  // single Undo, which would not hold if adding the frame still counted as a step.
  doc_.Clean();
  IDataBase* database = doc_.database();
  const GraphicAttributes before = AttributesOf(frame);
  {
    // Opened before the helper applies anything and closed before the document is read back. The
    // assertion matters because the same pointer is handed to EndCommandSequence.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    QVLGraphicHelper helper(frame);
    const UID black = helper.GetNamedSwatch("Black", database);
    const UID cyan = helper.GetNamedSwatch("Cyan", database);
    ASSERT_NE(black, kInvalidUID);
    // A known swatch name is not enough: without a database to look in, the lookup answers the
    // invalid UID.
    EXPECT_EQ(helper.GetNamedSwatch("Black", nullptr), kInvalidUID);
    // The values are added in mixed order, tint before colour for both stroke and fill, and all
    // five differ in kind or size. A tint that landed on the wrong side would show as 25 in place
    // of 40.
    helper.AddStrokeTint(40);
    helper.AddFillColor(cyan);
    helper.AddFillTint(25);
    helper.AddStrokeColor(black);
    helper.AddStrokeWeight(3);
    // Nothing changes before the attributes are applied.
    EXPECT_EQ(AttributesOf(frame), before);
    EXPECT_EQ(helper.ApplyAttributes(), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    const GraphicAttributes after = AttributesOf(frame);
    EXPECT_EQ(after.fillColor, cyan);
    EXPECT_EQ(after.strokeColor, black);
    EXPECT_DOUBLE_EQ(after.fillTint.Value(), 25);
    EXPECT_DOUBLE_EQ(after.strokeTint.Value(), 40);
    EXPECT_DOUBLE_EQ(after.strokeWeight.Value(), 3);
  }
  // One Undo must bring back the fill, stroke, both tints and the weight together. If applying had
  // made a step outside the sequence, CanUndo would still be true afterwards.
  ASSERT_TRUE(database->CanUndo());
  EXPECT_TRUE(database->Undo());
  EXPECT_EQ(AttributesOf(frame), before);
  EXPECT_FALSE(database->CanUndo());

  // A helper destroyed without applying leaves the document as it was.
  {
    // The inner scope ends the helper's life with two values still pending; the checks after it
    // show that destruction does not apply them.
    QVLGraphicHelper helper(frame);
    helper.AddFillTint(10);
    helper.AddStrokeWeight(8);
  }
  EXPECT_EQ(AttributesOf(frame), before);
  EXPECT_FALSE(database->CanUndo());
  // Nothing collected: nothing to do, success.
  QVLGraphicHelper idle(frame);
  // Success alone would not show that no empty step was left behind, so the undo state is checked
  // as well.
  EXPECT_EQ(idle.ApplyAttributes(), kSuccess);
  EXPECT_FALSE(database->CanUndo());
}

// The tree is outer(inner(a, b), c). With recursion a nested group is replaced in place by its
// children, giving a, b, c and no entry for inner; without it the direct children inner and c are
// listed as they stand.
TEST_F(GraphicHelperTest, ChildrenAreCollectedInOrderWithOrWithoutRecursion) {
  const UIDRef outer = doc_.AddGroup(PMRect(0, 0, 300, 300));
  const UIDRef inner = doc_.AddGroupTo(outer, PMRect(0, 0, 200, 200));
  const UIDRef a = doc_.AddFrameTo(inner, PMRect(0, 0, 10, 10));
  const UIDRef b = doc_.AddFrameTo(inner, PMRect(20, 0, 30, 10));
  const UIDRef c = doc_.AddFrameTo(outer, PMRect(250, 0, 260, 10));

  UIDList items(doc_.database());
  CollectChildPageItems(outer, &items, 1);
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{a.GetUID(), b.GetUID(), c.GetUID()}));
  // Clearing between calls keeps the earlier result out of the next comparison.
  items.Clear();
  CollectChildPageItems(outer, &items, 0);
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{inner.GetUID(), c.GetUID()}));
  items.Clear();
  // The UID belongs to no item of the document; the list is expected to stay empty.
  CollectChildPageItems(doc_.Ref(UID(99999)), &items, 1);
  EXPECT_TRUE(items.IsEmpty());
}

// Three starting points are resolved: a text column deep inside a text frame, a picture inside its
// frame, and a group. The first two climb to the frame that holds them, and the flag decides
// whether the group stands for itself or drops out.
TEST_F(GraphicHelperTest, ListsResolveToTheirGraphicFrames) {
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 0, 100, 100), u"abc");
  const UIDRef image = doc_.AddFrame(PMRect(200, 0, 300, 100));
  const UIDRef content = doc_.AddContent(image, PMRect(0, 0, 50, 50));
  const UIDRef group = doc_.AddGroup(PMRect(400, 0, 500, 100));
  // A text frame does not hold its columns directly. The multi-column item sits between them, so
  // the column is fetched as the first child of that item.
  InterfacePtr<IHierarchy> columns = InstantiateUID<IHierarchy>(doc_.ColumnsOf(text));
  ASSERT_TRUE(columns && columns->GetChildCount() > 0);
  const UIDRef column = doc_.Ref(columns->GetChildUID(0));

  UIDList items(doc_.database());
  for (const UIDRef& item : {column, content, group}) items.Append(item.GetUID());
  // Resolving rewrites the list in place, so the second call needs its own untouched copy of the
  // starting items.
  UIDList kept = items;
  ResolveToGraphicFrames(&kept, 1);
  EXPECT_EQ(kept.UIDs(), (std::vector<UID>{text.GetUID(), image.GetUID(), group.GetUID()}));
  // Without keeping groups, a group on its layer has no graphic frame above it.
  ResolveToGraphicFrames(&items, 0);
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{text.GetUID(), image.GetUID()}));

  // The search starts above the item given. The content finds its frame, while the frame itself,
  // with no graphic frame around it, gets an invalid reference and not itself.
  EXPECT_EQ(FindEnclosingGraphicFrame(content, 0), image);
  EXPECT_EQ(FindEnclosingGraphicFrame(image, 0), UIDRef());
}

// Builds the thread first, second, third and checks both directions, including the two open ends.
// The middle frame is then duplicated because it has a neighbour on either side that the copy must
// not inherit.
TEST_F(GraphicHelperTest, ThreadedFramesAndADuplicatedThreadedFrame) {
  const UIDRef first =
      doc_.AddTextFrame(PMRect(0, 0, 60, 16), u"one two three four five six seven");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 116));
  const UIDRef third = doc_.AddTextFrame(PMRect(0, 200, 60, 216));
  ASSERT_TRUE(doc_.Thread(first, second));
  ASSERT_TRUE(doc_.Thread(second, third));
  EXPECT_EQ(GetNextThreadedFrame(first), second);
  EXPECT_EQ(GetNextThreadedFrame(second), third);
  EXPECT_EQ(GetPreviousThreadedFrame(third), second);
  EXPECT_EQ(GetNextThreadedFrame(third), UIDRef());
  EXPECT_EQ(GetPreviousThreadedFrame(first), UIDRef());
  // A frame that holds no text has no thread, and the answer is the same invalid reference as at
  // the end of a thread.
  EXPECT_EQ(GetNextThreadedFrame(doc_.AddFrame(PMRect(300, 0, 310, 10))), UIDRef());

  // A copy of a frame of the thread stands alone, with a story of its own.
  Utils<IDuplicateUtils> duplicate;
  ASSERT_TRUE(duplicate);
  // Only the second frame is in the list, so the command has to cut its copy out of the thread.
  InterfacePtr<ICommand> command(duplicate->CreateDuplicateCommand(
      UIDList(second), doc_.SpreadLayer(0), PMPoint(300, 0), kDuplicateOnTop));
  ASSERT_TRUE(command);
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  const UIDRef copy = command->GetItemList().GetRef(0);
  EXPECT_EQ(GetNextThreadedFrame(copy), UIDRef());
  EXPECT_EQ(GetPreviousThreadedFrame(copy), UIDRef());
  EXPECT_NE(doc_.StoryOf(copy), doc_.StoryOf(second));
  PMString shown, copied;
  GetFrameStoryText(copy, &copied, 0, 0);
  // The three threaded frames share one story, and its frame list knows which stretch of text
  // falls in which frame. Looking up the second frame's first column gives the start and length of
  // what that frame shows.
  InterfacePtr<IFrameList> frames(ModelOf(doc_.StoryOf(first))->QueryFrameList());
  ASSERT_TRUE(frames);
  TextIndex start = 0;
  std::int32_t span = 0;
  frames->GetFrameSpan(
      frames->GetFrameIndex(
          InstantiateUID<IMultiColumnTextFrame>(doc_.ColumnsOf(second))->GetFirstColumnUID()),
      &start, &span);
  // Reading goes through the first frame on purpose: the range counts from the start of the shared
  // story, whichever frame of the thread is passed.
  GetFrameStoryText(first, &shown, start, span);
  // Two empty strings would compare equal, so the copy is first required to hold some text.
  EXPECT_FALSE(copied.IsEmpty());
  EXPECT_EQ(copied, shown);
  // Duplicating must leave the original thread linked as it was.
  EXPECT_EQ(GetNextThreadedFrame(second), third);
}

// With eight characters, a length of 0 at start 0 reads the whole text and a negative length reads
// to the end, so (3, -1) gives "defgh". A range is cut at both ends: (-4, 7) covers -4 up to 3 and
// leaves "abc", and (6, 50) leaves "gh". A start at or beyond the end, 8 or 20, falls back to the
// whole text.
TEST_F(GraphicHelperTest, TheTextRangeRule) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 400, 400), u"abcdefgh");  // + final CR
  struct Case {
    std::int32_t start, length;
    std::u16string text;
  };
  for (const Case& c : {Case{0, 0, u"abcdefgh"}, Case{2, 3, u"cde"}, Case{3, -1, u"defgh"},
                        Case{6, 50, u"gh"}, Case{20, -5, u"abcdefgh"}, Case{-4, 7, u"abc"},
                        Case{-2, 4, u"ab"}, Case{8, 1, u"abcdefgh"}}) {
    SCOPED_TRACE(c.start);
    SCOPED_TRACE(c.length);
    // The old content makes a call that leaves the string untouched visible.
    PMString text("stale");
    GetFrameStoryText(frame, &text, c.start, c.length);
    EXPECT_EQ(text, PMString(c.text));
    InterfacePtr<ITextModel> model = ModelOf(doc_.StoryOf(frame));
    PMString same("stale");
    PMRect bounds;
    // Reading by model and reading by frame must follow the same range rule, so every case runs
    // through both.
    GetTextRangeTextAndBounds(model.get(), &same, c.start, c.length, &bounds);
    EXPECT_EQ(same, PMString(c.text));
  }
  // A surrogate pair is one character, joined.
  const UIDRef wide = doc_.AddTextFrame(PMRect(0, 500, 400, 900), u"a\U0001F600b");
  PMString text;
  GetFrameStoryText(wide, &text, 0, 0);
  EXPECT_EQ(text, PMString(std::u16string(u"a\U0001F600b")));
  // What is no text frame gives no text.
  text = PMString("stale");
  GetFrameStoryText(doc_.AddFrame(PMRect(500, 0, 510, 10)), &text, 0, 0);
  EXPECT_TRUE(text.IsEmpty());
}

// The two numbers are a start and an end, not a start and a length: (3, 3) is empty and (2, 4)
// covers "cd".
TEST_F(GraphicHelperTest, TextRangeBoundsCoverTheComposedGlyphs) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 400, 100), u"abcdef");
  InterfacePtr<ITextModel> model = ModelOf(doc_.StoryOf(frame));
  PMRect bounds;
  // Empty: answered 0, nothing extended.
  EXPECT_EQ(GetTextRangeBounds(model.get(), 3, 3, &bounds), 0);
  // The box for an empty range is inverted, its left beyond its right, which lets the first glyph
  // box replace it by plain minimum and maximum. An answer of 0 thus does not by itself mean that
  // the box has an area.
  EXPECT_DOUBLE_EQ(bounds.Left().Value(), 1e6);
  EXPECT_DOUBLE_EQ(bounds.Top().Value(), 1e6);
  EXPECT_DOUBLE_EQ(bounds.Right().Value(), -1e6);
  EXPECT_DOUBLE_EQ(bounds.Bottom().Value(), -1e6);

  PMRect whole, part;
  // The part "cd" has letters on both sides in the same line, so the box of the whole must reach
  // further both left and right.
  EXPECT_EQ(GetTextRangeBounds(model.get(), 0, 6, &whole), 0);
  EXPECT_EQ(GetTextRangeBounds(model.get(), 2, 4, &part), 0);
  EXPECT_LT(whole.Left().Value(), part.Left().Value());
  EXPECT_GT(whole.Right().Value(), part.Right().Value());
  EXPECT_LT(whole.Left().Value(), whole.Right().Value());
  EXPECT_LT(whole.Top().Value(), whole.Bottom().Value());

  // Overset text: the lines end before the range does.
  const UIDRef small = doc_.AddTextFrame(PMRect(0, 200, 20, 215),
                                         u"a long text that cannot fit a tiny frame at all");
  InterfacePtr<ITextModel> overset = ModelOf(doc_.StoryOf(small));
  // One less than the total length leaves out the final paragraph mark. The 20 by 15 frame cannot
  // compose the sentence, and the missing lines are reported by a non-zero answer.
  EXPECT_NE(GetTextRangeBounds(overset.get(), 0, overset->TotalLength() - 1, &bounds), 0);
  EXPECT_NE(GetTextRangeBounds(nullptr, 0, 1, &bounds), 0);
}

// The search answers an index into the list, not a UID, and -1 when no item carries the key.
TEST_F(GraphicHelperTest, ThreadKeysAreFoundInTheVariableDataStore) {
  const UIDRef a = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef b = doc_.AddFrame(PMRect(20, 0, 30, 10));
  const UIDRef c = doc_.AddFrame(PMRect(40, 0, 50, 10));
  UIDList items(doc_.database());
  for (const UIDRef& item : {a, b, c}) items.Append(item.GetUID());
  EXPECT_EQ(FindItemByThreadKey(items, 1, 2), -1);
  // The second item gets a near miss, the same first number with another second one. A search that
  // compared the first number alone would answer 1 for (1, 2) and not 2.
  doc_.SetItemSlug(b, {SlugChunk{SlugTag("zrkK"), ThreadKey(1, 3)}});
  doc_.SetItemSlug(c, {SlugChunk{SlugTag("zrkK"), ThreadKey(1, 2)}});
  EXPECT_EQ(FindItemByThreadKey(items, 1, 2), 2);
  EXPECT_EQ(FindItemByThreadKey(items, 1, 3), 1);
  EXPECT_EQ(FindItemByThreadKey(items, 2, 1), -1);
  // A mark in the pricing store is not a thread key.
  doc_.SetItemSlug(a, {SlugChunk{SlugTag("zrkK"), ThreadKey(1, 2)}}, IID_IPAGEITEMDATASTORE);
  EXPECT_EQ(FindItemByThreadKey(items, 1, 2), 2);
}

// Starts from the one combination that is accepted, an empty graphic frame and one item, and then
// breaks one condition at a time: two items, no item, a frame already filled, and a group as the
// target.
TEST_F(GraphicHelperTest, PasteIntoOnlyAnEmptyGraphicFrameWithOneItem) {
  const UIDRef empty = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef filled = doc_.AddFrame(PMRect(200, 0, 300, 100));
  doc_.AddContent(filled, PMRect(0, 0, 10, 10));
  const UIDRef piece = doc_.AddFrame(PMRect(400, 0, 410, 10));
  UIDList one(piece);
  UIDList two = one;
  two.Append(empty.GetUID());
  EXPECT_NE(CanPasteIntoFrame(empty, one), 0);
  EXPECT_EQ(CanPasteIntoFrame(empty, two), 0);
  EXPECT_EQ(CanPasteIntoFrame(empty, UIDList(doc_.database())), 0);
  EXPECT_EQ(CanPasteIntoFrame(filled, one), 0);
  EXPECT_EQ(CanPasteIntoFrame(doc_.AddGroup(PMRect(0, 300, 10, 310)), one), 0);
}

// The update count serves as the trace of the refresh. It must rise by exactly one for a deletion
// that worked and stay put for one that did not.
TEST_F(GraphicHelperTest, DeletingRefreshesTheFontListOnlyWhenItSucceeded) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  InterfacePtr<IUsedFontList> fonts(doc_.document(), IID_IUSEDFONTLIST);
  ASSERT_TRUE(fonts);
  const std::int32_t before = fonts->GetUpdateCount();
  DeleteItemsAndNotify(doc_.Root(), UIDList(frame));
  EXPECT_FALSE(doc_.database()->IsValidUID(frame.GetUID()));
  EXPECT_EQ(fonts->GetUpdateCount(), before + 1);
  // The item in the list is freshly made and valid, so the invalid first argument alone is what
  // makes this deletion fail.
  DeleteItemsAndNotify(UIDRef(), UIDList(doc_.AddFrame(PMRect(0, 0, 10, 10))));
  EXPECT_EQ(fonts->GetUpdateCount(), before + 1);
}

// Drives one function through its outcomes in turn: module absent, placed during a run, refused by
// the module, and placed outside a run. The record, count and change list are reused, so each step
// is checked against what the one before left.
TEST_F(GraphicHelperTest, AGroupPictureIsPlacedChangedAndRecordedForTheRun) {
  host::testing::FakeModules modules(session_.session());
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  ExtractionRecord record{};
  record.pictureBoxAction = 2;
  record.addPicBoxToGroup = 1;
  record.importPosition = 3;
  // Starts at 9 so that the 0 expected after the first call must have been written by it.
  std::int32_t count = 9;
  UID placed = kInvalidUID;
  // Without the module its gateway's preset comes back and nothing is recorded.
  EXPECT_EQ(VORAPlaceGroupPicture(frame, 2, nullptr, "C:\\a.indd", nullptr, nullptr, nullptr,
                                  &count, &record, &placed),
            kModuleResultAbsent);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(placed, kInvalidUID);

  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 100, 100));
  std::int16_t answer = 0;
  std::string pathSent;
  // Stands in for the module under both opcodes. It writes the group through slot 1, as the caller
  // expects to find its result there, and returns the answer captured by reference, so a later
  // assignment changes what the installed module says.
  auto place = [&](ModuleMessage& message) {
    auto& a = *static_cast<ModuleArgumentBlock*>(message.extra);
    if (message.opcode == kGroupPictureOp57) {
      // Slot 4 is read as a Pascal string, a length byte followed by the text; the path used here
      // has a length byte of 9. It is read for this opcode alone, so a filled pathSent also shows
      // which opcode the call used.
      const auto* text = static_cast<const unsigned char*>(a.slots[4].pointer);
      pathSent.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    *static_cast<UIDRef*>(a.slots[1].pointer) = group;
    return answer;
  };
  auto& module = modules.Install(ModuleInterfaceID(kModuleGroupPicture));
  module.On(kGroupPictureOp56, place);
  module.On(kGroupPictureOp57, place);
  std::vector<UID> changed;
  // The hook is global and captures locals of this test by reference, so it must be taken out
  // before the test ends.
  SetChangeKeysInPageItemForTesting([&](IHierarchy*, ConstStr255Param, std::int16_t scope) {
    EXPECT_EQ(scope, 1);
    changed.push_back(group.GetUID());
    return 0;
  });
  Prefs().changeKeysInGroupPictures = 1;
  // The presence of this list is what stands for a run in progress; the last part of the test
  // resets it to leave the run.
  GetRunState().createdItemsList.emplace(doc_.database());
  EXPECT_EQ(VORAPlaceGroupPicture(frame, 2, nullptr, "C:\\a.indd", nullptr, nullptr, nullptr,
                                  &count, &record, &placed),
            0);
  EXPECT_EQ(pathSent, "C:\\a.indd");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(placed, group.GetUID());
  EXPECT_EQ(changed, std::vector<UID>{group.GetUID()});
  EXPECT_EQ(GetRunState().createdItemsList->UIDs(), std::vector<UID>{group.GetUID()});
  // A failing module's result comes back at once: nothing changed or recorded.
  answer = 17;
  EXPECT_EQ(VORAPlaceGroupPicture(frame, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                  &record, nullptr),
            17);
  // The count is set back to 0 although the previous call left 1, and the change list keeps its
  // single entry from that call.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(changed.size(), 1u);
  // Outside a run nothing is recorded.
  answer = 0;
  GetRunState().createdItemsList.reset();
  // The answer is 0 just as during a run; the count staying 0 is what tells the two apart.
  EXPECT_EQ(VORAPlaceGroupPicture(frame, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                  &record, nullptr),
            0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(VORAPlaceGroupPicture(UIDRef(), 1, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                  &record, nullptr),
            0);
  // The preference and the hook outlive the fixture's locals, so both are put back here.
  Prefs().changeKeysInGroupPictures = 0;
  SetChangeKeysInPageItemForTesting({});
}

// Item page info: the page an item lies on, climbing out of text; -1 on the pasteboard.
TEST_F(GraphicHelperTest, ItemPageInfoNamesThePageSpreadAndDocument) {
  // The added page makes the spread hold two, so the page number within the spread and the page's
  // name in the document differ: the frame at x 700 is on page 2 of its spread but on the page
  // named "3".
  PageItemUtils::NewPage(doc_.Spread(1), 612, 792);
  const UIDRef onSecond = doc_.AddFrame(PMRect(700, 100, 800, 200), 1);
  const UIDRef pasteboard = doc_.AddFrame(PMRect(-300, 10, -200, 20), 1);
  const UIDRef story = doc_.StoryOf(doc_.AddTextFrame(PMRect(10, 10, 300, 300), u"xy", 1));
  // Anchored at text index 1, between the two letters. Its page can be found only by climbing out
  // of the story to the text frame.
  const UIDRef anchored = doc_.AddAnchoredFrame(story, 1, 10, 10);

  struct Case {
    UIDRef item;
    std::int32_t page, spread;
    std::string name;
  };
  // Pages count from 1 within their spread, spreads from 0. An item on no page answers -1 for
  // both, and its page name is empty.
  for (const Case& c :
       {Case{onSecond, 2, 1, "3"}, Case{anchored, 1, 1, "2"}, Case{pasteboard, -1, -1, ""}}) {
    UIDRef item = c.item;
    // The outputs start with wrong values, 7 and "old", so an output that was skipped would fail
    // the comparison. The numbers are unsigned and are cast back to compare with -1.
    std::uint32_t page = 7, spread = 7;
    unsigned char pageName[256] = {3, 'o', 'l', 'd'}, docName[256] = {0};
    std::int16_t master = 5;
    VORAGetItemPageInfo(&item, &page, &spread, pageName, docName, 1, 1, 1, &master);
    EXPECT_EQ(static_cast<std::int32_t>(page), c.page);
    EXPECT_EQ(static_cast<std::int32_t>(spread), c.spread);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pageName + 1), pageName[0]), c.name);
    // The document name is given for the pasteboard item as well, where page and spread are -1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(docName + 1), docName[0]),
              doc_.document()->GetName().GetPlatformString());
    EXPECT_EQ(master, 0);
  }
  // The anchored item is replaced by the frame holding it.
  UIDRef item = anchored;
  VORAGetItemPageInfo(&item, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, nullptr);
  EXPECT_NE(item, anchored);
  EXPECT_EQ(PageItemUtils::GetSpreadUID(item), doc_.Spread(1).GetUID());
  // An invalid item: every output neutral.
  UIDRef none;
  std::uint32_t page = 7;
  unsigned char name[256] = {1, 'x'};
  VORAGetItemPageInfo(&none, &page, nullptr, name, nullptr, 1, 1, 1, nullptr);
  EXPECT_EQ(page, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(name[0], 0);
}

// With a host interface or utility missing each helper gives its neutral answer.
TEST_F(GraphicHelperTest, NeutralAnswersWithAnInterfaceAbsent) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 100, 100), u"abc");
  const UIDRef next = doc_.AddTextFrame(PMRect(0, 200, 100, 300));
  ASSERT_TRUE(doc_.Thread(frame, next));
  const UIDRef empty = doc_.AddFrame(PMRect(300, 0, 400, 100));
  // Pairs a utility to hide with the check that must hold while it is hidden.
  struct Case {
    const char* name;
    InterfaceID utility;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"type utility: no story text", IID_IPAGEITEMTYPEUTILS,
       [&] {
         PMString text("x");
         GetFrameStoryText(frame, &text, 0, 0);
         EXPECT_TRUE(text.IsEmpty());
       }},
      {"graphic-attribute utility: nothing applied", IID_IGRAPHICATTRIBUTEUTILS,
       [&] {
         // Applying still reports success when the utility is missing, so the untouched stroke
         // weight is what shows that nothing was done.
         QVLGraphicHelper helper(empty);
         helper.AddFillTint(20);
         helper.AddStrokeWeight(4);
         EXPECT_EQ(helper.ApplyAttributes(), kSuccess);
         EXPECT_DOUBLE_EQ(AttributesOf(empty).strokeWeight.Value(), 0);
       }},
      {"swatch utility: no swatch", IID_ISWATCHUTILS,
       [&] {
         QVLGraphicHelper helper(empty);
         EXPECT_EQ(helper.GetNamedSwatch("Black", doc_.database()), kInvalidUID);
       }},
      {"layout utility: no page", IID_ILAYOUTUTILS,
       [&] {
         UIDRef item = empty;
         std::uint32_t page = 7, spread = 7;
         VORAGetItemPageInfo(&item, &page, &spread, nullptr, nullptr, 1, 1, 1, nullptr);
         EXPECT_EQ(page, static_cast<std::uint32_t>(-1));
         EXPECT_EQ(spread, static_cast<std::uint32_t>(-1));
       }},
      {"selection utility: nothing to clear", IID_ISELECTIONUTILS, [&] { ClearActiveSelection(); }},
      {"link facade: nothing updated", IID_ILINKFACADE,
       [&] { EXPECT_EQ(UpdateFrameContentLink(empty), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch affects more than this one lookup, so it is turned back before the next case;
    // otherwise a later check could pass because of an earlier case's missing utility.
    host::SetUtilityAbsent(c.utility, true);
    c.check();
    host::SetUtilityAbsent(c.utility, false);
  }
  // Missing items.
  const UIDRef missing = doc_.Ref(UID(99999));
  EXPECT_EQ(GetNextThreadedFrame(missing), UIDRef());
  EXPECT_EQ(FindEnclosingGraphicFrame(missing, 0), UIDRef());
  // A missing item answers 1 here, unlike the 0 expected above for an existing frame when the link
  // facade is absent.
  EXPECT_EQ(UpdateFrameContentLink(missing), 1);
  EXPECT_EQ(CanPasteIntoFrame(missing, UIDList(empty)), 0);
}

}  // namespace
