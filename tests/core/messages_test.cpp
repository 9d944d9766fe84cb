/*
 * Checks how numbered texts, placeholder rules, error alerts, questions, prompt dialogs and the
 * run log behave towards the user. A typical test scripts the user's button press first, then
 * calls an alert or prompt function, then reads the session's alert log, the ModalAlert globals or
 * the log on disk. MessagesTest holds the session and the scripted user; ErrorAlertTest and
 * PromptDialogTest build on it with more translations and, for prompts, an attached plug-in.
 * Engine state lives in Globals(), outside the fixtures, so TearDown puts it back between tests.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/plugin_entry.h"
#include "core/sibling_modules.h"
#include "host/resources/string_tables.h"
#include "host/session/plugin_loader.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/files.h"
#include "tests/core/pstr.h"
#include "ui/modal_alert_dialog.h"
#include "ui/widget_ids.h"

namespace {

using host::AlertKind;

// The engine is given this path, while the tests look at NativeRunLog(). Both must lead to the
// same file, or the checks that no log exists would pass without proving anything.
constexpr const char* kRunLog = "C:\\logs\\run.log";

std::vector<std::string> Utf8(const std::vector<PMString>& texts) {
  std::vector<std::string> out;
  for (const PMString& text : texts) out.push_back(text.GetUtf8String());
  return out;
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Complaints of the scripted user become failures of the running test. One test swaps this
    // handler because it expects a complaint.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    // A key without a translation comes out as the key itself, so the button titles need these two
    // entries before a test can compare them with plain words.
    Translate("0x1B9B00kVORAContinueButtonTitleKey", "Continue");
    Translate("0x1B9B00kVORAAbortButtonTitleKey", "Abort");
    // The log's folder has to exist before the first write: a path in a folder that does not exist
    // makes VORAWriteRunLog answer kRunLogFailed.
    std::filesystem::create_directories(session_.userFolder() + "/logs");
  }
  void TearDown() override {
    // The write limit and Globals() are not members of the fixture. Left as they were, a limit of
    // 2 bytes or an unattended run set by one test would change the outcome of the next.
    platform::SetWriteLimit(std::nullopt);
    ResetGlobals();
    Globals() = EngineGlobals{};
    user_.VerifyAllConsumed();
  }

  void Translate(const std::string& key, const std::string& text) {
    session_.session().Strings().Add(key, PMString(text).Text());
  }
  // Sets the three globals that the unattended rule depends on. ASSERT_EQ leaves only this helper
  // when it fails, so the calling test would still run on after the reported failure.
  void StartUnattendedRun(bool alertsAllowed) {
    Globals().unattendedRun = 1;
    Globals().alertsAllowed = alertsAllowed ? 1 : 0;
    ASSERT_EQ(PathSet(&Globals().runLogPath, kRunLog), 0);
  }
  std::string NativeRunLog() const { return session_.userFolder() + "/logs/run.log"; }
  // Reads in binary mode so that the exact \r\n bytes can be compared on any platform. A file that
  // is not there also reads as an empty string, which is why tests for "nothing logged" ask
  // whether the file exists instead.
  std::string RunLog() const {
    std::ifstream in(NativeRunLog(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::vector<host::AlertRecord>& Alerts() { return session_.session().Alerts().Log(); }

  // The order of these members matters: install_ takes the address of user_, so it is built after
  // it and destroyed before it.
  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

// --- Key tables and texts ------------------------------------------------------------------

TEST_F(MessagesTest, KeyTablesNameEveryNumberFromOneAndNothingOutside) {
  // Number n sits at index n - 1, so the first entries carry 1 and the last ones 236 and 377. The
  // numbers just outside, 0 and 237 or 378, must give a null key rather than a neighbouring entry.
  EXPECT_STREQ(MessageKeyTable.front().data(), "0x1B9B00kVORAMsgStr1Key");
  EXPECT_STREQ(MessageKeyTable.back().data(), "0x1B9B00kVORAMsgStr236Key");
  EXPECT_STREQ(ErrorKeyTable.front().data(), "0x1B9B00kVORAErrStr1Key");
  EXPECT_STREQ(ErrorKeyTable.back().data(), "0x1B9B00kVORAErrStr377Key");
  EXPECT_STREQ(MessageKey(18), "0x1B9B00kVORAMsgStr18Key");
  EXPECT_STREQ(ErrorKey(110), "0x1B9B00kVORAErrStr110Key");
  for (std::int32_t n : {-1, 0, 237}) EXPECT_EQ(MessageKey(n), nullptr) << n;
  for (std::int32_t n : {-1, 0, 378}) EXPECT_EQ(ErrorKey(n), nullptr) << n;
}

TEST_F(MessagesTest, NumberedTextsAreTranslatedClippedAndEmptyOutOfRange) {
  Translate("0x1B9B00kVORAMsgStr1Key", "First message");
  Translate("0x1B9B00kVORAMsgStr236Key", std::string(300, 'm'));
  Translate("0x1B9B00kVORAErrStr1Key", "First error");
  Translate("0x1B9B00kVORAErrStr377Key", "Caf\xC3\xA9");
  struct Case {
    // Both getters share this signature, so one table can drive them through a function pointer.
    void (*get)(StringPtr, std::int32_t);
    std::int32_t n;
    std::string expected;
  };
  const Case cases[] = {
      {&VORAGetMessageString, 1, "First message"},
      {&VORAGetMessageString, 236, std::string(255, 'm')},
      {&VORAGetMessageString, 2, "0x1B9B00kVORAMsgStr2Key"},  // no translation: the key
      {&VORAGetMessageString, 0, ""},
      {&VORAGetMessageString, 237, ""},
      {&VORAGetErrorString, 1, "First error"},
      {&VORAGetErrorString, 377, "Caf\xC3\xA9"},  // UTF-8 in the engine
      {&VORAGetErrorString, 0, ""},
      {&VORAGetErrorString, 378, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The buffer starts with text in it, so a number outside the table passes only if the getter
    // really empties the buffer instead of leaving it alone.
    PStr out("left over");
    c.get(out, c.n);
    EXPECT_EQ(out.Text(), c.expected);
  }
}

// --- Placeholders --------------------------------------------------------------------------

TEST_F(MessagesTest, CaretPlaceholdersTakeTheLengthPrefixedArguments) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> a1, a2, a3;
    std::string expected;
  };
  // 200 + 100 bytes pass the 255 that a length byte can count, so the last case keeps all of the
  // x's, 55 of the y's and nothing of "tail".
  const std::string long200(200, 'x');
  const std::string long100(100, 'y');
  // A caret always takes the next character with it, whether or not that is 1 to 3. In "^^1" the
  // first caret swallows the second, which leaves "1" as plain text; in "50^% off" both "^" and
  // "%" go. A null argument removes its placeholder and puts nothing there.
  const Case cases[] = {
      {"all three", "^1-^2-^3", "a", "b", "c", "a-b-c"},
      {"repeated and reordered", "^3^1^1", "a", std::nullopt, "c", "caa"},
      {"null second argument", "^1 and ^2.", "one", std::nullopt, std::nullopt, "one and ."},
      {"caret and percent", "50^% off", "a", "b", "c", "50 off"},
      {"^0 and ^4 are no placeholders", "^0^4x", "a", "b", "c", "x"},
      {"a caret ends the pending one", "^^1", "a", "b", "c", "1"},
      {"a caret at the very end", "end^", "a", "b", "c", "end"},
      {"no arguments at all", "^1^2^3 stay away", std::nullopt, std::nullopt, std::nullopt,
       " stay away"},
      {"clipped at 255 bytes", long200 + "^1tail", long100, std::nullopt, std::nullopt,
       (long200 + long100).substr(0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PStr text(c.text);
    // The optionals keep the argument buffers alive through the call and let an absent argument
    // reach the function as a null pointer, which is not the same input as an empty string.
    std::optional<PStr> a1, a2, a3;
    if (c.a1) a1.emplace(*c.a1);
    if (c.a2) a2.emplace(*c.a2);
    if (c.a3) a3.emplace(*c.a3);
    VORAReplaceCaretArgs(text, a1 ? a1->bytes : nullptr, a2 ? a2->bytes : nullptr,
                         a3 ? a3->bytes : nullptr);
    EXPECT_EQ(text.Text(), c.expected);
  }
}

// The two host-string rules differ: VORAReplaceMessageArgs gives each argument that is
// there the lowest placeholder still in the text, VORAErrorAlertPMArgs puts argument n on
// placeholder ^(n-1) only.
TEST_F(MessagesTest, HostStringPlaceholdersFollowTwoDifferentRules) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> a1, a2, a3;
    std::string byMessageArgs;
    std::string byErrorAlertPMArgs;
  };
  // Arguments go in one after another, and each replaces a single occurrence. With "^0 ^1", "x^0"
  // and "B", the first step gives "x^0 ^1". By the first rule B then takes the lowest placeholder
  // left, the ^0 just brought in, giving "xB ^1"; by the second rule B belongs to ^1, giving "x^0
  // B".
  const Case cases[] = {
      {"the example", "^1 ^0", "A", "B", std::nullopt, "B A", "B A"},
      {"numbered from 1", "^1 ^2", "A", "B", std::nullopt, "A B", "B ^2"},
      {"a missing first argument", "^0 ^1 ^2", std::nullopt, "B", "C", "B C ^2", "^0 B C"},
      {"^3", "^3 only", "A", std::nullopt, std::nullopt, "A only", "^3 only"},
      {"one placeholder twice", "^0^0", "A", "B", std::nullopt, "AB", "A^0"},
      {"an argument holding a placeholder", "^0 ^1", "x^0", "B", std::nullopt, "xB ^1", "x^0 B"},
      {"no placeholders", "plain", "A", "B", "C", "plain", "plain"},
      {"no arguments", "^0 ^1", std::nullopt, std::nullopt, std::nullopt, "^0 ^1", "^0 ^1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PMString> a1, a2, a3;
    if (c.a1) a1.emplace(*c.a1);
    if (c.a2) a2.emplace(*c.a2);
    if (c.a3) a3.emplace(*c.a3);
    const PMString* p1 = a1 ? &*a1 : nullptr;
    const PMString* p2 = a2 ? &*a2 : nullptr;
    const PMString* p3 = a3 ? &*a3 : nullptr;

    PMString text(c.text);
    VORAReplaceMessageArgs(text, p1, p2, p3);
    EXPECT_EQ(text.GetUtf8String(), c.byMessageArgs);

    // The alert log grows over the whole session, so it is cleared in each round; otherwise the
    // size check and index 0 would refer to an earlier case.
    session_.session().Alerts().ClearLog();
    user_.PressButton(AlertKind::kError, 1);
    VORAErrorAlertPMArgs(PMString(c.text), p1, p2, p3);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text.GetUtf8String(), c.byErrorAlertPMArgs);
  }
}

TEST_F(MessagesTest, AFourthHostStringArgumentTakesTheLastPlaceholder) {
  const PMString a("A"), b("B"), c("C"), d("D");
  // The placeholders stand in falling order to show that the lowest number counts, not the
  // leftmost position: A goes to ^0 at the end and D to ^3 at the front.
  PMString text("^3^2^1^0");
  VORAReplaceMessageArgs(text, &a, &b, &c, &d);
  EXPECT_EQ(text.GetUtf8String(), "DCBA");
}

// --- Error alerts and the unattended rule --------------------------------------------------

struct ErrorAlertCase {
  const char* name;
  std::function<void()> show;
  // Serves as the expected alert text and, in an unattended run, as the expected line in the log.
  std::string text;
};

// Attended and unattended tests both walk this list, so an error alert function added here is held
// to both rules. Entries by number or key rely on the translations from ErrorAlertTest::SetUp. The
// first entry passes a text together with number 5, which has a text of its own, to show that a
// given text wins over the number.
std::vector<ErrorAlertCase> EveryErrorAlert() {
  return {
      {"VORAErrorAlert with a text", [] { VORAErrorAlert(PStr("Disk full"), 5); }, "Disk full"},
      {"VORAErrorAlert by number", [] { VORAErrorAlert(nullptr, 5); }, "Error five"},
      {"VORAErrorAlertArgs with a text",
       [] { VORAErrorAlertArgs(PStr("^1 is missing"), 0, PStr("Prices"), nullptr, nullptr); },
       "Prices is missing"},
      {"VORAErrorAlertArgs by number",
       [] { VORAErrorAlertArgs(nullptr, 7, PStr("a.txt"), PStr("3"), nullptr); },
       "Cannot read a.txt at line 3"},
      {"VORAErrorAlertKey", [] { VORAErrorAlertKey("kTestSaveFailedKey"); }, "Saving failed"},
      {"VORAErrorAlertKeyArgs",
       [] {
         // The function takes pointers to its arguments, so the string needs a named variable that
         // lives until the call returns.
         const PMString name("Prices");
         VORAErrorAlertKeyArgs("kTestNotFoundKey", &name, nullptr, nullptr);
       },
       "No definition Prices"},
      {"VORAErrorAlertPM", [] { VORAErrorAlertPM(PMString("kTestSaveFailedKey")); },
       "Saving failed"},
      {"VORAErrorAlertPMArgs",
       [] {
         const PMString what("Export");
         VORAErrorAlertPMArgs(PMString("^0 stopped"), &what, nullptr, nullptr);
       },
       "Export stopped"},
  };
}

class ErrorAlertTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    Translate("0x1B9B00kVORAErrStr5Key", "Error five");
    // Numbered error texts count their placeholders from ^1, unlike the ^0 in the
    // VORAErrorAlertPMArgs entry, because VORAErrorAlertArgs follows the caret rule for
    // length-prefixed strings.
    Translate("0x1B9B00kVORAErrStr7Key", "Cannot read ^1 at line ^2");
    Translate("kTestSaveFailedKey", "Saving failed");
    // This ^1 is filled by the first argument because it is the lowest placeholder in the text.
    // Under the fixed rule of VORAErrorAlertPMArgs the first argument would look for ^0 and leave
    // ^1 standing.
    Translate("kTestNotFoundKey", "No definition ^1");
  }
};

TEST_F(ErrorAlertTest, AnAttendedRunShowsEveryErrorAlertAndLogsNothing) {
  ASSERT_EQ(PathSet(&Globals().runLogPath, kRunLog), 0);  // set, but no unattended run
  for (const ErrorAlertCase& c : EveryErrorAlert()) {
    SCOPED_TRACE(c.name);
    session_.session().Alerts().ClearLog();
    user_.PressButton(AlertKind::kError, 1, c.text);
    c.show();
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].kind, AlertKind::kError);
    EXPECT_EQ(Alerts()[0].text.GetUtf8String(), c.text);
    EXPECT_TRUE(Alerts()[0].asked);
  }
  // Checked once after the loop, since a single logged alert from any entry would have created the
  // file.
  EXPECT_FALSE(std::filesystem::exists(NativeRunLog()));
}

TEST_F(ErrorAlertTest, AnUnattendedRunLogsEveryErrorAlertAndShowsOnlyWhenAllowed) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "alerts allowed" : "alerts not allowed");
    StartUnattendedRun(allowed);
    // Starts each round without a log, so the second round is not compared with lines from the
    // first. Removing a file that does not exist is not an error here.
    std::filesystem::remove(NativeRunLog());
    std::string expectedLog;
    for (const ErrorAlertCase& c : EveryErrorAlert()) {
      SCOPED_TRACE(c.name);
      session_.session().Alerts().ClearLog();
      // A press is scripted only when an alert is due. With alerts not allowed there is nothing to
      // answer, and the press would remain unused until TearDown checks for leftovers.
      if (allowed) user_.PressButton(AlertKind::kError, 1, c.text);
      c.show();
      EXPECT_EQ(Alerts().size(), allowed ? 1u : 0u);
      // Collects the lines over all entries, so the comparison after the loop also proves that
      // later alerts append in order and do not overwrite the file.
      expectedLog += c.text + "\r\n";
    }
    EXPECT_EQ(RunLog(), expectedLog);
    ResetGlobals();
  }
}

TEST_F(ErrorAlertTest, TheRunLogTakesAtMost255BytesOfAnAlertsText) {
  StartUnattendedRun(false);
  const std::string longText(300, 'e');
  VORAErrorAlertPM(PMString(longText));
  // The limit applies to the text alone: 300 bytes are cut to 255 and the line end follows, so the
  // file holds 257 bytes.
  EXPECT_EQ(RunLog(), longText.substr(0, 255) + "\r\n");
}

TEST_F(ErrorAlertTest, ANullTextWithAnErrorOutsideTheTableShowsAndLogsNothing) {
  // Alerts are allowed and a log path is set, so if nothing is shown or logged, the missing text
  // is the only reason left.
  StartUnattendedRun(true);
  for (std::int32_t n : {0, 378}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(VORAErrorAlert(nullptr, n), 0);
    EXPECT_EQ(VORAErrorAlertArgs(nullptr, n, PStr("a"), nullptr, nullptr), 0);
  }
  EXPECT_TRUE(Alerts().empty());
  // Has to come before the last call, which does have a text and therefore writes to the log.
  EXPECT_FALSE(std::filesystem::exists(NativeRunLog()));

  user_.PressButton(AlertKind::kError, 1, "Error five");
  // Number 5 is inside the table, so the alert appears even with three null arguments, and the
  // answer is the pressed button, 1, instead of the 0 for "nothing shown".
  EXPECT_EQ(VORAErrorAlertArgs(nullptr, 5, nullptr, nullptr, nullptr), 1);
}

TEST_F(ErrorAlertTest, AnErrorAlertSwitchesTheHostsAlertsOnForItselfOnly) {
  // With the host's alerts switched off, the error must still reach the user, and the setting must
  // read false again afterwards. A function that left it on would change how later host alerts
  // behave.
  CAlert::SetShowAlerts(false);
  user_.PressButton(AlertKind::kError, 1, "Saving failed");
  VORAErrorAlertKey("kTestSaveFailedKey");
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_TRUE(Alerts()[0].asked);
  EXPECT_FALSE(CAlert::GetShowAlerts());
}

// --- Run log -------------------------------------------------------------------------------

TEST_F(MessagesTest, TheRunLogAppendsOneLineEndUnlessTheTextHasOne) {
  StartUnattendedRun(false);
  struct Case {
    std::string text;
    std::string written;
  };
  // Only the last character decides: a lone LF or CR already counts as a line end, while the \r\n
  // inside "two\r\nlines" does not save the text from getting one. An empty text still produces a
  // line of its own.
  const Case cases[] = {
      {"first", "first\r\n"},
      {"", "\r\n"},
      {"ends in LF\n", "ends in LF\n"},
      {"ends in CR\r", "ends in CR\r"},
      {"two\r\nlines", "two\r\nlines\r\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_EQ(VORAWriteRunLog(c.text.data(), static_cast<std::int32_t>(c.text.size())), 0)
        << c.text;
    expected += c.written;
  }
  EXPECT_EQ(RunLog(), expected);
}

TEST_F(MessagesTest, WithoutAPathTheRunLogWritesNothingAndSucceeds) {
  // No log path has been set at this point. That means logging is switched off, not that it
  // failed, so the answer is 0 and no file appears.
  EXPECT_EQ(VORAWriteRunLog("text", 4), 0);
  EXPECT_FALSE(std::filesystem::exists(NativeRunLog()));
}

TEST_F(MessagesTest, ARunLogThatCannotBeOpenedOrWrittenAnswersFailureAndTheAlertStillShows) {
  Globals().unattendedRun = 1;
  Globals().alertsAllowed = 1;
  // The first way to fail is opening: the folder in this path was never created.
  ASSERT_EQ(PathSet(&Globals().runLogPath, "C:\\no such folder\\run.log"), 0);
  EXPECT_EQ(VORAWriteRunLog("text", 4), kRunLogFailed);

  // A log that fails must not cost the user the message, so the same broken path is still in place
  // when this alert is raised.
  user_.PressButton(AlertKind::kError, 1, "Disk full");
  VORAErrorAlert(PStr("Disk full"), 0);
  EXPECT_EQ(Alerts().size(), 1u);

  ASSERT_EQ(PathSet(&Globals().runLogPath, kRunLog), 0);
  // The second way to fail is writing: the path is good again, but only 2 bytes may be written
  // while "text" alone needs 4.
  platform::SetWriteLimit(2);
  EXPECT_EQ(VORAWriteRunLog("text", 4), kRunLogFailed);
}

// --- Questions -----------------------------------------------------------------------------

TEST_F(MessagesTest, QuestionsOfferYesNoOrContinueAbortAndAnswerTheFirstButton) {
  Translate("kTestProceedKey", "Proceed?");
  struct Case {
    const char* name;
    // Hides the different parameter lists of the four functions, so that each can be asked with
    // both button pairs and both presses.
    std::function<bool(std::uint8_t yesNo)> ask;
  };
  const Case cases[] = {
      {"VORAAbortContinueAlert",
       [](std::uint8_t yesNo) { return VORAAbortContinueAlert(PStr("Proceed?"), yesNo, 1); }},
      {"VORAAbortContinueAlertArgs",
       [](std::uint8_t yesNo) {
         return VORAAbortContinueAlertArgs(PStr("^1?"), PStr("Proceed"), nullptr, nullptr, yesNo,
                                           1);
       }},
      {"VORAAbortContinueAlertPM",
       [](std::uint8_t yesNo) { return VORAAbortContinueAlertPM(PMString("Proceed?"), yesNo, 1); }},
      {"VORAConfirmAlert",
       [](std::uint8_t yesNo) { return VORAConfirmAlert("kTestProceedKey", yesNo, 1); }},
  };
  for (const Case& c : cases) {
    for (std::uint8_t yesNo : {0, 1}) {
      for (std::int16_t button : {1, 2}) {
        SCOPED_TRACE(std::string(c.name) + (yesNo ? " yes/no" : " continue/abort") + " button " +
                     std::to_string(button));
        session_.session().Alerts().ClearLog();
        user_.PressButton(AlertKind::kQuestion, button, "Proceed?");
        EXPECT_EQ(c.ask(yesNo), button == 1);
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts()[0].text.GetUtf8String(), "Proceed?");
        // "Continue" and "Abort" come from the translations in MessagesTest::SetUp, whereas "Yes"
        // and "No" appear without any entry added here.
        const std::vector<std::string> buttons =
            yesNo ? std::vector<std::string>{"Yes", "No"}
                  : std::vector<std::string>{"Continue", "Abort"};
        EXPECT_EQ(Utf8(Alerts()[0].buttons), buttons);
        EXPECT_EQ(Alerts()[0].defaultButton, 1);
      }
    }
  }
}

TEST_F(MessagesTest, QuestionsAreAskedInUnattendedRunsAndWithTheHostsAlertsOff) {
  // Both switches that could silence an alert are off. A question needs an answer from the user,
  // so it is asked all the same, and button 2 must come back as false.
  StartUnattendedRun(false);
  CAlert::SetShowAlerts(false);
  user_.PressButton(AlertKind::kQuestion, 2, "Proceed?");
  EXPECT_FALSE(VORAAbortContinueAlert(PStr("Proceed?"), 1, 1));
  EXPECT_FALSE(CAlert::GetShowAlerts());
  EXPECT_FALSE(std::filesystem::exists(NativeRunLog()));  // questions are not logged
}

TEST_F(MessagesTest, TheResourceCheckQuestionNamesEachFindingForTheModulesThatHearOfIt) {
  // Each message is reduced to its own number in brackets, so the finished text shows which
  // messages were joined and in what order.
  for (std::int32_t n : {212, 213, 214, 215, 216, 234, 235}) {
    Translate(MessageKey(n), "[" + std::to_string(n) + "]");
  }
  struct Case {
    std::uint32_t caller;
    bool links, frames, fonts, fourth, fifth;
    std::string text;
  };
  // 212 opens and 216 closes the text in each case; links, frames and fonts add 213, 214 and 215.
  // The last two flags depend on the caller: with both set, kModuleZrkD gets 235, kModuleZRKf gets
  // 234 and kModuleScripting gets neither.
  const Case cases[] = {
      {kModuleZrkD, false, false, false, false, false, "[212][216]"},
      {kModuleZrkD, true, true, true, false, false, "[212][213][214][215][216]"},
      {kModuleZrkD, false, true, false, true, true, "[212][214][235][216]"},
      {kModuleZRKf, false, false, true, true, true, "[212][215][234][216]"},
      {kModuleZRKh, false, false, false, false, true, "[212][234][216]"},
      {kModuleScripting, true, false, false, true, true, "[212][213][216]"},
  };
  for (const Case& c : cases) {
    for (std::int16_t button : {1, 2}) {
      SCOPED_TRACE(c.text + " button " + std::to_string(button));
      session_.session().Alerts().ClearLog();
      user_.PressButton(AlertKind::kQuestion, button, c.text);
      const std::int16_t answer =
          VORAResourceCheckPrompt(c.caller, c.links, c.frames, c.fonts, c.fourth, c.fifth);
      // The answer is a number, not a yes: 0 for the first button and 1 for the second. Code that
      // treats it like the bool of VORAConfirmAlert would read it the wrong way round.
      EXPECT_EQ(answer, button == 1 ? 0 : 1);
      ASSERT_EQ(Alerts().size(), 1u);
      EXPECT_EQ(Alerts()[0].text.GetUtf8String(), c.text);
      EXPECT_EQ(Utf8(Alerts()[0].buttons), (std::vector<std::string>{"Yes", "No"}));
      EXPECT_EQ(Alerts()[0].iconType, 2);
    }
  }
}

// --- Prompt dialogs ------------------------------------------------------------------------

class PromptDialogTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    std::string error;
    // The plug-in is attached before any prompt is opened. If that fails, the assertion in SetUp
    // keeps the test body from running, and the error text explains why.
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Translate("0x1B9B00kVORANoPromptButtonTitleKey", "No prompt");
    Translate("0x1B9B00kVORAChooseFileButtonTitleKey", "Choose file");
    Translate("kTestPlaceFailedKey", "^0 could not be placed (^1).");
    Translate("kTestMissingKey", "^0: ^1 is missing^2.");
  }
  // Reads the globals that a prompt fills before it opens. They keep their values after the dialog
  // closes, so tests can inspect them once the call has returned.
  static std::vector<std::string> ButtonTexts() {
    return {ModalAlertButtonText1.GetUtf8String(), ModalAlertButtonText2.GetUtf8String(),
            ModalAlertButtonText3.GetUtf8String(), ModalAlertButtonText4.GetUtf8String()};
  }
  // Must be called before the prompt function, which does not return until the dialog has been
  // answered.
  void PressInPrompt(const WidgetID& button) {
    user_.Dialog(kVORAModalAlertDialogViewId, host::testing::DialogScript().Press(button),
                 "Voltrane Tag Display");
  }
};

TEST_F(PromptDialogTest, TheThreeButtonPromptAnswersTheButtonCountedFromZero) {
  const WidgetID buttons[] = {kVORAModalAlertButton1WidgetID, kVORAModalAlertButton2WidgetID,
                              kVORAModalAlertButton3WidgetID};
  const PMString file("a.pdf");
  const PMString page("page 2");
  // The answer is the button's index, so pressing the first, second and third gives 0, 1 and 2,
  // while the texts and the default button stay the same throughout.
  for (std::int16_t answer = 0; answer < 3; ++answer) {
    SCOPED_TRACE(answer);
    PressInPrompt(buttons[answer]);
    EXPECT_EQ(VORAPromptDialogKey("kTestPlaceFailedKey", &file, &page, nullptr), answer);
    EXPECT_EQ(ModalAlertMessage.GetUtf8String(), "a.pdf could not be placed (page 2).");
    EXPECT_EQ(ModalAlertTitle.GetUtf8String(), "Voltrane Tag Display");
    EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Continue", "Abort", "No prompt", ""}));
    EXPECT_EQ(ModalAlertDefaultButton, 1);
  }
}

TEST_F(PromptDialogTest, TheFilePromptNamesTheFileAndTheRecordAndCanChooseAFile) {
  // The file prompt fills ^0 with this string, ^1 with the file name and ^2 with the record's
  // text. The record arrives as " [Key 17]", with its own space and brackets, so the sentence
  // still closes properly when ^2 is empty.
  const PMString what("Picture");
  FilePromptRecord record;
  record.number = 4;
  PStrCopy(record.text, PStr("Key 17"));

  PressInPrompt(kVORAModalAlertButton4WidgetID);
  // The chosen path is scripted up front as well, because the fourth button asks for a file while
  // the prompt call is still running.
  user_.ChooseFile("C:\\Pictures\\b.tif");
  EXPECT_EQ(VORAFilePromptDialog(PMString("kTestMissingKey"), &what, PStr("a.tif"), &record),
            kPromptChooseFile);
  EXPECT_EQ(ModalAlertMessage.GetUtf8String(), "Picture: a.tif is missing [Key 17].");
  EXPECT_EQ(ButtonTexts(),
            (std::vector<std::string>{"Continue", "Abort", "No prompt", "Choose file"}));
  EXPECT_EQ(ModalAlertChosenPath.GetUtf8String(), "C:\\Pictures\\b.tif");

  // A record without a number and no record at all both leave the record text out.
  record.number = kNoFilePromptRecord;
  // The cast gives both list elements the same pointer type; a bare nullptr would leave the list's
  // type undeducible.
  for (const FilePromptRecord* given : {&record, static_cast<FilePromptRecord*>(nullptr)}) {
    PressInPrompt(kVORAModalAlertButton2WidgetID);
    EXPECT_EQ(VORAFilePromptDialog(PMString("kTestMissingKey"), &what, PStr("a.tif"), given),
              kPromptAbort);
    EXPECT_EQ(ModalAlertMessage.GetUtf8String(), "Picture: a.tif is missing.");
  }
}

TEST_F(PromptDialogTest, AThreeButtonPromptNeverShowsTheFourthButtonOfAnEarlierFilePrompt) {
  PressInPrompt(kVORAModalAlertButton1WidgetID);
  VORAFilePromptDialog(PMString("kTestMissingKey"), nullptr, PStr("a.tif"), nullptr);
  // Makes sure the earlier prompt really left a fourth text behind, since otherwise the rest of
  // the test would prove nothing.
  ASSERT_FALSE(ModalAlertButtonText4.IsEmpty());

  std::vector<std::string> refused;
  // The press on the hidden button is meant to be refused, so the complaint is collected and
  // counted here rather than failing the test.
  user_.SetFailureHandler([&refused](const std::string& message) { refused.push_back(message); });
  // The refused first press leaves the dialog open, and the second press then ends it with
  // kPromptAbort.
  user_.Dialog(kVORAModalAlertDialogViewId, host::testing::DialogScript()
                                                .Press(kVORAModalAlertButton4WidgetID)
                                                .Press(kVORAModalAlertButton2WidgetID));
  EXPECT_EQ(VORAPromptDialogKey("kTestPlaceFailedKey", nullptr, nullptr, nullptr), kPromptAbort);
  EXPECT_EQ(refused.size(), 1u);  // the hidden fourth button
  EXPECT_TRUE(ModalAlertButtonText4.IsEmpty());
}

// --- Folder removal ------------------------------------------------------------------------

TEST_F(MessagesTest, TheFolderRemovalWarningNamesTheFolderEvenInAnUnattendedRun) {
  Translate("0x1B9D00kVORAUnableToDeleteFolderError", "Could not delete ^1.");
  StartUnattendedRun(false);
  // The warning appears although StartUnattendedRun(false) forbids alerts, and it stays out of the
  // run log. The folder's backslashes must come through the ^1 replacement unchanged.
  user_.PressButton(AlertKind::kWarning, 1, "Could not delete C:\\Work\\tmp.");
  VORAWarnFolderNotRemoved("C:\\Work\\tmp");
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].kind, AlertKind::kWarning);
  EXPECT_FALSE(std::filesystem::exists(NativeRunLog()));
}

}  // namespace
