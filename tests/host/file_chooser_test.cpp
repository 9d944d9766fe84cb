#include "host/ui/file_chooser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FileChooserTest : public ::testing::Test {
 protected:
  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

TEST_F(FileChooserTest, TheUserChoosesAFileOrCancelsUnderTheTranslatedTitle) {
  session_.session().Strings().Add("kPickDataKey", u"Choose the data file");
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
  EXPECT_THAT(user_.Failures(), ElementsAre());
  EXPECT_THAT(user_.Answered(),
              ElementsAre("file chooser \"Choose the data file\"",
                          "file chooser \"Choose the data file\"", "file chooser \"Open\""));
}

TEST_F(FileChooserTest, AFolderOrButtonAnswerDoesNotFitAFileChooser) {
  user_.ChooseFolder("C:\\Data");
  host::testing::ScriptEntry press;
  press.kind = host::UserRequestKind::kChooseFile;
  press.answer = host::UserAnswer::Press(1);
  user_.Queue(press);

  SDKFileOpenChooser chooser;
  chooser.ShowDialog();  // the folder entry waits for a folder chooser
  EXPECT_FALSE(chooser.IsChosen());
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0], HasSubstr("the next entry is folder chooser"));

  host::testing::ScriptedUser other;
  host::ScopedUserAgent install(&other);
  other.Queue(press);
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  ASSERT_EQ(other.Failures().size(), 1u);
  EXPECT_THAT(other.Failures()[0], HasSubstr("answered with a file or a cancel"));
}

TEST_F(FileChooserTest, WithoutAUserAgentNoFileIsChosen) {
  host::ScopedUserAgent nobody(nullptr);
  SDKFileOpenChooser chooser;
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
}

TEST(DefaultButtonUserFileTest, TheDefaultButtonUserDeclinesAFileChooser) {
  host::testing::TestSession session;
  std::ostringstream log;
  host::testing::DefaultButtonUser user(&log);
  host::ScopedUserAgent install(&user);
  SDKFileOpenChooser chooser;
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  EXPECT_EQ(log.str(), "file chooser \"Open\": declined\n");
  EXPECT_FALSE(user.Failed());
}

}  // namespace
