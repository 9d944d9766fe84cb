#include "ui/widget_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/plugin_entry.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"

namespace {

using host::testing::DialogScript;
using ::testing::ElementsAre;

class WidgetOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }

  // The modal alert's layout, opened without a wait, for its widgets.
  IPanelControlData* OpenPanel() {
    dialog_ = CreatePlugInDialog(kVORAModalAlertDialogViewId, 2, 0);
    if (!dialog_) return nullptr;
    dialog_->Open();
    return dialog_->GetDialogPanel();
  }
  void TearDown() override {
    if (dialog_) dialog_->Close();
  }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  IDialog* dialog_ = nullptr;
};

TEST_F(WidgetOpsTest, OpenDialogByIdMovesOnlyTheCoordinatesGiven) {
  struct Case {
    std::int32_t x, y, wantX, wantY;
  };
  // The host places the alert's window at 100, 100.
  const Case cases[] = {
      {-1, -1, 100, 100}, {-1, 150, 100, 150}, {40, -1, 40, 100}, {40, 60, 40, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    std::int32_t x = 0, y = 0;
    user_.Dialog(kVORAModalAlertDialogViewId, DialogScript()
                                                  .Inspect([&](IDialog* dialog) {
                                                    InterfacePtr<IWindow> window(dialog,
                                                                                 IID_IWINDOW);
                                                    window->GetPosition(x, y);
                                                  })
                                                  .Cancel());
    EXPECT_EQ(OpenDialogById(kVORAModalAlertDialogViewId, 1, 0, c.x, c.y, 0), 1);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(WidgetOpsTest, TheOpenersAnswerZeroWhenThereIsNoDialog) {
  EXPECT_EQ(OpenDialogById(299, 1, 0, -1, -1, 0), 0);  // no layout of that number
  EXPECT_EQ(OpenDialogPlain(299, 1, 0), 0);
  auto* session = HostObject::Of(GetExecutionContextSession());
  session->SetInterfaceAbsent(IID_IDIALOGMGR, true);
  EXPECT_EQ(OpenDialogById(kVORAModalAlertDialogViewId, 1, 0, -1, -1, 0), 0);
  EXPECT_EQ(CreatePlugInDialog(kVORAModalAlertDialogViewId, 1, 0), nullptr);
  session->SetInterfaceAbsent(IID_IDIALOGMGR, false);
  EXPECT_TRUE(user_.Answered().empty());
}

TEST_F(WidgetOpsTest, OpenDialogPlainLeavesTheDialogOpenWithoutAskingTheUser) {
  EXPECT_EQ(OpenDialogPlain(kVORAModalAlertDialogViewId, 1, 0), 1);
  IDialog* dialog = host::DialogManager::Get()->FindOpenDialog(kVORAModalAlertDialogViewId);
  ASSERT_NE(dialog, nullptr);
  const RsrcSpec& spec = dialog->GetResourceSpec();
  EXPECT_EQ(spec.plugin, PluginID{0x1B9B00});
  EXPECT_EQ(spec.type, 0x56494557u);  // 'VIEW'
  EXPECT_EQ(spec.locale, LocaleSetting::GetLocale());
  EXPECT_FALSE(dialog->HasWaited());
  EXPECT_TRUE(user_.Answered().empty());
  dialog->Close();
}

TEST_F(WidgetOpsTest, EnableAndShowTakeOneForOnAndAnyOtherValueForOff) {
  IPanelControlData* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const WidgetID button = kVORAModalAlertButton2WidgetID;
  IControlView* view = panel->FindWidget(button);
  for (std::int16_t flag : {1, 0, 1, 2, 1, -1}) {
    SCOPED_TRACE(flag);
    EnableWidget(panel, button, flag);
    ShowWidget(panel, button, flag);
    EXPECT_EQ(view->IsEnabled(), flag == 1);
    EXPECT_EQ(view->IsVisible(), flag == 1);
    EXPECT_EQ(IsWidgetEnabled(panel, button), flag == 1 ? 1 : 0);
  }
  // Without a panel or a widget nothing happens.
  EnableWidget(nullptr, button, 1);
  ShowWidget(nullptr, button, 1);
  EnableWidget(panel, WidgetID{0x1B9FFF}, 1);
  EXPECT_EQ(IsWidgetEnabled(nullptr, button), 0);
  EXPECT_EQ(IsWidgetEnabled(panel, WidgetID{0x1B9FFF}), 0);
}

TEST_F(WidgetOpsTest, WidgetTextIsSetAsGivenOrMarkedForTranslation) {
  IPanelControlData* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const WidgetID message = kVORAModalAlertMessageWidgetID;
  SetWidgetText(panel, message, PMString("Plain"));
  EXPECT_EQ(GetWidgetText(panel, message), PMString("Plain"));
  EXPECT_TRUE(GetWidgetText(panel, message).GetTranslatable());
  SetWidgetTextTranslatable(panel, message, PMString("kKey"), 0);
  EXPECT_FALSE(GetWidgetText(panel, message).GetTranslatable());
  SetWidgetTextTranslatable(panel, message, PMString("kKey"), 1);
  EXPECT_TRUE(GetWidgetText(panel, message).GetTranslatable());
  EXPECT_EQ(GetWidgetText(nullptr, message), PMString());
  SetWidgetText(nullptr, message, PMString("x"));
}

TEST_F(WidgetOpsTest, EditBoxSelectionFromZeroTo32767SelectsAll) {
  // The name prompt's layout holds an edit box.
  IDialog* dialog = CreatePlugInDialog(kVORAGetNameDialogViewId, 0, 0);
  ASSERT_NE(dialog, nullptr);
  IPanelControlData* panel = dialog->GetDialogPanel();
  SetWidgetText(panel, kVORAGetNameEditBoxWidgetID, PMString("Prices"));
  SetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, 0, 32767);
  std::int32_t start = -1, end = -1;
  GetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  SetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, 2, 4);
  GetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  start = end = -9;
  GetEditBoxSelection(nullptr, kVORAGetNameEditBoxWidgetID, start, end);
  EXPECT_EQ(start, -9);
  EXPECT_EQ(end, -9);
}

}  // namespace
