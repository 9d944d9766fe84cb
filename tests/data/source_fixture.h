// A session with the engine's globals, the preferences' defaults and the shared header
// buffer, a current DDF holding the definition "Prices" (fields Key, Name and Price, key
// Key, comma-separated, CR LF records, the double quote as qualifier, key case off) with the
// extraction records Name and Price, and a scripted user. Data files go to C:\data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/folders.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/delimited_file.h"
#include "data/index_file.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/user_agent.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"
#include "tests/data/engine_state.h"

namespace source_test {

inline void SetSlot(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

using ddf_test::Text;

inline std::string Native(const std::string& windowsPath) {
  std::string native;
  EXPECT_TRUE(platform::ToNativePath(windowsPath, native)) << windowsPath;
  return native;
}

inline std::string ReadNative(const std::string& windowsPath) {
  std::ifstream in(Native(windowsPath), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteNative(const std::string& windowsPath, const std::string& bytes) {
  std::ofstream(Native(windowsPath), std::ios::binary | std::ios::trunc) << bytes;
}

// The substitution texts are on by default; a test turns on only the ones it looks at.
inline void TurnOffSubstitutionTexts() {
  for (auto& set : Prefs().substitutionTexts) {
    for (auto& entry : set.entries) entry.enabled = 0;
  }
}

using engine_state::ReleaseEngineState;

// What one open gave.
struct Opened {
  std::int16_t err = 0;
  std::int16_t state = 0;
  OpenSourceRecord* source = nullptr;
};

class SourceFixture : public ::testing::Test {
 public:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    InitGlobals();
    SetDefaultPrefs(0);
    // New index files take the definition's name.
    Prefs().alwaysUseDocumentDef = 0;
    ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);
    std::error_code ec;
    platform::CreateFolders("C:\\data", ec);
    IDFile folder;
    GetIndexFilesFolder(folder);
    indexFolder_ = folder.GetUtf8Path();

    ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf_, 0), 0);
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf_, PStr("Prices"), PStr("SIG"), PStr(""), PStr(""),
                                     PStr(""), PStr(""), &node, 0),
              0);
    definition_ = node->definition;
    RecordDefinitionBody& body = definition_->body;
    const char* fields[] = {"Key", "Name", "Price"};
    for (std::uint16_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE(InsertFieldInOrder(&body, n, PStr(fields[n - 1])));
    }
    SetSlot(body.keyField, "Key");
    body.useKeyfieldCase = 0;
    body.fileType = kFileTypeComma;
    body.osType = kOsTypeCRLF;
    body.dataType = kDataTypePlatform;
    body.textQualifierEnabled = 1;
    SetSlot(body.textQualifier, "\"");
    name_ = AddExtraction("Name", "Name");
    price_ = AddExtraction("Price", "Price");
    SetCurrentDbDefName(PStr("Prices"));
    SetCurrentRecordDefinition(definition_);
  }

  void TearDown() override {
    ReleaseEngineState();
    user_.VerifyAllConsumed();
  }

  ExtractionRecord* AddExtraction(const std::string& name, const std::string& field) {
    ExtractionRecord* record = nullptr;
    EXPECT_EQ(NewExtractionRecord(ddf_, PStr(name), &record, 0), 0);
    SetSlot(record->field, field);
    EXPECT_TRUE(InsertExtractionRecordInOrder(definition_, record));
    return record;
  }

  SearchCriteria* AddCriteria(const std::string& name) {
    SearchCriteria* record = nullptr;
    EXPECT_EQ(NewSearchCriteria(ddf_, PStr(name), &record, 0), 0);
    EXPECT_TRUE(InsertSearchCriteriaInOrder(definition_, record));
    return record;
  }

  StyleRecord* AddStyle(const std::string& name) {
    StyleRecord* record = nullptr;
    EXPECT_EQ(NewStyleRecord(ddf_, PStr(name), &record, 0), 0);
    EXPECT_TRUE(InsertStyleRecordInOrder(definition_, record));
    return record;
  }

  // A file in C:\data; answers its Windows path.
  std::string WriteData(const std::string& bytes, const std::string& name = "prices.txt") {
    const std::string path = "C:\\data\\" + name;
    WriteNative(path, bytes);
    return path;
  }

  // A later modification time for a file, so that an index built before it is stale.
  void Touch(const std::string& path, std::uint32_t secondsLater = 100) {
    const auto now = platform::ModificationTime(path);
    ASSERT_TRUE(now.has_value()) << path;
    ASSERT_TRUE(platform::SetModificationTime(path, *now + secondsLater));
  }

  Opened Open(std::uint8_t noPrompt, std::uint8_t chooseAgain, const std::string& preset = {},
              RecordDefinition* definition = nullptr) {
    Opened opened;
    opened.state = 99;
    Str255 message = {};
    opened.err = OpenDataSource(definition ? definition : definition_, noPrompt, 0, chooseAgain,
                                &opened.source, &opened.state, nullptr, message, 0,
                                preset.empty() ? nullptr : preset.c_str());
    return opened;
  }

  // Opens with the data file as preset and records the index path in the definition, as
  // the opening of the current definition's source does.
  OpenSourceRecord* OpenData(const std::string& dataPath) {
    Opened opened = Open(0, 0, dataPath);
    EXPECT_EQ(opened.err, 0);
    EXPECT_EQ(opened.state, 0);
    if (opened.source) {
      SetIndexPath(opened.source->indexPath);
    }
    return opened.source;
  }

  void SetIndexPath(const std::string& path) {
    char* slot = definition_->body.databasePath;
    const std::size_t n = std::min<std::size_t>(path.size(), kSourcePathSize - 1);
    std::memcpy(slot, path.data(), n);
    slot[n] = '\0';
  }

  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  DDF* ddf_ = nullptr;
  RecordDefinition* definition_ = nullptr;
  ExtractionRecord* name_ = nullptr;
  ExtractionRecord* price_ = nullptr;
  std::string indexFolder_;
};

}  // namespace source_test
