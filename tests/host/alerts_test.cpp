#include "host/ui/alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"

namespace {

using host::AlertKind;

std::vector<std::string> Utf8(const std::vector<PMString>& texts) {
  std::vector<std::string> out;
  for (const PMString& text : texts) out.push_back(text.GetUtf8String());
  return out;
}

class AlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    session_.session().Strings().Add("kSavedKey", u"The file is saved.");
    session_.session().Strings().Add("kContinueKey", u"Continue");
    session_.session().Strings().Add("kAbortKey", u"Abort");
  }
  void TearDown() override { user_.VerifyAllConsumed(); }

  const std::vector<host::AlertRecord>& Log() { return session_.session().Alerts().Log(); }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

TEST_F(AlertsTest, OneButtonAlertsAreTranslatedAskedAndLogged) {
  struct Case {
    AlertKind kind;
    void (*show)(const PMString&);
  };
  const Case cases[] = {{AlertKind::kError, &CAlert::ErrorAlert},
                        {AlertKind::kWarning, &CAlert::WarningAlert},
                        {AlertKind::kInformation, &CAlert::InformationAlert}};
  for (const Case& c : cases) {
    SCOPED_TRACE(host::AlertKindName(c.kind));
    session_.session().Alerts().ClearLog();
    user_.PressButton(c.kind, 1, "is saved");
    c.show(PMString("kSavedKey"));
    ASSERT_EQ(Log().size(), 1u);
    const host::AlertRecord& record = Log()[0];
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_EQ(record.text.GetUtf8String(), "The file is saved.");
    EXPECT_EQ(Utf8(record.buttons), std::vector<std::string>{"OK"});
    EXPECT_TRUE(record.asked);
    EXPECT_EQ(record.answer, 1);
  }
}

TEST_F(AlertsTest, AQuestionShowsItsTranslatedButtonsAndAnswersTheChoice) {
  user_.PressButton(AlertKind::kQuestion, 2, "kMissingKey");
  PMString message("kMissingKey");
  const std::int16_t answer = CAlert::ModalAlert(message, PMString("kContinueKey"),
                                                 PMString("kAbortKey"), PMString(), 1, 2);
  EXPECT_EQ(answer, 2);
  ASSERT_EQ(Log().size(), 1u);
  const host::AlertRecord& record = Log()[0];
  EXPECT_EQ(record.kind, AlertKind::kQuestion);
  EXPECT_EQ(record.text.GetUtf8String(), "kMissingKey");  // no translation: shown as itself
  EXPECT_EQ(Utf8(record.buttons), (std::vector<std::string>{"Continue", "Abort"}));
  EXPECT_EQ(record.defaultButton, 1);
  EXPECT_EQ(record.iconType, 2);
  EXPECT_EQ(record.answer, 2);
}

TEST_F(AlertsTest, TextsMarkedNotToBeTranslatedAreShownAsTheyStand) {
  PMString message("kSavedKey");
  message.SetTranslatable(false);
  user_.PressButton(AlertKind::kQuestion, 1, "kSavedKey");
  EXPECT_EQ(CAlert::ModalAlert(message, PMString("Yes"), PMString("No"), PMString(), 1, 0), 1);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].text.GetUtf8String(), "kSavedKey");
}

TEST_F(AlertsTest, WithTheSwitchOffAlertsAreLoggedAndQuestionsAnswerTheirDefault) {
  EXPECT_TRUE(CAlert::GetShowAlerts());
  CAlert::SetShowAlerts(false);
  EXPECT_FALSE(CAlert::GetShowAlerts());

  // Nothing is queued: the user must not be asked.
  CAlert::ErrorAlert(PMString("kSavedKey"));
  CAlert::WarningAlert(PMString("kSavedKey"));
  const std::int16_t answer = CAlert::ModalAlert(PMString("kMissingKey"), PMString("Yes"),
                                                 PMString("No"), PMString("Later"), 3, 0);
  EXPECT_EQ(answer, 3);
  ASSERT_EQ(Log().size(), 3u);
  for (const host::AlertRecord& record : Log()) {
    EXPECT_FALSE(record.asked);
    EXPECT_FALSE(record.noUser);
  }
  EXPECT_EQ(Log()[0].kind, AlertKind::kError);
  EXPECT_EQ(Log()[0].text.GetUtf8String(), "The file is saved.");
  EXPECT_EQ(Log()[1].kind, AlertKind::kWarning);
  EXPECT_EQ(Log()[2].answer, 3);

  // Switched on for one alert, as the engine does for an alert it must show.
  CAlert::SetShowAlerts(true);
  user_.PressButton(AlertKind::kError, 1);
  CAlert::ErrorAlert(PMString("kSavedKey"));
  CAlert::SetShowAlerts(false);
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_TRUE(Log()[3].asked);
}

TEST_F(AlertsTest, WithoutAUserTheDefaultAnswersAndTheLogSaysSo) {
  host::ScopedUserAgent nobody(nullptr);
  EXPECT_EQ(CAlert::ModalAlert(PMString("kMissingKey"), PMString("Yes"), PMString("No"), PMString(),
                               2, 0),
            2);
  CAlert::ErrorAlert(PMString("kSavedKey"));
  ASSERT_EQ(Log().size(), 2u);
  for (const host::AlertRecord& record : Log()) {
    EXPECT_FALSE(record.asked);
    EXPECT_TRUE(record.noUser);
  }
  EXPECT_EQ(Log()[0].answer, 2);
}

TEST(AlertSwitchTest, EachSessionStartsWithAlertsShown) {
  {
    host::testing::TestSession session;
    CAlert::SetShowAlerts(false);
  }
  host::testing::TestSession session;
  EXPECT_TRUE(CAlert::GetShowAlerts());
}

}  // namespace
