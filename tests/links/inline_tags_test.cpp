#include "links/inline_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "tests/links/link_fields.h"
#include "walk/selection_walkers.h"
#include "walk/tag_descriptor.h"

namespace {

using host::AlertKind;

std::string Utf8(const std::u16string& text) {
  return WideString(text).GetUtf8();
}

struct Parsed {
  std::int16_t parseStatus = 0;
  std::vector<InlineTagRec> records;
  std::vector<std::string> media;
};

// The records of the text, copied out, the list freed.
template <typename Unit>
Parsed Parse(const std::basic_string<Unit>& text) {
  Parsed parsed;
  const auto length = static_cast<std::uint32_t>(text.size());
  InlineTagRec* first = nullptr;
  if constexpr (std::is_same_v<Unit, char>) {
    first = ParseInlineTags(length, reinterpret_cast<const unsigned char*>(text.data()),
                            &parsed.parseStatus);
  } else {
    first = ParseInlineTags(length, text.data(), &parsed.parseStatus);
  }
  for (InlineTagRec* r = first; r; r = r->next) {
    parsed.records.push_back(*r);
    parsed.media.push_back(
        r->mediaData ? std::string(static_cast<const char*>(*r->mediaData), r->mediaDataLength)
                     : std::string());
  }
  FreeInlineTags(first);
  return parsed;
}

class InlineTagTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Globals().productMode = kProductModeVariableData;
    EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_);
  }

  host::testing::TestSession test_;
  std::size_t liveAtStart_ = test_.memory().LiveBlocks();
};

// --- The parser ---------------------------------------------------------------------------

struct ParseCase {
  std::string text;
  std::uint32_t status;
  // For a valid tag (or one refused by its fields): the text it covers and its fields.
  std::string covered = "";
  std::string key = "";
  std::string record = "";
  std::int16_t kind = 0;
  std::uint16_t mode = kProductModeVariableData;
};

TEST_F(InlineTagTest, TheParserGivesEachStatusByItsCase) {
  const std::string key65 = "<!$" + std::string(65, 'k') + "; Rec: x>";
  const std::string note300 = "<!$K1; Rec; ; ; " + std::string(300, 'n') + ": x>";
  const std::string escaped64 = "<!$" + [] {
    std::string s;
    for (int i = 0; i < 64; ++i) s += "%3B";
    return s;
  }() + "; Rec: x>";
  const std::string fourteen = "<!$a" + std::string(14, ';') + ": x>";
  const std::string elevenNoColon = "<!$a" + std::string(11, ';') + " x>";
  const std::string tenNoColon = "<!$a" + std::string(10, ';') + " x>";
  const std::string thirteen = "<!$K1; Rec" + std::string(11, ';') + "; ignored : x>";
  const std::string longName = "<!$K1; Rec; ; ; ; ; ; ; ; ; " + std::string(31, 'n') + ": x>";
  const std::string longKind = "<!$K1; Rec; ; ; ; ; ; " + std::string(31, '0') + ": x>";
  const ParseCase cases[] = {
      {"<!$K1; Rec; ; ; : >Hello<!!>", kInlineTagValid, "Hello", "K1", "Rec"},
      {"<!$K1; Rec; : Hello>", kInlineTagValid, "Hello", "K1", "Rec"},
      {"[!$K1; Rec; : Hello]", kInlineTagValid, "Hello", "K1", "Rec"},
      {"<!$K1; Rec; : Hello]", kInlineTagValid, "Hello", "K1", "Rec"},
      {"[!$K1; Rec; ; ; : ]  Hello [!!>", kInlineTagValid, "Hello ", "K1", "Rec"},
      {"<!$K1; Rec: Hello>", kInlineTagValid, "Hello", "K1", "Rec"},
      {"<!$  K1 ;\tRec: Hello>", kInlineTagValid, "Hello", "K1 ", "Rec"},
      {"<!$K%3B1; Rec; : x>", kInlineTagValid, "x", "K;1", "Rec"},
      {"<!$K%3a%25; R%65c: x>", kInlineTagValid, "x", "K:%", "Rec"},
      {escaped64, kInlineTagValid, "x", std::string(64, ';'), "Rec"},
      {thirteen, kInlineTagValid, "x", "K1", "Rec"},
      {"<!$K1; Rec; ; ; ; ; ; 1; 0A0B; : >x<!!>", kInlineTagValid, "x", "K1", "Rec", 1},
      {"<!$K1; Rec; ; ; ; ; ; 2; 0a0b: x>", kInlineTagValid, "x", "K1", "Rec", 2},
      {"<!$K1; Rec; ; ; ; ; ; 7: x>", kInlineTagValid, "x", "K1", "Rec", 0},
      {"<!$K1; Rec; Crit: x>", kInlineTagValid, "x", "K1", "Rec", 0, kProductModePricing},
      {"<!$K1; Rec; : x", kInlineTagNoCloser},
      {"<!$K1; Rec; <!!> : x>", kInlineTagNoCloser},
      {"<!$K1; Rec; : x<!$K2; Rec: y>", kInlineTagNoCloser},
      {"<!$K1; Rec; ; ; : >", kInlineTagNoText},
      {"<!$K1; Rec; : >x<!$K2; Rec: y><!!>", kInlineTagNoText},
      {"<!$K1; Rec; : a:b>", kInlineTagTwoColons},
      {"<!$K1; Rec>", kInlineTagNoColon},
      {"<!$K1: x; y>", kInlineTagNoColon},
      {"<!$K1; Rec; : a;b>", kInlineTagNoColon},
      {tenNoColon, kInlineTagNoColon},
      {"<!$K1 : x>", kInlineTagBadSeparators},
      {fourteen, kInlineTagBadSeparators},
      {elevenNoColon, kInlineTagBadSeparators},
      {key65, kInlineTagFieldTooLong, "x", "", "Rec"},
      {note300, kInlineTagFieldTooLong, "x", "K1", "Rec"},
      {longName, kInlineTagFieldTooLong, "x", "K1", "Rec"},
      {longKind, kInlineTagFieldTooLong, "x", "K1", "Rec"},
      {"<!$K1; Rec; Rule: x>", kInlineTagFieldTooLong, "x", "K1", "Rec", 0, 2},
      {"<!$K1; : x>", kInlineTagMissingField, "x", "K1"},
      {"<!$ ; Rec: x>", kInlineTagMissingField, "x", "", "Rec"},
      {"<!$K1; Rec; ; ; ; ; ; 1: x>", kInlineTagMissingField, "x", "K1", "Rec", 1},
      {"<!$; ; ; ; ; ; ; 1; 00: x>", kInlineTagValid, "x", "", "", 1},
      {"<!$K1; Rec; ; ; ; ; ; 2: x>", kInlineTagMissingField, "x", "K1", "Rec", 2},
      {"<!$K1; Rec; ; ; ; ; ; ; ; 1; a; b: x>", kInlineTagMissingField, "x", "K1", "Rec"},
      {"<!$K1; Rec; ; ; ; ; ; 1; 0A0; : >x<!!>", kInlineTagBadMediaData, "x", "K1", "Rec", 1},
      {"<!$K1; Rec; ; ; ; ; ; 1; 0G: x>", kInlineTagBadMediaData, "x", "K1", "Rec", 1},
      {"<!$K1; Rec; ; ; ; ; ; 1; 0A0B : x>", kInlineTagBadMediaData, "x", "K1", "Rec", 1},
      {"<!$K%G1; Rec; : x>", kInlineTagBadEscape, "x", "", "Rec"},
      {"<!$K1; Rec; ; ; note%4: x>", kInlineTagBadEscape, "x", "K1", "Rec"},
      // A later bad field replaces an earlier one; a bad field 9 replaces them all.
      {"<!$" + std::string(65, 'k') + "; Rec; ; ; %zz: x>", kInlineTagBadEscape, "x", "", "Rec"},
      {"<!$" + std::string(65, 'k') + "; Rec; ; ; ; ; ; 1; 123: x>", kInlineTagBadMediaData, "x",
       "", "Rec", 1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Globals().productMode = c.mode;
    const Parsed parsed = Parse(c.text);
    ASSERT_EQ(parsed.parseStatus, 0);
    ASSERT_GE(parsed.records.size(), 1u);
    const InlineTagRec& r = parsed.records[0];
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.tagStart, 0u);
    const bool structural =
        c.status == 1 || c.status == 2 || c.status == 3 || c.status == 14 || c.status == 15;
    if (structural) {
      EXPECT_EQ(r.tagLength, 3u);
      EXPECT_EQ(r.textStart, 0u);
      EXPECT_EQ(r.textLength, 0u);
      continue;
    }
    EXPECT_EQ(c.text.substr(r.textStart, r.textLength), c.covered);
    EXPECT_EQ(r.link.headWord, kLinkHeadWordInlineTag);
    EXPECT_EQ(r.link.status, 0);
    EXPECT_EQ(r.link.kind, c.kind);
    EXPECT_EQ(Field(r.link.key), c.key);
    EXPECT_EQ(Field(r.link.extractionRecord), c.record);
    EXPECT_EQ(r.link.auxKeys, nullptr);
  }
  Globals().productMode = kProductModeVariableData;
}

TEST_F(InlineTagTest, TagsAreReadInTextOrderWithTheirExtentsMediaAndNames) {
  const std::string text =
      "ab <!$bad<!$K1; Rec; Rule; Style; one; two; three; 1; 00FFa5; 1; x; y; z: pic> mid "
      "[!$K2; R2; : ]  long text [!!] end";
  const Parsed parsed = Parse(text);
  ASSERT_EQ(parsed.records.size(), 3u);
  const InlineTagRec& bad = parsed.records[0];
  EXPECT_EQ(bad.status, kInlineTagNoCloser);
  EXPECT_EQ(bad.tagStart, 3u);
  EXPECT_EQ(bad.tagLength, 3u);

  const InlineTagRec& picture = parsed.records[1];
  EXPECT_EQ(picture.status, kInlineTagValid);
  EXPECT_EQ(picture.tagStart, 9u);
  EXPECT_EQ(text.substr(picture.tagStart, picture.tagLength),
            "<!$K1; Rec; Rule; Style; one; two; three; 1; 00FFa5; 1; x; y; z: pic>");
  EXPECT_EQ(text.substr(picture.textStart, picture.textLength), "pic");
  EXPECT_EQ(Field(picture.link.ruleName), "Rule");
  EXPECT_EQ(Field(picture.link.styleRecord), "Style");
  EXPECT_EQ(Field(picture.link.m1), "one");
  EXPECT_EQ(Field(picture.link.m2), "two");
  EXPECT_EQ(Field(picture.link.m3), "three");
  EXPECT_EQ(picture.link.kind, 1);
  EXPECT_EQ(parsed.media[1], std::string("\x00\xFF\xA5", 3));
  EXPECT_EQ(picture.mediaKind, 2);
  EXPECT_EQ(Field(picture.names[0]), "x");
  EXPECT_EQ(Field(picture.names[2]), "z");

  const InlineTagRec& longForm = parsed.records[2];
  EXPECT_EQ(longForm.status, kInlineTagValid);
  EXPECT_EQ(text.substr(longForm.tagStart, longForm.tagLength), "[!$K2; R2; : ]  long text [!!]");
  EXPECT_EQ(text.substr(longForm.textStart, longForm.textLength), "long text ");
  EXPECT_EQ(longForm.mediaKind, 1);
  EXPECT_EQ(longForm.mediaData, nullptr);

  EXPECT_TRUE(Parse(std::string("no tags < ! $ here")).records.empty());
  EXPECT_TRUE(Parse(std::string("<!")).records.empty());
}

TEST_F(InlineTagTest, WithoutMemoryForARecordTheScanStopsWithStatus6) {
  test_.memory().FailAllocations(1);
  const Parsed parsed = Parse(std::string("<!$K1; Rec: a> <!$K2; Rec: b>"));
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(parsed.parseStatus, kInlineTagParseMemory);
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_EQ(parsed.records[0].status, kInlineTagValid);
}

TEST_F(InlineTagTest, WithoutMemoryForMediaDataTheTagGetsStatus19) {
  test_.memory().FailAllocations(1);
  const Parsed parsed = Parse(std::string("<!$K1; Rec; ; ; ; ; ; 1; 0A0B: x>"));
  test_.memory().FailAllocations(std::nullopt);
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_EQ(parsed.records[0].status, kInlineTagMediaMemory);
}

TEST_F(InlineTagTest, TheFieldReadersSkipLeadingBlanksAndKeepTheirLimits) {
  struct Case {
    std::string field;
    std::int32_t result;
    std::string bytes;
  };
  const Case hexCases[] = {
      {"", 0, ""},     {" \t ", 0, ""},   {" 0aFf", 2, "\x0a\xff"},
      {"0a0", -2, ""}, {"0a0b ", -2, ""}, {"0x", -2, ""},
  };
  for (const Case& c : hexCases) {
    SCOPED_TRACE("hex '" + c.field + "'");
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.field.data());
    Handle data = nullptr;
    std::uint32_t length = 99;
    EXPECT_EQ(ParseMediaHex(bytes, bytes + c.field.size(), &data, &length), c.result);
    if (c.result > 0) {
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::string(static_cast<const char*>(*data), length), c.bytes);
    } else {
      EXPECT_EQ(data, nullptr);
    }
    DisposeHandle(data);
  }
  test_.memory().FailAllocations(0);
  Handle data = nullptr;
  std::uint32_t length = 0;
  const unsigned char two[] = "00";
  EXPECT_EQ(ParseMediaHex(two, two + 2, &data, &length), -1);
  test_.memory().FailAllocations(std::nullopt);

  const Case copyCases[] = {
      {"  abc ", 4, "abc "},
      {std::string(30, 'x'), 30, std::string(30, 'x')},
      {std::string(31, 'x'), -1, ""},
  };
  for (const Case& c : copyCases) {
    SCOPED_TRACE("copy '" + c.field + "'");
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.field.data());
    Str31 out;
    EXPECT_EQ(CopyTagField(bytes, bytes + c.field.size(), out, 31), c.result);
    EXPECT_EQ(Field(out), c.bytes);
  }
  // Units: UTF-8 bytes count against the capacity.
  const std::u16string fifteen(15, u'\u00F6');
  Str31 out;
  EXPECT_EQ(CopyTagField(fifteen.data(), fifteen.data() + 15, out, 31), 30);
  const std::u16string sixteen(16, u'\u00F6');
  EXPECT_EQ(CopyTagField(sixteen.data(), sixteen.data() + 16, out, 31), -1);
}

// Units above 0x7E are characters of the value, read as UTF-8; units below 0x20 are blanks.
TEST_F(InlineTagTest, StoryUnitsAreReadAsUtf8AndTheLimitsCountItsBytes) {
  struct Case {
    std::u16string text;
    std::uint32_t status;
    std::string key;
    std::string record;
    std::u16string covered;
  };
  const Case cases[] = {
      {u"<!$Gr\u00F6\u00DFe; Rec: Stra\u00DFe>", kInlineTagValid,
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       "Rec", u"Stra\u00DFe"},
      // A no-break space is no blank: it stays in the value.
      {u"<!$K1;\u00A0Rec: x>", kInlineTagValid, "K1", "\xC2\xA0Rec", u"x"},
      {u"<!$K\U0001F600; Rec: x>", kInlineTagValid, "K\xF0\x9F\x98\x80", "Rec", u"x"},
      {u"<!$\x01K\x09"
       u"1; Rec: x>",
       kInlineTagValid, "K 1", "Rec", u"x"},
      {u"<!$" + std::u16string(32, u'\u00F6') + u"; Rec: x>", kInlineTagValid,
       Utf8(std::u16string(32, u'\u00F6')), "Rec", u"x"},
      {u"<!$" + std::u16string(33, u'\u00F6') + u"; Rec: x>", kInlineTagFieldTooLong, "", "Rec",
       u"x"},
      {u"<!$K1; " + std::u16string(16, u'\u00E9') + u": x>", kInlineTagFieldTooLong, "K1", "",
       u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    const Parsed parsed = Parse(c.text);
    ASSERT_EQ(parsed.records.size(), 1u);
    const InlineTagRec& r = parsed.records[0];
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Field(r.link.key), c.key);
    EXPECT_EQ(Field(r.link.extractionRecord), c.record);
    EXPECT_EQ(c.text.substr(r.textStart, r.textLength), c.covered);
  }
}

// --- Applying tags in a story ---------------------------------------------------------------

constexpr const char* kNoSearchKey = "0x1B9E00kVORAErrorInvalidTagNoSearchKey";
constexpr const char* kNoExtractionRecord = "0x1B9E00kVORAErrorInvalidTagNoExtractionRecord";
constexpr const char* kNoMediaData = "0x1B9E00kVORAErrorInvalidTagNoBmediaData";
constexpr const char* kMediaNotAllowed = "0x1B9E00kVORAErrorInvalidTagBmediaNotAllowed";
constexpr const char* kMissingField = "0x1B9E00kVORAErrorInvalidTagMissingField";
constexpr const char* kInvalidTag = "0x1B9E00kVORAErrorInvalidTagError";
constexpr const char* kApplyFailed = "0x1B9B00kVORAErrorApplySequenceFailed";

std::string Translated(const char* key) {
  return PMString(key, PMString::kTranslateDuringCall).GetUtf8String();
}

// A data tag found in a story: its range and its link.
struct FoundTag {
  TextIndex start = -1;
  std::int32_t length = 0;
  dbLinkRec link{};
};

class ApplyInlineTagsTest : public InlineTagTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    manager_ = QueryDataTagManager();
    ASSERT_TRUE(manager_);
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  void TearDown() override {
    user_.VerifyAllConsumed();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    Globals().errorWord = 0;
    test_.session().Commands().SetCommandFailure(kApplyTextAttrCmdBoss, kSuccess);
    manager_.reset();
    model_.reset();
    InlineTagTest::TearDown();
  }

  ITextModel* Story(std::u16string_view text) {
    model_ = StoryUtils::GetTextModel(doc_.AddStory(text));
    return model_.get();
  }
  std::u16string Text() const { return std::u16string(model_->GetText()); }
  std::int32_t ApplyAll() { return ApplyInlineTags(model_.get(), 0, model_->TotalLength() - 1); }

  // The story's data tags in text order.
  std::vector<FoundTag> Tags() const {
    std::vector<FoundTag> found;
    tagDataRec tag;
    InitTagDescriptor(&tag, 0);
    TextIndex position = 0;
    const TextIndex end = model_->TotalLength();
    while (position < end) {
      TextIndex start = position;
      std::int32_t length = end - position;
      void* data = nullptr;
      TextIndex tagStart = -1;
      std::int32_t tagLength = -1;
      manager_->GetTag(model_.get(), &tag, &start, &length, &data, &tagStart, &tagLength);
      if (tagStart < 0) break;
      FoundTag f;
      f.start = tagStart;
      f.length = tagLength;
      EXPECT_EQ(UnflattenLinkRecord(data, &f.link, nullptr, nullptr, 0), 0);
      DisposePtr(data);
      found.push_back(f);
      position = tagStart + std::max(tagLength, 1);
    }
    return found;
  }
  std::u16string TextOf(const FoundTag& tag) const {
    return Text().substr(static_cast<std::size_t>(tag.start), static_cast<std::size_t>(tag.length));
  }

  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    test_.session().Alerts().ClearLog();
    return texts;
  }

  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  host::testing::DocumentBuilder doc_;
  InterfacePtr<IVORADataTagManager> manager_;
  InterfacePtr<ITextModel> model_;
};

TEST_F(ApplyInlineTagsTest, EveryValidTagBecomesADataTagOverItsText) {
  Story(u"A <!$K1; Rec: Hello> and <!$K2; Rec; Rule; Style; : >World<!!>.");
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), u"A Hello and World.\r");
  const std::vector<FoundTag> tags = Tags();
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(TextOf(tags[0]), u"Hello");
  EXPECT_EQ(Field(tags[0].link.key), "K1");
  EXPECT_EQ(Field(tags[0].link.extractionRecord), "Rec");
  EXPECT_EQ(TextOf(tags[1]), u"World");
  EXPECT_EQ(Field(tags[1].link.key), "K2");
  EXPECT_EQ(Field(tags[1].link.ruleName), "Rule");
  EXPECT_EQ(Field(tags[1].link.styleRecord), "Style");
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(ApplyInlineTagsTest, GroesseKeepsItsCharactersInTheLink) {
  Story(u"<!$Gr\u00F6\u00DFe; Ma\u00DF: 12 cm>");
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), u"12 cm\r");
  const std::vector<FoundTag> tags = Tags();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(Field(tags[0].link.key),
            "Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(Field(tags[0].link.extractionRecord), "Ma\xC3\x9F");
}

TEST_F(ApplyInlineTagsTest, OnlyTagsBeforeTheEndAreTakenAndEndZeroDoesNothing) {
  Story(u"<!$K1; Rec: a> <!$K2; Rec: b>");
  EXPECT_EQ(ApplyInlineTags(model_.get(), 0, 0), 0);
  EXPECT_EQ(ApplyInlineTags(nullptr, 0, 10), 0);
  EXPECT_EQ(Text(), u"<!$K1; Rec: a> <!$K2; Rec: b>\r");
  // The second tag, cut at the end, has no closer there.
  user_.PressButton(AlertKind::kQuestion, 1, "(error 1)");
  EXPECT_EQ(ApplyInlineTags(model_.get(), 5, 20), 0);
  EXPECT_EQ(Text(), u"a <!$K2; Rec: b>\r");
  EXPECT_EQ(Tags().size(), 1u);
}

TEST_F(ApplyInlineTagsTest, WithoutMemoryNothingChanges) {
  Story(u"<!$K1; Rec: a>");
  test_.memory().FailAllocations(0);
  EXPECT_EQ(ApplyAll(), kInlineTagBufferMemory);
  test_.memory().FailAllocations(1);
  EXPECT_EQ(ApplyAll(), kInlineTagParseMemory);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Text(), u"<!$K1; Rec: a>\r");
  EXPECT_TRUE(Tags().empty());
}

// Each refused tag asks Continue or Abort and stays as text; the question names why.
TEST_F(ApplyInlineTagsTest, ARefusedTagStaysTextAndTheQuestionSaysWhy) {
  struct Case {
    std::u16string tag;
    std::string key;
    std::string argument;
  };
  const Case cases[] = {
      {u"<!$K1; Rec>", kInvalidTag, "14"},
      {u"<!$K1; Rec; : a:b>", kInvalidTag, "3"},
      {u"<!$K%G; Rec: x>", kInvalidTag, "27"},
      {u"<!$K1; Rec; ; ; ; ; ; 1; 0A0: x>", kInvalidTag, "20"},
      {u"<!$K1; : x>", kNoExtractionRecord, ""},
      {u"<!$ ; Rec: x>", kNoSearchKey, ""},
      {u"<!$K1; Rec; ; ; ; ; ; 1: x>", kMediaNotAllowed, ""},
      {u"<!$K1; Rec; ; ; ; ; ; 2: x>", kNoMediaData, ""},
      {u"<!$K1; Rec; ; ; ; ; ; ; ; 1: x>", kMissingField, ""},
      // Valid tags that lack what a data tag needs.
      {u"<!$%20K; Rec: x>", kNoSearchKey, ""},
      {u"<!$K1; %20Rec: x>", kNoExtractionRecord, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.tag));
    Story(c.tag);
    std::string expected = Translated(c.key.c_str());
    const std::size_t caret = expected.find("^1");
    if (caret != std::string::npos) expected.replace(caret, 2, c.argument);
    user_.PressButton(AlertKind::kQuestion, 1, expected);
    EXPECT_EQ(ApplyAll(), 0);
    EXPECT_EQ(Text(), c.tag + u"\r");
    EXPECT_TRUE(Tags().empty());
    const std::vector<std::string> alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], expected);
  }
}

TEST_F(ApplyInlineTagsTest, ContinueGoesOnTowardsTheStartAndAbortStops) {
  const std::u16string text = u"<!$K1; Rec: one> <!$bad; : x> <!$K3; Rec: three>";
  Story(text);
  user_.PressButton(AlertKind::kQuestion, 1);
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), u"one <!$bad; : x> three\r");
  EXPECT_EQ(Tags().size(), 2u);

  Story(text);
  user_.PressButton(AlertKind::kQuestion, 2);
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), u"<!$K1; Rec: one> <!$bad; : x> three\r");
  const std::vector<FoundTag> tags = Tags();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(Field(tags[0].link.key), "K3");
}

TEST_F(ApplyInlineTagsTest, ATagOfAnotherMediaKindStaysUntouchedWithoutQuestion) {
  Story(u"<!$K1; Rec; ; ; ; ; ; ; ; 1; a; b; c: x>");
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), u"<!$K1; Rec; ; ; ; ; ; ; ; 1; a; b; c: x>\r");
  EXPECT_TRUE(TakeAlerts().empty());
}

// The brackets go only once the data tag is on the text: a failing apply leaves the tag,
// and every tag before it, as text.
TEST_F(ApplyInlineTagsTest, AFailingApplyTagLeavesTheTagAsText) {
  const std::u16string text = u"<!$K1; Rec: one> <!$K2; Rec; ; ; : >two<!!>";
  Story(text);
  test_.session().Commands().SetCommandFailure(kApplyTextAttrCmdBoss, kFailure);
  user_.PressButton(AlertKind::kError, 1, Translated(kApplyFailed));
  EXPECT_EQ(ApplyAll(), 0);
  EXPECT_EQ(Text(), text + u"\r");
  EXPECT_TRUE(Tags().empty());
  EXPECT_EQ(TakeAlerts(), std::vector<std::string>{Translated(kApplyFailed)});
}

TEST_F(ApplyInlineTagsTest, AFailingFlattenLeavesTheTagAsTextWithItsError) {
  const std::u16string text = u"<!$K1; Rec: one>";
  Story(text);
  // The scan buffer and the record are made; the blob is not.
  test_.memory().FailAllocations(2);
  EXPECT_EQ(ApplyAll(), 0);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Globals().errorWord, kLinkBlobMemoryErr);
  EXPECT_EQ(Text(), text + u"\r");
  EXPECT_TRUE(Tags().empty());
}

// --- Writing links as tags -------------------------------------------------------------------

dbLinkRec Link(const std::string& key, const std::string& record, const std::string& rule,
               const std::string& style, const std::string& criteria = "") {
  dbLinkRec link;
  ClearLinkRecord(&link);
  SetField(link.key, key);
  SetField(link.extractionRecord, record);
  SetField(link.ruleName, rule);
  SetField(link.styleRecord, style);
  SetField(link.searchCriteria, criteria);
  return link;
}

TEST_F(ApplyInlineTagsTest, ALinkIsWrittenInTheLongFormInPointSizeOne) {
  Story(u"Say Hello now");
  const dbLinkRec link = Link("K1", "Rec", "Rule", "Style", "Crit");
  std::int32_t head = -1;
  std::int32_t tail = -1;
  EXPECT_EQ(WriteLinkAsTextTag(model_.get(), 4, 5, &link, &head, &tail), 0);
  const std::u16string written = u"<!$K1; Rec; Rule; Style; : >";
  EXPECT_EQ(Text(), u"Say " + written + u"Hello<!!> now\r");
  EXPECT_EQ(head, static_cast<std::int32_t>(written.size()));
  EXPECT_EQ(tail, 4);
  InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
      model_->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  ASSERT_TRUE(strand);
  const auto sizeAt = [&](TextIndex at) {
    PMReal size = 0;
    return TextAttributeUtils::GetRealNumber(strand->GetLocalOverrides(at, nullptr),
                                             kTextAttrPointSizeBoss, &size)
               ? static_cast<double>(size)
               : -1.0;
  };
  EXPECT_EQ(sizeAt(4), 1.0);
  EXPECT_EQ(sizeAt(4 + head - 1), 1.0);
  EXPECT_EQ(sizeAt(4 + head), -1.0);
  EXPECT_EQ(sizeAt(4 + head + 5), 1.0);
  EXPECT_EQ(sizeAt(4 + head + 5 + 3), 1.0);
  EXPECT_EQ(sizeAt(4 + head + 5 + 4), -1.0);

  // Head and tail are in the process colour C=0 M=100 Y=0 K=0, which the document gains.
  const UID magenta = doc_.Swatch("C=0 M=100 Y=0 K=0");
  ASSERT_NE(magenta, kInvalidUID);
  EXPECT_EQ(InstantiateUID<ISwatchColor>(doc_.Ref(magenta))->GetColor(),
            (SwatchColor{SwatchColor::kProcess, {0, 100, 0, 0}}));
  const auto colourAt = [&](TextIndex at) {
    UID colour;
    TextAttributeUtils::GetUID(strand->GetLocalOverrides(at, nullptr), kTextAttrFillColorBoss,
                               &colour);
    return colour;
  };
  for (TextIndex at : {4, 4 + head - 1, 4 + head + 5, 4 + head + 5 + 3})
    EXPECT_EQ(colourAt(at), magenta);
  for (TextIndex at : {3, 4 + head, 4 + head + 4, 4 + head + 5 + 4})
    EXPECT_EQ(colourAt(at), kInvalidUID);

  Globals().productMode = kProductModePricing;
  Story(u"x");
  const std::size_t swatches = InstantiateUID<ISwatchList>(doc_.Workspace())->GetSwatches().size();
  EXPECT_EQ(WriteLinkAsTextTag(model_.get(), 0, 1, &link, nullptr, nullptr), 0);
  EXPECT_EQ(Text(), u"<!$K1; Rec; Crit; Style; : >x<!!>\r");
  // The swatch the document has is taken again.
  EXPECT_EQ(InstantiateUID<ISwatchList>(doc_.Workspace())->GetSwatches().size(), swatches);
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model_->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  UID colour;
  EXPECT_TRUE(TextAttributeUtils::GetUID(chars->GetLocalOverrides(0, nullptr),
                                         kTextAttrFillColorBoss, &colour));
  EXPECT_EQ(colour, magenta);
}

// Fields holding the tag's own characters read back as they were written, through the
// parser and through ApplyInlineTags.
TEST_F(ApplyInlineTagsTest, WrittenFieldsReadBackAsTheyStand) {
  const std::string all(64, ';');
  const std::string brackets = "a>b]c<d[e";
  const struct {
    std::string key, record, rule, style;
  } cases[] = {
      {"K;1", "Re>c", "Ru:le", "St%yle"},
      {brackets, "<!!>", "[!$", "x]"},
      {all, std::string(31, '>'), std::string(31, ':'), std::string(31, '%')},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "\ttab", " lead", "bad\xFF"},
      {"trail ", "Rec", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " | " + c.record + " | " + c.rule + " | " + c.style);
    Story(u"The value.");
    const dbLinkRec link = Link(c.key, c.record, c.rule, c.style);
    std::int32_t head = 0;
    ASSERT_EQ(WriteLinkAsTextTag(model_.get(), 4, 5, &link, &head, nullptr), 0);
    const Parsed parsed = Parse(Text());
    ASSERT_EQ(parsed.records.size(), 1u);
    const InlineTagRec& r = parsed.records[0];
    EXPECT_EQ(r.status, kInlineTagValid);
    EXPECT_EQ(Field(r.link.key), c.key);
    EXPECT_EQ(Field(r.link.extractionRecord), c.record);
    EXPECT_EQ(Field(r.link.ruleName), c.rule);
    EXPECT_EQ(Field(r.link.styleRecord), c.style);
    EXPECT_EQ(r.textStart, static_cast<std::uint32_t>(4 + head));
    EXPECT_EQ(r.textLength, 5u);

    EXPECT_EQ(ApplyAll(), 0);
    EXPECT_EQ(Text(), u"The value.\r");
    const std::vector<FoundTag> tags = Tags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(TextOf(tags[0]), u"value");
    EXPECT_EQ(Field(tags[0].link.key), c.key);
    EXPECT_EQ(Field(tags[0].link.styleRecord), c.style);
  }
}

TEST_F(ApplyInlineTagsTest, AFailedInsertIsAnswered) {
  Story(u"abc");
  test_.session().Commands().SetCommandFailure(kInsertTextCmdBoss, kFailure);
  const dbLinkRec link = Link("K1", "Rec", "", "");
  std::int32_t head = -1;
  std::int32_t tail = -1;
  EXPECT_NE(WriteLinkAsTextTag(model_.get(), 0, 3, &link, &head, &tail), 0);
  test_.session().Commands().SetCommandFailure(kInsertTextCmdBoss, kSuccess);
  EXPECT_EQ(head, 0);
  EXPECT_EQ(tail, 0);
  EXPECT_EQ(Text(), u"abc\r");
}

// --- Frames ----------------------------------------------------------------------------------

TEST_F(ApplyInlineTagsTest, AFramesStoryIsTakenWithoutItsFinalReturn) {
  const UIDRef frame =
      doc_.AddTextFrame(PMRect(0, 0, 300, 100), u"<!$K1; Rec: Hello> <!$K2; Rec: x");
  model_ = StoryUtils::GetTextModel(doc_.StoryOf(frame));
  user_.PressButton(AlertKind::kQuestion, 1, Translated(kInvalidTag).substr(0, 10));
  EXPECT_EQ(ApplyInlineTagsInFrame(frame), 0);
  EXPECT_EQ(Text(), u"Hello <!$K2; Rec: x\r");
  EXPECT_EQ(Tags().size(), 1u);

  const UIDRef plain = doc_.AddFrame(PMRect(0, 200, 100, 300));
  EXPECT_EQ(ApplyInlineTagsInFrame(plain), 0);
  EXPECT_EQ(ApplyInlineTagsInFrame(UIDRef()), 0);
}

TEST_F(ApplyInlineTagsTest, KeysChangeInATextFrameWithScopeOne) {
  struct Call {
    UID item;
    std::string key;
    std::int16_t scope;
  };
  std::vector<Call> calls;
  SetChangeKeysInPageItemForTesting(
      [&](IHierarchy* item, ConstStr255Param key, std::int16_t scope) {
        calls.push_back({::GetUID(item), std::string(key + 1, key + 1 + key[0]), scope});
        return 7;
      });
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 300, 100), u"text");
  const UIDRef plain = doc_.AddFrame(PMRect(0, 200, 100, 300));
  const unsigned char key[] =
      "\x03"
      "K42";
  EXPECT_EQ(ChangeKeysInImportedTextFrame(frame, key), 7);
  EXPECT_EQ(ChangeKeysInImportedTextFrame(plain, key), 0);
  SetChangeKeysInPageItemForTesting(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].item, frame.GetUID());
  EXPECT_EQ(calls[0].key, "K42");
  EXPECT_EQ(calls[0].scope, 1);
}

}  // namespace
