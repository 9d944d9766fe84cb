/*
 * Sends opcodes through ModuleApiDispatch as a sibling module would and checks what comes back. A
 * request has two answers: the message's result tells whether it was taken, and the status in the
 * caller record tells how the operation itself ended, so the helpers check the first and hand back
 * the second. Outputs travel through pointers in the argument block or through fields of the
 * caller record, and are often preset to odd values to show that they were written or cleared. The
 * tests share the engine's global state, which the fixture sets up and releases around each one.
 * Reading records needs a fixed order: load the definition file, select a definition, open its
 * data file, then fetch.
 */
#include "run/engine_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "data/ddf_writer.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "host/base/pm_string.h"
#include "host/doc/document_list.h"
#include "host/object/host_object.h"
#include "host/resources/string_tables.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/user_agent.h"
#include "links/rules_client.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "run/api_data_ops.h"
#include "run/module_classes.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/engine_state.h"
#include "tests/data/source_fixture.h"

namespace {

using host::AlertKind;
using source_test::ReadNative;
using source_test::Text;
using source_test::WriteNative;

constexpr const char* kDdfPath = "C:\\data\\Prices.ddf";
constexpr const char* kDataPath = "C:\\data\\prices.txt";
// TAB-separated, LF records; record 2 has no price.
constexpr const char* kData =
    "K1\tApple\t1.20\n"
    "K2\tBanana\t\n"
    "K3\tCherry\t3.40\n"
    "K4\tDate\t4.50\n";
// Differs from 0 and -1, the results the tests expect, so a dispatcher that left the result
// unwritten would be noticed.
constexpr std::int32_t kPreset = 0x5A5A5A5A;

// A sender's caller record with its result preset, as a sibling module sends it.
struct Caller {
  ModuleCallerRecord record{};
  // The preset is 23130 as a signed 16-bit number, so a status of 0 proves that the dispatcher
  // wrote it, and an unchanged status proves that it did not.
  Caller() { SetCallerStatus(&record, static_cast<std::int16_t>(0x5A5A)); }
  std::int32_t Status() const { return CallerStatus(&record); }
  std::string Name() const { return Text(BlockBytes(&record, kCallerName)); }
  void SetName(const std::string& name) {
    PStr p(name);
    // The extra byte is the length in front of the characters: "Name" takes five bytes, 4 and then
    // the letters.
    std::memcpy(BlockBytes(&record, kCallerName), p.bytes, name.size() + 1);
  }
  void SetPath(const std::string& path) {
    // A path goes into the same bytes as a name but as a C string, so here the extra byte is the
    // terminating zero.
    std::memcpy(BlockBytes(&record, kCallerName), path.c_str(), path.size() + 1);
  }
  // T decides how many bytes are read at the offset, so it has to match the width of the field
  // there.
  template <class T>
  T Field(std::size_t offset) const {
    return ReadBlockField<T>(&record, offset);
  }
};

// Answers the message's result.
std::int32_t Send(std::int32_t opcode, ModuleCallerRecord* caller,
                  ModuleArgumentBlock* args = nullptr) {
  // The message lives only for this call, so the result must be read from it before returning. A
  // null args means a request without an argument block.
  ModuleMessage message{kPreset, opcode, caller, args};
  ModuleApiDispatch(&message);
  return message.result;
}

// Gives each test an engine with default preferences, the default definition current, and a DDF
// and a data file on disk. The engine does not know "Prices" until a test loads the file.
class EngineApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ADD_FAILURE marks the test as failed but lets it run on, so the checks after an unexpected
    // prompt still report.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    auto& strings = test_.session().Strings();
    // These names are registered before the engine starts up below, because later tests look for
    // the default definition under the name "Default".
    strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
    strings.Add(MessageKey(kDefaultSearchCriteriaNameMsg), u"Default Search Criteria");
    strings.Add(MessageKey(kDefaultExtractionRecordNameMsg), u"Default Extraction");
    strings.Add(MessageKey(kDefaultStyleRecordNameMsg), u"Default Price Style");
    // The ^1 is the place of the error's argument text. It stays in the message as it is when that
    // text is empty.
    strings.Add(ErrorKey(kUnattendedDataFileErr), u"The data file ^1 is missing.");

    InitGlobals();
    // Has to come before the next line, which changes one of the defaults it sets.
    SetDefaultPrefs(0);
    Prefs().alwaysUseDocumentDef = 0;  // index files take the definition's name
    ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);
    ASSERT_EQ(engine_state::SelectDefaultDefinition(), 0);
    // A pending error would be reported after the first request of the test and can hide the
    // current definition from a query.
    ASSERT_EQ(Globals().errorWord, 0);

    std::error_code ec;
    platform::CreateFolders("C:\\data", ec);
    WriteNative(kDataPath, kData);
    WritePricesDdf();
    // Kept so that a test can compare the file after loading it and show that the load did not
    // write to it.
    ddfBytes_ = ReadNative(kDdfPath);
  }

  void TearDown() override {
    // Releasing comes before the check of the script, so an answer used up during the release
    // still counts as consumed.
    source_test::ReleaseEngineState();
    user_.VerifyAllConsumed();
  }

  // "Prices": fields Key, Name, Price (key Key); extraction records Ghost (a field the data
  // lacks), Name, Picture (type 1) and Price, whose delete-line and no-data settings are set.
  void WritePricesDdf() {
    // The definition is built in a list of its own, written out as text and disposed of, so the
    // file is the only way it reaches the engine.
    DDFList list = nullptr;
    DDF* ddf = nullptr;
    ASSERT_EQ(NewDDF(PStr("Prices.ddf"), &list, &ddf, 0), 0);
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf, PStr("Prices"), nullptr, PStr(""), PStr(""), PStr(""),
                                     PStr(""), &node, 0),
              0);
    RecordDefinitionBody& body = node->definition->body;
    const char* fields[] = {"Key", "Name", "Price"};
    // Field numbers start at 1 while the array starts at 0. The tests rely on Key being 1, Name 2
    // and Price 3.
    for (std::uint16_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE(InsertFieldInOrder(&body, n, PStr(fields[n - 1])));
    }
    // A fetch by key finds its record through this field: "K4" leads to the record whose Name is
    // "Date".
    PStrCopy(body.keyField, PStr("Key"));
    body.fileType = 0;
    body.osType = 2;
    struct Record {
      const char* name;
      const char* field;
      std::uint16_t type;
    };
    // The names are already in alphabetical order, and the test of records by index expects them
    // at positions 0 to 3 in this order.
    for (const Record& r : {Record{"Ghost", "Nope", 0}, Record{"Name", "Name", 0},
                            Record{"Picture", "Name", 1}, Record{"Price", "Price", 0}}) {
      ExtractionRecord* record = nullptr;
      ASSERT_EQ(NewExtractionRecord(ddf, PStr(r.name), &record, 0), 0);
      PStrCopy(record->field, PStr(r.field));
      record->type = r.type;
      if (std::strcmp(r.name, "Price") == 0) {
        // The two bytes differ to show which one a request answers: the by-index test expects 2,
        // the low byte, and not 1.
        record->deleteline = 0x0102;
        record->nodata = 3;
      }
      ASSERT_TRUE(InsertExtractionRecordInOrder(node->definition, record));
    }
    std::int16_t sys = 0;
    // The result is ignored because the file need not exist yet; the creation that follows is
    // checked.
    FileDelete(kDdfPath, &sys, 0);
    ASSERT_EQ(FileCreate(kDdfPath, kFileCreator, kFileTypeText, &sys, 0), 0);
    ASSERT_EQ(WriteDDFFile(ddf, kDdfPath, 0), 0);
    DisposeDDF(ddf, &list, 0);
  }

  // A null path sends a null pointer and "" sends a pointer to an empty string, so both cases can
  // be tested. The load may fail and the request still answers 0; the failure is in the returned
  // status.
  std::int32_t LoadDdf(const char* path) {
    Caller caller;
    ModuleArgumentBlock args{};
    // The slot takes a pointer to writable memory, so the path is copied into a string that
    // outlives the request.
    std::string copy = path ? path : "";
    args.slots[0].pointer = path ? copy.data() : nullptr;
    EXPECT_EQ(Send(kApiOpLoadDdf, &caller.record, &args), 0);
    return caller.Status();
  }

  // Passes an invalid document reference in slot 0, not a null pointer, and the name as a Pascal
  // string in slot 1. A failed selection is returned as a status, not treated as a test failure.
  std::int32_t Select(const std::string& name) {
    Caller caller;
    ModuleArgumentBlock args{};
    UIDRef front = kInvalidUIDRef;
    PStr definition(name);
    args.slots[0].pointer = &front;
    args.slots[1].pointer = definition.bytes;
    EXPECT_EQ(Send(kApiOpSelectDefinition, &caller.record, &args), 0);
    return caller.Status();
  }

  // 503: answers the caller record.
  Caller Open(const std::string& path) {
    // The whole record is returned because the record count, the count's error and the header flag
    // come back in it beside the status.
    Caller caller;
    caller.SetPath(path);
    EXPECT_EQ(Send(kApiOpOpenDataFile, &caller.record), 0);
    return caller;
  }

  // The definitions of Prices.ddf, "Prices" current and its data file open.
  void LoadSelectOpen() {
    ASSERT_EQ(LoadDdf(kDdfPath), 0);
    ASSERT_EQ(Select("Prices"), 0);
    ASSERT_EQ(Open(kDataPath).Status(), 0);
  }

  // Keeps "no data" apart from the status: the empty price of record 2 comes back with status 0
  // and no data pointer.
  struct Fetched {
    std::int32_t status = 0;
    bool hasData = false;
    std::string value;
  };
  Fetched FetchNumber(std::int32_t record, const std::string& name) {
    Caller caller;
    ModuleArgumentBlock args{};
    PStr extraction(name);
    PStr rule("");
    std::uint8_t locate = 0;
    void* data = reinterpret_cast<void*>(&locate);  // cleared by the operation
    // No expected value is 77 bytes long, so the preset cannot pass for an answer. When no data
    // comes back the length must have become 0.
    std::uint32_t length = 77;
    args.slots[0].pointer = &record;
    args.slots[1].pointer = extraction.bytes;
    args.slots[2].pointer = &locate;
    args.slots[3].pointer = &data;
    args.slots[4].pointer = &length;
    // Slot 5 stays null through the initialisation of args, and slot 6 gets an empty Pascal
    // string, not a null pointer.
    args.slots[6].pointer = rule.bytes;
    EXPECT_EQ(Send(kApiOpFetchRecordNumberData, &caller.record, &args), 0);
    Fetched fetched;
    fetched.status = caller.Status();
    fetched.hasData = data != nullptr;
    // The returned length bounds the copy, so the value need not end in a zero byte.
    if (data) fetched.value.assign(static_cast<const char*>(data), length);
    if (!data) {
      EXPECT_EQ(length, 0u);
    }
    // The data belongs to the sender, who has to release it. The value was copied above, so
    // nothing refers to the block afterwards; data is null here when the fetch gave none.
    DisposePtr(data);
    return fetched;
  }

  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  // Members are destroyed in reverse order, so the installed agent goes before the scripted user
  // it points to, and the session goes after both.
  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  std::string ddfBytes_;
};

// --- Dispatch ------------------------------------------------------------------------------

TEST_F(EngineApiTest, SelectingForTheFrontDocumentLeavesItsReferencesAsTheyWere) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  IDocument* front = test_.session().Documents().NewDocument();
  ASSERT_NE(front, nullptr);
  const std::int32_t references = HostObject::Of(front)->RefCount();
  // Repeated so that a reference gained or lost on every request adds up to a difference of three.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Select("Prices"), 0);
  EXPECT_EQ(HostObject::Of(front)->RefCount(), references);
  EXPECT_EQ(GetFrontDocument(), front);
  test_.session().Documents().CloseDocument(front);
}

TEST_F(EngineApiTest, WithoutACallerRecordRequestsAnswerMinusOneAndTopLevelOpcodesZero) {
  struct Case {
    std::int32_t opcode;
    std::int32_t result;
  };
  // With no caller record there is no place for a status, so the message's result is the only
  // answer the sender gets.
  for (const Case& c : {Case{595, -1}, Case{1208, -1}, Case{1405, -1}, Case{571, -1}, Case{512, 0},
                        Case{525, 0}, Case{528, 0}, Case{2025, 0}}) {
    SCOPED_TRACE(c.opcode);
    EXPECT_EQ(Send(c.opcode, nullptr), c.result);
  }
}

TEST_F(EngineApiTest, OpcodesOutsideTheTableChangeNothing) {
  // A marker: a handled request reports and clears a pending error, so a 7 that survives shows
  // that nothing was done for these opcodes.
  Globals().errorWord = 7;
  for (std::int32_t opcode : {600, 1300, 0, -1, 0x7FFFFFFF}) {
    SCOPED_TRACE(opcode);
    // Makes sure that the number really has no entry in the table; otherwise the checks below
    // would test a handled request.
    ASSERT_EQ(FindApiOpcode(opcode), nullptr);
    Caller caller;
    ModuleArgumentBlock args{};
    args.slots[0].value = 99;
    EXPECT_EQ(Send(opcode, &caller.record, &args), 0);
    EXPECT_EQ(caller.Status(), 0x5A5A);
    EXPECT_EQ(args.slots[0].value, 99);
    EXPECT_EQ(Globals().errorWord, 7);  // no report either
  }
  // Takes the marker away before teardown releases the engine.
  Globals().errorWord = 0;
}

TEST_F(EngineApiTest, EveryListedRequestIsHandledWithResultZero) {
  for (std::int32_t opcode : {571, 577, 1306, 1274}) {
    SCOPED_TRACE(opcode);
    Caller caller;
    // No argument block is sent, so these requests also have to cope with its absence. The status
    // must change from the preset to 0.
    EXPECT_EQ(Send(opcode, &caller.record), 0);
    EXPECT_EQ(caller.Status(), 0);
  }
}

TEST_F(EngineApiTest, AModeThatIsNotAvailableAnswers6023AndTheOperationDoesNotRun) {
  // The flags are indexed by product mode. Mode 0 is active here, so a request that belongs to
  // mode 1 needs a switch, which this flag refuses.
  Globals().productModeAvailable[1] = 0;
  Caller caller;
  ModuleArgumentBlock args{};
  // Any address other than null would do; it is only a marker and is not read through.
  void* data = &caller;
  args.slots[3].pointer = &data;
  EXPECT_EQ(Send(kApiOpFetchRecordNumberDataPR, &caller.record, &args), 0);
  EXPECT_EQ(caller.Status(), kApiModeUnavailable);
  EXPECT_EQ(data, &caller);  // its outputs would have been cleared first
  EXPECT_EQ(Globals().productMode, 0);

  // The mode already active needs no switch, whatever its flag says.
  Globals().productModeAvailable[0] = 0;
  Caller again;
  // This time the operation runs: it ends with a status of its own and clears data, which the
  // refused request above left alone.
  EXPECT_EQ(Send(kApiOpFetchRecordNumberData, &again.record, &args), 0);
  EXPECT_EQ(again.Status(), kApiNoExtractionRecord);
  EXPECT_EQ(data, nullptr);

  Caller toPricing;
  EXPECT_EQ(Send(1262, &toPricing.record), 0);
  EXPECT_EQ(toPricing.Status(), kApiModeUnavailable);
}

TEST_F(EngineApiTest, APendingEngineErrorIsReportedOnceAfterTheRequest) {
  struct Case {
    const char* argument;
    const char* shown;
  };
  for (const Case& c : {Case{"prices.txt", "The data file prices.txt is missing."},
                        Case{"", "The data file ^1 is missing."}}) {
    SCOPED_TRACE(c.argument);
    EngineGlobals& g = Globals();
    g.errorWord = kUnattendedDataFileErr;
    PStrCopy(g.errorArgText, PStr(c.argument));
    // The answer is queued before the request because the alert comes up while the message is
    // being dispatched.
    user_.PressButton(AlertKind::kError, 1, c.shown);
    Caller caller;
    ModuleArgumentBlock args{};
    std::uint16_t number = 1;
    args.slots[0].pointer = &number;
    EXPECT_EQ(Send(kApiOpFieldNameNumber, &caller.record, &args), 0);
    // The pending error hides the definition from the query.
    EXPECT_EQ(caller.Status(), kApiNothing);
    // Both the error and the length byte of its argument are cleared, so the next request does not
    // report it again.
    EXPECT_EQ(g.errorWord, 0);
    EXPECT_EQ(g.errorArgText[0], 0);
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ(Alerts().back().text.GetUtf8String(), c.shown);
  }
}

TEST_F(EngineApiTest, SmallAnswersAndSettings) {
  // 1408: a constant of the module.
  Caller version;
  ModuleArgumentBlock args{};
  const char* text = nullptr;
  args.slots[0].pointer = &text;
  EXPECT_EQ(Send(1408, &version.record, &args), 0);
  // Compares addresses, not only text: the answer points at the module's own constant and is not a
  // copy for the sender to release.
  EXPECT_EQ(text, static_cast<const char*>(kVersionListenerText));
  EXPECT_STREQ(text, "17.7.5.2");

  // 401 writes the module's interface version into the block.
  ModuleArgumentBlock block{};
  EXPECT_EQ(Send(401, nullptr, &block), 0);
  // Read by byte offset and not through the slots: two 32-bit numbers side by side, at 180 and
  // 184.
  EXPECT_EQ(ReadBlockField<std::int32_t>(&block, 180), 5);
  EXPECT_EQ(ReadBlockField<std::int32_t>(&block, 184), 12);

  // 545: whether a product module registered.
  Caller present;
  EXPECT_EQ(Send(545, &present.record), 0);
  EXPECT_EQ(present.Field<std::uint8_t>(kCallerFlag), 1);
  // Both flags have to be cleared for the answer to turn to 0. The caller record is reused, so the
  // 1 left by the first request must be overwritten.
  Globals().productModeRegistered[0] = Globals().productModeRegistered[1] = 0;
  EXPECT_EQ(Send(545, &present.record), 0);
  EXPECT_EQ(present.Field<std::uint8_t>(kCallerFlag), 0);

  // 1213: the show-alerts flag, unchanged without its argument.
  ModuleArgumentBlock alerts{};
  std::uint8_t allow = 1;
  alerts.slots[0].pointer = &allow;
  Caller show;
  EXPECT_EQ(Send(1213, &show.record, &alerts), 0);
  EXPECT_EQ(Globals().alertsAllowed, 1);
  EXPECT_EQ(Send(1213, &show.record, nullptr), 0);
  EXPECT_EQ(Globals().alertsAllowed, 1);
  EXPECT_EQ(show.Status(), 0);
}

TEST_F(EngineApiTest, BothModuleClassesHandMessagesToTheDispatcher) {
  VORARastelmoModule rastelmo(nullptr);
  VORATallivoModule tallivo(nullptr);
  // The casts give both list elements one pointer type, without which the list's type could not be
  // deduced.
  for (IVORAModule* module :
       {static_cast<IVORAModule*>(&rastelmo), static_cast<IVORAModule*>(&tallivo)}) {
    Caller caller;
    ModuleArgumentBlock args{};
    const char* text = nullptr;
    args.slots[0].pointer = &text;
    ModuleMessage message{kPreset, 1408, &caller.record, &args};
    // The method's return value and the message's result are separate answers. The preset in the
    // message shows that the second was really written.
    EXPECT_EQ(module->HandleMessage(&message), 0);
    EXPECT_EQ(message.result, 0);
    EXPECT_STREQ(text, "17.7.5.2");
  }
}

// --- Definitions ---------------------------------------------------------------------------

TEST_F(EngineApiTest, ADdfFileLendsItsDefinitionsAndIsOnlyRead) {
  // Before the load the name is unknown, so the later success must come from the file.
  EXPECT_EQ(Select("Prices"), kApiNoDefinition);
  EXPECT_EQ(LoadDdf(kDdfPath), 0);
  EXPECT_EQ(ReadNative(kDdfPath), ddfBytes_);
  // The definitions now stand in the default file, and the default definition stays.
  const std::string defaultFile = ReadNative(GetDefaultDDFFile().GetUtf8Path());
  EXPECT_NE(defaultFile.find("\"Prices\" recordDefinition"), std::string::npos);
  RecordDefinition* kept = nullptr;
  FindRecordDefinition(PStr("Default"), &kept, 0);
  EXPECT_NE(kept, nullptr);

  // The lookup ignores case, but the current name takes the definition's own spelling.
  EXPECT_EQ(Select("PRICES"), 0);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Prices");
  ASSERT_NE(CurrentRecordDefinition(), nullptr);
  EXPECT_EQ(Text(CurrentRecordDefinition()->body.name), "Prices");

  // A failed selection leaves the earlier one in force.
  EXPECT_EQ(Select("Nope"), kApiNoDefinition);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Prices");

  EXPECT_EQ(LoadDdf(nullptr), kApiFailed);
  EXPECT_EQ(LoadDdf(""), kApiFailed);
  EXPECT_NE(LoadDdf("C:\\data\\none.ddf"), 0);
}

TEST_F(EngineApiTest, ReselectingMakesTheCurrentNameCurrentAgain) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  RecordDefinition* prices = CurrentRecordDefinition();
  // Drops only the current definition and leaves the current name, from which the request has to
  // find the same object again.
  SetCurrentRecordDefinition(nullptr);
  EXPECT_EQ(Send(kApiOpReselectDefinition, nullptr), 0);
  EXPECT_EQ(CurrentRecordDefinition(), prices);
}

TEST_F(EngineApiTest, TheExportWritesTheDefaultFileAsDdfText) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  // Existing contents show whether the export replaces the file or leaves old text in it.
  WriteNative("C:\\data\\export.ddf", "old text");
  Caller caller;
  ModuleArgumentBlock args{};
  std::string path = "C:\\data\\export.ddf";
  args.slots[0].pointer = path.data();
  EXPECT_EQ(Send(kApiOpExportDdf, &caller.record, &args), 0);
  EXPECT_EQ(caller.Status(), 0);
  const std::string exported = ReadNative(path);
  EXPECT_EQ(exported.find("old text"), std::string::npos);
  EXPECT_NE(exported.find("\"Prices\" recordDefinition"), std::string::npos);
  // Finding both names shows that the whole default file is exported, not just the definition that
  // was loaded.
  EXPECT_NE(exported.find("\"Default\" recordDefinition"), std::string::npos);

  args.slots[0].pointer = nullptr;
  EXPECT_EQ(Send(kApiOpExportDdf, &caller.record, &args), 0);
  // The record still held 0 from the first export, so this status was newly written.
  EXPECT_EQ(caller.Status(), kApiFailed);
}

TEST_F(EngineApiTest, ExtractionRecordsByIndex) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  struct Case {
    const char* name;
    std::int32_t field;
    std::uint8_t deleteLine;
    std::int32_t noData;
  };
  // Ghost answers -1 because the definition has no field named "Nope"; Name and Picture both refer
  // to field 2. Only Price had its delete-line and no-data settings changed.
  const Case cases[] = {
      {"Ghost", -1, 0, 0}, {"Name", 2, 0, 0}, {"Picture", 2, 0, 0}, {"Price", 3, 2, 3}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Caller caller;
    WriteBlockField<std::uint32_t>(&caller.record, kCallerInputIndex, i);
    // Filled with ones so that the zero expected below proves the operation clears these eight
    // bytes.
    std::memset(BlockBytes(&caller.record, kCallerClearedBytes), 0xFF, 8);
    EXPECT_EQ(Send(kApiOpExtractionRecordAt, &caller.record), 0);
    EXPECT_EQ(caller.Status(), 0);
    EXPECT_EQ(caller.Name(), cases[i].name);
    EXPECT_EQ(caller.Field<std::int32_t>(kCallerFieldNumber), cases[i].field);
    EXPECT_EQ(caller.Field<std::uint64_t>(kCallerClearedBytes), 0u);
    EXPECT_EQ(caller.Field<std::uint8_t>(kCallerDeleteLine), cases[i].deleteLine);
    EXPECT_EQ(caller.Field<std::int32_t>(kCallerNoData), cases[i].noData);
  }
  // Indexes start at 0, so 4 is the first one past the four records. The largest value would be -1
  // if it were taken as signed, and must be refused too.
  for (std::uint32_t past : {4u, 1500u, 0xFFFFFFFFu}) {
    Caller caller;
    WriteBlockField<std::uint32_t>(&caller.record, kCallerInputIndex, past);
    EXPECT_EQ(Send(kApiOpExtractionRecordAt, &caller.record), 0);
    EXPECT_EQ(caller.Status(), kApiNoExtractionRecord) << past;
  }

  // 584: the record's type.
  for (auto [name, status, type] :
       {std::tuple{"Picture", 0, 1}, std::tuple{"Price", 0, 0}, std::tuple{"Nope", -6006, 0}}) {
    Caller caller;
    ModuleArgumentBlock args{};
    PStr record(name);
    // The preset 9 is no expected type; an unknown name must still set the output to 0.
    std::uint16_t out = 9;
    args.slots[0].pointer = record.bytes;
    args.slots[1].pointer = &out;
    EXPECT_EQ(Send(kApiOpExtractionRecordType, &caller.record, &args), 0);
    EXPECT_EQ(caller.Status(), status) << name;
    EXPECT_EQ(out, type) << name;
  }

  // No definition has this name, so requests that need the current definition must fail.
  SetCurrentDbDefName(PStr("Gone"));
  Caller none;
  EXPECT_EQ(Send(kApiOpExtractionRecordAt, &none.record), 0);
  EXPECT_EQ(none.Status(), kApiNoDefinition);
  ModuleArgumentBlock args{};
  // Every slot is null here, and the missing definition is still what gets answered.
  EXPECT_EQ(Send(kApiOpExtractionRecordType, &none.record, &args), 0);
  EXPECT_EQ(none.Status(), kApiNoDefinition);
}

TEST_F(EngineApiTest, FieldNamesAndNumbers) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  struct Case {
    const char* name;  // null: not given
    bool withNumber;
    std::uint16_t number;
    std::int32_t status;
    std::int32_t numberOut;
    const char* nameOut;
  };
  // A name wins over a number: "Key" with number 2 answers 1 and no name. An empty name counts as
  // not given, so "" with number 3 answers "Price". Numbers outside 1 to 3 are refused, including
  // 40000, which would be negative as a signed 16-bit value.
  const Case cases[] = {
      {"price", false, 0, 0, 3, ""},        {"Key", true, 2, 0, 1, ""},
      {nullptr, true, 2, 0, 0, "Name"},     {"", true, 3, 0, 0, "Price"},
      {nullptr, true, 4, -6048, 0, ""},     {nullptr, true, 0, -6048, 0, ""},
      {nullptr, true, 40000, -6048, 0, ""}, {"Nope", false, 0, -6049, 0, ""},
      {nullptr, false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "(none)") + " " + std::to_string(c.number));
    Caller caller;
    ModuleArgumentBlock args{};
    PStr name(c.name ? c.name : "");
    std::uint16_t number = c.number;
    // This and the name below are preset so that the output not asked for is seen to be cleared,
    // to 0 or to an empty string.
    std::int32_t numberOut = 55;
    PStr nameOut("junk");
    args.slots[0].pointer = c.withNumber ? &number : nullptr;
    args.slots[1].pointer = c.name ? name.bytes : nullptr;
    args.slots[2].pointer = &numberOut;
    args.slots[3].pointer = nameOut.bytes;
    EXPECT_EQ(Send(kApiOpFieldNameNumber, &caller.record, &args), 0);
    EXPECT_EQ(caller.Status(), c.status);
    EXPECT_EQ(numberOut, c.numberOut);
    EXPECT_EQ(nameOut.Text(), c.nameOut);
  }

  SetCurrentDbDefName(PStr("Gone"));
  Caller none;
  ModuleArgumentBlock args{};
  EXPECT_EQ(Send(kApiOpFieldNameNumberAlt, &none.record, &args), 0);
  EXPECT_EQ(none.Status(), kApiNothing);
}

// --- Data sources and records ----------------------------------------------------------------

TEST_F(EngineApiTest, OpeningTheDataFileBuildsTheIndexOnceAndRecordsItsPath) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  Caller opened = Open(kDataPath);
  EXPECT_EQ(opened.Status(), 0);
  EXPECT_EQ(opened.Field<std::uint32_t>(kCallerCount), 4u);
  EXPECT_EQ(opened.Field<std::uint16_t>(kCallerCountError), 0);
  EXPECT_EQ(opened.Field<std::uint16_t>(kCallerHeaderFlag), Prefs().recordBaseOne);
  EXPECT_EQ(Globals().unattendedRun, 0);

  IDFile folder;
  GetIndexFilesFolder(folder);
  const std::string indexPath = CurrentRecordDefinition()->body.databasePath;
  // The index takes the definition's name and not the data file's, which follows from the
  // preference changed in SetUp.
  EXPECT_EQ(indexPath, folder.GetUtf8Path() + "\\Prices");
  const std::string built = ReadNative(indexPath);
  ASSERT_GT(built.size(), 75072u);  // a whole index, not the placeholder of a chosen file
  // The mark must start within the first four bytes. A failed search gives the largest size value,
  // so its absence fails this check as well.
  EXPECT_LT(built.find("r13"), 4u);
  const auto stamp = platform::ModificationTime(indexPath);

  // After a restart of the sources the index is found through the recorded path, whatever
  // path the sender gives, and not built again.
  ShutdownDataSources(0);
  // Allocated again as in SetUp, before the data file is opened anew.
  ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);
  Caller again = Open("C:\\data\\elsewhere.txt");
  EXPECT_EQ(again.Status(), 0);
  EXPECT_EQ(again.Field<std::uint32_t>(kCallerCount), 4u);
  EXPECT_EQ(ReadNative(indexPath), built);
  // A rebuilt index could have the same bytes, so the time of the last change is compared as well.
  EXPECT_EQ(platform::ModificationTime(indexPath), stamp);
  EXPECT_EQ(std::string(CurrentRecordDefinition()->body.databasePath), indexPath);
}

TEST_F(EngineApiTest, AMissingDataFileAnswers6018AndIsReported) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  // Only part of the alert's text is given; the missing file's name is not checked here.
  user_.PressButton(AlertKind::kError, 1, "is missing");
  Caller caller = Open("C:\\data\\none.txt");
  EXPECT_EQ(caller.Status(), kApiOpenFailed);
  EXPECT_EQ(Globals().unattendedRun, 0);
  EXPECT_EQ(Globals().errorWord, 0);
  // A failed open must not record a path, or a later open would look for an index there.
  EXPECT_EQ(CurrentRecordDefinition()->body.databasePath[0], 0);

  SetCurrentDbDefName(PStr("Gone"));
  EXPECT_EQ(Open(kDataPath).Status(), kApiNoDefinition);
}

TEST_F(EngineApiTest, FetchByRecordNumberGivesTheValueOrWhyThereIsNone) {
  LoadSelectOpen();
  struct Case {
    std::int32_t record;
    const char* name;
    std::int32_t status;
    bool hasData;
    const char* value;
  };
  // Record numbers run from 1 to 4, so 5, 0 and -3 all answer -6042. An empty price is a success
  // without data, and extraction names are matched without regard to case.
  const Case cases[] = {
      {1, "Name", 0, true, "Apple"},  {3, "Price", 0, true, "3.40"},
      {4, "NAME", 0, true, "Date"},   {2, "Price", 0, false, ""},
      {5, "Name", -6042, false, ""},  {0, "Name", -6042, false, ""},
      {-3, "Name", -6042, false, ""}, {1, "Nope", -6006, false, ""},
      {1, "Ghost", 0, false, ""},  // a field the data lacks reads as empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " " + c.name);
    // Reset for each case, so that the check below judges this fetch alone.
    Globals().unattendedRun = 0;
    Fetched fetched = FetchNumber(c.record, c.name);
    EXPECT_EQ(fetched.status, c.status);
    EXPECT_EQ(fetched.hasData, c.hasData);
    EXPECT_EQ(fetched.value, c.value);
    EXPECT_EQ(Globals().unattendedRun, 0);
  }
}

TEST_F(EngineApiTest, FetchesOfADefinitionWithoutItsDataFileAskNothing) {
  ASSERT_EQ(LoadDdf(kDdfPath), 0);
  ASSERT_EQ(Select("Prices"), 0);
  // No button press is scripted in this test, so an alert or question raised by either fetch would
  // make it fail. The two requests give different statuses for the same missing data file.
  EXPECT_EQ(FetchNumber(1, "Name").status, kApiNoRecord);

  Caller caller;
  caller.SetName("Name");
  ModuleArgumentBlock block{};
  WriteBlockField<std::int32_t>(&block, kFetchBlockRecord, 1);
  EXPECT_EQ(Send(kApiOpFetchRecordData, &caller.record, &block), 0);
  EXPECT_EQ(caller.Status(), kApiOpenFailed);
  EXPECT_EQ(ReadBlockField<void*>(&block, kFetchBlockData), nullptr);
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(EngineApiTest, FetchRecordDataTakesTheNumberOrElseTheKey) {
  LoadSelectOpen();
  struct Case {
    std::int32_t record;
    const char* key;
    std::int32_t status;
    const char* value;
  };
  // A number above zero is used as it is: 3 gives "Cherry", and 9 fails. With 0 or -1 the key
  // decides, so "K4" gives "Date" and "K2" gives "Banana".
  for (const Case& c :
       {Case{3, "", 0, "Cherry"}, Case{0, "K4", 0, "Date"}, Case{-1, "K2", 0, "Banana"},
        Case{0, "K9", -6042, ""}, Case{9, "", -6042, ""}}) {
    SCOPED_TRACE(std::to_string(c.record) + " " + c.key);
    Caller caller;
    caller.SetName("Name");
    ModuleArgumentBlock block{};
    WriteBlockField<std::int32_t>(&block, kFetchBlockRecord, c.record);
    PStr key(c.key);
    // Copies the complete Pascal string buffer, the length byte and room for 255 characters.
    std::memcpy(BlockBytes(&block, kFetchBlockKey), key.bytes, 256);
    // Any address other than null serves, to show that the request clears the path pointer it does
    // not fill.
    WriteBlockField<void*>(&block, kFetchBlockPath, &caller);
    EXPECT_EQ(Send(kApiOpFetchRecordData, &caller.record, &block), 0);
    EXPECT_EQ(caller.Status(), c.status);
    void* data = ReadBlockField<void*>(&block, kFetchBlockData);
    const std::int32_t length = ReadBlockField<std::int32_t>(&block, kFetchBlockDataLength);
    // Without data the length is taken as 0, which gives the empty string the failing cases
    // expect.
    EXPECT_EQ(std::string(static_cast<const char*>(data), data ? length : 0), c.value);
    EXPECT_EQ(ReadBlockField<void*>(&block, kFetchBlockPath), nullptr);
    EXPECT_EQ(ReadBlockField<std::int32_t>(&block, kFetchBlockPathLength), 0);
    DisposePtr(data);
  }
}

TEST_F(EngineApiTest, NamesAndRecordCounts) {
  LoadSelectOpen();
  PStrCopy(Globals().docSettings.docDefName, PStr("Catalog"));
  Caller names;
  PStr buffer("junk");
  // The document's definition name is written to a buffer the sender supplies through this
  // pointer, while the current definition's name comes back in the record itself.
  WriteBlockField<unsigned char*>(&names.record, kCallerDocDefNameBuffer, buffer.bytes);
  EXPECT_EQ(Send(kApiOpDefinitionNames, &names.record), 0);
  EXPECT_EQ(names.Status(), 0);
  EXPECT_EQ(buffer.Text(), "Catalog");
  EXPECT_EQ(names.Name(), "Prices");

  Caller count;
  EXPECT_EQ(Send(kApiOpRecordCount, &count.record), 0);
  EXPECT_EQ(count.Status(), 0);
  EXPECT_EQ(count.Field<std::uint8_t>(kCallerFlag), 0);
  EXPECT_EQ(count.Field<std::uint32_t>(kCallerCount), 4u);

  // Three entries against four records in the data show which count is answered. The skipped entry
  // and the 0 count too, and the flag turns to 1 once the table has entries.
  for (std::int32_t entry : {2, kSkippedRecord, 0}) {
    ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), entry));
  }
  EXPECT_EQ(Send(kApiOpRecordCount, &count.record), 0);
  EXPECT_EQ(count.Field<std::uint8_t>(kCallerFlag), 1);
  EXPECT_EQ(count.Field<std::uint32_t>(kCallerCount), 3u);
}

}  // namespace

// --- Parameters and the rule context ---------------------------------------------------------

namespace {

TEST_F(EngineApiTest, ASendersTextHasItsPlaceholdersExpandedForTheRecord) {
  LoadSelectOpen();
  struct Case {
    const char* text;
    std::int32_t record;
    const char* expanded;
  };
  // The record counts from 0 here, unlike in the fetches: 0 is Apple and 2 is Cherry. The ++ form
  // reads the next record, Date, for that placeholder only, so the plain one after it still gives
  // Cherry. An unknown name stays in the text.
  const std::vector<Case> cases = {
      {"<$Name> costs <$Price>", 0, "Apple costs 1.20"},
      {"<$Name++> after <$Name>", 2, "Date after Cherry"},
      {"<$Nope> stays", 0, "<$Nope> stays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Caller caller;
    ModuleArgumentBlock args{};
    // The text is expanded in place, so each case needs a fresh copy.
    PMString text(c.text);
    std::int32_t record = c.record;
    args.slots[0].pointer = &text;
    args.slots[1].pointer = &record;
    EXPECT_EQ(Send(kApiOpExpandParams, &caller.record, &args), 0);
    EXPECT_EQ(caller.Status(), 0);  // whatever the expansion answered
    EXPECT_EQ(text.GetUtf8String(), c.expanded);
  }
  // Without the text or the record there is nothing to do.
  Caller caller;
  ModuleArgumentBlock args{};
  EXPECT_EQ(Send(kApiOpExpandParams, &caller.record, &args), 0);
  EXPECT_EQ(caller.Status(), 0);
}

TEST_F(EngineApiTest, TheRuleContextAnswersDuringARunOrInThePricingMode) {
  // A reference to the engine's own context, so the values set here are the ones the request
  // reads.
  RuleContext& context = CurrentRuleContext();
  context = RuleContext{};
  context.reportedRecord = 4;
  context.templatePage = 2;
  context.sequenceNumber = 3;
  PStrCopy(context.ruleName, PStr("Round"));
  PStrCopy(context.key, PStr("3"));

  std::uint32_t record = 99;
  std::uint32_t sequence = 99;
  Str255 rule = {};
  // A length byte of 3 makes the string non-empty, so that clearing it can be seen.
  rule[0] = 3;
  Str255 key = {};
  ModuleArgumentBlock args{};
  // Only four of the outputs are asked for; the slots left null must be passed over.
  args.slots[0].pointer = &record;
  args.slots[3].pointer = rule;
  args.slots[8].pointer = &sequence;
  args.slots[10].pointer = key;

  // The variable-data mode outside a run: no context, the outputs cleared.
  Caller idle;
  EXPECT_EQ(Send(kApiOpRuleContext, &idle.record, &args), 0);
  EXPECT_EQ(idle.Status(), kRulesNoRunContext);
  EXPECT_EQ(record, 0u);
  EXPECT_EQ(rule[0], 0);

  GetRunState().phase = kRunPhaseRunning;
  Caller running;
  EXPECT_EQ(Send(kApiOpRuleContext, &running.record, &args), 0);
  EXPECT_EQ(running.Status(), 0);
  EXPECT_EQ(record, 4u);
  EXPECT_EQ(sequence, 3u);
  EXPECT_EQ(Text(rule), "Round");
  EXPECT_EQ(Text(key), "3");
  // Put back to idle so that the last request really is made outside a run.
  GetRunState().phase = kRunPhaseIdle;

  // 566 belongs to the pricing mode, which answers outside a run too.
  Globals().productModeAvailable[1] = 1;
  Caller pricing;
  // Clears the 4 left by the request above, which would otherwise hide an output that was not
  // written.
  record = 0;
  EXPECT_EQ(Send(kApiOpRuleContextPR, &pricing.record, &args), 0);
  EXPECT_EQ(pricing.Status(), 0);
  // The switch to mode 1 outlasts the request that caused it.
  EXPECT_EQ(Globals().productMode, 1);
  EXPECT_EQ(record, 4u);
}

}  // namespace
