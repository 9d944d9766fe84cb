/*
 * Tests the two substitutes for a person at the screen. While a ScopedUserAgent has one installed,
 * alerts raised through CAlert and folder choosers go to it for an answer. ScriptedUser takes
 * answers from a queue and notes a failure when the entry at hand does not fit, whereas
 * DefaultButtonUser presses the default button and declines choosers. The session's alert log is
 * kept apart from both and holds alerts and questions, not choosers.
 */
#include "host/testing/scripted_user.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/base/idfile.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/choosers.h"

namespace {

using host::AlertKind;
using ::testing::HasSubstr;

// Buttons are numbered from 1, so the result is 1 for Yes, 2 for No and 3 for Later.
std::int16_t AskYesNoLater(const char* message, std::int16_t defaultButton = 1) {
  return CAlert::ModalAlert(PMString(message), PMString("Yes"), PMString("No"), PMString("Later"),
                            defaultButton, 0);
}

class ScriptedUserTest : public ::testing::Test {
 protected:
  const std::vector<host::AlertRecord>& Log() { return session_.session().Alerts().Log(); }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  // Declared last and so destroyed first, while the user_ it points to still exists.
  host::ScopedUserAgent install_{&user_};
};

TEST_F(ScriptedUserTest, AnswersComeFromTheQueueInTheOrderTheHostAsks) {
  // The text of an entry has to occur in the message: "replace" is found in "Do you want to
  // replace it?". The last entry names no text and takes whichever question comes.
  user_.PressButton(AlertKind::kQuestion, 2, "replace")
      .PressButton(AlertKind::kError, 1, "failed")
      .ChooseFolder("C:\\Work\\Data", "Choose")
      .PressButton(AlertKind::kQuestion, 3);

  EXPECT_EQ(AskYesNoLater("Do you want to replace it?"), 2);
  CAlert::ErrorAlert(PMString("The save failed."));
  IDFile folder;
  EXPECT_TRUE(host::ChooseFolder(PMString("Choose a folder"), folder));
  EXPECT_EQ(folder.GetUtf8Path(), "C:\\Work\\Data");
  EXPECT_EQ(AskYesNoLater("Go on?"), 3);

  EXPECT_TRUE(user_.Failures().empty());
  EXPECT_EQ(user_.PendingCount(), 0u);
  ASSERT_EQ(user_.Answered().size(), 4u);
  EXPECT_THAT(user_.Answered()[2], HasSubstr("folder chooser \"Choose a folder\""));
  ASSERT_EQ(Log().size(), 3u);  // the alert log holds alerts and questions only
  EXPECT_EQ(Log()[0].answer, 2);
  // The error alert is record 1 and the chooser left none, so record 2 is the second question.
  EXPECT_EQ(Log()[2].answer, 3);
}

TEST_F(ScriptedUserTest, AnAlertWithNothingQueuedFailsAndTakesItsDefault) {
  std::vector<std::string> reported;
  user_.SetFailureHandler([&reported](const std::string& message) { reported.push_back(message); });

  EXPECT_EQ(AskYesNoLater("Unexpected?", 2), 2);
  // The path set beforehand shows that a declined chooser leaves the caller's folder alone.
  IDFile folder = IDFile::FromUtf8("C:\\Before");
  EXPECT_FALSE(host::ChooseFolder(PMString("Pick"), folder));
  EXPECT_EQ(folder.GetUtf8Path(), "C:\\Before");

  ASSERT_EQ(reported.size(), 2u);
  // The handler receives the same messages in the same order as Failures() keeps them.
  EXPECT_EQ(reported, user_.Failures());
  EXPECT_THAT(reported[0], HasSubstr("nothing queued"));
  EXPECT_THAT(reported[0], HasSubstr("question \"Unexpected?\""));
  EXPECT_THAT(reported[1], HasSubstr("folder chooser \"Pick\""));
}

TEST_F(ScriptedUserTest, AnEntryForAnotherRequestFailsAndWaitsForItsOwn) {
  struct Case {
    const char* name;
    host::testing::ScriptEntry entry;
  };
  const Case cases[] = {
      {"other kind of alert",
       {host::UserRequestKind::kAlert, AlertKind::kWarning, "", 0, host::UserAnswer::Press(1)}},
      {"other text",
       {host::UserRequestKind::kAlert, AlertKind::kQuestion, "delete", 0,
        host::UserAnswer::Press(1)}},
      {"a folder choice",
       {host::UserRequestKind::kChooseFolder, std::nullopt, "", 0,
        host::UserAnswer::Choose("C:\\x")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::ScriptedUser user;
    // This agent takes over from the fixture's until the end of the pass, so each case starts with
    // its own queue and failure list.
    host::ScopedUserAgent install(&user);
    user.Queue(c.entry);
    // The default 3 differs from the queued button 1, so a 3 shows that the entry was not used.
    EXPECT_EQ(AskYesNoLater("Replace it?", 3), 3);
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_THAT(user.Failures()[0], HasSubstr("question \"Replace it?\""));
    EXPECT_EQ(user.PendingCount(), 1u);
  }

  // The entry that stayed answers the request it names.
  host::testing::ScriptedUser user;
  host::ScopedUserAgent install(&user);
  user.PressButton(AlertKind::kWarning, 1);
  // The question meets the entry for a warning, which gives the one failure and leaves the entry
  // queued for the alert that follows.
  AskYesNoLater("Replace it?");
  CAlert::WarningAlert(PMString("Careful"));
  EXPECT_EQ(user.Failures().size(), 1u);
  EXPECT_EQ(user.PendingCount(), 0u);
}

TEST_F(ScriptedUserTest, PressingAButtonTheAlertLacksFailsAndTakesTheDefault) {
  user_.PressButton(AlertKind::kQuestion, 3).PressButton(AlertKind::kError, 2);
  // The third button has no text, so the alert has two; the queued 3 cannot be pressed and the
  // default 2 is taken.
  EXPECT_EQ(
      CAlert::ModalAlert(PMString("Keep?"), PMString("Yes"), PMString("No"), PMString(), 2, 0), 2);
  CAlert::ErrorAlert(PMString("Broken"));
  ASSERT_EQ(user_.Failures().size(), 2u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("no button 3"));
  EXPECT_THAT(user_.Failures()[1], HasSubstr("no button 2"));
  // An entry that fits the request but names a button that is not there is used up, unlike one
  // meant for another request.
  EXPECT_EQ(user_.PendingCount(), 0u);
}

TEST_F(ScriptedUserTest, EntriesNeverAskedForFailAtTheEnd) {
  user_.PressButton(AlertKind::kError, 1, "first").ChooseFolder("C:\\Data");
  CAlert::ErrorAlert(PMString("first error"));
  // Reports the entry left over as a failure and empties the queue, as the pending count below
  // shows.
  user_.VerifyAllConsumed();
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("never asked for: folder chooser"));
  EXPECT_EQ(user_.PendingCount(), 0u);
}

TEST_F(ScriptedUserTest, TheFolderChooserTitleIsNotTranslated) {
  // With this entry in the string table a translated title would read "Translated title", and the
  // queued "kPickKey" would no longer match it.
  session_.session().Strings().Add("kPickKey", u"Translated title");
  user_.ChooseFolder("C:\\Chosen", "kPickKey").CancelFolderChooser("kPickKey");
  IDFile folder;
  EXPECT_TRUE(host::ChooseFolder(PMString("kPickKey"), folder));
  EXPECT_EQ(folder.GetUtf8Path(), "C:\\Chosen");
  EXPECT_FALSE(host::ChooseFolder(PMString("kPickKey"), folder));
  // The cancelled chooser keeps the path of the one before.
  EXPECT_EQ(folder.GetUtf8Path(), "C:\\Chosen");
  EXPECT_TRUE(user_.Failures().empty());
}

TEST(DefaultButtonUserTest, AnswersDefaultsDeclinesChoosersAndLogsEachAnswer) {
  host::testing::TestSession session;
  std::ostringstream log;
  host::testing::DefaultButtonUser user(&log);
  host::ScopedUserAgent install(&user);

  EXPECT_EQ(AskYesNoLater("Overwrite?", 2), 2);
  CAlert::ErrorAlert(PMString("Oops"));
  IDFile folder;
  EXPECT_FALSE(host::ChooseFolder(PMString("Where?"), folder));

  EXPECT_EQ(log.str(),
            "question \"Overwrite?\" [Yes | No (default) | Later]: button 2\n"
            "error alert \"Oops\" [OK (default)]: button 1\n"
            "folder chooser \"Where?\": declined\n");
  // Two records for three log lines, as the chooser is missing from the alert log.
  ASSERT_EQ(session.session().Alerts().Log().size(), 2u);
  EXPECT_TRUE(session.session().Alerts().Log()[0].asked);
}

TEST(UserAgentTest, AChooserWithoutAUserIsDeclined) {
  host::testing::TestSession session;
  host::ScopedUserAgent nobody(nullptr);
  IDFile folder;
  EXPECT_FALSE(host::ChooseFolder(PMString("Where?"), folder));
  EXPECT_TRUE(folder.IsEmpty());
}

}  // namespace
