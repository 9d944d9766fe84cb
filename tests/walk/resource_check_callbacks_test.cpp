#include "walk/resource_check_callbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/graphic_helper.h"
#include "core/graphic_placement.h"
#include "core/slug_store.h"
#include "host/layout/links.h"
#include "host/object/interface_ptr.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "platform/files.h"
#include "run/asset_location.h"
#include "run/run_lists.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;

// An overset text: far more than a 30-point frame shows.
const std::u16string kLongText(120, u'x');

std::string Entries(const std::vector<ResourceCheckEntry>& list) {
  std::string text;
  for (const ResourceCheckEntry& e : list) {
    if (!text.empty()) text += "; ";
    text += e.text.GetUtf8String() + " @" + e.pageName.GetUtf8String() + " " +
            std::to_string(e.first) + " " + std::to_string(e.second);
  }
  return text;
}

// One document for every check: stories static or linked, overset or not; pictures whose
// files changed or went missing, linked or not; an EPS naming fonts.
class ResourceCheckTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    Write("pic.png", host::testing::PngBytes(20, 20));
    Write("gone.png", host::testing::PngBytes(20, 20));
    Write("code.png", host::testing::PngBytes(20, 20));
    Write("linked.png", host::testing::PngBytes(20, 20));
    Write("fonts.eps",
          host::testing::EpsText(PMRect(0, 0, 50, 50), {"Helvetica-Bold", "NoSuchFont-Italic"}));
    VORAClearFontProblemList();
    VORAClearLinkProblemList();
    VORAClearTextFrameProblemList();
    doc_.emplace();
  }
  void TearDown() override {
    SetIs2DBarcodeItemForTesting(nullptr);
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(test_.userFolder() + "/" + name, std::ios::binary) << bytes;
  }
  void Touch(const std::string& name) {
    const std::string path = "C:\\" + name;
    ASSERT_TRUE(platform::SetModificationTime(path, *platform::ModificationTime(path) + 100));
  }
  void Remove(const std::string& name) { std::remove((test_.userFolder() + "/" + name).c_str()); }

  UIDRef Picture(const std::string& name, double top) {
    const UIDRef frame = doc_->AddFrame(PMRect(300, top, 350, top + 50));
    EXPECT_EQ(
        PlaceGraphicInFrame(frame.GetDataBase(), IDFile::FromUtf8("C:\\" + name), frame.GetUID(),
                            kInvalidUID, {}, 0, 1, 0, 0, kFitAsPlaced, 0, 1, 0, 0),
        0)
        << name;
    return frame;
  }
  void LinkFrame(const UIDRef& frame) {
    doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBytes("7", "Name")}});
  }

  // The check as the run makes it: one walk with both callbacks sharing the link flag.
  void Check(bool shareFlag = true, std::int16_t scanMarkers = 1) {
    std::int16_t linkFlag = 0;
    VORACheckRsrcsFrameCallback frames(0, 0, PMString(), shareFlag ? &linkFlag : nullptr);
    VORACheckRsrcsTextCallback stories(0, 0, PMString(), shareFlag ? &linkFlag : nullptr,
                                       scanMarkers);
    ASSERT_EQ(frames.GetStatus(), 0);
    ASSERT_EQ(stories.GetStatus(), 0);
    WalkDocument(doc_->document(), &frames, &stories, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  }

  std::optional<DocumentBuilder> doc_;
};

TEST_F(ResourceCheckTest, OversetStaticStoriesAreRecordedLinkedOnesAreNot) {
  doc_->AddTextFrame(PMRect(36, 36, 66, 50), kLongText);  // static, overset
  doc_->AddTextFrame(PMRect(36, 60, 236, 160), u"fits");  // static
  const UIDRef linkedText = doc_->AddTextFrame(PMRect(36, 170, 66, 184), kLongText);
  doc_->AddTag(doc_->StoryOf(linkedText), 0, 3, 1, walk_test::LinkBytes("1", "Name"));
  const UIDRef linkedFrame = doc_->AddTextFrame(PMRect(36, 200, 66, 214), kLongText);
  LinkFrame(linkedFrame);

  Check();
  EXPECT_EQ(Entries(TextFrameProblemList()), "Text frame with overset text @1 0 0");

  // Without the shared flag only the story's own links count: the linked frame's story is
  // checked too.
  VORAClearTextFrameProblemList();
  Check(false);
  EXPECT_EQ(TextFrameProblemList().size(), 2u);
}

TEST_F(ResourceCheckTest, PageMarkersAreFoundInStaticTextOnly) {
  struct Case {
    const char* what;
    std::u16string staticText;
    std::u16string linkedText;
    std::int16_t scan;
    std::uint8_t found;
  } cases[] = {
      {"page number", u"Page \x18", u"x", 1, 1},
      {"section name", u"\x19 section", u"x", 1, 1},
      {"not asked", u"Page \x18", u"x", 0, 0},
      {"only in a linked story", u"plain", u"\x18\x19", 1, 0},
      {"none", u"plain", u"x", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_.emplace();
    doc_->AddTextFrame(PMRect(36, 36, 236, 136), c.staticText);
    const UIDRef linked = doc_->AddTextFrame(PMRect(36, 200, 236, 300), c.linkedText);
    doc_->AddTag(doc_->StoryOf(linked), 0, 1, 1, walk_test::LinkBytes("1", "Name"));
    Globals().staticTextPageMarkersFound = 1;
    Check(true, c.scan);
    EXPECT_EQ(Globals().staticTextPageMarkersFound, c.found);
  }
}

TEST_F(ResourceCheckTest, PicturesAndFontsOfUnlinkedFramesAreChecked) {
  Picture("pic.png", 36);
  Touch("pic.png");
  Picture("gone.png", 100);
  Remove("gone.png");
  const UIDRef barcode = Picture("code.png", 160);
  Remove("code.png");
  const UIDRef linked = Picture("linked.png", 220);
  LinkFrame(linked);
  Remove("linked.png");
  Picture("fonts.eps", 280);
  SetIs2DBarcodeItemForTesting([barcode](const UIDRef& item, std::int32_t) -> std::uint8_t {
    return item == barcode ? 1 : 0;
  });

  Check();
  // The walk takes the last item first.
  EXPECT_EQ(Entries(LinkProblemList()), "C:\\gone.png @1 3 0; C:\\pic.png @1 2 0");
  EXPECT_EQ(Entries(FontProblemList()), "NoSuchFont-Italic @1 2 1");
}

TEST_F(ResourceCheckTest, AnUnreadableLinkLeavesItsSiblingsChecked) {
  Picture("gone.png", 36);
  Remove("gone.png");
  // A link naming no file cannot give its path.
  const UIDRef unreadable = Picture("pic.png", 100);
  const UIDRef link = GetFrameContentLink(unreadable);
  InterfacePtr<ILink> own = InstantiateUID<ILink>(link);
  ASSERT_TRUE(own);
  own->Set(own->GetObjectUID(), IDFile(), 0);
  std::int16_t state = 0;
  Str255 path = {};
  ASSERT_EQ(GetGraphicLinkStatus(unreadable, &state, path), 1);

  std::int16_t linkFlag = 0;
  VORACheckRsrcsFrameCallback frames(0, 0, PMString(), &linkFlag);
  UIDRef item = unreadable;
  EXPECT_EQ(frames.ProcessFrame(&item, nullptr), 0);
  Check();
  EXPECT_EQ(Entries(LinkProblemList()), "C:\\gone.png @1 3 0");
}

TEST_F(ResourceCheckTest, ChangedFilesAreRelinkedMissingOnesAndLinkedFramesKept) {
  const UIDRef changed = Picture("pic.png", 36);
  Touch("pic.png");
  const UIDRef missing = Picture("gone.png", 100);
  Remove("gone.png");
  const UIDRef linked = Picture("linked.png", 160);
  Touch("linked.png");
  LinkFrame(linked);

  VORAUpdtLnkdFilesFrameCallback relink(0, 0, PMString());
  ASSERT_EQ(relink.GetStatus(), 0);
  WalkDocument(doc_->document(), &relink, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);

  struct Case {
    const char* what;
    UIDRef frame;
    std::int16_t state;
  } cases[] = {{"changed", changed, kGraphicLinkNormal},
               {"missing", missing, kGraphicLinkMissing},
               {"linked", linked, kGraphicLinkChanged}};
  for (const Case& c : cases) {
    std::int16_t state = -1;
    EXPECT_EQ(GetGraphicLinkStatus(c.frame, &state, nullptr), 0) << c.what;
    EXPECT_EQ(state, c.state) << c.what;
  }
  EXPECT_EQ(Globals().errorWord, 0);
}

}  // namespace
