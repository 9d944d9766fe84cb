/*
 * Checks what page items answer about being frames: their content, the clip settings of a placed
 * picture, and whether an item may be pasted into them. Each test builds its items with a document
 * builder and reaches the interface on the item itself. Where values are set, Undo must bring back
 * the initial ones.
 */
#include "host/doc/frames.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class DocFramesTest : public ::testing::Test {
 protected:
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
};

TEST_F(DocFramesTest, AFrameIsAGraphicFrameWhoseContentIsItsTextContentOnly) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef picture = doc_.AddContent(frame, PMRect(0, 0, 50, 50));
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(frame);
  EXPECT_TRUE(data->IsGraphicFrame());
  EXPECT_EQ(data->GetContentUID(), kInvalidUID);  // a picture is no content
  // A group does not have this interface, so the pointer is null.
  EXPECT_FALSE(InstantiateUID<IGraphicFrameData>(doc_.AddGroup(PMRect(0, 0, 1, 1))));

  doc_.Clean();
  {
    CmdUtils::SequenceContext sequence(PMString("text"));
    // The setter stores the UID it is given, even that of a picture. Both setters share the
    // sequence, so one Undo takes back the two of them.
    data->SetContentUID(picture.GetUID());
    data->SetGraphicFrame(false);
  }
  EXPECT_EQ(data->GetContentUID(), picture.GetUID());
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(data->GetContentUID(), kInvalidUID);
  EXPECT_TRUE(data->IsGraphicFrame());
}

TEST_F(DocFramesTest, ClipSettingsKeepTheirFieldsInOrderAndUndo) {
  const UIDRef picture = doc_.AddContent(doc_.AddFrame(PMRect(0, 0, 100, 100)), PMRect(0, 0, 1, 1));
  InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(picture);
  EXPECT_EQ(clip->Get(), ClipSettings());
  // The numeric fields get different values, so a mix-up between them would show; 65535 also needs
  // more than a signed 16-bit number.
  ClipSettings settings;
  settings.type = 2;
  settings.threshold = 25.5;
  settings.inset = -1.25;
  settings.invert = 1;
  settings.optionBits = {1, 0, 1, 1};
  settings.alphaIndex = 3;
  settings.pathIndex = 65535;
  doc_.Clean();
  clip->Set(settings);
  EXPECT_EQ(clip->GetType(), 2u);
  EXPECT_EQ(clip->GetThreshold(), 25.5);
  EXPECT_EQ(clip->GetInset(), -1.25);
  EXPECT_EQ(clip->GetInvert(), 1);
  EXPECT_EQ(clip->GetOptionBit(0), 1);
  EXPECT_EQ(clip->GetOptionBit(1), 0);
  EXPECT_EQ(clip->GetOptionBit(3), 1);
  // The bits have the indexes 0 to 3; an index on either side gives 0.
  EXPECT_EQ(clip->GetOptionBit(4), 0);
  EXPECT_EQ(clip->GetOptionBit(-1), 0);
  EXPECT_EQ(clip->GetAlphaIndex(), 3);
  EXPECT_EQ(clip->GetPathIndex(), 65535);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(clip->Get(), ClipSettings());
}

TEST_F(DocFramesTest, AFrameTakesAnyPageItemButItself) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  InterfacePtr<IPasteIntoFrame> paste = InstantiateUID<IPasteIntoFrame>(frame);
  // A second document, to show that an item from elsewhere is accepted as well.
  host::testing::DocumentBuilder scrap(1);
  EXPECT_EQ(paste->CanPasteInto(scrap.AddFrame(PMRect(0, 0, 5, 5))), 1);
  EXPECT_EQ(paste->CanPasteInto(doc_.AddGroup(PMRect(0, 0, 5, 5))), 1);
  // These answer 0: the frame itself, a page, and a reference to nothing.
  EXPECT_EQ(paste->CanPasteInto(frame), 0);
  EXPECT_EQ(paste->CanPasteInto(doc_.Page()), 0);
  EXPECT_EQ(paste->CanPasteInto(UIDRef()), 0);
}

}  // namespace
