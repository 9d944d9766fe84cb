/*
 * Exercises the layout utilities: bounds in several coordinate spaces, rotation, type tests, path
 * rejection, locks, relations between masters and the per-database UID lists of the session. The
 * tests obtain a utility through Utils, call it on items of a two-page document and compare plain
 * values; for changes made by command they also look at the command log or at undo. The text type
 * test is answered by a registered function that reads a static set of marked UIDs, which the
 * fixture empties after each test.
 */
#include "host/doc/layout_utils.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

// The text area's answers, stood in for: the items the test marks.
std::set<UID>& MarkedInText() {
  // Static because AnswerInText gets only the test kind and the item. It is therefore shared by
  // the tests of this fixture, and a UID left in it could match an item of a later document.
  static std::set<UID> marked;
  return marked;
}
// Says yes to kInText alone. For other kinds, such as the one behind IsTextOnPath, the answer is
// false even for a marked item.
bool AnswerInText(host::TextTypeTest test, const UIDRef& item) {
  return test == host::TextTypeTest::kInText && MarkedInText().count(item.GetUID());
}
const host::TextTypeTestRegistrar gInText(&AnswerInText);

class DocLayoutUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { MarkedInText().clear(); }

  // The session is declared first, so it is there when the document is built and still there when
  // the document is destroyed.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{2};
};

TEST_F(DocLayoutUtilsTest, BoundsComeInEachCoordinateSpaceUnderTheMatrix) {
  const UIDRef group = doc_.AddGroup(PMRect(100, 50, 300, 250), 1);
  const UIDRef frame = doc_.AddFrameTo(group, PMRect(10, 20, 30, 60));
  GraphicAttributes attributes;
  // Half the stroke lies outside the path, so a weight of 2 grows each side of the box by 1. Every
  // expected box below includes that.
  attributes.strokeWeight = 2;
  InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
  Utils<IBoundsUtils> bounds;
  const double y = kSpreadPasteboardStride;
  struct Case {
    std::int32_t coordinates;
    PMRect box;
  };
  // In the spread the path box is the group's origin (100, 50) plus (10, 20), thus (110, 70, 130,
  // 110), and with the stroke (109, 69, 131, 111). The pasteboard adds one stride to y because the
  // frame is on the second spread. The last case passes a coordinate argument of 4, which yields a
  // default PMRect and no error.
  for (const Case& c : {Case{kPasteboardCoordinates, PMRect(109, y + 69, 131, y + 111)},
                        Case{kSpreadCoordinates, PMRect(109, 69, 131, 111)},
                        Case{kInnerCoordinates, PMRect(-1, -1, 21, 41)},
                        Case{kParentCoordinates, PMRect(9, 19, 31, 61)}, Case{4, PMRect()}}) {
    EXPECT_EQ(bounds->GetItemBounds(frame, c.coordinates), c.box) << c.coordinates;
  }
  // The extra matrix applies to the box in the space asked for: (-1, -1, 21, 41) moved by (5, 5)
  // is (4, 4, 26, 46).
  EXPECT_EQ(bounds->GetItemBounds(frame, kInnerCoordinates, PMMatrix::Translation(5, 5)),
            PMRect(4, 4, 26, 46));
  // A spread's parent space is the pasteboard; a page's, its spread.
  EXPECT_EQ(bounds->GetItemBounds(doc_.Spread(1), kParentCoordinates), PMRect(0, y, 612, y + 792));
  EXPECT_EQ(bounds->GetItemBounds(doc_.Page(1), kSpreadCoordinates), PMRect(0, 0, 612, 792));
  // A spread layer has a place in the tree but no bounds of its own, so the answer is the default
  // rectangle.
  EXPECT_EQ(bounds->GetItemBounds(doc_.SpreadLayer(1), kSpreadCoordinates), PMRect());
}

TEST_F(DocLayoutUtilsTest, ItemsTurnCounterClockwiseAboutAPasteboardPointInOneUndoStep) {
  const UIDRef frame = doc_.AddFrame(PMRect(100, 100, 140, 120), 1);
  doc_.Clean();
  const double y = kSpreadPasteboardStride;
  // The centre of the frame, (120, 110) in its spread, given in pasteboard coordinates and so one
  // stride further down.
  const PMPoint centre(120, y + 110);
  EXPECT_EQ(Utils<ITransformUtils>()->RotateItems(UIDList(frame), centre, PMMatrix().Rotate(90),
                                                  kTransformRelative),
            kSuccess);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(frame);
  // Compared with a margin because the angle is recovered from sines and cosines.
  EXPECT_NEAR(transform->GetRotationAngle().Value(), 90, 1e-9);
  // The centre stays; the frame stands upright about it.
  EXPECT_EQ(Utils<IBoundsUtils>()->GetItemBounds(frame, kPasteboardCoordinates),
            PMRect(110, y + 90, 130, y + 130));
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().commandClass, kTransformPageItemCmdBoss);

  EXPECT_EQ(doc_.database()->UndoDepth(), 1u);
  ASSERT_TRUE(doc_.database()->Undo());
  // The interface pointer was obtained before the undo and reads the restored angle, so it follows
  // the object's current data.
  EXPECT_EQ(transform->GetRotationAngle(), PMReal(0));
  // A last argument of 1 in place of kTransformRelative is refused.
  EXPECT_NE(Utils<ITransformUtils>()->RotateItems(UIDList(frame), centre, PMMatrix(), 1), kSuccess);
}

TEST_F(DocLayoutUtilsTest, TypeTestsTellGroupsTextFramesGraphicsAndItemsInText) {
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 100, 100));
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef picture = doc_.AddContent(frame, PMRect(0, 0, 50, 50));
  const UIDRef textFrame = doc_.AddFrame(PMRect(200, 0, 300, 100));
  const UIDRef content = doc_.AddContent(textFrame, PMRect(0, 0, 100, 100));
  // This call is what sets the two frames apart. Both have a child, but only textFrame is given
  // its child as content UID, and only it counts as a text frame.
  InstantiateUID<IGraphicFrameData>(textFrame)->SetContentUID(content.GetUID());
  // The mark alone decides IsInText; where the picture lies in the tree plays no part.
  MarkedInText().insert(picture.GetUID());

  Utils<IPageItemTypeUtils> types;
  EXPECT_TRUE(types->IsGroup(group));
  EXPECT_FALSE(types->IsGroup(frame));
  // A picture is no text content: its frame is no text frame.
  EXPECT_FALSE(types->IsTextFrame(frame));
  EXPECT_TRUE(types->IsTextFrame(textFrame));
  EXPECT_FALSE(types->IsTextFrame(group));
  EXPECT_TRUE(types->IsGraphic(picture));
  EXPECT_FALSE(types->IsGraphic(frame));
  EXPECT_TRUE(types->IsInText(picture));
  EXPECT_FALSE(types->IsInText(frame));
  EXPECT_FALSE(types->IsTextOnPath(frame));
  EXPECT_FALSE(types->IsTextFrame(UIDRef()));

  // A Utils object converts to false while its utility is absent, which is how callers can ask
  // before using it. The absence is switched off again within the test.
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, true);
  EXPECT_FALSE(Utils<IPageItemTypeUtils>());
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, false);
  EXPECT_TRUE(Utils<IPageItemTypeUtils>());
}

TEST_F(DocLayoutUtilsTest, APathWithoutAreaIsRejected) {
  Utils<IPathUtils> paths;
  // A frame 10 wide and 10 high has an area. With a height of 0 it has none, and a spread layer,
  // which is no path, is rejected likewise.
  EXPECT_FALSE(paths->RejectsPath(doc_.AddFrame(PMRect(0, 0, 10, 10))));
  EXPECT_TRUE(paths->RejectsPath(doc_.AddFrame(PMRect(0, 0, 10, 0))));
  EXPECT_TRUE(paths->RejectsPath(doc_.SpreadLayer(0)));
}

TEST_F(DocLayoutUtilsTest, LocksAreSetByTheirCommandAndUndone) {
  const UIDRef a = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 10, 10));
  doc_.Clean();
  Utils<ILockUtils> locks;
  UIDList both(a);
  both.Append(group.GetUID());
  // One call with two items is one undo step. After the second call unlocks the first item, the
  // first Undo locks it again and the second takes the lock off both.
  EXPECT_EQ(locks->SetLockState(both, true), kSuccess);
  EXPECT_TRUE(locks->IsLocked(a));
  EXPECT_TRUE(locks->IsLocked(group));
  EXPECT_TRUE(InstantiateUID<IItemLockData>(a)->GetLock());
  EXPECT_EQ(test_.session().Commands().CommandLog().back().commandClass, kSetLockPositionCmdBoss);
  EXPECT_EQ(locks->SetLockState(UIDList(a), false), kSuccess);
  EXPECT_FALSE(locks->IsLocked(a));
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_TRUE(locks->IsLocked(a));
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_FALSE(locks->IsLocked(group));

  // An item without a lock fails the command, which changes nothing.
  UIDList withPage(a);
  withPage.Append(doc_.Page().GetUID());
  EXPECT_NE(locks->SetLockState(withPage, true), kSuccess);
  EXPECT_FALSE(locks->IsLocked(a));
  EXPECT_FALSE(locks->IsLocked(doc_.Page()));
}

// Masters A (the document's), B and C based on A, D based on C; E alone.
TEST_F(DocLayoutUtilsTest, MastersAreOrderedRelatedAndCountedByThePagesThatUseThem) {
  const UID a = doc_.MasterSpread().GetUID();
  // C is made before B on purpose, so that list order and the order of the letters differ and the
  // expected results cannot come from sorting by name.
  const UID c = doc_.AddMaster(1, a).GetUID();
  const UID b = doc_.AddMaster(1, a).GetUID();
  const UID d = doc_.AddMaster(1, c).GetUID();
  const UID e = doc_.AddMaster().GetUID();
  Utils<IMasterSpreadUtils> masters;
  IDataBase* db = doc_.database();

  // Only the direct base is listed: D gives C and not A. Being the base of others does not count,
  // so A gives an empty list.
  EXPECT_EQ(masters->GetRelatedMasters(doc_.Ref(d)).UIDs(), std::vector<UID>{c});
  EXPECT_TRUE(masters->GetRelatedMasters(doc_.Ref(a)).IsEmpty());
  // The list is A C B D E. Each master comes after those based on it, and otherwise the
  // first left in list order comes next: B, D, C, A, E.
  EXPECT_EQ(masters->GetMasterOrder(doc_.document()).UIDs(), (std::vector<UID>{b, d, c, a, e}));
  // The second argument is the possible base and the third the master asked about. The whole chain
  // counts, D to C to A, but a master is not based on itself.
  EXPECT_TRUE(masters->IsBasedOn(db, a, d));
  EXPECT_TRUE(masters->IsBasedOn(db, c, d));
  EXPECT_FALSE(masters->IsBasedOn(db, d, a));
  EXPECT_FALSE(masters->IsBasedOn(db, b, d));
  EXPECT_FALSE(masters->IsBasedOn(db, a, a));

  // Both document pages use A; one is moved to D.
  InstantiateUID<IMasterPage>(doc_.Page(1))->SetMasterSpreadUID(d);
  // Only pages that name the master directly are counted. The page moved to D no longer counts for
  // A, although D rests on A through C.
  EXPECT_EQ(masters->CountPagesUsing(doc_.document(), UIDList(db, a)), 1);
  UIDList ad(db, a);
  ad.Append(d);
  EXPECT_EQ(masters->CountPagesUsing(doc_.document(), ad), 2);
  EXPECT_EQ(masters->CountPagesUsing(doc_.document(), UIDList(db, e)), 0);
}

TEST_F(DocLayoutUtilsTest, TheSessionKeepsAUIDListPerDatabaseUntilItsDocumentCloses) {
  Utils<ISessionUIDListUtils> lists;
  IDataBase* db = doc_.database();
  // Asking with GetList does not create a list; ListFor does so on first use.
  EXPECT_EQ(lists->GetList(db), nullptr);
  lists->ListFor(db).Append(UID(7));
  ASSERT_NE(lists->GetList(db), nullptr);
  EXPECT_TRUE(lists->GetList(db)->Contains(UID(7)));
  EXPECT_EQ(lists->GetList(db)->GetDataBase(), db);
  test_.session().Documents().CloseDocument(doc_.document());
  EXPECT_EQ(lists->GetList(db), nullptr);
}

}  // namespace
