/*
 * Checks the geometry queries on page items: bounds, rotation, overhang, owner, page and
 * pasteboard side, and the lookups of pages and master spreads. Tests place items with known boxes
 * in a small built document and compare the answers with numbers worked out by hand. The same item
 * is measured in its parent, its page, its spread or the pasteboard, so most expected values
 * differ just by an offset. Output variables usually start with odd values, which shows whether a
 * call wrote to them or left them alone. The overhang limits live in the shared globals, so the
 * fixture clears them before and after each test.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/engine_globals.h"
#include "core/item_page_info.h"
#include "host/base/pm_geometry.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_utils.h"
#include "host/ui/layout_windows.h"
#include "tests/core/pstr.h"

namespace {

// Fixed point with 16 fraction bits, the form in which the overhang limits are stored: 10 points
// become 655360. The result fits only while the size stays below 32768 points.
constexpr std::int32_t Fixed(double points) {
  return static_cast<std::int32_t>(points * 65536);
}

// Takes the edges as left, top, right, bottom. The allowance of 1e-9 is finer than the 0.5e-8
// offsets used below, so an offset the engine should swallow still fails here if it leaks through.
void ExpectRect(const PMRect& actual, double left, double top, double right, double bottom) {
  EXPECT_NEAR(actual.Left().Value(), left, 1e-9);
  EXPECT_NEAR(actual.Top().Value(), top, 1e-9);
  EXPECT_NEAR(actual.Right().Value(), right, 1e-9);
  EXPECT_NEAR(actual.Bottom().Value(), bottom, 1e-9);
}

// Three spreads; the second has two pages side by side (612 points wide each), so the
// document's pages are spread 0 page 0, spread 1 pages 0 and 1, spread 2 page 0.
class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& limit : Globals().overhangLimits) limit = 0;
    // The added page covers 612 to 1224 across in spread coordinates, which is why many tests
    // subtract 612.
    PageItemUtils::NewPage(doc_.Spread(1), 612, 792);
  }
  void TearDown() override {
    for (auto& limit : Globals().overhangLimits) limit = 0;
  }

  // Puts an item straight on the spread's layer with a matrix of its own, for cases that need
  // scaling or rotation and not just a box.
  UIDRef AddItem(const PMRect& inner, const PMMatrix& matrix, std::int32_t spread = 0) {
    return doc_.Ref(
        PageItemUtils::NewPageItem(doc_.SpreadLayer(spread), kSplineItemBoss, inner, matrix));
  }

  host::testing::TestSession session_;
  // Declared after the session, so it is built once the session exists and destroyed before it.
  host::testing::DocumentBuilder doc_{3};
};

TEST_F(GeometryTest, BoundsFollowScalingRotationGroupsAndTheSpreadsPlaceOnThePasteboard) {
  // Scaled: 10 x 10 becomes 20 x 30 at (100, 50).
  const UIDRef scaled = AddItem(PMRect(0, 0, 10, 10),
                                PMMatrix::Scaling(2, 3).Concat(PMMatrix::Translation(100, 50)), 2);
  PMRect box;
  GetItemBoundsInParent(&box, scaled);
  ExpectRect(box, 100, 50, 120, 80);
  GetItemPasteboardBounds(scaled, &box);
  // Spreads are stacked down the pasteboard one stride apart, so spread 2 adds two strides to the
  // vertical edges and nothing to the horizontal ones.
  ExpectRect(box, 100, 2 * kSpreadPasteboardStride + 50, 120, 2 * kSpreadPasteboardStride + 80);

  // A quarter turn counter-clockwise lays 10 x 20 on its side above the origin.
  const UIDRef turned =
      AddItem(PMRect(0, 0, 10, 20), PMMatrix().Rotate(90).Concat(PMMatrix::Translation(100, 100)));
  GetItemBoundsInParent(&box, turned);
  // With y pointing down, the turn takes the corner (10, 20) to (20, -10). Moved by 100 each way,
  // the box runs from 100 to 120 across and from 90 to 100 down.
  ExpectRect(box, 100, 90, 120, 100);

  // A frame in a group on the second page of spread 1: parent bounds are the group's.
  const UIDRef group = doc_.AddGroup(PMRect(700, 100, 900, 300), 1);
  const UIDRef inGroup = doc_.AddFrameTo(group, PMRect(10, 20, 50, 60));
  GetItemBoundsInParent(&box, inGroup);
  ExpectRect(box, 10, 20, 50, 60);
  GetItemBoundsInPage(&box, inGroup);
  // The group starts at 700 - 612 = 88 on its page, so the frame's left edge is 88 + 10 = 98. The
  // top is 100 + 20 = 120.
  ExpectRect(box, 700 - 612 + 10, 120, 700 - 612 + 50, 160);
  GetItemPasteboardBounds(inGroup, &box);
  ExpectRect(box, 710, kSpreadPasteboardStride + 120, 750, kSpreadPasteboardStride + 160);
}

TEST_F(GeometryTest, MissingItemsGiveTheNeutralAnswers) {
  const UIDRef missing = doc_.Ref(UID(9999));
  PMRect box(1, 2, 3, 4);
  // Unlike the two calls below, which clear the box, this one does not touch it. A caller has to
  // give the box a known value first.
  GetItemPasteboardBounds(missing, &box);
  ExpectRect(box, 1, 2, 3, 4);  // left as it was
  GetItemBoundsInParent(&box, missing);
  ExpectRect(box, 0, 0, 0, 0);
  box = PMRect(1, 2, 3, 4);
  GetItemBoundsInPage(&box, UIDRef());
  ExpectRect(box, 0, 0, 0, 0);

  // A spread has no parent item, so it has no bounds in a parent either.
  box = PMRect(1, 2, 3, 4);
  GetItemBoundsInParent(&box, doc_.Spread(0));
  ExpectRect(box, 0, 0, 0, 0);

  double angle = 5;
  GetItemRotation(&angle, missing);
  EXPECT_EQ(angle, 0);
  UID page = UID(7);
  GetItemPageUID(&page, missing);
  EXPECT_EQ(page, kInvalidUID);
  UIDRef owner = doc_.Spread(0);
  GetItemOwnerRef(&owner, missing);
  EXPECT_EQ(owner, UIDRef());
  EXPECT_FALSE(IsSplineItem(missing));
}

// The item's matrix takes the rectangle (5, 5, 10, 20) to (10, 10, 20, 40) by scaling and then to
// (710, 20, 720, 50) by moving. That is space 3, the spread. Space 1 leaves it in the item's own
// coordinates, space 2 takes off the 612 of the first page, and space 4 adds the spread's stride.
TEST_F(GeometryTest, TransformItemRectMovesIntoEachSpace) {
  // Scaled by 2 and placed at (700, 10) on spread 1, so on its second page.
  const UIDRef item = AddItem(PMRect(0, 0, 50, 50),
                              PMMatrix::Scaling(2, 2).Concat(PMMatrix::Translation(700, 10)), 1);
  struct Case {
    std::int32_t space;
    double left, top, right, bottom;
  };
  const double y = kSpreadPasteboardStride;
  for (const Case& c : {Case{1, 5, 5, 10, 20}, Case{2, 98, 20, 108, 50}, Case{3, 710, 20, 720, 50},
                        Case{4, 710, y + 20, 720, y + 50}}) {
    SCOPED_TRACE(c.space);
    // The rectangle is both input and output, so each case needs a new one.
    PMRect rect(5, 5, 10, 20), copy;
    double l = 0, t = 0, r = 0, b = 0;
    // The edge outputs come in the order left, right, top, bottom, unlike the order used by the
    // rectangles.
    EXPECT_EQ(TransformItemRect(c.space, item, &rect, &copy, &l, &r, &t, &b), 0);
    ExpectRect(rect, c.left, c.top, c.right, c.bottom);
    ExpectRect(copy, c.left, c.top, c.right, c.bottom);
    EXPECT_NEAR(l, c.left, 1e-9);
    EXPECT_NEAR(t, c.top, 1e-9);
    EXPECT_NEAR(r, c.right, 1e-9);
    EXPECT_NEAR(b, c.bottom, 1e-9);
  }
  // The edge outputs are optional.
  PMRect rect(5, 5, 10, 20), copy;
  EXPECT_EQ(TransformItemRect(3, item, &rect, &copy, nullptr, nullptr, nullptr, nullptr), 0);
  ExpectRect(copy, 710, 20, 720, 50);
}

TEST_F(GeometryTest, TransformItemRectWritesNothingForNoSpaceOrAFailure) {
  const UIDRef item = doc_.AddFrame(PMRect(10, 10, 20, 20));
  struct Case {
    std::int32_t space;
    UIDRef item;
    std::int16_t answer;
  };
  // Space 0 is accepted and answers 0, yet writes nothing either, so an answer of 0 does not mean
  // that the outputs were filled. Unknown spaces, a missing item and a spread asked for page space
  // answer 1.
  for (const Case& c : {Case{0, item, 0}, Case{5, item, 1}, Case{-1, item, 1},
                        Case{3, doc_.Ref(UID(9999)), 1}, Case{2, doc_.Spread(0), 1}}) {
    SCOPED_TRACE(c.space);
    PMRect rect(1, 2, 3, 4), copy(5, 6, 7, 8);
    double l = -1, t = -1, r = -1, b = -1;
    EXPECT_EQ(TransformItemRect(c.space, c.item, &rect, &copy, &l, &r, &t, &b), c.answer);
    ExpectRect(rect, 1, 2, 3, 4);
    ExpectRect(copy, 5, 6, 7, 8);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(b, -1);
  }
}

// A turn of 30 degrees is answered as 360 - 30 = 330, and uneven scaling before the turn does not
// change that. A turn of 0.5e-8 counts as none: it has to come back as 0 and not as a value just
// short of 360.
TEST_F(GeometryTest, RotationIsAnsweredTheOtherWayRound) {
  struct Case {
    PMMatrix matrix;
    double angle;
  };
  for (const Case& c :
       {Case{PMMatrix().Rotate(30), 330}, Case{PMMatrix(), 0}, Case{PMMatrix().Rotate(-30), -30},
        Case{PMMatrix::Scaling(2, 3).Concat(PMMatrix().Rotate(30)), 330},
        Case{PMMatrix().Rotate(0.5e-8), 0}}) {
    const UIDRef item = AddItem(PMRect(0, 0, 10, 10), c.matrix);
    double angle = -1;
    GetItemRotation(&angle, item);
    EXPECT_NEAR(angle, c.angle, 1e-6);
  }
}

TEST_F(GeometryTest, OverhangBeyondThePageHonoursTheMarginsAndTheTolerance) {
  const UIDRef item = doc_.AddFrame(PMRect(-10, -5, 620, 800));
  PMRect overhang(9, 9, 9, 9);
  GetItemOverhangBeyondPage(&overhang, item);
  // The overhang is a distance for each edge, not a box: 10 to the left, 5 above, 620 - 612 = 8 to
  // the right and 800 - 792 = 8 below.
  ExpectRect(overhang, 10, 5, 8, 8);

  // Margins of 10 and 5 points make the page 15 points wider, 2 and 3 make it 5 higher; the
  // box grows from its left top corner.
  auto& limits = Globals().overhangLimits;
  limits[0] = Fixed(10);
  limits[1] = Fixed(5);
  limits[2] = Fixed(2);
  limits[3] = Fixed(3);
  GetItemOverhangBeyondPage(&overhang, item);
  // The box is now 627 by 797. The right edge at 620 lies inside it, the bottom passes it by 800 -
  // 797 = 3, and the left and top overhangs stay as they were.
  ExpectRect(overhang, 10, 5, 0, 3);

  // An edge within the tolerance of the page's edge does not reach past it.
  for (auto& limit : limits) limit = 0;
  GetItemOverhangBeyondPage(&overhang, doc_.AddFrame(PMRect(-0.5e-8, 0, 612 + 0.5e-8, 792)));
  ExpectRect(overhang, 0, 0, 0, 0);
  GetItemOverhangBeyondPage(&overhang, doc_.AddFrame(PMRect(-2e-8, 0, 100, 100)));
  // Once past the tolerance, the whole distance is reported and not just the part above the
  // tolerance.
  EXPECT_NEAR(overhang.Left().Value(), 2e-8, 1e-12);

  // An item on the second page of a spread is measured against that page.
  GetItemOverhangBeyondPage(&overhang, doc_.AddFrame(PMRect(1000, 10, 1300, 20), 1));
  ExpectRect(overhang, 0, 0, 1300 - 1224, 0);
}

TEST_F(GeometryTest, OverhangBeyondTheInsetMeasuresAgainstABoxAboutThePageCentre) {
  auto& limits = Globals().overhangLimits;
  struct Case {
    double width, height;
    PMRect item;
    double left, top, right, bottom;
  };
  // The page is 612 x 792, its centre (306, 396).
  for (const Case& c : {Case{0, 0, PMRect(300, 390, 310, 400), 6, 6, 4, 4},
                        Case{100, 200, PMRect(200, 300, 400, 400), 56, 0, 44, 0},
                        Case{700, 800, PMRect(-50, 0, 600, 800), 6, 0, 0, 4}}) {
    SCOPED_TRACE(c.width);
    limits[4] = Fixed(c.width);
    limits[5] = Fixed(c.height);
    PMRect overhang;
    GetItemOverhangBeyondInset(&overhang, doc_.AddFrame(c.item));
    ExpectRect(overhang, c.left, c.top, c.right, c.bottom);
  }
  // With no limits set the page box is the plain page.
  for (auto& limit : limits) limit = 0;
  PMRect overhang;
  GetItemOverhangBeyondPage(&overhang, doc_.AddFrame(PMRect(300, 390, 310, 400)));
  ExpectRect(overhang, 0, 0, 0, 0);
}

TEST_F(GeometryTest, PageNumbersMapToSpreadsAndPagesWithin) {
  struct Case {
    std::int32_t page;
    std::int16_t found;
    std::int32_t spread, index;
  };
  // Pages are counted through the whole document from 0. For a number outside it the spread
  // becomes -1, but the index keeps the caller's 77, so the index may be used only after an answer
  // of 1.
  for (const Case& c : {Case{0, 1, 0, 0}, Case{1, 1, 1, 0}, Case{2, 1, 1, 1}, Case{3, 1, 2, 0},
                        Case{4, 0, -1, 77}, Case{-1, 0, -1, 77}}) {
    SCOPED_TRACE(c.page);
    std::int32_t spread = 55, index = 77;
    EXPECT_EQ(GetSpreadAndPageIndex(doc_.document(), c.page, &spread, &index), c.found);
    EXPECT_EQ(spread, c.spread);
    EXPECT_EQ(index, c.index);
    // Set again so that the second function cannot pass on the value the first one left behind.
    spread = 55;
    EXPECT_EQ(GetSpreadIndexOfPage(doc_.document(), c.page, &spread), c.found);
    EXPECT_EQ(spread, c.spread);
  }
}

TEST_F(GeometryTest, MasterPagesAreFoundInTheMasterSpreads) {
  IDocument* document = doc_.document();
  const UIDRef master(doc_.database(), PageItemUtils::NewSpread(document, true));
  PageItemUtils::NewPage(master, 612, 792);
  const UID second = PageItemUtils::NewPage(master, 612, 792);

  std::int32_t masterIndex = -1, pageIndex = -1;
  EXPECT_EQ(FindPageInMasterSpreads(document, second, &masterIndex, &pageIndex), 1);
  // The document already has a master spread at index 0, so the new one comes second.
  EXPECT_EQ(masterIndex, 1);
  EXPECT_EQ(pageIndex, 1);
  // A page of an ordinary spread is not found among the masters.
  EXPECT_EQ(FindPageInMasterSpreads(document, doc_.Page(0).GetUID(), &masterIndex, &pageIndex), 0);
}

TEST_F(GeometryTest, ItemsBelongToThePageUnderThemAndToTheirTopLevelOwner) {
  const UIDRef outer = doc_.AddGroup(PMRect(650, 100, 900, 300), 1);
  const UIDRef inner = doc_.AddGroupTo(outer, PMRect(0, 0, 100, 100));
  // The box is relative to the groups around it: 650 + 0 + 10 puts it at 660, on the second page.
  // Taken as spread coordinates, the same numbers would fall on the first page.
  const UIDRef frame = doc_.AddFrameTo(inner, PMRect(10, 10, 20, 20));
  UID page = kInvalidUID;
  GetItemPageUID(&page, frame);
  EXPECT_EQ(page, doc_.Page(1, 1).GetUID());

  // Touching no page: what the page utility gives, the spread's UID.
  GetItemPageUID(&page, doc_.AddFrame(PMRect(-300, 10, -200, 20), 1));
  // A valid UID from this call is therefore no proof of a page; it can name the spread.
  EXPECT_EQ(page, doc_.Spread(1).GetUID());

  UIDRef owner;
  GetItemOwnerRef(&owner, frame);
  EXPECT_EQ(owner, outer);
  // An item directly on the spread's layer is its own owner. Deeper items climb through each group
  // or frame up to that level.
  GetItemOwnerRef(&owner, outer);
  EXPECT_EQ(owner, outer);
  GetItemOwnerRef(&owner, doc_.AddContent(frame, PMRect(0, 0, 5, 5)));
  EXPECT_EQ(owner, outer);

  EXPECT_TRUE(IsSplineItem(frame));
  EXPECT_FALSE(IsSplineItem(outer));
}

TEST_F(GeometryTest, AnItemTouchingNoPageHasNoPageBoxOverhangOrPageSpace) {
  const UIDRef item = doc_.AddFrame(PMRect(-300, 10, -200, 20), 1);
  PMRect box(1, 2, 3, 4);
  GetItemBoundsInPage(&box, item);
  ExpectRect(box, 0, 0, 0, 0);
  GetItemOverhangBeyondPage(&box, item);
  ExpectRect(box, 0, 0, 0, 0);
  GetItemOverhangBeyondInset(&box, item);
  ExpectRect(box, 0, 0, 0, 0);
  PMRect rect(5, 5, 10, 20), copy;
  // Page space needs a page, so the call fails and the rectangle keeps its values.
  EXPECT_EQ(TransformItemRect(2, item, &rect, &copy, nullptr, nullptr, nullptr, nullptr), 1);
  ExpectRect(rect, 5, 5, 10, 20);
  // Its side of the pasteboard is still known.
  EXPECT_EQ(GetPasteboardSideKey(item, nullptr), 1);
}

// The answer is 1 for the left side, 2 for the right and -1 for neither. Both sides are decided by
// the item's left edge: it must lie left of 0 or right of 1224 by more than the tolerance. An item
// that starts at exactly 1224 is therefore on no side although it reaches 1300, and one that
// starts just left of 0 counts as left although it covers part of the page.
TEST_F(GeometryTest, PasteboardSideKeyNamesTheSideAndThePageBesideIt) {
  const std::string left = "0x1B9E00kVORALeftPasteboardString";
  const std::string right = "0x1B9E00kVORARightPasteboardString";
  struct Case {
    PMRect item;
    std::int32_t answer;
    std::string key;
  };
  // Spread 1 runs from 0 to 1224; its pages are the document's pages 1 and 2.
  for (const Case& c :
       {Case{PMRect(-2e-8, 10, 300, 20), 1, left}, Case{PMRect(-0.5e-8, 10, 300, 20), -1, ""},
        Case{PMRect(1224, 10, 1300, 20), -1, ""}, Case{PMRect(1224 + 2e-8, 10, 1300, 20), 2, right},
        Case{PMRect(100, 10, 300, 20), -1, ""}}) {
    SCOPED_TRACE(c.item.Left().Value());
    const UIDRef item = doc_.AddFrame(c.item, 1);
    // Starts filled, so the -1 cases show that an old key is emptied and not left standing.
    PStr key("stale");
    EXPECT_EQ(GetPasteboardSideKey(item, key), c.answer);
    EXPECT_EQ(key.Text(), c.key);
    EXPECT_EQ(GetPasteboardSideKey(item, nullptr), c.answer);
  }
}

}  // namespace

// Follows ownership through text. Columns sit below their text frame, while an inline item hangs
// on a story, so the search has to step from the story to the frame that shows it before it can
// climb on to a group.
TEST_F(GeometryTest, OwnersOfATextColumnAnInlineItemAndAGroupMember) {
  const UIDRef group = doc_.AddGroup(PMRect(650, 100, 900, 300), 1);
  const UIDRef member = doc_.AddFrameTo(group, PMRect(0, 0, 50, 50));
  const UIDRef text = doc_.AddTextFrame(PMRect(10, 10, 300, 300), u"ab", 1);
  InterfacePtr<IHierarchy> columns = InstantiateUID<IHierarchy>(doc_.ColumnsOf(text));
  ASSERT_TRUE(columns && columns->GetChildCount() > 0);
  const UIDRef column = doc_.Ref(columns->GetChildUID(0));
  const UIDRef inlineItem = doc_.AddAnchoredFrame(doc_.StoryOf(text), 1, 10, 10);
  const UIDRef textInGroup = doc_.AddTextFrameTo(group, PMRect(60, 0, 200, 100), u"cd");
  const UIDRef inlineInGroup = doc_.AddAnchoredFrame(doc_.StoryOf(textInGroup), 0, 5, 5);

  struct Case {
    const char* name;
    UIDRef item, owner, frame;
    std::int16_t found;
  };
  // GetGraphicFrameOfItem answers 0 when it finds a frame and 1 when it does not, the reverse of
  // the page lookups. A frame inside a group is not reported as its own graphic frame. Layers,
  // pages and spreads are their own owners.
  for (const Case& c : {Case{"text column", column, text, text, 0},
                        Case{"multi-column item", doc_.ColumnsOf(text), text, text, 0},
                        Case{"inline item", inlineItem, text, UIDRef(), 1},
                        Case{"group member", member, group, UIDRef(), 1},
                        Case{"inline item of a grouped frame", inlineInGroup, group, UIDRef(), 1},
                        Case{"spread layer", doc_.SpreadLayer(1), doc_.SpreadLayer(1), UIDRef(), 1},
                        Case{"page", doc_.Page(1), doc_.Page(1), UIDRef(), 1},
                        Case{"spread", doc_.Spread(1), doc_.Spread(1), UIDRef(), 1}}) {
    SCOPED_TRACE(c.name);
    UIDRef owner;
    GetItemOwnerRef(&owner, c.item);
    EXPECT_EQ(owner, c.owner);
    UIDRef frame;
    EXPECT_EQ(GetGraphicFrameOfItem(c.item, &frame), c.found);
    EXPECT_EQ(frame, c.frame);
  }
  UIDRef frame;
  EXPECT_EQ(GetGraphicFrameOfItem(doc_.AddContent(member, PMRect(0, 0, 5, 5)), &frame), 0);
  EXPECT_EQ(frame, member);
  EXPECT_EQ(GetGraphicFrameOfItem(UIDRef(), &frame), 1);

  // An inline item lies on the page of the frame that holds it, not where its own box is.
  UID page = kInvalidUID;
  GetItemPageUID(&page, inlineItem);
  EXPECT_EQ(page, doc_.Page(1, 0).GetUID());
  // The text frame starts at 650 + 60 = 710, beyond the first page's 612, so its inline item
  // belongs to the second page.
  GetItemPageUID(&page, inlineInGroup);
  EXPECT_EQ(page, doc_.Page(1, 1).GetUID());
}

TEST_F(GeometryTest, EmptyGraphicFrames) {
  const UIDRef empty = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef placed = doc_.AddFrame(PMRect(20, 0, 30, 10));
  doc_.AddContent(placed, PMRect(0, 0, 5, 5));
  EXPECT_TRUE(IsEmptyGraphicFrame(empty));
  EXPECT_FALSE(IsEmptyGraphicFrame(doc_.AddTextFrame(PMRect(40, 0, 90, 50), u"x")));
  EXPECT_FALSE(IsEmptyGraphicFrame(doc_.AddGroup(PMRect(100, 0, 110, 10))));
  EXPECT_FALSE(IsEmptyGraphicFrame(doc_.Ref(UID(9999))));
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(placed);
  ASSERT_TRUE(data);
  // The expected value is worked out from the frame's own data, so the check holds the two in
  // agreement without fixing what the builder records as content.
  EXPECT_EQ(IsEmptyGraphicFrame(placed),
            data->IsGraphicFrame() && data->GetContentUID() == kInvalidUID);
}

TEST_F(GeometryTest, NamedMasterSpreadsAndTheFrontPage) {
  IDocument* document = doc_.document();
  const UIDRef second = doc_.AddMaster();
  const UIDRef third = doc_.AddMaster();
  // Both masters get the same name on purpose: the lookup has to give the first match, index 1,
  // and not the later one.
  for (const UIDRef& master : {second, third}) {
    InterfacePtr<IMasterSpread> named = InstantiateUID<IMasterSpread>(master);
    ASSERT_TRUE(named);
    named->SetName("B-Master");
  }
  std::int32_t index = 7;
  EXPECT_EQ(FindNamedDocumentEntry(document, "B-Master", &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindNamedDocumentEntry(document, "Z-Master", &index), 0);
  // A failed lookup overwrites the index with -1 and does not keep the earlier hit.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(FindNamedDocumentEntry(document, "B-Master", nullptr), 1);
  EXPECT_EQ(FindNamedDocumentEntry(nullptr, "B-Master", &index), 0);

  std::int16_t flag = 5;
  // The return value tells whether the question could be answered, with 0 meaning yes; the flag
  // holds the answer itself. On failure the flag is still cleared.
  EXPECT_EQ(IsFrontPageMaster(document, &flag), 1);  // no layout window yet
  EXPECT_EQ(flag, 0);
  ASSERT_NE(doc_.OpenWindow(), nullptr);
  EXPECT_EQ(IsFrontPageMaster(document, &flag), 0);
  EXPECT_EQ(flag, 0);
  Utils<ILayoutUIUtils> layoutUI;
  InterfacePtr<ILayoutControlData> front(layoutUI->QueryFrontLayoutData());
  ASSERT_TRUE(front);
  InterfacePtr<ISpread> master = InstantiateUID<ISpread>(second);
  ASSERT_TRUE(master && !master->GetPages().empty());
  // Showing a page of the master spread in the front window is what turns the flag to 1.
  ASSERT_TRUE(front->SetPage(master->GetPages().front()));
  EXPECT_EQ(IsFrontPageMaster(document, &flag), 0);
  EXPECT_EQ(flag, 1);
  // The flag is still 1 from the call before, so this shows that a null document clears it.
  EXPECT_EQ(IsFrontPageMaster(nullptr, &flag), 1);
  EXPECT_EQ(flag, 0);
}

TEST_F(GeometryTest, APasteboardItemHasNoPageInfoButASide) {
  const UIDRef item = doc_.AddFrame(PMRect(-300, 10, -200, 20), 1);
  unsigned char key[256] = {0};
  EXPECT_EQ(GetPasteboardSideKey(item, key), 1);
  // The key is a length-prefixed string: the first byte is the length and the text starts at the
  // second, with no reliance on a closing zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 1), key[0]),
            "0x1B9E00kVORALeftPasteboardString");
  UIDRef ref = item;
  std::uint32_t page = 7, spread = 7;
  // Begins as the one-character string "x", so a length of 0 afterwards shows that the name was
  // cleared.
  unsigned char name[256] = {1, 'x'};
  VORAGetItemPageInfo(&ref, &page, &spread, name, nullptr, 1, 1, 1, nullptr);
  // The outputs are unsigned, so "no page" and "no spread" arrive as the largest 32-bit value.
  EXPECT_EQ(page, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(spread, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(name[0], 0);
}

// With a host utility missing, the operations that ask it give their neutral answers.
TEST_F(GeometryTest, NeutralAnswersWithAUtilityAbsent) {
  const UIDRef text = doc_.AddTextFrame(PMRect(10, 10, 300, 300), u"ab", 1);
  const UIDRef inlineItem = doc_.AddAnchoredFrame(doc_.StoryOf(text), 1, 10, 10);
  // A window must be open here. Without one IsFrontPageMaster answers 1 anyway, and the front
  // layout case would pass for the wrong reason.
  ASSERT_NE(doc_.OpenWindow(), nullptr);
  struct Case {
    const char* name;
    InterfaceID utility;
    // Kept as a function because the check has to run later, while the utility is switched off.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"page utility", IID_ILAYOUTUTILS,
       [&] {
         UID page = UID(5);
         GetItemPageUID(&page, text);
         EXPECT_EQ(page, kInvalidUID);
         std::int16_t flag = 5;
         // Without the page utility the answer counts as given, 0 with a cleared flag; without the
         // front layout utility the same call answers 1.
         EXPECT_EQ(IsFrontPageMaster(doc_.document(), &flag), 0);
         EXPECT_EQ(flag, 0);
       }},
      {"front layout utility", IID_ILAYOUTUIUTILS,
       [&] {
         std::int16_t flag = 5;
         EXPECT_EQ(IsFrontPageMaster(doc_.document(), &flag), 1);
         EXPECT_EQ(flag, 0);
       }},
      {"inline utility: the item's own page", IID_IINLINEITEMUTILS,
       [&] {
         UID page = kInvalidUID;
         GetItemPageUID(&page, inlineItem);
         UID own = kInvalidUID;
         Utils<ILayoutUtils> layout;
         InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(inlineItem);
         // Without the inline utility there is no step to the frame that holds the item, so the
         // result has to equal the page found from the item's own place in the hierarchy.
         own = layout->GetOwnerPageUID(hierarchy.get());
         EXPECT_EQ(page, own);
       }},
      {"type utility: an inline item is owned by its own tree", IID_IPAGEITEMTYPEUTILS,
       [&] {
         UIDRef owner;
         GetItemOwnerRef(&owner, inlineItem);
         EXPECT_NE(owner, UIDRef());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch belongs to the host and not to the test, so it is turned back after each case;
    // otherwise later cases would run with several utilities missing.
    host::SetUtilityAbsent(c.utility, true);
    c.check();
    host::SetUtilityAbsent(c.utility, false);
  }
}
