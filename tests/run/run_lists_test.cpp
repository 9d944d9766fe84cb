/*
 * Fills the lists a run reports from and checks what they hold: overset frames and texts, document
 * fonts, font, link and text frame problems. Overset and document font entries also go into a
 * common report order, whose entries name a list by its kind and a position in that list, so a
 * report can follow the order of arrival across lists. The last tests cover the resource check,
 * which counts the items a run created and those with links. The lists outlive a test, so the
 * fixture clears them.
 */
#include "run/run_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/module_gateway.h"
#include "core/pstring.h"
#include "core/sibling_modules.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "run/run_checks.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"

namespace {

using host::testing::FakeModules;

class RunListsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    VORAClearOversetTextList();
    VORAClearOversetFrameList();
    VORAClearReportOrderList();
    VORAClearDocumentFontList();
    VORAClearFontProblemList();
    VORAClearLinkProblemList();
    VORAClearTextFrameProblemList();
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
};

// Growth adds half the capacity, rounded down: 4, 6, 9, then 9 + 4 = 13 and 13 + 6 = 19. The steps
// stop at the fill levels where the room has just been outgrown, and at 4, where it is exactly
// full.
TEST_F(RunListsTest, TheReportOrderLeavesItsInlineRoomAtTheFifthEntryAndGrowsByHalf) {
  ReportOrderList list;
  struct Step {
    std::uint32_t count, capacity;
    bool onHeap;
  };
  const Step steps[] = {{1, 4, false}, {4, 4, false},  {5, 6, true},
                        {7, 9, true},  {10, 13, true}, {14, 19, true}};
  std::uint32_t added = 0;
  for (const Step& step : steps) {
    while (added < step.count) {
      // Kinds go round 1, 2, 3 and the index counts on, so each entry can be told from its
      // neighbours and checked after the moves.
      list.Append({added % 3 + 1, added});
      ++added;
    }
    SCOPED_TRACE(step.count);
    EXPECT_EQ(list.Count(), step.count);
    EXPECT_EQ(list.Capacity(), step.capacity);
    EXPECT_EQ(list.OnHeap(), step.onHeap);
  }
  // Every entry kept its place through the moves.
  for (std::uint32_t i = 0; i < added; ++i) {
    EXPECT_EQ(list.At(i).kind, i % 3 + 1);
    EXPECT_EQ(list.At(i).index, i);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Capacity(), 19u);  // the room stays
}

// Frame and text entries are added in turn, so the order list has to interleave two lists that
// each count from 0.
TEST_F(RunListsTest, OversetEntriesAreListedInArrivalOrderAcrossBothLists) {
  const UIDRef a = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef b = doc_.AddFrame(PMRect(20, 0, 30, 10));
  VORAAddOversetFrameEntry(a, 1);
  const std::string path = "C:\\art\\Größe.tif";  // UTF-8, as the pulls give it
  VORAAddOversetTextEntry(b, 2, path.data(), static_cast<std::uint32_t>(path.size()));
  VORAAddOversetFrameEntry(b, 3);
  // The length decides and not the pointer: the path is passed here too, but none of it is taken.
  VORAAddOversetTextEntry(a, 4, path.data(), 0);  // a length of 0 gives no text

  ASSERT_EQ(OversetFrameList().size(), 2u);
  ASSERT_EQ(OversetTextList().size(), 2u);
  EXPECT_EQ(OversetFrameList()[0].item, a);
  EXPECT_EQ(OversetFrameList()[1].number, 3u);
  EXPECT_TRUE(OversetFrameList()[0].text.IsEmpty());
  EXPECT_EQ(OversetTextList()[0].text.GetUtf8String(), path);
  EXPECT_TRUE(OversetTextList()[1].text.IsEmpty());
  EXPECT_TRUE(OversetTextList()[0].label.IsEmpty());  // no scripting module

  const ReportOrderList& order = RunReportOrderList();
  ASSERT_EQ(order.Count(), 4u);
  // Kind 2 is the overset frame list and 3 the overset text list. The indexes 0, 0, 1, 1 are
  // positions within each list, not in the report order.
  const std::uint32_t kinds[] = {2, 3, 2, 3};
  const std::uint32_t indexes[] = {0, 0, 1, 1};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(order.At(i).kind, kinds[i]);
    EXPECT_EQ(order.At(i).index, indexes[i]);
  }
  // Clearing one list must leave the entries of the other alone.
  EXPECT_EQ(VORAClearOversetFrameList(), 1);
  EXPECT_TRUE(OversetFrameList().empty());
  EXPECT_EQ(OversetTextList().size(), 2u);
}

// The entry is made for the columns item inside the text frame, but both the list and the question
// to the scripting module use the graphic frame around it.
TEST_F(RunListsTest, ATextFrameIsListedUnderItsGraphicFrameWithTheLabelTheScriptingModuleGives) {
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 100, 100), u"overset text", 0, 1);
  const UIDRef columns = doc_.ColumnsOf(frame);
  FakeModules modules(test_.session());
  UIDRef asked;
  // The fake answers the label request through the argument block: slot 0 points to the item asked
  // about, slot 1 to the buffer that receives the label as a Pascal string.
  modules.Install(ModuleInterfaceID(kModuleScripting))
      .On(kScriptingOpItemLabel, [&](ModuleMessage& message) {
        const auto& arguments = *static_cast<ModuleArgumentBlock*>(message.extra);
        asked = *static_cast<const UIDRef*>(arguments.slots[0].pointer);
        PStrCopy(static_cast<StringPtr>(arguments.slots[1].pointer), PStr("Price box"));
        return 0;
      });
  VORAAddOversetFrameEntry(columns, 7);
  ASSERT_EQ(OversetFrameList().size(), 1u);
  EXPECT_EQ(OversetFrameList()[0].item, frame);
  EXPECT_EQ(asked, frame);
  EXPECT_EQ(OversetFrameList()[0].label.GetPlatformString(), "Price box");
}

// Only the document fonts and the overset frame enter the report order. Missing fonts, link
// problems and text frame problems are kept in their lists alone, so seven additions give three
// order entries.
TEST_F(RunListsTest, ResourceFindingsAreListedAndClearedListByList) {
  VORAAddDocumentFontEntry(PMString("Minion Pro"), PMString("1"), 2, 0);
  VORAAddOversetFrameEntry(doc_.AddFrame(PMRect(0, 0, 10, 10)), 4);
  VORAAddDocumentFontEntry(PMString("Myriad"), PMString("2"), 1, 1);
  VORAAddMissingFontEntry(PStr("Gill Sans"), PStr("3"), 0, 1);
  // Null stands for no page and must give an empty page name.
  VORAAddMissingFontEntry(PStr("Futura"), nullptr, 0, 1);
  VORAAddLinkProblemEntry(PStr("logo.tif"), PStr("4"), 3, 0);
  VORAAddTextFrameProblemEntry(PStr("5"));

  // Fonts take their place in the report order between the overset entries.
  const ReportOrderList& order = RunReportOrderList();
  ASSERT_EQ(order.Count(), 3u);
  EXPECT_EQ(order.At(0).kind, kReportOrderDocumentFont);
  EXPECT_EQ(order.At(1).kind, kReportOrderOversetFrame);
  EXPECT_EQ(order.At(2).kind, kReportOrderDocumentFont);
  EXPECT_EQ(order.At(2).index, 1u);

  ASSERT_EQ(FontProblemList().size(), 2u);
  EXPECT_EQ(FontProblemList()[0].text.GetUtf8String(), "Gill Sans");
  EXPECT_EQ(FontProblemList()[0].pageName.GetUtf8String(), "3");
  EXPECT_TRUE(FontProblemList()[1].pageName.empty());
  ASSERT_EQ(TextFrameProblemList().size(), 1u);
  // The call passed only a page, so the text of the entry is supplied by the list code.
  EXPECT_FALSE(TextFrameProblemList()[0].text.empty());
  EXPECT_EQ(TextFrameProblemList()[0].pageName.GetUtf8String(), "5");

  ResourceCheckCounts()[0] = 3;
  ResourceCheckCounts()[1] = 1;
  // These functions share one signature and each answers 1, so they can be run in a loop.
  for (auto clear : {VORAClearDocumentFontList, VORAClearFontProblemList, VORAClearLinkProblemList,
                     VORAClearTextFrameProblemList, VORAClearResourceCheckCounts}) {
    EXPECT_EQ(clear(), 1);
  }
  EXPECT_TRUE(DocumentFontList().empty());
  EXPECT_TRUE(FontProblemList().empty());
  EXPECT_TRUE(LinkProblemList().empty());
  EXPECT_TRUE(TextFrameProblemList().empty());
  EXPECT_EQ(ResourceCheckCounts()[0] + ResourceCheckCounts()[1], 0u);
}

// Without a usable document the check does nothing and reports success; only an error handed in
// comes back.
TEST_F(RunListsTest, TheResourceCheckHandsAnErrorOnAndNeedsADocument) {
  const UIDRef document = doc_.Root();
  EXPECT_EQ(VORACheckDocumentResources(&document, 0, 0, 5), 5);
  EXPECT_EQ(VORACheckDocumentResources(nullptr, 0, 0, 0), 0);
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  EXPECT_EQ(VORACheckDocumentResources(&frame, 0, 0, 0), 0);  // not a document
}

// Of the items the run created, groups and text frames are examined for links.
TEST_F(RunListsTest, TheResourceCheckCountsCreatedItemsAndThoseWithLinks) {
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 50, 50));
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 60, 50, 90), u"static");
  const UIDRef frame = doc_.AddFrame(PMRect(60, 0, 90, 30));
  // The plain frame is said to have links as well, yet only the group is counted below, because a
  // plain frame is never asked about. The text frame is asked about and has none.
  SetDocumentHasLinksForTesting([&](const UIDRef* item, std::uint8_t* hasLinks) {
    *hasLinks = *item == group || *item == frame ? 1 : 0;
  });
  // The list needs the database its UIDs belong to, so it is created in place before the items are
  // added.
  GetRunState().createdItemsList.emplace(doc_.database());
  for (const UIDRef& item : {group, text, frame})
    GetRunState().createdItemsList->Append(item.GetUID());
  const UIDRef document = doc_.Root();
  EXPECT_EQ(VORACheckDocumentResources(&document, 0, 0, 0), 0);
  EXPECT_EQ(ResourceCheckCounts()[0], 3u);
  EXPECT_EQ(ResourceCheckCounts()[1], 1u);

  GetRunState().createdItemsList.reset();
  // Without a list the counts go back to 0 instead of keeping the 3 and 1 of the previous check.
  EXPECT_EQ(VORACheckDocumentResources(&document, 0, 0, 0), 0);
  EXPECT_EQ(ResourceCheckCounts()[0] + ResourceCheckCounts()[1], 0u);
  // The function refers to locals of this test, so it has to be removed before they go out of
  // scope.
  SetDocumentHasLinksForTesting({});
}

}  // namespace
