#include "walk/key_change_callbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "tests/walk/link_blob_bytes.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;
using walk_test::FrameLink;
using walk_test::LinkBlobBytes;

// A story "aabbccdd" with two adjacent links of one owner (stamps 1 and 2), a tag of the
// pricing mode's owner and a two-character link (stamp 4); frames with and without link chunks, box
// rules and labels.
class KeyChangeTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    Build();
  }
  void Build() {
    rules_ = {};
    scripting_ = {};
    Globals().errorWord = 0;
    doc_.emplace();
    const UIDRef textFrame = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"aabbccdd");
    const UIDRef story = doc_->StoryOf(textFrame);
    doc_->AddTag(story, 0, 2, 1, LinkBlobBytes("1", "Name"));
    doc_->AddTag(story, 2, 2, 2, LinkBlobBytes("2", "Name"));
    host::testing::TextTag pricing;
    pricing.stamp = 3;
    pricing.owner = "Tallivo";
    pricing.data = LinkBlobBytes("3", "Price");
    doc_->AddTag(story, 4, 2, pricing);
    doc_->AddTag(story, 6, 2, 4, LinkBlobBytes("4", "Price"));

    linked_ = doc_->AddFrame(PMRect(36, 200, 136, 300));
    doc_->SetItemSlug(linked_, {{kSlugTagLinkBlob, LinkBlobBytes("5", "Price")}});
    unlinkedLabelled_ = doc_->AddFrame(PMRect(200, 200, 300, 300));
    shortLabel_ = doc_->AddFrame(PMRect(300, 200, 400, 300));
    doc_->SetItemSlug(shortLabel_, {{kSlugTagLinkBlob, LinkBlobBytes("6", "Name")}});
    otherLabel_ = doc_->AddFrame(PMRect(400, 200, 500, 300));
    ruled_ = doc_->AddFrame(PMRect(36, 400, 136, 500));

    rules_.boxRules[linked_.GetUID().Get()] = "5";
    rules_.boxRules[ruled_.GetUID().Get()] = "9";
    scripting_.labels[linked_.GetUID().Get()] = "SEQ-5";
    scripting_.labels[unlinkedLabelled_.GetUID().Get()] = "seq-old";
    scripting_.labels[shortLabel_.GetUID().Get()] = "SEQ";
    scripting_.labels[otherLabel_.GetUID().Get()] = "SEX-1";
  }
  void TearDown() override {
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  std::int32_t Walk(const std::string& key) {
    VORAChangeKeysFrameCallback frames(0, 0, PMString());
    VORAChangeKeysTextCallback stories(0, 0, PMString());
    EXPECT_EQ(frames.GetStatus(), 0);
    EXPECT_EQ(stories.GetStatus(), 0);
    frames.SetNewKey(PStr(key));
    stories.SetNewKey(PStr(key));
    return WalkDocument(doc_->document(), &frames, &stories, 0, 0, 2, 0, 0, nullptr, nullptr,
                        nullptr, 0);
  }

  std::optional<DocumentBuilder> doc_;
  UIDRef linked_, unlinkedLabelled_, shortLabel_, otherLabel_, ruled_;
  walk_test::FakeRules rules_;
  walk_test::FakeScripting scripting_;
};

TEST_F(KeyChangeTest, EveryLinkLabelAndBoxRuleTakesTheNewKey) {
  struct Case {
    std::string key;
    bool failRules;
    std::vector<std::string> links;
    std::string linkedChunk, shortChunk;
    std::vector<std::string> labels;  // linked, unlinked, short, other
    std::int16_t error;
  } cases[] = {
      // Each re-keyed link gets a stamp of its own and keeps its tag's fourth string; the
      // pricing-mode tag is left as it was.
      {"42",
       false,
       {"aa 42/Name #1 Spare", "bb 42/Name #2 Spare", "cc 3/Price #3 Spare",
        "dd 42/Price #4 Spare"},
       "42/Price",
       "42/Name",
       {"SEQ-42", "seq-42", "SEQ", "SEX-1"},
       0},
      {"",
       false,
       {"aa /Name #1 Spare", "bb /Name #2 Spare", "cc 3/Price #3 Spare", "dd /Price #4 Spare"},
       "/Price",
       "/Name",
       {"SEQ-", "seq-", "SEQ", "SEX-1"},
       0},
      // The rules module refusing the change of the first item the walk meets (the topmost)
      // leaves 335. The walk goes on: later labels still change, but no later record is
      // written while the error stands, and the text walk ends on it.
      {"77",
       true,
       {"aa 1/Name #1 Spare", "bb 2/Name #2 Spare", "cc 3/Price #3 Spare", "dd 4/Price #4 Spare"},
       "5/Price",
       "6/Name",
       {"SEQ-77", "seq-77", "SEQ", "SEX-1"},
       kKeyChangeRulesError},
  };
  for (const Case& c : cases) {
    Build();
    host::testing::FakeModules modules(test_.session());
    rules_.Install(modules);
    scripting_.Install(modules);
    rules_.failKeyChange = c.failRules;
    Walk(c.key);
    const std::int16_t error = std::exchange(Globals().errorWord, 0);
    EXPECT_EQ(walk_test::SurveyLinks(doc_->document()), c.links) << c.key;
    EXPECT_EQ(FrameLink(linked_), c.linkedChunk) << c.key;
    EXPECT_EQ(FrameLink(shortLabel_), c.shortChunk) << c.key;
    // A labelled frame without a chunk gets only its label changed.
    EXPECT_EQ(FrameLink(unlinkedLabelled_), "-") << c.key;
    EXPECT_EQ(FrameLink(otherLabel_), "-") << c.key;
    const std::vector<std::string> labels = {scripting_.labels[linked_.GetUID().Get()],
                                             scripting_.labels[unlinkedLabelled_.GetUID().Get()],
                                             scripting_.labels[shortLabel_.GetUID().Get()],
                                             scripting_.labels[otherLabel_.GetUID().Get()]};
    EXPECT_EQ(labels, c.labels) << c.key;
    // Topmost first: the box-rule-only frame, then the linked one, after a refusal too.
    const std::vector<std::string> told = {
        "2003 " + std::to_string(ruled_.GetUID().Get()) + " " + c.key,
        "2003 " + std::to_string(linked_.GetUID().Get()) + " " + c.key};
    EXPECT_EQ(rules_.log, told) << c.key;
    EXPECT_EQ(error, c.error) << c.key;
  }
}

TEST_F(KeyChangeTest, ALabelGoesBackWithTheFurtherValuesItWasReadWith) {
  host::testing::FakeModules modules(test_.session());
  scripting_.Install(modules);
  Walk("8");
  // Read with the first value preset to 18, written back with all five as read.
  EXPECT_EQ(scripting_.firstValueRead, 18);
  EXPECT_EQ(scripting_.writes,
            (std::vector<std::string>{"seq-8 18 7 block 40 50", "SEQ-8 18 7 block 40 50"}));
}

TEST_F(KeyChangeTest, WithoutTheModulesOnlyLinksChange) {
  Walk("8");
  EXPECT_EQ(walk_test::SurveyLinks(doc_->document()),
            (std::vector<std::string>{"aa 8/Name #1 Spare", "bb 8/Name #2 Spare",
                                      "cc 3/Price #3 Spare", "dd 8/Price #4 Spare"}));
  EXPECT_EQ(FrameLink(linked_), "8/Price");
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(KeyChangeTest, AVisitedItemIsChangedWithTheVisitingCallbacksKey) {
  doc_.emplace();
  const UIDRef frame = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"xy");
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, LinkBlobBytes("1", "Name")}});
  doc_->AddTag(doc_->StoryOf(frame), 0, 2, 1, LinkBlobBytes("2", "Name"));
  VORAChangeKeysTextCallback visitor(0, 0, PMString());
  visitor.SetNewKey(PStr("33"));
  // The partners' own keys are empty: the visit hands its key on to each.
  VORAChangeKeysFrameCallback frames(0, 0, PMString());
  VORAChangeKeysTextCallback stories(0, 0, PMString());
  visitor.VisitInlineItem(frame.GetDataBase(), frame.GetUID(), &stories, &frames);
  EXPECT_EQ(FrameLink(frame), "33/Name");
  EXPECT_EQ(walk_test::SurveyLinks(doc_->document()),
            (std::vector<std::string>{"xy 33/Name #1 Spare"}));
}

TEST(SequenceLabel, PrefixKeptCaseAndShortOrDifferingLabelsLeft) {
  struct Case {
    std::string label, key, after;
    bool rekeyed;
  } cases[] = {
      {"SEQ-12", "99", "SEQ-99", true},
      {"Seq-12", "", "Seq-", true},
      {"seq-", "7", "seq-7", true},
      {"SEQ", "7", "SEQ", false},
      {"SEQ_12", "7", "SEQ_12", false},
      {"", "7", "", false},
      {"SEQ-1", std::string(255, 'k'), "SEQ-" + std::string(251, 'k'), true},
  };
  for (const Case& c : cases) {
    PStr label(c.label);
    EXPECT_EQ(RekeySequenceLabel(label, PStr(c.key)), c.rekeyed) << c.label;
    EXPECT_EQ(label.Text(), c.after) << c.label;
  }
}

}  // namespace
