/*
 * Checks how an asset name or URL is turned into a file path, and how the lookup uses folders,
 * document, asset table and HTTP cache. Most tests go through Locate, which wraps VORALocateAsset
 * and gathers its outputs in an Answer to compare with files that Put has written. The
 * preferences, engine globals and asset table are process-wide, so the fixture sets them before a
 * test and puts them back after it. HttpAssetTest builds on that fixture with a fake transfer
 * module that records requests and plays back a chosen outcome. The later tests cover folder
 * search, 2D barcodes, module link data and the place preference, again with fakes or hooks in
 * place of modules.
 */
#include "run/asset_location.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "reports/asset_table.h"
#include "tests/core/pstr.h"

namespace fs = std::filesystem;

namespace {

// A tree on drive C: with the document in C:\docs, the open data file in C:\data, a caller
// folder and two search folders.
class AssetLocationTest : public ::testing::Test {
 protected:
  // Starts from a known state: every folder preference off, no search folder, HTTP off and an
  // empty asset table. A test then switches on just what it needs. The old preferences and data
  // file path are copied first, because the following lines overwrite the shared ones.
  void SetUp() override {
    saved_ = Prefs();
    PrefsBlock& prefs = Prefs();
    prefs.SearchDocumentFolder = 0;
    prefs.SearchDataFolder = 0;
    prefs.SearchSubfolders = 0;
    prefs.HttpAssetsEnabled = 0;
    for (auto& folder : prefs.AssetSearchFolders) folder[0] = 0;
    std::strcpy(savedDataFile_, Globals().currentDataFilePath);
    std::strcpy(Globals().currentDataFilePath, "C:\\data\\records.txt");
    doc_.document()->SetFile(IDFile::FromUtf8("C:\\docs\\job.indd"));
    ClearAssetTable();
  }
  // Undoes SetUp in the shared globals. The product mode is set to a fixed value instead of a
  // saved one, since SetUp does not record it and a test may have switched to pricing mode.
  void TearDown() override {
    ClearAssetTable();
    Prefs() = saved_;
    std::strcpy(Globals().currentDataFilePath, savedDataFile_);
    Globals().productMode = kProductModeVariableData;
  }

  // Writes a file at the Windows path below C:.
  void Put(const std::string& windowsPath, const std::string& content = "x") {
    // A failed ASSERT in this helper leaves the helper, not the calling test, so a bad path is
    // reported here while the test runs on without its file.
    std::string native;
    ASSERT_TRUE(platform::ToNativePath(windowsPath, native));
    fs::create_directories(fs::path(native).parent_path());
    std::ofstream(native, std::ios::binary) << content;
  }
  void Remove(const std::string& windowsPath) {
    std::string native;
    ASSERT_TRUE(platform::ToNativePath(windowsPath, native));
    fs::remove(native);
  }
  // The names in a folder below C:.
  std::vector<std::string> List(const std::string& windowsFolder) {
    std::string native;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
    // vector.
    EXPECT_TRUE(platform::ToNativePath(windowsFolder, native));
    std::vector<std::string> names;
    // With an error code the iterator of a missing folder equals the end iterator instead of
    // throwing. A folder that was never made therefore lists as empty, which the cache tests rely
    // on.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(native, ec)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Outputs of one lookup. The 0xEE starting values are neither 0 nor 1 nor an index that the
  // tests expect, so an output that the call left unwritten shows up in a comparison.
  struct Answer {
    EngineErrorWord err = 0;
    std::string path;
    std::string name;  // the name buffer afterwards
    std::uint8_t found = 0xEE;
    std::uint32_t kind = 0xEE;
    std::uint32_t index = 0xEE;
    HttpTransferStatus status;
  };
  // Runs one lookup with a UTF-8 name and no incoming error. By default it bypasses the asset
  // table, refuses master spreads, leaves the caller's subfolders out and fetches URLs with mode
  // 1, so a test spells out just the arguments it varies.
  Answer Locate(const std::string& name, std::uint8_t useTable = 0, std::uint8_t kindOverride = 0,
                const char* callerFolder = "C:\\caller", std::uint8_t callerSubfolders = 0,
                std::uint8_t masters = 0, std::int32_t httpMode = 1, bool withDatabase = true) {
    Answer answer;
    std::vector<char> buffer(kAssetNameSize, 0);
    // Copies the terminator too if there is room. A name of exactly kAssetNameSize bytes fills the
    // buffer and gets none, which is how a test hands over an unterminated name.
    std::memcpy(buffer.data(), name.c_str(), std::min(name.size() + 1, buffer.size()));
    // The marker text survives when the call returns without writing a path, so "unset" in
    // Answer::path means the result was not touched.
    char result[kAssetNameSize] = "unset";
    answer.err =
        VORALocateAsset(withDatabase ? doc_.database() : nullptr, buffer.data(), kAssetNameUtf8,
                        callerFolder, callerSubfolders, masters, useTable, kindOverride, httpMode,
                        result, &answer.found, &answer.kind, &answer.status, &answer.index, 0);
    answer.path = result;
    // The name buffer is both input and output, as "./" names are expanded in place. The bounded
    // length keeps this read inside the buffer even when no terminator is there.
    answer.name = std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return answer;
  }

  // Members are constructed in this order and destroyed in reverse, so the session exists before
  // the document is built and outlives it.
  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
  PrefsBlock saved_;
  char savedDataFile_[kEnginePathSize] = {};
};

TEST_F(AssetLocationTest, FoldersAreSearchedInTheirOrderAndTheFirstHitWins) {
  // Entry 0 stays empty from SetUp, and the hits in entries 1 and 2 show that an empty entry does
  // not end the search.
  std::strcpy(Prefs().AssetSearchFolders[1], "C:\\search1");
  std::strcpy(Prefs().AssetSearchFolders[2], "C:\\search2");
  struct Case {
    const char* label;
    std::vector<std::string> holders;  // folders holding a.png
    std::uint8_t documentFolder, dataFolder, subfolders, callerSubfolders;
    const char* expected;  // empty: not found
  };
  const Case cases[] = {
      {"document folder first",
       {"C:\\docs", "C:\\data", "C:\\caller", "C:\\search1"},
       1,
       1,
       0,
       0,
       "C:\\docs\\a.png"},
      {"document folder off",
       {"C:\\docs", "C:\\data", "C:\\caller"},
       0,
       1,
       0,
       0,
       "C:\\data\\a.png"},
      {"data folder before the caller's",
       {"C:\\data", "C:\\caller"},
       1,
       1,
       0,
       0,
       "C:\\data\\a.png"},
      {"both off: the caller's",
       {"C:\\docs", "C:\\data", "C:\\caller"},
       0,
       0,
       0,
       0,
       "C:\\caller\\a.png"},
      {"search folders in table order",
       {"C:\\search2", "C:\\search1"},
       1,
       1,
       0,
       0,
       "C:\\search1\\a.png"},
      {"the second search folder", {"C:\\search2"}, 1, 1, 0, 0, "C:\\search2\\a.png"},
      {"subfolders not asked", {"C:\\docs\\sub"}, 1, 0, 0, 0, ""},
      {"subfolders asked", {"C:\\docs\\sub\\deeper"}, 1, 0, 1, 0, "C:\\docs\\sub\\deeper\\a.png"},
      {"a search folder's subfolder", {"C:\\search1\\x"}, 0, 0, 1, 0, "C:\\search1\\x\\a.png"},
      {"the caller's subfolders by its own flag",
       {"C:\\caller\\in"},
       0,
       0,
       0,
       1,
       "C:\\caller\\in\\a.png"},
      {"the caller's subfolders not by the preference", {"C:\\caller\\in"}, 0, 0, 1, 0, ""},
      {"nowhere", {}, 1, 1, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string native;
    ASSERT_TRUE(platform::ToNativePath("C:\\", native));
    // All five folders are removed before each case, as files of the case before would otherwise
    // still be found. The lookups also run without the asset table, so no earlier answer for a.png
    // is remembered.
    for (const char* top : {"docs", "data", "caller", "search1", "search2"}) {
      fs::remove_all(fs::path(native) / top);
    }
    for (const std::string& folder : c.holders) Put(folder + "\\a.png");
    Prefs().SearchDocumentFolder = c.documentFolder;
    Prefs().SearchDataFolder = c.dataFolder;
    Prefs().SearchSubfolders = c.subfolders;
    const Answer answer = Locate("a.png", 0, 0, "C:\\caller", c.callerSubfolders);
    EXPECT_EQ(answer.err, 0);
    EXPECT_EQ(answer.found, c.expected[0] != 0 ? 1 : 0);
    // A miss hands the name back as the path. Callers have to look at the found flag, not at
    // whether the path is empty.
    EXPECT_EQ(answer.path, c.expected[0] != 0 ? std::string(c.expected) : "a.png");
  }
}

TEST_F(AssetLocationTest, NamesAreNormalisedBeforeTheSearch) {
  // Subfolders stay off, so the copy in C:\docs\art can be reached through "./art/logo.png" but
  // not through a plain search for logo.png, which gives the copy in C:\docs.
  Prefs().SearchDocumentFolder = 1;
  Put("C:\\docs\\logo.png");
  Put("C:\\docs\\art\\logo.png");
  Put("C:\\docs\\Job.INDD");
  Put("C:\\elsewhere\\x.gp");

  // Only the file name of a relative name is searched.
  Answer answer = Locate("images\\logo.png");
  EXPECT_EQ(answer.path, "C:\\docs\\logo.png");
  EXPECT_EQ(answer.kind, kAssetKindFile);

  // "./" is the document's folder, written back into the caller's name.
  answer = Locate("./art/logo.png");
  EXPECT_EQ(answer.found, 1);
  EXPECT_EQ(answer.path, "C:\\docs\\art\\logo.png");
  EXPECT_EQ(answer.name, "C:\\docs\\art\\logo.png");

  // A POSIX path, and a drive path as it is.
  answer = Locate("/C/elsewhere/x.gp");
  EXPECT_EQ(answer.path, "C:\\elsewhere\\x.gp");
  EXPECT_EQ(answer.kind, kAssetKindDocument);
  answer = Locate("C:\\elsewhere\\x.gp", 0, 1);
  EXPECT_EQ(answer.kind, kAssetKindForced);
  answer = Locate("C:\\elsewhere\\missing.gp");
  EXPECT_EQ(answer.found, 0);
  EXPECT_EQ(answer.path, "C:\\elsewhere\\missing.gp");

  // A name in the platform's encoding is searched by its UTF-8 and written back as it came.
  Put("C:\\docs\\Caf\xC3\xA9.png");
  {
    // Encoding 0 marks the name as platform text, where byte E9 is the letter that UTF-8 writes as
    // C3 A9. The result path comes back in UTF-8, while the name buffer is expanded in its own
    // encoding.
    char platformName[kAssetNameSize] = "./Caf\xE9.png";
    char result[kAssetNameSize];
    std::uint8_t found = 0;
    EXPECT_EQ(VORALocateAsset(doc_.database(), platformName, 0, "C:\\caller", 0, 0, 1, 0, 1, result,
                              &found, nullptr, nullptr, nullptr, 0),
              0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::string(result), "C:\\docs\\Caf\xC3\xA9.png");
    EXPECT_EQ(std::string(platformName), "C:\\docs\\Caf\xE9.png");
    // The record is filed under the name as the caller first gave it, "./" included, not under the
    // expanded path that now stands in the buffer.
    EXPECT_TRUE(FindAssetRecord("./Caf\xE9.png", result, 0, nullptr, nullptr, nullptr));
  }

  // Documents and group pictures by their extension in any case, unless the caller forces
  // the kind.
  EXPECT_EQ(Locate("Job.INDD").kind, kAssetKindDocument);
  EXPECT_EQ(Locate("Job.INDD", 0, 1).kind, kAssetKindForced);

  // A master spread's name, exactly, when the caller accepts them and no file has it.
  InterfacePtr<IMasterSpread> master = InstantiateUID<IMasterSpread>(doc_.MasterSpread(0));
  ASSERT_TRUE(master);
  const std::string name = master->GetName().GetUtf8String();
  answer = Locate(name, 0, 0, "C:\\caller", 0, 1);
  EXPECT_EQ(answer.found, 1);
  EXPECT_EQ(answer.kind, kAssetKindMasterSpread);
  EXPECT_EQ(answer.path, name);
  // The same name without the master spread flag is searched as a file name alone, and no file has
  // it.
  EXPECT_EQ(Locate(name).found, 0);
  std::string lower = name;
  // Setting bit 0x20 turns an ASCII capital into its small letter, 0x41 into 0x61. The check needs
  // a master name that begins with a capital, since a small letter would stay as it is and still
  // match.
  lower[0] = static_cast<char>(lower[0] | 0x20);
  EXPECT_EQ(Locate(lower, 0, 0, "C:\\caller", 0, 1).found, 0);
}

TEST_F(AssetLocationTest, NamesThatDoNotFitAreNotFoundAndNeverCut) {
  Prefs().SearchDocumentFolder = 1;
  // The expansion of "./" would pass the buffer: the name stays as it came.
  const std::string rest(kAssetNameSize - 4, 'a');
  const Answer expanded = Locate("./" + rest, 1);
  EXPECT_EQ(expanded.found, 0);
  EXPECT_EQ(expanded.name, "./" + rest);
  EXPECT_EQ(expanded.path, "./" + rest);
  // A name that fills its buffer without a terminator is not read past it.
  const Answer whole = Locate(std::string(kAssetNameSize, 'b'), 1);
  EXPECT_EQ(whole.found, 0);
  // The marker is still there: for an unterminated name the call reports a miss and writes no
  // path, unlike an ordinary miss, which returns the name.
  EXPECT_EQ(whole.path, "unset");
  // Without a document there is no folder for "./": nothing is taken from a drive's root.
  EXPECT_EQ(Locate("./etc/passwd", 0, 0, "C:\\caller", 0, 0, 1, false).found, 0);
}

TEST_F(AssetLocationTest, TheAssetTableRemembersHitsAndMisses) {
  Prefs().SearchDocumentFolder = 1;
  Put("C:\\docs\\a.png");
  const Answer first = Locate("a.png", 1);
  EXPECT_EQ(first.found, 1);
  EXPECT_EQ(first.index, 0u);
  // With the file gone, a hit can come from the table alone. The entry is not checked against the
  // disk, so a remembered path may name a file that no longer exists.
  Remove("C:\\docs\\a.png");
  // Remembered: found without searching, in any case of the name.
  const Answer again = Locate("A.PNG", 1);
  EXPECT_EQ(again.found, 1);
  EXPECT_EQ(again.path, "C:\\docs\\a.png");
  EXPECT_EQ(again.index, 0u);
  EXPECT_EQ(Locate("a.png").found, 0);  // without the table the search runs

  const Answer miss = Locate("b.png", 1);
  EXPECT_EQ(miss.found, 0);
  // A miss takes a table entry as well and gets the next index, here 1 after the hit at 0.
  EXPECT_EQ(miss.index, 1u);
  Put("C:\\docs\\b.png");
  EXPECT_EQ(Locate("b.png", 1).found, 0);  // remembered as missing
  EXPECT_EQ(Locate("b.png").found, 1);
  EXPECT_EQ(AssetRecordCount(), 2u);
  std::uint32_t found = 0;
  std::uint32_t missing = 0;
  CountAssets(&found, &missing);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(missing, 1u);

  // In pricing mode the table is neither read nor filled.
  Globals().productMode = kProductModePricing;
  // The table still holds b.png as missing, yet the file on disk is found, so the entry was not
  // read. The miss of c.png then leaves the count at 2, so nothing was added.
  EXPECT_EQ(Locate("b.png", 1).found, 1);
  EXPECT_EQ(Locate("c.png", 1).found, 0);
  EXPECT_EQ(AssetRecordCount(), 2u);
}

TEST_F(AssetLocationTest, ErrorsAndMissingArgumentsAnswerAtOnce) {
  char name[kAssetNameSize] = "a.png";
  char result[kAssetNameSize] = "unset";
  // 7 is neither of the flag's two answers and shows whether a call wrote it. An incoming error,
  // 42 here, is returned unchanged and leaves the flag alone.
  std::uint8_t found = 7;
  EXPECT_EQ(VORALocateAsset(nullptr, name, 1, "C:\\caller", 0, 0, 1, 0, 1, result, &found, nullptr,
                            nullptr, nullptr, 42),
            42);
  EXPECT_EQ(found, 7);
  EXPECT_EQ(VORALocateAsset(nullptr, name, 1, nullptr, 0, 0, 1, 0, 1, result, &found, nullptr,
                            nullptr, nullptr, 0),
            0);
  // The table was asked for in both calls, but an early return leaves no entry behind, not even
  // one for a miss.
  EXPECT_EQ(AssetRecordCount(), 0u);
  // An empty name is no error. It returns 0 and, unlike the call with an incoming error, writes
  // the flag as not found.
  name[0] = 0;
  EXPECT_EQ(VORALocateAsset(nullptr, name, 1, "C:\\caller", 0, 0, 1, 0, 1, result, &found, nullptr,
                            nullptr, nullptr, 0),
            0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(AssetRecordCount(), 0u);
}

TEST_F(AssetLocationTest, TheFolderOfADocumentFitsOrIsEmpty) {
  char folder[16] = "unset";
  VORAGetDatabaseFolder(doc_.database(), folder, sizeof folder);
  EXPECT_EQ(std::string(folder), "C:\\docs");
  VORAGetDatabaseFolder(doc_.database(), folder, 7);  // "C:\docs" needs 8 bytes
  EXPECT_EQ(folder[0], 0);
  // The marker is written again before each call, so that an empty string afterwards comes from
  // that call and not from the one before.
  std::strcpy(folder, "unset");
  VORAGetDatabaseFolder(nullptr, folder, sizeof folder);
  EXPECT_EQ(folder[0], 0);
  // An empty IDFile gives the document no file, as with one that was never saved, and so it has no
  // folder either.
  doc_.document()->SetFile(IDFile());
  std::strcpy(folder, "unset");
  VORAGetDatabaseFolder(doc_.database(), folder, sizeof folder);
  EXPECT_EQ(folder[0], 0);
}

TEST(HttpCacheNameTest, UserInformationAndUnsafeCharactersStayOut) {
  struct Case {
    const char* url;
    const char* name;
  };
  const Case cases[] = {
      {"http://s/img/a.jpg", "http---s-img-a.jpg"},
      {"http://ann:secret@s/img/a.jpg", "http---s-img-a.jpg"},
      {"https://ann@s:8080/a.jpg", "https---s-8080-a.jpg"},
      {"http://s/a@b.jpg", "http---s-a@b.jpg"},  // an '@' of the path is no user information
      {"http://a@b@s/x", "http---s-x"},
      {"http://ann:pw@s", "http---s"},
      {"http://s/q?x=\"1\"&y=<2>|*", "http---s-q_x=_1_&y=_2___"},
      {"http://s/dir/", "http---s-dir-"},
      {"http://s/name.", "http---s-name_"},
      {"HTTP://S/Caf\xC3\xA9.png", "HTTP---S-Caf\xC3\xA9.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string name;
    ASSERT_TRUE(MakeHttpCacheName(c.url, &name));
    EXPECT_EQ(name, c.name);
  }
  // The name would be 9 + 300 = 309 characters, more than common file systems allow for one name.
  // The call answers false and leaves the output string as it was.
  std::string name = "kept";
  EXPECT_FALSE(MakeHttpCacheName("http://s/" + std::string(300, 'a'), &name));
  EXPECT_EQ(name, "kept");
}

TEST(UrlTest, TheSchemeIsComparedWithoutCaseAndBlanksAreEncoded) {
  // There is no fixture here to restore the shared preferences, so the test does it by hand. The
  // checks in between are EXPECTs, which do not return early and skip the restoring line.
  PrefsBlock saved = Prefs();
  Prefs().HttpAssetsEnabled = 1;
  EXPECT_EQ(VORAIsUrl(PMString("HTTP://s/a.jpg"), 0), 1);
  // The scheme and its colon are enough; no slashes are needed. "http" without the colon is not
  // taken as a URL.
  EXPECT_EQ(VORAIsUrl(PMString("https:x"), 0), 1);
  EXPECT_EQ(VORAIsUrl(PMString("ftp://s/a.jpg"), 0), 0);
  EXPECT_EQ(VORAIsUrl(PMString("http"), 0), 0);
  Prefs().HttpAssetsEnabled = 0;
  EXPECT_EQ(VORAIsUrl(PMString("http://s/a.jpg"), 0), 0);
  // A second argument of 1 makes the answer independent of the preference that has just been
  // switched off.
  EXPECT_EQ(VORAIsUrl(PMString("http://s/a.jpg"), 1), 1);
  Prefs() = saved;

  std::string encoded;
  // Blanks are replaced and nothing else: the four blanks become %20 each, while the %20 already
  // in the text is kept and not turned into %2520. An already encoded URL therefore passes through
  // unchanged.
  EXPECT_EQ(VORAUrlEncode("a b  c %20", 10, &encoded, 0), 0);
  EXPECT_EQ(encoded, "a%20b%20%20c%20%20");
  EXPECT_EQ(VORAUrlEncode("a b", 3, &encoded, 9), 9);
}

// The transfer module stands in with a fake that answers as the test says and writes what
// it is told into the target it is given.
class HttpAssetTest : public AssetLocationTest {
 protected:
  // The base SetUp has to run first, because it switches HTTP assets off and would undo the
  // preference set here.
  void SetUp() override {
    AssetLocationTest::SetUp();
    Prefs().HttpAssetsEnabled = 1;
    module_ = &modules_.Install(ModuleInterfaceID(kModuleHttpTransfer));
    // The handler reads URL, target and mode through the slots and answers through the error, text
    // and status slots. It captures the fixture, whose member modules_ holds the handler and so
    // does not outlive it.
    module_->On(kHttpTransferOpFetchUrl, [this](ModuleMessage& message) {
      auto& arguments = *static_cast<ModuleArgumentBlock*>(message.extra);
      urls_.push_back(static_cast<const char*>(arguments.slots[kHttpTransferUrlSlot].pointer));
      targets_.push_back(
          static_cast<const char*>(arguments.slots[kHttpTransferTargetSlot].pointer));
      downloads_.push_back(
          *static_cast<std::int32_t*>(arguments.slots[kHttpTransferModeSlot].pointer));
      // Writing does not depend on the outcome, so a failing transfer leaves a partial or error
      // body in the target, and the code under test has to remove it.
      if (write_) Put(targets_.back(), body_);
      *static_cast<std::int32_t*>(arguments.slots[kHttpTransferErrorSlot].pointer) = errorNumber_;
      std::strcpy(static_cast<char*>(arguments.slots[kHttpTransferTextSlot].pointer),
                  errorText_.c_str());
      *static_cast<std::int32_t*>(arguments.slots[kHttpTransferStatusSlot].pointer) = status_;
      // The module call itself succeeds even when the transfer fails; the failure travels in the
      // slots filled above.
      return 0;
    });
  }

  // The base part of the object is built first, so session_ already exists when this initializer
  // uses it.
  host::testing::FakeModules modules_{session_.session()};
  host::testing::FakeModule* module_ = nullptr;
  std::vector<std::string> urls_;
  std::vector<std::string> targets_;
  std::vector<std::int32_t> downloads_;
  bool write_ = true;
  std::string body_ = "picture";
  std::int32_t errorNumber_ = 0;
  std::string errorText_;
  std::int32_t status_ = 200;
};

TEST_F(HttpAssetTest, TheTransferOutcomeDecidesWhatIsCached) {
  struct Case {
    const char* label;
    std::int32_t errorNumber;
    const char* errorText;
    std::int32_t status;
    const char* statusText;
    std::int32_t code;
  };
  const Case cases[] = {
      {"200", 0, "", 200, "HTTP STATUS: OK", 200},
      {"404 with a body", 0, "", 404, "HTTP STATUS: Error 404", 404},
      {"a transfer error after part of the file", 28, "Operation timed out", 200,
       "cURL ERROR: 28 - Operation timed out", 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one URL. Without emptying the table and removing the cached file, the second
    // case would be answered from the first and send no request.
    ClearAssetTable();
    urls_.clear();
    std::string native;
    ASSERT_TRUE(platform::ToNativePath("C:\\docs", native));
    fs::remove_all(native);
    errorNumber_ = c.errorNumber;
    errorText_ = c.errorText;
    status_ = c.status;

    const Answer answer = Locate("http://s/img/a b.jpg", 1);
    EXPECT_EQ(answer.err, 0);
    ASSERT_EQ(urls_.size(), 1u);
    // The blank is encoded in the request only. The cache name is made from the URL as given and
    // keeps its blank.
    EXPECT_EQ(urls_[0], "http://s/img/a%20b.jpg");
    EXPECT_EQ(downloads_.back(), 0);
    // The module writes beside the cache file, never into it.
    EXPECT_EQ(targets_.back().rfind("C:\\docs\\HTTP-ASSETS\\", 0), 0u) << targets_.back();
    EXPECT_NE(targets_.back(), "C:\\docs\\HTTP-ASSETS\\http---s-img-a b.jpg");
    EXPECT_EQ(answer.status.data.GetUtf8String(), c.statusText);
    // One field carries two kinds of number: the HTTP status after a completed transfer, or the
    // transfer's error number if there is one. In the third case 28 wins over the status 200.
    EXPECT_EQ(answer.status.sourceKind, c.code);
    const bool ok = c.status == 200 && c.errorNumber == 0;
    EXPECT_EQ(answer.found, ok ? 1 : 0);
    const std::vector<std::string> cached = List("C:\\docs\\HTTP-ASSETS");
    if (ok) {
      EXPECT_EQ(answer.path, "C:\\docs\\HTTP-ASSETS\\http---s-img-a b.jpg");
      EXPECT_EQ(cached, std::vector<std::string>{"http---s-img-a b.jpg"});
    } else {
      // The streamed text is evaluated only when the check fails, which means that the list has an
      // entry, so front() is not called on an empty list.
      EXPECT_TRUE(cached.empty()) << cached.front();
    }
    // The table keeps the answer: a failed URL is not asked again, a fetched one not
    // fetched again.
    const Answer again = Locate("http://s/img/a b.jpg", 1);
    EXPECT_EQ(urls_.size(), 1u);
    EXPECT_EQ(again.found, ok ? 1 : 0);
    char path[kAssetPathSize];
    AssetSourceInfo recorded;
    ASSERT_TRUE(
        FindAssetRecord("http://s/img/a b.jpg", path, kAssetNameUtf8, nullptr, &recorded, nullptr));
    // A failed URL is recorded with an empty path and keeps its status text, so the reason can
    // still be read without another request.
    EXPECT_EQ(std::string(path), ok ? answer.path : "");
    EXPECT_EQ(recorded.data.GetUtf8String(), c.statusText);
  }
}

TEST_F(HttpAssetTest, AFileInTheCacheIsTakenWithoutATransfer) {
  Put("C:\\docs\\HTTP-ASSETS\\http---s-a.jpg");
  const Answer answer = Locate("http://s/a.jpg");
  EXPECT_TRUE(urls_.empty());
  EXPECT_EQ(answer.found, 1);
  EXPECT_EQ(answer.path, "C:\\docs\\HTTP-ASSETS\\http---s-a.jpg");
}

TEST_F(HttpAssetTest, UnsafeUrlsAreNeverSentAndFailAsRecords) {
  // Control characters are refused before the module is called. A carriage return and line feed
  // inside a URL could otherwise start a new header line in the request.
  const std::string refused[] = {
      "http://s/a.jpg\r\nHost: elsewhere",
      std::string("http://s/a\x01.jpg"),
      std::string("http://s/a\x7F.jpg"),
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url.substr(0, 40));
    const Answer answer = Locate(url, 1);
    EXPECT_EQ(answer.err, 0);
    EXPECT_EQ(answer.found, 0);
    EXPECT_EQ(answer.status.sourceKind, kHttpTransferUrlRefused);
    EXPECT_EQ(answer.status.data.GetUtf8String(), "cURL ERROR: 3 - URL refused");
    char path[kAssetPathSize] = "unset";
    EXPECT_TRUE(FindAssetRecord(url.c_str(), path, kAssetNameUtf8, nullptr, nullptr, nullptr));
    EXPECT_EQ(path[0], 0);
  }
  // A URL that does not fit with its terminator, straight to the transfer.
  HttpTransferStatus status;
  const std::string longUrl = "http://s/" + std::string(kAssetNameSize - 9, 'a');
  EXPECT_EQ(VORAHttpGetToFile(longUrl.c_str(), IDFile::FromUtf8("C:\\docs\\x"), 0, 1, nullptr,
                              &status, 0),
            0);
  EXPECT_EQ(status.sourceKind, kHttpTransferUrlRefused);
  // The status record names the intended target even though nothing was sent or written.
  EXPECT_EQ(status.file.GetUtf8Path(), "C:\\docs\\x");
  // A name that the file system cannot hold fails as a transfer error, unsent.
  const Answer longName = Locate("http://s/" + std::string(300, 'n'), 1);
  EXPECT_EQ(longName.found, 0);
  EXPECT_EQ(longName.status.sourceKind, kHttpTransferWriteFailed);
  // Checked at the end, this covers all the lookups above: none of them reached the module.
  EXPECT_TRUE(urls_.empty());
}

TEST_F(HttpAssetTest, UserInformationIsSentButNotKeptInTheCacheName) {
  const Answer answer = Locate("http://ann:secret@s/img/a.jpg");
  ASSERT_EQ(urls_.size(), 1u);
  // The server needs the login, so the request keeps it, while the file name on disk must not
  // reveal it.
  EXPECT_EQ(urls_[0], "http://ann:secret@s/img/a.jpg");
  EXPECT_EQ(answer.path, "C:\\docs\\HTTP-ASSETS\\http---s-img-a.jpg");
  for (const std::string& name : List("C:\\docs\\HTTP-ASSETS")) {
    EXPECT_EQ(name.find("secret"), std::string::npos);
    EXPECT_EQ(name.find("ann"), std::string::npos);
  }
}

TEST_F(HttpAssetTest, ModesAndFoldersOfTheFetch) {
  // Mode 0 asks without a download: nothing is cached and no path comes back.
  write_ = false;
  Answer answer = Locate("http://s/a.jpg", 1, 0, "C:\\caller", 0, 0, 0);
  ASSERT_EQ(downloads_.size(), 1u);
  EXPECT_EQ(downloads_[0], -1);
  EXPECT_EQ(answer.found, 0);
  EXPECT_EQ(answer.status.sourceKind, 200);
  EXPECT_FALSE(platform::IsFolder("C:\\docs\\HTTP-ASSETS"));  // no folder is made for it

  // The mode that leaves URLs alone takes the name as a file name.
  answer =
      Locate("http://s/b.jpg", 0, 0, "C:\\caller", 0, 0, static_cast<std::int32_t>(kHttpModeNone));
  EXPECT_EQ(downloads_.size(), 1u);
  EXPECT_EQ(answer.found, 0);

  // Without a document the cache lies in the work folder "TempFiles".
  write_ = true;
  answer = Locate("http://s/c.jpg", 0, 0, "C:\\caller", 0, 0, 1, false);
  EXPECT_EQ(answer.found, 1);
  EXPECT_NE(answer.path.find("\\TempFiles\\HTTP-ASSETS\\http---s-c.jpg"), std::string::npos)
      << answer.path;

  // Without the transfer module nothing is written and nothing is found.
  modules_.Uninstall(ModuleInterfaceID(kModuleHttpTransfer));
  answer = Locate("http://s/d.jpg");
  EXPECT_EQ(answer.found, 0);
  EXPECT_TRUE(List("C:\\docs\\HTTP-ASSETS").empty());

  // ftp: is no URL.
  EXPECT_EQ(Locate("ftp://s/e.jpg").path, "ftp://s/e.jpg");
}

TEST_F(HttpAssetTest, AFailedTransferLeavesNoFileEvenWithoutAStatusRecord) {
  status_ = 500;
  char path[kAssetNameSize] = "unset";
  EXPECT_EQ(
      VORAHttpGetToFile("http://s/a.jpg", IDFile::FromUtf8("C:\\docs\\HTTP-ASSETS\\http---s-a.jpg"),
                        0, 1, path, nullptr, 0),
      0);
  // Path and file are cleared on failure even when the caller passes no status record, so an empty
  // path is then the sign that the transfer failed.
  EXPECT_EQ(path[0], 0);
  EXPECT_TRUE(List("C:\\docs\\HTTP-ASSETS").empty());
  EXPECT_EQ(VORAHttpGetToFile("http://s/a.jpg", IDFile(), 0, 1, path, nullptr, 5), 5);
}

TEST(FindFileInFolderTest, SubfoldersAreTriedDepthFirstAndLinksAreNotFollowed) {
  host::testing::TestSession session;
  // The session's user folder stands for drive C:, so this native folder is searched below as
  // C:\tree.
  const std::string root = session.userFolder() + "/tree";
  fs::create_directories(root + "/a/b");
  fs::create_directories(root + "/outside");
  std::ofstream(root + "/a/b/f.png") << "x";
  std::ofstream(root + "/outside/g.png") << "x";
  fs::create_directory_symlink(root + "/outside", root + "/a/link");
  IDFile file;
  std::uint16_t found = 9;
  EXPECT_EQ(VORAFindFileInFolder(PMString("f.png"), "C:\\tree", 0, &file, &found), 0);
  EXPECT_EQ(found, 0);
  VORAFindFileInFolder(PMString("f.png"), "C:\\tree", 1, &file, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(file.GetUtf8Path(), "C:\\tree\\a\\b\\f.png");
  // The search starts in C:\tree\a because from there g.png can be reached only through the link.
  // From C:\tree it would be found directly in the folder "outside".
  VORAFindFileInFolder(PMString("g.png"), "C:\\tree\\a", 1, &file, &found);
  EXPECT_EQ(found, 0);
  VORAFindFileInFolder(PMString("f.png"), "C:\\missing", 1, &file, &found);
  EXPECT_EQ(found, 0);
}

TEST(AssetLocation2DBarcodeTest, NoItemIsA2DBarcodeUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 0), 0);
  std::int32_t passed = -1;
  SetIs2DBarcodeItemForTesting([&](const UIDRef& asked, std::int32_t passThrough) {
    passed = passThrough;
    return static_cast<std::uint8_t>(asked.GetUID() == UID{5} ? 1 : 0);
  });
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 4), 1);
  EXPECT_EQ(passed, 4);
  // The hook refers to the local variable passed and is kept outside this test, so it has to be
  // removed before the test returns. The last check shows that the default answer is back.
  SetIs2DBarcodeItemForTesting(nullptr);
  EXPECT_EQ(VORAIs2DBarcodeItem(item, 0), 0);
}

// The barcode's picture file replaces the caller's block only when the module says the item
// is a 2D barcode and a file was wanted.
TEST_F(AssetLocationTest, A2DBarcodeNamesItsPictureFile) {
  const UIDRef item = doc_.AddFrame(PMRect(0, 0, 10, 10));
  host::testing::FakeModules modules(session_.session());
  std::uint8_t isBarcode = 0;
  modules.Install(ModuleInterfaceID(kModule2DBarcode))
      .On(k2DBarcodeOp1330, [&](ModuleMessage& message) {
        // For this operation the arguments arrive in extra, and params holds the caller record
        // with the answer. The fake names a file whatever isBarcode says, so the cases below show
        // that the caller's block changes only when the flag and the request both ask for it.
        const auto& a = *static_cast<const ModuleArgumentBlock*>(message.extra);
        *static_cast<std::uint8_t*>(a.slots[5].pointer) = isBarcode;
        *static_cast<IDFile*>(a.slots[7].pointer) = IDFile::FromUtf8("C:\\codes\\q.png");
        static_cast<ModuleCallerRecord*>(message.params)->answer = 0;
        return 0;
      });
  struct Case {
    const char* what;
    EngineErrorWord err;
    bool withBlock;
    std::uint8_t barcode;
    std::uint8_t fileWanted;
    EngineErrorWord answer;
    std::uint8_t flag;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"an error in is answered, nothing asked", 7, true, 1, 1, 7, 9, "old"},
      {"no block: nothing asked", 0, false, 1, 1, 0, 0, "old"},
      {"no barcode", 0, true, 0, 1, 0, 0, "old"},
      {"a barcode, no file wanted", 0, true, 1, 0, 0, 1, "old"},
      {"a barcode's file", 0, true, 1, 1, 0, 1, "C:\\codes\\q.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    isBarcode = c.barcode;
    // The block comes from NewPtr, since the call may exchange it for another one, and DisposePtr
    // at the end frees whichever block the pointer then names. It holds 3 bytes without a
    // terminator, so its length must always go with it.
    char* block = static_cast<char*>(NewPtr(3));
    std::memcpy(block, "old", 3);
    std::uint32_t length = 3;
    // 9 marks an untouched flag. An incoming error leaves it at 9, while a missing block still
    // sets it to 0.
    std::uint8_t flag = 9;
    EXPECT_EQ(VORAGet2DBarcodeFile(item, c.fileWanted, 0, c.withBlock ? &block : nullptr, &length,
                                   &flag, 0, c.err),
              c.answer);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(std::string(block, length), c.path);
    // A replaced block has a terminator that its length does not count: "C:\codes\q.png" has
    // length 14, with the zero at index 14. The old block ends after 3 bytes, so looking at index
    // 3 there would read past it.
    if (length != 3) {
      EXPECT_EQ(block[length], '\0');
    }
    DisposePtr(block);
  }
}

TEST_F(AssetLocationTest, ModuleLinkDataJoinsTheModulesThreeParts) {
  const UIDRef document(doc_.database(), doc_.database()->GetRootUID());
  char* block = static_cast<char*>(NewPtr(2));
  std::uint32_t length = 2;
  EXPECT_EQ(VORAGetModuleLinkData(document, PStr("Link").bytes, nullptr, &length), -1);
  // The absent module's result; the block stays.
  EXPECT_EQ(VORAGetModuleLinkData(document, PStr("Link").bytes, &block, &length),
            kModuleResultAbsent);
  EXPECT_EQ(length, 2u);
  host::testing::FakeModules modules(session_.session());
  std::int32_t answer = 0;
  modules.Install(ModuleInterfaceID(kModuleZRKp))
      .On(kModuleZRKpOp1320, [&](ModuleMessage& message) {
        // Here the arguments arrive in params, not in extra as for the barcode operation.
        const auto& a = *static_cast<const ModuleArgumentBlock*>(message.params);
        EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), document);
        // A PStr begins with its length byte, 4 for "Link".
        EXPECT_EQ(static_cast<const unsigned char*>(a.slots[1].pointer)[0], 4);
        // Static, because the caller reads the parts through these pointers after the handler has
        // returned.
        static const std::string parts[3] = {"ab", "", "cde"};
        // Each part takes a pointer slot and a length slot: 2 and 3, then 4 and 5, then 6 and 7.
        for (int n = 0; n < 3; ++n) {
          *static_cast<const void**>(a.slots[2 + 2 * n].pointer) = parts[n].data();
          *static_cast<std::uint32_t*>(a.slots[3 + 2 * n].pointer) =
              static_cast<std::uint32_t>(parts[n].size());
        }
        return answer;
      });
  // The handler fills in all three parts even when it answers 5, so the unchanged length shows
  // that a failing result discards them.
  answer = 5;
  EXPECT_EQ(VORAGetModuleLinkData(document, PStr("Link").bytes, &block, &length), 5);
  EXPECT_EQ(length, 2u);
  answer = 0;
  EXPECT_EQ(VORAGetModuleLinkData(document, PStr("Link").bytes, &block, &length), 0);
  // The parts are joined without separators, and the empty middle one adds nothing: 2 + 0 + 3 = 5
  // bytes.
  EXPECT_EQ(std::string(block, length), "abcde");
  DisposePtr(block);
}

// The place preference is the session's PDF-place page; without it, 1 and nothing set.
TEST_F(AssetLocationTest, ThePlacePreferenceIsTheSessionsPdfPlacePage) {
  InterfacePtr<IPDFPlacePreferences> preferences(QuerySessionPreferences<IPDFPlacePreferences>());
  ASSERT_NE(preferences, nullptr);
  // The log may already have entries, so the checks count from here. One set adds one entry, and
  // reading the preference adds none.
  const std::size_t logged = preferences->GetSettingLog().size();
  EXPECT_EQ(VORAGetPlacePreference(), 1u);
  VORASetPlacePreference(4);
  EXPECT_EQ(preferences->GetPageNumber(), 4);
  EXPECT_EQ(VORAGetPlacePreference(), 4u);
  ASSERT_EQ(preferences->GetSettingLog().size(), logged + 1);
  EXPECT_EQ(preferences->GetSettingLog().back(), "page 4");

  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  // Hides the interface from new queries, while the pointer taken above stays usable and can show
  // afterwards that setting 6 changed nothing: the page is still 4 and the log has not grown.
  HostObject::Of(workspace.get())->SetInterfaceAbsent(IID_IPDFPLACEPREFERENCES, true);
  EXPECT_EQ(VORAGetPlacePreference(), 1u);
  VORASetPlacePreference(6);
  HostObject::Of(workspace.get())->SetInterfaceAbsent(IID_IPDFPLACEPREFERENCES, false);
  EXPECT_EQ(preferences->GetPageNumber(), 4);
  EXPECT_EQ(preferences->GetSettingLog().size(), logged + 1);
  // Puts back the page that was read at the start of the test.
  VORASetPlacePreference(1);
}

}  // namespace
