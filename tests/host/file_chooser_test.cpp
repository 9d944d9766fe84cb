#include "host/ui/file_chooser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "tests/host/chooser_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using chooser_test::kCreator;
using chooser_test::kText;
using chooser_test::RecordingAgent;
using chooser_test::Untranslatable;

using FileChooserTest = chooser_test::ChooserFixture;

TEST_F(FileChooserTest, TheUserChoosesAFileOrCancelsUnderTheTranslatedTitle) {
  // The table entry has to be there before the title is read back below, since GetTitle gives the
  // translated text before a dialog is shown.
  session_.session().Strings().Add("kPickDataKey", u"Choose the data file");
  // Entries are answered in this order. The second argument need only be part of the title:
  // "Choose the data" fits "Choose the data file". The last entry is for the chooser without a
  // title of its own, which asks under "Open".
  user_.ChooseFile("C:\\Data\\prices.txt", "Choose the data")
      .CancelFileChooser("Choose the data")
      .ChooseFile("C:\\Other.txt", "Open");

  SDKFileOpenChooser chooser;
  chooser.SetTitle(PMString("kPickDataKey"));
  EXPECT_EQ(chooser.GetTitle(), PMString("Choose the data file"));
  EXPECT_FALSE(chooser.IsChosen());
  chooser.ShowDialog();
  ASSERT_TRUE(chooser.IsChosen());
  EXPECT_EQ(chooser.GetIDFile().GetUtf8Path(), "C:\\Data\\prices.txt");
  EXPECT_EQ(chooser.GetPath(), PMString("C:\\Data\\prices.txt"));

  chooser.ShowDialog();  // cancelled: nothing is chosen any more
  EXPECT_FALSE(chooser.IsChosen());
  EXPECT_TRUE(chooser.GetIDFile().IsEmpty());

  SDKFileOpenChooser untitled;
  untitled.ShowDialog();
  EXPECT_TRUE(untitled.IsChosen());
  // The scripted user collects mismatches instead of stopping the test, so an empty list is what
  // proves that each request met its entry.
  EXPECT_THAT(user_.Failures(), ElementsAre());
  EXPECT_THAT(user_.Answered(),
              ElementsAre("file chooser \"Choose the data file\"",
                          "file chooser \"Choose the data file\"", "file chooser \"Open\""));
}

TEST_F(FileChooserTest, AFolderOrButtonAnswerDoesNotFitAFileChooser) {
  user_.ChooseFolder("C:\\Data");
  // Built by hand because the kind fits a file chooser while the answer, a button press, does not.
  host::testing::ScriptEntry press;
  press.kind = host::UserRequestKind::kChooseFile;
  press.answer = host::UserAnswer::Press(1);
  user_.Queue(press);

  SDKFileOpenChooser chooser;
  chooser.ShowDialog();  // the folder entry waits for a folder chooser
  EXPECT_FALSE(chooser.IsChosen());
  // One failure, not two: the folder entry blocks the front of the queue, so the press behind it
  // is not reached.
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("the next entry is folder chooser"));

  // A second user with a queue of its own is needed to test the press, as the folder entry still
  // stands first in user_. The agent guard is declared after the user whose address it takes, so
  // it is destroyed before that user.
  host::testing::ScriptedUser other;
  host::ScopedUserAgent install(&other);
  other.Queue(press);
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  ASSERT_EQ(other.Failures().size(), 1u);
  EXPECT_THAT(other.Failures()[0], HasSubstr("answered with a file or a cancel"));
}

TEST_F(FileChooserTest, WithoutAUserAgentNoFileIsChosen) {
  // A null agent means there is nobody to ask. ShowDialog then returns with nothing chosen instead
  // of waiting or failing.
  host::ScopedUserAgent nobody(nullptr);
  SDKFileOpenChooser chooser;
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
}

// A plain TEST with its own session, because the fixture would bring the scripted user along. This
// user answers without a script and writes each request to the log.
TEST(DefaultButtonUserFileTest, TheDefaultButtonUserDeclinesAFileChooser) {
  host::testing::TestSession session;
  std::ostringstream log;
  host::testing::DefaultButtonUser user(&log);
  host::ScopedUserAgent install(&user);
  SDKFileOpenChooser chooser;
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  EXPECT_EQ(log.str(), "file chooser \"Open\": declined\n");
  // Declining is a regular answer for this user, so it logs the request but does not count as a
  // failure.
  EXPECT_FALSE(user.Failed());
}

TEST_F(FileChooserTest, BothChoosersShowTheirTitleNameAndFiltersToTheUser) {
  session_.session().Strings().Add("kReportTitleKey", u"Save the report");
  session_.session().Strings().Add("kReportNameKey", u"Report.txt");
  session_.session().Strings().Add("kTextKey", u"Text files");
  struct Case {
    const char* kind;
    std::unique_ptr<host::FileChooser> chooser;
    // Run just before the dialog, since an open request and a save request each need an entry of
    // their own kind.
    std::function<void()> queue;
  };
  Case cases[2];
  cases[0] = {"file chooser", std::make_unique<SDKFileOpenChooser>(),
              [this] { user_.ChooseFile("Z:\\in\\a.txt", "Save the report"); }};
  cases[1] = {"save file chooser", std::make_unique<SDKFileSaveChooser>(),
              [this] { user_.ChooseSaveFile("Z:\\in\\a.txt", "Save the report"); }};
  for (Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Both choosers are set up through the common base, so the same steps and the same expected
    // text hold for each.
    host::FileChooser& chooser = *c.chooser;
    chooser.SetTitle(PMString("kReportTitleKey"));
    chooser.SetDefaultName(PMString("kReportNameKey"));
    chooser.AddFilter(kCreator, kText, PMString("txt"), PMString("kTextKey"));
    // The same key as in the filter above, but marked as not translatable. The first filter
    // therefore shows as "Text files (txt)" and this one as the bare "kTextKey (csv)".
    chooser.AddFilter(kCreator, kText, PMString("csv"), Untranslatable("kTextKey"));
    EXPECT_EQ(chooser.GetDefaultName(), PMString("Report.txt"));
    ASSERT_EQ(chooser.GetFilters().size(), 2u);
    EXPECT_EQ(chooser.GetFilters()[0].creator, kCreator);
    EXPECT_EQ(chooser.GetFilters()[0].fileType, kText);

    c.queue();
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetIDFile().GetUtf8Path(), "Z:\\in\\a.txt");
    ASSERT_FALSE(user_.Answered().empty());
    // user_ lives through both passes and its answers pile up, so the last one belongs to this
    // chooser. No filter was picked beforehand, and the first is the one marked as selected.
    EXPECT_EQ(user_.Answered().back(),
              std::string(c.kind) +
                  " \"Save the report\" name \"Report.txt\" filters [Text files (txt) (selected) | "
                  "kTextKey (csv)]");
  }
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(FileChooserTest, TheSaveChooserAnswersTheNamedFileOrNothingOnACancel) {
  // The test creates no file at this path: a save chooser hands back the name it was given. The
  // cancel is queued without a title to match.
  user_.ChooseSaveFile("C:\\Reports\\not yet there.txt", "Save As").CancelSaveFileChooser();
  SDKFileSaveChooser chooser;
  EXPECT_EQ(chooser.GetTitle(), PMString("Save As"));
  EXPECT_FALSE(chooser.IsChosen());
  chooser.ShowDialog();
  ASSERT_TRUE(chooser.IsChosen());
  EXPECT_EQ(chooser.GetPath(), PMString("C:\\Reports\\not yet there.txt"));

  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  // The cancel also clears the file from the first dialog, so a caller cannot pick up the earlier
  // path by mistake.
  EXPECT_TRUE(chooser.GetIDFile().IsEmpty());
  // Without a name or filters set the request shows neither.
  EXPECT_THAT(user_.Answered(),
              ElementsAre("save file chooser \"Save As\"", "save file chooser \"Save As\""));
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(FileChooserTest, ASaveChooserTakesOnlyASaveEntryThatFitsIt) {
  struct Case {
    const char* name;
    std::function<void(host::testing::ScriptedUser&)> queue;
    // Only a part of the recorded message, because the full text may go on, for instance with the
    // filters of the chooser.
    const char* failure;
  };
  const Case cases[] = {
      {"nothing queued", [](host::testing::ScriptedUser&) {},
       "nothing queued: save file chooser \"Save As\""},
      {"an open entry", [](host::testing::ScriptedUser& u) { u.ChooseFile("C:\\a.txt"); },
       "the next entry is file chooser"},
      {"a folder entry", [](host::testing::ScriptedUser& u) { u.ChooseFolder("C:\\Data"); },
       "the next entry is folder chooser"},
      {"a button",
       [](host::testing::ScriptedUser& u) {
         // The kind matches the save chooser, so the entry gets past that check and is refused for
         // its answer alone.
         u.Queue(
             {host::UserRequestKind::kSaveFile, std::nullopt, "", 0, host::UserAnswer::Press(1)});
       },
       "a save file chooser is answered with a file or a cancel"},
      {"a filter it lacks",
       [](host::testing::ScriptedUser& u) { u.ChooseSaveFileWithFilter("C:\\a.txt", 1); },
       "it has no filter 1"},
      {"another title",
       [](host::testing::ScriptedUser& u) { u.ChooseSaveFile("C:\\a.txt", "Export"); },
       "the next entry is save file chooser with \"Export\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh user, which keeps a refused entry from blocking the next case and
    // lets the failure count be exactly one.
    host::testing::ScriptedUser user;
    host::ScopedUserAgent install(&user);
    c.queue(user);
    SDKFileSaveChooser chooser;
    // With a single filter, 0 is the one valid index, so the scripted pick of filter 1 is refused.
    // The other cases fail for reasons that do not depend on it.
    chooser.AddFilter(kCreator, kText, PMString("txt"), Untranslatable("Text Filter"));
    chooser.ShowDialog();
    EXPECT_FALSE(chooser.IsChosen());
    ASSERT_EQ(user.Failures().size(), 1u);
    EXPECT_THAT(user.Failures()[0], HasSubstr(c.failure));
  }
}

TEST_F(FileChooserTest, TheSaveDialogSelectsAFilterAndReportsTheOneChosen) {
  // The index goes in as preselected, reaches the user as shown, and is left as after when Run
  // returns.
  struct Case {
    const char* name;
    std::int32_t preselected;
    host::UserAnswer answer;
    std::int32_t shown;
    bool chosen;
    std::int32_t after;
  };
  // Three filters make 0 to 2 valid. A start of -1 or 3 is shown as 0, and a choice without a pick
  // then returns that 0. A pick of 2 replaces the index, while a pick of 5 is ignored and 1 stays.
  // A cancel leaves even -1 as it was, although 0 was shown.
  const Case cases[] = {
      {"kept as preselected", 1, host::UserAnswer::Choose("C:\\r.txt"), 1, true, 1},
      {"none preselected shows the first", -1, host::UserAnswer::Choose("C:\\r.txt"), 0, true, 0},
      {"past the list shows the first", 3, host::UserAnswer::Choose("C:\\r.txt"), 0, true, 0},
      {"the user picks another", 0, host::UserAnswer::Choose("C:\\r.txt", 2), 0, true, 2},
      {"a filter the list lacks is no pick", 1, host::UserAnswer::Choose("C:\\r.txt", 5), 1, true,
       1},
      {"a cancel keeps the index", -1, host::UserAnswer::Cancel(), 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This agent gives its one answer to whatever is asked and keeps the request. The scripted
    // user would refuse a filter that is not in the list, so it could not carry the pick of 5
    // through to the dialog.
    RecordingAgent agent(c.answer);
    host::ScopedUserAgent install(&agent);
    std::unique_ptr<host::SaveFileDialog> dialog = host::SaveFileDialog::Create();
    ASSERT_TRUE(dialog);
    // The extensions are all the same, so only the index can tell the caller which filter was
    // chosen.
    dialog->AddFilter(PMString("ASCII"), PMString("txt"));
    dialog->AddFilter(PMString("UTF-8"), PMString("txt"));
    dialog->AddFilter(PMString("UTF-8 BOM"), PMString("txt"));
    // The value only has to arrive in the request unchanged; the test gives its bits no meaning.
    dialog->SetOptions(0x8002);
    std::int32_t index = c.preselected;
    // Starts out with a path so that a cancel can be seen to leave the caller's file alone, where
    // an empty one would hide a reset.
    IDFile chosen = IDFile::FromUtf8("C:\\before.txt");
    EXPECT_EQ(dialog->Run(PMString("Report"), index, PMString("Save the report"), chosen),
              c.chosen);
    EXPECT_EQ(index, c.after);
    EXPECT_EQ(chosen.GetUtf8Path(), c.chosen ? "C:\\r.txt" : "C:\\before.txt");
    ASSERT_EQ(agent.requests.size(), 1u);
    const host::UserRequest& asked = agent.requests[0];
    EXPECT_EQ(asked.kind, host::UserRequestKind::kSaveFile);
    EXPECT_EQ(asked.text, PMString("Save the report"));
    EXPECT_EQ(asked.defaultName, PMString("Report"));
    EXPECT_EQ(asked.filterIndex, c.shown);
    EXPECT_EQ(asked.options, 0x8002u);
    ASSERT_EQ(asked.filters.size(), 3u);
    EXPECT_EQ(asked.filters[2].description, PMString("UTF-8 BOM"));
  }
}

TEST_F(FileChooserTest, WithoutAUserAgentThereIsNoSaveDialog) {
  host::ScopedUserAgent nobody(nullptr);
  // Without an agent Create gives no dialog at all, so callers must test the result before using
  // it. The chooser can still be made and simply ends with nothing chosen.
  EXPECT_FALSE(host::SaveFileDialog::Create());
  SDKFileSaveChooser chooser;
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
}

TEST(DefaultButtonUserFileTest, TheDefaultButtonUserDeclinesASaveChooser) {
  host::testing::TestSession session;
  std::ostringstream log;
  host::testing::DefaultButtonUser user(&log);
  host::ScopedUserAgent install(&user);
  SDKFileSaveChooser chooser;
  // A default name is set here to show that it becomes part of the logged request, between the
  // title and the outcome.
  chooser.SetDefaultName(PMString("Report.txt"));
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  EXPECT_EQ(log.str(), "save file chooser \"Save As\" name \"Report.txt\": declined\n");
  EXPECT_FALSE(user.Failed());
}

}  // namespace
