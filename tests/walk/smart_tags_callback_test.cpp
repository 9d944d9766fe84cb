#include "walk/smart_tags_callback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/engine_globals.h"
#include "host/testing/document_builder.h"
#include "host/text/data_tag_attr.h"
#include "host/text/text_model.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;

class SmartTagsCallbackTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    doc_.emplace();
    story_ = doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 336, 136), kText));
    doc_->AddTag(story_, 0, 5, 1, walk_test::LinkBlobBytes("12", "Name"));
    doc_->AddTag(story_, 6, 1, 2, walk_test::LinkBlobBytes("7", "Name"));
    doc_->AddTag(story_, 8, 4, 3, walk_test::LinkBlobBytes("abc", "Name"));
  }
  void TearDown() override {
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // '#' where a character carries a tag, '.' where not; the end-of-story return left out.
  std::string TagMap() const {
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story_);
    std::string map;
    for (TextIndex i = 0; i + 1 < model->TotalLength(); ++i)
      map += doc_->CharAttributesAt(story_, i).ContainsClass(kDataTagTextAttrBoss) ? '#' : '.';
    return map;
  }

  static constexpr const char16_t* kText = u"\tAB\r\n 7 x\t\tq";
  std::optional<DocumentBuilder> doc_;
  UIDRef story_;
};

// Every link counts, a key that is no number counts as 0, and the tab, CR and LF at a link's
// ends leave its tag while the text stays.
TEST_F(SmartTagsCallbackTest, LinksAreCountedTheHighestKeyKeptAndTheirEndsTrimmed) {
  std::uint32_t count = 0;
  std::int32_t highest = -1;
  VORASmartTagsCallback callback(0, &count, &highest, PMString());
  ASSERT_EQ(callback.GetStatus(), 0);
  EXPECT_EQ(WalkDocument(doc_->document(), nullptr, &callback, 0, 0, 2, 0, 0, nullptr, nullptr,
                         nullptr, 0),
            0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(highest, 12);
  EXPECT_EQ(TagMap(), ".##...#.####");  // tabs inside a link stay in it
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story_);
  EXPECT_EQ(std::u16string(model->GetText()), std::u16string(kText) + u"\r");
}

TEST_F(SmartTagsCallbackTest, WithoutTheDefinitionInForceItCannotWalk) {
  SetCurrentDbDefName(PStr("Unknown"));
  VORASmartTagsCallback callback(0, nullptr, nullptr, PMString());
  EXPECT_EQ(callback.GetStatus(), 1);
}

}  // namespace
