#include <gtest/gtest.h>

#include <vector>

#include "host/base/pm_geometry.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

TEST(DocGeometryTest, RealsPointsAndRectsCompareWithTheTolerance) {
  EXPECT_EQ(PMReal(1.0), PMReal(1.0 + 0.9e-8));
  EXPECT_NE(PMReal(1.0), PMReal(1.0 + 1.1e-8));
  EXPECT_FALSE(PMReal(1.0) < PMReal(1.0 + 0.5e-8));
  EXPECT_TRUE(PMReal(1.0) < PMReal(1.0 + 2e-8));
  EXPECT_TRUE(PMReal(2) <= PMReal(2 - 0.5e-8));
  EXPECT_EQ(PMPoint(3, 4), PMPoint(3 + 1e-9, 4 - 1e-9));
  EXPECT_EQ(PMRect(0, 0, 10, 20), PMRect(1e-9, 0, 10, 20 + 1e-9));
  EXPECT_TRUE(PMRect(5, 5, 5, 9).IsEmpty());
}

TEST(DocGeometryTest, MatricesComposeFirstThenNextAndRotateCounterClockwiseOnThePage) {
  // y grows downward, so a quarter turn counter-clockwise takes +x to -y.
  EXPECT_EQ(PMMatrix::Rotation(90).Transform(PMPoint(1, 0)), PMPoint(0, -1));
  EXPECT_EQ(PMMatrix::Rotation(90).Transform(PMPoint(0, 1)), PMPoint(1, 0));

  const PMMatrix scaleThenMove = PMMatrix::Scaling(2, 3).Concat(PMMatrix::Translation(10, 20));
  EXPECT_EQ(scaleThenMove.Transform(PMPoint(1, 1)), PMPoint(12, 23));
  const PMMatrix moveThenScale = PMMatrix::Translation(10, 20).Concat(PMMatrix::Scaling(2, 3));
  EXPECT_EQ(moveThenScale.Transform(PMPoint(1, 1)), PMPoint(22, 63));

  const PMMatrix m = PMMatrix::Rotation(30).Concat(scaleThenMove);
  EXPECT_TRUE(m.Concat(m.Inverse()).IsIdentity());
  EXPECT_EQ(m.Inverse().Transform(m.Transform(PMPoint(7, -5))), PMPoint(7, -5));
  EXPECT_FALSE(PMMatrix::Scaling(0, 1).IsInvertible());

  // A rectangle's image is the box around its turned corners.
  EXPECT_EQ(PMMatrix::Rotation(90).Transform(PMRect(0, 0, 10, 20)), PMRect(0, -10, 20, 0));
}

class DocPageItemsTest : public ::testing::Test {
 protected:
  host::testing::TestSession test_;
};

TEST_F(DocPageItemsTest, ANewDocumentHasItsSpreadsLayersPagesAndWorkspace) {
  host::testing::DocumentBuilder doc(3, DocumentSettings{400, 300});
  IDocument* document = doc.document();
  EXPECT_EQ(document->GetName().GetUtf8String(), "Untitled-1");
  EXPECT_EQ(document->GetSpreads().size(), 3u);
  ASSERT_EQ(document->GetMasterSpreads().size(), 1u);
  ASSERT_EQ(document->GetLayers().size(), 1u);
  EXPECT_TRUE(doc.Workspace().ExistsInDB());
  // Made outside undo: nothing to undo and nothing to save yet.
  EXPECT_FALSE(doc.database()->CanUndo());
  EXPECT_FALSE(doc.database()->IsModified());

  for (std::int32_t s = 0; s < 3; ++s) {
    InterfacePtr<IHierarchy> spread = InstantiateUID<IHierarchy>(doc.Spread(s));
    ASSERT_EQ(spread->GetChildCount(), 1);
    InterfacePtr<ISpreadLayer> layer = InstantiateUID<ISpreadLayer>(doc.SpreadLayer(s));
    EXPECT_EQ(layer->GetDocumentLayerUID(), document->GetLayers()[0]);
    InterfacePtr<IMasterPage> page = InstantiateUID<IMasterPage>(doc.Page(s));
    EXPECT_EQ(page->GetMasterSpreadUID(), document->GetMasterSpreads()[0]);
    EXPECT_EQ(InstantiateUID<IGeometry>(doc.Page(s))->GetInnerBounds(), PMRect(0, 0, 400, 300));
    EXPECT_EQ(PageItemUtils::GetSpreadUID(doc.Page(s)), doc.Spread(s).GetUID());
  }
}

TEST_F(DocPageItemsTest, MatricesComposeAlongTheTreeToTheSpreadAndThePasteboard) {
  host::testing::DocumentBuilder doc(2);
  const UIDRef group = doc.AddGroup(PMRect(100, 200, 300, 400), 1);
  const UIDRef frame = doc.AddFrameTo(group, PMRect(10, 20, 60, 80));
  InstantiateUID<ITransform>(group)->SetInnerToParentMatrix(
      PMMatrix::Rotation(90).Concat(PMMatrix::Translation(100, 200)));

  EXPECT_EQ(PageItemUtils::GetSpreadUID(frame), doc.Spread(1).GetUID());
  EXPECT_EQ(PageItemUtils::GetSpreadLayerUID(frame), doc.SpreadLayer(1).GetUID());
  // The frame's inner origin: moved by (10, 20) in the group, turned, then moved.
  const PMPoint inSpread = PageItemUtils::GetInnerToSpreadMatrix(frame).Transform(PMPoint(0, 0));
  EXPECT_EQ(inSpread, PMPoint(100 + 20, 200 - 10));
  // The second spread lies one stride down the pasteboard; master spreads to the left.
  const PMPoint onPasteboard =
      PageItemUtils::GetInnerToPasteboardMatrix(frame).Transform(PMPoint(0, 0));
  EXPECT_EQ(onPasteboard, PMPoint(120, 190 + kSpreadPasteboardStride));
  const UIDRef master = doc.Ref(doc.document()->GetMasterSpreads()[0]);
  EXPECT_TRUE(PageItemUtils::IsMasterSpread(master));
  EXPECT_EQ(PageItemUtils::GetSpreadToPasteboardMatrix(master),
            PMMatrix::Translation(kMasterSpreadPasteboardX, 0));
}

TEST_F(DocPageItemsTest, ANewLayerReachesEverySpreadAndANewSpreadEveryLayer) {
  host::testing::DocumentBuilder doc(2);
  IDocument* document = doc.document();
  const UID layer = PageItemUtils::NewDocumentLayer(document, PMString("Prices"));
  ASSERT_NE(layer, kInvalidUID);
  const UID spread = PageItemUtils::NewSpread(document, false);
  ASSERT_EQ(document->GetSpreads().size(), 3u);
  EXPECT_EQ(document->GetSpreads()[2], spread);
  for (std::int32_t s = 0; s < 3; ++s) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(doc.Spread(s));
    ASSERT_EQ(hierarchy->GetChildCount(), 2) << s;
    EXPECT_EQ(InstantiateUID<ISpreadLayer>(doc.SpreadLayer(s, 1))->GetDocumentLayerUID(), layer);
  }
  InterfacePtr<IHierarchy> master =
      InstantiateUID<IHierarchy>(doc.Ref(document->GetMasterSpreads()[0]));
  EXPECT_EQ(master->GetChildCount(), 2);
  EXPECT_EQ(PageItemUtils::GetSpreadToPasteboardMatrix(doc.Ref(spread)),
            PMMatrix::Translation(0, 2 * kSpreadPasteboardStride));
  // Both were one undo step each.
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(document->GetSpreads().size(), 2u);
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_EQ(InstantiateUID<IHierarchy>(doc.Spread(0))->GetChildCount(), 1);
  EXPECT_EQ(document->GetLayers().size(), 1u);
}

TEST_F(DocPageItemsTest, PagesStandSideBySideAndWidenTheirSpread) {
  host::testing::DocumentBuilder doc(1, DocumentSettings{100, 200});
  const UID second = PageItemUtils::NewPage(doc.Spread(0), 150, 250);
  ASSERT_NE(second, kInvalidUID);
  EXPECT_EQ(PageItemUtils::GetInnerToSpreadMatrix(doc.Ref(second)), PMMatrix::Translation(100, 0));
  EXPECT_EQ(InstantiateUID<IGeometry>(doc.Spread(0))->GetInnerBounds(), PMRect(0, 0, 250, 250));
  EXPECT_EQ(PageItemUtils::NewPage(doc.SpreadLayer(0), 1, 1), kInvalidUID);
}

TEST_F(DocPageItemsTest, ItemsAreWalkedParentsFirstAndTheirCreationUndoes) {
  host::testing::DocumentBuilder doc(2);
  doc.Clean();
  UIDRef a, group, b, c;
  {
    CmdUtils::SequenceContext sequence(PMString("build"));
    a = doc.AddFrame(PMRect(0, 0, 10, 10));
    group = doc.AddGroup(PMRect(0, 20, 50, 50));
    b = doc.AddFrameTo(group, PMRect(0, 0, 10, 10));
    c = doc.AddFrame(PMRect(0, 0, 10, 10), 1);
  }
  const UIDList items = PageItemUtils::GetAllPageItems(doc.document());
  EXPECT_EQ(items.UIDs(), (std::vector<UID>{a.GetUID(), group.GetUID(), b.GetUID(), c.GetUID()}));
  EXPECT_EQ(PageItemUtils::NewPageItem(doc.Page(), kSplineItemBoss, PMRect(0, 0, 1, 1)),
            kInvalidUID);
  EXPECT_EQ(PageItemUtils::NewPageItem(group, kPageBoss, PMRect(0, 0, 1, 1)), kInvalidUID);

  // The whole sequence is one step: undone, the items and their places in the tree go.
  EXPECT_EQ(doc.database()->UndoDepth(), 1u);
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_TRUE(PageItemUtils::GetAllPageItems(doc.document()).IsEmpty());
  EXPECT_FALSE(a.ExistsInDB());
  EXPECT_EQ(InstantiateUID<IHierarchy>(doc.SpreadLayer(0))->GetChildCount(), 0);
  ASSERT_TRUE(doc.database()->Redo());
  EXPECT_EQ(PageItemUtils::GetAllPageItems(doc.document()).Length(), 4);
}

TEST_F(DocPageItemsTest, TheDocumentsPagesAndThePageAnItemLiesOn) {
  host::testing::DocumentBuilder doc(2);
  const UID second = PageItemUtils::NewPage(doc.Spread(0), 612, 792);
  EXPECT_EQ(PageItemUtils::GetDocumentPages(doc.document()),
            (std::vector<UID>{doc.Page(0).GetUID(), second, doc.Page(1).GetUID()}));

  // The page under the centre; off every page, the nearest; in a group, the group's page.
  const UIDRef group = doc.AddGroup(PMRect(600, 0, 700, 100));
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(group), second);
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(doc.AddFrameTo(group, PMRect(0, 0, 5, 5))),
            doc.Page(0).GetUID());
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(doc.AddFrame(PMRect(2000, 0, 2100, 100))), second);
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(doc.AddFrame(PMRect(-500, 300, -400, 400), 1)),
            doc.Page(1).GetUID());
  // Only page items lie on pages.
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(doc.Spread(0)), kInvalidUID);
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(doc.Page(0)), kInvalidUID);

  const UIDRef master = doc.Ref(doc.document()->GetMasterSpreads().front());
  const UIDRef masterPage = doc.Ref(InstantiateUID<ISpread>(master)->GetPages().front());
  EXPECT_TRUE(PageItemUtils::IsMasterPage(masterPage));
  EXPECT_FALSE(PageItemUtils::IsMasterPage(doc.Page(1)));
  EXPECT_FALSE(PageItemUtils::IsMasterPage(master));
}

}  // namespace
