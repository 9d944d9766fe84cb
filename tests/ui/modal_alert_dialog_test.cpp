/*
 * Exercises the modal alert, which takes its texts and default button from global variables and
 * leaves its answer in others. A test fills those globals, queues a dialog script and calls Open,
 * which returns once the alert has ended. The script's steps run while the alert is up, so state
 * that exists only then is checked inside Inspect callbacks. Afterwards the tests read
 * ModalAlertResult, ModalAlertChosenPath and the ending kept in the dialog manager's history.
 */
#include "ui/modal_alert_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/plugin_entry.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/session/plugin_loader.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"
#include "ui/widget_ops.h"

namespace {

using host::testing::DialogScript;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Indexed from 0 while the alert numbers its buttons from 1, so button n is kButtons[n - 1].
constexpr WidgetID kButtons[4] = {kVORAModalAlertButton1WidgetID, kVORAModalAlertButton2WidgetID,
                                  kVORAModalAlertButton3WidgetID, kVORAModalAlertButton4WidgetID};

// Groups what a test checks about one button, so that a single comparison covers all three parts.
struct ButtonState {
  bool visible;
  bool enabled;
  std::string text;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

class ModalAlertDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The alert belongs to the plug-in, so it has to be attached to the session before a dialog
    // can be opened by its id.
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    // These globals outlive a test, so each one is set again here. Otherwise a text, result or
    // path from an earlier test would carry over.
    ModalAlertTitle = PMString("Voltrane Tag Display");
    ModalAlertButtonText1 = PMString("Continue");
    ModalAlertButtonText2 = PMString("Abort");
    ModalAlertButtonText3 = PMString("No prompt");
    ModalAlertButtonText4 = PMString("Choose file");
    ModalAlertMessage = PMString("The file is missing.");
    ModalAlertDefaultButton = 1;
    ModalAlertResult = 0;
    ModalAlertChosenPath = PMString();
  }

  // Opens the alert as its openers do.
  std::int32_t Open() { return OpenDialogById(kVORAModalAlertDialogViewId, 1, 0, -1, -1, 0); }

  // Needs an open dialog that contains the widget, because neither lookup is checked for null.
  static ButtonState StateOf(IDialog* dialog, WidgetID button) {
    IControlView* view = dialog->GetDialogPanel()->FindWidget(button);
    return {view->IsVisible(), view->IsEnabled(), host::ShownText(view).GetUtf8String()};
  }

  // Valid only after a dialog has been opened, since back() on an empty history is undefined.
  host::DialogRecord LastDialog() { return host::DialogManager::Get()->History().back(); }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  // Declared after user_ so that it is destroyed first, which removes the agent while the user it
  // points to still exists.
  host::ScopedUserAgent install_{&user_};
};

TEST_F(ModalAlertDialogTest, ButtonsOneToThreeCloseTheAlertWithTheirNumber) {
  for (std::int16_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    user_.Dialog(kVORAModalAlertDialogViewId, DialogScript().Press(kButtons[n - 1]));
    // Open returns 1 for all three buttons, so it does not tell which one was pressed. That number
    // is in ModalAlertResult.
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(ModalAlertResult, n);
    EXPECT_EQ(LastDialog().ending, IDialog::Ending::kClosed);  // closed without applying
    EXPECT_EQ(LastDialog().dialogType, 1);
  }
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(ModalAlertDialogTest, TheContextFillsTheWindowButtonsAndMessage) {
  session_.session().Strings().Add("kAlertMessageKey", u"Translated");
  ModalAlertMessage = PMString("kAlertMessageKey");  // shown as it stands
  // An empty text takes a button out of the alert: it is both hidden and disabled.
  ModalAlertButtonText3 = PMString();
  ModalAlertButtonText4 = PMString();
  ModalAlertDefaultButton = 2;
  // The whole script is queued before Open, because the alert is modal and Open does not return
  // until a step ends it.
  user_.Dialog(kVORAModalAlertDialogViewId,
               DialogScript()
                   .Inspect([](IDialog* dialog) {
                     InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
                     EXPECT_EQ(window->GetTitle(), PMString("Voltrane Tag Display"));
                     EXPECT_EQ(StateOf(dialog, kButtons[0]), (ButtonState{true, true, "Continue"}));
                     EXPECT_EQ(StateOf(dialog, kButtons[1]), (ButtonState{true, true, "Abort"}));
                     EXPECT_FALSE(StateOf(dialog, kButtons[2]).visible);
                     EXPECT_FALSE(StateOf(dialog, kButtons[2]).enabled);
                     EXPECT_FALSE(StateOf(dialog, kButtons[3]).visible);
                     EXPECT_FALSE(StateOf(dialog, kButtons[3]).enabled);
                     // The default button number 2 maps to the second widget, kButtons[1].
                     EXPECT_EQ(dialog->GetDefaultButton(), kButtons[1]);
                     IControlView* message =
                         dialog->GetDialogPanel()->FindWidget(kVORAModalAlertMessageWidgetID);
                     EXPECT_EQ(host::ShownText(message), PMString("kAlertMessageKey"));
                   })
                   .Press(kButtons[2])  // hidden: refused
                   .Press(kButtons[3])  // hidden: refused
                   .PressDefaultButton());
  Open();
  EXPECT_EQ(ModalAlertResult, 2);
  // The two refused presses leave the alert open and are logged in the order they were tried. The
  // default button then ends it with 2.
  ASSERT_EQ(user_.Failures().size(), 2u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("widget 0x1B9CC2 is hidden"));
  EXPECT_THAT(user_.Failures()[1], HasSubstr("widget 0x1B9D16 is hidden"));
}

TEST_F(ModalAlertDialogTest, AnEmptyTitleKeepsTheLayoutsTitle) {
  // The layout's title has the same text as the one from SetUp, so the context is cleared to make
  // sure that the title read below comes from the layout.
  ModalAlertTitle = PMString();
  PMString title;
  user_.Dialog(kVORAModalAlertDialogViewId, DialogScript()
                                                .Inspect([&title](IDialog* dialog) {
                                                  InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
                                                  title = window->GetTitle();
                                                })
                                                .Press(kButtons[0]));
  Open();
  EXPECT_EQ(title, PMString("Voltrane Tag Display"));

  ModalAlertTitle = PMString("Custom");
  user_.Dialog(kVORAModalAlertDialogViewId, DialogScript().Press(kButtons[0]), "Custom");
  Open();
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(ModalAlertDialogTest, ConfirmingWithTheHostsDefaultActionAnswersTheDefaultButton) {
  ModalAlertDefaultButton = 2;
  // Confirming ends the alert as applied, where a button press ends it as closed, yet the result
  // is still the default button's number.
  user_.Dialog(kVORAModalAlertDialogViewId, DialogScript().Confirm());
  Open();
  EXPECT_EQ(ModalAlertResult, 2);
  EXPECT_EQ(LastDialog().ending, IDialog::Ending::kApplied);
}

TEST_F(ModalAlertDialogTest, TheResultIsNotResetWhenTheAlertOpens) {
  // The 3 is left over from before the alert, and a cancel does not touch it. Code that must
  // recognise a cancel has to clear ModalAlertResult before opening.
  ModalAlertResult = 3;
  user_.Dialog(kVORAModalAlertDialogViewId, DialogScript().Cancel());
  Open();
  EXPECT_EQ(ModalAlertResult, 3);
  EXPECT_EQ(LastDialog().ending, IDialog::Ending::kCancelled);
}

TEST_F(ModalAlertDialogTest, TheFourthButtonClosesTheAlertOnlyWhenAFileIsChosen) {
  std::int16_t resultWhileOpen = 0;
  // The first press meets the cancelled file chooser and the alert stays up, which the Inspect
  // step confirms. The second press gets a file and closes it.
  user_
      .Dialog(kVORAModalAlertDialogViewId, DialogScript()
                                               .Press(kButtons[3])
                                               .Inspect([&resultWhileOpen](IDialog* dialog) {
                                                 EXPECT_TRUE(dialog->IsOpen());
                                                 resultWhileOpen = ModalAlertResult;
                                               })
                                               .Press(kButtons[3]))
      .CancelFileChooser()
      .ChooseFile("C:\\Data\\new.txt");
  Open();
  // The result is already 4 after the cancelled file choice, so during the alert a 4 does not mean
  // that a file was chosen.
  EXPECT_EQ(resultWhileOpen, 4);
  EXPECT_EQ(ModalAlertResult, 4);
  EXPECT_EQ(ModalAlertChosenPath, PMString("C:\\Data\\new.txt"));
  EXPECT_EQ(LastDialog().ending, IDialog::Ending::kClosed);
  EXPECT_THAT(user_.Failures(), ElementsAre());
  EXPECT_EQ(user_.PendingCount(), 0u);
}

TEST_F(ModalAlertDialogTest, ACancelledFileChoiceLeavesTheOldPathAndTheAlertOpen) {
  ModalAlertChosenPath = PMString("C:\\Before.txt");
  // Button 4 sets the result to 4 first, and pressing button 2 afterwards replaces it with 2.
  user_.Dialog(kVORAModalAlertDialogViewId, DialogScript().Press(kButtons[3]).Press(kButtons[1]))
      .CancelFileChooser();
  Open();
  EXPECT_EQ(ModalAlertResult, 2);
  EXPECT_EQ(ModalAlertChosenPath, PMString("C:\\Before.txt"));
}

// Answers file choosers and notes whether alerts were shown meanwhile.
class SwitchWatcher : public host::UserAgent {
 public:
  // Reads the alert switch during the request, because by the time ChooseAlertFile returns the
  // switch is back at its old value.
  host::UserAnswer Answer(const host::UserRequest& request) override {
    title = request.text.GetUtf8String();
    alertsShown = CAlert::GetShowAlerts();
    return host::UserAnswer::Choose("C:\\Chosen.txt");
  }
  std::string title;
  bool alertsShown = false;
};

TEST_F(ModalAlertDialogTest, ChoosingAFileShowsAlertsForTheCallAndPutsTheSwitchBack) {
  session_.session().Strings().Add("0x1B9B00kVORAMsgStr89Key", u"Choose the file");
  SwitchWatcher watcher;
  host::ScopedUserAgent install(&watcher);
  // Both starting values are needed: with true alone, a call that left the switch on would pass
  // unnoticed.
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    CAlert::SetShowAlerts(before);
    // Cleared in each pass, otherwise the true from the first pass would satisfy the second.
    watcher.alertsShown = false;
    // Called directly, without opening the alert. It returns 1 when a file was chosen and stores
    // the path in the global.
    EXPECT_EQ(ChooseAlertFile(), 1);
    EXPECT_TRUE(watcher.alertsShown);
    EXPECT_EQ(CAlert::GetShowAlerts(), before);
    EXPECT_EQ(watcher.title, "Choose the file");
    EXPECT_EQ(ModalAlertChosenPath, PMString("C:\\Chosen.txt"));
  }
}

TEST_F(ModalAlertDialogTest, TheDefaultButtonUserPressesTheDefaultButton) {
  host::testing::DefaultButtonUser vtdUser;
  host::ScopedUserAgent install(&vtdUser);
  // Differs from the 1 set in SetUp, so a result of 3 shows that the simulated user follows the
  // alert's own default and not a fixed first button.
  ModalAlertDefaultButton = 3;
  Open();
  EXPECT_EQ(ModalAlertResult, 3);
  EXPECT_FALSE(vtdUser.Failed());
}

}  // namespace
