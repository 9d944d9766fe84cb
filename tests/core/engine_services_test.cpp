/*
 * Checks the engine's helper calls one by one: command sequences, run modes, file and name
 * comparisons, the record name prompt, questions to the layout model and the pairs sent by the
 * frame tagger. Most tests are tables of inputs and expected answers that include values outside
 * the valid range. Where a helper talks to the user, the host or another module, a scripted user,
 * the host's logs or a replaced hook takes the other side. Globals, hooks and missing utilities
 * outlive a single session, so the fixtures or the tests put them back.
 */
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
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "dialogs/data_preview.h"
#include "host/base/idfile.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/ids/layout_ids.h"
#include "host/ids/widget_ids.h"
#include "host/layout/document_commands.h"
#include "host/object/utils.h"
#include "host/resources/string_tables.h"
#include "host/session/active_context.h"
#include "host/session/application.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/layout_windows.h"
#include "run/asset_location.h"
#include "run/run_notification.h"
#include "tests/core/pstr.h"
#include "ui/widget_ids.h"

namespace {

class EngineServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  // The preview hook and the globals are not part of the session and would reach the next test if
  // left set.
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
  // No text is registered for this key, and the sequence must still carry the key as its name.
  ICommandSequence* sequence = BeginNamedCmdSequence("0x1B9B00kVORAUndoKey");
  ASSERT_NE(sequence, nullptr);
  EndCmdSequence(sequence);
  ASSERT_EQ(Sequences().size(), 1u);
  EXPECT_EQ(Sequences()[0].name.GetUtf8String(), "0x1B9B00kVORAUndoKey");
  EXPECT_TRUE(Sequences()[0].undoable);
}

TEST_F(EngineServicesTest, SequenceExHonoursTheUndoableFlag) {
  for (bool undoable : {true, false}) {
    // The log grows from round to round; clearing it keeps the count at 1 in each.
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
  // Ending accepts null, so a caller can pair begin and end without checking whether the host
  // refused.
  EndCmdSequence(nullptr);
  EXPECT_TRUE(Sequences().empty());
}

// --- Run modes
// ------------------------------------------------------------------------------------

TEST(EngineServicesRunTest, KindToResourceID) {
  // The IDs do not follow the kinds in order, so a formula could not replace the mapping. Kinds
  // outside 0 to 4 give 0.
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 20730}, {1, 20729}, {2, 20731}, {3, 20732}, {4, 20736}, {5, 0}, {-1, 0}};
  for (const auto& [kind, id] : cases) EXPECT_EQ(KindToResourceID(kind), id) << kind;
}

TEST_F(EngineServicesTest, MergeResultTextsAreTranslatedAndMissingOnesEmpty) {
  Translate("0x1B9D00kVORARastelmoMergeResultsLinkReportKey", "Link Report");
  Translate("0x1B9D00kVORARastelmoMergeResultsTestPopupItem8Key", "Test 8");
  // Starts with old text, to show that the output is overwritten even when there is no text to
  // give.
  PMString text("stale");
  GetMergeResultKey(kRunModeLinkReport, text);
  EXPECT_EQ(text.GetUtf8String(), "Link Report");
  GetMergeResultPopupKey(kRunModeLinkReport, text);
  EXPECT_TRUE(text.IsEmpty());
  // Each of the two functions knows its own modes only: a popup mode asked of the other function
  // gives an empty text, although its popup text is translated.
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
  // All texts are registered before the first lookup, because going back from a text to its code
  // compares with the translated texts. A mode without a translation could not be found.
  for (const auto& [code, name] : modes) {
    Translate("0x1B9D00kVORARastelmoMergeResults" + name + "Key", "Mode " + name);
  }
  for (const auto& [code, name] : modes) {
    PMString text;
    GetMergeResultKey(code, text);
    EXPECT_EQ(GetMergeResultCode(text), code) << name;
  }
  EXPECT_EQ(GetMergeResultCode(PMString("mode linkreport")), 1);  // case counts
  // A text that matches no mode falls back to 1. The empty text does as well, so it must not match
  // modes that have no translation.
  EXPECT_EQ(GetMergeResultCode(PMString("Printer")), 1);
  EXPECT_EQ(GetMergeResultCode(PMString()), 1);
}

TEST_F(EngineServicesTest, MapRunOptionCode) {
  // Choice 2 gives 7, and 3 to 7 give one less than themselves. Everything else, negative numbers
  // included, gives 0.
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {0, 0}, {1, 0}, {2, 7}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 0}, {-3, 0}};
  for (const auto& [choice, code] : cases) {
    Prefs().runOptionChoice = choice;
    EXPECT_EQ(MapRunOptionCode(), code) << choice;
  }
  // The tear-down does not restore the preferences, so the test does.
  Prefs().runOptionChoice = 0;
}

TEST(EngineServicesRunTest, AddRangeToNumberList) {
  struct Case {
    std::vector<std::uint32_t> list;
    std::uint32_t from, to;
    std::int16_t result;
    std::vector<std::uint32_t> after;
  };
  // Adding stops at the first number already in the list and returns 6, but keeps what it added
  // before: with {1, 4} and 3 to 5, the 3 goes in, the 4 is found and the 5 is not tried. A range
  // whose start lies above its end adds nothing. The last row ends at the largest 32-bit value,
  // where a loop testing n <= to would never stop.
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

  // The answer follows the preview's state alone; the argument only decides whether the user is
  // warned as well.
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
    // The inner block ends the session's life, so that the second call runs without one and
    // reports 1.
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
  // The times are set an hour apart instead of trusting the order of writing, which a coarse file
  // clock could record as equal.
  std::filesystem::last_write_time(folder + "/a.txt", now - std::chrono::hours(1));
  std::filesystem::last_write_time(folder + "/b.txt", now);
  const IDFile a = IDFile::FromUtf8("C:\\a.txt");
  const IDFile b = IDFile::FromUtf8("C:\\b.txt");
  const IDFile missing = IDFile::FromUtf8("C:\\none.txt");
  // True means that the second file is the newer one. Equal times give false, and so does a
  // missing file on either side.
  EXPECT_TRUE(IsFileNewer(a, b));
  EXPECT_FALSE(IsFileNewer(b, a));
  EXPECT_FALSE(IsFileNewer(a, a));
  EXPECT_FALSE(IsFileNewer(missing, b));
  EXPECT_FALSE(IsFileNewer(a, missing));
}

TEST(EngineServicesFileTest, ClassifyAssetExtension) {
  // Only what follows the last dot of the file name counts, in any case. A dot in a folder name,
  // an earlier extension as in pic.indd.bak, or a name without a dot does not make a match. The
  // flag turns the gif from 0 into 3.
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
  // The comparison is a strict "comes before": names that differ only in case give false both
  // ways, as a sort requires of equal elements. "Z" against "_" is false because the folded 'z'
  // lies above '_', while the capital 'Z' would lie below it.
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

// Sets up a current definition with one style called Sale and one extraction record called Price,
// so that each kind of name has exactly one that is taken. The plug-in is attached first.
class PromptRecordNameTest : public EngineServicesTest {
 protected:
  void SetUp() override {
    EngineServicesTest::SetUp();
    std::string error;
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    // The two markers are filled with the kind and the name, which gives "Price Style Sale exists.
    // Use it?" and lets the tests match on that text.
    Translate(MessageKey(21), "^1 ^2 exists. Use it?");
    Name(style_.name, "Sale");
    Name(link_.name, "Price");
    definition_->styleRecords[0] = &style_;
    definition_->extractionRecords[0] = &link_;
    Globals().currentDbDef = definition_.get();
  }
  // Writes a length byte and the characters, with no terminator. The name has to fit the slot, as
  // nothing here checks it.
  static void Name(unsigned char* slot, const std::string& name) {
    slot[0] = static_cast<unsigned char>(name.size());
    std::memcpy(slot + 1, name.data(), name.size());
  }
  // Scripts one round of the dialog ending with OK. Rounds are used up in the order they were
  // added, so a test adds one for each prompt it expects.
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
  // Starts at a value that is neither yes nor no, so a call that leaves it alone can be told from
  // one that writes 0.
  std::uint8_t cancelled_ = 7;
};

TEST_F(PromptRecordNameTest, IncomingErrorAndNullArgumentsAskNothing) {
  // An incoming error is handed back unchanged before anything is asked. No dialog is scripted
  // here, so a prompt would fail the test.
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
  // Cancelling is not an error: the result stays 0, the flag becomes 1, and the typed "Gone" is
  // dropped.
  EXPECT_EQ(Prompt(kRecordNamePriceStyle), 0);
  EXPECT_EQ(cancelled_, 1);
  EXPECT_EQ(name_.Text(), "Fresh");
}

TEST_F(PromptRecordNameTest, TakenNameIsAskedAboutAndNoPromptsAgain) {
  Type("Sale");
  // Button 2 declines the taken name and leads back to the dialog, which then gets "Other". Button
  // 1 accepts the name although it is taken.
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

// For this kind the caller's name is checked as it stands, without a dialog. Declining therefore
// has no prompt to return to and counts as a cancel.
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

// --- Host questions put to the layout model -----------------------------------------------

class EngineHostQuestionsTest : public ::testing::Test {
 protected:
  // These switches are not part of the session. Resetting them here also covers a test that stops
  // early at a failed ASSERT.
  void TearDown() override {
    SetIs2DBarcodeItemForTesting({});
    host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, false);
    host::SetUtilityAbsent(IID_IWINDOWUTILS, false);
    host::SetUtilityAbsent(IID_ILAYOUTUIUTILS, false);
  }
  const std::vector<host::CommandRecord>& Commands() {
    return session_.session().Commands().CommandLog();
  }
  std::int32_t CountCommands(ClassID commandClass) {
    std::int32_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const host::CommandRecord& record : Commands()) n += record.commandClass == commandClass;
    return n;
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_{2};
};

TEST_F(EngineHostQuestionsTest, Command1319ComposesTheDocumentAndFailsQuietlyWithoutIt) {
  ProcessDocumentCommand1319(doc_.Root());
  EXPECT_EQ(CountCommands(kComposeDocumentCmdBoss), 1);
  // Without the command object nothing can be processed, so the count stays at 1 and the call
  // simply returns.
  session_.session().SetCreateObjectFails(kComposeDocumentCmdBoss, true);
  ProcessDocumentCommand1319(doc_.Root());
  EXPECT_EQ(CountCommands(kComposeDocumentCmdBoss), 1);
  session_.session().SetCreateObjectFails(kComposeDocumentCmdBoss, false);
}

TEST_F(EngineHostQuestionsTest, ProductNameIsTheHostsWhateverTheCase) {
  PMString name;
  EXPECT_EQ(GetHostProductName(name), 0);
  EXPECT_EQ(name, PMString("Host"));
  struct Case {
    const char* text;
    bool expected;
  };
  // The whole name has to match, ignoring case: one letter fewer or more is false. Null is
  // accepted and answers false.
  for (const Case& c : {Case{"Host", true}, Case{"hOST", true}, Case{"Hos", false},
                        Case{"Hosts", false}, Case{"", false}, Case{nullptr, false}}) {
    // Null is replaced in the failure message, because a null character pointer must not be
    // streamed.
    EXPECT_EQ(IsHostApplicationName(c.text), c.expected) << (c.text ? c.text : "null");
  }
}

TEST_F(EngineHostQuestionsTest, WindowUtilitiesAnswerForShownDocumentsOnly) {
  const UIDRef frame = doc_.AddFrame(PMRect(10, 10, 50, 50));
  // The frame exists, but its document has no window yet, so the answer is false until one is
  // opened. Without the window utility it is false again.
  EXPECT_FALSE(TestHostUtility91170(frame));
  ASSERT_NE(doc_.OpenWindow(), nullptr);
  EXPECT_TRUE(TestHostUtility91170(frame));
  host::SetUtilityAbsent(IID_IWINDOWUTILS, true);
  EXPECT_FALSE(TestHostUtility91170(frame));

  // Compared with a count taken beforehand, since opening the window may have sent the same
  // command.
  const std::int32_t before = CountCommands(kInvalidateViewsCmdBoss);
  InvokeHostUtility118846(nullptr);
  EXPECT_EQ(CountCommands(kInvalidateViewsCmdBoss), before);
  const UIDList items(frame);
  InvokeHostUtility118846(&items);
  EXPECT_EQ(CountCommands(kInvalidateViewsCmdBoss), before + 1);
  host::SetUtilityAbsent(IID_ILAYOUTUIUTILS, true);
  InvokeHostUtility118846(&items);
  EXPECT_EQ(CountCommands(kInvalidateViewsCmdBoss), before + 1);
}

TEST_F(EngineHostQuestionsTest, PlacedContentIsReadFromTheFirstChildsClipSettings) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  // A value the function would not write by itself, so the check below can tell "left alone" from
  // "set to 0".
  std::uint8_t flag = 9;
  EXPECT_EQ(GetPlacedContentSetting(frame, &flag), 0u);
  EXPECT_EQ(flag, 9);  // no child: nothing written
  const UIDRef content = doc_.AddContent(frame, PMRect(0, 0, 80, 80));
  ClipSettings settings;
  settings.type = 3;
  settings.threshold = 25.5;
  settings.inset = -2;
  settings.invert = 1;
  settings.optionBits = {1, 0, 1, 1};
  settings.alphaIndex = 4;
  settings.pathIndex = 7;
  {
    // The settings are changed inside a transaction, and the block closes it before they are read
    // back.
    host::DatabaseTransaction transaction(doc_.database());
    InstantiateUID<IClipSettings>(content)->Set(settings);
  }
  // The return value is the clip type, and the flag receives the invert setting.
  EXPECT_EQ(GetPlacedContentSetting(frame, &flag), 3u);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(GetPlacedContentSetting(frame), 3u);

  double threshold = 0, inset = 0;
  std::uint8_t invert = 0, o0 = 9, o1 = 9, o2 = 9, o3 = 9;
  std::uint16_t alpha = 0, path = 0;
  EXPECT_EQ(GetPlacedContentFitting(frame, &threshold, &inset, &invert, &o0, &o1, &o2, &o3, &alpha,
                                    &path),
            3u);
  EXPECT_EQ(threshold, 25.5);
  EXPECT_EQ(inset, -2);
  EXPECT_EQ(invert, 1);
  EXPECT_EQ((std::vector<int>{o0, o1, o2, o3}), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(alpha, 4);
  EXPECT_EQ(path, 7);
  // Only the values asked for.
  EXPECT_EQ(GetPlacedContentFitting(frame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &path),
            3u);
}

TEST_F(EngineHostQuestionsTest, LinkTypeSuitsItemsByKindRecordAndBarcode) {
  const UIDRef emptyFrame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  const UIDRef graphicFrame = doc_.AddFrame(PMRect(60, 0, 110, 50));
  doc_.AddContent(graphicFrame, PMRect(0, 0, 40, 40));
  const UIDRef textFrame = doc_.AddTextFrame(PMRect(0, 60, 100, 120), u"x");
  bool barcodeClaims = false;
  // The hook reads the local variable by reference, so the loop below changes its answer for each
  // row.
  SetIs2DBarcodeItemForTesting(
      [&](const UIDRef&, std::int32_t) -> std::uint8_t { return barcodeClaims ? 1 : 0; });

  ExtractionRecord type0{};
  type0.type = 0;
  ExtractionRecord type2{};
  type2.type = 2;
  ExtractionRecord type3{};
  type3.type = 3;
  struct Case {
    const char* what;
    UIDRef item;
    const ExtractionRecord* record;
    bool barcode;
    bool claims;
    bool expected;
  };
  // The kind of item is decided first: an empty frame never qualifies, even if the barcode hook
  // claims it. Without a record only text does, type 0 suits graphics and text, and type 3 needs
  // both the barcode flag and the hook's claim.
  const Case cases[] = {
      {"empty frame, type 0", emptyFrame, &type0, false, false, false},
      {"empty frame, barcode", emptyFrame, nullptr, true, true, false},
      {"graphic, type 0", graphicFrame, &type0, false, false, true},
      {"graphic, type 2", graphicFrame, &type2, false, false, false},
      {"graphic, no record", graphicFrame, nullptr, false, false, false},
      {"text, no record", textFrame, nullptr, false, false, true},
      {"text, type 0", textFrame, &type0, false, false, true},
      {"text, type 2", textFrame, &type2, false, false, false},
      {"text, type 3", textFrame, &type3, false, false, false},
      {"text, type 3, barcode claimed", textFrame, &type3, true, true, true},
      {"text, type 3, barcode not claimed", textFrame, &type3, true, false, false},
      {"text, type 3, claimed but no barcode flag", textFrame, &type3, false, true, false},
  };
  for (const Case& c : cases) {
    barcodeClaims = c.claims;
    EXPECT_EQ(TestItemForLinkType(c.item, c.record, c.barcode), c.expected) << c.what;
  }
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, true);
  // The same question was true in the table, so the false comes from the missing utility alone.
  EXPECT_FALSE(TestItemForLinkType(textFrame, nullptr, false));
}

TEST_F(EngineHostQuestionsTest, NamedEntryIsAppliedOnlyWhenItsNameMatchesWithCase) {
  ASSERT_NE(doc_.OpenWindow(), nullptr);
  InterfacePtr<IPresentationList> windows = InstantiateUID<IPresentationList>(doc_.Root());
  ASSERT_TRUE(windows);
  struct Case {
    const char* name;
    std::int32_t answer;
    std::int32_t mode;
  };
  // The rows build on each other, because the view mode stays from one to the next. An applied
  // entry answers 0. The lower-case "preview" is refused with 1 and leaves mode 1, Bleed sets 3,
  // the empty and unknown names leave 3, and Normal returns to 1.
  for (const Case& c : {Case{"preview", 1, 1}, Case{"Bleed", 0, 3}, Case{"", 1, 3},
                        Case{"Missing", 1, 3}, Case{"Normal", 0, 1}}) {
    EXPECT_EQ(VORAApplyNamedEntry(PMString(c.name), doc_.Root()), c.answer) << c.name;
    EXPECT_EQ(windows->GetViewMode(), c.mode) << c.name;
  }
  // No entries for what is no open document.
  EXPECT_EQ(VORAApplyNamedEntry(PMString("Normal"), doc_.Page()), 1);
}

// A run notification a component adds to the active context.
class RecordingRunNotification : public IVORARunNotification {
 public:
  // The reference is added for the caller, who has to release it.
  IPMUnknown* QueryInterface(InterfaceID interfaceID) const override {
    if (interfaceID != IID_IVORARUNNOTIFICATION) return nullptr;
    AddRef();
    return const_cast<RecordingRunNotification*>(this);
  }
  void AddRef() const override { ++references; }
  // Only counts and never deletes, because the test keeps the object on the stack.
  void Release() const override { --references; }
  mutable int references = 0;
  void RunStarted() override { calls.push_back("start"); }
  void RunEnded() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

TEST_F(EngineHostQuestionsTest, RunNotificationIsToldStartAndEndThroughItsSeam) {
  NotifyRunStartOrEnd(true);  // none on the context: nothing happens
  RecordingRunNotification notification;
  SetQueryRunNotificationForTesting(
      [&] { return InterfacePtr<IVORARunNotification>(&notification, IID_IVORARUNNOTIFICATION); });
  NotifyRunStartOrEnd(true);
  NotifyRunStartOrEnd(false);
  // The hook refers to the local object, so it is removed before that object goes out of scope.
  SetQueryRunNotificationForTesting({});
  EXPECT_EQ(notification.calls, (std::vector<std::string>{"start", "end"}));
  // A count other than 0 would mean that a reference taken for one of the two calls was never
  // given back.
  EXPECT_EQ(notification.references, 0);
  // The active context carries none unless a component adds it.
  ASSERT_NE(session_.session().ActiveContext(), nullptr);
  EXPECT_FALSE(QueryRunNotification());
}

// --- Frame-tagger pairs -----------------------------------------------------------------------

class FrameTaggerPairsTest : public ::testing::Test {
 protected:
  // A reply of the version holding the pairs.
  static void* MakeReply(std::int16_t version,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    // Each name and each value takes a fixed 256 bytes after the header, whatever its length: two
    // pairs need 4 times 256, or 1024 bytes. The block is cleared, so the unused rest of a slot is
    // zero.
    const std::size_t size = sizeof(FrameTaggerPairsReply) + pairs.size() * 2 * 256;
    void* block = NewPtrClear(static_cast<std::int32_t>(size));
    auto* header = static_cast<FrameTaggerPairsReply*>(block);
    header->version = version;
    header->count = static_cast<std::int16_t>(pairs.size());
    auto* text = static_cast<unsigned char*>(block) + sizeof(FrameTaggerPairsReply);
    for (const auto& [name, value] : pairs) {
      for (const std::string* s : {&name, &value}) {
        text[0] = static_cast<unsigned char>(s->size());
        std::memcpy(text + 1, s->data(), s->size());
        text += 256;
      }
    }
    return block;
  }
  void Answer(void* reply) {
    modules_.Install(ModuleInterfaceID(kModuleFrameTagger))
        .On(kFrameTaggerOp1353, [this, reply](ModuleMessage& message) {
          // The slots hold addresses, not values: the item, the page number, and the place that
          // receives the reply. Item and page are copied out so that a test can check what was
          // asked.
          const auto& a = *static_cast<ModuleArgumentBlock*>(message.extra);
          asked_item = *static_cast<const UIDRef*>(a.slots[0].pointer);
          asked_page = *static_cast<const std::uint16_t*>(a.slots[1].pointer);
          *static_cast<void**>(a.slots[2].pointer) = reply;
          return 0;
        });
  }
  // The size is passed explicitly because the packed text may contain zero bytes.
  static std::string Packed(Handle h) {
    return std::string(static_cast<const char*>(*h), static_cast<std::size_t>(GetHandleSize(h)));
  }

  host::testing::TestSession session_;
  host::testing::FakeModules modules_{session_.session()};
  UIDRef frame_{nullptr, UID{12}};
  UIDRef asked_item;
  std::uint16_t asked_page = 0;
};

TEST_F(FrameTaggerPairsTest, PairsOfVersionOneAreAppendedNameThenValue) {
  Answer(MakeReply(1, {{"sku", "A-1"}, {"size", ""}}));
  Handle pairs = nullptr;
  EXPECT_EQ(GetFrameTaggerPairs(3, frame_, &pairs, 0), 0);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(asked_item, frame_);
  EXPECT_EQ(asked_page, 3);
  // Packing drops the unused part of the 256-byte slots and keeps length and characters: 4 + 4 + 5
  // + 1 makes 14 bytes. The empty value is a single zero byte, which is why the expected string
  // needs its length stated. The second reply adds 4 more.
  EXPECT_EQ(Packed(pairs), std::string("\3sku\3A-1\4size\0", 14));
  // Appended to what the handle holds.
  Answer(MakeReply(1, {{"k", "v"}}));
  EXPECT_EQ(GetFrameTaggerPairs(3, frame_, &pairs, 0), 0);
  EXPECT_EQ(Packed(pairs), std::string("\3sku\3A-1\4size\0\1k\1v", 18));
  DisposeHandle(pairs);
}

TEST_F(FrameTaggerPairsTest, OtherVersionsAbsentModuleAndIncomingErrorAppendNothing) {
  Handle pairs = nullptr;
  EXPECT_EQ(GetFrameTaggerPairs(0, frame_, &pairs, 0), 0);  // no module
  // Even without a module the handle is created, empty, so the caller can use it and has to free
  // it.
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(GetHandleSize(pairs), 0);
  Answer(MakeReply(2, {{"sku", "A-1"}}));
  // A reply of another version is ignored although it holds a pair, since its layout is not known
  // to match.
  EXPECT_EQ(GetFrameTaggerPairs(0, frame_, &pairs, 0), 0);
  EXPECT_EQ(GetHandleSize(pairs), 0);
  void* unread = MakeReply(1, {{"sku", "A-1"}});
  Answer(unread);
  // The incoming error comes back before the module is asked. The reply is therefore never handed
  // over and the test frees it itself.
  EXPECT_EQ(GetFrameTaggerPairs(0, frame_, &pairs, -5), -5);
  EXPECT_EQ(GetHandleSize(pairs), 0);
  DisposePtr(unread);
  DisposeHandle(pairs);
}

}  // namespace
