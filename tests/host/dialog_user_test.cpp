/*
 * Runs dialogs against simulated users and checks both how each dialog ended and what the user
 * reported. A script is queued for a view ID, RunModal opens the dialog, and the user plays the
 * actions in turn; an action it cannot carry out becomes a failure string. The ending is then read
 * from the manager's history and the effects on widgets from the fixture's events. A second kind
 * of user has no script: it presses the default button by itself and logs what it did. Tests that
 * need a user of their own install it with a ScopedUserAgent for the length of a scope.
 */
#include "host/ui/dialog_user.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "dialog_fixture.h"

namespace dialog_test {
namespace {

using host::testing::DialogScript;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(DialogTest, TheUserRefusesWidgetsItCannotReachAndGoesOnWithTheNextAction) {
  struct Case {
    const char* name;
    DialogScript refused;
    const char* reason;
  };
  // The reasons are matched as substrings of the failure. When an action does not suit a widget,
  // the reason names the kind of widget that was found there.
  const Case cases[] = {
      {"a hidden button", DialogScript().Press(kHiddenButton), "widget 0x7E6015 is hidden"},
      {"a disabled button", DialogScript().Press(kDisabledButton), "widget 0x7E6016 is disabled"},
      {"a missing widget", DialogScript().Type(WidgetID{0x7E60EE}, "x"),
       "the dialog has no widget 0x7E60EE"},
      {"typing into a button", DialogScript().Type(kCloseButton, "x"),
       "widget 0x7E6014 (button) is not an edit box"},
      {"pressing an edit box", DialogScript().Press(kNameBox),
       "widget 0x7E6011 (edit box) is not a button"},
      {"a check box out of range", DialogScript().SetCheckBox(kCheck, 3), "not 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new user, so its failure list starts empty. A count of exactly one then
    // also shows that the OK press was not refused.
    host::testing::ScriptedUser user;
    host::ScopedUserAgent install(&user);
    // Copied because the cases are const and Press adds to the script it is called on.
    DialogScript script = c.refused;
    script.Press(kOKButtonWidgetID);
    user.Dialog(kTestView, script);
    // Emptied before the run so that events of an earlier case cannot enter the count at the end.
    Current().events.clear();
    RunModal();
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_THAT(user.Failures()[0], HasSubstr(c.reason));
    EXPECT_THAT(user.Failures()[0], HasSubstr("in dialog 'VIEW' 900"));
    // The refused act did nothing; the press after it went on.
    EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
    // 0x7E6012 is the check box that reports this event when it is set to 2; the refused 3 must
    // not report a change.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "changed 0x7E6012"), 0);
  }
}

TEST_F(DialogTest, TypingIsCutAtTheEditBoxsLimitAndLeavesTheCaretAfterIt) {
  IDialog* dialog = Create(kModelessDialogType);
  // UserTypeText answers with the reason for a refusal, so an empty string means that the text was
  // typed. A dialog that is created but not yet open refuses.
  EXPECT_EQ(host::UserTypeText(dialog, kNameBox, PMString("x")), "the dialog is not open");
  dialog->Open();
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The limit here is five characters: "Alice" just fits and "Bartholomew" is cut to "Barth". The
  // box still holds the text of the case before, so the results also show that typing replaces the
  // content instead of adding to it.
  const Case cases[] = {{"Ann", "Ann"}, {"Alice", "Alice"}, {"Bartholomew", "Barth"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(host::UserTypeText(dialog, kNameBox, PMString(c.typed)), "");
    EXPECT_EQ(Text(dialog, kNameBox), PMString(c.kept));
    // Typed text is the user's own data, so it must not be marked for translation.
    EXPECT_FALSE(Text(dialog, kNameBox).GetTranslatable());
    InterfacePtr<IEditBoxSelection> selection(Widget(dialog, kNameBox), IID_IEDITBOXSELECTION);
    // Starting at -1 keeps a call that wrote nothing from passing as a caret at 0, which the empty
    // text expects.
    std::int32_t start = -1, end = -1;
    selection->GetSelection(start, end);
    EXPECT_EQ(start, PMString(c.kept).CharCount());
    EXPECT_EQ(end, start);
  }
  // Without a limit the whole text is typed.
  InterfacePtr<IEditBoxAttributes> box(Widget(dialog, kNameBox), IID_IEDITBOXATTRIBUTES);
  // A maximum of 0 means unlimited, not empty: all eleven characters stay.
  box->SetMaxNumChars(0);
  EXPECT_EQ(host::UserTypeText(dialog, kNameBox, PMString("Bartholomew")), "");
  EXPECT_EQ(Text(dialog, kNameBox), PMString("Bartholomew"));
  dialog->Close();
}

TEST_F(DialogTest, TheScriptedUserSetsCheckBoxesAndPressesTheDefaultButton) {
  // Starts as the opposite of the expected state, so the test fails if the Inspect step never
  // runs.
  ITriStateControlData::TriState seen = ITriStateControlData::kUnselected;
  // The actions run in the order they are chained: Inspect reads the box after it was set and
  // before the default button ends the dialog.
  user_.Dialog(kTestView, DialogScript()
                              .SetCheckBox(kCheck, 2)
                              .Inspect([&seen](IDialog* dialog) {
                                InterfacePtr<ITriStateControlData> check(Widget(dialog, kCheck),
                                                                         IID_ITRISTATECONTROLDATA);
                                seen = check->GetState();
                              })
                              .PressDefaultButton());
  RunModal();
  EXPECT_EQ(seen, ITriStateControlData::kSelected);
  EXPECT_THAT(Events(), ::testing::Contains("changed 0x7E6012"));
  EXPECT_THAT(Events(), ::testing::Contains("apply 0x602"));
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

// The queue expects view 901 while the fixture opens 900. The dialog ends as cancelled, and the
// entry is not used up by the mismatch.
TEST_F(DialogTest, AnEntryForAnotherDialogFailsAndStaysQueued) {
  user_.Dialog(901, DialogScript().Confirm());
  RunModal();
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0],
              HasSubstr("the host asked dialog 'VIEW' 900; the next entry is dialog 'VIEW' 901"));
  EXPECT_EQ(user_.PendingCount(), 1u);
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
}

TEST_F(DialogTest, APlainDialogEntryConfirmsOrCancels) {
  host::testing::ScriptEntry confirm;
  confirm.kind = host::UserRequestKind::kDialog;
  confirm.viewID = kTestView;
  confirm.answer = host::UserAnswer::Press(1);
  host::testing::ScriptEntry cancel = confirm;
  cancel.answer = host::UserAnswer::Cancel();
  // Entries are used in queue order, one for each dialog, so the first run is confirmed and the
  // second cancelled.
  user_.Queue(confirm).Queue(cancel);
  RunModal();
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
  RunModal();
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(DialogTest, TheDefaultButtonUserPressesTheDefaultButtonOnce) {
  std::ostringstream log;
  host::testing::DefaultButtonUser vtdUser(&log);
  host::ScopedUserAgent install(&vtdUser);

  RunModal();
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
  EXPECT_FALSE(vtdUser.Failed());
  EXPECT_EQ(log.str(), "dialog 'VIEW' 900: default button 0x602\n");

  // A dialog that stays open after its default button is cancelled, and the job fails.
  Current().validate = [](IPanelControlData*) { return kNameBox; };
  // The validator set above names a widget on each call, so the dialog stays open after the press
  // and pressing again could not end it. The log is emptied so that the check below sees this run
  // alone.
  log.str("");
  RunModal();
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
  EXPECT_TRUE(vtdUser.Failed());
  EXPECT_EQ(vtdUser.Failure(),
            "dialog 'VIEW' 900 stayed open after its default button 0x602: cancelled");
  EXPECT_EQ(vtdUser.Failure().find('\n'), std::string::npos);
  EXPECT_EQ(log.str(), "dialog 'VIEW' 900: default button 0x602, still open: cancelled\n");
}

TEST_F(DialogTest, TheDefaultButtonUserUsesTheDefaultActionWhenThereIsNoDefaultButton) {
  std::ostringstream log;
  host::testing::DefaultButtonUser vtdUser(&log);
  host::ScopedUserAgent install(&vtdUser);
  IDialog* dialog = Create();
  // The button has to be cleared between creation and opening, which is why this test opens and
  // waits for the dialog itself. The user then falls back on the default action, and the log names
  // no widget.
  dialog->SetDefaultButton(WidgetID{0});
  dialog->Open();
  dialog->WaitForDialog();
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
  EXPECT_FALSE(vtdUser.Failed());
  EXPECT_EQ(log.str(), "dialog 'VIEW' 900: default action\n");
}

}  // namespace
}  // namespace dialog_test
