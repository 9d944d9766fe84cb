#include "walk/callback_members.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/testing/document_builder.h"
#include "host/text/data_tag_attr.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

namespace {

using source_test::SetSlot;

std::string KeyOf(const dbLinkRec& link) {
  return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
}

void* BlobBlock(const std::string& key, const std::string& extraction = "Name") {
  return walk_test::LinkBlobBlock(key, extraction);
}
std::vector<std::uint8_t> BlobBytes(const std::string& key) {
  return walk_test::LinkBlobBytes(key, "Name");
}

enum class Form { kOwner, kStrict, kName, kEvery };

// A story callback that takes links in one of the forms and logs each link with the key
// its link record holds.
class FormLog : public VORAStoryCallback {
 public:
  explicit FormLog(Form form) : form_(form) {}

  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override {
    switch (form_) {
      case Form::kOwner:
        return members_.AcceptOwnerForm(attribute);
      case Form::kStrict:
        return members_.AcceptStrictForm(*this, model, attribute);
      case Form::kName:
        return members_.AcceptNameForm(attribute);
      case Form::kEvery:
        return ReturnTrueStub();
    }
    return 0;
  }
  std::int32_t ProcessLink(ITextModel*) override {
    log += (log.empty() ? "" : " | ") + std::to_string(linkStart_) + "+" +
           std::to_string(linkLength_) + " k" + KeyOf(members_.linkRecord);
    SkipLink();
    return 0;
  }

  std::string log;

 private:
  Form form_;
  VORACallbackMembers members_;
};

class CallbackMembersTest : public source_test::SourceFixture {
 protected:
  void TearDown() override {
    Globals().errorWord = 0;
    Globals().productMode = 0;
    SourceFixture::TearDown();
  }

  InterfacePtr<IVORADataTagAttr> Attribute(const char* owner, void* block) {
    InterfacePtr<IVORADataTagAttr> tag(
        static_cast<IVORADataTagAttr*>(CreateObject(kDataTagTextAttrBoss, IID_IVORADATATAGATTR)));
    tag->SetOwnerName(owner);
    tag->SetData(block);
    return tag;
  }

  host::testing::DocumentBuilder doc_;
};

TEST_F(CallbackMembersTest, EachAcceptanceFormTakesItsOwnLinks) {
  const UIDRef story = doc_.AddStory(u"ab-cd-ef-");
  doc_.AddAnchoredFrame(story, 4, 5, 5);  // "ab-c\uFFFCd-ef-\r"
  doc_.AddTag(story, 0, 2, 1, BlobBytes("7"));
  doc_.AddTag(story, 3, 3, 2, BlobBytes("8"));
  host::testing::TextTag other;
  other.stamp = 3;
  other.owner = "Tallivo";
  other.data = BlobBytes("6");
  doc_.AddTag(story, 7, 2, other);
  doc_.AddTag(story, 10, 1, 4, BlobBytes("9"));  // the end-of-story character alone

  struct Case {
    Form form;
    const char* log;
  };
  const Case cases[] = {
      {Form::kOwner, "0+2 k7 | 3+3 k8 | 10+1 k9"},
      // Neither the anchored frame's link nor the story's closing character.
      {Form::kStrict, "0+2 k7"},
      // Nothing decoded.
      {Form::kName, "0+2 k | 3+3 k | 10+1 k"},
      // The toggle and trace callbacks take the other mode's tags too.
      {Form::kEvery, "0+2 k | 3+3 k | 7+2 k | 10+1 k"},
  };
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    FormLog callback(c.form);
    std::int32_t start = 0;
    std::int32_t length = model->TotalLength();
    const UIDRef frame;
    EXPECT_EQ(callback.ProcessStory(model, &start, &length, &frame, nullptr), 0);
    EXPECT_EQ(callback.log, c.log);
  }
}

TEST_F(CallbackMembersTest, TheOwnerFormDecodesWithTheErrorWordChained) {
  struct Case {
    const char* name;
    const char* owner;
    std::uint16_t mode;
    std::optional<std::string> blob;  // none: no data; "!": damaged bytes
    EngineErrorWord errorBefore;
    std::int16_t answer;
    EngineErrorWord errorAfter;
    const char* key;
  };
  const Case cases[] = {
      {"this mode's owner", "Rastelmo", 0, "7", 0, 1, 0, "7"},
      {"a damaged blob is still taken", "Rastelmo", 0, "!", 0, 1, kLinkBlobUnknownTagErr, ""},
      {"a tag without blob is a damaged link", "Rastelmo", 0, std::nullopt, 0, 1,
       kLinkBlobUnknownTagErr, ""},
      {"the other mode's owner", "Tallivo", 0, "7", 0, 0, 0, "5"},
      {"the pricing owner in pricing mode", "Tallivo", 1, "7", 0, 1, 0, "7"},
      {"an error word already set", "Rastelmo", 0, "7", 33, 1, 33, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Globals().productMode = c.mode;
    VORACallbackMembers members;
    ASSERT_TRUE(members.Allocated());
    SetSlot(members.linkRecord.key, "5");  // what the link before left
    void* block = nullptr;
    if (c.blob == "!") {
      block = NewPtr(3);
      std::memset(block, 1, 3);
    } else if (c.blob) {
      block = BlobBlock(*c.blob);
    }
    InterfacePtr<IVORADataTagAttr> tag = Attribute(c.owner, block);
    Globals().errorWord = c.errorBefore;
    EXPECT_EQ(members.AcceptOwnerForm(tag), c.answer);
    EXPECT_EQ(Globals().errorWord, c.errorAfter);
    EXPECT_EQ(KeyOf(members.linkRecord), c.key);
    // The name form decodes nothing.
    SetSlot(members.linkRecord.key, "5");
    EXPECT_EQ(members.AcceptNameForm(tag), c.answer);
    EXPECT_EQ(KeyOf(members.linkRecord), "5");
    Globals().errorWord = 0;
  }
}

TEST_F(CallbackMembersTest, AFrameChunkIsDecodedIntoTheLinkRecord) {
  VORACallbackMembers members;
  members.currentExtraction = name_;
  EXPECT_EQ(members.AcceptLinkChunk(nullptr), 0);
  EXPECT_EQ(members.currentExtraction, name_);
  void* chunk = BlobBlock("12");
  EXPECT_EQ(members.AcceptLinkChunk(chunk), 1);
  DisposePtr(chunk);
  EXPECT_EQ(KeyOf(members.linkRecord), "12");
  EXPECT_EQ(members.linkRecord.status, kLinkStatusRead);
  EXPECT_EQ(members.currentExtraction, nullptr);
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(CallbackMembersTest, TheDefinitionInForceAndTheLinksExtractionRecordAreLookedUp) {
  {
    VORACallbackMembers members;
    EXPECT_TRUE(members.LookupRecordDefinition());
    EXPECT_EQ(members.recordDefinition, definition_);
    SetSlot(members.linkRecord.extractionRecord, "Price");
    EXPECT_TRUE(members.LookupExtractionRecord());
    EXPECT_EQ(members.currentExtraction, price_);
    SetSlot(members.linkRecord.extractionRecord, "Weight");
    EXPECT_FALSE(members.LookupExtractionRecord());
    EXPECT_EQ(members.currentExtraction, nullptr);
  }
  {
    SetCurrentDbDefName(PStr("Elsewhere"));
    VORACallbackMembers members;
    EXPECT_FALSE(members.LookupRecordDefinition());
    EXPECT_EQ(members.recordDefinition, nullptr);
  }
  {
    SetCurrentDbDefName(PStr("Prices"));
    Globals().errorWord = 12;
    VORACallbackMembers members;
    EXPECT_FALSE(members.LookupRecordDefinition());
    EXPECT_EQ(Globals().errorWord, 12);
  }
}

TEST_F(CallbackMembersTest, GetErrorInfoAnswersNoErrorAndTheOwnerFollowsTheMode) {
  VORACallbackMembers members;
  EXPECT_EQ(members.ownerName, PMString("Rastelmo"));
  EXPECT_TRUE(members.secondName.IsEmpty());
  std::int16_t flag = 9;
  Str255 text;
  SetSlot(text, "old");
  EXPECT_EQ(members.GetErrorInfo(&flag, text), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(members.GetErrorInfo(nullptr, nullptr), 0);

  Globals().productMode = 1;
  VORACallbackMembers pricing;
  EXPECT_EQ(pricing.ownerName, PMString("Tallivo"));
}

TEST_F(CallbackMembersTest, WithoutMemoryForTheAuxKeysTheMembersAreNotAllocated) {
  const std::size_t live = test_.memory().LiveBlocks();
  test_.memory().FailAllocations(0);
  {
    VORACallbackMembers members;
    EXPECT_FALSE(members.Allocated());
  }
  test_.memory().FailAllocations(std::nullopt);
  {
    VORACallbackMembers members;
    EXPECT_TRUE(members.Allocated());
  }
  EXPECT_EQ(test_.memory().LiveBlocks(), live);
}

}  // namespace
