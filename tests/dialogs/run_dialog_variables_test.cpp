#include "dialogs/run_dialog_variables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/plugin_entry.h"
#include "host/session/plugin_loader.h"
#include "host/testing/scripted_user.h"
#include "host/testing/stand_in_dialog.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "run/record_copies.h"

namespace {

using host::testing::DialogScript;
using host::testing::StandInDialog;

class RunDialogOpenersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }
  void TearDown() override { user_.VerifyAllConsumed(); }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

// What the user does in each dialog: OK, Cancel, or the dialog cannot be opened.
enum class Outcome { kOK, kCancel, kNotOpened };

TEST_F(RunDialogOpenersTest, TheLabelSortDialogAnswersItsSettingsOnlyAfterOK) {
  for (const Outcome outcome : {Outcome::kOK, Outcome::kCancel, Outcome::kNotOpened}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    std::optional<StandInDialog> dialog;
    if (outcome != Outcome::kNotOpened) {
      dialog.emplace(
          test_.session(), kVORALabelSortDialogViewId,
          [] {
            labelSortContext.resultColumns = 3;
            labelSortContext.resultRows = 4;
            labelSortContext.resultStartIndex = 1;
            labelSortContext.resultFirstOption = 0;
            labelSortContext.resultSecondOption = 1;
          },
          [] { labelSortContext.cancelled = 1; });
      user_.Dialog(kVORALabelSortDialogViewId,
                   outcome == Outcome::kOK ? DialogScript().Confirm() : DialogScript().Cancel());
    }
    LabelSortSettings settings{2, 2, 0, 1, 0};
    EXPECT_EQ(RunLabelSortDialog(&settings), outcome == Outcome::kOK);
    const LabelSortSettings expected = outcome == Outcome::kOK ? LabelSortSettings{3, 4, 1, 0, 1}
                                                               : LabelSortSettings{2, 2, 0, 1, 0};
    EXPECT_EQ(settings.columns, expected.columns);
    EXPECT_EQ(settings.rows, expected.rows);
    EXPECT_EQ(settings.order, expected.order);
    EXPECT_EQ(settings.padOnLastSheet, expected.padOnLastSheet);
    EXPECT_EQ(settings.reverse, expected.reverse);
  }
}

TEST_F(RunDialogOpenersTest, TheRecordDuplicationDialogShowsAndAnswersTheCopies) {
  for (const Outcome outcome : {Outcome::kOK, Outcome::kCancel, Outcome::kNotOpened}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    std::optional<StandInDialog> dialog;
    std::int32_t shownCopies = 0;
    std::string shownField;
    if (outcome != Outcome::kNotOpened) {
      dialog.emplace(
          test_.session(), kVORARecordDuplicationDialogViewId,
          [&] {
            shownCopies = recordDuplicationContext.copiesPerRecord;
            shownField = recordDuplicationContext.copiesField.GetUtf8String();
            recordDuplicationContext.copiesPerRecord = 0;
            recordDuplicationContext.copiesField = PMString("Copies");
          },
          [] { recordDuplicationContext.cancelled = 1; });
      user_.Dialog(kVORARecordDuplicationDialogViewId,
                   outcome == Outcome::kOK ? DialogScript().Confirm() : DialogScript().Cancel());
    }
    std::int32_t copies = 3;
    PMString field("Qty");
    EXPECT_EQ(RunRecordDuplicationDialog(&copies, &field), outcome == Outcome::kOK);
    if (outcome == Outcome::kOK) {
      EXPECT_EQ(shownCopies, 3);
      EXPECT_EQ(shownField, "Qty");
      EXPECT_EQ(copies, 0);
      EXPECT_EQ(field.GetUtf8String(), "Copies");
    } else {
      EXPECT_EQ(copies, 3);
      EXPECT_EQ(field.GetUtf8String(), "Qty");
    }
  }
}

}  // namespace
