#include "host/doc/text_preference.h"

#include <gtest/gtest.h>

#include <string>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/io/document_file.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class DocTextPreferenceTest : public ::testing::Test {
 protected:
  DocTextPreferenceTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(10, 10, 110, 60));
    doc_.Clean();
  }

  InterfacePtr<ITextPreference> Preference() {
    return InstantiateUID<ITextPreference>(doc_.Workspace());
  }
  // Command 573 over the items, without its data when withData is false.
  ErrorCode Set(std::int16_t on, const UIDList& items, bool withData = true) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetTextPreferenceCmdBoss));
    EXPECT_TRUE(command);
    InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(on);
    if (!withData) HostObject::Of(command.get())->SetInterfaceAbsent(IID_IBOOLDATA, true);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }
  IDataBase* db() { return doc_.database(); }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
};

TEST_F(DocTextPreferenceTest, OnInANewDocumentSetByCommand573AndUndone) {
  ASSERT_TRUE(Preference());
  EXPECT_EQ(Preference()->Get(), 1);

  EXPECT_EQ(Set(0, UIDList(doc_.Workspace())), kSuccess);
  EXPECT_EQ(Preference()->Get(), 0);
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.back().commandClass, kSetTextPreferenceCmdBoss);
  EXPECT_EQ(log.back().items, UIDList(doc_.Workspace()));
  EXPECT_EQ(db()->UndoDepth(), 1u);

  // Any value but 0 is on.
  EXPECT_EQ(Set(-3, UIDList(doc_.Workspace())), kSuccess);
  EXPECT_EQ(Preference()->Get(), 1);
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(Preference()->Get(), 0);
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(Preference()->Get(), 1);
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(Preference()->Get(), 0);
}

TEST_F(DocTextPreferenceTest, ACommandWithNothingToSetFailsAndChangesNothing) {
  UIDList workspaceAndFrame(doc_.Workspace());
  workspaceAndFrame.Append(frame_.GetUID());
  struct Case {
    const char* name;
    UIDList items;
    bool withData;
  };
  const Case cases[] = {
      {"no items", UIDList(db()), true},
      {"an item without the preference", workspaceAndFrame, true},
      {"no data", UIDList(doc_.Workspace()), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(0, c.items, c.withData), kFailure) << c.name;
    test_.session().Commands().SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Preference()->Get(), 1) << c.name;
    EXPECT_FALSE(db()->CanUndo()) << c.name;
  }
}

TEST_F(DocTextPreferenceTest, TheDocumentFileKeepsItAndRejectsAValueThatIsNoYesOrNo) {
  ASSERT_EQ(Set(0, UIDList(doc_.Workspace())), kSuccess);
  host::DocumentList& docs = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\\pref.indd");
  ASSERT_EQ(docs.SaveDocumentAs(doc_.document(), file), kSuccess) << docs.LastError();
  docs.CloseDocument(doc_.document());
  IDocument* opened = docs.OpenDocument(file);
  ASSERT_NE(opened, nullptr) << docs.LastError();
  EXPECT_EQ(InstantiateUID<ITextPreference>(opened->GetDocWorkSpace())->Get(), 0);

  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*opened->GetDocumentDataBase(), text, error)) << error;
  const std::string saved = "\"on\": false";
  const std::size_t at = text.find(saved);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, saved.size(), "\"on\": 0");
  EXPECT_EQ(host::ReadDocumentJson(text, "damaged", error), nullptr);
  EXPECT_NE(error.find("\"on\""), std::string::npos) << error;
}

}  // namespace
