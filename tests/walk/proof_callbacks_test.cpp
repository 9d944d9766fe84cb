/*
 * Builds small documents in memory, runs the proof and optimize callbacks over them and compares
 * the text, pictures and barcodes left behind. Story callbacks get the story through WalkStory,
 * which hands over the range by pointer and returns the length written back; frame callbacks run
 * through WalkDocument. The fixture's link records, the engine globals and the barcode hook are
 * shared state, so a test sets them before the walk, and the table loops or TearDown put them
 * back. Cases that change a document start from a fresh one.
 */
#include "walk/proof_callbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/layout/snapshot.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/text/text_model.h"
#include "run/asset_location.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "tests/walk/progress_window.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;
using walk_test::LinkBytes;
using walk_test::WholeStoryText;

class ProofTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    doc_.emplace();
  }
  // Undoes SetUp in reverse: the document goes before the base fixture is torn down. The barcode
  // hook and the two globals outlive a test, so a value left behind, such as the error word 7 set
  // below, would reach the next one.
  void TearDown() override {
    SetIs2DBarcodeItemForTesting(nullptr);
    doc_.reset();
    Globals().errorWord = 0;
    Globals().proofShowsDefaultKey = 1;
    SourceFixture::TearDown();
  }

  // A story "abc de f gh" whose links are "abc" (key 7), "de" (8, Price), "f" (9) and "gh"
  // with the final return (10).
  UIDRef LinkedStory(std::uint8_t secondLocked = 0) {
    // The eleven characters take indexes 0 to 10 and the final return index 11, so the story is 12
    // long. Each tag gives a start and a length: 9 and 3 cover "g", "h" and the return.
    const UIDRef story = doc_->AddStory(u"abc de f gh");
    doc_->AddTag(story, 0, 3, 1, LinkBytes("7", "Name"));
    doc_->AddTag(story, 4, 2, 2, LinkBytes("8", "Price", secondLocked));
    doc_->AddTag(story, 7, 1, 3, LinkBytes("9", "Name"));
    doc_->AddTag(story, 9, 3, 4, LinkBytes("10", "Name"));
    return story;
  }

  // Walks the whole story, final return included; answers the range length written back.
  std::int32_t WalkStory(IStoryCallback* callback, const UIDRef& story) {
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    std::int32_t start = 0;
    std::int32_t length = model->TotalLength();
    const UIDRef noFrame;
    // Start and length are passed by address because the callback edits the story while walking it
    // and must move the range end along with the text.
    EXPECT_EQ(callback->ProcessStory(model.get(), &start, &length, &noFrame, nullptr), 0);
    return length;
  }

  std::int32_t WalkFrames(IFrameCallback* callback) {
    return WalkDocument(doc_->document(), callback, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr,
                        nullptr, 0);
  }

  // The text shown by the picture pasted into a graphic frame; "-" without one.
  static std::string PictureText(const UIDRef& frame) {
    // The frame must hold exactly one child whose image description parses. The answer "-" keeps
    // "no proof picture" apart from a proof picture with an empty text.
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
    if (!hierarchy || hierarchy->GetChildCount() != 1) return "-";
    InterfacePtr<IImageData> info =
        InstantiateUID<IImageData>(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
    host::SnapshotDescription shown;
    if (!info || !host::ParseSnapshotDescription(info->Get().description.GetUtf8String(), &shown))
      return "-";
    return shown.text;
  }

  std::optional<DocumentBuilder> doc_;
};

// The key is left out just when it is exactly "1" and the switch is 0. An empty key, "11" and "1 "
// with a trailing space still get their brackets, so the whole key has to match, not its
// beginning.
TEST_F(ProofTest, ProofTextShowsTheKeyUnlessItIsTheDefaultOneAndHidden) {
  struct Case {
    std::string key;
    std::uint16_t showDefault;
    std::string text;
  } cases[] = {
      {"1", 0, "\u00abName\u00bb"},      {"1", 1, "\u00abName(1)\u00bb"},
      {"", 0, "\u00abName()\u00bb"},     {"7", 0, "\u00abName(7)\u00bb"},
      {"11", 0, "\u00abName(11)\u00bb"}, {"1 ", 0, "\u00abName(1 )\u00bb"},
  };
  for (const Case& c : cases) {
    Globals().proofShowsDefaultKey = c.showDefault;
    dbLinkRec link;
    ClearLinkRecord(&link);
    PStrCopy(link.key, PStr(c.key));
    PStrCopy(link.extractionRecord, PStr("Name"));
    const PMString proof = VORAProofText(link);
    EXPECT_EQ(proof.GetUtf8String(), c.text) << c.key << " " << c.showDefault;
    // The text contains record names and keys, so it must not be taken for a string to be
    // translated.
    EXPECT_FALSE(proof.GetTranslatable());
  }
}

// Both callbacks change the story's length link by link. Proofing grows it from 12 to 42
// characters (links of 9, 10, 9 and 10, three spaces, one return); optimizing shrinks it to 8 by
// keeping the first character of each link.
TEST_F(ProofTest, ProofAndOptimizeCorrectTheWalkedRangeByEachLink) {
  struct Case {
    bool optimize;
    std::string text;
  } cases[] = {
      // The one-character link is replaced (proof) or kept (optimize); the last link keeps
      // the story's final return.
      {false,
       "\u00abName(7)\u00bb \u00abPrice(8)\u00bb \u00abName(9)\u00bb \u00abName(10)\u00bb\r"},
      {true, "a d f g\r"},
  };
  for (const Case& c : cases) {
    // Replacing the optional destroys the previous case's document first, so the edits of one case
    // are not seen by the next.
    doc_.emplace();
    const UIDRef story = LinkedStory();
    // The length before the walk is given to the constructor as the progress total, which the
    // callback then has to correct as the text changes.
    const std::int32_t before = StoryUtils::GetTextModel(story)->TotalLength();
    std::unique_ptr<IStoryCallback> callback;
    if (c.optimize)
      callback = std::make_unique<VORAOptimizeStoryCallback>(1, before, PMString("task"));
    else
      callback = std::make_unique<VORAProofStoryCallback>(1, before, PMString("task"));
    ASSERT_EQ(callback->GetStatus(), 0);
    const std::int32_t length = WalkStory(callback.get(), story);
    EXPECT_EQ(WholeStoryText(story), c.text) << c.optimize;
    const std::int32_t after = StoryUtils::GetTextModel(story)->TotalLength();
    // The range end and the progress total follow every change in length.
    EXPECT_EQ(length, after) << c.optimize;
    // The progress getters belong to the shared base class and not to the interface the pointer is
    // held by, hence the cast.
    auto* base = dynamic_cast<VORAStoryCallback*>(callback.get());
    EXPECT_EQ(base->ProgressTotal(), after) << c.optimize;
    // A total left at 12 while proofing walks 42 characters would push the percentage past 100, so
    // both the computed value and the bar are checked.
    EXPECT_LE(base->CurrentPercent(), 100) << c.optimize;
    EXPECT_LE(walk_test::ProgressWindow::Bar(), 100) << c.optimize;
  }
}

TEST_F(ProofTest, ProofStopsOnAnEarlierError) {
  const UIDRef story = LinkedStory();
  VORAProofStoryCallback proof(0, 0, PMString());
  // The error is set after the callback is built, so it is the walk itself that has to notice it.
  // The story must stay untouched and the earlier code 7 must survive.
  Globals().errorWord = 7;
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  std::int32_t start = 0;
  std::int32_t length = model->TotalLength();
  const UIDRef noFrame;
  proof.ProcessStory(model.get(), &start, &length, &noFrame, nullptr);
  EXPECT_EQ(WholeStoryText(story), "abc de f gh\r");
  EXPECT_EQ(Globals().errorWord, 7);
}

// Only the second link varies. A lock in the link's own blob or on its record keeps "de" whole,
// and so does nodata 1; nodata 2 does not protect it, and "de" is cut to "d".
TEST_F(ProofTest, OptimizeLeavesLockedAndKeptLinks) {
  struct Case {
    const char* name;
    std::function<void(ProofTest&)> arrange;
    std::uint8_t secondLocked;
    std::string text;
  } cases[] = {
      {"as is", [](ProofTest&) {}, 0, "a d f g\r"},
      {"locked link", [](ProofTest&) {}, 1, "a de f g\r"},
      {"locked record", [](ProofTest& t) { t.price_->locked = 1; }, 0, "a de f g\r"},
      {"keeps text when empty", [](ProofTest& t) { t.price_->nodata = 1; }, 0, "a de f g\r"},
      {"other empty action", [](ProofTest& t) { t.price_->nodata = 2; }, 0, "a d f g\r"},
  };
  for (const Case& c : cases) {
    doc_.emplace();
    // The record belongs to the fixture and not to the document, so a lock or action set by one
    // case must be cleared before the next is arranged.
    price_->locked = 0;
    price_->nodata = 0;
    c.arrange(*this);
    const UIDRef story = LinkedStory(c.secondLocked);
    VORAOptimizeStoryCallback optimize(0, 0, PMString());
    ASSERT_EQ(optimize.GetStatus(), 0);
    WalkStory(&optimize, story);
    EXPECT_EQ(WholeStoryText(story), c.text) << c.name;
  }
}

TEST_F(ProofTest, FramesByKindMode) {
  std::vector<std::string> generated;
  host::testing::FakeModules modules(test_.session());
  modules.Install(ModuleInterfaceID(kModule2DBarcode))
      .On(k2DBarcodeOpGenerate, [&](ModuleMessage& m) {
        auto* args = static_cast<ModuleArgumentBlock*>(m.extra);
        // Slot 1 points to the bytes and slot 2 to their 64-bit count; the string is built from
        // both, without relying on a terminator.
        const auto length = *static_cast<std::uint64_t*>(args->slots[2].pointer);
        generated.emplace_back(static_cast<const char*>(args->slots[1].pointer), length);
        return 0;
      });
  struct Case {
    std::int32_t mode;
    std::string text, single, picture;
    std::vector<std::string> barcodes;
  } cases[] = {
      // A text frame's story keeps its first character, replaced by the proof text; a 2D
      // barcode encodes the proof text (platform bytes) and its story is not touched.
      {kFrameKindTextFrames,
       "\u00abName(5)\u00bb [frame]\r",
       "\u00abName(6)\u00bb [frame]\r",
       "-",
       {"\xabName(7)\xbb [frame]"}},
      {kFrameKindOtherFrames, "Hello world\r", "x\r", "\u00abPrice(8)\u00bb", {}},
      {kFrameKindAllFrames,
       "\u00abName(5)\u00bb [frame]\r",
       "\u00abName(6)\u00bb [frame]\r",
       "\u00abPrice(8)\u00bb",
       {"\xabName(7)\xbb [frame]"}},
  };
  // Each case holds four linked frames and one without a link. The barcode frame is also a text
  // frame, so it is handled in the text mode and skipped in the mode for other frames, where no
  // barcode is generated.
  for (const Case& c : cases) {
    doc_.emplace();
    const UIDRef text = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Hello world");
    doc_->SetItemSlug(text, {{kSlugTagLinkBlob, LinkBytes("5", "Name")}});
    const UIDRef single = doc_->AddTextFrame(PMRect(36, 150, 236, 250), u"x");
    doc_->SetItemSlug(single, {{kSlugTagLinkBlob, LinkBytes("6", "Name")}});
    const UIDRef barcode = doc_->AddTextFrame(PMRect(36, 300, 236, 400), u"code");
    doc_->SetItemSlug(barcode, {{kSlugTagLinkBlob, LinkBytes("7", "Name")}});
    const UIDRef graphic = doc_->AddFrame(PMRect(300, 36, 400, 136));
    doc_->SetItemSlug(graphic, {{kSlugTagLinkBlob, LinkBytes("8", "Price")}});
    const UIDRef unlinked = doc_->AddTextFrame(PMRect(300, 300, 400, 400), u"plain");
    // The hook is set again in each case because the frame it compares with belongs to that case's
    // document. The frame is captured by value.
    SetIs2DBarcodeItemForTesting([barcode](const UIDRef& item, std::int32_t) -> std::uint8_t {
      return item == barcode ? 1 : 0;
    });
    generated.clear();
    VORAProofFrameCallback proof(0, 0, PMString(), c.mode);
    ASSERT_EQ(proof.GetStatus(), 0);
    WalkFrames(&proof);
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(text)), c.text) << c.mode;
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(single)), c.single) << c.mode;
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(barcode)), "code\r") << c.mode;
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(unlinked)), "plain\r") << c.mode;
    EXPECT_EQ(PictureText(graphic), c.picture) << c.mode;
    EXPECT_EQ(generated, c.barcodes) << c.mode;
  }
}

// Trimming leaves the first character and the final return, "H\r". It needs an unlocked link whose
// record exists, is unlocked, has nodata 0 and is of type 0; each other row breaks one of these
// conditions.
TEST_F(ProofTest, OptimizeTrimsLinkedTextFramesItMayCut) {
  struct Case {
    const char* name;
    std::function<void(ProofTest&)> arrange;
    std::uint8_t lk;
    std::string extraction;
    std::string text;
  } cases[] = {
      {"trimmed", [](ProofTest&) {}, 0, "Name", "H\r"},
      {"locked link", [](ProofTest&) {}, 1, "Name", "Hello world\r"},
      {"locked record", [](ProofTest& t) { t.name_->locked = 1; }, 0, "Name", "Hello world\r"},
      {"nodata 1", [](ProofTest& t) { t.name_->nodata = 1; }, 0, "Name", "Hello world\r"},
      {"no such record", [](ProofTest&) {}, 0, "Missing", "Hello world\r"},
      {"record for pictures", [](ProofTest& t) { t.name_->type = 3; }, 0, "Name", "Hello world\r"},
  };
  for (const Case& c : cases) {
    doc_.emplace();
    name_->locked = 0;
    name_->nodata = 0;
    name_->type = 0;
    c.arrange(*this);
    const UIDRef text = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Hello world");
    doc_->SetItemSlug(text, {{kSlugTagLinkBlob, LinkBytes("5", c.extraction, c.lk)}});
    VORAOptimizeTextFrameCallback optimize(0, 0, PMString(), kFrameKindAllFrames);
    ASSERT_EQ(optimize.GetStatus(), 0);
    WalkFrames(&optimize);
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(text)), c.text) << c.name;
  }
}

// No walk is run: the status is already set once a callback is constructed, so the name must be
// changed before that. Optimizing depends on the definition's records and reports 1, while
// proofing reports 0 without them.
TEST_F(ProofTest, OptimizeNeedsTheDefinitionInForce) {
  SetCurrentDbDefName(PStr("Missing"));
  VORAOptimizeStoryCallback stories(0, 0, PMString());
  VORAOptimizeTextFrameCallback frames(0, 0, PMString(), kFrameKindAllFrames);
  EXPECT_EQ(stories.GetStatus(), 1);
  EXPECT_EQ(frames.GetStatus(), 1);
  VORAProofStoryCallback proof(0, 0, PMString());
  EXPECT_EQ(proof.GetStatus(), 0);
}

}  // namespace
