/*
 * Exercises the progress window and the name prompt through the attached plug-in, reading results
 * from the dialogs' widgets as well as from return values. The progress tests drive one
 * process-wide window by step number: 0 opens or resets it, a positive step moves the bar and a
 * negative one closes it. The prompt tests queue a script for a simulated user before the call,
 * because the prompt does not return until it has been answered. They then check the answer and
 * the caller's buffer, which carries the name in and out.
 */
#include "core/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/plugin_entry.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"
#include "pstr.h"
#include "ui/widget_ids.h"

namespace {

using host::testing::DialogScript;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Holds a session with the plug-in attached and a scripted user who answers dialogs, plus helpers
// that look into open windows. The progress tests use it through an alias, the prompt tests derive
// from it.
class PlugInDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without the
    // plug-in.
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }
  // The progress window is process-wide: each test closes what it opened.
  void TearDown() override { ShowProgress(PStr(""), -1, 1, 0, 0, 0); }

  host::DialogManager& Manager() { return *host::DialogManager::Get(); }
  // Looks the window up anew on each call; null means that no progress window is open at that
  // moment.
  IDialog* ProgressWindow() { return Manager().FindOpenDialog(kVORAProgressDialogViewId); }
  // Counts over the dialog history, closed windows included, so a reused window can be told from a
  // second one even after closing.
  std::size_t ProgressWindowsMade() {
    std::size_t n = 0;
    for (const auto& record : Manager().History()) n += record.view == kVORAProgressDialogViewId;
    return n;
  }
  static IControlView* Widget(IDialog* dialog, WidgetID id) {
    return dialog->GetDialogPanel()->FindWidget(id);
  }
  static std::int32_t BarValue(IDialog* dialog) {
    InterfacePtr<IProgressBarControlData> bar(Widget(dialog, kVORAProgressBarWidgetID),
                                              IID_IPROGRESSBARCONTROLDATA);
    return bar->GetValue();
  }
  static std::string Text(IDialog* dialog, WidgetID id) {
    return host::ShownText(Widget(dialog, id)).GetUtf8String();
  }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  // Declared after user_, whose address it takes, so it is destroyed first and does not outlive
  // the user it points to.
  host::ScopedUserAgent install_{&user_};
};

using ProgressTest = PlugInDialogTest;

TEST_F(ProgressTest, StepZeroOpensTheWindowThatStaysOpenUntilANegativeStep) {
  // The fourth argument governs the stop button: 1 leaves it enabled here, and the 0 in the update
  // below disables it.
  EXPECT_EQ(ShowProgress(PStr("Reading records"), 0, 1, 1, 0, 0), 0);
  IDialog* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  // Type 2 goes with a last argument of 0; the next test passes 1 and gets type 1.
  EXPECT_EQ(window->GetDialogType(), 2);
  EXPECT_EQ(Text(window, kVORAProgressTextWidgetID), "Reading records");
  EXPECT_EQ(BarValue(window), 0);
  EXPECT_TRUE(Widget(window, kCancelButtonWidgetID)->IsEnabled());
  InterfacePtr<IWindow> frame(window, IID_IWINDOW);
  EXPECT_TRUE(frame->IsFront());
  EXPECT_EQ(frame->BringToFrontCount(), 1);

  // Lets idle tasks run between two steps; the window must still be the same one afterwards.
  session_.session().IdleTasks().Pump(3000);
  ShowProgress(PStr("Record 42"), 42, 1, 0, 0, 0);
  EXPECT_EQ(ProgressWindow(), window);
  EXPECT_EQ(BarValue(window), 42);
  EXPECT_EQ(Text(window, kVORAProgressTextWidgetID), "Record 42");
  EXPECT_FALSE(Widget(window, kCancelButtonWidgetID)->IsEnabled());
  EXPECT_EQ(frame->BringToFrontCount(), 1);  // updates do not bring it to the front

  ShowProgress(PStr(""), -1, 1, 0, 0, 0);
  EXPECT_EQ(ProgressWindow(), nullptr);
  // The engine closed the window itself and did not wait on it, so the ending is not a cancel and
  // the scripted user had nothing to answer.
  EXPECT_EQ(Manager().History().back().ending, IDialog::Ending::kClosed);
  EXPECT_FALSE(Manager().History().back().waited);
  EXPECT_TRUE(user_.Answered().empty());
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(ProgressTest, TheKindFlagMakesTheWindowOfDialogKindOne) {
  ShowProgress(PStr("Modal kind"), 0, 1, 0, 0, 1);
  ASSERT_NE(ProgressWindow(), nullptr);
  EXPECT_EQ(ProgressWindow()->GetDialogType(), 1);
  EXPECT_TRUE(user_.Answered().empty());  // opened without a wait: nobody is asked
}

TEST_F(ProgressTest, AStepAbove100ShowsAFullBar) {
  ShowProgress(PStr("x"), 0, 1, 0, 0, 0);
  ShowProgress(PStr("x"), 250, 1, 0, 0, 0);
  EXPECT_EQ(BarValue(ProgressWindow()), 100);
}

TEST_F(ProgressTest, TwoStepZeroCallsLeaveOneWindowResetToZero) {
  ShowProgress(PStr("first"), 0, 1, 0, 0, 0);
  ShowProgress(PStr("first"), 70, 1, 0, 0, 0);
  IDialog* window = ProgressWindow();
  // Step 0 with a window already open reuses it: the bar drops from 70 to 0, the text changes, and
  // the window comes to the front a second time.
  ShowProgress(PStr("second"), 0, 1, 1, 0, 0);
  EXPECT_EQ(ProgressWindow(), window);
  EXPECT_EQ(Manager().OpenDialogs().size(), 1u);
  EXPECT_EQ(ProgressWindowsMade(), 1u);
  EXPECT_EQ(BarValue(window), 0);
  EXPECT_EQ(Text(window, kVORAProgressTextWidgetID), "second");
  InterfacePtr<IWindow> frame(window, IID_IWINDOW);
  EXPECT_EQ(frame->BringToFrontCount(), 2);
}

TEST_F(ProgressTest, CallsWithoutAWindowOrWithShowOffChangeNothingAndPassTheErrorOn) {
  struct Case {
    std::int16_t step;
    std::uint8_t show;
    EngineErrorWord error;
  };
  // The last case alone has both step 0 and show on, so it alone opens a window. Its error of 12
  // shows that an incoming error does not prevent that.
  const Case cases[] = {{50, 1, 0}, {-1, 1, 7}, {0, 0, -108}, {50, 0, 3}, {0, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step << " show " << int{c.show});
    const bool opens = c.step == 0 && c.show;
    EXPECT_EQ(ShowProgress(PStr("t"), c.step, c.show, 0, c.error, 0), c.error);
    EXPECT_EQ(ProgressWindow() != nullptr, opens);
    // Closes the window if this case opened one, so that the next case starts without any.
    ShowProgress(PStr(""), -1, 1, 0, 0, 0);
  }
  // Taken from the history, because the window has been closed by now.
  EXPECT_EQ(ProgressWindowsMade(), 1u);
}

TEST_F(ProgressTest, AWindowClosedBehindTheEnginesBackIsForgotten) {
  ShowProgress(PStr("x"), 0, 1, 1, 0, 0);
  IDialog* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  // Its stop button cancels it through the host's observer.
  InterfacePtr<IBooleanControlData> stop(Widget(window, kCancelButtonWidgetID),
                                         IID_IBOOLEANCONTROLDATA);
  stop->Select();
  EXPECT_EQ(ProgressWindow(), nullptr);
  ShowProgress(PStr("x"), 30, 1, 1, 0, 0);  // ignored
  EXPECT_EQ(ProgressWindowsMade(), 1u);
  ShowProgress(PStr("again"), 0, 1, 1, 0, 0);
  // Step 30 left the count at 1, since a later step does not reopen a window; step 0 made the
  // second one.
  EXPECT_EQ(ProgressWindowsMade(), 2u);
  ASSERT_NE(ProgressWindow(), nullptr);
  EXPECT_EQ(Text(ProgressWindow(), kVORAProgressTextWidgetID), "again");
}

TEST_F(ProgressTest, ShowProgressKeyShowsTheTranslationClippedTo255Bytes) {
  session_.session().Strings().Add("0x1B9B00kTestProgressKey", u"Building the index");
  ShowProgressKey("0x1B9B00kTestProgressKey", 0, 1, 0, 0, 0);
  EXPECT_EQ(Text(ProgressWindow(), kVORAProgressTextWidgetID), "Building the index");
  // One length byte can count no more than 255, so 45 of these 300 characters are dropped.
  session_.session().Strings().Add("0x1B9B00kLongKey", std::u16string(300, u'y'));
  ShowProgressKey("0x1B9B00kLongKey", 10, 1, 0, 0, 0);
  EXPECT_EQ(Text(ProgressWindow(), kVORAProgressTextWidgetID), std::string(255, 'y'));
}

// Runs the prompt on a Pascal string that is both the suggested name and the place for the answer:
// the length is in byte 0, the text starts at byte 1 and no terminator follows.
class NamePromptTest : public PlugInDialogTest {
 protected:
  void SetUp() override {
    PlugInDialogTest::SetUp();
    std::memset(buffer_, 0, sizeof buffer_);
  }
  std::string Buffer() const {
    return std::string(reinterpret_cast<const char*>(buffer_ + 1), buffer_[0]);
  }
  // The name may have at most 255 bytes, which is what the length byte can count and the buffer
  // can hold; nothing here clips it.
  void SetBuffer(const std::string& name) {
    buffer_[0] = static_cast<unsigned char>(name.size());
    std::memcpy(buffer_ + 1, name.data(), name.size());
  }
  // By default the character test is on, a name needs at least 1 character, and the limit of 32 is
  // exclusive, which allows 31. The size of 256 covers the whole Str255, length byte included.
  std::uint16_t Run(std::uint8_t anyChars = 0, std::uint16_t minLength = 1,
                    std::uint16_t limit = 32, std::uint32_t size = 256) {
    return RunNamePromptDialog(PMString("kNameTitleKey"), anyChars, minLength, limit, buffer_,
                               size);
  }

  Str255 buffer_;
};

TEST_F(NamePromptTest, TheDialogShowsTheTitleAndTheWholeNameSelected) {
  session_.session().Strings().Add("kNameTitleKey", u"Name of the style");
  SetBuffer("Prices");
  // Queued before Run, since the prompt is answered while that call is in progress.
  user_.Dialog(kVORAGetNameDialogViewId,
               DialogScript()
                   .Inspect([](IDialog* dialog) {
                     EXPECT_EQ(dialog->GetDialogType(), 0);
                     EXPECT_EQ(Text(dialog, kVORAGetNameTitleWidgetID), "Name of the style");
                     IControlView* box = Widget(dialog, kVORAGetNameEditBoxWidgetID);
                     EXPECT_EQ(Text(dialog, kVORAGetNameEditBoxWidgetID), "Prices");
                     InterfacePtr<IEditBoxSelection> selection(box, IID_IEDITBOXSELECTION);
                     std::int32_t start = -1, end = -1;
                     selection->GetSelection(start, end);
                     EXPECT_EQ(start, 0);
                     // "Prices" has six characters, so the selection 0 to 6 covers the whole name
                     // and typing replaces it.
                     EXPECT_EQ(end, 6);
                     InterfacePtr<IEditBoxAttributes> attributes(box, IID_IEDITBOXATTRIBUTES);
                     // One below the limit of 32 that Run passes.
                     EXPECT_EQ(attributes->GetMaxNumChars(), 31);
                   })
                   .Type(kVORAGetNameEditBoxWidgetID, "Sale prices")
                   .Press(kOKButtonWidgetID));
  EXPECT_EQ(Run(), kNamePromptOK);
  EXPECT_EQ(Buffer(), "Sale prices");
  // The answer is also left in this global, which must agree with the return value.
  EXPECT_EQ(namePromptResult, kNamePromptOK);
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(NamePromptTest, CancelAnswers65535AndLeavesTheBuffer) {
  SetBuffer("Old");
  user_.Dialog(
      kVORAGetNameDialogViewId,
      DialogScript().Type(kVORAGetNameEditBoxWidgetID, "New").Press(kCancelButtonWidgetID));
  EXPECT_EQ(Run(), kNamePromptCancelled);
  EXPECT_EQ(Buffer(), "Old");
  // A prompt left open by the user is cancelled too.
  user_.Dialog(kVORAGetNameDialogViewId, DialogScript());
  EXPECT_EQ(Run(), kNamePromptCancelled);
  // The empty script gives the prompt no ending, which the scripted user records as its one
  // failure.
  EXPECT_EQ(user_.Failures().size(), 1u);
}

TEST_F(NamePromptTest, ValidationRefusesTheNameWithError86Or87AndSelectsIt) {
  struct Case {
    const char* name;
    std::uint8_t anyChars;
    std::uint16_t minLength;
    std::uint16_t limit;
    const char* error;  // null: accepted
  };
  // Error 86 covers both a name that is too short and one with a refused character; 87 means too
  // long. The least length is inclusive and the limit exclusive: with limit 5, "abcd" passes and
  // "abcde" does not.
  const Case cases[] = {
      {"abcd", 0, 1, 5, nullptr},  // exactly limit - 1 characters
      {"abcde", 0, 1, 5, "87"},    // one more (set by code: typing would stop at 4)
      {"ab", 0, 3, 32, "86"},      // least length - 1
      {"", 0, 0, 32, nullptr},     // empty passes the character test
      {"", 0, 1, 32, "86"},
      {"a/b", 0, 1, 32, "86"},
      {"a^b", 0, 1, 32, "86"},
      {"a;b", 1, 1, 32, nullptr},  // any character
      {"a.b-c_d e", 0, 1, 32, nullptr},
  };
  session_.session().Strings().Add("0x1B9B00kVORAErr86Key", u"Error 86");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own user, so the check for failures below concerns this case alone.
    host::testing::ScriptedUser user;
    host::ScopedUserAgent install(&user);
    SetBuffer(c.name);
    DialogScript script;
    script.Press(kOKButtonWidgetID);
    // A refused name keeps the dialog open after OK. The script therefore goes on to inspect the
    // marked edit box and then cancels, which is why Run is expected to answer with a cancel.
    if (c.error) {
      script
          .Inspect([](IDialog* dialog) {
            EXPECT_TRUE(dialog->IsOpen());
            EXPECT_EQ(dialog->GetInvalidWidget(), kVORAGetNameEditBoxWidgetID);
            InterfacePtr<IEditBoxSelection> selection(Widget(dialog, kVORAGetNameEditBoxWidgetID),
                                                      IID_IEDITBOXSELECTION);
            std::int32_t start = -1, end = -1;
            selection->GetSelection(start, end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, Text(dialog, kVORAGetNameEditBoxWidgetID).size());
          })
          .Cancel();
    }
    user.Dialog(kVORAGetNameDialogViewId, script);
    // The refusal raises an error alert, which needs an answer before the dialog can go on.
    if (c.error) user.PressButton(host::AlertKind::kError, 1);
    // The alert log belongs to the session and grows from case to case, so the check below
    // compares with this count.
    const std::size_t alerts = session_.session().Alerts().Log().size();
    EXPECT_EQ(Run(c.anyChars, c.minLength, c.limit),
              c.error ? kNamePromptCancelled : kNamePromptOK);
    EXPECT_THAT(user.Failures(), ElementsAre());
    EXPECT_EQ(session_.session().Alerts().Log().size(), alerts + (c.error ? 1 : 0));
  }
}

TEST_F(NamePromptTest, TheNameIsCopiedIntoAtMostTheBufferSizeLessOne) {
  SetBuffer("");
  user_.Dialog(
      kVORAGetNameDialogViewId,
      DialogScript().Type(kVORAGetNameEditBoxWidgetID, "Catalogue").Press(kOKButtonWidgetID));
  // A size of 5 leaves four bytes for text after the length byte, so "Catalogue" becomes "Cata".
  // Clipping does not turn the answer into a cancel.
  EXPECT_EQ(Run(0, 1, 32, 5), kNamePromptOK);
  EXPECT_EQ(Buffer(), "Cata");
}

TEST_F(NamePromptTest, APromptThatCannotOpenAnswersCancel) {
  auto* session = HostObject::Of(GetExecutionContextSession());
  // Without the dialog manager interface the prompt cannot be opened at all.
  session->SetInterfaceAbsent(IID_IDIALOGMGR, true);
  SetBuffer("Kept");
  EXPECT_EQ(Run(), kNamePromptCancelled);
  EXPECT_EQ(Buffer(), "Kept");
  // Put back before TearDown and the end of the session, which would otherwise run with the
  // interface still absent.
  session->SetInterfaceAbsent(IID_IDIALOGMGR, false);
}

}  // namespace
