/*
 * Runs the story and frame callbacks over a small document and checks the text, alerts and report
 * entries they leave behind. The fixture builds one story with two tags of different product modes
 * and one linked frame, and WalkStories sends a story callback through the document walker. The
 * toggle test compares whole story text, the trace test scripts the answers to its questions, and
 * the report tests catch entries through a replaceable function. That function and the error word
 * are process-wide, so TearDown puts both back.
 */
#include "walk/tag_display_callbacks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "host/doc/data_stores.h"
#include "host/object/interface_ptr.h"
#include "host/testing/document_builder.h"
#include "links/link_record.h"
#include "reports/var_link_report.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "walk/document_walker.h"

namespace {

using host::AlertKind;
using host::testing::DocumentBuilder;
using host::testing::TextTag;

// The spare string is what the toggle writes back when the display is off, while the key goes into
// the link bytes. An owner name is set just for the other mode.
TextTag Tag(std::uint32_t stamp, const std::string& key, const std::string& spare,
            bool otherMode = false) {
  TextTag tag;
  tag.stamp = stamp;
  tag.data = walk_test::LinkBytes(key, "Name");
  tag.spare = spare;
  if (otherMode) tag.owner = "Tallivo";
  return tag;
}

// A story "A 12 B 345 C" whose "12" and "345" are tags (the second written in the other
// product mode, by its owner name), and a linked frame beside a plain one.
class TagDisplayTest : public source_test::SourceFixture {
 protected:
  // Positions count from 0 in "A 12 B 345 C": "12" starts at 2 with length 2, and "345" at 7 with
  // length 3. The base fixture comes up first because the document is built on top of it.
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    doc_.emplace();
    text_ = doc_->AddTextFrame(PMRect(36, 36, 336, 136), u"A 12 B 345 C");
    story_ = doc_->StoryOf(text_);
    doc_->AddTag(story_, 2, 2, Tag(5, "12", "12"));
    // Key and spare differ here on purpose of comparison: a result showing "old" came from the
    // spare string, one showing "345" from the key or the untouched text.
    doc_->AddTag(story_, 7, 3, Tag(9, "345", "old", true));
    linked_ = doc_->AddFrame(PMRect(36, 200, 136, 300));
    doc_->SetItemSlug(linked_, {{kSlugTagLinkBlob, walk_test::LinkBytes("7", "Name")}});
    doc_->AddFrame(PMRect(200, 200, 300, 300));
  }
  // The report function captures locals of a test by reference, so it must be gone before another
  // test runs. The document is released before the base fixture it was built on.
  void TearDown() override {
    SetAddVarLinkReportEntryForTesting(nullptr);
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // The switch belongs to the document's workspace, so it has to be set again for each state a
  // test wants to walk in.
  void SetDisplay(std::int32_t on) {
    InterfacePtr<IDocumentDisplayData> display =
        InstantiateUID<IDocumentDisplayData>(doc_->Workspace());
    display->SetDataTagsDisplayed(on);
  }
  std::int32_t WalkStories(IStoryCallback* stories) {
    return WalkDocument(doc_->document(), nullptr, stories, 0, 0, 2, 0, 0, nullptr, nullptr,
                        nullptr, 0);
  }

  std::optional<DocumentBuilder> doc_;
  UIDRef text_, story_, linked_;
};

TEST_F(TagDisplayTest, TheToggleShowsDescriptionsAndThenFourthStringsKeepingStamps) {
  // The stamps are taken before the first toggle; both rewrites of the tagged text must leave them
  // equal to this list.
  std::vector<std::uint32_t> stamps;
  walk_test::SurveyLinks(doc_->document(), &stamps);

  struct Step {
    std::int32_t display;
    std::string text;
  } steps[] = {
      {1, "A <Rastelmo_Highlight_Green_12> B <Tallivo_Highlight_Green_old> C\r"},
      {0, "A 12 B old C\r"},
  };
  // The order matters: the second step starts from the long descriptions the first one wrote.
  // Switching off yields "old" rather than the "345" the story began with, since the text comes
  // from the spare string.
  for (const Step& step : steps) {
    SetDisplay(step.display);
    VORAToggleStoryCallback toggle;
    ASSERT_EQ(toggle.GetStatus(), 0);
    EXPECT_EQ(WalkStories(&toggle), 0);
    EXPECT_EQ(walk_test::WholeStoryText(story_), step.text) << step.display;
    std::vector<std::uint32_t> now;
    const std::vector<std::string> links = walk_test::SurveyLinks(doc_->document(), &now);
    EXPECT_EQ(now, stamps) << step.display;
    EXPECT_EQ(links.size(), 2u);
  }
}

TEST_F(TagDisplayTest, TheTraceAsksForEveryTagUntilNo) {
  // The story has 12 characters before its closing return, so the insertion lands at its end: "6"
  // is then at 13 and "7" at 15.
  doc_->InsertText(story_, 12, u" 6 7");
  doc_->AddTag(story_, 13, 1, Tag(11, "6", "6"));
  doc_->AddTag(story_, 15, 1, Tag(12, "7", "7"));
  // The third question is answered with button 2, which stops the trace. The tag at 15 has no
  // scripted answer, and the count of 3 alerts shows that it was not asked about.
  user_.PressButton(AlertKind::kQuestion, 1, "<Rastelmo_Highlight_Green_12> at 2, length 2")
      .PressButton(AlertKind::kQuestion, 1, "<Tallivo_Highlight_Green_old> at 7, length 3")
      .PressButton(AlertKind::kQuestion, 2, "<Rastelmo_Highlight_Green_6> at 13, length 1");
  const std::size_t before = Alerts().size();
  VORATraceStoryCallback trace;
  EXPECT_EQ(WalkStories(&trace), 0);
  EXPECT_EQ(trace.Stopped(), 1);
  EXPECT_EQ(Alerts().size() - before, 3u);
  EXPECT_EQ(walk_test::WholeStoryText(story_), "A 12 B 345 C 6 7\r");
}

TEST_F(TagDisplayTest, TheReportAddsOneEntryPerLinkOfThisMode) {
  std::vector<std::string> entries;
  // Each entry is flattened to "key item start length @page" so that whole lists can be compared.
  // Handing err back unchanged lets the walk go on as long as it is 0.
  SetAddVarLinkReportEntryForTesting([&](const RecordDefinition* definition, const dbLinkRec& link,
                                         const UIDRef& item, std::int32_t start,
                                         std::int32_t length, ConstStr255Param page,
                                         std::int16_t err) -> std::int16_t {
    EXPECT_EQ(definition, definition_);
    entries.push_back(walk_test::PText(link.key) + " " + std::to_string(item.GetUID().Get()) + " " +
                      std::to_string(start) + " " + std::to_string(length) + " @" +
                      walk_test::PText(page));
    return err;
  });
  VORAVarLnkRptTextCallback stories(0, 0, PMString());
  ASSERT_EQ(stories.GetStatus(), 0);
  WalkStories(&stories);
  // A text link is reported at the frame that shows it.
  const std::string frame = std::to_string(doc_->ColumnsOf(text_).GetUID().Get());
  // The tag "345" belongs to the other mode and must not appear, which leaves one entry: key 12,
  // start 2, length 2, page 1.
  EXPECT_EQ(entries, std::vector<std::string>{"12 " + frame + " 2 2 @1"});

  struct Case {
    std::int32_t mode;
    std::vector<std::string> entries;
  } cases[] = {
      {kFrameKindTextFrames, {}},
      {kFrameKindOtherFrames, {"7 " + std::to_string(linked_.GetUID().Get()) + " -1 -1 @1"}},
      {kFrameKindAllFrames, {"7 " + std::to_string(linked_.GetUID().Get()) + " -1 -1 @1"}},
  };
  // The linked item is a plain frame, so the text-frame mode reports nothing and the other two
  // report it once. A frame link has no text range, hence -1 for start and length.
  for (const Case& c : cases) {
    entries.clear();
    VORAVarLnkRptFrameCallback frames(0, 0, PMString(), c.mode);
    ASSERT_EQ(frames.GetStatus(), 0);
    WalkDocument(doc_->document(), &frames, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(entries, c.entries) << c.mode;
  }

  // A failed entry stops the others.
  entries.clear();
  SetAddVarLinkReportEntryForTesting([&](const RecordDefinition*, const dbLinkRec&, const UIDRef&,
                                         std::int32_t, std::int32_t, ConstStr255Param,
                                         std::int16_t) -> std::int16_t {
    entries.push_back("tried");
    return 1;
  });
  VORAVarLnkRptFrameCallback frames(0, 0, PMString(), kFrameKindAllFrames);
  // With this slug two frames carry a link. A single "tried" therefore shows that the first
  // failure kept the second from being reported, and its code 1 ends up in the error word.
  doc_->SetItemSlug(text_, {{kSlugTagLinkBlob, walk_test::LinkBytes("8", "Name")}});
  WalkDocument(doc_->document(), &frames, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(Globals().errorWord, 1);
}

TEST_F(TagDisplayTest, TheReportNeedsADefinition) {
  // No definition is found under this name, so both report callbacks must already say so through
  // their status, before any walk.
  SetCurrentDbDefName(PStr("Nothing"));
  VORAVarLnkRptTextCallback stories(0, 0, PMString());
  VORAVarLnkRptFrameCallback frames(0, 0, PMString(), kFrameKindAllFrames);
  EXPECT_EQ(stories.GetStatus(), 1);
  EXPECT_EQ(frames.GetStatus(), 1);
}

}  // namespace
