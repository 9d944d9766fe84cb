/*
 * Drives the code that owns the current DDF through opening the default file, switching to the
 * definitions of another file, resetting, and saving on an idle tick. A test seeds files on a
 * scratch C: drive, calls the manager, and compares the returned error with the definitions in
 * memory and, where it matters, with what is on disk. A change in memory marks the DDF dirty, and
 * IdleSaveDDF(0) later writes it, so the order of those two steps matters in the checks. The DDF
 * list, the current definition, the index-path switch and the last reported save error outlive a
 * single call, so the fixture resets them around each test.
 */
#include "data/ddf_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "data/embedded_ddf.h"
#include "host/resources/string_tables.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ddf_test::Text;

// Gives the text of one definition with a single field, numbered 1, and no sub-records. Results
// can be joined to make a file with several definitions.
std::string Definition(const std::string& name, const std::string& path = "") {
  return ddf_test::DefinitionHead(name, path) + "\t1:\"Zip\" fieldName;\r\n\r\n";
}

class DDFManagerTest : public ddf_test::DefinitionsFixture {
 protected:
  void SetUp() override {
    DefinitionsFixture::SetUp();
    // The scripted answers to the file chooser name this same title.
    test_.session().Strings().Add(MessageKey(kOpenDDFTitleMsg), u"Open a DDF file");
    // With 0 the first definition in name order is selected on opening; with 1 it is the one named
    // Default.
    Prefs().alwaysUseDocumentDef = 0;
    IdleSaveDDF(0);  // forget what an earlier test reported
  }
  void TearDown() override {
    // DisposeDDF moves ownList_ on and leaves it null after the last DDF, which ends the loop
    // below.
    DisposeDDFs(0);
    while (ownList_ != nullptr) DisposeDDF(ownList_, &ownList_, 0);
    SetCurrentRecordDefinition(nullptr);
    // The DDFs are gone, so nothing is written here; the call drops the remembered error, as in
    // SetUp.
    IdleSaveDDF(0);
    // OpenDDF leaves index paths being skipped until the default file is opened again, so a later
    // test would otherwise lose them.
    SetSkipDatabasePath(false);
    DefinitionsFixture::TearDown();
  }

  // A Windows path on drive C: and the file it names on this machine.
  std::string Native(const std::string& windowsPath) const {
    // The drive is cut off and the backslashes are turned: C:\DDFs\notes.txt becomes
    // \DDFs\notes.txt, then the user folder followed by /DDFs/notes.txt. The drive letter is not
    // checked, and substr throws on a path shorter than two characters.
    std::string native = test_.userFolder();
    for (char c : windowsPath.substr(2)) native += c == '\\' ? '/' : c;
    return native;
  }
  // Replaces earlier content. Binary mode keeps the \r\n line ends exactly as given.
  void WriteFile(const std::string& windowsPath, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(Native(windowsPath)).parent_path());
    std::ofstream(Native(windowsPath), std::ios::binary) << text;
  }
  // A file that cannot be opened also gives an empty string.
  std::string ReadFile(const std::string& windowsPath) const {
    std::ifstream in(Native(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string DefaultFile() const { return GetDefaultDDFFile().GetUtf8Path(); }

  // Goes by index until the model answers null past the end; a null DDF gives an empty vector.
  static std::vector<std::string> Names(DDF* ddf) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; ddf != nullptr; ++i) {
      // Set to null in each round, so a call that leaves its out value alone ends the loop too.
      RecordDefinition* definition = nullptr;
      GetListRecordDefinitionAt(ddf->definitions, i, &definition, 0);
      if (definition == nullptr) break;
      names.push_back(Text(definition->body.name));
    }
    return names;
  }
  static void ExpectDefaultSubRecords(const RecordDefinition* definition) {
    // ASSERT_NE leaves only this helper, so the counts below are skipped for a null definition
    // while the calling test goes on.
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(CountSearchCriteria(definition), 1);
    EXPECT_EQ(CountExtractionRecords(definition), 1);
    EXPECT_EQ(CountStyleRecords(definition), 1);
  }
  // The definitions a file holds, read as the manager reads the default file.
  std::vector<std::string> FileNames(const std::string& path) {
    FileRefNum file = kNoFileRef;
    // These checks are EXPECT because gtest allows ASSERT only in functions that return void.
    EXPECT_EQ(FileOpen(path.c_str(), kFilePermRead, &file, nullptr, 0), 0);
    DDF* ddf = nullptr;
    // Loading into ownList_ keeps the manager's list and CurrentDDF() as they were, so file and
    // memory can be compared.
    EXPECT_EQ(LoadDDFFromHandle(PStr("read back"), file, nullptr, &ownList_, &ddf, 0, 0), 0);
    std::vector<std::string> names = Names(ddf);
    if (ddf != nullptr) DisposeDDF(ddf, &ownList_, 0);
    return names;
  }
  std::int16_t OpenDefault(std::string* name = nullptr) {
    // The start value shows that OpenDefaultDDF empties the path itself, also when it fails.
    char path[kDDFPathSize] = "stale";
    Str255 chosen = {};
    const std::int16_t err = OpenDefaultDDF(0, path, chosen, 0);
    EXPECT_STREQ(path, "");
    if (name != nullptr) *name = Text(chosen);
    return err;
  }

  // Head of a list apart from the manager's, used for reading files back.
  DDFList ownList_ = nullptr;
};

// --- The default file -----------------------------------------------------------------------

TEST_F(DDFManagerTest, FirstStartCreatesTheDefaultFileAndTheNextSaveWritesIt) {
  EXPECT_EQ(DefaultFile(),
            R"(C:\Users\User\AppData\Roaming\Quorvel\Voltrane Tag Display\Record Definitions)");
  std::string name;
  EXPECT_EQ(OpenDefault(&name), 0);
  EXPECT_EQ(name, "Default");
  DDF* ddf = CurrentDDF();
  ASSERT_NE(ddf, nullptr);
  EXPECT_EQ(Text(ddf->name), "Record Definitions");
  EXPECT_STREQ(ddf->path, DefaultFile().c_str());
  EXPECT_EQ(Names(ddf), std::vector<std::string>{"Default"});
  ExpectDefaultSubRecords(Find("Default"));
  EXPECT_EQ(CurrentRecordDefinition(), Find("Default"));
  // Creating the file leaves it empty; the Default definition exists only in memory, marked dirty,
  // until the save below writes it.
  EXPECT_EQ(ddf->dirty, 1);
  EXPECT_EQ(ReadFile(DefaultFile()), "");

  EXPECT_EQ(IdleSaveDDF(0), 0);
  EXPECT_EQ(ddf->dirty, 0);
  EXPECT_EQ(FileNames(DefaultFile()), std::vector<std::string>{"Default"});
}

TEST_F(DDFManagerTest, DefaultFileThatIsNoDDFLeavesNoDDFOpen) {
  // The definition's words stand behind 9000 filler bytes, so their mere presence does not make
  // the file a DDF.
  WriteFile(DefaultFile(), std::string(9000, 'x') + "\"Default\" recordDefinition; S signature;");
  EXPECT_EQ(OpenDefault(), kNotADDFErr);
  EXPECT_EQ(CurrentDDF(), nullptr);
  // This address is only compared, never followed. With no DDF open the look-up returns 0 and must
  // leave the marker in place.
  RecordDefinition* untouched = reinterpret_cast<RecordDefinition*>(&ownList_);
  EXPECT_EQ(FindRecordDefinition(PStr("Default"), &untouched, 0), 0);
  EXPECT_EQ(untouched, reinterpret_cast<RecordDefinition*>(&ownList_));
}

TEST_F(DDFManagerTest, TheDefinitionSelectedDependsOnThePreferences) {
  // The file holds B, A, Default, but the list is kept in name order, so "first" means A and not
  // B.
  WriteFile(DefaultFile(), Definition("B") + Definition("A") + Definition("Default"));
  const std::pair<std::uint8_t, const char*> cases[] = {{0, "A"}, {1, "Default"}};
  for (const auto& [alwaysUse, expected] : cases) {
    SCOPED_TRACE(alwaysUse);
    Prefs().alwaysUseDocumentDef = alwaysUse;
    std::string name;
    EXPECT_EQ(OpenDefault(&name), 0);
    EXPECT_EQ(name, expected);
    EXPECT_EQ(Names(CurrentDDF()), (std::vector<std::string>{"A", "B", "Default"}));
    DisposeDDFs(0);
  }
}

TEST_F(DDFManagerTest, RecreateEmptiesTheDefaultFile) {
  WriteFile(DefaultFile(), Definition("B") + Definition("Default"));
  char path[kDDFPathSize];
  Str255 name = {};
  // The leading 1 throws the stored definitions away: B is gone, and the new Default stays in
  // memory while the file is empty.
  EXPECT_EQ(OpenDefaultDDF(1, path, name, 0), 0);
  EXPECT_EQ(Names(CurrentDDF()), std::vector<std::string>{"Default"});
  EXPECT_EQ(ReadFile(DefaultFile()), "");
}

TEST_F(DDFManagerTest, OpeningTheDefaultFileReadsIndexPathsAgain) {
  // Skipping is on beforehand, as it is after OpenDDF. The open must turn it off before it reads
  // the definitions, or the path below would be empty.
  SetSkipDatabasePath(true);
  WriteFile(DefaultFile(), Definition("Default", R"(C:\Data\cust.idx)"));
  EXPECT_EQ(OpenDefault(), 0);
  EXPECT_STREQ(Find("Default")->body.databasePath, R"(C:\Data\cust.idx)");
  EXPECT_FALSE(SkipDatabasePath());
}

// --- OpenDDF --------------------------------------------------------------------------------

TEST_F(DDFManagerTest, OpenDDFTakesTheFilesDefinitionsAndKeepsTheDefault) {
  // Old is there to show that the switch drops every definition but Default.
  WriteFile(DefaultFile(), Definition("Default", R"(C:\Data\default.idx)") + Definition("Old"));
  ASSERT_EQ(OpenDefault(), 0);
  const std::string chosen =
      Definition("Customers", R"(C:\Data\cust.idx)") + Definition("Suppliers");
  WriteFile(R"(C:\DDFs\Catalog.ddf)", chosen);
  const IDFile file = IDFile::FromUtf8(R"(C:\DDFs\Catalog.ddf)");

  // Starting at 7 shows that both zeros are written by OpenDDF.
  std::uint8_t flags[2] = {7, 7};
  Str255 name = {};
  EXPECT_EQ(OpenDDF(flags, name, &file, 0), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(Text(name), "Customers");
  DDF* ddf = CurrentDDF();
  ASSERT_NE(ddf, nullptr);
  // The list is a ring, so a DDF that is its own neighbour is alone: the previous one has been
  // removed.
  EXPECT_EQ(ddf->next, ddf);
  // The chosen file supplies definitions only. Name and path stay those of the default file, so
  // later saves go there and Catalog.ddf keeps its bytes.
  EXPECT_EQ(Text(ddf->name), "Record Definitions");
  EXPECT_STREQ(ddf->path, DefaultFile().c_str());
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"Customers", "Default", "Suppliers"}));
  // Index paths of another DDF file are not taken, and the default definition comes over
  // without its own.
  EXPECT_STREQ(Find("Customers")->body.databasePath, "");
  EXPECT_STREQ(Find("Default")->body.databasePath, "");
  EXPECT_EQ(CountFields(Find("Default")), 1);

  EXPECT_EQ(ReadFile(R"(C:\DDFs\Catalog.ddf)"), chosen);
  EXPECT_EQ(IdleSaveDDF(0), 0);
  EXPECT_EQ(FileNames(DefaultFile()),
            (std::vector<std::string>{"Customers", "Default", "Suppliers"}));

  // Until the default file is opened again, embedded definitions lose their index paths too.
  Handle text = NewHandle(0);
  const std::string embedded = Definition("Embedded", R"(C:\Data\emb.idx)");
  // PtrAndHand appends, so the handle has to start at size zero to hold just this text.
  PtrAndHand(embedded.data(), text, static_cast<std::int32_t>(embedded.size()));
  EXPECT_EQ(ImportRecordDefinition(PStr("Embedded"), PStr("Embedded"), text, 0, 0), 0);
  DisposeHandle(text);
  EXPECT_STREQ(Find("Embedded")->body.databasePath, "");
}

TEST_F(DDFManagerTest, OpenDDFChosenByTheUserOrCancelled) {
  ASSERT_EQ(OpenDefault(), 0);
  ASSERT_EQ(IdleSaveDDF(0), 0);
  WriteFile(R"(C:\DDFs\Catalog.ddf)", Definition("Default") + Definition("Customers"));
  DDF* before = CurrentDDF();

  std::uint8_t flags[2] = {};
  Str255 name = {};
  // With a null file OpenDDF asks the user. Cancelling is no error: the result is 0, and flags[0]
  // becomes 1 to tell the caller that nothing was opened.
  user_.CancelFileChooser("Open a DDF file");
  EXPECT_EQ(OpenDDF(flags, name, nullptr, 0), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(CurrentDDF(), before);
  EXPECT_EQ(Names(before), std::vector<std::string>{"Default"});

  user_.ChooseFile(R"(C:\DDFs\Catalog.ddf)", "Open a DDF file");
  EXPECT_EQ(OpenDDF(flags, name, nullptr, 0), 0);
  EXPECT_EQ(flags[0], 0);
  // The chosen file has its own Default, and the one kept from before must not appear beside it.
  EXPECT_EQ(Names(CurrentDDF()), (std::vector<std::string>{"Customers", "Default"}));
}

TEST_F(DDFManagerTest, OpenDDFOfAFileThatIsNoDDFKeepsTheOldDDFAndReportsIt) {
  WriteFile(DefaultFile(), Definition("Default") + Definition("Old"));
  WriteFile(R"(C:\DDFs\notes.txt)", "just some notes");
  const IDFile file = IDFile::FromUtf8(R"(C:\DDFs\notes.txt)");
  const IDFile missing = IDFile::FromUtf8(R"(C:\DDFs\missing.ddf)");
  for (std::uint8_t alwaysUse : {0, 1}) {
    SCOPED_TRACE(alwaysUse);
    Prefs().alwaysUseDocumentDef = alwaysUse;
    ASSERT_EQ(OpenDefault(), 0);
    DDF* before = CurrentDDF();
    std::uint8_t flags[2] = {};
    Str255 name = {};
    // Unusable content and a file that cannot be opened give different errors, but both leave the
    // old DDF alone in its ring and the default file unchanged.
    EXPECT_EQ(OpenDDF(flags, name, &file, 0), kNotADDFErr);
    EXPECT_EQ(OpenDDF(flags, name, &missing, 0), kDDFFileOpenErr);
    EXPECT_EQ(CurrentDDF(), before);
    EXPECT_EQ(before->next, before);
    EXPECT_EQ(Names(before), (std::vector<std::string>{"Default", "Old"}));
    EXPECT_EQ(FileNames(DefaultFile()), (std::vector<std::string>{"Default", "Old"}));
    DisposeDDFs(0);
  }
}

TEST_F(DDFManagerTest, FailedWriteOfTheSwitchKeepsTheOldDDF) {
  ASSERT_EQ(OpenDefault(), 0);
  DDF* before = CurrentDDF();
  // The current DDF's file is gone: the exchange has nothing to replace.
  std::strcpy(before->path, R"(C:\Gone\Record Definitions)");
  // The folder must exist so that the temporary file can be made and the exchange is the step that
  // fails; without it the error would be kDDFTempCreateErr.
  std::filesystem::create_directories(Native(R"(C:\Gone)"));
  WriteFile(R"(C:\DDFs\Catalog.ddf)", Definition("Customers"));
  const IDFile file = IDFile::FromUtf8(R"(C:\DDFs\Catalog.ddf)");
  std::uint8_t flags[2] = {};
  Str255 name = {};
  EXPECT_EQ(OpenDDF(flags, name, &file, 0), kDDFExchangeErr);
  EXPECT_EQ(CurrentDDF(), before);
  EXPECT_EQ(Names(before), std::vector<std::string>{"Default"});
}

// --- ResetDDF and the default sub-records -------------------------------------------------

TEST_F(DDFManagerTest, ResetLeavesOnlyTheDefaultDefinitionWithItsSubRecords) {
  WriteFile(DefaultFile(), Definition("A") + Definition("B") + Definition("Default"));
  ASSERT_EQ(OpenDefault(), 0);
  EXPECT_EQ(CountExtractionRecords(Find("Default")), 0);
  // Cleared so that the 1 checked below can only come from the reset. The file's Default had no
  // sub-records either, so those are new too.
  CurrentDDF()->dirty = 0;
  SetCurrentDbDefName(PStr("Default"));
  EXPECT_EQ(ResetDDF(0), 0);
  EXPECT_EQ(Names(CurrentDDF()), std::vector<std::string>{"Default"});
  ExpectDefaultSubRecords(Find("Default"));
  EXPECT_EQ(CurrentDDF()->dirty, 1);

  DisposeDDFs(0);
  // With no DDF open a reset succeeds without doing anything, and an incoming error is handed
  // back.
  EXPECT_EQ(ResetDDF(0), 0);
  EXPECT_EQ(ResetDDF(9), 9);
}

TEST_F(DDFManagerTest, DefaultSubRecordsGoToTheFirstDefinition) {
  WriteFile(DefaultFile(), Definition("A", R"(C:\Data\a.idx)") + Definition("Default"));
  ASSERT_EQ(OpenDefault(), 0);
  RecordDefinition* a = Find("A");
  EXPECT_EQ(CountSearchCriteria(a), 0);
  SetCurrentDbDefName(PStr("A"));
  // A is first in name order and receives the sub-records. The call also clears its index path,
  // which loading had kept.
  EXPECT_EQ(EnsureDefaultSubRecords(CurrentDDF(), 1, 0), 0);
  ExpectDefaultSubRecords(a);
  EXPECT_STREQ(a->body.databasePath, "");
  StyleRecord* style = nullptr;
  GetStyleRecordAt(a, 0, &style, 0);
  EXPECT_EQ(Text(style->name), "Default Price");
  EXPECT_EQ(style->checkPrice, 1);
}

// --- The idle tick's save ---------------------------------------------------------------------

TEST_F(DDFManagerTest, AFailingSaveIsReportedOnceForEachNewErrorAndAfterASuccess) {
  ASSERT_EQ(OpenDefault(), 0);
  DDF* ddf = CurrentDDF();
  const std::string folder = R"(C:\Saves)";
  const std::string target = folder + R"(\Record Definitions)";
  // Saves go to ddf->path, so making or removing this folder and file decides which step of the
  // save fails.
  std::strcpy(ddf->path, target.c_str());

  // One idle tick: the error passed in, the value expected back, and the dirty flag afterwards.
  struct Tick {
    const char* step;
    std::int16_t incoming;
    std::int16_t answer;
    std::uint8_t dirtyAfter;
  };
  const auto tick = [&](const Tick& t) {
    SCOPED_TRACE(t.step);
    EXPECT_EQ(IdleSaveDDF(t.incoming), t.answer);
    EXPECT_EQ(ddf->dirty, t.dirtyAfter);
  };
  // No folder: the temporary file cannot be made.
  tick({"first failure", 0, kDDFTempCreateErr, 1});
  // A repeated failure is answered with 0, but dirty stays 1, so the save is tried again on the
  // next tick.
  tick({"same failure again", 0, 0, 1});
  // The passed-in 33 does not replace the remembered error; the next tick still treats the folder
  // failure as already reported.
  tick({"a pending error is passed on untried", 33, 33, 1});
  tick({"still the same failure", 0, 0, 1});
  std::filesystem::create_directories(Native(folder));
  tick({"another error number", 0, kDDFExchangeErr, 1});
  tick({"that one again", 0, 0, 1});
  // An empty target is enough for the exchange to work.
  WriteFile(target, "");
  tick({"the save succeeds", 0, 0, 0});
  tick({"nothing to save", 0, 0, 0});
  std::filesystem::remove_all(Native(folder));
  // The successful save cleared the flag, and a clean DDF is not written, so it is set by hand.
  ddf->dirty = 1;
  tick({"after a success the old error counts again", 0, kDDFTempCreateErr, 1});
}

}  // namespace
