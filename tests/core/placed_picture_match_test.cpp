#include "core/placed_picture_match.h"

#include <gtest/gtest.h>

#include "core/engine_globals.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/placed_pictures.h"
#include "run/run_state.h"

namespace {

// Three spreads of one page each; frames recorded on the first.
class PlacedPictureMatchTest : public ::testing::Test {
 protected:
  ~PlacedPictureMatchTest() override {
    VORAClearPlacedPictures();
    Globals().matchPlacedGeometry = 0;
    GetRunState().templatePageCount = 0;
  }
  std::int32_t Record(const UIDRef& frame, const char* name = "C:\\pics\\a.png",
                      std::uint16_t kind = 1, std::int32_t pageKey = 7) {
    return RecordPlacedPicture(frame, PMString(name), kind, pageKey);
  }
  std::int32_t Find(const UIDRef& item, const char* name = "C:\\PICS\\A.PNG",
                    std::uint16_t kind = 1, std::uint32_t pageKey = 7) {
    std::int32_t index = 99;
    const bool found = VORAFindGroupPictureEntry(item, PMString(name), kind, &index, pageKey);
    EXPECT_EQ(found, index >= 0);
    return index;
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_{3};
};

TEST_F(PlacedPictureMatchTest, TheFirstEntryWithTheNameAndPageKeyAnswers) {
  const UIDRef frame = doc_.AddFrame(PMRect(100, 100, 200, 200));
  EXPECT_EQ(Find(frame), -1) << "an empty list";
  Record(frame, "C:\\other.png");
  Record(frame);
  Record(frame);
  EXPECT_EQ(Find(frame), 1) << "the name without regard to case; the first of two";
  EXPECT_EQ(Find(frame, "C:\\PICS\\A.PNG", 1, 8), -1) << "another page key";
  EXPECT_EQ(Find(frame, "C:\\pics\\b.png"), -1);
  EXPECT_TRUE(
      VORAFindGroupPictureEntryForFile(frame, IDFile::FromUtf8("C:\\Pics\\A.png"), 1, nullptr, 7));
  EXPECT_FALSE(VORAMatchGroupPictureEntry(3, frame, PMString("C:\\pics\\a.png"), 1, 7));
  EXPECT_FALSE(VORAMatchGroupPictureEntry(1, UIDRef(), PMString("C:\\pics\\a.png"), 1, 7));
}

// With the full geometric test, a frame 1e-9 points away still matches; one 1e-6 points
// higher, of another kind, or without the entry's child for kind 4, does not.
TEST_F(PlacedPictureMatchTest, TheFullGeometricTest) {
  Globals().matchPlacedGeometry = 1;
  const UIDRef frame = doc_.AddFrame(PMRect(100, 100, 200, 200));
  doc_.AddContent(frame, PMRect(10, 20, 60, 70));
  Record(frame);
  Record(frame, "C:\\pics\\a.png", 4);
  const UIDRef near = doc_.AddFrame(PMRect(100 + 1e-9, 100, 200 + 1e-9, 200));
  const UIDRef taller = doc_.AddFrame(PMRect(100, 100, 200, 200 + 1e-6));
  EXPECT_EQ(Find(near), 0);
  EXPECT_EQ(Find(taller), -1);
  EXPECT_EQ(Find(frame, "C:\\pics\\a.png", 4), 1);
  EXPECT_EQ(Find(near, "C:\\pics\\a.png", 4), -1) << "no child";
  doc_.AddContent(near, PMRect(10, 20, 60, 70));
  EXPECT_EQ(Find(near, "C:\\pics\\a.png", 4), 1);
  const UIDRef shifted = doc_.AddFrame(PMRect(100, 100, 200, 200));
  doc_.AddContent(shifted, PMRect(11, 20, 61, 70));
  EXPECT_EQ(Find(shifted, "C:\\pics\\a.png", 4), -1) << "the child elsewhere in its frame";
  EXPECT_EQ(Find(doc_.AddFrame(PMRect(150, 500, 250, 900))), -1) << "past its page";
}

// Without it, the bounds must be the entry's (as the host compares them) and the page the entry's
// page of the template: the page after the template's last is its first. A template of no pages
// compares the page index itself.
TEST_F(PlacedPictureMatchTest, BoundsAndTemplatePageWithoutTheGeometricTest) {
  const UIDRef first = doc_.AddFrame(PMRect(100, 100, 200, 200), 0);
  Record(first);
  const UIDRef third = doc_.AddFrame(PMRect(100, 100, 200, 200), 2);
  const UIDRef second = doc_.AddFrame(PMRect(100, 100, 200, 200), 1);
  GetRunState().templatePageCount = 2;
  EXPECT_EQ(Find(third), 0);
  EXPECT_EQ(Find(second), -1);
  EXPECT_EQ(Find(doc_.AddFrame(PMRect(100.001, 100, 200.001, 200))), -1);
  GetRunState().templatePageCount = 0;
  EXPECT_EQ(Find(third), -1);
  EXPECT_EQ(Find(first), 0);
}

}  // namespace
