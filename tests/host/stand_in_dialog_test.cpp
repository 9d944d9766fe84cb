#include "host/testing/stand_in_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/plugin_ids.h"
#include "host/ids/widget_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/dialog.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/user_agent.h"

namespace {

using host::testing::DialogScript;
using host::testing::StandInDialog;

constexpr std::int32_t kView = 9269;

class StandInDialogTest : public ::testing::Test {
 protected:
  // Opens the plug-in's dialog of the number and waits for it, as a modal dialog is run;
  // false when it cannot be made.
  bool Run(std::int32_t view = kView) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
    const RsrcSpec spec{LocaleSetting::GetLocale(), kVORAPluginID, kViewRsrcType, RsrcID{view},
                        true};
    IDialog* dialog = manager->CreateNewDialog(spec, kModalDialogType, true, false, 0);
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return true;
  }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

TEST_F(StandInDialogTest, OkOrCancelDoesWhatTheTestSays) {
  std::vector<std::string> done;
  StandInDialog standIn(
      test_.session(), kView, [&] { done.push_back("ok"); }, [&] { done.push_back("cancel"); });
  struct Case {
    const char* name;
    DialogScript script;
    const char* done;
  };
  const Case cases[] = {
      {"OK pressed", DialogScript().Press(kOKButtonWidgetID), "ok"},
      {"the default button", DialogScript().PressDefaultButton(), "ok"},
      {"the host's default action", DialogScript().Confirm(), "ok"},
      {"Cancel pressed", DialogScript().Press(kCancelButtonWidgetID), "cancel"},
      {"cancelled", DialogScript().Cancel(), "cancel"},
  };
  for (const Case& c : cases) {
    done.clear();
    user_.Dialog(kView, c.script);
    ASSERT_TRUE(Run()) << c.name;
    EXPECT_EQ(done, std::vector<std::string>{c.done}) << c.name;
  }
  EXPECT_EQ(standIn.OKCount(), 3);
  EXPECT_EQ(standIn.CancelCount(), 2);
  user_.VerifyAllConsumed();
  EXPECT_TRUE(user_.Failures().empty());
}

TEST_F(StandInDialogTest, TwoStandInsKeepTheirOwnActionsAndAGoneOneOpensNothing) {
  std::int32_t first = 0, second = 0;
  StandInDialog one(test_.session(), kView, [&] { ++first; });
  {
    StandInDialog two(test_.session(), kView + 1, [&] { ++second; });
    user_.Dialog(kView + 1, DialogScript().Confirm());
    ASSERT_TRUE(Run(kView + 1));
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(Run(kView + 1));  // no layout of that number any more
  user_.Dialog(kView, DialogScript().Confirm());
  ASSERT_TRUE(Run(kView));
  EXPECT_EQ(first, 1);
  user_.VerifyAllConsumed();
  EXPECT_TRUE(user_.Failures().empty());
}

}  // namespace
