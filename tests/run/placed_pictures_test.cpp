#include "run/placed_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/geometry.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class PlacedPicturesTest : public ::testing::Test {
 protected:
  void TearDown() override { VORAClearPlacedPictures(); }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
};

TEST_F(PlacedPicturesTest, RecordsHoldTheFrameAndItsFirstChild) {
  const UIDRef frame = doc_.AddFrame(PMRect(100, 50, 300, 250));
  const UIDRef content = doc_.AddContent(frame, PMRect(-20, -10, 180, 190));
  const UIDRef empty = doc_.AddFrame(PMRect(10, 10, 60, 60));

  EXPECT_EQ(RecordPlacedPicture(frame, PMString("C:\\a.png"), 3, -1), 0);
  PlacedPictureList& list = PlacedPictures();
  EXPECT_TRUE(list.InInlineRoom());
  const PlacedPictureRecord& record = list[0];
  EXPECT_EQ(record.placement, 3);
  EXPECT_EQ(record.page, -1);
  EXPECT_EQ(record.path.GetUtf8String(), "C:\\a.png");
  EXPECT_EQ(record.boundsInParent, PMRect(100, 50, 300, 250));
  EXPECT_EQ(record.frameBounds, record.boundsInParent);
  EXPECT_EQ(record.pageIndex, 0u);
  EXPECT_NE(record.frameClass, ClassID());
  EXPECT_NE(record.childClass, ClassID());
  // The child's left and top from the frame's, right and bottom as they are.
  PMRect child;
  GetItemBoundsInParent(&child, content);
  EXPECT_EQ(record.childBounds,
            PMRect(child.Left() - 100, child.Top() - 50, child.Right(), child.Bottom()));
  EXPECT_DOUBLE_EQ(record.frameValues[2], 1.0);  // unscaled
  EXPECT_DOUBLE_EQ(record.frameValues[3], 1.0);

  EXPECT_EQ(RecordPlacedPictureFile(empty, IDFile::FromUtf8("C:\\b.pdf"), 1, 2), 1);
  EXPECT_FALSE(list.InInlineRoom());
  EXPECT_EQ(list.Capacity(), 8u);
  const PlacedPictureRecord& bare = list[1];
  EXPECT_EQ(bare.path.GetUtf8String(), "C:\\b.pdf");
  EXPECT_EQ(bare.childClass, ClassID());
  EXPECT_EQ(bare.childBounds, PMRect());
  for (double value : bare.childValues) EXPECT_EQ(value, 0.0);

  // A frame the host does not have records nothing.
  EXPECT_EQ(RecordPlacedPicture(UIDRef(doc_.database(), UID{99999}), PMString("x"), 0, 0), -1);
  EXPECT_EQ(RecordPlacedPicture(UIDRef(), PMString("x"), 0, 0), -1);
  EXPECT_EQ(list.Count(), 2u);
}

TEST_F(PlacedPicturesTest, TheListGrowsByHalfAndClearingKeepsItsRoom) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  for (int i = 0; i < 9; ++i) RecordPlacedPicture(frame, PMString("p"), 0, i);
  PlacedPictureList& list = PlacedPictures();
  EXPECT_EQ(list.Count(), 9u);
  EXPECT_EQ(list.Capacity(), 12u);

  PlacedPictureRecord copy;
  VORACopyPlacedPictureRecord(&copy, list[4]);
  EXPECT_EQ(copy.page, 4);
  EXPECT_EQ(copy.path.GetUtf8String(), "p");
  VORADestroyPlacedPictures(2, 5);
  EXPECT_EQ(list.Count(), 6u);
  EXPECT_EQ(list[2].page, 5);

  VORAClearPlacedPictures();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Capacity(), 12u);
  EXPECT_EQ(RecordPlacedPicture(frame, PMString("q"), 0, 0), 0);
}

}  // namespace
