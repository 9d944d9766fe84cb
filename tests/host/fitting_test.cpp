/*
 * Checks how a placed graphic is fitted to its frame, by facade operations, by the align command
 * and by the transform utility. Each test starts from one frame of 200 x 100 holding a graphic of
 * 100 x 25, changes it, and compares bounding boxes. Content boxes are measured in the frame's own
 * coordinates, so they can be compared directly with the frame's box. Undo brings back the
 * starting state between cases, which also shows that one operation is one undo step.
 */
#include "host/layout/fitting.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class FittingTest : public ::testing::Test {
 protected:
  FittingTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(100, 100, 300, 200));           // 200 x 100
    // The rectangle is in the frame's coordinates, not the page's: the graphic starts 10 right of
    // and 10 below the frame's corner.
    content_ = doc_.AddContent(frame_, PMRect(10, 10, 110, 35));  // 100 x 25
    doc_.Clean();
  }
  PMRect ContentBox() {
    // Passing the content's matrix gives the box as the frame sees it, with any scale included.
    // FrameBox passes none and so stays in the frame's own coordinates, where the frame begins at
    // (0, 0).
    return InstantiateUID<IGeometry>(content_)->GetPathBoundingBox(
        InstantiateUID<ITransform>(content_)->GetInnerToParentMatrix());
  }
  PMRect FrameBox() { return InstantiateUID<IGeometry>(frame_)->GetPathBoundingBox(); }
  PMRect OnPage(const PMRect& box) {
    return InstantiateUID<ITransform>(frame_)->GetInnerToParentMatrix().Transform(box);
  }

  host::testing::TestSession test_;
  // Declared after the session, so it is built once the session exists and destroyed before the
  // session goes.
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
  UIDRef content_;
};

TEST_F(FittingTest, EachFacadeOperationAndTheAlignCommandHaveOneEffect) {
  using Operation = ErrorCode (IFrameContentFacade::*)(const UIDList&) const;
  struct Case {
    const char* name;
    Operation operation;
    PMRect content;
    PMRect frame;
  };
  const PMRect frame(0, 0, 200, 100);
  // Width allows a scale of 200/100 = 2 and height 100/25 = 4. Proportional fitting takes the
  // smaller, giving 200 x 50; filling takes the larger, giving 400 x 100, which overhangs the
  // frame. Both start at the frame's corner. Centring does not scale: (200 - 100) / 2 = 50 and
  // (100 - 25) / 2 = 37.5.
  const Case cases[] = {
      {"content to frame", &IFrameContentFacade::FitContentToFrame, frame, frame},
      {"frame to content", &IFrameContentFacade::FitFrameToContent, PMRect(10, 10, 110, 35),
       PMRect(10, 10, 110, 35)},
      {"proportionally", &IFrameContentFacade::FitContentProportionally, PMRect(0, 0, 200, 50),
       frame},
      {"centre", &IFrameContentFacade::CenterContentInFrame, PMRect(50, 37.5, 150, 62.5), frame},
      {"fill", &IFrameContentFacade::FillFrameProportionally, PMRect(0, 0, 400, 100), frame},
  };
  Utils<IFrameContentFacade> facade;
  ASSERT_TRUE(facade);
  for (const Case& c : cases) {
    // Taken before the operation, because fitting the frame changes the frame while the graphic
    // must not move on the page.
    const PMRect onPage = OnPage(ContentBox());
    EXPECT_EQ(((*facade.get()).*c.operation)(UIDList(content_)), kSuccess) << c.name;
    EXPECT_EQ(ContentBox(), c.content) << c.name;
    EXPECT_EQ(FrameBox(), c.frame) << c.name;
    if (c.operation == &IFrameContentFacade::FitFrameToContent) {
      EXPECT_EQ(OnPage(ContentBox()), onPage) << "the content stays where it was on the page";
    }
    // The next case relies on the original boxes, so each operation is taken back in full before
    // going on.
    ASSERT_TRUE(doc_.database()->Undo()) << c.name;
    EXPECT_EQ(ContentBox(), PMRect(10, 10, 110, 35)) << c.name;
    EXPECT_EQ(FrameBox(), frame) << c.name;
  }

  // The offset is added after aligning. At the right bottom that is 200 - 100 - 5 = 95 and 100 -
  // 25 - 5 = 70; at the centre 50 + 1 = 51 across and 37.5 down.
  struct Align {
    std::int32_t corner;
    PMPoint offset;
    PMRect content;
  };
  for (const Align& a :
       {Align{IAlignContentCmdData::kLeftTop, PMPoint(), PMRect(0, 0, 100, 25)},
        Align{IAlignContentCmdData::kRightBottom, PMPoint(-5, -5), PMRect(95, 70, 195, 95)},
        Align{IAlignContentCmdData::kCentre, PMPoint(1, 0), PMRect(51, 37.5, 151, 62.5)}}) {
    InterfacePtr<ICommand> align(CmdUtils::CreateCommand(kAlignContentCmdBoss));
    InterfacePtr<IAlignContentCmdData>(align, IID_IALIGNCONTENTCMDDATA)->Set(a.corner, a.offset);
    align->SetItemList(UIDList(content_));
    ASSERT_EQ(CmdUtils::ProcessCommand(align), kSuccess);
    EXPECT_EQ(ContentBox(), a.content) << a.corner;
    ASSERT_TRUE(doc_.database()->Undo());
  }
}

TEST_F(FittingTest, AnItemThatIsNoPlacedGraphicInAFrameFailsTheCommandAndChangesNothing) {
  Utils<IFrameContentFacade> facade;
  const UIDRef emptyFrame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  // A graphic of width 0, for which no scale can reach the frame's width.
  const UIDRef flat = doc_.AddContent(doc_.AddFrame(PMRect(0, 300, 50, 350)), PMRect(0, 0, 0, 20));
  UIDList both(content_);
  both.Append(emptyFrame.GetUID());
  // The second list pairs a good graphic with an empty frame: one bad item fails the whole list,
  // and the good one must not have moved. The last list is empty, which fails as well.
  for (const UIDList& list : {UIDList(emptyFrame), both, UIDList(flat), UIDList(doc_.database())}) {
    EXPECT_EQ(facade->FitContentToFrame(list), kFailure);
    // Clears the error left by the failed command, so the next pass is judged on its own list.
    test_.session().Commands().SetGlobalErrorCode(kSuccess);
  }
  EXPECT_EQ(ContentBox(), PMRect(10, 10, 110, 35));
}

TEST_F(FittingTest, TheTransformUtilityTellsAndTakesOffAScale) {
  Utils<ITransformUtils> transforms;
  const UIDList list(content_);
  EXPECT_EQ(transforms->IsTransformedOtherwise(list, kInnerCoordinates, PMMatrix()), 0);
  // Filling scales by 4, the larger of 2 and 4, which is why comparing with Scaling(4, 4) below
  // finds no difference while comparing with the identity does.
  ASSERT_EQ(Utils<IFrameContentFacade>()->FillFrameProportionally(list), kSuccess);
  EXPECT_EQ(transforms->IsTransformedOtherwise(list, kInnerCoordinates, PMMatrix()), 1);
  EXPECT_EQ(transforms->IsTransformedOtherwise(list, kInnerCoordinates, PMMatrix::Scaling(4, 4)),
            0);
  EXPECT_EQ(transforms->IsTransformedOtherwise(list, kParentCoordinates, PMMatrix()), 0);
  EXPECT_EQ(transforms->SetTransformOf(list, kParentCoordinates, PMMatrix()), kFailure);

  ASSERT_EQ(transforms->SetTransformOf(list, kInnerCoordinates, PMMatrix()), kSuccess);
  EXPECT_EQ(transforms->IsTransformedOtherwise(list, kInnerCoordinates, PMMatrix()), 0);
  // Taking the scale off restores the size but not the first position: the corner stays at (0, 0),
  // where filling put it, not at (10, 10).
  EXPECT_EQ(ContentBox(), PMRect(0, 0, 100, 25));
  ASSERT_TRUE(doc_.database()->Undo());
  // Undo takes back only the removal of the scale, so the filled box returns.
  EXPECT_EQ(ContentBox(), PMRect(0, 0, 400, 100));
}

}  // namespace
