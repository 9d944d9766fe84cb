#include "run/template_document.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/document.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/run_state.h"

namespace {

TEST(TemplateDocumentTest, TheTemplatesFolderServesWhileAWorkingCopyIsOpen) {
  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
  doc.document()->SetFile(IDFile::FromUtf8("C:\\jobs\\spring\\catalog.indd"));
  char path[64] = "junk";
  VORARunGetDocumentFolder(doc.document(), path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\jobs\\spring");

  RunState& run = GetRunState();
  run.templateFile = IDFile::FromUtf8("C:\\templates\\base.indd");
  run.tempCopyDocument = doc.Root();
  VORARunGetDocumentFolder(doc.document(), path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\templates");
  VORARunGetDocumentFolder(nullptr, path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\templates");
  // A folder that does not fit is not cut.
  VORARunGetDocumentFolder(doc.document(), path, 12);
  EXPECT_EQ(std::string(path), "");
  run = RunState{};
  VORARunGetDocumentFolder(nullptr, path, sizeof path);
  EXPECT_EQ(std::string(path), "");
}

}  // namespace
