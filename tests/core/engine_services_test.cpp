#include "core/engine_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "data/ddf_records.h"
#include "dialogs/data_preview.h"
#include "host/base/idfile.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/ids/widget_ids.h"
#include "host/resources/string_tables.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "tests/core/pstr.h"
#include "ui/widget_ids.h"

namespace {

class EngineServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  void TearDown() override {
    SetDataPreviewForTesting({});
    Globals() = EngineGlobals{};
    user_.VerifyAllConsumed();
  }
  void Translate(const std::string& key, const std::string& text) {
    session_.session().Strings().Add(key, PMString(text).Text());
  }
  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }
  const std::vector<host::SequenceRecord>& Sequences() {
    return session_.session().Commands().SequenceLog();
  }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

// --- Command sequences ------------------------------------------------------------------------

TEST_F(EngineServicesTest, NamedSequenceCarriesItsKeyAndIsUndoable) {
  ICommandSequence* sequence = BeginNamedCmdSequence("0x1B9B00kVORAUndoKey");
  ASSERT_NE(sequence, nullptr);
  EndCmdSequence(sequence);
  ASSERT_EQ(Sequences().size(), 1u);
  EXPECT_EQ(Sequences()[0].name.GetUtf8String(), "0x1B9B00kVORAUndoKey");
  EXPECT_TRUE(Sequences()[0].undoable);
}

TEST_F(EngineServicesTest, SequenceExHonoursTheUndoableFlag) {
  for (bool undoable : {true, false}) {
    session_.session().Commands().ClearSequenceLog();
    ICommandSequence* sequence = BeginCmdSequenceEx(PMString("Step"), undoable);
    ASSERT_NE(sequence, nullptr);
    EndCmdSequence(sequence);
    ASSERT_EQ(Sequences().size(), 1u);
    EXPECT_EQ(Sequences()[0].name.GetUtf8String(), "Step");
    EXPECT_EQ(Sequences()[0].undoable, undoable);
  }
}

TEST_F(EngineServicesTest, RefusedSequenceIsNullAndEndingNullDoesNothing) {
  session_.session().Commands().SetRefuseSequences(true);
  EXPECT_EQ(BeginNamedCmdSequence("k"), nullptr);
  EXPECT_EQ(BeginCmdSequenceEx(PMString("k"), false), nullptr);
  EndCmdSequence(nullptr);
  EXPECT_TRUE(Sequences().empty());
}

// --- Run modes
// ------------------------------------------------------------------------------------

TEST(EngineServicesRunTest, KindToResourceID) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 20730}, {1, 20729}, {2, 20731}, {3, 20732}, {4, 20736}, {5, 0}, {-1, 0}};
  for (const auto& [kind, id] : cases) EXPECT_EQ(KindToResourceID(kind), id) << kind;
}

TEST_F(EngineServicesTest, MergeResultTextsAreTranslatedAndMissingOnesEmpty) {
  Translate("0x1B9D00kVORARastelmoMergeResultsLinkReportKey", "Link Report");
  Translate("0x1B9D00kVORARastelmoMergeResultsTestPopupItem8Key", "Test 8");
  PMString text("stale");
  GetMergeResultKey(kRunModeLinkReport, text);
  EXPECT_EQ(text.GetUtf8String(), "Link Report");
  GetMergeResultPopupKey(kRunModeLinkReport, text);
  EXPECT_TRUE(text.IsEmpty());
  GetMergeResultKey(kRunModeTestPopupItem8, text);
  EXPECT_TRUE(text.IsEmpty());
  GetMergeResultPopupKey(kRunModeTestPopupItem8, text);
  EXPECT_EQ(text.GetUtf8String(), "Test 8");
  GetMergeResultKey(0x20008, text);
  EXPECT_TRUE(text.IsEmpty());
  GetMergeResultPopupKey(kRunModeDriverOutput, text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(EngineServicesTest, MergeResultCodeRoundTripsThroughTheTexts) {
  const std::vector<std::pair<std::int32_t, std::string>> modes = {
      {kRunModeFileBuildDoc, "FileBuildDoc"},
      {kRunModeMergeCurrentDocument, "MergeCurrentDocument"},
      {kRunModePreview, "PreviewPopupItem"},
      {kRunModeProofLinks, "ProofLinks"},
      {kRunModeLinkReport, "LinkReport"},
      {kRunModeShortestLineTest, "ShortestLineTest"},
      {kRunModeLongestLineTest, "LongestLineTest"},
      {kRunModePreflightReport, "PreflightReport"},
      {kRunModeOversetTextReport, "OversetTextReport"}};
  for (const auto& [code, name] : modes) {
    Translate("0x1B9D00kVORARastelmoMergeResults" + name + "Key", "Mode " + name);
  }
  for (const auto& [code, name] : modes) {
    PMString text;
    GetMergeResultKey(code, text);
    EXPECT_EQ(GetMergeResultCode(text), code) << name;
  }
  EXPECT_EQ(GetMergeResultCode(PMString("mode linkreport")), 1);  // case counts
  EXPECT_EQ(GetMergeResultCode(PMString("Printer")), 1);
  EXPECT_EQ(GetMergeResultCode(PMString()), 1);
}

TEST_F(EngineServicesTest, MapRunOptionCode) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 0}, {1, 0}, {2, 7}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 0}, {-3, 0}};
  for (const auto& [choice, code] : cases) {
    Prefs().runOptionChoice = choice;
    EXPECT_EQ(MapRunOptionCode(), code) << choice;
  }
  Prefs().runOptionChoice = 0;
}

TEST(EngineServicesRunTest, AddRangeToNumberList) {
  struct Case {
    std::vector<std::uint32_t> list;
    std::uint32_t from, to;
    std::int16_t result;
    std::vector<std::uint32_t> after;
  };
  const std::vector<Case> cases = {
      {{1, 4}, 3, 5, 6, {1, 4, 3}}, {{}, 2, 4, 0, {2, 3, 4}},
      {{9}, 7, 7, 0, {9, 7}},       {{3}, 3, 5, 6, {3}},
      {{1}, 5, 4, 0, {1}},          {{}, 0xFFFFFFFEu, 0xFFFFFFFFu, 0, {0xFFFFFFFEu, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> list = c.list;
    EXPECT_EQ(AddRangeToNumberList(&list, c.from, c.to), c.result) << c.from << ".." << c.to;
    EXPECT_EQ(list, c.after) << c.from << ".." << c.to;
  }
  EXPECT_EQ(AddRangeToNumberList(nullptr, 1, 2), 0);
}

TEST_F(EngineServicesTest, DataPreviewLockWarnsOnlyWhenAskedAndOpen) {
  EXPECT_FALSE(CheckDataPreviewLock(true));
  EXPECT_TRUE(Alerts().empty());

  DataPreviewForTesting open;
  open.isOpen = [] { return true; };
  SetDataPreviewForTesting(open);
  EXPECT_TRUE(CheckDataPreviewLock(false));
  EXPECT_TRUE(Alerts().empty());

  Translate(kCantChangeDdfDuringDataPreviewKey, "Close the preview first.");
  user_.PressButton(host::AlertKind::kWarning, 1, "preview");
  EXPECT_TRUE(CheckDataPreviewLock(true));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].kind, host::AlertKind::kWarning);
  EXPECT_EQ(Alerts()[0].text.GetUtf8String(), "Close the preview first.");
}

// --- Host questions ----------------------------------------------------------------------------

TEST(EngineServicesHostTest, LanguageNameComesFromTheSession) {
  {
    host::SessionOptions options;
    options.interfaceLanguage = "Deutsch";
    host::testing::TestSession session(options);
    PMString name;
    EXPECT_EQ(GetHostLanguageName(name), 0);
    EXPECT_EQ(name.GetUtf8String(), "Deutsch");
  }
  PMString name;
  EXPECT_EQ(GetHostLanguageName(name), 1);  // no session
}

// --- Files and names ---------------------------------------------------------------------------

TEST_F(EngineServicesTest, IsFileNewerNeedsBothTimes) {
  const std::string folder = session_.userFolder();
  for (const char* name : {"/a.txt", "/b.txt"}) std::ofstream(folder + name) << "x";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(folder + "/a.txt", now - std::chrono::hours(1));
  std::filesystem::last_write_time(folder + "/b.txt", now);
  const IDFile a = IDFile::FromUtf8("C:\\a.txt");
  const IDFile b = IDFile::FromUtf8("C:\\b.txt");
  const IDFile missing = IDFile::FromUtf8("C:\\none.txt");
  EXPECT_TRUE(IsFileNewer(a, b));
  EXPECT_FALSE(IsFileNewer(b, a));
  EXPECT_FALSE(IsFileNewer(a, a));
  EXPECT_FALSE(IsFileNewer(missing, b));
  EXPECT_FALSE(IsFileNewer(a, missing));
}

TEST(EngineServicesFileTest, ClassifyAssetExtension) {
  const std::vector<std::tuple<const char*, bool, std::int16_t>> cases = {
      {"C:\\x\\Pic.INDD", false, 1},
      {"C:\\x\\pic.gif", false, 0},
      {"C:\\x\\layout.gp", false, 1},
      {"C:\\x\\layout.Gp", false, 1},
      {"C:\\x\\pic.gif", true, 3},
      {"C:\\x.indd\\pic", false, 0},
      {"C:\\x\\pic.indd.bak", false, 0},
      {"C:\\x\\indd", false, 0},
      {"", false, 0}};
  for (const auto& [path, forced, kind] : cases) {
    EXPECT_EQ(ClassifyAssetExtension(path, forced), kind) << path;
  }
}

TEST(EngineServicesFileTest, CompareScriptNamesNoCase) {
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"alpha", "Beta", true}, {"Beta", "alpha", false}, {"ABC", "abc", false},
      {"abc", "ABC", false},   {"ab", "abc", true},      {"abc", "ab", false},
      {"", "a", true},         {"", "", false},          {"Z", "_", false},
      {"a[", "aB", true},  // only A to Z fold: '[' stays below the lower-case letters
  };
  for (const auto& [a, b, before] : cases) {
    EXPECT_EQ(CompareScriptNamesNoCase(a, b), before) << a << " / " << b;
  }
}

// --- Record names -----------------------------------------------------------------------------

using host::testing::DialogScript;

class PromptRecordNameTest : public EngineServicesTest {
 protected:
  void SetUp() override {
    EngineServicesTest::SetUp();
    std::string error;
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Translate(MessageKey(21), "^1 ^2 exists. Use it?");
    Name(style_.name, "Sale");
    Name(link_.name, "Price");
    definition_->styleRecords[0] = &style_;
    definition_->extractionRecords[0] = &link_;
    Globals().currentDbDef = definition_.get();
  }
  static void Name(unsigned char* slot, const std::string& name) {
    slot[0] = static_cast<unsigned char>(name.size());
    std::memcpy(slot + 1, name.data(), name.size());
  }
  void Type(const std::string& name) {
    user_.Dialog(kVORAGetNameDialogViewId,
                 DialogScript().Type(kVORAGetNameEditBoxWidgetID, name).Press(kOKButtonWidgetID));
  }
  std::int16_t Prompt(std::int16_t kind, std::int16_t err = 0) {
    return PromptRecordName(kind, name_, &cancelled_, err);
  }

  std::unique_ptr<RecordDefinition> definition_ = std::make_unique<RecordDefinition>();
  StyleRecord style_ = {};
  ExtractionRecord link_ = {};
  PStr name_{"Proposed"};
  std::uint8_t cancelled_ = 7;
};

TEST_F(PromptRecordNameTest, IncomingErrorAndNullArgumentsAskNothing) {
  EXPECT_EQ(Prompt(kRecordNamePriceStyle, 12), 12);
  EXPECT_EQ(cancelled_, 7);
  EXPECT_EQ(PromptRecordName(kRecordNamePriceStyle, nullptr, &cancelled_, 0), 0);
  EXPECT_EQ(PromptRecordName(kRecordNamePriceStyle, name_, nullptr, 0), 0);
  EXPECT_EQ(name_.Text(), "Proposed");
}

TEST_F(PromptRecordNameTest, NewNameIsStoredAndCancelKeepsTheOldOne) {
  Type("Fresh");
  EXPECT_EQ(Prompt(kRecordNamePriceStyle), 0);
  EXPECT_EQ(cancelled_, 0);
  EXPECT_EQ(name_.Text(), "Fresh");

  user_.Dialog(
      kVORAGetNameDialogViewId,
      DialogScript().Type(kVORAGetNameEditBoxWidgetID, "Gone").Press(kCancelButtonWidgetID));
  EXPECT_EQ(Prompt(kRecordNamePriceStyle), 0);
  EXPECT_EQ(cancelled_, 1);
  EXPECT_EQ(name_.Text(), "Fresh");
}

TEST_F(PromptRecordNameTest, TakenNameIsAskedAboutAndNoPromptsAgain) {
  Type("Sale");
  user_.PressButton(host::AlertKind::kQuestion, 2, "Price Style Sale exists");
  Type("Other");
  EXPECT_EQ(Prompt(kRecordNamePriceStyle), 0);
  EXPECT_EQ(cancelled_, 0);
  EXPECT_EQ(name_.Text(), "Other");

  Type("Sale");
  user_.PressButton(host::AlertKind::kQuestion, 1, "Price Style Sale exists");
  EXPECT_EQ(Prompt(kRecordNamePriceStyle), 0);
  EXPECT_EQ(name_.Text(), "Sale");
}

TEST_F(PromptRecordNameTest, VariableLinkIsNotPromptedAndDecliningEndsIt) {
  EXPECT_EQ(Prompt(kRecordNameVariableLink), 0);
  EXPECT_EQ(cancelled_, 0);
  EXPECT_EQ(name_.Text(), "Proposed");

  name_ = PStr("Price");
  user_.PressButton(host::AlertKind::kQuestion, 2, "Variable Link Price exists");
  EXPECT_EQ(Prompt(kRecordNameVariableLink), 0);
  EXPECT_EQ(cancelled_, 1);

  user_.PressButton(host::AlertKind::kQuestion, 1, "Variable Link Price exists");
  EXPECT_EQ(Prompt(kRecordNameVariableLink), 0);
  EXPECT_EQ(cancelled_, 0);
  EXPECT_EQ(name_.Text(), "Price");
}

}  // namespace
