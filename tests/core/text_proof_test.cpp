#include "core/text_proof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/layout_helper.h"
#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/clipboard.h"
#include "host/layout/placement.h"
#include "host/layout/snapshot.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "platform/system.h"
#include "run/placed_pictures.h"

namespace {

struct Proof {
  bool pasted = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  host::SnapshotDescription shown;
};

class TextProofTest : public ::testing::Test {
 protected:
  ~TextProofTest() override {
    CloseScratchDocument();
    SetTextProofServices({});
    Globals().recordPlacedPictures = 0;
    VORAClearPlacedPictures();
    platform::ResetTestValues();
  }

  // What the frame shows: the picture pasted into it, with what its description says.
  Proof ProofIn(const UIDRef& frame) {
    Proof proof;
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
    if (!hierarchy || hierarchy->GetChildCount() != 1) return proof;
    InterfacePtr<IImageData> info =
        InstantiateUID<IImageData>(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
    if (!info) return proof;
    proof.pasted = true;
    proof.width = info->Get().width;
    proof.height = info->Get().height;
    EXPECT_TRUE(
        host::ParseSnapshotDescription(info->Get().description.GetUtf8String(), &proof.shown));
    return proof;
  }
  std::int32_t ChildCount(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    return hierarchy ? hierarchy->GetChildCount() : -1;
  }
  double Angle(const UIDRef& item) {
    return InstantiateUID<ITransform>(item)->GetRotationAngle().Value();
  }
  std::int32_t ItemCount() { return PageItemUtils::GetAllPageItems(doc_.document()).Length(); }
  void Render(const UIDRef& frame, std::u16string_view text, bool shrink = false) {
    RenderTextProofPicture(frame, PMString(std::u16string(text).c_str()), true, shrink);
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
};

// The text is sized to fill the frame: a short word grows to 36 points, a text overset at 1
// point stays at 1. The picture is the frame's size, Magenta (or Black) at 20 percent.
TEST_F(TextProofTest, TheTextIsSizedToFillTheFrame) {
  struct Case {
    const char* what;
    PMRect bounds;
    std::u16string text;
    bool magenta;
    double size;
  };
  const Case cases[] = {
      {"a word in a large frame", PMRect(100, 100, 400, 300), u"<MISSING!>", true, 36},
      {"a long text in a small frame", PMRect(100, 100, 120, 105), std::u16string(1000, u'x'),
       false, 1},
      {"a text that fits at 20", PMRect(0, 0, 100, 30), u"abcdefghij", true, 20},
  };
  for (const Case& c : cases) {
    const UIDRef frame = doc_.AddFrame(c.bounds);
    const std::int32_t items = ItemCount();
    RenderTextProofPicture(frame, PMString(c.text.c_str()), c.magenta, false);
    const Proof proof = ProofIn(frame);
    ASSERT_TRUE(proof.pasted) << c.what;
    EXPECT_DOUBLE_EQ(proof.shown.size, c.size) << c.what;
    EXPECT_EQ(proof.shown.fill, c.magenta ? "Magenta" : "Black") << c.what;
    EXPECT_DOUBLE_EQ(proof.shown.tint, 20) << c.what;
    EXPECT_EQ(proof.shown.text, PMString(c.text.c_str()).GetUtf8String()) << c.what;
    EXPECT_EQ(proof.width, static_cast<std::uint32_t>(c.bounds.Width().Value())) << c.what;
    EXPECT_EQ(proof.height, static_cast<std::uint32_t>(c.bounds.Height().Value())) << c.what;
    EXPECT_EQ(ItemCount(), items + 1) << c.what << ": the picture, and no temporary frame";
  }
}

// With the shrink flag, a text whose first paragraph wraps at the fitted size (24) is set at
// the first smaller size at which it does not (22); a single wrapping paragraph keeps its size.
// Lines are as high as the size (the leading is set with it); 4.5 x the size wraps at 100.
TEST_F(TextProofTest, ShrinkingStopsWhenNoParagraphButTheLastWraps) {
  struct Case {
    std::u16string text;
    bool shrink;
    double size;
  };
  const Case cases[] = {
      {u"aaaa bbbb\rc", false, 24},
      {u"aaaa bbbb\rc", true, 22},
      {u"aaaa bbbb", true, 36},
  };
  for (const Case& c : cases) {
    const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 74));
    Render(frame, c.text, c.shrink);
    EXPECT_DOUBLE_EQ(ProofIn(frame).shown.size, c.size)
        << PMString(c.text.c_str()).GetUtf8String() << (c.shrink ? " shrunk" : "");
  }
  // Shrinking never goes below 10 points: the first paragraph wraps at every size.
  const UIDRef narrow = doc_.AddFrame(PMRect(0, 0, 30, 400));
  Render(narrow, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\rb", true);
  EXPECT_DOUBLE_EQ(ProofIn(narrow).shown.size, 10);
}

TEST_F(TextProofTest, HasWrappedParagraphLooksAtParagraphsBeforeTheLast) {
  struct Case {
    std::u16string text;
    bool wrapped;
  };
  const Case cases[] = {
      {u"", false},
      {u"a", false},
      {u"aaaa bbbb cccc\rd", true},  // 14 characters of 6 points in 50
      {u"aa\raaaa bbbb cccc", false},
      {u"aa\rbb\r", false},
  };
  for (const Case& c : cases) {
    const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 50, 200), c.text);
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(doc_.StoryOf(frame));
    EXPECT_EQ(HasWrappedParagraph(model.get()), c.wrapped)
        << PMString(c.text.c_str()).GetUtf8String();
  }
  EXPECT_FALSE(HasWrappedParagraph(nullptr));
}

// A frame turned by -30 degrees, alone or as a member of a group turned so, is snapshotted
// upright (the picture has the frame's own size) and turned back.
TEST_F(TextProofTest, TurnedFramesAreSnapshottedUpright) {
  const UIDRef alone = doc_.AddFrame(PMRect(100, 100, 300, 200));
  ASSERT_EQ(RotateItemAroundCenter(alone, 30), kSuccess);
  ASSERT_NEAR(Angle(alone), -30, 1e-9);

  const UIDRef group = doc_.AddGroup(PMRect(50, 250, 450, 650));
  const UIDRef member = doc_.AddFrameTo(group, PMRect(20, 30, 220, 130));
  ASSERT_EQ(RotateItemAroundCenter(group, 30), kSuccess);
  ASSERT_NEAR(Angle(group), -30, 1e-9);
  ASSERT_NEAR(Angle(member), 0, 1e-9);

  for (const UIDRef& frame : {alone, member}) {
    const PMMatrix before = PageItemUtils::GetInnerToSpreadMatrix(frame);
    Render(frame, u"<DAMAGED!>");
    const Proof proof = ProofIn(frame);
    ASSERT_TRUE(proof.pasted);
    EXPECT_EQ(proof.width, 200u);
    EXPECT_EQ(proof.height, 100u);
    const PMMatrix after = PageItemUtils::GetInnerToSpreadMatrix(frame);
    for (const PMPoint& p : {PMPoint(0, 0), PMPoint(200, 100)}) {
      EXPECT_NEAR(after.Transform(p).X().Value(), before.Transform(p).X().Value(), 1e-6);
      EXPECT_NEAR(after.Transform(p).Y().Value(), before.Transform(p).Y().Value(), 1e-6);
    }
  }
  EXPECT_NEAR(Angle(alone), -30, 1e-6);
  EXPECT_NEAR(Angle(member), 0, 1e-6);
  EXPECT_NEAR(Angle(group), -30, 1e-6);
}

// The proof replaces what the frame held and overwrites the clipboard; a locked frame stays
// locked.
TEST_F(TextProofTest, ALockedFrameWithContentGetsTheProofAndStaysLocked) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 50));
  doc_.AddContent(frame, PMRect(0, 0, 40, 40));
  Utils<ILockUtils> locks;
  ASSERT_EQ(locks->SetLockState(UIDList(frame), true), kSuccess);
  platform::SetClipboardText8(std::string("copied elsewhere"));

  Render(frame, u"<MISSING!>");
  EXPECT_TRUE(ProofIn(frame).pasted);
  EXPECT_TRUE(locks->IsLocked(frame));
  ASSERT_TRUE(platform::OpenClipboard());
  EXPECT_FALSE(platform::GetClipboardText8());
  EXPECT_TRUE(platform::GetClipboardData(kTIFFExternalFlavor));
  platform::CloseClipboard();
  EXPECT_EQ(platform::LiveGlobalBlocks(), 0u);
}

// A picture that does not fit the image buffer, or whose export fails, pastes nothing: not
// even what the clipboard held before. The frame was emptied, and nothing else is left over.
TEST_F(TextProofTest, AnImageThatIsNotWholePastesNothing) {
  struct Case {
    const char* what;
    PMRect bounds;
    bool exportFails;
  };
  const Case cases[] = {
      {"larger than the buffer", PMRect(0, 0, 1000, 800), false},  // 2.4 MB of pixels
      {"export fails", PMRect(0, 0, 100, 50), true},
  };
  for (const Case& c : cases) {
    const UIDRef source = doc_.AddFrame(PMRect(500, 500, 510, 510));
    doc_.AddContent(source, PMRect(0, 0, 10, 10));
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(),
                                                 IID_ICLIPBOARDCONTROLLER);
    ASSERT_EQ(clipboard->CopyPageItems(
                  UIDList(doc_.Ref(InstantiateUID<IHierarchy>(source)->GetChildUID(0)))),
              kSuccess);

    const UIDRef frame = doc_.AddFrame(c.bounds);
    doc_.AddContent(frame, PMRect(0, 0, 40, 40));
    const std::int32_t items = ItemCount();
    session_.session().SetCreateObjectFails(kTIFFExportFilterBoss, c.exportFails);
    Render(frame, u"<MISSING!>");
    session_.session().SetCreateObjectFails(kTIFFExportFilterBoss, false);

    EXPECT_EQ(ChildCount(frame), 0) << c.what;
    EXPECT_EQ(ItemCount(), items - 1) << c.what;  // the old content went
    EXPECT_FALSE(platform::IsClipboardFormatAvailable(kTIFFExternalFlavor)) << c.what;
    EXPECT_EQ(platform::LiveGlobalBlocks(), 0u) << c.what;
  }
}

TEST_F(TextProofTest, NothingHappensForNoFrameOrNoText) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 50));
  doc_.AddContent(frame, PMRect(0, 0, 40, 40));
  const std::int32_t items = ItemCount();
  Render(frame, u"");
  Render(UIDRef(), u"text");
  EXPECT_EQ(ItemCount(), items);
  EXPECT_EQ(ChildCount(frame), 1);
}

// While the run records placed pictures, a frame and text are rendered once per page key; the
// frame receives the entry's index with flag 1 when it was rendered, 0 when it was reused (the
// text compared without regard to case). Another frame, another text or another page key
// renders anew. A frame in text, or a run that does not record, renders each time.
TEST_F(TextProofTest, RecordedProofsAreRenderedOncePerFrameAndText) {
  std::int32_t told = 0;
  TextProofServices services;
  services.groupPictureMsg59 = [&](const UIDRef&) -> std::int16_t {
    ++told;
    return 0;
  };
  SetTextProofServices(services);
  Globals().recordPlacedPictures = 1;

  const UIDRef first = doc_.AddFrame(PMRect(0, 0, 100, 50));
  const UIDRef second = doc_.AddFrame(PMRect(0, 100, 100, 150));
  PlaceTextProofInFrame(first, PMString("<MISSING!>"), true, 3);
  PlaceTextProofInFrame(second, PMString("<MISSING!>"), true, 3);
  PlaceTextProofInFrame(second, PMString("<OTHER>"), true, 3);
  EXPECT_EQ(PlacedPictures().Count(), 3u);
  EXPECT_EQ(PlacedPictures()[0].placement, 2);
  EXPECT_EQ(PlacedPictures()[0].page, 3);
  EXPECT_EQ(told, 3);
  std::uint32_t index = 99;
  std::uint16_t flag = 99;
  ASSERT_EQ(GetItemIdTag(first, &index, &flag), 1);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(GetItemIdTag(second, &index, &flag), 1);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(flag, 1);
  PlaceTextProofInFrame(second, PMString("<missing!>"), true, 3);
  ASSERT_EQ(GetItemIdTag(second, &index, &flag), 1);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(told, 3);
  PlaceTextProofInFrame(second, PMString("<MISSING!>"), true, 4);
  ASSERT_EQ(GetItemIdTag(second, &index, &flag), 1);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(flag, 1);

  Globals().recordPlacedPictures = 0;
  const UIDRef third = doc_.AddFrame(PMRect(0, 200, 100, 250));
  PlaceTextProofInFrame(third, PMString("<MISSING!>"), true, 3);
  EXPECT_TRUE(ProofIn(third).pasted);
  EXPECT_EQ(PlacedPictures().Count(), 4u);
  EXPECT_EQ(GetItemIdTag(third, &index, &flag), 0);
}

// The scratch document is made by the first check of a file that exists, hidden, and every
// check places into its one frame: an image places (0), a file the host cannot read does not
// (1001); closing it forgets both references.
TEST_F(TextProofTest, VerifyImageAssetUsesOneHiddenScratchDocument) {
  EXPECT_EQ(VerifyImageAsset(IDFile::FromUtf8("C:\\missing.png")), 2);
  EXPECT_FALSE(GetScratchDocument().IsValid());

  std::ofstream(session_.userFolder() + "/present.png", std::ios::binary)
      << host::testing::PngBytes(20, 10);
  std::ofstream(session_.userFolder() + "/damaged.png", std::ios::binary) << "";
  const IDFile present = IDFile::FromUtf8("C:\\present.png");
  ASSERT_TRUE(FileUtils::DoesFileExist(present));
  EXPECT_EQ(VerifyImageAsset(present), 0);
  ASSERT_TRUE(GetScratchFrame().IsValid());
  const UIDRef frame = GetScratchFrame();
  EXPECT_EQ(VerifyImageAsset(present), 0);
  EXPECT_EQ(VerifyImageAsset(IDFile::FromUtf8("C:\\damaged.png")), 1001);
  EXPECT_EQ(GetScratchFrame(), frame);
  EXPECT_EQ(ChildCount(frame), 1) << "the image placed last stays";
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(GetScratchFrame());
  EXPECT_EQ(geometry->GetPathBoundingBox(PageItemUtils::GetInnerToSpreadMatrix(GetScratchFrame())),
            PMRect(0, 0, 144, 144));
  EXPECT_NE(GetFrontDocument(), InstantiateUID<IDocument>(GetScratchDocument()).get());

  CloseScratchDocument();
  EXPECT_FALSE(GetScratchDocument().IsValid());
  EXPECT_FALSE(GetScratchFrame().IsValid());
}

}  // namespace
