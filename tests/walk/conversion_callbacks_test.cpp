#include "walk/conversion_callbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/text/text_model.h"
#include "links/text_tag_run.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"

namespace {

using host::testing::DocumentBuilder;
using walk_test::FrameLink;
using walk_test::LinkBytes;
using walk_test::WholeStoryText;

class ConversionTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    Build();
  }
  void Build() {
    rules_ = {};
    doc_.emplace();
    swatch_ = doc_->AddProcessSwatch(PMString(kTextTagSwatchName), 0, 100, 0, 0);
  }
  void TearDown() override {
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // A tag frame of the bounds whose story holds the marker and the text; each (start, key)
  // puts a data tag over one character of the text, as the written tag's link.
  UIDRef TagFrame(const PMRect& bounds, const std::u16string& text,
                  const std::vector<std::pair<std::int32_t, std::string>>& tags = {}) {
    const std::u16string marker = u"_KVTTAGGEDTEXT_";
    const UIDRef frame = doc_->AddTextFrame(bounds, marker + text);
    GraphicAttributes attributes;
    attributes.fillColor = swatch_;
    attributes.fillTint = 10;
    attributes.nonPrinting = true;
    InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
    std::uint32_t stamp = 1;
    for (const auto& [at, key] : tags)
      doc_->AddTag(doc_->StoryOf(frame), static_cast<TextIndex>(marker.size()) + at, 1, stamp++,
                   LinkBytes(key, "Price"));
    return frame;
  }

  bool Exists(const UIDRef& item) {
    return item.GetDataBase()->GetClass(item.GetUID()) != kInvalidClass;
  }

  std::int32_t WalkStories(IStoryCallback* callback) {
    return WalkDocument(doc_->document(), nullptr, callback, 0, 0, 2, 0, 0, nullptr, nullptr,
                        nullptr, 0);
  }

  std::optional<DocumentBuilder> doc_;
  UID swatch_;
  walk_test::FakeRules rules_;
};

TEST_F(ConversionTest, LinksToTagsAndBackGiveTheSameLinks) {
  const UIDRef frame = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"abc de");
  const UIDRef story = doc_->StoryOf(frame);
  doc_->AddTag(story, 0, 3, 1, LinkBytes("7", "Name"));
  // The last link runs over the story's final return.
  doc_->AddTag(story, 4, 3, 2, LinkBytes("8;9", "Price"));
  ASSERT_EQ(walk_test::SurveyLinks(doc_->document()),
            (std::vector<std::string>{"abc 7/Name #1 Spare", "de\r 8;9/Price #2 Spare"}));

  VORAConvertLinksToTagsCallback toTags(0, 0, PMString());
  ASSERT_EQ(toTags.GetStatus(), 0);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  std::int32_t start = 0;
  std::int32_t length = model->TotalLength();
  const UIDRef noFrame;
  EXPECT_EQ(toTags.ProcessStory(model.get(), &start, &length, &noFrame, nullptr), 0);
  const std::string written = WholeStoryText(story);
  EXPECT_EQ(length, model->TotalLength());
  EXPECT_EQ(written.back(), '\r');
  EXPECT_NE(written.find("abc"), std::string::npos);
  EXPECT_TRUE(walk_test::SurveyLinks(doc_->document()).empty());

  VORAConvertStoryCallback toLinks(0, 0, PMString());
  ASSERT_EQ(toLinks.GetStatus(), 0);
  start = 0;
  length = model->TotalLength() - 1;
  EXPECT_EQ(toLinks.ProcessStory(model.get(), &start, &length, &noFrame, nullptr), 0);
  EXPECT_EQ(WholeStoryText(story), "abc de\r");
  // The same keys and extraction records; the final return stays outside the link.
  EXPECT_EQ(walk_test::SurveyLinks(doc_->document()),
            (std::vector<std::string>{"abc 7/Name #1 Spare", "de 8;9/Price #2 Spare"}));
}

TEST_F(ConversionTest, TagFramesGiveTheirSectionsToTheFrameBeneath) {
  const PMRect bounds(100, 100, 200, 150);
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::pair<std::int32_t, std::string>> tags;
    PMRect tagBounds;
    std::string link;               // of the standard frame afterwards
    std::vector<std::string> told;  // what the rules module was told, uid as "F"
    bool deleted;
  } cases[] = {
      {"BT", u"<BT>7</BT><BR> K9</BR>", {{4, "7"}}, bounds, "7/Price", {"2003 F K9"}, true},
      {"PT", u"<PT>8</PT>", {{4, "8"}}, bounds, "8/Price", {}, true},
      {"BT before PT", u"<PT>8</PT><BT>7</BT>", {{4, "8"}, {14, "7"}}, bounds, "7/Price", {}, true},
      {"neither", u"plain", {}, bounds, "-", {}, true},
      {"1.99 points off",
       u"<PT>8</PT>",
       {{4, "8"}},
       PMRect(101.99, 98.01, 201.99, 148.01),
       "8/Price",
       {},
       true},
      {"2 points off", u"<PT>8</PT>", {{4, "8"}}, PMRect(102, 100, 202, 150), "-", {}, false},
      // Sections that are not whole count for nothing.
      {"empty rule", u"<BR></BR>", {}, bounds, "-", {}, true},
      {"closer first", u"</BR>x<BR> K9", {}, bounds, "-", {}, true},
      {"no closer", u"<BR> K9", {}, bounds, "-", {}, true},
      {"BT without closer", u"<BT>7<PT>8</PT>", {{4, "7"}, {9, "8"}}, bounds, "-", {}, true},
      {"empty rule text", u"<BR> </BR>", {}, bounds, "-", {"2003 F "}, true},
  };
  for (const Case& c : cases) {
    Build();
    host::testing::FakeModules modules(test_.session());
    rules_.Install(modules);
    const UIDRef standard = doc_->AddFrame(bounds);
    const UIDRef tag = TagFrame(c.tagBounds, c.text, c.tags);
    UIDList standards(standard);
    {
      if (!c.deleted) user_.PressButton(host::AlertKind::kError, 1, "contains 1 KVT Tag frame(s)");
      VORAConvertFrameTagsToLinksCallback convert(0, &standards, PMString());
      ASSERT_EQ(convert.GetStatus(), 0);
      WalkDocument(doc_->document(), &convert, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr,
                   0);
      EXPECT_EQ(convert.UnmatchedCount(), c.deleted ? 0 : 1) << c.name;
    }
    EXPECT_EQ(FrameLink(standard), c.link) << c.name;
    std::vector<std::string> told;
    for (std::string entry : rules_.log) {
      const std::string uid = std::to_string(standard.GetUID().Get());
      if (const auto at = entry.find(uid); at != std::string::npos)
        entry.replace(at, uid.size(), "F");
      told.push_back(entry);
    }
    EXPECT_EQ(told, c.told) << c.name;
    EXPECT_EQ(Exists(tag), !c.deleted) << c.name;
    EXPECT_TRUE(Exists(standard)) << c.name;
  }
}

TEST_F(ConversionTest, APageRuleFrameGoesToItsPageAndIsNeverMatched) {
  host::testing::FakeModules modules(test_.session());
  rules_.Install(modules);
  // A standard frame of the same bounds is not matched.
  const UIDRef standard = doc_->AddFrame(PMRect(0, 0, 72, 72));
  const UIDRef rule = TagFrame(PMRect(0, 0, 72, 72), u"<PR> odd pages</PR><BT>7</BT>", {{20, "7"}});
  const UIDRef empty = TagFrame(PMRect(0, 0, 72, 72), u"no rule");
  UIDList standards(standard);
  VORAConvertFrameTagsToLinksCallback convert(0, &standards, PMString());
  WalkDocument(doc_->document(), &convert, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(rules_.log, (std::vector<std::string>{"2004 0 odd pages"}));
  EXPECT_FALSE(Exists(rule));
  EXPECT_FALSE(Exists(empty));
  EXPECT_EQ(FrameLink(standard), "-");
}

TEST_F(ConversionTest, RuleTextIsCutAt255Bytes) {
  const std::string longText(300, 'r');
  const TagFrameSections box = FindTagFrameSections(PMString("<BR> " + longText + "</BR>"), false);
  ASSERT_TRUE(box.hasRule);
  EXPECT_EQ(box.ruleText[0], 255);
  EXPECT_FALSE(box.hasLink);
  const TagFrameSections page = FindTagFrameSections(PMString("<BR> x</BR>"), true);
  EXPECT_FALSE(page.hasRule);
}

}  // namespace
