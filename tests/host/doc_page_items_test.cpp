/*
 * Tests the geometry types first, on their own, and then the document model that rests on them:
 * spreads, layers, pages, items, their matrices and their boxes. The document tests share only a
 * session; each builds a document with the pages it needs, changes it through PageItemUtils, the
 * builder or a command, and reads it back through interfaces. Many expected values follow from two
 * conventions, that y grows downward and that each further spread lies one stride down the
 * pasteboard. Undo is checked by how many steps a change took as well as by what comes back.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

TEST(DocGeometryTest, RealsPointsAndRectsCompareWithTheTolerance) {
  // The tolerance lies at 1e-8: a difference of 0.9e-8 counts as equal, one of 1.1e-8 does not.
  EXPECT_EQ(PMReal(1.0), PMReal(1.0 + 0.9e-8));
  EXPECT_NE(PMReal(1.0), PMReal(1.0 + 1.1e-8));
  // Ordering uses the same tolerance, so that two values are never both equal and less. For the
  // same reason 2 <= 2 - 0.5e-8 holds, although the right side is slightly smaller.
  EXPECT_FALSE(PMReal(1.0) < PMReal(1.0 + 0.5e-8));
  EXPECT_TRUE(PMReal(1.0) < PMReal(1.0 + 2e-8));
  EXPECT_TRUE(PMReal(2) <= PMReal(2 - 0.5e-8));
  EXPECT_EQ(PMPoint(3, 4), PMPoint(3 + 1e-9, 4 - 1e-9));
  EXPECT_EQ(PMRect(0, 0, 10, 20), PMRect(1e-9, 0, 10, 20 + 1e-9));
  // A width of zero is enough to be empty, whatever the height.
  EXPECT_TRUE(PMRect(5, 5, 5, 9).IsEmpty());
}

TEST(DocGeometryTest, RectsResizeFromTheirLeftTopAndInsetOnBothSides) {
  PMRect r(10, 20, 110, 70);
  // The left top corner stays and the other edges move: right becomes 10 + 30 = 40 and bottom 20 +
  // 5 = 25.
  r.SetWidth(30);
  r.SetHeight(5);
  EXPECT_EQ(r, PMRect(10, 20, 40, 25));
  PMRect inset(0, 0, 100, 50);
  inset.Inset(10, 5);
  EXPECT_EQ(inset, PMRect(10, 5, 90, 45));
  inset.Inset(-20, -10);  // a negative inset grows it
  // Each side moves on its own: left 10 - 20, top 5 - 10, right 90 + 20 and bottom 45 + 10.
  EXPECT_EQ(inset, PMRect(-10, -5, 110, 55));
  // Sharing a single corner counts as touching. A gap of 2e-8 is beyond the tolerance and does
  // not.
  EXPECT_TRUE(PMRect(0, 0, 10, 10).Touches(PMRect(10, 10, 20, 20)));
  EXPECT_FALSE(PMRect(0, 0, 10, 10).Touches(PMRect(10 + 2e-8, 0, 20, 20)));
}

TEST(DocGeometryTest, MatricesComposeFirstThenNextAndRotateCounterClockwiseOnThePage) {
  // y grows downward, so a quarter turn counter-clockwise takes +x to -y.
  EXPECT_EQ(PMMatrix().Rotate(90).Transform(PMPoint(1, 0)), PMPoint(0, -1));
  EXPECT_EQ(PMMatrix().Rotate(90).Transform(PMPoint(0, 1)), PMPoint(1, 0));

  // The receiver of Concat acts first and its argument second: (1, 1) is scaled to (2, 3) and then
  // moved to (12, 23). In the other order it is moved to (11, 21) and then scaled to (22, 63).
  const PMMatrix scaleThenMove = PMMatrix::Scaling(2, 3).Concat(PMMatrix::Translation(10, 20));
  EXPECT_EQ(scaleThenMove.Transform(PMPoint(1, 1)), PMPoint(12, 23));
  const PMMatrix moveThenScale = PMMatrix::Translation(10, 20).Concat(PMMatrix::Scaling(2, 3));
  EXPECT_EQ(moveThenScale.Transform(PMPoint(1, 1)), PMPoint(22, 63));

  const PMMatrix m = PMMatrix().Rotate(30).Concat(scaleThenMove);
  // Multiplying sines and cosines leaves rounding errors, so this holds only because the
  // comparison allows for them.
  EXPECT_TRUE(m.Concat(m.Inverse()).IsIdentity());
  EXPECT_EQ(m.Inverse().Transform(m.Transform(PMPoint(7, -5))), PMPoint(7, -5));
  // A scale of zero flattens x, and no matrix can bring it back; callers can ask this before they
  // call Inverse.
  EXPECT_FALSE(PMMatrix::Scaling(0, 1).IsInvertible());

  // A rectangle's image is the box around its turned corners.
  EXPECT_EQ(PMMatrix().Rotate(90).Transform(PMRect(0, 0, 10, 20)), PMRect(0, -10, 20, 0));
  // Rotate turns after what the matrix does.
  EXPECT_EQ(PMMatrix::Translation(1, 0).Rotate(90).Transform(PMPoint(0, 0)), PMPoint(0, -1));
}

// Holds no document, since the tests need different page counts and sizes. A document local to a
// test body is destroyed before the session.
class DocPageItemsTest : public ::testing::Test {
 protected:
  host::testing::TestSession test_;
};

TEST_F(DocPageItemsTest, ANewDocumentHasItsSpreadsLayersPagesAndWorkspace) {
  host::testing::DocumentBuilder doc(3, DocumentSettings{400, 300});
  IDocument* document = doc.document();
  EXPECT_EQ(document->GetName().GetUtf8String(), "Untitled-1");
  EXPECT_EQ(InterfacePtr<ISpreadList>(document, IID_ISPREADLIST)->GetSpreadCount(), 3);
  ASSERT_EQ(
      InterfacePtr<IMasterSpreadList>(document, IID_IMASTERSPREADLIST)->GetMasterSpreadCount(), 1);
  ASSERT_EQ(document->GetLayers().size(), 1u);
  EXPECT_TRUE(doc.Workspace().ExistsInDB());
  // Made outside undo: nothing to undo and nothing to save yet.
  EXPECT_FALSE(doc.database()->CanUndo());
  EXPECT_FALSE(doc.database()->IsModified());

  // The layer list: the host's own entry, then the document's layer.
  InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
  // The list has one entry more than GetLayers, because the host's own entry takes index 0. An
  // index into GetLayers therefore has to be raised by one to be used here, as Layer 1 shows.
  ASSERT_EQ(layers->GetCount(), 2);
  InterfacePtr<IDocumentLayer> hostEntry(layers->QueryLayer(0));
  InterfacePtr<IDocumentLayer> layer1(layers->QueryLayer(1));
  ASSERT_TRUE(hostEntry && layer1);
  EXPECT_EQ(hostEntry->GetUID(), document->GetHostLayer());
  EXPECT_EQ(layer1->GetUID(), document->GetLayers()[0]);
  EXPECT_EQ(layer1->GetName().GetUtf8String(), "Layer 1");
  EXPECT_FALSE(layer1->IsLocked());
  EXPECT_EQ(layers->GetLayerIndex(layer1.get()), 1);
  // A layer that cannot be found gives -1, and an index past the end gives a null layer, so
  // neither needs a check beforehand.
  EXPECT_EQ(layers->GetLayerIndex(nullptr), -1);
  EXPECT_EQ(layers->QueryLayer(2), nullptr);

  for (std::int32_t s = 0; s < 3; ++s) {
    InterfacePtr<IHierarchy> spread = InstantiateUID<IHierarchy>(doc.Spread(s));
    // Layer 1's content and guide layers, both visible; the host's entry has none.
    ASSERT_EQ(spread->GetChildCount(), 2);
    InterfacePtr<ISpreadLayer> layer = InstantiateUID<ISpreadLayer>(doc.SpreadLayer(s));
    EXPECT_EQ(layer->GetDocumentLayerUID(), document->GetLayers()[0]);
    EXPECT_EQ(doc.SpreadLayer(s).GetUID(), spread->GetChildUID(0));
    EXPECT_FALSE(layer->IsGuideLayer());
    EXPECT_TRUE(layer->IsVisible());
    InterfacePtr<ISpreadLayer> guide =
        InstantiateUID<ISpreadLayer>(doc.Ref(spread->GetChildUID(1)));
    EXPECT_EQ(guide->GetDocumentLayerUID(), document->GetLayers()[0]);
    EXPECT_TRUE(guide->IsGuideLayer());
    EXPECT_TRUE(guide->IsVisible());
    InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(doc.Spread(s));
    // The flag true asks for the guide layer; without it QueryLayer looks for the content layer.
    // The host's entry has neither in a spread, hence the null result below.
    EXPECT_EQ(InterfacePtr<ISpreadLayer>(spreadData->QueryLayer(document->GetLayers()[0], true)),
              guide);
    EXPECT_EQ(spreadData->QueryLayer(document->GetHostLayer()), nullptr);
    InterfacePtr<IMasterPage> page = InstantiateUID<IMasterPage>(doc.Page(s));
    EXPECT_EQ(page->GetMasterSpreadUID(), doc.MasterSpread().GetUID());
    EXPECT_EQ(InstantiateUID<IGeometry>(doc.Page(s))->GetPathBoundingBox(), PMRect(0, 0, 400, 300));
    EXPECT_EQ(PageItemUtils::GetSpreadUID(doc.Page(s)), doc.Spread(s).GetUID());
  }
}

TEST_F(DocPageItemsTest, MatricesComposeAlongTheTreeToTheSpreadAndThePasteboard) {
  host::testing::DocumentBuilder doc(2);
  const UIDRef group = doc.AddGroup(PMRect(100, 200, 300, 400), 1);
  const UIDRef frame = doc.AddFrameTo(group, PMRect(10, 20, 60, 80));
  // Keeps the group's position and adds a turn, so that the order in which the matrices are
  // composed shows in the result.
  InstantiateUID<ITransform>(group)->SetInnerToParentMatrix(
      PMMatrix().Rotate(90).Concat(PMMatrix::Translation(100, 200)));

  EXPECT_EQ(PageItemUtils::GetSpreadUID(frame), doc.Spread(1).GetUID());
  EXPECT_EQ(PageItemUtils::GetSpreadLayerUID(frame), doc.SpreadLayer(1).GetUID());
  // The frame's inner origin: moved by (10, 20) in the group, turned, then moved.
  const PMPoint inSpread = PageItemUtils::GetInnerToSpreadMatrix(frame).Transform(PMPoint(0, 0));
  // In the group the point is (10, 20). The quarter turn makes it (20, -10), and the move by (100,
  // 200) gives (120, 190).
  EXPECT_EQ(inSpread, PMPoint(100 + 20, 200 - 10));
  // The second spread lies one stride down the pasteboard; master spreads to the left.
  const PMPoint onPasteboard =
      PageItemUtils::GetInnerToPasteboardMatrix(frame).Transform(PMPoint(0, 0));
  EXPECT_EQ(onPasteboard, PMPoint(120, 190 + kSpreadPasteboardStride));
  const UIDRef master = doc.MasterSpread();
  EXPECT_TRUE(PageItemUtils::IsMasterSpread(master));
  EXPECT_EQ(PageItemUtils::GetSpreadToPasteboardMatrix(master),
            PMMatrix::Translation(kMasterSpreadPasteboardX, 0));
}

TEST_F(DocPageItemsTest, ANewLayerReachesEverySpreadAndANewSpreadEveryLayer) {
  host::testing::DocumentBuilder doc(2);
  IDocument* document = doc.document();
  // The layer is made before the spread, so both directions are covered: existing spreads must
  // gain the layer, and the new spread must start with both layers.
  const UID layer = PageItemUtils::NewDocumentLayer(document, PMString("Prices"));
  ASSERT_NE(layer, kInvalidUID);
  const UID spread = PageItemUtils::NewSpread(document, false);
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  ASSERT_EQ(spreads->GetSpreadCount(), 3);
  EXPECT_EQ(spreads->GetNthSpreadUID(2), spread);
  // Content layers in layer order, then guide layers in layer order.
  auto layerOrder = [&](const UIDRef& spreadRef) {
    std::vector<std::pair<UID, bool>> order;
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(spreadRef);
    for (UID child : hierarchy->GetChildren()) {
      InterfacePtr<ISpreadLayer> data = InstantiateUID<ISpreadLayer>(doc.Ref(child));
      order.emplace_back(data->GetDocumentLayerUID(), data->IsGuideLayer());
    }
    return order;
  };
  const UID first = document->GetLayers()[0];
  // The guide layers of all document layers stand above all content. A new layer therefore goes in
  // between the existing children and not at the end.
  const std::vector<std::pair<UID, bool>> expected{
      {first, false}, {layer, false}, {first, true}, {layer, true}};
  for (std::int32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(layerOrder(doc.Spread(s)), expected) << s;
    EXPECT_EQ(InstantiateUID<ISpreadLayer>(doc.SpreadLayer(s, 1))->GetDocumentLayerUID(), layer);
  }
  EXPECT_EQ(layerOrder(doc.MasterSpread()), expected);
  EXPECT_EQ(InterfacePtr<ILayerList>(document, IID_ILAYERLIST)->GetCount(), 3);
  // The third spread has index 2 and so lies two strides down.
  EXPECT_EQ(PageItemUtils::GetSpreadToPasteboardMatrix(doc.Ref(spread)),
            PMMatrix::Translation(0, 2 * kSpreadPasteboardStride));
  // Both were one undo step each.
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(spreads->GetSpreadCount(), 2);
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(InstantiateUID<IHierarchy>(doc.Spread(0))->GetChildCount(), 2);
  EXPECT_EQ(document->GetLayers().size(), 1u);
}

TEST_F(DocPageItemsTest, TheNewLayerCommandAddsALayerLastWithItsSpreadLayersEverywhere) {
  host::testing::DocumentBuilder doc(2);
  // A second master, so that the new layer can be shown to reach more than the first master
  // spread.
  doc.AddMaster();
  doc.Clean();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
  const INewLayerCmdData::Options options{1, 0, 1, 0, 0, 1, 1};
  InterfacePtr<INewLayerCmdData>(command, IID_INEWLAYERCMDDATA)->Set(PMString("Prices"), options);
  // The command is told its document by the root object and answers in the same list with the new
  // layer's UID.
  command->SetItemList(UIDList(doc.Root()));
  ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  ASSERT_EQ(command->GetItemList().Length(), 1);
  const UID layer = command->GetItemList()[0];
  InterfacePtr<ILayerList> layers(doc.document(), IID_ILAYERLIST);
  // Three entries: the host's own, the first layer and the new one, which as the last has index 2.
  ASSERT_EQ(layers->GetCount(), 3);
  EXPECT_EQ(InterfacePtr<IDocumentLayer>(layers->QueryLayer(2))->GetUID(), layer);
  EXPECT_EQ(InterfacePtr<IDocumentLayer>(layers->QueryLayer(2))->GetName().GetUtf8String(),
            "Prices");
  for (const UIDRef& spread :
       {doc.Spread(0), doc.Spread(1), doc.MasterSpread(0), doc.MasterSpread(1)}) {
    InterfacePtr<ISpread> data = InstantiateUID<ISpread>(spread);
    EXPECT_NE(InterfacePtr<ISpreadLayer>(data->QueryLayer(layer)), nullptr);
    EXPECT_NE(InterfacePtr<ISpreadLayer>(data->QueryLayer(layer, true)), nullptr);
  }
  // The options stay with the command in the log.
  const auto& log = host::Session::Current()->Commands().CommandLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(InterfacePtr<INewLayerCmdData>(log.back().command, IID_INEWLAYERCMDDATA)->GetOptions(),
            options);
  // The new layer is not active until it is made so; a layer of no document never is.
  IDocument* document = doc.document();
  EXPECT_EQ(document->GetActiveLayer(), document->GetLayers().front());
  EXPECT_TRUE(document->SetActiveLayer(layer));
  EXPECT_EQ(document->GetActiveLayer(), layer);
  // A spread's UID belongs to no layer. The call returns false and the active layer stays as it
  // was.
  EXPECT_FALSE(document->SetActiveLayer(doc.Spread(0).GetUID()));
  EXPECT_EQ(document->GetActiveLayer(), layer);
  // One undo step, which leaves the active layer the first again.
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(document->GetActiveLayer(), document->GetLayers().front());
  // Nothing is left to undo, which shows that making a layer active was no undo step although it
  // changed the document's state.
  EXPECT_FALSE(doc.database()->CanUndo());

  // Without a document nothing is added.
  InterfacePtr<ICommand> onSpread(CmdUtils::CreateCommand(kNewLayerCmdBoss));
  // The list names a spread and not the root, so the command finds no document to work on.
  onSpread->SetItemList(UIDList(doc.Spread(0)));
  EXPECT_NE(CmdUtils::ProcessCommand(onSpread.get()), kSuccess);
  EXPECT_EQ(layers->GetCount(), 2);
}

TEST_F(DocPageItemsTest, ALayersLockMakesNoUndoStepAndLeavesTheDocumentUnmodified) {
  host::testing::DocumentBuilder doc(1);
  const std::int32_t layer = doc.AddLayer(PMString("Prices"));
  doc.Clean();
  InterfacePtr<ILayerList> layers(doc.document(), IID_ILAYERLIST);
  // AddLayer returns an index among the document's own layers. The layer list starts with the
  // host's entry, hence the addition of one.
  InterfacePtr<IDocumentLayer> data(layers->QueryLayer(layer + 1));
  data->SetLocked(true);
  EXPECT_TRUE(data->IsLocked());
  EXPECT_FALSE(doc.database()->CanUndo());
  EXPECT_FALSE(doc.database()->IsModified());
  // An undo of a change made while it was locked keeps the lock as it is now.
  data->SetName(PMString("Totals"));
  data->SetLocked(false);
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(data->GetName().GetUtf8String(), "Prices");
  EXPECT_FALSE(data->IsLocked());
  // Visibility is the spread layer's, an undoable change.
  doc.SetLayerVisible(doc.SpreadLayer(0, layer), false);
  EXPECT_FALSE(InstantiateUID<ISpreadLayer>(doc.SpreadLayer(0, layer))->IsVisible());
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_TRUE(InstantiateUID<ISpreadLayer>(doc.SpreadLayer(0, layer))->IsVisible());
}

TEST_F(DocPageItemsTest, PagesStandSideBySideAndWidenTheirSpread) {
  host::testing::DocumentBuilder doc(1, DocumentSettings{100, 200});
  // The first page is 100 by 200, so the new one starts at x = 100. The spread grows to 100 + 150
  // = 250 wide and takes the height of the taller page, 250.
  const UID second = PageItemUtils::NewPage(doc.Spread(0), 150, 250);
  ASSERT_NE(second, kInvalidUID);
  EXPECT_EQ(PageItemUtils::GetInnerToSpreadMatrix(doc.Ref(second)), PMMatrix::Translation(100, 0));
  EXPECT_EQ(InstantiateUID<IGeometry>(doc.Spread(0))->GetPathBoundingBox(), PMRect(0, 0, 250, 250));
  // Pages can be made in a spread only; with a layer as the parent the result is the invalid UID.
  EXPECT_EQ(PageItemUtils::NewPage(doc.SpreadLayer(0), 1, 1), kInvalidUID);
}

TEST_F(DocPageItemsTest, ItemsAreWalkedParentsFirstAndTheirCreationUndoes) {
  host::testing::DocumentBuilder doc(2);
  doc.Clean();
  UIDRef a, group, b, c;
  {
    // The sequence gathers what is done during its lifetime into one undo step, and the inner
    // braces end it before the checks. The UIDRefs are declared outside so that they outlast it.
    CmdUtils::SequenceContext sequence(PMString("build"));
    a = doc.AddFrame(PMRect(0, 0, 10, 10));
    group = doc.AddGroup(PMRect(0, 20, 50, 50));
    b = doc.AddFrameTo(group, PMRect(0, 0, 10, 10));
    c = doc.AddFrame(PMRect(0, 0, 10, 10), 1);
  }
  const UIDList items = PageItemUtils::GetAllPageItems(doc.document());
  // Within a layer a group comes just before its members, and the second spread follows the first.
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{a.GetUID(), group.GetUID(), b.GetUID(), c.GetUID()}));
  // A page cannot hold a frame, and a group cannot hold a page. Both calls give the invalid UID
  // and leave no undo step, as the depth of one below confirms.
  EXPECT_EQ(PageItemUtils::NewPageItem(doc.Page(), kSplineItemBoss, PMRect(0, 0, 1, 1)),
            kInvalidUID);
  EXPECT_EQ(PageItemUtils::NewPageItem(group, kPageBoss, PMRect(0, 0, 1, 1)), kInvalidUID);

  // The whole sequence is one step: undone, the items and their places in the tree go.
  EXPECT_EQ(doc.database()->UndoDepth(), 1u);
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_TRUE(PageItemUtils::GetAllPageItems(doc.document()).IsEmpty());
  EXPECT_FALSE(a.ExistsInDB());
  // The layer is checked too, since a child UID left behind would name an object that no longer
  // exists.
  EXPECT_EQ(InstantiateUID<IHierarchy>(doc.SpreadLayer(0))->GetChildCount(), 0);
  ASSERT_TRUE(doc.database()->Redo());
  EXPECT_EQ(PageItemUtils::GetAllPageItems(doc.document()).Length(), 4);
}

TEST_F(DocPageItemsTest, AnItemLiesOnThePageUnderItsCentreElseTheNearestItTouches) {
  host::testing::DocumentBuilder doc(2);
  // Two pages 612 wide side by side: the border between them, on which the cases below turn, is at
  // x = 612.
  const UID second = PageItemUtils::NewPage(doc.Spread(0), 612, 792);
  const UID first = doc.Page(0).GetUID();
  const UID spread0 = doc.Spread(0).GetUID();
  Utils<ILayoutUtils> layout;
  auto owner = [&layout](const UIDRef& item) {
    return layout->GetOwnerPageUID(InstantiateUID<IHierarchy>(item));
  };
  struct Case {
    const char* what;
    PMRect box;
    UID page;
  };
  // The first three centres are (650, 50), (600, -40) and (650, -40). The first is on the second
  // page; the others are above both pages and go to the one below them, as 600 is less than 612
  // and 650 is more. An item that touches no page is given its spread's UID instead.
  for (const Case& c :
       {Case{"centre on the second page", PMRect(600, 0, 700, 100), second},
        Case{"centre above the pages, nearer the first", PMRect(500, -100, 700, 20), first},
        Case{"centre above the pages, nearer the second", PMRect(550, -100, 750, 20), second},
        Case{"centre off, only the first touched", PMRect(-50, 0, 20, 10), first},
        Case{"touching no page", PMRect(2000, 0, 2100, 100), spread0},
        Case{"left of the spread", PMRect(-500, 300, -400, 400), spread0}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(owner(doc.AddFrame(c.box)), c.page);
  }
  // A group's member by its own box; the stroke counts in what the box touches.
  const UIDRef group = doc.AddGroup(PMRect(600, 0, 700, 100));
  // The member spans x from 600 to 605 on the spread, so its centre is on the first page, while
  // the group's own centre at 650 is on the second.
  EXPECT_EQ(owner(doc.AddFrameTo(group, PMRect(0, 0, 5, 5))), first);
  // The path ends at x = -1 and just misses the page. A stroke of 4 adds 2 on each side, which
  // takes the right edge to 1 and onto the first page.
  const UIDRef stroked = doc.AddFrame(PMRect(-20, 10, -1, 20));
  EXPECT_EQ(owner(stroked), spread0);
  GraphicAttributes attributes;
  attributes.strokeWeight = 4;
  InstantiateUID<IGraphicAttributes>(stroked)->Set(attributes);
  EXPECT_EQ(owner(stroked), first);
  // Only page items lie on pages.
  EXPECT_EQ(owner(doc.Spread(0)), kInvalidUID);
  EXPECT_EQ(owner(doc.Page(0)), kInvalidUID);
  EXPECT_EQ(layout->GetOwnerPageUID(nullptr), kInvalidUID);

  const UIDRef masterPage = doc.Ref(InstantiateUID<ISpread>(doc.MasterSpread())->GetNthPageUID(0));
  EXPECT_TRUE(layout->IsMasterPage(masterPage));
  EXPECT_FALSE(layout->IsMasterPage(doc.Page(1)));
  EXPECT_FALSE(layout->IsMasterPage(doc.MasterSpread()));
}

TEST_F(DocPageItemsTest, BoxesOfTheTwoKindsAndTheTransformsAngleAndMove) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef frame = doc.AddFrame(PMRect(100, 100, 200, 150));
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame);
  GraphicAttributes attributes;
  attributes.strokeWeight = 4;
  InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
  EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(0, 0, 100, 50));
  // Half of the weight of 4 lies outside the path, so each side moves out by 2; the path box
  // itself does not change with the stroke.
  EXPECT_EQ(geometry->GetStrokeBoundingBox(), PMRect(-2, -2, 102, 52));
  const PMMatrix turned = PMMatrix().Rotate(90);
  // The stroke is added before the turn: (-2, -2, 102, 52) under (x, y) to (y, -x) spans x from -2
  // to 52 and y from -102 to 2.
  EXPECT_EQ(geometry->GetStrokeBoundingBox(turned), PMRect(-2, -102, 52, 2));
  EXPECT_EQ(geometry->GetPathBoundingBox(turned), PMRect(0, -100, 50, 0));
  // A group has no graphic attributes: both boxes are its path box.
  const UIDRef group = doc.AddGroup(PMRect(0, 0, 10, 10));
  EXPECT_EQ(InstantiateUID<IGeometry>(group)->GetStrokeBoundingBox(), PMRect(0, 0, 10, 10));
  // Bounds set in the parent's coordinates are the path box's image there.
  geometry->SetPathBoundingBox(PMRect(110, 120, 130, 160), PMMatrix::Translation(100, 100));
  EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(10, 20, 30, 60));

  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(frame);
  struct Case {
    PMMatrix matrix;
    double angle;
  };
  // Angles are reported above -180 and up to 180: -180 comes back as 180, and 190 as 190 - 360 =
  // -170. Unequal scaling before the turn does not alter the angle, nor does the translation added
  // in the loop.
  for (const Case& c : {Case{PMMatrix().Rotate(30), 30}, Case{PMMatrix().Rotate(-30), -30},
                        Case{PMMatrix().Rotate(180), 180}, Case{PMMatrix().Rotate(-180), 180},
                        Case{PMMatrix().Rotate(190), -170},
                        Case{PMMatrix::Scaling(2, 3).Rotate(30), 30}, Case{PMMatrix(), 0}}) {
    transform->SetInnerToParentMatrix(c.matrix.Concat(PMMatrix::Translation(100, 100)));
    EXPECT_NEAR(transform->GetRotationAngle().Value(), c.angle, 1e-9) << c.angle;
  }
  // Counter-clockwise on the page: the turned frame's right edge rises above its origin.
  transform->SetInnerToParentMatrix(PMMatrix().Rotate(90).Concat(PMMatrix::Translation(100, 100)));
  // The quarter turn takes (10, 0) to (0, -10), and the move by (100, 100) gives (100, 90).
  EXPECT_EQ(transform->GetInnerToParentMatrix().Transform(PMPoint(10, 0)), PMPoint(100, 90));
  // Moving puts the left top of the path box in the parent where asked.
  transform->MoveTo(PMPoint(5, 7));
  EXPECT_EQ(geometry->GetPathBoundingBox(transform->GetInnerToParentMatrix()).LeftTop(),
            PMPoint(5, 7));
}

TEST_F(DocPageItemsTest, ASpreadListsThePagesItemsLayerByLayerBackToFront) {
  host::testing::DocumentBuilder doc(1);
  const UID second = PageItemUtils::NewPage(doc.Spread(0), 612, 792);
  const UID upper = PageItemUtils::NewDocumentLayer(doc.document(), PMString("Upper"));
  ASSERT_NE(upper, kInvalidUID);
  // Made in an order that is not the listing's: the second layer's item first.
  const UIDRef onUpper = doc.AddFrameTo(doc.SpreadLayer(0, 1), PMRect(10, 10, 20, 20));
  const UIDRef back = doc.AddFrame(PMRect(30, 30, 40, 40));
  const UIDRef group = doc.AddGroup(PMRect(50, 50, 90, 90));
  const UIDRef member = doc.AddFrameTo(group, PMRect(0, 0, 5, 5));
  doc.AddFrame(PMRect(700, 10, 710, 20));  // on the second page
  // Far right of both pages. It is absent from the first listing and appears in the second, where
  // the pasteboard is asked for.
  const UIDRef pasteboard = doc.AddFrame(PMRect(3000, 10, 3010, 20));

  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(doc.Spread(0));
  UIDList items;
  // With the last flag true only top-level items are listed: the group is there, its member is
  // not.
  spread->GetItemsOnPage(0, &items, false, false, true);
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{back.GetUID(), group.GetUID(), onUpper.GetUID()}));
  // The flags now ask for the page itself, the pasteboard items and the members of groups. The
  // same list object is passed again, and the expected result shows that the call replaces its
  // contents instead of appending.
  spread->GetItemsOnPage(0, &items, true, true, false);
  EXPECT_EQ(items.UIDs(),
            (std::vector<UID>{doc.Page(0).GetUID(), back.GetUID(), group.GetUID(), member.GetUID(),
                              pasteboard.GetUID(), onUpper.GetUID()}));
  // The spread has pages 0 and 1. An index beyond them empties the list, so results of an earlier
  // call do not linger.
  spread->GetItemsOnPage(2, &items);
  EXPECT_TRUE(items.IsEmpty());

  EXPECT_EQ(spread->GetNumPages(), 2);
  EXPECT_EQ(spread->GetNthPageUID(1), second);
  EXPECT_EQ(spread->GetNthPageUID(2), kInvalidUID);
  EXPECT_EQ(spread->GetPageIndex(second), 1);
  EXPECT_EQ(spread->GetPageIndex(doc.Spread(0).GetUID()), -1);
  InterfacePtr<IGeometry> page(spread->QueryNthPage(1));
  ASSERT_TRUE(page);
  // Leads from the geometry interface back to the object, to show that the queried page is the
  // second one.
  EXPECT_EQ(::GetUIDRef(page.get()).GetUID(), second);
}

TEST_F(DocPageItemsTest, AnInnerPolygonGoesToThePasteboardCornerByCorner) {
  host::testing::DocumentBuilder doc(2);
  const UIDRef frame = doc.AddFrame(PMRect(100, 200, 140, 220), 1);
  InstantiateUID<ITransform>(frame)->SetInnerToParentMatrix(
      PMMatrix().Rotate(90).Concat(PMMatrix::Translation(100, 200)));
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame);
  // The corners start at the left top and go by way of the right top and right bottom to the left
  // bottom. The checks rely on that order, which a turn keeps even though the corners change
  // sides.
  PMPolygon4 polygon(geometry->GetPathBoundingBox());
  TransformInnerPolyToPasteboard(geometry, &polygon);
  const double y = kSpreadPasteboardStride;
  EXPECT_EQ(polygon[0], PMPoint(100, y + 200));
  // The inner corner (40, 0) is turned to (0, -40) and moved by (100, 200) to (100, 160); the
  // second spread adds one stride to y.
  EXPECT_EQ(polygon[1], PMPoint(100, y + 160));
  EXPECT_EQ(polygon[2], PMPoint(120, y + 160));
  EXPECT_EQ(polygon[3], PMPoint(120, y + 200));
  EXPECT_EQ(polygon.BBox(), PMRect(100, y + 160, 120, y + 200));
  // A null geometry is accepted and leaves the polygon as it was, so the corners from the first
  // call are still there.
  TransformInnerPolyToPasteboard(nullptr, &polygon);  // nothing
  EXPECT_EQ(polygon[0], PMPoint(100, y + 200));
}

}  // namespace
