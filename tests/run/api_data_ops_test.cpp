#include "run/api_data_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/slug_store.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "platform/files.h"
#include "reports/preflight_data.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

using source_test::Text;

// Comma data with a header line; "Caf\xE9" is "Café" in the platform's encoding, and K5 has no
// name.
constexpr const char* kData =
    "Key,Name,Price\r\n"
    "K1,Apple,1.20\r\n"
    "K2,apple,2.00\r\n"
    "K3,Banana,1.20\r\n"
    "K4,Caf\xE9,3.00\r\n"
    "K5,,4.00\r\n";

// A message to the dispatcher with a caller record; answers the caller record's status.
std::int32_t Send(std::int32_t opcode, ModuleArgumentBlock* args) {
  ModuleCallerRecord caller{};
  SetCallerStatus(&caller, 0x5A5A);
  ModuleMessage message{-1, opcode, &caller, args};
  ModuleApiDispatch(&message);
  EXPECT_EQ(message.result, 0) << opcode;
  return CallerStatus(&caller);
}

// Slots filled from the first on.
ModuleArgumentBlock Slots(std::initializer_list<void*> pointers) {
  ModuleArgumentBlock args{};
  std::size_t i = 0;
  for (void* p : pointers) args.slots[i++].pointer = p;
  return args;
}

class ApiDataOpsTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    source_test::TurnOffSubstitutionTexts();
    dataPath_ = WriteData(kData);
  }
  void TearDown() override {
    modules_.reset();
    GetRunState() = RunState{};
    SourceFixture::TearDown();
  }

  void OpenPrices() {
    ASSERT_EQ(VORAApiOpenDataFile(dataPath_.c_str()), kApiDone);
    Globals().unattendedRun = 0;
  }

  // The rules module answering 2017 from the list (name, kind) and 2014 with a data block.
  void InstallRules(std::vector<std::pair<std::string, std::int32_t>> rules) {
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    modules_->InstallUnrouted(kModuleRulesEngine)
        .On(2017,
            [rules](ModuleMessage& m) {
              auto* p = static_cast<unsigned char*>(m.params);
              const auto n = ReadBlockField<std::uint32_t>(p, 36);
              auto* kind = ReadBlockField<std::int32_t*>(p, 40);
              auto* name = ReadBlockField<unsigned char*>(p, 64);
              if (n >= rules.size()) return 0;  // an empty name ends the list
              PStrCopy(name, PStr(rules[n].first));
              if (kind) *kind = rules[n].second;
              return 0;
            })
        .On(2014, [](ModuleMessage& m) {
          auto* data = ReadBlockField<void**>(m.params, 0);
          *data = NewPtr(3);
          std::memcpy(*data, "RSD", 3);
          return 0;
        });
  }

  std::string dataPath_;
  std::unique_ptr<host::testing::FakeModules> modules_;
};

// --- Record search ---------------------------------------------------------------------------

struct Found {
  std::string value;
  std::int32_t record;
  bool operator==(const Found&) const = default;
};
void PrintTo(const Found& f, std::ostream* out) {
  *out << f.value << "@" << f.record;
}

struct SearchCase {
  const char* label;
  const char* search;  // the search field's extraction record
  const char* value;   // null: none given
  const char* result;
  std::uint8_t exact, header, distinct;
  std::int32_t status;
  std::vector<Found> found;
};

TEST_F(ApiDataOpsTest, SearchNumbersRecordsByTheHeaderAndKeepsFirstOfDistinctValues) {
  AddExtraction("Key", "Key");
  OpenPrices();
  const SearchCase cases[] = {
      {"case folded", "Name", "APPLE", "Price", 0, 1, 0, 0, {{"1.20", 1}, {"2.00", 2}}},
      {"exact", "Name", "Apple", "Price", 1, 1, 0, 0, {{"1.20", 1}}},
      {"no header: index + 1", "Name", "Apple", "Price", 1, 0, 0, 0, {{"1.20", 2}}},
      {"every record, distinct",
       "Name",
       nullptr,
       "Price",
       0,
       1,
       1,
       0,
       {{"1.20", 1}, {"2.00", 2}, {"3.00", 4}, {"4.00", 5}}},
      {"distinct folds case",
       "Name",
       "",
       "Name",
       0,
       1,
       1,
       0,
       {{"Apple", 1}, {"Banana", 3}, {"Café", 4}, {"", 5}}},
      {"distinct exact",
       "Name",
       "",
       "Name",
       1,
       1,
       1,
       0,
       {{"Apple", 1}, {"apple", 2}, {"Banana", 3}, {"Café", 4}, {"", 5}}},
      {"the header is a record",
       "Name",
       "",
       "Key",
       0,
       0,
       0,
       0,
       {{"Key", 1}, {"K1", 2}, {"K2", 3}, {"K3", 4}, {"K4", 5}, {"K5", 6}}},
      {"platform text matches", "Name", "café", "Key", 0, 1, 0, 0, {{"K4", 4}}},
      {"no match", "Name", "Cherry", "Key", 0, 1, 0, 0, {}},
      {"no result record", "Name", "", "", 0, 1, 0, 0, {}},
      {"empty search name", "", "", "Key", 0, 1, 0, kApiEmptySearchName, {}},
      {"unknown search record", "Nope", "", "Key", 0, 1, 0, kApiNoSearchRecord, {}},
      {"unknown result record", "Name", "", "Nope", 0, 1, 0, kApiNoResultRecord, {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.label);
    PStr search(c.search);
    PStr result(c.result);
    PMString value(c.value ? c.value : "");
    std::uint8_t exact = c.exact, header = c.header, distinct = c.distinct;
    ApiSearchResultList list;
    ModuleArgumentBlock args = Slots({search.bytes, c.value ? &value : nullptr, result.bytes,
                                      &exact, &header, &distinct, &list});
    EXPECT_EQ(Send(kApiOpSearchRecords, &args), c.status);
    std::vector<Found> found;
    for (const ApiSearchResult& r : list)
      found.push_back({r.value.GetUtf8String(), r.recordNumber});
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Globals().unattendedRun, 0);
  }
}

TEST_F(ApiDataOpsTest, SearchWithoutDefinitionOrSourceAnswersWhichStepFailed) {
  PStr name("Name");
  ApiSearchResultList list;
  // The definition's source was never chosen and may not be asked for.
  EXPECT_EQ(VORAApiSearchRecords(name.bytes, nullptr, name.bytes, nullptr, nullptr, nullptr, &list),
            kApiOpenFailed);
  Globals().errorWord = 0;
  SetCurrentDbDefName(PStr("Gone"));
  EXPECT_EQ(VORAApiSearchRecords(name.bytes, nullptr, name.bytes, nullptr, nullptr, nullptr, &list),
            kApiNoDefinition);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Globals().unattendedRun, 0);
}

// --- Fetches ---------------------------------------------------------------------------------

struct FetchResult {
  std::int32_t status;
  std::string value;
  std::string path;
};

// 1208 as a sender fills it: record A1, extraction record A2, locate A3, data A4, length A5,
// path A6, rule A7, document A8.
FetchResult FetchNumber(std::int32_t record, const char* extraction, std::uint8_t locate) {
  PStr name(extraction);
  PStr rule("");
  void* data = &record;
  std::uint32_t length = 9;
  char* path = reinterpret_cast<char*>(&record);
  UIDRef document = kInvalidUIDRef;
  ModuleArgumentBlock args =
      Slots({&record, name.bytes, &locate, &data, &length, &path, rule.bytes, &document});
  FetchResult r;
  r.status = Send(kApiOpFetchRecordNumberData, &args);
  if (data) r.value.assign(static_cast<const char*>(data), length);
  if (path) r.path = path;
  DisposePtr(data);
  DisposePtr(path);
  return r;
}

TEST_F(ApiDataOpsTest, AFetchDuringARunGivesNothingForARecordPastTheRunsData) {
  OpenPrices();
  RunState& run = GetRunState();
  run.phase = kRunPhaseRunning;
  run.recordCount = 3;
  run.sequenceEnd = 100;
  struct Case {
    std::int32_t record;
    std::int32_t status;
    const char* value;
  };
  for (const Case& c : {Case{2, 0, "Apple"}, Case{3, 0, "apple"}, Case{4, kApiNoRecord, ""}}) {
    SCOPED_TRACE(c.record);
    const FetchResult r = FetchNumber(c.record, "Name", 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.value, c.value);
  }
  run.phase = kRunPhaseIdle;
  EXPECT_EQ(FetchNumber(4, "Name", 0).value, "Banana");
}

TEST_F(ApiDataOpsTest, TheLocateFlagHandsOverTheFileTheValueNames) {
  AddExtraction("Picture", "Name");
  std::error_code ec;
  platform::CreateFolders("C:\\pictures", ec);
  source_test::WriteNative("C:\\pictures\\Apple", "jpeg");
  PictureSearch& search = definition_->body.pictureSearch;
  search.enable = 1;
  std::strcpy(search.searchPath, "C:\\pictures");
  OpenPrices();

  struct Case {
    std::int32_t record;
    std::uint8_t locate;
    const char* path;
  };
  for (const Case& c :
       {Case{2, 1, "C:\\pictures\\Apple"}, Case{2, 0, ""}, Case{4, 1, ""} /* no such file */}) {
    SCOPED_TRACE(std::to_string(c.record) + " " + std::to_string(c.locate));
    const FetchResult r = FetchNumber(c.record, "Picture", c.locate);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.path, c.path);
  }

  // 525 puts the path and its length in the block.
  ModuleCallerRecord caller{};
  PStrCopyLimit(BlockBytes(&caller, kCallerName), PStr("Picture"), kCallerNameSize);
  ModuleArgumentBlock block{};
  WriteBlockField<std::uint8_t>(&block, kFetchBlockLocate, 1);
  WriteBlockField<std::int32_t>(&block, kFetchBlockRecord, 2);
  ModuleMessage message{-1, kApiOpFetchRecordData, &caller, &block};
  ModuleApiDispatch(&message);
  EXPECT_EQ(CallerStatus(&caller), 0);
  auto* path = ReadBlockField<char*>(&block, kFetchBlockPath);
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(path, "C:\\pictures\\Apple");
  EXPECT_EQ(ReadBlockField<std::int32_t>(&block, kFetchBlockPathLength),
            static_cast<std::int32_t>(std::strlen(path)));
  DisposePtr(path);
  DisposePtr(ReadBlockField<void*>(&block, kFetchBlockData));
}

TEST_F(ApiDataOpsTest, TheFetchsRuleStandsInA7) {
  Prefs().RulesEnabled = 1;
  modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
  modules_->InstallUnrouted(kModuleRulesEngine).On(2005, [](ModuleMessage& m) {
    auto** value = ReadBlockField<void**>(m.params, 0);
    auto* length = ReadBlockField<std::int32_t*>(m.params, 8);
    DisposePtr(*value);
    *value = NewPtr(5);
    std::memcpy(*value, "RULED", 5);
    *length = 5;
    return 0;
  });
  OpenPrices();
  for (std::size_t ruleSlot : {6u, 2u}) {
    SCOPED_TRACE(ruleSlot);
    std::int32_t record = 2;
    PStr name("Name"), rule("Shout");
    std::uint8_t locate = 0;
    void* data = nullptr;
    std::uint32_t length = 0;
    ModuleArgumentBlock args = Slots({&record, name.bytes, &locate, &data, &length});
    args.slots[ruleSlot].pointer = rule.bytes;  // A7, or where the flag belongs
    if (ruleSlot == 2) args.slots[6].pointer = nullptr;
    EXPECT_EQ(Send(kApiOpFetchRecordNumberData, &args), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), data ? length : 0),
              ruleSlot == 6 ? "RULED" : "Apple");
    DisposePtr(data);
  }
}

TEST_F(ApiDataOpsTest, FetchByKeyUsesTheKeyField) {
  OpenPrices();
  struct Case {
    const char* key;
    const char* extraction;
    std::int32_t status;
    const char* value;
  };
  for (const Case& c : {Case{"K3", "Name", 0, "Banana"}, Case{"K9", "Name", kApiNoRecord, ""},
                        Case{"K1", "Nope", kApiNoExtractionRecord, ""}}) {
    SCOPED_TRACE(c.key);
    PStr key(c.key), name(c.extraction), rule(""), criteria("");
    std::uint8_t locate = 0;
    void* data = nullptr;
    std::uint32_t length = 0;
    char* path = nullptr;
    ModuleArgumentBlock args =
        Slots({key.bytes, name.bytes, rule.bytes, criteria.bytes, &locate, &data, &length, &path});
    EXPECT_EQ(Send(kApiOpFetchKeyData, &args), c.status);
    EXPECT_EQ(std::string(static_cast<const char*>(data), data ? length : 0), c.value);
    EXPECT_EQ(Globals().unattendedRun, 0);
    DisposePtr(data);
  }
}

// --- Rules -----------------------------------------------------------------------------------

TEST_F(ApiDataOpsTest, RuleNamesComeFromTheRulesModule) {
  PStr none("");
  std::int32_t index = 5, kind = 5;
  Str255 name = {};
  // Without the module.
  EXPECT_EQ(VORAApiGetRuleName(nullptr, none.bytes, &index, name, &kind), kApiRulesModuleAbsent);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(kind, -1);

  InstallRules({{"Round", 1}, {"Upper", 2}, {"Trim", 3}});
  struct Case {
    const char* label;
    std::int32_t index;  // -1: none given
    const char* name;
    std::int32_t status;
    std::int32_t indexOut;
    const char* nameOut;
    std::int32_t kindOut;
  };
  for (const Case& c :
       {Case{"by name, folded", -1, "upper", 0, 1, "Upper", 2},
        Case{"by index", 2, "", 0, 2, "Trim", 3}, Case{"neither: rule 0", -1, "", 0, 0, "Round", 1},
        Case{"unknown name", -1, "Nope", kApiNoRule, -1, "", -1},
        Case{"index past the rules", 3, "", kApiNoRule, -1, "", -1}}) {
    SCOPED_TRACE(c.label);
    PStr wanted(c.name);
    std::int32_t at = c.index;
    ModuleArgumentBlock args =
        Slots({c.index >= 0 ? &at : nullptr, wanted.bytes, &index, name, &kind});
    EXPECT_EQ(Send(kApiOpGetRuleName, &args), c.status);
    EXPECT_EQ(index, c.indexOut);
    EXPECT_EQ(Text(name), c.nameOut);
    EXPECT_EQ(kind, c.kindOut);
  }
}

TEST_F(ApiDataOpsTest, ANameSearchEndsWhenTheModuleNeverEndsItsList) {
  modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
  modules_->InstallUnrouted(kModuleRulesEngine).On(2017, [](ModuleMessage& m) {
    PStrCopy(ReadBlockField<unsigned char*>(m.params, 64), PStr("Same"));
    return 0;
  });
  PStr wanted("Other");
  std::int32_t index = 0;
  Str255 name = {};
  EXPECT_EQ(VORAApiGetRuleName(nullptr, wanted.bytes, &index, name, nullptr), kApiNoRule);
  EXPECT_EQ(index, -1);
}

TEST_F(ApiDataOpsTest, AttachingTheRuleSetSwitchesItOnWithTheModulesData) {
  InstallRules({});
  ModuleMessage attach{0, kApiOpAttachRuleSetData, nullptr, nullptr};
  ModuleApiDispatch(&attach);
  EXPECT_EQ(Globals().errorWord, 0);
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(PStr("Prices"), &definition, 0);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->body.ruleSetEnabled, 1);
  EXPECT_EQ(Text(definition->body.ruleSet), "Prices");
  ASSERT_NE(definition->body.ruleSetData2, nullptr);
  ASSERT_EQ(GetPtrSize(definition->body.ruleSetData2), 3);
  EXPECT_EQ(std::memcmp(definition->body.ruleSetData2, "RSD", 3), 0);

  // 2021 switches it on again and keeps the data.
  definition->body.ruleSetEnabled = 0;
  ModuleMessage again{0, kApiOpAttachRuleSet, nullptr, nullptr};
  ModuleApiDispatch(&again);
  FindRecordDefinition(PStr("Prices"), &definition, 0);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->body.ruleSetEnabled, 1);
  ASSERT_EQ(GetPtrSize(definition->body.ruleSetData2), 3);
}

// --- Clean-up --------------------------------------------------------------------------------

TEST_F(ApiDataOpsTest, CleanUpCodesOutsideTheirRangeAreRefusedBeforeAnythingChanges) {
  Prefs().showProgress = 9;
  struct Case {
    std::int32_t ddf, prefs, status;
  };
  for (const Case& c : {Case{3, 1, kApiBadDdfResetCode}, Case{-1, 0, kApiBadDdfResetCode},
                        Case{0, 3, kApiBadPrefsResetCode}}) {
    SCOPED_TRACE(std::to_string(c.ddf) + " " + std::to_string(c.prefs));
    PStr empty("");
    std::int32_t ddf = c.ddf, prefs = c.prefs;
    ModuleArgumentBlock args = Slots({empty.bytes, empty.bytes, &ddf, &prefs});
    EXPECT_EQ(Send(kApiOpCleanUp, &args), c.status);
    EXPECT_EQ(Prefs().showProgress, 9);
    EXPECT_EQ(Text(GetCurrentDbDefName()), "Prices");
  }
}

TEST_F(ApiDataOpsTest, CleanUpCode2MakesTheNextStartUpLoadTheDefaults) {
  Prefs().showProgress = 1;
  ASSERT_EQ(SavePrefsFile(), 0);
  PStr empty("");
  std::int32_t ddf = 0, prefs = 2;
  ModuleArgumentBlock args = Slots({empty.bytes, empty.bytes, &ddf, &prefs});
  EXPECT_EQ(Send(kApiOpCleanUp, &args), 0);

  Prefs().showProgress = 9;  // what the session holds is not what the next start reads
  ASSERT_EQ(LoadPrefsFile(), 0);
  SetDefaultPrefs(0);
  const std::uint8_t defaultProgress = Prefs().showProgress;
  ASSERT_EQ(LoadPrefsFile(), 0);
  EXPECT_EQ(Prefs().showProgress, defaultProgress);
  EXPECT_EQ(Prefs().prefsVersion, kPrefsVersion);
  EXPECT_TRUE(Alerts().empty());  // no warning about another version
}

TEST_F(ApiDataOpsTest, CleanUpEmptiesTheNamedFoldersAndKeepsModuleBytesOverDefaults) {
  // The definitions of the default DDF file, which a reset can save.
  DisposeDDFs(0);
  ddf_ = nullptr;
  char ddfPath[kDDFPathSize] = {};
  Str255 defaultName = {};
  ASSERT_EQ(OpenDefaultDDF(0, ddfPath, defaultName, 0), 0);
  SelectCurrentDbDef(defaultName);
  source_test::WriteNative(indexFolder_ + "\\old.idx", "x");
  PrefsBlockBytes()[19573] = 7;
  Prefs().showProgress = 9;
  PStr named("yes"), empty("");
  std::int32_t ddf = 1, prefs = 1;
  ModuleArgumentBlock args = Slots({named.bytes, empty.bytes, &ddf, &prefs});
  EXPECT_EQ(Send(kApiOpCleanUp, &args), 0);
  EXPECT_FALSE(platform::Exists(indexFolder_ + "\\old.idx"));
  EXPECT_EQ(PrefsBlockBytes()[19573], 7);
  EXPECT_NE(Prefs().showProgress, 9);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_NE(CurrentRecordDefinition(), nullptr);
}

TEST_F(ApiDataOpsTest, CleanUpCode2ReopensTheDefaultDdfInPlaceOfEveryOther) {
  PStr empty("");
  std::int32_t ddf = 2, prefs = 0;
  ModuleArgumentBlock args = Slots({empty.bytes, empty.bytes, &ddf, &prefs});
  EXPECT_EQ(Send(kApiOpCleanUp, &args), 0);
  ddf_ = nullptr;
  EXPECT_EQ(Globals().errorWord, 0);
  RecordDefinition* prices = nullptr;
  FindRecordDefinition(PStr("Prices"), &prices, 0);
  EXPECT_EQ(prices, nullptr);
  EXPECT_NE(CurrentRecordDefinition(), nullptr);
}

// --- Definition and extraction queries ------------------------------------------------------

TEST_F(ApiDataOpsTest, DefinitionInfoByNamePositionOrCurrent) {
  definition_->body.fileType = 5;
  source_test::SetSlot(definition_->body.fDelimiter, "||");
  definition_->body.sqlPrologueEnabled = 1;
  source_test::SetSlot(definition_->body.sqlPrologue, "SELECT 1");
  source_test::SetSlot(definition_->body.sqlEpilogue, "off");
  OpenPrices();
  struct Case {
    const char* label;
    std::int32_t* position;
    const char* name;
    std::int32_t status;
  };
  std::int32_t current = -1, first = 0, past = 7;
  for (const Case& c :
       {Case{"by name", nullptr, "prices", 0}, Case{"current", &current, "", 0},
        Case{"by position", &first, "", 0}, Case{"unknown name", nullptr, "Nope", kApiNothing},
        Case{"position past", &past, "", kApiNothing}}) {
    SCOPED_TRACE(c.label);
    PStr name(c.name);
    std::int32_t position = 9, kind = 9, delimiter = 9;
    Str255 defName = {}, text = {}, qualifier = {};
    std::uint8_t keyCase = 9;
    char* dataFile = nullptr;
    char* prologue = nullptr;
    char* epilogue = nullptr;
    ApiDefinitionInfo out;
    out.position = &position;
    out.name = defName;
    out.sourceKind = &kind;
    out.keyFieldCase = &keyCase;
    out.fieldDelimiter = &delimiter;
    out.delimiterText = text;
    out.textQualifier = qualifier;
    out.dataFilePath = &dataFile;
    out.sqlPrologue = &prologue;
    out.sqlEpilogue = &epilogue;
    EXPECT_EQ(VORAApiGetDefinitionInfo(c.position, name.bytes, out), c.status);
    if (c.status == 0) {
      EXPECT_EQ(position, 0);
      EXPECT_EQ(Text(defName), "Prices");
      EXPECT_EQ(kind, 0);
      EXPECT_EQ(keyCase, 0);
      EXPECT_EQ(delimiter, 5);
      EXPECT_EQ(Text(text), "||");
      EXPECT_EQ(Text(qualifier), "\"");
      ASSERT_NE(dataFile, nullptr);
      EXPECT_EQ(std::string(dataFile), dataPath_);
      EXPECT_STREQ(prologue, "SELECT 1");
      EXPECT_STREQ(epilogue, "");  // switched off
    } else {
      EXPECT_EQ(position, 0);
      EXPECT_EQ(defName[0], 0);
      EXPECT_EQ(dataFile, nullptr);
    }
    DisposePtr(dataFile);
    DisposePtr(prologue);
    DisposePtr(epilogue);
  }
}

TEST_F(ApiDataOpsTest, ExtractionInfoByNameIndexOrTheCount) {
  price_->type = 0;
  price_->deleteline = 0x0100;
  price_->nodata = 3;
  source_test::SetSlot(price_->nodatastring, "n/a");
  price_->locked = 1;
  struct Case {
    const char* label;
    std::int32_t* index;
    const char* name;
    std::int32_t status;
    std::int32_t indexOut, field, count;
    const char* nameOut;
  };
  std::int32_t one = 1, minus = -1, past = 40;
  for (const Case& c : {Case{"by name", nullptr, "PRICE", 0, 1, 3, 0, "Price"},
                        Case{"by index", &one, "", 0, 1, 3, 0, "Price"},
                        Case{"neither: the count", &minus, "", 0, 0, 0, 2, ""},
                        Case{"no index, no name: the count", nullptr, "", 0, 0, 0, 2, ""},
                        Case{"unknown", nullptr, "Nope", kApiNothing, 0, 0, 0, ""},
                        Case{"index past", &past, "", kApiNothing, 0, 0, 0, ""}}) {
    SCOPED_TRACE(c.label);
    PStr name(c.name), noCount("");
    std::int32_t index = 9, field = 9, count = 9, noData = 9;
    std::uint8_t deleteLine = 9, locked = 9;
    Str255 nameOut = {}, noDataText = {};
    ModuleArgumentBlock args{};
    void* slots[22] = {nullptr, c.index, name.bytes, noCount.bytes, &index,  nameOut,
                       &field,  nullptr, &count,     &deleteLine,   &noData, noDataText,
                       nullptr, nullptr, nullptr,    nullptr,       &locked};
    for (std::size_t i = 0; i < 22; ++i) args.slots[i].pointer = slots[i];
    EXPECT_EQ(Send(kApiOpGetExtractionInfo, &args), c.status);
    EXPECT_EQ(index, c.indexOut);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(Text(nameOut), c.nameOut);
    const bool price = std::string(c.nameOut) == "Price";
    EXPECT_EQ(deleteLine, price ? 1 : 0);
    EXPECT_EQ(noData, price ? 3 : 0);
    EXPECT_EQ(Text(noDataText), price ? "n/a" : "");
    EXPECT_EQ(locked, price ? 1 : 0);
  }
}

TEST_F(ApiDataOpsTest, ExtractionInfoCountsTheRecordsLinksInTheDocumentWhenAsked) {
  ExtractionRecord* picture = AddExtraction("Picture", "Name");
  picture->type = 1;
  host::testing::DocumentBuilder doc;
  const UIDRef text = doc.AddTextFrame(PMRect(36, 36, 236, 136), u"12 34 56");
  doc.AddTag(doc.StoryOf(text), 0, 2, 1, walk_test::LinkBlobBytes("12", "Name"));
  doc.AddTag(doc.StoryOf(text), 3, 2, 2, walk_test::LinkBlobBytes("34", "Name"));
  doc.AddTag(doc.StoryOf(text), 6, 2, 3, walk_test::LinkBlobBytes("56", "Price"));
  const UIDRef frame = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Picture")}});
  struct Case {
    const char* record;
    bool document;
    const char* countLinks;
    std::int32_t count;
  };
  for (const Case& c : {Case{"Name", true, "yes", 2}, Case{"Price", true, "yes", 1},
                        Case{"Picture", true, "yes", 1}, Case{"Name", true, "", 0},
                        Case{"Name", false, "yes", 0}}) {
    SCOPED_TRACE(std::string(c.record) + " " + c.countLinks);
    UIDRef document = doc.Root();
    PStr name(c.record), countLinks(c.countLinks);
    std::int32_t count = 9;
    ApiExtractionInfo out;
    out.linkCount = &count;
    EXPECT_EQ(VORAApiGetExtractionInfo(c.document ? &document : nullptr, nullptr, name.bytes,
                                       countLinks.bytes, out),
              0);
    EXPECT_EQ(count, c.count);
  }
}

// --- Warning codes and report lines ---------------------------------------------------------

TEST_F(ApiDataOpsTest, TheEleventhWarningCodeIsDroppedAndANullCodeAddsNothing) {
  ModuleArgumentBlock none = Slots({nullptr});
  EXPECT_EQ(Send(kApiOpAddWarningCode, &none), 0);
  for (std::uint32_t code = 1; code <= 11; ++code) {
    std::uint32_t value = code * 10;
    ModuleArgumentBlock args = Slots({&value});
    EXPECT_EQ(Send(kApiOpAddWarningCode, &args), code <= 10 ? 0 : 1) << code;
  }
  std::uint32_t repeated = 30;
  ModuleArgumentBlock args = Slots({&repeated});
  EXPECT_EQ(Send(kApiOpAddWarningCode, &args), 0);  // already listed
  EXPECT_EQ(GetRunState().warningCodes[0], 10u);
  EXPECT_EQ(GetRunState().warningCodes[9], 100u);
}

TEST_F(ApiDataOpsTest, AReportLineTakesTheReportsTextsInItsSlots) {
  std::int32_t line = 2;
  PMString name("old"), record, linkType, status, path, dataText;
  std::int32_t kind = 9;
  ModuleArgumentBlock args =
      Slots({&line, &name, &record, &linkType, &status, &path, &kind, &dataText});
  EXPECT_EQ(Send(kApiOpGetAssetReportLine, &args), 1);  // no report lines
  EXPECT_TRUE(name.IsEmpty());

  SetGetAssetReportTextsForTesting([](std::int32_t n, bool translate, PMString* a, PMString* type,
                                      PMString* b, PMString* c, PMString* d, PMString* e,
                                      std::int32_t* f, PMString* g, std::uint32_t* index) {
    EXPECT_FALSE(translate);
    EXPECT_NE(type, nullptr);
    EXPECT_EQ(index, nullptr);
    if (n != 2) return false;
    *a = PMString("a.jpg");
    *b = PMString("Picture");
    *c = PMString("Picture");
    *d = PMString("OK");
    *e = PMString("C:\\a.jpg");
    *f = -1;
    *g = PMString("a");
    return true;
  });
  EXPECT_EQ(Send(kApiOpGetAssetReportLine, &args), 0);
  EXPECT_EQ(name.GetUtf8String(), "a.jpg");
  EXPECT_EQ(status.GetUtf8String(), "OK");
  EXPECT_EQ(path.GetUtf8String(), "C:\\a.jpg");
  EXPECT_EQ(kind, -1);
  line = 3;
  EXPECT_EQ(Send(kApiOpGetAssetReportLine, &args), 1);
  ModuleArgumentBlock noLine = Slots({nullptr, &name});
  EXPECT_EQ(Send(kApiOpGetAssetReportLine, &noLine), 1);
  SetGetAssetReportTextsForTesting(nullptr);
}

TEST_F(ApiDataOpsTest, ALinkListIsEvaluatedPerRecord) {
  OpenPrices();
  std::vector<LinkListEntry> list = {{{PMString("Name"), PMString()}}};
  std::vector<LinkListResult> results;
  std::int32_t first = 1, end = 3;
  ModuleArgumentBlock args = Slots({&list, &first, &end, &results});
  EXPECT_EQ(Send(kApiOpEvaluateLinkList, &args), 0);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text.GetUtf8String(), "Apple");
  EXPECT_EQ(results[1].text.GetUtf8String(), "apple");

  // A range far past the data evaluates the records the source holds only.
  std::vector<LinkListEntry> nothingToFetch = {{}};
  std::int32_t from = -5, farEnd = 2000000000;
  results.clear();
  ModuleArgumentBlock wide = Slots({&nothingToFetch, &from, &farEnd, &results});
  EXPECT_EQ(Send(kApiOpEvaluateLinkList, &wide), 0);
  EXPECT_EQ(results.size(), 6u);  // the header line and five records

  ModuleArgumentBlock missing = Slots({nullptr, &first, &end, &results});
  EXPECT_EQ(Send(kApiOpEvaluateLinkList, &missing), kApiFailed);
  SetCurrentDbDefName(PStr("Gone"));
  EXPECT_EQ(Send(kApiOpEvaluateLinkList, &args), kApiNoDefinition);
}

}  // namespace
