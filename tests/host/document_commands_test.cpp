#include "host/layout/document_commands.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"

namespace {

class ComposeDocumentCmdTest : public ::testing::Test {
 protected:
  // Command 1319 for the document, with the values 0 and 1.
  ErrorCode Compose(const UIDRef& document) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kComposeDocumentCmdBoss));
    EXPECT_TRUE(command);
    InterfacePtr<IComposeDocumentCmdData> data(command, IID_ICOMPOSEDOCUMENTCMDDATA);
    data->Set(document, 0, 1);
    const ErrorCode error = CmdUtils::ProcessCommand(command);
    test_.session().Commands().SetGlobalErrorCode(kSuccess);
    return error;
  }

  host::testing::TestSession test_;
};

TEST_F(ComposeDocumentCmdTest, ItComposesTheDocumentsStoriesAndLeavesNoUndoStep) {
  host::testing::DocumentBuilder doc(1);
  UIDRef story;
  const UIDRef frame = TextFrameUtils::NewTextFrame(doc.SpreadLayer(), PMRect(0, 0, 100, 20),
                                                    PMMatrix(), 1, UIDRef(), &story);
  ASSERT_TRUE(frame.IsValid());
  doc.InsertText(story, 0, u"one two three four five six seven eight nine ten");
  doc.Clean();
  EXPECT_EQ(Compose(doc.Root()), kSuccess);
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].commandClass, kComposeDocumentCmdBoss);
  InterfacePtr<IComposeDocumentCmdData> data(log[0].command, IID_ICOMPOSEDOCUMENTCMDDATA);
  EXPECT_EQ(data->GetDocument(), doc.Root());
  EXPECT_EQ(data->GetShowProgress(), 0);
  EXPECT_EQ(data->GetRecomposeAll(), 1);
  EXPECT_FALSE(doc.database()->CanUndo());
  EXPECT_FALSE(doc.database()->IsModified());
  EXPECT_TRUE(InstantiateUID<IFrameList>(story)->IsOverset());
}

TEST_F(ComposeDocumentCmdTest, ItFailsWithoutAnOpenDocument) {
  host::testing::DocumentBuilder doc(1);
  EXPECT_EQ(Compose(UIDRef()), kFailure);
  EXPECT_EQ(Compose(doc.Workspace()), kFailure);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kComposeDocumentCmdBoss));
  HostObject::Of(command.get())->SetInterfaceAbsent(IID_ICOMPOSEDOCUMENTCMDDATA, true);
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
}

}  // namespace
