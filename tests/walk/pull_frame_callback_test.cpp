/*
 * Pulls data into single frames through the frame callback and checks what the frame shows, what
 * the callback reports and what it leaves in shared state. The fixture writes picture files and a
 * data file whose rows lead to the different outcomes; Frame makes a linked frame, Pull runs the
 * callback on it and Show reads the frame back. User answers are queued before a pull and used up
 * by the prompts it raises. Preferences, globals, run state and test hooks outlive a pull, so they
 * are set before it and restored by the test or by TearDown.
 */
#include "walk/pull_frame_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/item_marks.h"
#include "core/layout_helper.h"
#include "core/module_gateway.h"
#include "core/page_item_helpers.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/layout/snapshot.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/placed_files.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "links/link_blob.h"
#include "links/rules_client.h"
#include "reports/link_report.h"
#include "reports/preflight_clones.h"
#include "reports/preflight_data.h"
#include "reports/preflight_objects.h"
#include "reports/story_text.h"
#include "reports/value_import.h"
#include "run/asset_location.h"
#include "run/page_map.h"
#include "run/placed_pictures.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"
#include "tests/run/page_groups.h"
#include "ui/modal_alert_dialog.h"
#include "ui/widget_ids.h"
#include "walk/pull_text_attributes.h"

namespace {

using host::testing::DocumentBuilder;
using source_test::SetSlot;

// Ends in a backslash so that a file name can be appended directly.
const std::string kPics = "C:\\pics\\";

// Flattening hands back a block that the caller owns. Its size and bytes are copied into the
// vector before the block is disposed of, as neither can be read afterwards.
std::vector<std::uint8_t> LinkBlob(const std::string& extraction, const std::string& key) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  SetSlot(link.extractionRecord, extraction);
  SetSlot(link.key, key);
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> data(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return data;
}

// Holds the results of one pull by value, because the callback they are read from is gone when
// Pull returns.
struct Pulled {
  std::uint16_t status = 0;
  std::string oldText;
  std::string newText;
  std::int16_t abort = 0;
  std::uint16_t pulled = 0;
  std::uint32_t assetKind = 0;
};

// What a frame shows after a pull.
struct Shown {
  // When this is false the other fields stay at their defaults, since Show returns before it looks
  // inside the frame.
  bool exists = true;
  std::string file;                 // the file of a placed graphic
  std::string proof;                // the text of a text proof
  std::optional<std::string> text;  // the story of a text frame
};

// Unassigned stands for a frame made like a graphic one but with its graphic flag off, so the
// link's type decides what it becomes.
enum class Kind { kGraphic, kUnassigned, kText };

// Fixture for pulling one frame at a time. The two link records are reached through pointers, so a
// test can change type, nodata or missingasset between pulls and the next pull sees it.
class FramePullTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    CAlert::SetShowAlerts(false);
    source_test::TurnOffSubstitutionTexts();
    // Prompts start switched off and marking switched on, so a plain pull runs without queued
    // answers and a missing file shows as a marker.
    Prefs().verifyDataFile = 0;
    Prefs().PromptOnFileErrors = 0;
    Prefs().MarkMissingPictures = 1;
    Globals().pullDataSwitch = 1;
    Globals().pullKind = 1;
    SourceFixture::AddExtraction("Key", "Key");
    // Both records read the same column and differ in type, 1 for pictures and 0 for text. One
    // data row can therefore be sent down either route by the choice of record.
    picture_ = SourceFixture::AddExtraction("Pic", "Name");
    picture_->type = 1;
    text_ = SourceFixture::AddExtraction("Txt", "Name");
    text_->type = 0;
    std::error_code ec;
    platform::CreateFolders(kPics, ec);
    source_test::WriteNative(kPics + "a.png", host::testing::PngBytes(20, 10));
    source_test::WriteNative(kPics + "b.png", host::testing::PngBytes(40, 10));
    // The file exists but its 64 zero bytes are no picture, which gives the damaged state as
    // opposed to the missing one.
    source_test::WriteNative(kPics + "bad.png", std::string(64, '\0'));
    source_test::WriteNative(
        kPics + "two.pdf",
        host::testing::PdfBytes({host::testing::PdfPage(PMRect(0, 0, 200, 100)),
                                 host::testing::PdfPage(PMRect(0, 0, 300, 150))}));
    // Rows K1, K2 and K7 name files that were written above, K3 names one that was not, K4 names
    // the unreadable one, K5 has an empty field and K6 holds plain text. The tests choose an
    // outcome by choosing the key.
    const std::string data = "K1," + kPics + "a.png,\r\nK2," + kPics + "b.png,\r\nK3," + kPics +
                             "missing.png,\r\nK4," + kPics +
                             "bad.png,\r\nK5,,\r\nK6,Hello,\r\nK7," + kPics + "two.pdf,\r\n";
    source_ = OpenData(WriteData(data));
    doc_.emplace();
  }
  // The document is released before the base fixture, and the hooks are cleared because they may
  // hold references to locals of the finished test. The overset list, the placed pictures and the
  // globals would otherwise carry over into the next test.
  void TearDown() override {
    doc_.reset();
    SetRunAskLinkActionForTesting({});
    SetInsertValueTextForTesting({});
    OversetTextList().clear();
    VORAClearPlacedPictures();
    Globals().recordPlacedPictures = 0;
    Globals().productMode = kProductModeVariableData;
    Globals().errorWord = 0;
    Globals().unattendedRun = 0;
    CAlert::SetShowAlerts(true);
    SourceFixture::TearDown();
  }

  // The link is stored on the frame as a slug, and the pull finds its record and key there. A text
  // frame starts with the story "old", which later serves as the old text.
  UIDRef Frame(Kind kind, const std::string& extraction, const std::string& key) {
    const PMRect bounds(36, 36, 236, 136);
    const UIDRef frame =
        kind == Kind::kText ? doc_->AddTextFrame(bounds, u"old") : doc_->AddFrame(bounds);
    if (kind != Kind::kText)
      InstantiateUID<IGraphicFrameData>(frame)->SetGraphicFrame(kind == Kind::kGraphic);
    doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, LinkBlob(extraction, key)}});
    return frame;
  }

  // Mode 2 takes text and graphic frames alike. The pulled count and the two prompt switches are
  // passed by address, so the callback writes to them directly; the switches live in the fixture
  // and keep an answer given in an earlier pull.
  Pulled Pull(const UIDRef& frame, std::uint32_t mode = 2) {
    Pulled out;
    VORAPullFrameCallback pull(0, 0, PMString(), mode, &out.pulled, &picturePrompt_,
                               &textFilePrompt_, definition_, source_, 0, nullptr, 0);
    EXPECT_EQ(pull.GetStatus(), 0);
    // The callback receives the address of a copy, so the caller's reference still names the
    // original frame afterwards, even if that frame was deleted.
    UIDRef item = frame;
    pull.ProcessFrame(&item, &out.abort);
    out.status = pull.FrameStatus();
    out.oldText = pull.OldText().GetUtf8String();
    out.newText = pull.NewText().GetUtf8String();
    out.assetKind = pull.AssetKind();
    return out;
  }

  Shown Show(const UIDRef& frame) {
    Shown shown;
    // This has to come first: a pull may have deleted the frame, and the calls below need a valid
    // item.
    if (!frame.GetDataBase()->IsValidUID(frame.GetUID())) {
      shown.exists = false;
      return shown;
    }
    if (TextFrameUtils::IsTextFrame(frame)) {
      UIDRef story;
      GetFrameStoryRef(&story, frame, false, nullptr);
      InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
      WideString text;
      // Stops one short of the total length, which leaves out the story's final return. "Hello"
      // has a total length of 6 and gives five characters.
      for (TextIndex at = 0; at + 1 < model->TotalLength(); ++at) text.Append(model->GetChar(at));
      shown.text = text.GetUtf8();
      return shown;
    }
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
    // An empty frame leaves file and proof empty and text unset, which is how the tests recognise
    // that nothing was placed.
    if (hierarchy->GetChildCount() == 0) return shown;
    const UIDRef child(frame.GetDataBase(), hierarchy->GetChildUID(0));
    // The child is tried as a placed file and as an image with a description. A text proof is
    // recognised by a description that parses; a placed picture yields its path instead.
    if (InterfacePtr<IGraphicData> graphic = InstantiateUID<IGraphicData>(child))
      shown.file = graphic->GetFile().GetUtf8Path();
    if (InterfacePtr<IImageData> info = InstantiateUID<IImageData>(child)) {
      host::SnapshotDescription fields;
      if (host::ParseSnapshotDescription(info->Get().description.GetUtf8String(), &fields))
        shown.proof = fields.text;
    }
    return shown;
  }

  // Queues the answer only; it must be called before the pull that raises the prompt, and several
  // calls answer several prompts in that order.
  void PressInPrompt(const WidgetID& button) {
    user_.Dialog(kVORAModalAlertDialogViewId, host::testing::DialogScript().Press(button));
  }

  OpenSourceRecord* source_ = nullptr;
  ExtractionRecord* picture_ = nullptr;
  ExtractionRecord* text_ = nullptr;
  std::optional<DocumentBuilder> doc_;
  // 1 lets the picture prompt appear. The "no prompt" answer turns it to 0 through the pointer
  // given to the callback, so it has to be set back between cases.
  std::uint32_t picturePrompt_ = 1;
  std::uint32_t textFilePrompt_ = 1;
};

// --- Frame modes and routes -----------------------------------------------------------------

TEST_F(FramePullTest, TheFrameModeChoosesTheFramesPulled) {
  struct Case {
    std::uint32_t mode;
    bool text;
    bool graphic;
  };
  // Mode 0 takes text frames, 1 graphic frames, 2 both and 3 neither. The count written by the
  // callback shows the choice without looking at the frame.
  for (const Case c :
       {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(Pull(Frame(Kind::kText, "Txt", "K6"), c.mode).pulled, c.text ? 1 : 0);
    EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "K1"), c.mode).pulled, c.graphic ? 1 : 0);
  }
}

// A graphic frame takes the picture route whatever its link's type, with or without a
// picture; a frame neither graphic nor text is converted to a text frame for a text link.
TEST_F(FramePullTest, TheFrameAndTheLinkTypeChooseTheRoute) {
  struct Case {
    const char* what;
    Kind kind;
    std::string extraction;
    std::string key;
    std::uint16_t status;
    Shown shown;
  };
  const std::vector<Case> cases = {
      {"a graphic frame with a text link: the value is looked for as a file",
       Kind::kGraphic,
       "Txt",
       "K6",
       kFramePullMissing,
       {true, "", "<MISSING!> Hello", std::nullopt}},
      {"a graphic frame with a picture link",
       Kind::kGraphic,
       "Pic",
       "K1",
       0,
       {true, kPics + "a.png", "", std::nullopt}},
      {"an unassigned frame with a text link becomes a text frame",
       Kind::kUnassigned,
       "Txt",
       "K6",
       0,
       {true, "", "", "Hello"}},
      {"an unassigned frame with a picture link takes the picture",
       Kind::kUnassigned,
       "Pic",
       "K1",
       0,
       {true, kPics + "a.png", "", std::nullopt}},
      {"a text frame with a text link", Kind::kText, "Txt", "K6", 0, {true, "", "", "Hello"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = Frame(c.kind, c.extraction, c.key);
    const Pulled pulled = Pull(frame);
    EXPECT_EQ(pulled.status, c.status);
    // The frame is read back as a whole because the route shows in which field is filled. Text
    // that is unset, as opposed to empty, means the frame did not become a text frame.
    const Shown shown = Show(frame);
    EXPECT_EQ(shown.file, c.shown.file);
    EXPECT_EQ(shown.proof, c.shown.proof);
    EXPECT_EQ(shown.text, c.shown.text);
  }
}

// The link is of the text kind both times, yet its value is used as a path. The second pull
// replaces a.png by b.png; the old text is the bare file name, while the new text is the full
// path.
TEST_F(FramePullTest, AGraphicFrameWithAPictureStillTakesThePictureRouteAndNamesTheOldFile) {
  const UIDRef frame = Frame(Kind::kGraphic, "Txt", "K1");
  EXPECT_EQ(Pull(frame).status, 0);
  EXPECT_EQ(Show(frame).file, kPics + "a.png");
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, LinkBlob("Txt", "K2")}});
  const Pulled again = Pull(frame);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.oldText, "a.png");
  EXPECT_EQ(again.newText, kPics + "b.png");
  EXPECT_EQ(Show(frame).file, kPics + "b.png");
}

TEST_F(FramePullTest, TheTextRouteReportsTheOldTextAndTheTextWritten) {
  const UIDRef frame = Frame(Kind::kText, "Txt", "K6");
  const Pulled pulled = Pull(frame);
  EXPECT_EQ(pulled.oldText, "old");
  EXPECT_EQ(pulled.newText, "Hello");
}

// With a style record the text route resets the character position and underline of the
// text it writes.
TEST_F(FramePullTest, TheTextRouteResetsPositionAndUnderlineUnderAStyle) {
  // LinkBlob fills no style slot, so this link is built by hand, with the same copy-then-dispose
  // order.
  SourceFixture::AddStyle("Style");
  dbLinkRec link;
  ClearLinkRecord(&link);
  SetSlot(link.extractionRecord, "Txt");
  SetSlot(link.key, "K6");
  SetSlot(link.styleRecord, "Style");
  void* blob = nullptr;
  ASSERT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  const std::vector<std::uint8_t> data(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  const UIDRef frame = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"old");
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, data}});
  UIDRef story;
  GetFrameStoryRef(&story, frame, false, nullptr);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  // Puts a shifted position and an underline on all three characters of "old", so that there is
  // something to reset.
  ASSERT_EQ(pull_attrs::ApplyPosition(model.get(), 0, 3, 1), kSuccess);
  ASSERT_EQ(pull_attrs::ApplyUnderline(model.get(), 0, 3, true), kSuccess);

  Pull(frame);
  EXPECT_EQ(Show(frame).text, "Hello");
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  for (TextIndex at = 0; at < 5; ++at) {
    SCOPED_TRACE(at);
    const AttributeBossList overrides = chars->GetLocalOverrides(at, nullptr);
    // Both variables start at the expected value, so the check fails only if an override reports a
    // shifted position or an underline.
    ITextAttrPosition::Position position = ITextAttrPosition::kNormal;
    TextAttributeUtils::GetPosition(overrides, &position);
    EXPECT_EQ(position, ITextAttrPosition::kNormal);
    bool underline = false;
    TextAttributeUtils::GetBoolean(overrides, kTextAttrUnderlineBoss, &underline);
    EXPECT_FALSE(underline);
  }
}

// A value import replaces the text; one of kind 1 loses the paragraph end it appended, a
// cancelled one stops the walk and a failed one is error 348.
TEST_F(FramePullTest, TheTextRouteImportsTheValue) {
  // A nonzero import filter sends the value through the insert hook instead of writing it
  // directly.
  text_->importFilter = 1;
  SetInsertValueTextForTesting([](ITextModel* model, TextIndex* start, std::int32_t length,
                                  PMString&, std::int16_t, std::int16_t, std::int16_t* done,
                                  std::int32_t* inserted, ValueImportKind,
                                  std::int32_t* resultKind) {
    EXPECT_EQ(ReplaceTextRange(model, start, length, PMString("Imported\r"), false), 0);
    *done = 1;
    *inserted = 9;
    *resultKind = 1;
    return 0;
  });
  const UIDRef frame = Frame(Kind::kText, "Txt", "K6");
  EXPECT_EQ(Pull(frame).newText, "Imported");
  EXPECT_EQ(Show(frame).text, "Imported");

  // An answer of 2 counts as cancelled and sets the abort flag; an answer of 1 is a failure and
  // reaches the error word.
  SetInsertValueTextForTesting([](auto&&...) { return 2; });
  EXPECT_EQ(Pull(Frame(Kind::kText, "Txt", "K6")).abort, 1);
  SetInsertValueTextForTesting([](auto&&...) { return 1; });
  Pull(Frame(Kind::kText, "Txt", "K6"));
  EXPECT_EQ(Globals().errorWord, kPullInsertErr);
  // Cleared at once, since an error word left standing would affect later work that checks it.
  Globals().errorWord = 0;
  SetInsertValueTextForTesting({});
  text_->importFilter = 0;
}

// A barcode kind's text (here the absent barcode module's answer) takes the barcode font after
// its first character; a plain link's text keeps its font.
TEST_F(FramePullTest, ABarcodeTextTakesTheBarcodeFontAfterItsFirstCharacter) {
  SourceFixture::AddExtraction("_Code", "Name");
  for (const std::string extraction : {"_Code", "Txt"}) {
    SCOPED_TRACE(extraction);
    const UIDRef frame = Frame(Kind::kText, extraction, "K6");
    Pull(frame);
    ASSERT_EQ(Show(frame).text, "Hello");
    UIDRef story;
    GetFrameStoryRef(&story, frame, false, nullptr);
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    for (TextIndex at = 0; at < 5; ++at) {
      SCOPED_TRACE(at);
      const AttributeBossList overrides = chars->GetLocalOverrides(at, nullptr);
      // A font override is expected on characters 1 to 4 of the barcode text and on none of the
      // plain text; character 0 keeps its font in both.
      EXPECT_EQ(overrides.ContainsClass(kTextAttrFontUIDBoss), extraction == "_Code" && at > 0);
    }
  }
}

// --- The picture route: states, actions and answers ------------------------------------------

enum class Answer { kNone, kContinue, kAbort, kNoPrompt, kChoose };

// Runs the picture route through combinations of file state, missing-file action, preferences and
// prompt answer. The marking preference governs the missing marker but not the damaged one, which
// appears with marking off. An abort answer leaves the frame empty in both states, but the status
// is 0 for a missing file and stays damaged for a damaged one.
TEST_F(FramePullTest, MissingAndDamagedFilesByActionAndAnswer) {
  struct Case {
    const char* what;
    // K1 is found, K3 is missing and K4 is damaged.
    std::string key;
    std::uint16_t missingAction;
    std::string defaultPicture;
    bool prompt;
    bool mark;
    Answer answer;
    std::uint16_t status;
    std::int16_t abort;
    Shown shown;
    std::uint32_t picturePromptAfter;
  };
  const std::string missing = kPics + "missing.png";
  const std::string bad = kPics + "bad.png";
  const std::vector<Case> cases = {
      {"found", "K1", 0, "", false, true, Answer::kNone, 0, 0, {true, kPics + "a.png", "", {}}, 1},
      {"missing, marker",
       "K3",
       0,
       "",
       false,
       true,
       Answer::kNone,
       kFramePullMissing,
       0,
       {true, "", "<MISSING!> " + missing, {}},
       1},
      {"missing, marking off",
       "K3",
       0,
       "",
       false,
       false,
       Answer::kNone,
       kFramePullMissing,
       0,
       {true, "", "", {}},
       1},
      {"missing, leave",
       "K3",
       1,
       "",
       false,
       true,
       Answer::kNone,
       kFramePullMissing,
       0,
       {true, "", "", {}},
       1},
      {"missing, delete the frame",
       "K3",
       2,
       "",
       false,
       true,
       Answer::kNone,
       kFramePullMissing,
       0,
       {false, "", "", {}},
       1},
      {"missing, default picture not named",
       "K3",
       3,
       "",
       false,
       true,
       Answer::kNone,
       kFramePullMissing,
       0,
       {true, "", "<MISSING!> ???", {}},
       1},
      {"missing, default picture",
       "K3",
       3,
       kPics + "b.png",
       false,
       true,
       Answer::kNone,
       0,
       0,
       {true, kPics + "b.png", "", {}},
       1},
      {"damaged, marker",
       "K4",
       0,
       "",
       false,
       false,
       Answer::kNone,
       kFramePullDamaged,
       0,
       {true, "", "<DAMAGED!> " + bad, {}},
       1},
      {"damaged, answer abort",
       "K4",
       0,
       "",
       true,
       true,
       Answer::kAbort,
       kFramePullDamaged,
       1,
       {true, "", "", {}},
       1},
      {"damaged, answer no prompt",
       "K4",
       0,
       "",
       true,
       true,
       Answer::kNoPrompt,
       kFramePullDamaged,
       0,
       {true, "", "<DAMAGED!> " + bad, {}},
       0},
      {"missing, answer continue",
       "K3",
       0,
       "",
       true,
       true,
       Answer::kContinue,
       kFramePullMissing,
       0,
       {true, "", "<MISSING!> " + missing, {}},
       1},
      {"missing, answer abort",
       "K3",
       0,
       "",
       true,
       true,
       Answer::kAbort,
       0,
       1,
       {true, "", "", {}},
       1},
      {"missing, answer no prompt",
       "K3",
       0,
       "",
       true,
       true,
       Answer::kNoPrompt,
       kFramePullMissing,
       0,
       {true, "", "<MISSING!> " + missing, {}},
       0},
      {"missing, a file chosen",
       "K3",
       0,
       "",
       true,
       true,
       Answer::kChoose,
       0,
       0,
       {true, kPics + "b.png", "", {}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture_->missingasset = c.missingAction;
    // The copy below writes no terminator, so the zero fill ends the name and also wipes the tail
    // of a longer name from an earlier case.
    std::memset(picture_->missingassetstring, 0, sizeof picture_->missingassetstring);
    std::memcpy(picture_->missingassetstring, c.defaultPicture.data(), c.defaultPicture.size());
    Prefs().PromptOnFileErrors = c.prompt ? 1 : 0;
    Prefs().MarkMissingPictures = c.mark ? 1 : 0;
    picturePrompt_ = 1;
    // The buttons are continue, abort, stop prompting and choose, in that order. Choosing needs a
    // second queued answer, the file itself. With kNone nothing is queued, as no prompt is
    // expected.
    switch (c.answer) {
      case Answer::kNone:
        break;
      case Answer::kContinue:
        PressInPrompt(kVORAModalAlertButton1WidgetID);
        break;
      case Answer::kAbort:
        PressInPrompt(kVORAModalAlertButton2WidgetID);
        break;
      case Answer::kNoPrompt:
        PressInPrompt(kVORAModalAlertButton3WidgetID);
        break;
      case Answer::kChoose:
        PressInPrompt(kVORAModalAlertButton4WidgetID);
        user_.ChooseFile(kPics + "b.png");
        break;
    }
    const UIDRef frame = Frame(Kind::kGraphic, "Pic", c.key);
    const Pulled pulled = Pull(frame);
    EXPECT_EQ(pulled.status, c.status);
    EXPECT_EQ(pulled.abort, c.abort);
    const Shown shown = Show(frame);
    EXPECT_EQ(shown.exists, c.shown.exists);
    EXPECT_EQ(shown.file, c.shown.file);
    EXPECT_EQ(shown.proof, c.shown.proof);
    EXPECT_EQ(picturePrompt_, c.picturePromptAfter);
    // Checked inside the loop so that an answer that was queued but never asked for fails its own
    // case and does not answer the prompt of the next one.
    user_.VerifyAllConsumed();
  }
}

TEST_F(FramePullTest, AMissingFileIsListedForTheRunWithItsName) {
  Pull(Frame(Kind::kGraphic, "Pic", "K3"));
  ASSERT_EQ(OversetTextList().size(), 1u);
}

// The PDF page a frame takes: the page-number action of its box rule, else the page stored
// on the frame, else the first; a page the file lacks places the first and marks the frame.
TEST_F(FramePullTest, ThePdfPageFollowsTheBoxRuleOrTheFramesPage) {
  Prefs().RulesEnabled = 1;
  std::string rulePage;
  // Stands in for the rules module. Operation 2001 says whether a box rule applies and 2006 fills
  // in its actions; both read rulePage by reference, so the loop changes the rule by assigning the
  // string.
  host::testing::FakeModules modules(test_.session());
  modules.InstallUnrouted(kModuleRulesEngine)
      .On(2001,
          [&](ModuleMessage&) { return rulePage.empty() ? std::int32_t{kRulesNoBoxRule} : 0; })
      .On(2006, [&](ModuleMessage& message) {
        unsigned char* actions = nullptr;
        // The first bytes of the parameter block hold the address of the action buffer, which is
        // owned by the caller and filled in place.
        std::memcpy(&actions, message.params, sizeof actions);
        EXPECT_NE(actions, nullptr);
        if (!actions) return 0;
        // The buffer starts with a 16-bit count, followed by entries of fixed size that each carry
        // a type and, at a fixed offset, their data.
        const std::int16_t count = 2;
        std::memcpy(actions, &count, sizeof count);
        // A translate action, then the page number.
        const std::uint16_t types[] = {kRuleActionTranslate2023, kRuleActionPageNumber};
        for (int n = 0; n < 2; ++n) {
          unsigned char* entry = actions + kRuleActionFirstEntry + n * kRuleActionEntrySize;
          std::memcpy(entry, &types[n], sizeof types[n]);
          // Both entries get the same string, so the page must be picked by the action's type and
          // not by its position. The extra byte copies the terminator.
          std::memcpy(entry + kRuleActionDataOffset, rulePage.c_str(), rulePage.size() + 1);
        }
        return 0;
      });
  struct Case {
    const char* what;
    std::string rulePage;
    // Page numbers in rules and on frames count from 1, while the placed index counts from 0: page
    // 2 is expected at index 1.
    std::int32_t framePage;  // 0: none stored
    std::uint16_t status;
    std::int32_t placedIndex;
    std::string proof;
  };
  const std::string pdf = kPics + "two.pdf";
  const std::vector<Case> cases = {
      {"no rule, no page: the first", "", 0, 0, 0, ""},
      {"the frame's page", "", 2, 0, 1, ""},
      {"the rule's page over the frame's", "2", 1, 0, 1, ""},
      {"a rule's page the file lacks", "3", 0, kFramePullWrongPage, 0,
       "Page 3 of " + pdf + " could not be placed."},
      {"a page number that is no number is no action", "2x", 2, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rulePage = c.rulePage;
    const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K7");
    if (c.framePage) SetPDFPageNumberTag(frame, static_cast<std::uint32_t>(c.framePage));
    EXPECT_EQ(Pull(frame).status, c.status);
    const Shown shown = Show(frame);
    EXPECT_EQ(shown.proof, c.proof);
    // A frame marked with a proof shows the message and not the PDF, so the checks on the placed
    // page do not apply to it.
    if (!c.proof.empty()) continue;
    EXPECT_EQ(shown.file, pdf);
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
    InterfacePtr<IPlacedPDFData> placed =
        InstantiateUID<IPlacedPDFData>(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetPageIndex(), c.placedIndex);
  }
  Prefs().RulesEnabled = 0;
}

// A preflight clone of the file stands in the frame's place: nothing is placed into it.
TEST_F(FramePullTest, APreflightCloneOfTheFileTakesThePlacement) {
  std::vector<std::string> asked;
  // Answering 1 tells the pull that a clone took over. The status is then the normal one although
  // the frame stays empty, and the recorded path shows that the hook was asked once, with the
  // resolved file.
  SetApplyPreflightCloneForPictureForTesting([&](const UIDRef&, const IDFile& file, UIDRef*) {
    asked.push_back(file.GetUtf8Path());
    return 1;
  });
  const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K1");
  EXPECT_EQ(Pull(frame).status, kFramePullDone);
  // Cleared right after the pull because TearDown does not reset this hook.
  SetApplyPreflightCloneForPictureForTesting({});
  EXPECT_EQ(asked, std::vector<std::string>{kPics + "a.png"});
  EXPECT_EQ(Show(frame).file, "");
}

// In a run, a missing or damaged file is counted on the group of the frame's page and listed
// with its path; without the marking preference it is neither.
TEST_F(FramePullTest, InARunMissingAndDamagedFilesAreCountedOnTheirPagesGroup) {
  // The counters live in the page map, so the map is allocated and its groups built before the
  // first pull, and the phase is set to running.
  RunState& run = GetRunState();
  GetRunState().phase = kRunPhaseRunning;
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(1, 1);
  run.rangeMode = 1;
  // One record per page with six records in sequence lets the pull turn a plain position into a
  // data row: "1" leads to a.png.
  run.recordsPerPage = 1;
  run.recordCount = 6;
  run.sequenceEnd = 6;
  Globals().pullKind = 2;
  // In this pull the key is the record's place on the page: 3 names missing.png, 4 bad.png.
  EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "3")).status, kFramePullMissing);
  EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "4")).status, kFramePullDamaged);
  EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "1")).status, kFramePullDone);
  EXPECT_EQ(run.pageMap[0].missingFiles, 1u);
  EXPECT_EQ(run.pageMap[0].badFiles, 1u);
  std::vector<std::string> listed;
  for (const OversetEntry& entry : OversetTextList()) listed.push_back(entry.text.GetUtf8String());
  EXPECT_EQ(listed, (std::vector<std::string>{kPics + "missing.png", kPics + "bad.png"}));
  // With marking off the pull still reports the file as missing, but the counter stays at 1 and
  // the list at 2 entries.
  Prefs().MarkMissingPictures = 0;
  EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "3")).status, kFramePullMissing);
  EXPECT_EQ(run.pageMap[0].missingFiles, 1u);
  EXPECT_EQ(OversetTextList().size(), 2u);
  VORAFreePageMap(0);
  GetRunState().phase = kRunPhaseIdle;
  // The run state is shared beyond this test, so the range settings are put back together with the
  // map and the phase.
  run.rangeMode = run.recordsPerPage = run.recordCount = run.sequenceEnd = 0;
}

// In a run, a control box among the linked frames is kept on its page's group, in the slot
// of its kind, while the preferences turn control boxes on.
TEST_F(FramePullTest, InARunAControlBoxIsKeptOnItsPagesGroup) {
  RunState& run = GetRunState();
  run.phase = kRunPhaseRunning;
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(1, 1);
  const UIDRef copies = Frame(Kind::kGraphic, "Pic", "K1");
  // Kind 1 belongs in slot controlBox1. Slot 0 has to stay invalid throughout, which shows that
  // the kind selects the slot.
  MakeControlBox(copies, 1);
  const UIDRef plain = Frame(Kind::kGraphic, "Pic", "K2");
  Pull(plain);
  EXPECT_FALSE(run.pageMap[0].controlBox0.IsValid());
  EXPECT_FALSE(run.pageMap[0].controlBox1.IsValid());
  // The preference is tried at 0 before 1, because a box once kept would make the check for an
  // invalid slot meaningless.
  Prefs().u8_8702 = 0;
  Pull(copies);
  EXPECT_FALSE(run.pageMap[0].controlBox1.IsValid());
  Prefs().u8_8702 = 1;
  Pull(copies);
  EXPECT_EQ(run.pageMap[0].controlBox1, copies);
  EXPECT_FALSE(run.pageMap[0].controlBox0.IsValid());
  VORAFreePageMap(0);
  run.phase = kRunPhaseIdle;
}

// The link report takes each frame's change, its old and new file, its status and its page;
// its answer becomes the engine's error word.
TEST_F(FramePullTest, EachFrameLinkGoesToTheLinkReport) {
  struct Reported {
    std::int16_t change;
    std::string oldText, newText, page;
    std::int32_t status;
    bool frame;
  };
  std::vector<Reported> reported;
  // The report hook compares against this variable when it is called, so it must be assigned
  // before each pull. The first frame is pulled twice to get a report with an old file.
  UIDRef expected;
  std::int16_t answer = 0;
  SetHasCurrentReportDdfForTesting([] { return true; });
  // The arguments are converted to strings inside the hook, since they are passed as pointers. The
  // hook's return value is read from answer at that moment, which lets the last pull alone report
  // an error.
  SetAddFrameLinkToReportForTesting([&](const FrameLinkReportArgs& args, std::int16_t) {
    reported.push_back({args.changeKind, source_test::Text(args.oldText),
                        source_test::Text(args.newText), source_test::Text(args.pageName),
                        args.pullStatus, args.frame && *args.frame == expected});
    return answer;
  });
  expected = Frame(Kind::kGraphic, "Pic", "K1");
  Pull(expected);
  Pull(expected);
  expected = Frame(Kind::kGraphic, "Pic", "K3");
  Pull(expected);
  // An empty field whose frame is deleted.
  auto& entry = Prefs().substitutionTexts[kPictureLinkSubstitutions].entries[kSubstitutionNoData];
  // Gives the empty field of K5 the value "none", which is what the report shows as the new text
  // of the deleted frame.
  entry.enabled = 1;
  SetSlot(entry.text, "none");
  picture_->nodata = 2;
  // Returning 0 means no answer was given, and with nodata 2 the frame is then deleted.
  SetRunAskLinkActionForTesting([](std::uint32_t*, const dbLinkRec*, const UIDRef*) { return 0; });
  expected = Frame(Kind::kGraphic, "Pic", "K5");
  Pull(expected);
  picture_->nodata = 0;
  answer = 7;
  expected = Frame(Kind::kGraphic, "Pic", "K2");
  Pull(expected);
  // The hook's 7 arrives unchanged in the error word; it is cleared here so that it does not
  // linger.
  EXPECT_EQ(Globals().errorWord, 7);
  Globals().errorWord = 0;
  SetAddFrameLinkToReportForTesting({});
  SetHasCurrentReportDdfForTesting({});
  const std::string a = kPics + "a.png";
  const std::string b = kPics + "b.png";
  const std::string missing = kPics + "missing.png";
  ASSERT_EQ(reported.size(), 5u);
  // Change kind 2 marks the deleted frame and 1 the others. The second row differs from the first
  // in its old text alone, and the missing file is still reported with the path that was looked
  // for.
  const Reported want[] = {{1, "", a, "1", 0, true},
                           // The old text is the placed link's name.
                           {1, "a.png", a, "1", 0, true},
                           {1, "", missing, "1", kFramePullMissing, true},
                           // A deleted frame is on no page.
                           {2, "", "none", "", 0, true},
                           {1, "", b, "1", 0, true}};
  for (std::size_t n = 0; n < reported.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(reported[n].change, want[n].change);
    EXPECT_EQ(reported[n].oldText, want[n].oldText);
    EXPECT_EQ(reported[n].newText, want[n].newText);
    EXPECT_EQ(reported[n].page, want[n].page);
    EXPECT_EQ(reported[n].status, want[n].status);
    EXPECT_TRUE(reported[n].frame);
  }
}

// The box rule runs before the frame is taken: the module's stop sets the abort flag, a rule
// that deletes the frame leaves nothing to pull.
TEST_F(FramePullTest, TheBoxRuleCanStopTheWalkOrTakeTheFrameAway) {
  Prefs().RulesEnabled = 1;
  std::int16_t boxAnswer = 0;
  bool deleteFrame = false;
  UIDRef frame;
  host::testing::FakeModules modules(test_.session());
  modules.InstallUnrouted(kModuleRulesEngine)
      .On(2001,
          [](ModuleMessage& message) {
            unsigned char* record = nullptr;
            // The address of the rule record sits 128 bytes into the parameters. The name written
            // there is a length byte, 3, followed by its characters, so the engine sees a rule for
            // the box.
            std::memcpy(&record, static_cast<unsigned char*>(message.params) + 128, sizeof record);
            const unsigned char name[] = {3, 'B', 'o', 'x'};
            std::memcpy(record + kRuleRecordName, name, sizeof name);
            return 0;
          })
      .On(2006, [&](ModuleMessage&) {
        // The frame is captured by reference and deleted in the middle of the pull, so the test
        // has to assign it before calling Pull.
        if (deleteFrame) DeletePageItems(frame);
        return boxAnswer;
      });
  frame = Frame(Kind::kGraphic, "Pic", "K1");
  Pulled pulled = Pull(frame);
  EXPECT_EQ(pulled.abort, 0);
  EXPECT_EQ(Show(frame).file, kPics + "a.png");

  // The answer kRulesStop must reach the caller as the abort flag, the signal that ends a walk.
  boxAnswer = kRulesStop;
  frame = Frame(Kind::kGraphic, "Pic", "K1");
  pulled = Pull(frame);
  EXPECT_EQ(pulled.abort, 1);

  boxAnswer = 0;
  deleteFrame = true;
  frame = Frame(Kind::kGraphic, "Pic", "K1");
  pulled = Pull(frame);
  // The pulled count stays at 0, showing that the frame is checked again after the rule ran and
  // before it is counted.
  EXPECT_EQ(pulled.pulled, 0);
  EXPECT_FALSE(Show(frame).exists);
  Prefs().RulesEnabled = 0;
}

// The picture links' no-data text is the value of an empty field.
TEST_F(FramePullTest, EmptyFieldActionsOnAPictureLink) {
  // nodata 0 shows the substitute text, 1 leaves the frame alone and 2 asks what to do. For 2, no
  // answer or answer 2 deletes the frame, 3 writes a notice into it and 1 leaves it as it is.
  struct Case {
    const char* what;
    std::uint16_t nodata;
    std::optional<std::uint32_t> answer;
    bool exists;
    std::string proof;
  };
  auto& entry = Prefs().substitutionTexts[kPictureLinkSubstitutions].entries[kSubstitutionNoData];
  entry.enabled = 1;
  SetSlot(entry.text, "none");
  for (const Case& c : {Case{"count only: the text is shown", 0, std::nullopt, true, "none"},
                        Case{"no value: nothing changes", 1, std::nullopt, true, ""},
                        Case{"delete, no answer: the frame goes", 2, std::nullopt, false, ""},
                        Case{"delete, answer 2: the frame goes", 2, 2u, false, ""},
                        Case{"delete, answer 3: the frame says so", 2, 3u, true, "[Deleted frame]"},
                        Case{"delete, answer 1: nothing changes", 2, 1u, true, ""}}) {
    SCOPED_TRACE(c.what);
    picture_->nodata = c.nodata;
    SetRunAskLinkActionForTesting([&c](std::uint32_t* answer, const dbLinkRec*, const UIDRef*) {
      // An unset answer makes the hook return 0, which is different from returning 1 with a value.
      if (!c.answer) return 0;
      *answer = *c.answer;
      return 1;
    });
    const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K5");
    // An empty field is not a file problem, so the status is 0 for all six rows, including those
    // whose frame is deleted.
    EXPECT_EQ(Pull(frame).status, 0);
    const Shown shown = Show(frame);
    EXPECT_EQ(shown.exists, c.exists);
    EXPECT_EQ(shown.proof, c.proof);
  }
}

TEST_F(FramePullTest, APlacedDocumentThatCannotBeImportedStopsTheWalk) {
  // Type 3 treats the value as a document to import. The file is a valid picture, but as a
  // document it fails, and unlike a missing picture this ends the walk.
  picture_->type = 3;
  user_.PressButton(host::AlertKind::kError, 1,
                    "The document " + kPics + "a.png could not be imported.");
  const Pulled pulled = Pull(Frame(Kind::kGraphic, "Pic", "K1"));
  EXPECT_EQ(pulled.status, kFramePullAbort);
  EXPECT_EQ(pulled.abort, 1);
}

// --- Frames left alone ------------------------------------------------------------------------

TEST_F(FramePullTest, FramesLeftAlone) {
  // A frame the passes placed already.
  UIDRef placed = Frame(Kind::kGraphic, "Pic", "K1");
  // The list is local and the global only points to it, so the pointer must be reset before the
  // test ends. A frame found in the list is skipped before it is counted.
  UIDList placedGroups(placed.GetDataBase(), placed.GetUID());
  Globals().runPlacedGroupsList = &placedGroups;
  EXPECT_EQ(Pull(placed).pulled, 0);
  Globals().runPlacedGroupsList = nullptr;
  EXPECT_EQ(Show(placed).file, "");

  // Pull kind 3 places nothing.
  Globals().pullKind = 3;
  const UIDRef extreme = Frame(Kind::kGraphic, "Pic", "K1");
  Pull(extreme);
  EXPECT_EQ(Show(extreme).file, "");
  Globals().pullKind = 1;

  // A first-occurrence link waits for the second cycle, and is counted.
  picture_->magicKey.values[0] = 1;
  // Set to 0 first, so the 1 expected below comes from this one pull. The link asks for another
  // cycle and the frame stays empty for now.
  Globals().anotherCycleWanted = 0;
  const UIDRef first = Frame(Kind::kGraphic, "Pic", "K1");
  Pull(first);
  EXPECT_EQ(Globals().anotherCycleWanted, 1u);
  EXPECT_EQ(Show(first).file, "");
  picture_->magicKey.values[0] = 0;
}

// With no module to answer, the link is treated like an empty field: nodata 1 then leaves the
// frame unchanged with status 0, and the path in the K1 row is not used.
TEST_F(FramePullTest, AModuleLinkWithoutItsModuleHasNoData) {
  picture_->type = kExtractionTypeModule;
  picture_->nodata = 1;
  const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K1");
  EXPECT_EQ(Pull(frame).status, 0);
  EXPECT_EQ(Show(frame).file, "");
}

// The module's three parts, joined, are the value: here the path of a picture.
TEST_F(FramePullTest, AModuleLinkTakesTheModulesDataAsItsValue) {
  picture_->type = kExtractionTypeModule;
  host::testing::FakeModules modules(test_.session());
  std::string askedName;
  modules.Install(ModuleInterfaceID(kModuleZRKp))
      .On(kModuleZRKpOp1320, [&](ModuleMessage& message) {
        // Slot 1 carries the key asked for. The answers go out in pairs of address and length,
        // slots 2 and 3, 4 and 5, then 6 and 7.
        const auto& a = *static_cast<const ModuleArgumentBlock*>(message.params);
        askedName = source_test::Text(static_cast<const unsigned char*>(a.slots[1].pointer));
        // Static because only addresses are handed out and the caller reads the bytes after the
        // handler has returned.
        static const std::string parts[3] = {kPics, "b", ".png"};
        for (int n = 0; n < 3; ++n) {
          *static_cast<const void**>(a.slots[2 + 2 * n].pointer) = parts[n].data();
          *static_cast<std::uint32_t*>(a.slots[3 + 2 * n].pointer) =
              static_cast<std::uint32_t>(parts[n].size());
        }
        return 0;
      });
  const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K1");
  EXPECT_EQ(Pull(frame).status, 0);
  EXPECT_EQ(askedName, "K1");
  // The K1 row names a.png, so finding b.png shows that the joined parts replaced the field's
  // value.
  EXPECT_EQ(Show(frame).file, kPics + "b.png");
}

// A 2D-barcode frame: its text route makes the barcode of the value, its picture route places
// the barcode's picture file; the delete action writes "deleted" as the barcode or takes the
// frame away.
TEST_F(FramePullTest, A2DBarcodeFrameTakesItsValueAsTheBarcode) {
  Prefs().Use2DBarcodes = 1;
  host::testing::FakeModules modules(test_.session());
  std::vector<std::string> generated;
  std::vector<std::uint64_t> flags;
  std::string barcodeFile;
  modules.Install(ModuleInterfaceID(kModule2DBarcode))
      .On(k2DBarcodeOp1330,
          [&](ModuleMessage& message) {
            // Slot 5 is always answered with 1. Slot 7 receives a picture file only when the test
            // has set one and the caller passed a place for it, so the same handler serves the
            // text and the picture route.
            const auto& a = *static_cast<const ModuleArgumentBlock*>(message.extra);
            *static_cast<std::uint8_t*>(a.slots[5].pointer) = 1;
            if (!barcodeFile.empty() && a.slots[7].pointer)
              *static_cast<IDFile*>(a.slots[7].pointer) = IDFile::FromUtf8(barcodeFile);
            static_cast<ModuleCallerRecord*>(message.params)->answer = 0;
            return 0;
          })
      .On(k2DBarcodeOpGenerate, [&](ModuleMessage& message) {
        const auto& a = *static_cast<const ModuleArgumentBlock*>(message.extra);
        // The count is read from slot 2 as 32 bits and bounds the text taken from slot 1.
        const std::uint64_t length = *static_cast<const std::uint32_t*>(a.slots[2].pointer);
        generated.emplace_back(static_cast<const char*>(a.slots[1].pointer), length);
        // Keeps the three values passed after the text, one byte and two 64-bit numbers, from the
        // latest call only.
        flags = {*static_cast<const std::uint8_t*>(a.slots[3].pointer),
                 *static_cast<const std::uint64_t*>(a.slots[4].pointer),
                 *static_cast<const std::uint64_t*>(a.slots[5].pointer)};
        static_cast<ModuleCallerRecord*>(message.params)->answer = 0;
        return 0;
      });

  const UIDRef text = Frame(Kind::kText, "Txt", "K6");
  Pull(text);
  EXPECT_EQ(generated, std::vector<std::string>{"Hello"});
  EXPECT_EQ(flags, (std::vector<std::uint64_t>{1, 1, 1}));
  // The barcode took the value's place of the text.
  EXPECT_EQ(Show(text).text, "old");

  // An empty field with the frame links' no-data text on: the delete action.
  text_->nodata = 2;
  auto& entry = Prefs().substitutionTexts[kPictureLinkSubstitutions].entries[kSubstitutionNoData];
  entry.enabled = 1;
  SetSlot(entry.text, "none");
  // Answer 3 keeps the frame and encodes the notice, answer 1 keeps it and generates nothing, and
  // no answer deletes it. The frame therefore exists exactly when an answer was given.
  for (const std::optional<std::uint32_t> answer :
       {std::optional<std::uint32_t>{3}, std::optional<std::uint32_t>{1},
        std::optional<std::uint32_t>{}}) {
    SCOPED_TRACE(answer ? static_cast<int>(*answer) : -1);
    generated.clear();
    SetRunAskLinkActionForTesting([&](std::uint32_t* out, const dbLinkRec*, const UIDRef*) {
      if (!answer) return 0;
      *out = *answer;
      return 1;
    });
    const UIDRef empty = Frame(Kind::kText, "Txt", "K5");
    Pull(empty);
    EXPECT_EQ(generated, answer == 3u ? std::vector<std::string>{"[Deleted link]"}
                                      : std::vector<std::string>{});
    EXPECT_EQ(Show(empty).exists, answer.has_value());
  }
  text_->nodata = 0;

  // From here on the handler supplies this file. The row's own value is a.png, so b.png in the
  // frame must have come from the barcode module.
  barcodeFile = kPics + "b.png";
  const UIDRef picture = Frame(Kind::kGraphic, "Pic", "K1");
  EXPECT_EQ(Pull(picture).status, 0);
  EXPECT_EQ(Show(picture).file, kPics + "b.png");
  Prefs().Use2DBarcodes = 0;
}

// --- Prompts, the placed-picture table, preflight and the second cycle -------------------------

TEST_F(FramePullTest, AValueThatIsASubstitutionNameIsMissingWithoutAPrompt) {
  Prefs().PromptOnFileErrors = 1;
  Prefs().ReportUnmatchedKeys = 0;
  // The missing path is made equal to a substitution text. The pull then reports the file as
  // missing but does not ask, although prompting is on.
  SetSlot(Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData].text,
          kPics + "missing.png");
  // No dialog is queued: one shown fails the test.
  EXPECT_EQ(Pull(Frame(Kind::kGraphic, "Pic", "K3")).status, kFramePullMissing);
}

TEST_F(FramePullTest, AChosenFileEndingInGpIsAPlacedDocument) {
  Prefs().PromptOnFileErrors = 1;
  // Two prompts are answered in sequence: the first chooses a file, the second continues after
  // that file fails. Their order in the queue must match the order of the prompts.
  PressInPrompt(kVORAModalAlertButton4WidgetID);
  user_.ChooseFile(kPics + "book.GP");
  // The chosen file does not place: the damaged-file prompt follows.
  PressInPrompt(kVORAModalAlertButton1WidgetID);
  const Pulled pulled = Pull(Frame(Kind::kGraphic, "Pic", "K3"));
  // The asset kind follows the chosen name's ending and not the record's picture type, and the new
  // text is the chosen path, not the missing one.
  EXPECT_EQ(pulled.assetKind, kAssetKindDocument);
  EXPECT_EQ(pulled.newText, kPics + "book.GP");
  EXPECT_EQ(pulled.status, kFramePullDamaged);
}

// While the run records placed pictures, a frame that repeats an earlier one takes its entry
// and is not placed again; the status is 0.
TEST_F(FramePullTest, ARepeatedFrameTakesThePlacedPictureEntry) {
  Globals().recordPlacedPictures = 1;
  const UIDRef first = Frame(Kind::kGraphic, "Pic", "K1");
  const UIDRef second = Frame(Kind::kGraphic, "Pic", "K1");
  const UIDRef other = Frame(Kind::kGraphic, "Pic", "K2");
  EXPECT_EQ(Pull(first).status, 0);
  EXPECT_EQ(Pull(second).status, 0);
  EXPECT_EQ(Pull(other).status, 0);
  // Three frames give two entries, since the first two share the same picture.
  EXPECT_EQ(PlacedPictures().Count(), 2u);
  // Both outputs start at 9, a value none of the checks expects, so a tag that was not read cannot
  // pass by chance.
  std::uint32_t index = 9;
  std::uint16_t flag = 9;
  ASSERT_EQ(GetItemIdTag(first, &index, &flag), 1);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(GetItemIdTag(second, &index, &flag), 1);
  EXPECT_EQ(index, 0u);
  // The index points to the entry and the flag tells the frame that made it, 1, from one that
  // reuses it, 0. The repeating frame has the tag but no file in it.
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Show(second).file, "");
  ASSERT_EQ(GetItemIdTag(other, &index, &flag), 1);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(flag, 1);
}

// A preflight pass places nothing and counts the asset each frame would use.
TEST_F(FramePullTest, APreflightPassRecordsTheAssetUses) {
  SetIsPreflightDataActiveForTesting([] { return true; });
  const UIDRef found = Frame(Kind::kGraphic, "Pic", "K1");
  const UIDRef missing = Frame(Kind::kGraphic, "Pic", "K3");
  EXPECT_EQ(Pull(found).status, 0);
  // Pulling the same frame again raises the use count of its single clone to 2 and does not add
  // another clone. The missing file still gets an object record.
  EXPECT_EQ(Pull(found).status, 0);
  EXPECT_EQ(Pull(missing).status, kFramePullMissing);
  SetIsPreflightDataActiveForTesting({});
  EXPECT_EQ(Show(found).file, "");
  const PreflightObjectRecord* record = FindPreflightObjectRecord(found.GetUID());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->clones.Count(), 1u);
  EXPECT_EQ(record->clones[0].useCount, 2u);
  EXPECT_NE(FindPreflightObjectRecord(missing.GetUID()), nullptr);
  // The records are kept in lists outside the fixture and would be found by later tests.
  ClearPreflightLists();
}

// In the second cycle a first-occurrence link is pulled, its resolved key stored on the frame.
TEST_F(FramePullTest, TheSecondCycleStoresTheResolvedKey) {
  picture_->magicKey.values[0] = 1;
  // Without this flag the same link would be put off and counted, as in the test of frames left
  // alone.
  Globals().secondCycleFlag = 1;
  const UIDRef frame = Frame(Kind::kGraphic, "Pic", "K1");
  Pull(frame);
  Globals().secondCycleFlag = 0;
  picture_->magicKey.values[0] = 0;
  void* chunk = nullptr;
  // Reads the link back from the frame itself, under the current product mode, because the pull
  // rewrites the stored slug.
  GetSlugChunk(frame, kSlugKindPageItem, kSlugTagLinkBlob, &chunk, nullptr,
               static_cast<std::int16_t>(Globals().productMode));
  ASSERT_NE(chunk, nullptr);
  dbLinkRec link;
  ClearLinkRecord(&link);
  ASSERT_EQ(UnflattenLinkRecordHandle(chunk, 1, &link, 0), 0);
  // The key stored with the frame was "K1"; after the pull kNoLinkKey stands in its place.
  EXPECT_EQ(source_test::Text(link.key), kNoLinkKey);
  // Unflattening fills a record whose auxKeys handle is the caller's to dispose of.
  DisposeHandle(link.auxKeys);
}

}  // namespace
