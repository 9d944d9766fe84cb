#include "walk/removal_callbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/link_text_tools.h"
#include "core/prefs_block.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"

namespace {

using host::testing::DocumentBuilder;
using walk_test::FrameLink;
using walk_test::LinkBytes;
using walk_test::WholeStoryText;

// A text frame "aa bb cc" whose links are "aa" (key 5, stamp 11), "bb" (key 6, stamp 12) and
// "cc" with the final return (key 5, owner of the pricing mode, stamp 13); a linked frame (key
// 5), a frame with only a box rule and a plain frame.
class RemovalTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    Build();
  }
  void Build() {
    rules_ = {};
    doc_.emplace();
    text_ = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"aa bb cc");
    const UIDRef story = doc_->StoryOf(text_);
    doc_->AddTag(story, 0, 2, 11, LinkBytes("5", "Name"));
    doc_->AddTag(story, 3, 2, 12, LinkBytes("6", "Name"));
    host::testing::TextTag other;
    other.stamp = 13;
    other.owner = "Tallivo";
    other.data = LinkBytes("5", "Name");
    doc_->AddTag(story, 6, 3, other);
    linked_ = doc_->AddFrame(PMRect(36, 200, 136, 300));
    doc_->SetItemSlug(linked_, {{kSlugTagLinkBlob, LinkBytes("5", "Price")}});
    ruled_ = doc_->AddFrame(PMRect(200, 200, 300, 300));
    plain_ = doc_->AddFrame(PMRect(300, 200, 400, 300));
    rules_.boxRules[ruled_.GetUID().Get()] = "9";
  }
  void TearDown() override {
    doc_.reset();
    Prefs().srKeyEnabled = 0;
    Prefs().VORASearchReplaceRemoveEmptyLinks = 0;
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // Frames first, then text, as the utilities walk.
  void Walk(IFrameCallback* frames, IStoryCallback* stories) {
    ASSERT_EQ(frames->GetStatus(), 0);
    ASSERT_EQ(stories->GetStatus(), 0);
    WalkDocument(doc_->document(), frames, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
    WalkDocument(doc_->document(), nullptr, stories, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  }

  std::string Uid(const UIDRef& item) { return std::to_string(item.GetUID().Get()); }

  std::optional<DocumentBuilder> doc_;
  UIDRef text_, linked_, ruled_, plain_;
  walk_test::FakeRules rules_;
};

TEST_F(RemovalTest, SearchAndReplaceRewritesKeepsOrRemovesEachLink) {
  struct Case {
    const char* name;
    std::string match, operand;
    std::uint8_t removeEmpty;
    std::vector<std::string> links;
    std::vector<std::uint32_t> stamps;
    std::string frame;
  } cases[] = {
      {"rewritten",
       "5",
       "50",
       0,
       {"aa 50/Name #1 Spare", "bb 6/Name #2 Spare", "cc\r 5/Name #3 Spare"},
       {11, 12, 13},
       "50/Price"},
      {"rewritten, removal on",
       "5",
       "50",
       1,
       {"aa 50/Name #1 Spare", "bb 6/Name #2 Spare", "cc\r 5/Name #3 Spare"},
       {11, 12, 13},
       "50/Price"},
      // Nothing matched: every record is written back as it was.
      {"unchanged",
       "x",
       "y",
       0,
       {"aa 5/Name #1 Spare", "bb 6/Name #2 Spare", "cc\r 5/Name #3 Spare"},
       {11, 12, 13},
       "5/Price"},
      {"emptied, kept",
       "5",
       "",
       0,
       {"aa 5/Name #1 Spare", "bb 6/Name #2 Spare", "cc\r 5/Name #3 Spare"},
       {11, 12, 13},
       "5/Price"},
      {"emptied, removed",
       "5",
       "",
       1,
       {"bb 6/Name #1 Spare", "cc\r 5/Name #2 Spare"},
       {12, 13},
       "-"},
  };
  for (const Case& c : cases) {
    Build();
    PrefsBlock& p = Prefs();
    p.srKeyEnabled = 1;
    source_test::SetSlot(p.srKeyMatch, c.match);
    p.srKeyOperation = kSrReplace;
    source_test::SetSlot(p.srKeyOperand, c.operand);
    p.VORASearchReplaceRemoveEmptyLinks = c.removeEmpty;
    VORASrchRplcPhFrameCallback frames(0, 0, PMString());
    VORASrchRplcPhTextCallback stories(0, 0, PMString());
    Walk(&frames, &stories);
    std::vector<std::uint32_t> stamps;
    EXPECT_EQ(walk_test::SurveyLinks(doc_->document(), &stamps), c.links) << c.name;
    EXPECT_EQ(stamps, c.stamps) << c.name;
    EXPECT_EQ(WholeStoryText(doc_->StoryOf(text_)), "aa bb cc\r") << c.name;
    EXPECT_EQ(FrameLink(linked_), c.frame) << c.name;
    EXPECT_EQ(Globals().errorWord, 0) << c.name;
  }
}

TEST_F(RemovalTest, RemovalKeepsTheTextAndTellsTheRulesModule) {
  host::testing::FakeModules modules(test_.session());
  rules_.Install(modules);
  VORARemoveInfoFrameCallback frames(0, 0, PMString());
  VORARemoveInfoCallback stories(0, 0, PMString());
  Walk(&frames, &stories);
  // The other mode's owner keeps its link; the text stays, final return and all.
  EXPECT_EQ(walk_test::SurveyLinks(doc_->document()),
            (std::vector<std::string>{"cc\r 5/Name #1 Spare"}));
  EXPECT_EQ(WholeStoryText(doc_->StoryOf(text_)), "aa bb cc\r");
  EXPECT_EQ(FrameLink(linked_), "-");
  // The frame with only a box rule is visited too; the plain frame is not.
  std::vector<std::string> told = rules_.log;
  std::sort(told.begin(), told.end());
  std::vector<std::string> expected = {"2032 " + Uid(linked_), "2032 " + Uid(ruled_)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(told, expected);
}

}  // namespace
