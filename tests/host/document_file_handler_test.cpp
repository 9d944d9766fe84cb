#include "host/ui/document_file_handler.h"

#include <gtest/gtest.h>

#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "platform/files.h"

namespace {

class DocumentFileHandlerTest : public ::testing::Test {
 protected:
  DocumentFileHandlerTest() : doc_(1) { doc_.Clean(); }

  InterfacePtr<IDocFileHandler> Handler(const UIDRef& document) {
    return InterfacePtr<IDocFileHandler>(Utils<IDocumentUtils>()->QueryDocFileHandler(document));
  }
  ErrorCode GlobalError() { return test_.session().Commands().GlobalErrorCode(); }
  void ClearError() { test_.session().Commands().SetGlobalErrorCode(kSuccess); }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  host::testing::DocumentBuilder doc_;
};

TEST_F(DocumentFileHandlerTest, OnlyAnOpenDocumentHasAHandler) {
  EXPECT_TRUE(Handler(doc_.Root()));
  EXPECT_FALSE(Handler(doc_.Workspace()));
  EXPECT_FALSE(Handler(UIDRef()));
  host::SetUtilityAbsent(IID_IDOCUMENTUTILS, true);
  EXPECT_FALSE(Utils<IDocumentUtils>());
}

TEST_F(DocumentFileHandlerTest, ADocumentCanBeSavedWhenItIsNewOrChanged) {
  InterfacePtr<IDocFileHandler> handler = Handler(doc_.Root());
  EXPECT_TRUE(handler->CanSave(doc_.Root()));  // never saved
  ASSERT_EQ(handler->SaveAs(doc_.Root(), IDFile::FromUtf8("C:\\a.indd"), kFullUI), kSuccess);
  EXPECT_FALSE(handler->CanSave(doc_.Root()));
  doc_.AddFrame(PMRect(0, 0, 10, 10));
  EXPECT_TRUE(handler->CanSave(doc_.Root()));
  ASSERT_EQ(handler->Save(doc_.Root(), kSuppressUI), kSuccess);
  EXPECT_FALSE(handler->CanSave(doc_.Root()));
  EXPECT_FALSE(handler->CanSave(UIDRef()));
}

TEST_F(DocumentFileHandlerTest, ANewDocumentAsksForItsFileUnlessTheUserMayNotBeAsked) {
  InterfacePtr<IDocFileHandler> handler = Handler(doc_.Root());
  EXPECT_EQ(handler->Save(doc_.Root(), kSuppressUI), kFailure);
  EXPECT_EQ(GlobalError(), kFailure);
  EXPECT_FALSE(doc_.document()->IsSaved());
  ClearError();

  user_.CancelSaveFileChooser();
  EXPECT_EQ(handler->Save(doc_.Root(), kFullUI), kFailure);
  EXPECT_EQ(GlobalError(), kFailure);
  EXPECT_FALSE(doc_.document()->IsSaved());
  ClearError();

  user_.ChooseSaveFile("C:\\named.indd");
  EXPECT_EQ(handler->Save(doc_.Root(), kFullUI), kSuccess);
  EXPECT_EQ(GlobalError(), kSuccess);
  EXPECT_EQ(doc_.document()->GetFile(), IDFile::FromUtf8("C:\\named.indd"));
  EXPECT_TRUE(platform::Exists("C:\\named.indd"));
  user_.VerifyAllConsumed();
  EXPECT_TRUE(user_.Failures().empty());
}

TEST_F(DocumentFileHandlerTest, AFailedWriteLeavesTheErrorForTheCaller) {
  InterfacePtr<IDocFileHandler> handler = Handler(doc_.Root());
  platform::SetWriteLimit(10);
  EXPECT_NE(handler->SaveAs(doc_.Root(), IDFile::FromUtf8("C:\\b.indd"), kFullUI), kSuccess);
  EXPECT_NE(GlobalError(), kSuccess);
  ClearError();
  EXPECT_NE(handler->SaveACopy(doc_.Root(), IDFile::FromUtf8("C:\\c.indd"), kFullUI), kSuccess);
  EXPECT_NE(GlobalError(), kSuccess);
  ClearError();
  platform::SetWriteLimit(std::nullopt);
  EXPECT_EQ(handler->SaveACopy(doc_.Root(), IDFile::FromUtf8("C:\\c.indd"), kFullUI), kSuccess);
  EXPECT_FALSE(doc_.document()->IsSaved());  // a copy gives the document no file
}

}  // namespace
