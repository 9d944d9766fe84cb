// The data side as a merge uses it: the current definition's source opened through
// VORAOpenCurrentDataSource, reused, rebuilt when its data file or its key changes, and
// fetched from by number and by key.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "core/item_marks.h"
#include "core/plugin_entry.h"
#include "data/fetch.h"
#include "host/session/plugin_loader.h"
#include "host/ui/dialog_manager.h"
#include "tests/data/source_fixture.h"
#include "ui/widget_ids.h"

namespace {

using source_test::SetSlot;
using source_test::Text;

// 300 records: key K000 to K299, a name, and a price that every tenth record lacks.
std::string Records(const std::string& changedName = "Name 7") {
  std::string data;
  for (int n = 0; n < 300; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "K%03d,%s,", n,
                  n == 7 ? changedName.c_str() : ("Name " + std::to_string(n)).c_str());
    data += line;
    if (n % 10 != 3) data += std::to_string(n) + ".50";
    data += "\r\n";
  }
  return data;
}

struct Value {
  std::uint16_t state = 0;
  std::optional<std::string> value;
  std::int32_t record = 0;
};

class DataSourceScenarioTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    for (auto& entry : Prefs().substitutionTexts[0].entries) entry.enabled = 0;
  }

  // Index builds show the progress window once each.
  int Builds() {
    int n = 0;
    for (const host::DialogRecord& record : host::DialogManager::Get()->History()) {
      if (record.view == kVORAProgressDialogViewId) ++n;
    }
    return n;
  }

  RecordDefinition* Current() { return CurrentRecordDefinition(); }

  OpenSourceRecord* Reopen() {
    OpenSourceRecord* source = nullptr;
    std::int16_t state = 99;
    EXPECT_EQ(OpenDataSource(Current(), 1, 0, 0, &source, &state, nullptr, nullptr, 0), 0);
    EXPECT_EQ(state, 0);
    return source;
  }

  Value Fetch(OpenSourceRecord* source, std::int32_t record, const std::string& key,
              const std::string& extraction) {
    ExtractionRecord* er = nullptr;
    FindExtractionRecord(Current(), PStr(extraction), &er, 0);
    unsigned char keyBuffer[256] = {};
    SetSlot(keyBuffer, key);
    LinkFetchRequest request{};
    request.recordNumber = record;
    request.key = keyBuffer;
    request.extractionRecord = er;
    void* data = nullptr;
    std::uint32_t length = 0;
    Value out;
    EXPECT_EQ(GetLinkData(source, &request, 0, &data, &length, &out.state, 0), 0);
    if (data) out.value = std::string(static_cast<const char*>(data), length);
    DisposePtr(data);
    out.record = request.recordNumber;
    return out;
  }
};

TEST_F(DataSourceScenarioTest, AnIndexIsBuiltOnceReusedAndRebuiltWhenItsDataOrKeyChange) {
  const std::string data = WriteData(Records());
  std::uint16_t flags = 9;
  ASSERT_EQ(VORAOpenCurrentDataSource(&flags, 0, data.c_str()), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(Builds(), 1);
  const std::string indexPath = Current()->body.databasePath;
  EXPECT_EQ(indexPath, indexFolder_ + "\\Prices");  // recorded in the definition

  // Reused within the run, and after the sources were closed.
  OpenSourceRecord* source = Reopen();
  ASSERT_NE(source, nullptr);
  CloseAllDataSources(0);
  source = Reopen();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Builds(), 1);

  std::uint32_t count = 0;
  EXPECT_EQ(CountSourceRecords(source, 1, &count, 0), 0);
  EXPECT_EQ(count, 300u);

  struct Case {
    const char* what;
    std::int32_t record;
    std::string key;
    std::string extraction;
    std::uint16_t state;
    std::optional<std::string> value;
    std::int32_t recordAfter;
  };
  const std::vector<Case> cases = {
      {"number 0", 0, "", "Name", kFetchPresent, "Name 0", 0},
      {"number 299", 299, "", "Price", kFetchPresent, "299.50", 299},
      {"an empty price", 13, "", "Price", kFetchNoData, std::nullopt, 13},
      {"past the data", 301, "", "Name", kFetchNoMatch, std::nullopt, 301},
      {"by key", -1, "K150", "Name", kFetchPresent, "Name 150", 150},
      {"by key in other case", -1, "k150", "Name", kFetchPresent, "Name 150", 150},
      {"a missing key", -1, "K300", "Name", kFetchNoMatch, std::nullopt, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value v = Fetch(source, c.record, c.key, c.extraction);
    EXPECT_EQ(v.state, c.state);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.record, c.recordAfter);
  }

  // The data file changes: the next open rebuilds.
  WriteData(Records("Renamed"));
  Touch(data);
  source = Reopen();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(Fetch(source, -1, "K007", "Name").value, "Renamed");

  // The key field changes: the next open rebuilds, and keys are names now.
  SetSlot(Current()->body.keyField, "Name");
  source = Reopen();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Builds(), 3);
  EXPECT_EQ(Fetch(source, -1, "Name 42", "Price").value, "42.50");
  EXPECT_EQ(Fetch(source, -1, "K042", "Price").state, kFetchNoMatch);

  // Key case on: keys of other case no longer match.
  Current()->body.useKeyfieldCase = 1;
  source = Reopen();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Builds(), 4);
  EXPECT_EQ(Fetch(source, -1, "Name 42", "Price").value, "42.50");
  EXPECT_EQ(Fetch(source, -1, "name 42", "Price").state, kFetchNoMatch);
  EXPECT_EQ(std::string(Current()->body.databasePath), indexPath);
}

}  // namespace
