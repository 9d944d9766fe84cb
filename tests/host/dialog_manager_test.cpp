#include "host/ui/dialog_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "host/session/idle_tasks.h"
#include "host/ui/alerts.h"
#include "platform/clock.h"

namespace dialog_test {
namespace {

using host::testing::DialogScript;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The events between the opening (create, create, attach, initialise) and the two
// destructions at the end.
std::vector<std::string> Middle(const std::vector<std::string>& events) {
  if (events.size() < 6) return events;
  return std::vector<std::string>(events.begin() + 4, events.end() - 2);
}

TEST_F(DialogTest, AModalDialogRunsTheLifecycleInTheHostsOrder) {
  struct Case {
    const char* name;
    DialogScript script;
    std::vector<std::string> middle;
    IDialog::Ending ending;
  };
  const Case cases[] = {
      {"the OK button",
       DialogScript().Press(kOKButtonWidgetID),
       {"validate", "apply 0x602", "closing", "detach"},
       IDialog::Ending::kApplied},
      {"the host's default action",
       DialogScript().Confirm(),
       {"validate", "apply 0x0", "closing", "detach"},
       IDialog::Ending::kApplied},
      {"the Cancel button",
       DialogScript().Press(kCancelButtonWidgetID),
       {"cancel", "closing", "detach"},
       IDialog::Ending::kCancelled},
      {"the user's cancel",
       DialogScript().Cancel(),
       {"cancel", "closing", "detach"},
       IDialog::Ending::kCancelled},
      {"an observer closing it",
       DialogScript().Press(kCloseButton),
       {"close pressed", "closing", "detach"},
       IDialog::Ending::kClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Current().events.clear();
    user_.Dialog(kTestView, c.script, "Test dialog");
    RunModal();

    const auto& events = Events();
    ASSERT_GE(events.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 4),
                ElementsAre("create controller", "create observer", "attach", "initialise"));
    EXPECT_THAT(Middle(events), ElementsAreArray(c.middle));
    EXPECT_THAT(std::vector<std::string>(events.end() - 2, events.end()),
                UnorderedElementsAre("destroy controller", "destroy observer"));
    const host::DialogRecord& record = Manager()->History().back();
    EXPECT_EQ(record.ending, c.ending);
    EXPECT_TRUE(record.waited);
    EXPECT_FALSE(record.leftOpen);
    EXPECT_TRUE(Manager()->OpenDialogs().empty());
  }
  EXPECT_THAT(user_.Failures(), ElementsAre());
  EXPECT_EQ(user_.PendingCount(), 0u);
}

TEST_F(DialogTest, AnInvalidFieldKeepsTheDialogOpenUntilItIsValid) {
  Current().validate = [](IPanelControlData* panel) {
    InterfacePtr<ITextControlData> name(panel->FindWidget(kNameBox), IID_ITEXTCONTROLDATA);
    return name->GetString().IsEmpty() ? kNameBox : WidgetID{0};
  };
  bool checked = false;
  user_.Dialog(kTestView, DialogScript()
                              .Press(kOKButtonWidgetID)
                              .Inspect([&checked](IDialog* dialog) {
                                checked = true;
                                EXPECT_TRUE(dialog->IsOpen());
                                EXPECT_EQ(dialog->GetInvalidWidget(), kNameBox);
                              })
                              .Type(kNameBox, "Ann")
                              .Press(kOKButtonWidgetID));
  RunModal();
  EXPECT_TRUE(checked);
  EXPECT_THAT(Middle(Events()), ElementsAre("validate", "changed 0x7E6011", "validate",
                                            "apply 0x602", "closing", "detach"));
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(DialogTest, AnAlertRaisedWhileTheDialogValidatesTakesTheNextEntry) {
  Current().validate = [](IPanelControlData* panel) {
    InterfacePtr<ITextControlData> name(panel->FindWidget(kNameBox), IID_ITEXTCONTROLDATA);
    if (!name->GetString().IsEmpty()) return WidgetID{0};
    CAlert::ErrorAlert(PMString("A name is needed."));
    return kNameBox;
  };
  user_
      .Dialog(kTestView,
              DialogScript().Press(kOKButtonWidgetID).Type(kNameBox, "Bo").Press(kOKButtonWidgetID))
      .PressButton(host::AlertKind::kError, 1, "name is needed");
  RunModal();
  EXPECT_THAT(user_.Failures(), ElementsAre());
  ASSERT_EQ(user_.Answered().size(), 2u);
  EXPECT_THAT(user_.Answered()[0], HasSubstr("dialog 'VIEW' 900"));
  EXPECT_THAT(user_.Answered()[1], HasSubstr("error alert"));
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kApplied);
}

TEST_F(DialogTest, ADialogOpenedWithoutAWaitStaysOpenAndNoUserAnswersIt) {
  for (std::int32_t type : {kModalDialogType, kModelessDialogType}) {
    SCOPED_TRACE(type);
    Current().events.clear();
    IDialog* dialog = Create(type);
    ASSERT_NE(dialog, nullptr);
    dialog->Open();
    session_.session().IdleTasks().Pump(5000);

    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetDialogType(), type);
    EXPECT_EQ(Manager()->FindOpenDialog(kTestView), dialog);
    EXPECT_EQ(Text(dialog, kLabel), PMString("Name:"));
    EXPECT_THAT(Events(),
                ElementsAre("create controller", "create observer", "attach", "initialise"));

    dialog->Close();
    EXPECT_EQ(Manager()->FindOpenDialog(kTestView), nullptr);
    EXPECT_THAT(Middle(Events()), ElementsAre("closing", "detach"));
    const host::DialogRecord& record = Manager()->History().back();
    EXPECT_EQ(record.ending, IDialog::Ending::kClosed);
    EXPECT_FALSE(record.waited);
  }
  EXPECT_TRUE(user_.Answered().empty());
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

constexpr ImplementationID kCountingTaskImpl{0x7E6003};
constexpr ClassID kCountingTaskBoss{0x7E6003};
int gTaskRuns = 0;

class CountingTask : public CIdleTask {
 public:
  explicit CountingTask(IPMUnknown* boss) : CIdleTask(boss) {}
  std::uint32_t RunTask(std::uint32_t) override {
    ++gTaskRuns;
    return 500;
  }
  const char* TaskName() override { return "counting"; }
};

TEST_F(DialogTest, IdleTasksWaitDuringAModalWaitExceptForTheTicksTheUserAsksFor) {
  host::Session& session = session_.session();
  session.Registry().Register(kTestPlugin, kCountingTaskImpl, &CreateImplementationOf<CountingTask>,
                              &DestroyImplementationOf<CountingTask>,
                              &SizeOfImplementation<CountingTask>);
  session.Classes().Define(ClassDefinition{
      kCountingTaskBoss, kInvalidClass, "kCountingTaskBoss", {{IID_IIDLETASK, kCountingTaskImpl}}});
  InterfacePtr<IIdleTask> task(
      static_cast<IIdleTask*>(session.CreateObject(kCountingTaskBoss, IID_IIDLETASK)));
  task->InstallTask(0);
  gTaskRuns = 0;

  user_.Dialog(kTestView, DialogScript()
                              .Inspect([&session](IDialog*) {
                                EXPECT_EQ(session.IdleTasks().Pump(2000), 0u);
                                EXPECT_EQ(gTaskRuns, 0);
                              })
                              .Tick()
                              .Inspect([](IDialog*) { EXPECT_EQ(gTaskRuns, 1); })
                              .Cancel());
  RunModal();
  EXPECT_EQ(session.IdleTasks().SuspendDepth(), 0);
  session.IdleTasks().Pump(500);
  EXPECT_EQ(gTaskRuns, 2);
  EXPECT_THAT(user_.Failures(), ElementsAre());
  task->UninstallTask();
}

TEST_F(DialogTest, AWaitTheUserLeavesOpenEndsWithTheDialogCancelled) {
  Current().validate = [](IPanelControlData*) { return kNameBox; };
  {
    SCOPED_TRACE("the entry runs out of actions");
    user_.Dialog(kTestView, DialogScript().Press(kOKButtonWidgetID));
    RunModal();
    ASSERT_EQ(user_.Failures().size(), 1u);
    EXPECT_THAT(user_.Failures()[0], HasSubstr("ran out of actions with the dialog still open"));
    EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
    EXPECT_TRUE(Manager()->History().back().leftOpen);
  }
  {
    SCOPED_TRACE("no user agent");
    host::ScopedUserAgent nobody(nullptr);
    RunModal();
    EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
    EXPECT_TRUE(Manager()->History().back().leftOpen);
  }
  EXPECT_TRUE(Manager()->OpenDialogs().empty());
}

TEST_F(DialogTest, ActionsLeftWhenTheDialogHasClosedFail) {
  user_.Dialog(kTestView, DialogScript().Cancel().Type(kNameBox, "late").Press(kCloseButton));
  RunModal();
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("closed before the entry's last actions: type"));
  EXPECT_THAT(user_.Failures()[0], HasSubstr("press 0x7E6014"));
  EXPECT_EQ(Manager()->History().back().ending, IDialog::Ending::kCancelled);
}

TEST_F(DialogTest, TheWindowHasTheLayoutsTitleAndTheOpenDialogsAFrontOrder) {
  IDialog* first = Create(kModelessDialogType);
  IDialog* second = Create(kModelessDialogType);
  ASSERT_TRUE(first && second);
  InterfacePtr<IWindow> firstWindow(first, IID_IWINDOW);
  InterfacePtr<IWindow> secondWindow(second, IID_IWINDOW);
  EXPECT_EQ(firstWindow->GetTitle(), PMString("Test dialog"));
  EXPECT_EQ(first->GetDefaultButton(), kOKButtonWidgetID);

  first->Open();
  second->Open();
  EXPECT_TRUE(secondWindow->IsFront());
  firstWindow->BringToFront();
  EXPECT_TRUE(firstWindow->IsFront());
  EXPECT_EQ(Manager()->FindOpenDialog(kTestView), first);
  second->Open();  // opening an open dialog brings it to the front
  EXPECT_TRUE(secondWindow->IsFront());
  EXPECT_EQ(Manager()->OpenDialogs().size(), 2u);

  second->Close();
  EXPECT_TRUE(firstWindow->IsFront());
  second->Open();  // a closed dialog does not come back
  EXPECT_EQ(Manager()->OpenDialogs().size(), 1u);
  first->Close();
}

TEST_F(DialogTest, ADialogThatCannotBeMadeIsNullWithAReason) {
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
  struct Case {
    const char* name;
    RsrcSpec spec;
    const char* reason;
  };
  RsrcSpec otherType = Spec();
  otherType.type = 0x49434F4E;  // 'ICON'
  const Case cases[] = {
      {"no such plug-in", Spec(901), "no plug-in 0x7E6000 holds 'VIEW' 901"},
      {"not a layout", otherType, "is no dialog layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager->CreateNewDialog(c.spec, kModalDialogType, true, false, 0), nullptr);
    EXPECT_THAT(manager->LastError(), HasSubstr(c.reason));
  }

  host::DialogLayout layout;
  std::string error;
  ASSERT_TRUE(host::ParseDialogLayout(kTestLayout, layout, error));
  layout.view = 902;
  layout.dialogClass = ClassID{0x7E60FF};
  Manager()->AddLayout(kTestPlugin, layout);
  EXPECT_EQ(manager->CreateNewDialog(Spec(902), kModalDialogType, true, false, 0), nullptr);
  EXPECT_THAT(manager->LastError(), HasSubstr("is not defined"));

  layout.view = 903;
  layout.dialogClass = kStaticTextWidgetBoss;
  Manager()->AddLayout(kTestPlugin, layout);
  EXPECT_EQ(manager->CreateNewDialog(Spec(903), kModalDialogType, true, false, 0), nullptr);
  EXPECT_THAT(manager->LastError(), HasSubstr("is no dialog class"));
  EXPECT_TRUE(Events().empty());
}

TEST_F(DialogTest, AWidgetChangedByCodeTellsTheObserverAndAControllersTextIsKeptWhole) {
  Current().initialize = [](IPanelControlData* panel) {
    InterfacePtr<ITextControlData> name(panel->FindWidget(kNameBox), IID_ITEXTCONTROLDATA);
    name->SetString(PMString("Longer than five"));
  };
  IDialog* dialog = Create();
  dialog->Open();
  EXPECT_EQ(Text(dialog, kNameBox), PMString("Longer than five"));
  EXPECT_THAT(Events(), ElementsAre("create controller", "create observer", "attach", "initialise",
                                    "changed 0x7E6011"));
  InterfacePtr<ITriStateControlData> check(Widget(dialog, kCheck), IID_ITRISTATECONTROLDATA);
  check->SetState(ITriStateControlData::kSelected, true, false);  // without notify
  check->SetState(ITriStateControlData::kUnselected);
  EXPECT_EQ(Events().back(), "changed 0x7E6012");
  EXPECT_EQ(Events().size(), 6u);
  dialog->Close();
}

}  // namespace
}  // namespace dialog_test
