/*
 * Exercises the opening of data sources from end to end: building, reusing and rebuilding index
 * files, the cache of open sources, the choice of a data file, encoding checks, and sources served
 * by an ODBC module. A typical test writes a data file, opens it once to get an index, changes one
 * thing on disk or in the definition, and opens again to see whether the index was kept, rebuilt
 * or refused. Results come in three parts, err, state and source, and a source the user declined
 * or an unusable index shows up in state while err stays 0. The cache, the deletion queue, the
 * preferences and the engine globals are shared by the whole process, so the order of closing,
 * resetting and reopening within a test matters.
 */
#include "data/data_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "host/testing/fake_modules.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "tests/data/odbc_module_fake.h"
#include "tests/data/source_fixture.h"

namespace {

using host::AlertKind;
using source_test::Opened;
using source_test::ReadNative;
using source_test::SetSlot;
using source_test::WriteNative;
using ::testing::HasSubstr;

// Three records that cover an empty last field, a lower-case key and a quoted comma. The final
// line end opens a fourth, empty record, which is why the record map test expects 4 entries but 3
// counted records.
const std::string kData =
    "K1,Apple,1.00\r\n"
    "K2,Pear,\r\n"
    "k3,\"Plum, red\",3.50\r\n";

// Helpers over the cache, the index folder and the live definition. They are public because the
// case tables call them through a DataSourceTest pointer from inside the TEST_F subclasses, where
// protected access through a base pointer would not compile.
class DataSourceTest : public source_test::SourceFixture {
 public:
  // Walks the cache as a ring: the last node points back to the head, so a single node points to
  // itself and the do-while counts it once before stopping. An empty cache has a null head and
  // gives 0.
  std::size_t CacheSize() {
    std::size_t n = 0;
    if (DataSourceNode* head = DataSourceCache()) {
      DataSourceNode* node = head;
      do {
        ++n;
        node = node->next;
      } while (node != head);
    }
    return n;
  }
  std::string IndexPath(const std::string& name = "Prices") { return indexFolder_ + "\\" + name; }
  // Renames each field whose name matches and does nothing when none does, so a test can undo a
  // rename without knowing whether it took place.
  void RenameField(const std::string& from, const std::string& to) {
    for (FieldEntry& field : definition_->body.fields) {
      if (source_test::Text(field.name) == from) SetSlot(field.name, to);
    }
  }
  // Clears the build hook before the base class tears down. The hook from CountBuilds holds a
  // pointer to a local of the test body, which no longer exists by now, so a build during or after
  // teardown must not reach it.
  void TearDown() override {
    SetBuildSourceIndexForTesting({});
    SourceFixture::TearDown();
  }
  // Counts the builds, each of which runs as it would.
  void CountBuilds(int* builds) {
    // The lambda keeps the bare pointer, so the counter has to outlive the last open of the test.
    SetBuildSourceIndexForTesting([builds](const RecordDefinition* definition, char* indexPath,
                                           std::uint8_t noPrompt, std::uint8_t reportLayout,
                                           std::uint8_t checkEncoding, std::int16_t* state,
                                           StringPtr message, std::int16_t err) {
      // Counted before the build runs, so a build that fails counts too.
      ++*builds;
      return BuildSourceIndex(definition, indexPath, noPrompt, reportLayout, checkEncoding, state,
                              message, err);
    });
  }
};

// The second open must come from the cache: same source record, same index object, and index bytes
// on disk that did not change.
TEST_F(DataSourceTest, TheFirstOpenBuildsTheIndexInIndexFilesAndTheNextOneReusesIt) {
  const std::string data = WriteData(kData);
  Opened first = Open(0, 0, data);
  ASSERT_EQ(first.err, 0);
  EXPECT_EQ(first.state, 0);
  ASSERT_NE(first.source, nullptr);
  EXPECT_EQ(std::string(first.source->indexPath), IndexPath());
  ASSERT_NE(first.source->index, nullptr);
  EXPECT_TRUE(IndexHeaderHasTag(&first.source->index->header));
  EXPECT_EQ(std::string(Globals().currentDataFilePath), data);
  const std::string built = ReadNative(IndexPath());

  // The open does not write the index path into the definition, so the test stores it there;
  // otherwise the next open would not know which index to look for.
  SetIndexPath(first.source->indexPath);
  // Emptied so that the check below proves the reuse path sets the current data file again, rather
  // than finding the value left by the first open.
  Globals().currentDataFilePath[0] = '\0';
  Opened again = Open(1, 0);
  ASSERT_EQ(again.err, 0);
  EXPECT_EQ(again.state, 0);
  EXPECT_EQ(again.source, first.source);
  EXPECT_EQ(again.source->index, first.source->index);
  EXPECT_EQ(ReadNative(IndexPath()), built);
  EXPECT_EQ(std::string(Globals().currentDataFilePath), data);
  EXPECT_EQ(CacheSize(), 1u);
}

// A relative index path lies inside "Index Files" (as does one that names it with '/' and
// ".."): it names the index the cache keeps, the check reads and the queue deletes.
TEST_F(DataSourceTest, AnIndexPathIsOneSourceWhateverFormItTakes) {
  const std::string data = WriteData(kData);
  ASSERT_NE(OpenData(data), nullptr);
  // With the cache empty the next open has to go to the disk, and the touched data file makes the
  // index there stale. The first pass of the loop therefore builds and the other two find the
  // cached source, which gives one build for three opens.
  CloseAllDataSources(0);
  Touch(data);
  int builds = 0;
  CountBuilds(&builds);
  SetIndexPath("Prices");
  OpenSourceRecord* source = nullptr;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Opened opened = Open(1, 0);
    ASSERT_EQ(opened.err, 0);
    EXPECT_EQ(opened.state, 0);
    ASSERT_NE(opened.source, nullptr);
    EXPECT_EQ(std::string(opened.source->indexPath), IndexPath());
    if (i == 0) source = opened.source;
    EXPECT_EQ(opened.source, source);
  }
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(CacheSize(), 1u);

  // Resolves step by step to the same file: "sub\.." cancels out, "." adds nothing, and "Prices"
  // remains inside the index folder. The slashes are turned round afterwards so that both
  // separators are covered.
  std::string other = indexFolder_ + "\\sub\\..\\.\\Prices";
  std::replace(other.begin(), other.end(), '\\', '/');
  SetIndexPath(other);
  Opened same = Open(1, 0);
  ASSERT_EQ(same.err, 0);
  EXPECT_EQ(same.source, source);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(CacheSize(), 1u);

  // Back to the bare name, to show that the check and the deletion queue resolve a relative path
  // against the same folder as the open does.
  SetIndexPath("Prices");
  std::uint8_t exists = 0;
  std::uint8_t current = 0;
  char dataFile[kSourcePathSize] = {};
  EXPECT_EQ(CheckDataSourceCurrent(definition_, &exists, &current, dataFile, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(std::string(dataFile), data);

  ASSERT_EQ(QueueIndexFileDeletion("Prices", 0), 0);
  EXPECT_EQ(DeleteQueuedIndexFiles(0), 0);
  // Deleting the index also closes the source that was using it, though the queue was given the
  // relative name and the cache holds the full path.
  EXPECT_EQ(CacheSize(), 0u);
  EXPECT_FALSE(platform::Exists(IndexPath()));
}

// The source is cached when its data file disappears. The reopen must report the failure in err
// and also drop the entry, or a later open could hand out a source whose data is gone.
TEST_F(DataSourceTest, ACachedSourceWhoseReloadFailsLeavesTheCache) {
  const std::string data = WriteData(kData);
  ASSERT_NE(OpenData(data), nullptr);
  ASSERT_EQ(CacheSize(), 1u);
  FileDelete(data.c_str(), nullptr, 0);
  Opened opened = Open(1, 0);
  EXPECT_EQ(opened.err, kIndexDataFileDateErr);
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_EQ(CacheSize(), 0u);
}

// Covers a build that reports success without producing a usable file. The open has to judge by
// loading the result: err stays 0, state tells that the index is invalid, and nothing enters the
// cache.
TEST_F(DataSourceTest, ABuildThatLeavesNoIndexToLoadEndsWithMinusThree) {
  const std::string data = WriteData(kData);
  ASSERT_NE(OpenData(data), nullptr);
  CloseAllDataSources(0);
  Touch(data);
  // The build answers success and leaves a file that is no index.
  SetBuildSourceIndexForTesting([](const RecordDefinition*, char* indexPath, std::uint8_t,
                                   std::uint8_t, std::uint8_t, std::int16_t* state, StringPtr,
                                   std::int16_t) {
    WriteNative(indexPath, "no index");
    *state = 0;
    return std::int16_t{0};
  });
  Opened opened = Open(1, 0);
  EXPECT_EQ(opened.err, 0);
  EXPECT_EQ(opened.state, kSourceIndexInvalid);
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_EQ(CacheSize(), 0u);
}

// Each case makes one change to a freshly indexed source and tells from the bytes of the index
// file whether a rebuild took place. Changes to the key field, its case handling or the data
// file's date rebuild; the import table and the name of a field that is not the key do not.
TEST_F(DataSourceTest, OnlyWhatShapesTheIndexMakesItStale) {
  struct Case {
    const char* what;
    std::function<void(DataSourceTest*, const std::string& data)> change;
    bool rebuilt;
  };
  const std::vector<Case> cases = {
      {"the import table",
       [](DataSourceTest* t, const std::string&) {
         t->definition_->body.importTableEnabled = 1;
         SetSlot(t->definition_->body.importTable, "Mac Roman");
       },
       false},
      {"a field name that is not the key",
       [](DataSourceTest* t, const std::string&) { t->RenameField("Price", "Cost"); }, false},
      {"the key case",
       [](DataSourceTest* t, const std::string&) { t->definition_->body.useKeyfieldCase = 1; },
       true},
      {"the key field",
       [](DataSourceTest* t, const std::string&) {
         SetSlot(t->definition_->body.keyField, "Name");
       },
       true},
      {"a newer data file", [](DataSourceTest* t, const std::string& data) { t->Touch(data); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case did to the definition, so that the cases do not depend on
    // their order. The reset runs on the first pass too, where there is nothing to undo.
    CloseAllDataSources(0);
    RecordDefinitionBody& body = definition_->body;
    body.importTableEnabled = 0;
    body.importTable[0] = 0;
    body.useKeyfieldCase = 0;
    SetSlot(body.keyField, "Key");
    RenameField("Cost", "Price");
    // Without an index path the definition no longer refers to the previous case's index, and
    // OpenData starts from the data file it is given.
    SetIndexPath("");
    const std::string data = WriteData(kData);
    OpenSourceRecord* source = OpenData(data);
    ASSERT_NE(source, nullptr);
    const std::string before = ReadNative(source->indexPath);
    c.change(this, data);
    Opened again = Open(1, 0);
    ASSERT_EQ(again.err, 0);
    EXPECT_EQ(again.state, 0);
    // A rebuild keeps the address of the source record, so a pointer obtained before the reopen
    // remains usable in both kinds of case.
    EXPECT_EQ(again.source, source);
    EXPECT_EQ(ReadNative(source->indexPath) != before, c.rebuilt);
    // The working copy follows the live definition either way.
    EXPECT_EQ(std::memcmp(&again.source->index->definition, definition_, sizeof *definition_), 0);
  }
}

// The data file and the definition stay as they are between the two opens. The preference alone
// makes the index insufficient, because the existing one was built without a map.
TEST_F(DataSourceTest, AMissingRecordMapRebuildsOnceThePreferencesAskForOne) {
  const std::string data = WriteData(kData);
  Prefs().indexRecordMap = 0;
  OpenSourceRecord* source = OpenData(data);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->index->header.section4Size, 0u);
  // A start value that is neither 0 nor a plausible result, so the 0 checked below must have been
  // written by the call.
  std::uint32_t count = 99;
  EXPECT_EQ(CountSourceRecords(source, 0, &count, 0), 0);
  EXPECT_EQ(count, 0u);  // without a record map there is no count

  Prefs().indexRecordMap = 1;
  Opened again = Open(1, 0);
  ASSERT_EQ(again.err, 0);
  // Eight bytes for each of the four records, the empty one at the end included: 4 * 8 = 32.
  EXPECT_EQ(again.source->index->header.section4Size, 4 * 8u);
  EXPECT_EQ(CountSourceRecords(again.source, 0, &count, 0), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(CountSourceRecords(again.source, 1, &count, 0), 0);
  EXPECT_EQ(count, 3u);  // the empty record after the last line end does not count
}

// Two ways to end without a file: prompting is off and the definition names no index, or the user
// cancels the chooser. Both leave err at 0, so a caller has to look at state or source to notice.
TEST_F(DataSourceTest, ASourceThatIsNotChosenEndsWithStateMinusOne) {
  Opened quiet = Open(1, 0);
  EXPECT_EQ(quiet.err, 0);
  EXPECT_EQ(quiet.state, kSourceNotChosen);
  EXPECT_EQ(quiet.source, nullptr);

  user_.CancelFileChooser("Prices");
  Opened cancelled = Open(0, 0);
  EXPECT_EQ(cancelled.err, 0);
  EXPECT_EQ(cancelled.state, kSourceNotChosen);
  EXPECT_EQ(cancelled.source, nullptr);
  EXPECT_EQ(CacheSize(), 0u);
  // Cancelling must not leave a placeholder behind in the index folder.
  EXPECT_FALSE(platform::Exists(IndexPath()));
}

// The refusal comes after the file was picked but before the source is opened, so the caller sees
// the same state as for a cancelled chooser and not an encoding state.
TEST_F(DataSourceTest, AnEncodingRefusedWhileChoosingIsAFileNotChosen) {
  test_.session().Strings().Add(MessageKey(229), u"Read UTF-8 as platform text?");
  // The two escaped bytes form one valid UTF-8 character, which conflicts with the platform type
  // set on the next line and so triggers the question.
  const std::string data = WriteData("K1,Cr\xC3\xA8me\r\n");
  definition_->body.dataType = kDataTypePlatform;
  user_.ChooseFile(data, "Prices");
  user_.PressButton(AlertKind::kQuestion, 2, "UTF-8 as platform");
  Opened opened = Open(0, 0);
  EXPECT_EQ(opened.err, 0);
  EXPECT_EQ(opened.state, kSourceNotChosen);
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_EQ(CacheSize(), 0u);
}

TEST_F(DataSourceTest, TheUserChoosesTheDataFileWhenNoneIsSet) {
  const std::string data = WriteData(kData);
  user_.ChooseFile(data, "Prices");
  Opened opened = Open(0, 0);
  ASSERT_EQ(opened.err, 0);
  EXPECT_EQ(opened.state, 0);
  ASSERT_NE(opened.source, nullptr);
  // The chosen path is recorded in the index header, which is how later opens find the data file
  // while the definition's own path stays empty.
  EXPECT_EQ(std::string(opened.source->index->header.dataFilePath), data);
  // The definition itself is not changed by the open.
  EXPECT_EQ(definition_->body.databasePath[0], '\0');
}

// The second argument of Open forces a new choice although the current index is valid. The old
// source is closed on the way, so the pointer from the first open must not be used after that.
TEST_F(DataSourceTest, ChoosingAgainDropsTheOldIndexAndItsCachedSource) {
  const std::string first = WriteData(kData, "first.txt");
  const std::string second = WriteData("Z9,Fig,9.99\r\n", "second.txt");
  OpenSourceRecord* old = OpenData(first);
  ASSERT_NE(old, nullptr);

  Opened again = Open(0, 1, second);
  ASSERT_EQ(again.err, 0);
  EXPECT_EQ(again.state, 0);
  ASSERT_NE(again.source, nullptr);
  EXPECT_EQ(CacheSize(), 1u);
  EXPECT_EQ(std::string(again.source->index->header.dataFilePath), second);
  EXPECT_EQ(std::string(Globals().currentDataFilePath), second);
  // Nothing is left waiting for deletion, so a later DeleteQueuedIndexFiles has no request that
  // could hit the new index.
  EXPECT_EQ(IndexDeletionQueue(), nullptr);
}

// An index in a folder of the user's own is accepted while it is current. Once stale it is neither
// overwritten nor deleted: a quiet open gives up, and an open with prompting builds a separate
// index.
TEST_F(DataSourceTest, AnIndexOutsideIndexFilesIsReadButNeverWritten) {
  const std::string data = WriteData(kData);
  OpenSourceRecord* built = OpenData(data);
  ASSERT_NE(built, nullptr);
  const std::string own = "C:\\data\\own.idx";
  // Copied while still current, so that the first open of the copy needs no rebuild; closing
  // everything afterwards forces that open to read the copy from disk.
  WriteNative(own, ReadNative(built->indexPath));
  CloseAllDataSources(0);
  SetIndexPath(own);

  Opened read = Open(1, 0);
  ASSERT_EQ(read.err, 0);
  EXPECT_EQ(read.state, 0);
  ASSERT_NE(read.source, nullptr);
  EXPECT_EQ(std::string(read.source->indexPath), own);

  // Stale now: without prompting it cannot be rebuilt where it is.
  Touch(data);
  const std::string before = ReadNative(own);
  Opened quiet = Open(1, 0);
  EXPECT_EQ(quiet.err, 0);
  EXPECT_EQ(quiet.state, kSourceIndexInvalid);
  EXPECT_EQ(quiet.source, nullptr);
  EXPECT_EQ(ReadNative(own), before);

  // With prompting the data file is chosen again into a new index inside "Index Files".
  CloseAllDataSources(0);
  user_.ChooseFile(data, "Prices");
  Opened chosen = Open(0, 0);
  ASSERT_EQ(chosen.err, 0);
  EXPECT_EQ(chosen.state, 0);
  ASSERT_NE(chosen.source, nullptr);
  EXPECT_EQ(std::string(chosen.source->indexPath), IndexPath());
  EXPECT_EQ(ReadNative(own), before);
}

// The outcome depends on whether the header still leads to a data file. With a whole header and a
// wrong tag the index can be rebuilt without asking; a header cut short or a data file that is
// gone ends as invalid. None of these cases may show an alert, even with prompting on.
TEST_F(DataSourceTest, DamagedIndexFilesGetWhatTheirDamageCallsFor) {
  const std::string data = WriteData(kData);
  struct Case {
    const char* what;
    std::function<void(const std::string& index)> damage;
    std::int16_t state;
  };
  const std::vector<Case> cases = {
      {"a header shorter than 75,072 bytes",
       [](const std::string& index) { WriteNative(index, ReadNative(index).substr(0, 2000)); },
       kSourceIndexInvalid},
      {"a whole header with a wrong tag",
       [](const std::string& index) {
         std::string bytes = ReadNative(index);
         bytes[1] = 'x';
         WriteNative(index, bytes);
       },
       kSourceUsable},
      {"a header whose data file is missing",
       [&](const std::string&) { FileDelete(data.c_str(), nullptr, 0); }, kSourceIndexInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again on each pass, because a case may have deleted the file.
    WriteData(kData);
    SetIndexPath("");
    OpenSourceRecord* source = OpenData(data);
    ASSERT_NE(source, nullptr);
    // Copied into a string because closing the sources ends the life of the record that holds the
    // path.
    const std::string index = source->indexPath;
    CloseAllDataSources(0);
    c.damage(index);
    // Forgets the alerts raised while preparing the case, so the check below sees those of the
    // damaged open alone.
    test_.session().Alerts().ClearLog();

    Opened opened = Open(0, 0);  // nothing is queued: no chooser may open
    EXPECT_EQ(opened.err, 0);
    EXPECT_EQ(opened.state, c.state);
    EXPECT_EQ(opened.source != nullptr, c.state == kSourceUsable);
    if (opened.source) {
      EXPECT_TRUE(IndexHeaderHasTag(&opened.source->index->header));
    }
    EXPECT_TRUE(Alerts().empty());
    // A source that could not be opened leaves nothing in the cache.
    EXPECT_EQ(CacheSize(), opened.source ? 1u : 0u);
    CloseAllDataSources(0);
  }
}

// Queueing accepts a path wherever it points and answers 0; the folder is checked when the queue
// is processed. Paths outside are then skipped without an error and still leave the queue, so they
// are not tried again.
TEST_F(DataSourceTest, QueuedIndexFilesAreDeletedOnlyInsideIndexFiles) {
  const std::string data = WriteData(kData);
  OpenSourceRecord* source = OpenData(data);
  ASSERT_NE(source, nullptr);
  const std::string inside = source->indexPath;
  const std::string outside = "C:\\data\\keep.idx";
  WriteNative(outside, "not mine");

  EXPECT_EQ(QueueIndexFileDeletion(inside.c_str(), 0), 0);
  EXPECT_EQ(QueueIndexFileDeletion(outside.c_str(), 0), 0);
  EXPECT_EQ(QueueIndexFileDeletion("C:\\data\\..\\data\\gone.idx", 0), 0);
  // A relative path starts in the index folder, but these two steps up lead out of it, so the
  // check has to be made on the resolved path and not on the form it was given in.
  EXPECT_EQ(QueueIndexFileDeletion("..\\..\\escape.idx", 0), 0);
  EXPECT_EQ(DeleteQueuedIndexFiles(0), 0);

  EXPECT_FALSE(platform::Exists(inside));
  EXPECT_EQ(ReadNative(outside), "not mine");
  EXPECT_EQ(CacheSize(), 0u);  // the source that used the deleted index is closed
  EXPECT_EQ(IndexDeletionQueue(), nullptr);
  // An error passed in comes back unchanged, so calls can be chained without losing the first
  // failure.
  EXPECT_EQ(DeleteQueuedIndexFiles(7), 7);
}

// The two flags answer different questions. An index whose data file is missing counts as not
// existing, while one that is out of date, built for another key case or still a placeholder
// exists but is not current.
TEST_F(DataSourceTest, ASourceIsTestedWithoutOpeningIt) {
  const std::string data = WriteData(kData);
  struct Case {
    const char* what;
    std::function<void(DataSourceTest*)> prepare;
    std::uint8_t exists;
    std::uint8_t current;
  };
  const std::vector<Case> cases = {
      {"no index path", [](DataSourceTest* t) { t->SetIndexPath(""); }, 0, 0},
      {"a built index", [](DataSourceTest*) {}, 1, 1},
      {"a newer data file", [&](DataSourceTest* t) { t->Touch(data, 1000); }, 1, 0},
      {"a definition that changed the key case",
       [](DataSourceTest* t) { t->definition_->body.useKeyfieldCase = 1; }, 1, 0},
      {"a placeholder without tag",
       [&](DataSourceTest* t) {
         // Builds the placeholder by hand: a header full of zeros with the data file path at
         // offset 256. The zeros after the path end the string, and the zeros at the start mean
         // there is no tag.
         std::string header(kIndexHeaderBufferSize, '\0');
         std::memcpy(header.data() + 256, data.data(), data.size());
         source_test::WriteNative(t->IndexPath(), header);
       },
       1, 0},
      {"a missing data file", [&](DataSourceTest*) { FileDelete(data.c_str(), nullptr, 0); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteData(kData);
    definition_->body.useKeyfieldCase = 0;
    SetIndexPath("");
    ASSERT_NE(OpenData(data), nullptr);
    CloseAllDataSources(0);
    c.prepare(this);
    // 9 is neither of the two valid answers, so a flag the check forgets to set fails the
    // comparison.
    std::uint8_t exists = 9;
    std::uint8_t current = 9;
    char path[kSourcePathSize] = {};
    EXPECT_EQ(CheckDataSourceCurrent(definition_, &exists, &current, path, nullptr, nullptr, 0), 0);
    EXPECT_EQ(exists, c.exists);
    EXPECT_EQ(current, c.current);
    if (exists) {
      EXPECT_EQ(std::string(path), data);
    }
    // The check must leave no source behind in the cache, whatever it finds.
    EXPECT_EQ(CacheSize(), 0u);
  }
}

// The definition's name is used when it is a real one. The default name, matched without regard to
// case, or the preference for document definitions switches to the adapter address without
// separators followed by the start time. Characters a file name cannot hold each become an
// underscore, so "a/b:c*?" gives "a_b_c__".
TEST_F(DataSourceTest, NewIndexFilesAreNamedAfterTheDefinitionOrTheMachineAndMoment) {
  test_.session().Strings().Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
  // The adapter with index 3 comes second in the list but wins over index 7, so the names below
  // begin with its six bytes in hexadecimal.
  platform::SetNetworkAdapters(std::vector<platform::NetworkAdapter>{
      {7, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}}, {3, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}}});
  const std::string stamp = std::to_string(host::testing::TestSession::kStartTime);
  const std::string data = WriteData(kData);
  struct Case {
    std::string definition;
    std::uint8_t alwaysUseDocumentDef;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"Prices", 0, "Prices"},
      {"default", 0, "001a2b3c4d5e" + stamp},
      {"Prices", 1, "001a2b3c4d5e" + stamp},
      {"a/b:c*?", 0, "a_b_c__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    Prefs().alwaysUseDocumentDef = c.alwaysUseDocumentDef;
    char indexPath[kSourcePathSize] = {};
    std::uint8_t cancelled = 9;
    std::int16_t state = 9;
    BlockPool pool = nullptr;
    char* chosen = nullptr;
    // The data file is passed in as the last argument, so no chooser has to be scripted here.
    ASSERT_EQ(ChooseDataFile(&pool, PStr(c.definition), indexPath, &chosen, 0, &cancelled, &state,
                             0, data.c_str()),
              0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(std::string(indexPath), IndexPath(c.name));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), data);
    // The placeholder: a header of zeros that names the data file, without the tag.
    const std::string placeholder = ReadNative(indexPath);
    ASSERT_EQ(placeholder.size(), static_cast<std::size_t>(kIndexHeaderBufferSize));
    EXPECT_EQ(placeholder[0], '\0');
    EXPECT_EQ(std::string(placeholder.c_str() + 256), data);
    // Freed at the end of the pass, after the last use of the chosen path that was obtained
    // together with this pool.
    VORAPoolFreeAll(&pool);
  }
}

// The lowest index wins, the first entry wins a tie, and an address of zeros is passed over even
// when its index is lowest. On failure the result is not 0 and the caller's buffer keeps its old
// text.
TEST_F(DataSourceTest, TheAdapterWithTheLowestIndexNamesTheMachine) {
  using Adapters = std::vector<platform::NetworkAdapter>;
  struct Case {
    const char* what;
    Adapters adapters;
    std::int32_t result;
    std::string text;
  };
  Adapters many;
  // Seventeen adapters, numbered from 1, are one case of a list too long for the function's
  // buffer; each has a valid address, so the failure is due to the number alone.
  for (std::uint32_t i = 0; i < 17; ++i) many.push_back({i + 1, {1, 2, 3, 4, 5, 6}});
  const std::vector<Case> cases = {
      {"7 and 3",
       {{7, {0xaa, 0, 0, 0, 0, 1}}, {3, {0x0b, 0xc, 0xd, 0xe, 0xf, 0x10}}},
       0,
       "0b:0c:0d:0e:0f:10"},
      {"a tie", {{2, {1, 1, 1, 1, 1, 1}}, {2, {2, 2, 2, 2, 2, 2}}}, 0, "01:01:01:01:01:01"},
      {"an all-zero address",
       {{1, {0, 0, 0, 0, 0, 0}}, {5, {9, 9, 9, 9, 9, 9}}},
       0,
       "09:09:09:09:09:09"},
      {"none", {}, 232, "unwritten"},
      {"more than the buffer holds", many, 111, "unwritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetNetworkAdapters(c.adapters);
    // Large enough for six two-digit bytes, five colons and the closing zero, 18 characters in
    // all.
    char text[32] = "unwritten";
    EXPECT_EQ(GetMACAddressString(text), c.result);
    EXPECT_EQ(std::string(text), c.text);
  }
  char stamp[32] = {};
  FormatTimeStampMs(stamp);
  EXPECT_EQ(std::string(stamp), std::to_string(host::testing::TestSession::kStartTime));
}

// Pairs the bytes found in a file with the type the definition asks for. A question appears when
// the two disagree, or for UTF-16 under either type tried here; state records the answer, and
// proceed tells the caller whether to go on.
TEST_F(DataSourceTest, TheDataFileEncodingIsCheckedAgainstTheDefinition) {
  test_.session().Strings().Add(MessageKey(229), u"Read UTF-8 as platform text?");
  test_.session().Strings().Add(MessageKey(230), u"UTF-16 data?");
  test_.session().Strings().Add(MessageKey(236), u"Read platform text as UTF-8?");
  const std::string ascii = "K1,Apple\r\n";
  const std::string utf8 = "K1,Cr\xC3\xA8me\r\n";
  // Lengths are given explicitly because the text contains zero bytes, at which a plain conversion
  // would stop. The literal is split before the digit because "\01" would be read as a single
  // octal escape.
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string(
                                                             "K\0"
                                                             "1\0",
                                                             4);
  // A single high byte followed by a plain letter is not valid UTF-8, which makes this the
  // counterpart of the two-byte form above.
  const std::string ansi = "K1,Cr\xE8me\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::uint16_t dataType;
    std::string question;  // empty: none asked
    std::int16_t button;   // 1 Continue, 2 Abort
    std::int16_t state;
    std::uint8_t proceed;
  };
  const std::vector<Case> cases = {
      {"ASCII", ascii, kDataTypeUtf8, "", 0, 0, 1},
      {"UTF-8 read as platform text, continued", utf8, kDataTypePlatform, "UTF-8 as platform", 1,
       kSourceEncodingAccepted, 1},
      {"UTF-8 read as platform text, refused", utf8, kDataTypePlatform, "UTF-8 as platform", 2,
       kSourceEncodingRefused, 0},
      {"UTF-8 detected", utf8, kDataTypeDetect, "", 0, 0, 1},
      {"UTF-16, continued", utf16, kDataTypeDetect, "UTF-16", 1, kSourceUtf16Accepted, 1},
      {"UTF-16, refused", utf16, kDataTypeUtf8, "UTF-16", 2, kSourceUtf16Refused, 0},
      {"platform text read as UTF-8", ansi, kDataTypeUtf8, "as UTF-8", 1, kSourceEncodingAccepted,
       1},
      {"platform text read as platform text", ansi, kDataTypePlatform, "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    definition_->body.dataType = c.dataType;
    const std::string path = WriteData(c.bytes, "sample.txt");
    // An answer is queued just for the cases that expect a question.
    if (!c.question.empty()) user_.PressButton(AlertKind::kQuestion, c.button, c.question);
    std::uint8_t proceed = 9;
    std::int16_t state = 9;
    EXPECT_EQ(CheckDataFileEncoding(PStr("Prices"), path.c_str(), &proceed, &state, 0), 0);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(proceed, c.proceed);
  }

  // An unattended run that shows no alerts goes on without asking.
  Globals().unattendedRun = 1;
  definition_->body.dataType = kDataTypePlatform;
  const std::string path = WriteData(utf8, "sample.txt");
  std::uint8_t proceed = 9;
  std::int16_t state = 9;
  EXPECT_EQ(CheckDataFileEncoding(PStr("Prices"), path.c_str(), &proceed, &state, 0), 0);
  EXPECT_EQ(state, kSourceEncodingAccepted);
  EXPECT_EQ(proceed, 1);
  Globals().unattendedRun = 0;

  // A missing file is reported as an error code, unlike a refusal, which comes back as a state
  // with err 0.
  EXPECT_EQ(CheckDataFileEncoding(PStr("Prices"), "C:\\data\\missing.txt", &proceed, &state, 0),
            205);

  // A sample length that no setting gives reads as the whole file, and one beyond the file
  // reads the file: ASCII either way, so nothing is asked.
  definition_->body.dataType = kDataTypeUtf8;
  const std::string plain = WriteData(ascii, "sample.txt");
  for (const std::int32_t sample : {-7, 0x7FFFFFF0}) {
    SCOPED_TRACE(sample);
    Prefs().encodingSampleLength = sample;
    proceed = 9;
    state = 9;
    EXPECT_EQ(CheckDataFileEncoding(PStr("Prices"), plain.c_str(), &proceed, &state, 0), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(proceed, 1);
  }
  Prefs().encodingSampleLength = -1;
}

// In an unattended run the data file comes from the globals and no chooser is scripted. A missing
// file is therefore an error rather than a choice the user could make again.
TEST_F(DataSourceTest, TheRunsDataFileMustExist) {
  Globals().unattendedRun = 1;
  const std::string missing = "C:\\data\\missing.txt";
  // One byte more than the length, so that the closing zero is copied as well and nothing of a
  // longer earlier path remains readable.
  std::memcpy(Globals().unattendedDataFilePath, missing.c_str(), missing.size() + 1);
  Opened opened = Open(0, 0);
  EXPECT_EQ(opened.err, kUnattendedDataFileErr);
  EXPECT_EQ(opened.source, nullptr);

  const std::string data = WriteData(kData);
  std::memcpy(Globals().unattendedDataFilePath, data.c_str(), data.size() + 1);
  opened = Open(0, 0);
  EXPECT_EQ(opened.err, 0);
  ASSERT_NE(opened.source, nullptr);
  EXPECT_EQ(std::string(opened.source->index->header.dataFilePath), data);
  Globals().unattendedRun = 0;
}

// Turns the fixture's definition into an ODBC one. The module is installed by the tests that want
// it and not in SetUp, so that the fallback without a module can be tested too.
class ModuleSourceTest : public DataSourceTest {
 protected:
  void SetUp() override {
    DataSourceTest::SetUp();
    definition_->body.dataAccessMode = kSourceKindOdbc;
    SetSlot(definition_->body.odbcDataSourceName, "Shop");
    SetSlot(definition_->body.odbcUserId, "ann");
    SetSlot(definition_->body.odbcPassword, "secret");
  }
  // The base class goes first, while the fake modules are still in place, so a connection closed
  // during its teardown can still reach them.
  void TearDown() override {
    DataSourceTest::TearDown();
    modules_.reset();
  }

  // The ODBC module: answers every request with reply 0, and the execute request with the
  // reply its statement is given in `replies` (0 when none is).
  host::testing::FakeModule& InstallOdbc() {
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    host::testing::FakeModule& odbc = source_test::InstallOdbcModule(*modules_);
    // Records each statement before answering, so failed ones appear in executed_ as well. The
    // statement's outcome travels in the block's reply, separate from the handler's own return
    // value of 0.
    odbc.On(kOdbcOpExecute, [this](ModuleMessage& m) {
      auto* block = static_cast<OdbcArgumentBlock*>(m.params);
      const auto* bytes = static_cast<const char*>(block->slots[4].pointer);
      // Built from pointer and length, so the statement need not end in a zero byte.
      const std::string statement(bytes ? bytes : "", block->slots[5].value);
      executed_.push_back(statement);
      // Looking up a statement without a scripted reply inserts 0, which stands for success. A
      // negative reply such as -1 is stored in the block as its unsigned 16-bit pattern.
      block->reply = static_cast<std::uint16_t>(replies_[statement]);
      return 0;
    });
    return odbc;
  }

  std::unique_ptr<host::testing::FakeModules> modules_;
  std::vector<std::string> executed_;
  std::map<std::string, std::int16_t> replies_;
};

// The ODBC setting alone is not enough: with no module present the kind falls back to a file, and
// the source gets an index instead of a connection.
TEST_F(ModuleSourceTest, WithoutTheModuleAnOdbcDefinitionIsAFileSource) {
  EXPECT_EQ(GetDataSourceKind(kSourceKindOdbc), kSourceKindFile);
  const std::string data = WriteData(kData);
  OpenSourceRecord* source = OpenData(data);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->index, nullptr);
  EXPECT_EQ(source->odbcConnection, nullptr);
}

// The connection remembers that its prologue has run, so reopening an unchanged definition
// executes nothing. A failing prologue is left to the user, and Continue and Abort both return err
// 0 with different states.
TEST_F(ModuleSourceTest, APrologueRunsOnceAndItsFailureIsTheUsersToAnswer) {
  InstallOdbc();
  test_.session().Strings().Add("0x1B9E00kVORAErrorSQLPrologueFailed", u"The prologue ^0 failed.");
  ASSERT_EQ(GetDataSourceKind(kSourceKindOdbc), kSourceKindOdbc);
  definition_->body.sqlPrologueEnabled = 1;
  SetSlot(definition_->body.sqlPrologue, "BEGIN");
  definition_->body.sqlEpilogueEnabled = 1;
  SetSlot(definition_->body.sqlEpilogue, "END");

  Opened opened = Open(1, 0);
  ASSERT_EQ(opened.err, 0);
  EXPECT_EQ(opened.state, 0);
  ASSERT_NE(opened.source, nullptr);
  ASSERT_NE(opened.source->odbcConnection, nullptr);
  EXPECT_EQ(opened.source->odbcConnection->prologueRun, 1);
  // A new connection runs its epilogue once before it is opened again for the prologue.
  EXPECT_THAT(executed_, ::testing::ElementsAre("END", "BEGIN"));

  executed_.clear();
  Opened again = Open(1, 0);
  EXPECT_EQ(again.source, opened.source);
  EXPECT_TRUE(executed_.empty());

  // A changed prologue refreshes the connection; its failure asks Continue or Abort.
  for (std::int16_t button : {1, 2}) {
    SCOPED_TRACE(button);
    // Each pass uses a statement not seen before; an unchanged prologue would count as already run
    // and the failure would never be reached.
    SetSlot(definition_->body.sqlPrologue, button == 1 ? "BEGIN 1" : "BEGIN 2");
    replies_[button == 1 ? "BEGIN 1" : "BEGIN 2"] = -1;
    user_.PressButton(AlertKind::kQuestion, button);
    Str255 message = {};
    OpenSourceRecord* source = nullptr;
    std::int16_t state = 99;
    // Called directly rather than through Open because the test needs the message buffer, which
    // must name the failing statement even when the user aborts.
    EXPECT_EQ(OpenDataSource(definition_, 1, 0, 0, &source, &state, nullptr, message, 0), 0);
    EXPECT_EQ(state, button == 1 ? kSourcePrologueContinued : kSourceAborted);
    EXPECT_EQ(source != nullptr, button == 1);
    EXPECT_NE(source_test::Text(message).find("BEGIN"), std::string::npos);
  }
}

// A module source has no file whose bytes could be examined, so the type to detect is settled as
// UTF-8. Asking without a source is an error.
TEST_F(ModuleSourceTest, TheDataTypeOfAModuleSourceIsTheDefinitionsWithDetectReadAsUtf8) {
  InstallOdbc();
  definition_->body.dataType = kDataTypeDetect;
  Opened opened = Open(1, 0);
  ASSERT_NE(opened.source, nullptr);
  std::uint16_t type = 9;
  EXPECT_EQ(GetDbDefDataType(definition_, opened.source, &type, 0), 0);
  EXPECT_EQ(type, kDataTypeUtf8);
  EXPECT_EQ(GetDbDefDataType(definition_, nullptr, &type, 0), kDataTypeSourceErr);

  // The connection is tested without entering the cache.
  CloseAllDataSources(0);
  // Both flags start at 0, so the checks for 1 below prove that the connection test set them.
  std::uint8_t exists = 0;
  std::uint8_t current = 0;
  ConnectionSettings odbc{};
  EXPECT_EQ(CheckDataSourceCurrent(definition_, &exists, &current, nullptr, &odbc, nullptr, 0), 0);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(source_test::Text(odbc.dataSourceName), "Shop");
  EXPECT_EQ(CacheSize(), 0u);
}

}  // namespace
