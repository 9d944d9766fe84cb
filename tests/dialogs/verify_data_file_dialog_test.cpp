#include "dialogs/verify_data_file_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/plugin_entry.h"
#include "core/prefs_file.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"
#include "tests/data/source_fixture.h"
#include "ui/widget_ops.h"

namespace {

using host::testing::DialogScript;

class VerifyDataFileDialogTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Prefs().verifyDataFile = 1;
  }

  // The definition's source, opened once so that its index file exists.
  void OpenSource() { ASSERT_NE(OpenData(WriteData("K1,Apple,1\r\n", "Stock.txt")), nullptr); }

  std::string ShownName(IDialog* dialog) {
    IControlView* view = dialog->GetDialogPanel()->FindWidget(kVORAVerifyDataFileNameWidgetID);
    return host::ShownText(view).GetUtf8String();
  }
};

TEST_F(VerifyDataFileDialogTest, TheDialogNamesTheDataFileAndShowsThePreference) {
  OpenSource();
  std::string shown;
  bool checked = false;
  user_.Dialog(kVORAVerifyDataFileDialogViewId,
               DialogScript()
                   .Inspect([&](IDialog* dialog) {
                     shown = ShownName(dialog);
                     IControlView* box =
                         dialog->GetDialogPanel()->FindWidget(kVORAVerifyDataFileAskWidgetID);
                     InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
                     checked = state && state->GetState() == ITriStateControlData::kSelected;
                   })
                   .PressDefaultButton());
  std::uint8_t chooseAgain = 9;
  EXPECT_TRUE(CheckDataFileBeforeOpen(definition_, &chooseAgain));
  EXPECT_EQ(chooseAgain, 0);
  EXPECT_EQ(shown, "Stock.txt");
  EXPECT_TRUE(checked);
}

TEST_F(VerifyDataFileDialogTest, TheAnswerDecidesHowTheSourceIsOpened) {
  OpenSource();
  struct Case {
    const char* what;
    DialogScript script;
    bool proceed;
    std::uint8_t chooseAgain;
    std::uint8_t preference;
  };
  const std::vector<Case> cases = {
      {"OK", DialogScript().PressDefaultButton(), true, 0, 1},
      {"OK without the check",
       DialogScript().SetCheckBox(kVORAVerifyDataFileAskWidgetID, 0).PressDefaultButton(), true, 0,
       0},
      {"choose, without the check",
       DialogScript()
           .SetCheckBox(kVORAVerifyDataFileAskWidgetID, 0)
           .Press(kVORAVerifyDataFileChooseWidgetID),
       true, 1, 0},
      {"cancel, without the check",
       DialogScript().SetCheckBox(kVORAVerifyDataFileAskWidgetID, 0).Cancel(), false, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs().verifyDataFile = 1;
    user_.Dialog(kVORAVerifyDataFileDialogViewId, c.script);
    std::uint8_t chooseAgain = 9;
    EXPECT_EQ(CheckDataFileBeforeOpen(definition_, &chooseAgain), c.proceed);
    if (c.proceed) {
      EXPECT_EQ(chooseAgain, c.chooseAgain);
    }
    EXPECT_EQ(Prefs().verifyDataFile, c.preference);
    EXPECT_EQ(VerifyDataFileCancelled, c.proceed ? 0 : 1);
  }
}

TEST_F(VerifyDataFileDialogTest, WithoutAnIndexFileTheUserIsAskedForTheFileWithoutTheDialog) {
  std::uint8_t chooseAgain = 9;
  EXPECT_TRUE(CheckDataFileBeforeOpen(definition_, &chooseAgain));
  EXPECT_EQ(chooseAgain, 1);

  Prefs().verifyDataFile = 0;
  OpenSource();
  EXPECT_TRUE(CheckDataFileBeforeOpen(definition_, &chooseAgain));
  EXPECT_EQ(chooseAgain, 0);
  for (const host::DialogRecord& record : host::DialogManager::Get()->History()) {
    EXPECT_NE(record.view, kVORAVerifyDataFileDialogViewId);  // the index build's progress only
  }
}

}  // namespace
