/*
 * Checks how a run moves from a template to its working copy: naming the template, opening the
 * document a step needs, preparing and closing the copy, and taking the fonts folder along. The
 * calls share one global run state, so the tests set its fields, make a call and read the fields
 * back beside the returned code. A normal run names the template, opens it, prepares the copy from
 * it and then opens the copy in later steps. The snapshotTaken field decides which of the two
 * files gets opened.
 */
#include "run/template_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/prefs_block.h"
#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/ui/sdk_layout_helper.h"
#include "platform/paths.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/run_state.h"
#include "tests/run/page_groups.h"

namespace {

TEST(TemplateDocumentTest, TheTemplatesFolderServesWhileAWorkingCopyIsOpen) {
  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
  doc.document()->SetFile(IDFile::FromUtf8("C:\\jobs\\spring\\catalog.indd"));
  // Starting from "junk" shows that the call really writes the buffer, including when the answer
  // is an empty string.
  char path[64] = "junk";
  VORARunGetDocumentFolder(doc.document(), path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\jobs\\spring");

  RunState& run = GetRunState();
  run.templateFile = IDFile::FromUtf8("C:\\templates\\base.indd");
  // Once tempCopyDocument is valid, the folder comes from templateFile, whichever document is
  // passed and even for null.
  run.tempCopyDocument = doc.Root();
  VORARunGetDocumentFolder(doc.document(), path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\templates");
  VORARunGetDocumentFolder(nullptr, path, sizeof path);
  EXPECT_EQ(std::string(path), "C:\\templates");
  // A folder that does not fit is not cut.
  VORARunGetDocumentFolder(doc.document(), path, 12);
  // "C:\templates" has 12 characters and needs 13 bytes with its terminator, so a size of 12 is
  // one byte short and yields an empty string.
  EXPECT_EQ(std::string(path), "");
  // This test has no fixture to clean up after it, so the reset also keeps its template out of
  // later tests. With no working copy and no document there is no folder to name.
  run = RunState{};
  VORARunGetDocumentFolder(nullptr, path, sizeof path);
  EXPECT_EQ(std::string(path), "");
}

// Gives each test an allocated page map and a C:\jobs folder, and puts the global preferences and
// run state back afterwards.
class WorkingCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = Prefs();
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    // The callback captures this fixture, so TearDown has to unset it before the fixture is
    // destroyed. It keeps the result codes in order and drops the first argument.
    SetNotifyCallerModuleForTesting(
        [this](std::uint8_t, std::int16_t result) { notices_.push_back(result); });
    ASSERT_TRUE(FileUtils::CreateFolderIfNeeded(IDFile::FromUtf8("C:\\jobs"), true));
  }
  void TearDown() override {
    SetNotifyCallerModuleForTesting(nullptr);
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    Prefs() = savedPrefs_;
  }
  host::DocumentList& Documents() { return host::Session::Current()->Documents(); }
  // A saved template of two pages.
  UIDRef SavedTemplate() {
    IDocument* document = Documents().NewDocument({}, 2, kSuppressUI);
    EXPECT_EQ(Documents().SaveDocumentAs(document, IDFile::FromUtf8("C:\\jobs\\base.indd")),
              kSuccess);
    IDataBase* db = document->GetDocumentDataBase();
    return UIDRef(db, db->GetRootUID());
  }
  // Turns a Windows-style path into one that std::filesystem and std::ofstream can use on the
  // machine running the tests.
  static std::string Native(const char* windowsPath) {
    std::string native;
    EXPECT_TRUE(platform::ToNativePath(windowsPath, native));
    return native;
  }

  host::testing::TestSession test_;
  PrefsBlock savedPrefs_;
  std::vector<std::int16_t> notices_;
};

TEST_F(WorkingCopyTest, AStepFindingItsDocumentOpenResetsTheMapAndOpensNothing) {
  host::testing::DocumentBuilder doc(3);
  RunState& run = GetRunState();
  run.outputDocument = doc.Root();
  // Fills the map first, so that the zero counts below prove a reset and not merely an untouched
  // map.
  BuildPageGroups(2, 1);
  const std::int32_t open = Documents().Count();
  // The second pass starts with snapshotTaken already 1, and the open document must still be used
  // in place of a working copy.
  for (int step = 0; step < 2; ++step) {
    ASSERT_EQ(VORAOpenOutputDocument(0), 0);
    EXPECT_EQ(run.pageMapCount + run.pageIndexCount, 0);
    EXPECT_EQ(run.templatePageCount, 3);
    EXPECT_EQ(run.snapshotTaken, 1);
    EXPECT_EQ(run.outputOpenedByStep, 0);
    EXPECT_EQ(Documents().Count(), open);
  }
}

TEST_F(WorkingCopyTest, TheTemplateIsOpenedFirstThenItsWorkingCopyEachStep) {
  RunState& run = GetRunState();
  const UIDRef original = SavedTemplate();
  ASSERT_EQ(VORASetTemplateDocument(&original, 0), 0);
  EXPECT_EQ(run.templateFile.GetUtf8Path(), "C:\\jobs\\base.indd");
  SDKLayoutHelper helper;
  // The template has to be closed here, otherwise the first step would have no reason to open it
  // from templateFile.
  ASSERT_EQ(helper.CloseDocument(original, false, kSuppressUI, false), kSuccess);

  // The first step opens the template and takes its map.
  ASSERT_EQ(VORAOpenOutputDocument(0), 0);
  ASSERT_TRUE(run.outputDocument.IsValid());
  EXPECT_EQ(run.outputOpenedByStep, 1);
  EXPECT_EQ(run.templatePageCount, 2);
  // Preparing the copy writes the file under TempFiles with the template's own name, records its
  // path and saves the page count for later steps.
  ASSERT_EQ(VORAPrepareTemplateCopy(&run.outputDocument, 0), 0);
  EXPECT_EQ(
      run.tempCopyFile.GetUtf8Path(),
      "C:\\Users\\User\\AppData\\Roaming\\Quorvel\\Voltrane Tag Display\\TempFiles\\base.indd");
  EXPECT_TRUE(FileUtils::DoesFileExist(run.tempCopyFile));
  EXPECT_EQ(run.savedTemplatePageCount, 2);
  ASSERT_EQ(helper.CloseDocument(run.outputDocument, false, kSuppressUI, false), kSuccess);
  // Setting snapshotTaken sends the next open to the working copy. The page count is cleared so
  // that the 2 expected afterwards must come from the saved count.
  run.snapshotTaken = 1;
  run.templatePageCount = 0;

  // A later step opens the working copy and starts from the template's map.
  ASSERT_EQ(VORAOpenOutputDocument(0), 0);
  EXPECT_EQ(run.tempCopyDocument, run.outputDocument);
  EXPECT_EQ(run.templatePageCount, 2);
  // A separate reference is passed so that both effects show: the caller's reference and the one
  // in the run state are each invalidated.
  UIDRef closed = run.tempCopyDocument;
  EXPECT_EQ(VORACloseTemplateCopy(&closed, 0), 0);
  EXPECT_FALSE(closed.IsValid());
  EXPECT_FALSE(run.tempCopyDocument.IsValid());
  // Nothing is left to close.
  EXPECT_EQ(VORACloseTemplateCopy(&closed, 0), kTemplateCopyCloseErr);
  EXPECT_EQ(VORACloseTemplateCopy(nullptr, 0), kTemplateCopyCloseErr);
  // Only the template's own save told the waiting module (nothing needed saving: 0).
  EXPECT_EQ(notices_, std::vector<std::int16_t>{0});
}

TEST_F(WorkingCopyTest, DocumentsThatCannotBeOpenedOrSavedAnswerTheirErrors) {
  RunState& run = GetRunState();
  // After the snapshot a missing working copy gives 323, and the map is not restored.
  run.snapshotTaken = 1;
  // No such file is created, so opening the copy has to fail.
  run.tempCopyFile = IDFile::FromUtf8("C:\\jobs\\gone.indd");
  BuildPageGroups(1, 1);
  EXPECT_EQ(VORAOpenOutputDocument(0), kTemplateCopyOpenErr);
  EXPECT_EQ(run.pageMapCount, 1);
  // The flag is set even though the open failed, so a value of 1 does not prove that a document is
  // open.
  EXPECT_EQ(run.outputOpenedByStep, 1);
  // The waiting module hears -1, while the caller gets the specific error code.
  EXPECT_EQ(notices_, std::vector<std::int16_t>{-1});
  // Without a snapshot the template is tried instead. This test has named none, so the error
  // changes to the template's.
  run.snapshotTaken = 0;
  EXPECT_EQ(VORAOpenOutputDocument(0), kTemplateOpenErr);

  // This document has no saved file behind it, so it fails in the same way as a null or invalid
  // reference.
  host::testing::DocumentBuilder doc;
  const UIDRef unsavedRoot = doc.Root();
  const UIDRef* const unsaved = &unsavedRoot;
  const UIDRef none;
  UIDRef out;
  EXPECT_EQ(VORASetTemplateDocument(nullptr, 0), kTemplateSaveErr);
  EXPECT_EQ(VORASetTemplateDocument(&none, 0), kTemplateSaveErr);
  EXPECT_EQ(VORASetTemplateDocument(unsaved, 0), kTemplateSaveErr);
  EXPECT_EQ(VORASaveTemplateCopy(unsaved, 0), kTemplateCopySaveErr);
  EXPECT_EQ(VORASaveTemplateCopy(&none, 0), kTemplateCopySaveErr);
  EXPECT_EQ(VORAOpenTemplateDocument(&out, 0), kTemplateOpenErr);
  EXPECT_EQ(VORAOpenTemplateCopy(&out, 0), kTemplateCopyOpenErr);
  EXPECT_FALSE(out.IsValid());
  // An error passed in is answered untouched.
  EXPECT_EQ(VORASetTemplateDocument(nullptr, 5), 5);
  EXPECT_EQ(VORAOpenTemplateDocument(&out, 5), 5);
  EXPECT_EQ(VORACloseTemplateCopy(&out, 5), 5);
}

TEST_F(WorkingCopyTest, TheDocumentFontsFolderGoesWithTheWorkingCopyWhenAsked) {
  const UIDRef original = SavedTemplate();
  std::filesystem::create_directories(Native("C:\\jobs\\Document Fonts\\sub"));
  // The temporary stream closes at the end of the statement, so the font file is complete on disk
  // before it is copied. It sits in a subfolder to show that the copy goes below the top level.
  std::ofstream(Native("C:\\jobs\\Document Fonts\\sub\\face.otf")) << "font";
  const IDFile copied = IDFile::FromUtf8(
      "C:\\Users\\User\\AppData\\Roaming\\Quorvel\\Voltrane Tag Display\\TempFiles\\"
      "Document Fonts\\sub\\face.otf");
  // Option 0 must come first: the file copied under option 1 stays on disk and would make a later
  // check for its absence fail. Both options answer 0, so the return code does not tell whether a
  // copy was made.
  for (std::uint8_t option : {0, 1}) {
    Prefs().copyDocumentFonts = option;
    EXPECT_EQ(VORACopyDocumentFontsFolder(&original, 0), 0);
    EXPECT_EQ(FileUtils::DoesFileExist(copied), option == 1);
  }
}

}  // namespace
