#include "data/module_clients.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "core/messages.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"

namespace {

using host::testing::FakeModule;
using host::testing::FakeModules;

// The opcodes and errors of one module, for tables run against both.
struct ModuleCase {
  const char* label;
  DataModule module;
  std::uint32_t code;
  std::size_t blockSize;
  std::int32_t probe, allocate, connect, choose, disconnect, freeHandles, list, execute;
  std::int16_t handlesErr, executeErr;
};

const ModuleCase kOdbc = {"ODBC",
                          DataModule::kOdbc,
                          kModuleOdbcData,
                          kOdbcArgumentBlockSize,
                          800,
                          802,
                          804,
                          805,
                          807,
                          808,
                          809,
                          810,
                          kErrOdbcHandles,
                          kErrOdbcExecute};
const ModuleCase kHttp = {"HTTP",
                          DataModule::kHttp,
                          kModuleHttpData,
                          kHttpArgumentBlockSize,
                          850,
                          852,
                          854,
                          855,
                          857,
                          858,
                          859,
                          860,
                          kErrHttpHandles,
                          kErrHttpExecute};
const ModuleCase kBoth[] = {kOdbc, kHttp};

HttpArgumentBlock& BlockOf(ModuleMessage& message) {
  return *static_cast<HttpArgumentBlock*>(message.params);
}
ModuleArgumentSlot& Slot(ModuleMessage& message, std::size_t i) {
  return BlockOf(message).slots[i];
}
template <typename T>
T* SlotPointer(ModuleMessage& message, std::size_t i) {
  return static_cast<T*>(Slot(message, i).pointer);
}

std::string Bytes(const unsigned char* bytes, std::uint32_t length) {
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
}
std::string SlotText(const unsigned char* slot) {
  return Bytes(slot + 1, slot[0]);
}

// A block from the memory service holding the text, as a module hands one over.
unsigned char* NewBlock(const std::string& text) {
  auto* block = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(text.size())));
  std::memcpy(block, text.data(), text.size());
  return block;
}

class ModuleClientsTest : public ::testing::Test {
 protected:
  void SetUp() override { startBlocks_ = test_.memory().LiveBlocks(); }
  void TearDown() override {
    DisposeDDFs(0);
    GetRunState() = RunState{};
    // Whatever a module handed over was given back.
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
  }

  FakeModule& Install(const ModuleCase& c) { return modules_.Install(ModuleInterfaceID(c.code)); }
  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  FakeModules modules_{test_.session()};
  std::size_t startBlocks_ = 0;
};

// --- Absent modules ------------------------------------------------------------------------

TEST_F(ModuleClientsTest, WithoutTheModuleEveryRequestFailsAndChangesNothing) {
  for (const ModuleCase& c : kBoth) {
    SCOPED_TRACE(c.label);
    std::uint16_t reply = 77;
    EXPECT_FALSE(c.module == DataModule::kOdbc ? ProbeODBCModule(0, 0, &reply)
                                               : ProbeHTTPModule(0, 0, &reply));
    EXPECT_EQ(reply, 77);

    ModuleHandles handles{5, 6};
    AllocateHandlesRequest allocate{&handles};
    EXPECT_FALSE(DataModuleCall(c.module, allocate, &reply));
    ConnectRequest connect{handles, {}, {}, {}};
    EXPECT_FALSE(DataModuleCall(c.module, connect, &reply));
    DisconnectRequest disconnect{handles};
    EXPECT_FALSE(DataModuleCall(c.module, disconnect, &reply));
    FreeHandlesRequest release{&handles};
    EXPECT_FALSE(DataModuleCall(c.module, release, &reply));
    EXPECT_EQ(reply, 77);
    EXPECT_EQ(handles.environment, 5u);

    ConnectionSettings settings = {};
    std::uint8_t cancelled = 9;
    const std::int16_t chooseErr =
        c.module == DataModule::kOdbc
            ? ChooseOdbcConnection(nullptr, PStr("Prices"), &settings, &cancelled, 0)
            : ChooseHttpConnection(nullptr, PStr("Prices"), &settings, &cancelled, 0);
    EXPECT_EQ(chooseErr, c.handlesErr);
    EXPECT_EQ(cancelled, 0);

    unsigned char* bytes = nullptr;
    std::uint32_t length = 1;
    ModuleFetchOutcome outcome = ModuleFetchOutcome::kData;
    EXPECT_EQ(ExecuteModuleFetch(c.module, handles, {}, ModuleTextOf(PStr("SELECT")), {}, nullptr,
                                 0, &bytes, &length, &outcome, 0),
              c.executeErr);
    EXPECT_EQ(outcome, ModuleFetchOutcome::kFailed);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(ExecuteModuleStatement(c.module, handles, {}, ModuleTextOf(PStr("BEGIN"))));
    EXPECT_EQ(ForEachModuleItem(c.module, nullptr, 0,
                                [](const unsigned char*, std::uint32_t) {
                                  ADD_FAILURE() << "no item without a module";
                                }),
              0);
  }
}

TEST_F(ModuleClientsTest, AnIncomingErrorIsAnsweredAtOnce) {
  Install(kOdbc).On(kOdbcOpAllocateHandles, [](ModuleMessage&) { return 0; });
  ConnectionSettings settings = {};
  std::uint8_t cancelled = 0;
  EXPECT_EQ(ChooseOdbcConnection(nullptr, PStr("Prices"), &settings, &cancelled, 12), 12);
  unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
  ModuleFetchOutcome outcome;
  EXPECT_EQ(ExecuteModuleFetch(DataModule::kOdbc, {}, {}, {}, {}, nullptr, 0, &bytes, &length,
                               &outcome, 7),
            7);
  EXPECT_TRUE(modules_.Find(ModuleInterfaceID(kModuleOdbcData))->Received().empty());
}

// --- The block -----------------------------------------------------------------------------

// Each request as the engine sends it: its arguments in order, then (but for the probe and
// the item list) six pointers to distinct result cells, and zeros to the end of the block.
TEST_F(ModuleClientsTest, EachRequestLaysItsArgumentsOutInSlotOrder) {
  static const unsigned char kName[] = "Sales";
  static const unsigned char kUser[] = "ann";
  static const unsigned char kWord[] = "pw";
  static const unsigned char kFirst[] = "SELECT 1";
  static const unsigned char kSecond[] = "WHERE 2";
  const PlaceholderEntry table[2] = {};

  struct RequestCase {
    const char* label;
    std::int32_t ModuleCase::*opcode;
    std::size_t arguments;  // slots before the result slots
    bool results;
    std::function<void(const ModuleCase&)> send;
    std::function<void(ModuleMessage&)> check;
  };
  ModuleHandles handles{0x1111, 0x2222};
  std::int32_t index = 4;
  unsigned char* item = nullptr;
  std::uint32_t itemLength = 0;
  const std::vector<RequestCase> requests = {
      {"probe", &ModuleCase::probe, 2, false,
       [](const ModuleCase& c) {
         c.module == DataModule::kOdbc ? ProbeODBCModule(3, 4) : ProbeHTTPModule(3, 4);
       },
       [](ModuleMessage& m) {
         EXPECT_EQ(Slot(m, 0).value, 3);
         EXPECT_EQ(Slot(m, 1).value, 4);
       }},
      {"allocate", &ModuleCase::allocate, 2, true,
       [&](const ModuleCase& c) {
         AllocateHandlesRequest r{&handles};
         DataModuleCall(c.module, r);
       },
       [&](ModuleMessage& m) {
         EXPECT_EQ(SlotPointer<std::uint64_t>(m, 0), &handles.environment);
         EXPECT_EQ(SlotPointer<std::uint64_t>(m, 1), &handles.connection);
       }},
      {"connect", &ModuleCase::connect, 8, true,
       [&](const ModuleCase& c) {
         ConnectRequest r{handles, {kName, 5}, {kUser, 3}, {kWord, 2}};
         DataModuleCall(c.module, r);
       },
       [&](ModuleMessage& m) {
         EXPECT_EQ(Slot(m, 0).value, 0x1111);
         EXPECT_EQ(Slot(m, 1).value, 0x2222);
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 2), kName);
         EXPECT_EQ(Slot(m, 3).value, 5);
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 4), kUser);
         EXPECT_EQ(Slot(m, 5).value, 3);
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 6), kWord);
         EXPECT_EQ(Slot(m, 7).value, 2);
       }},
      {"choose", &ModuleCase::choose, 9, true,
       [&](const ModuleCase& c) {
         ChooseSettingsRequest r;
         r.handles = handles;
         r.dataSourceName = {kName, 5};
         r.userId = {kUser, 3};
         r.password = {kWord, 2};
         DataModuleCall(c.module, r);
       },
       [&](ModuleMessage& m) {
         EXPECT_EQ(Slot(m, 0).value, 0x1111);
         const unsigned char* texts[] = {kName, kUser, kWord};
         const std::uint32_t lengths[] = {5, 3, 2};
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(*SlotPointer<const unsigned char*>(m, 2 + 2 * i), texts[i]);
           EXPECT_EQ(*SlotPointer<std::uint32_t>(m, 3 + 2 * i), lengths[i]);
         }
         EXPECT_EQ(*SlotPointer<std::uint8_t>(m, 8), 0);
       }},
      {"disconnect", &ModuleCase::disconnect, 2, true,
       [&](const ModuleCase& c) {
         DisconnectRequest r{handles};
         DataModuleCall(c.module, r);
       },
       [](ModuleMessage& m) { EXPECT_EQ(Slot(m, 1).value, 0x2222); }},
      {"free", &ModuleCase::freeHandles, 2, true,
       [&](const ModuleCase& c) {
         FreeHandlesRequest r{&handles};
         DataModuleCall(c.module, r);
       },
       [&](ModuleMessage& m) { EXPECT_EQ(SlotPointer<std::uint64_t>(m, 1), &handles.connection); }},
      {"list", &ModuleCase::list, 5, false,
       [&](const ModuleCase& c) {
         c.module == DataModule::kOdbc ? ODBCModuleEnumItems(&index, kName, 5, &item, &itemLength)
                                       : HTTPModuleEnumItems(&index, kName, 5, &item, &itemLength);
       },
       [&](ModuleMessage& m) {
         EXPECT_EQ(*SlotPointer<std::int32_t>(m, 0), 4);
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 1), kName);
         EXPECT_EQ(Slot(m, 2).value, 5);
         EXPECT_EQ(*SlotPointer<unsigned char*>(m, 3), nullptr);
         EXPECT_NE(SlotPointer<std::uint32_t>(m, 4), nullptr);
       }},
      {"execute", &ModuleCase::execute, 12, true,
       [&](const ModuleCase& c) {
         ExecuteRequest r;
         r.handles = handles;
         r.dataSourceName = {kName, 5};
         r.firstStatement = {kFirst, 8};
         r.secondStatement = {kSecond, 7};
         r.table = table;
         r.entryCount = 2;
         DataModuleCall(c.module, r);
       },
       [&](ModuleMessage& m) {
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 4), kFirst);
         EXPECT_EQ(Slot(m, 5).value, 8);
         EXPECT_EQ(SlotPointer<const unsigned char>(m, 6), kSecond);
         EXPECT_EQ(Slot(m, 7).value, 7);
         EXPECT_EQ(SlotPointer<const PlaceholderEntry>(m, 8), table);
         EXPECT_EQ(Slot(m, 9).value, 2);
         EXPECT_EQ(*SlotPointer<unsigned char*>(m, 10), nullptr);
         EXPECT_EQ(*SlotPointer<std::uint32_t>(m, 11), 0u);
       }},
  };

  for (const ModuleCase& c : kBoth) {
    for (const RequestCase& r : requests) {
      SCOPED_TRACE(std::string(c.label) + " " + r.label);
      bool seen = false;
      Install(c).On(c.*r.opcode, [&](ModuleMessage& m) {
        seen = true;
        EXPECT_EQ(m.result, kModuleResultUnanswered);
        EXPECT_EQ(m.extra, nullptr);
        EXPECT_EQ(BlockOf(m).version, 1);
        EXPECT_EQ(BlockOf(m).reply, 0);
        r.check(m);
        std::size_t used = r.arguments;
        if (r.results) {
          std::vector<void*> cells;
          for (std::size_t i = 0; i < kDataModuleResultSlotCount; ++i) {
            void* cell = Slot(m, used + i).pointer;
            EXPECT_NE(cell, nullptr);
            for (void* other : cells) EXPECT_NE(cell, other);
            cells.push_back(cell);
          }
          used += kDataModuleResultSlotCount;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(&BlockOf(m));
        std::size_t firstNonZero = 0;
        for (std::size_t at = kDataModuleSlotsOffset + used * 8; at < c.blockSize; ++at) {
          if (bytes[at] != 0 && firstNonZero == 0) firstNonZero = at;
        }
        EXPECT_EQ(firstNonZero, 0u) << "the block is not zero behind its slots";
        return 0;
      });
      r.send(c);
      EXPECT_TRUE(seen);
    }
  }
}

TEST_F(ModuleClientsTest, ARequestIsDeliveredOnlyWhenTheResultComesBackZero) {
  struct Case {
    std::int32_t result;
    std::uint16_t reply;
    bool delivered;
  };
  for (const Case& k :
       {Case{0, 0, true}, Case{0, 7, true}, Case{5, 0, false}, Case{-1, 3, false}}) {
    SCOPED_TRACE(k.result);
    Install(kHttp).On(kHttpOpDisconnect, [&](ModuleMessage& m) {
      BlockOf(m).reply = k.reply;
      return k.result;
    });
    DisconnectRequest request{};
    std::uint16_t reply = 99;
    EXPECT_EQ(HttpModuleCall(request, &reply), k.delivered);
    EXPECT_EQ(reply, k.delivered ? k.reply : 99);
  }
}

TEST_F(ModuleClientsTest, TheResultTextsAreFreedAfterEveryRequest) {
  Install(kOdbc).On(kOdbcOpConnect, [](ModuleMessage& m) {
    *SlotPointer<unsigned char*>(m, 9) = NewBlock("diagnostic");
    *SlotPointer<unsigned char*>(m, 12) = NewBlock("message");
    *SlotPointer<std::uint64_t>(m, 13) = 7;
    return 0;
  });
  ConnectRequest request{};
  EXPECT_TRUE(OdbcModuleCall(request));
  // TearDown finds no block left.
}

// --- Items ---------------------------------------------------------------------------------

TEST_F(ModuleClientsTest, TheItemListStopsAtTheFirstRequestThatFailsOrRepliesNonZero) {
  struct Case {
    const char* label;
    std::int32_t failAt;
    std::int32_t result;  // at failAt
    std::uint16_t reply;  // at failAt
  };
  for (const ModuleCase& c : kBoth) {
    for (const Case& k : {Case{"reply", 3, 0, 1}, Case{"failure", 1, -1, 0}}) {
      SCOPED_TRACE(std::string(c.label) + " " + k.label);
      std::vector<std::int32_t> asked;
      Install(c).On(c.list, [&](ModuleMessage& m) {
        const std::int32_t index = *SlotPointer<std::int32_t>(m, 0);
        asked.push_back(index);
        EXPECT_EQ(Bytes(SlotPointer<const unsigned char>(m, 1), Slot(m, 2).value), "Sales");
        if (index == k.failAt) {
          BlockOf(m).reply = k.reply;
          // A module that hands over a block with a failing answer still loses it.
          *SlotPointer<unsigned char*>(m, 3) = NewBlock("late");
          return k.result;
        }
        const std::string text = "item" + std::to_string(index);
        *SlotPointer<unsigned char*>(m, 3) = NewBlock(text);
        // A length beyond the block is cut to the block.
        *SlotPointer<std::uint32_t>(m, 4) = index == 0 ? 1000 : text.size();
        return 0;
      });
      std::vector<std::string> items;
      const auto name = reinterpret_cast<const unsigned char*>("Sales");
      const std::int32_t count = ForEachModuleItem(
          c.module, name, 5, [&](const unsigned char* bytes, std::uint32_t length) {
            items.push_back(Bytes(bytes, length));
          });
      std::vector<std::string> expected;
      for (std::int32_t i = 0; i < k.failAt; ++i) expected.push_back("item" + std::to_string(i));
      EXPECT_EQ(count, k.failAt);
      EXPECT_EQ(items, expected);
      EXPECT_EQ(asked.size(), static_cast<std::size_t>(k.failAt + 1));
      EXPECT_EQ(asked.back(), k.failAt);
    }
  }
}

// --- Choosing the connection settings ------------------------------------------------------

class ChooseConnectionTest : public ModuleClientsTest {
 protected:
  void SetUp() override {
    ModuleClientsTest::SetUp();
    DDF* ddf = nullptr;
    ASSERT_EQ(NewDDF(PStr("Test.ddf"), &ManagerDDFList(), &ddf, 0), 0);
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf, PStr("Prices"), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                     PStr(""), &node, 0),
              0);
    RecordDefinitionBody& body = node->definition->body;
    std::memcpy(body.odbcDataSourceName, PStr("Sales"), 6);
    std::memcpy(body.odbcUserId, PStr("ann"), 4);
    std::memcpy(body.odbcPassword, PStr("secret"), 7);
    std::memcpy(body.httpDataSourceName, PStr("https://prices"), 15);
    std::memcpy(body.httpUserId, PStr("web"), 4);
    std::memcpy(body.httpPassword, PStr("token"), 6);
    std::memset(&settings_, 0xAA, sizeof(settings_));
  }

  std::int16_t Choose(const ModuleCase& c, const char* definition = "Prices") {
    return c.module == DataModule::kOdbc
               ? ChooseOdbcConnection(nullptr, PStr(definition), &settings_, &cancelled_, 0)
               : ChooseHttpConnection(nullptr, PStr(definition), &settings_, &cancelled_, 0);
  }

  // A module whose allocate request answers handles 21 and 22 and whose choose request runs
  // the given dialog.
  FakeModule& Module(const ModuleCase& c, std::function<std::int32_t(ModuleMessage&)> dialog) {
    return Install(c)
        .On(c.allocate,
            [](ModuleMessage& m) {
              *SlotPointer<std::uint64_t>(m, 0) = 21;
              *SlotPointer<std::uint64_t>(m, 1) = 22;
              return 0;
            })
        .On(c.choose, std::move(dialog))
        .On(c.disconnect,
            [](ModuleMessage& m) {
              EXPECT_EQ(Slot(m, 0).value, 21);
              return 0;
            })
        .On(c.freeHandles, [](ModuleMessage& m) {
          EXPECT_EQ(*SlotPointer<std::uint64_t>(m, 1), 22u);
          return 0;
        });
  }

  static std::string InText(ModuleMessage& m, int i) {
    return Bytes(*SlotPointer<const unsigned char*>(m, 2 + 2 * i),
                 *SlotPointer<std::uint32_t>(m, 3 + 2 * i));
  }
  static void ReturnText(ModuleMessage& m, int i, unsigned char* block, std::uint32_t length) {
    *SlotPointer<const unsigned char*>(m, 2 + 2 * i) = block;
    *SlotPointer<std::uint32_t>(m, 3 + 2 * i) = length;
  }

  ConnectionSettings settings_;
  std::uint8_t cancelled_ = 7;
};

TEST_F(ChooseConnectionTest, TheUsersChoiceIsStoredCutAt255BytesAndTheConnectionClosed) {
  struct Case {
    const ModuleCase& c;
    std::vector<std::string> definition;
  };
  for (const Case& k :
       {Case{kOdbc, {"Sales", "ann", "secret"}}, Case{kHttp, {"https://prices", "web", "token"}}}) {
    SCOPED_TRACE(k.c.label);
    FakeModule& module = Module(k.c, [&](ModuleMessage& m) {
      EXPECT_EQ(Slot(m, 0).value, 21);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(InText(m, i), k.definition[i]);
      // A 300-byte name, a user id of the module's own, the password left as it came.
      ReturnText(m, 0, NewBlock(std::string(300, 'n')), 300);
      ReturnText(m, 1, NewBlock("bob"), 3);
      return 0;
    });
    EXPECT_EQ(Choose(k.c), 0);
    EXPECT_EQ(cancelled_, 0);
    EXPECT_EQ(SlotText(settings_.dataSourceName), std::string(255, 'n'));
    EXPECT_EQ(SlotText(settings_.userId), "bob");
    EXPECT_EQ(SlotText(settings_.password), k.definition[2]);
    EXPECT_EQ(module.Received(), (std::vector<std::int32_t>{k.c.allocate, k.c.choose,
                                                            k.c.disconnect, k.c.freeHandles}));
  }
}

TEST_F(ChooseConnectionTest, CancellingOrFailingLeavesTheSettingsAndFreesTheHandles) {
  struct Case {
    const char* label;
    std::int32_t result;
    std::uint16_t reply;
    std::uint8_t cancel;
    std::int16_t error;
  };
  const Case cases[] = {
      {"cancelled", 0, 0, 1, 0},
      {"cancelled with a reply", 0, 4, 1, 0},
      {"dialog failed", 0, 4, 0, kErrSettingsNotChosen},
      {"not delivered", -1, 0, 0, kErrSettingsNotChosen},
  };
  for (const ModuleCase& c : kBoth) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(c.label) + " " + k.label);
      std::memset(&settings_, 0xAA, sizeof(settings_));
      FakeModule& module = Module(c, [&](ModuleMessage& m) {
        ReturnText(m, 1, NewBlock("someone"), 7);
        *SlotPointer<std::uint8_t>(m, 8) = k.cancel;
        BlockOf(m).reply = k.reply;
        return k.result;
      });
      EXPECT_EQ(Choose(c), k.error);
      EXPECT_EQ(cancelled_, k.cancel);
      EXPECT_EQ(settings_.userId[0], 0xAA);
      EXPECT_EQ(module.Received(),
                (std::vector<std::int32_t>{c.allocate, c.choose, c.freeHandles}));
    }
  }
}

TEST_F(ChooseConnectionTest, HandlesThatCannotBeHadEndTheChoiceAtOnce) {
  for (const ModuleCase& c : kBoth) {
    SCOPED_TRACE(c.label);
    FakeModule& module = Install(c).On(c.allocate, [](ModuleMessage& m) {
      BlockOf(m).reply = 2;
      return 0;
    });
    EXPECT_EQ(Choose(c), c.handlesErr);
    EXPECT_EQ(module.Received(), std::vector<std::int32_t>{c.allocate});
  }
}

TEST_F(ChooseConnectionTest, ADefinitionWithoutASourceNameOrNotInTheDDFStartsEmpty) {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(PStr("Prices"), &definition, 0);
  ASSERT_NE(definition, nullptr);
  definition->body.odbcDataSourceName[0] = 0;
  for (const char* name : {"Prices", "Unknown"}) {
    SCOPED_TRACE(name);
    Module(kOdbc, [](ModuleMessage& m) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(*SlotPointer<const unsigned char*>(m, 2 + 2 * i), nullptr);
        EXPECT_EQ(*SlotPointer<std::uint32_t>(m, 3 + 2 * i), 0u);
      }
      ReturnText(m, 0, NewBlock("Chosen"), 6);
      return 0;
    });
    EXPECT_EQ(Choose(kOdbc, name), 0);
    EXPECT_EQ(SlotText(settings_.dataSourceName), "Chosen");
    EXPECT_EQ(SlotText(settings_.password), "");
  }
}

// --- Executing statements ------------------------------------------------------------------

TEST_F(ModuleClientsTest, AFetchReplyMapsToItsOutcome) {
  struct Case {
    const ModuleCase& c;
    std::int16_t reply;
    ModuleFetchOutcome outcome;
    bool failed;
  };
  const Case cases[] = {
      {kOdbc, 0, ModuleFetchOutcome::kData, false},
      {kOdbc, -9012, ModuleFetchOutcome::kNoRecord, false},
      {kOdbc, -9043, ModuleFetchOutcome::kStop, false},
      {kOdbc, -9042, ModuleFetchOutcome::kBadRequest, false},
      {kOdbc, -9041, ModuleFetchOutcome::kBadRequest, false},
      {kOdbc, -9009, ModuleFetchOutcome::kBadRequest, false},
      {kOdbc, -10012, ModuleFetchOutcome::kFailed, true},
      {kOdbc, 1, ModuleFetchOutcome::kFailed, true},
      {kHttp, 0, ModuleFetchOutcome::kData, false},
      {kHttp, -10012, ModuleFetchOutcome::kNoRecord, false},
      {kHttp, -10047, ModuleFetchOutcome::kStop, false},
      {kHttp, -10044, ModuleFetchOutcome::kStop, false},
      {kHttp, -10043, ModuleFetchOutcome::kStop, false},
      {kHttp, -10042, ModuleFetchOutcome::kBadRequest, false},
      {kHttp, -10041, ModuleFetchOutcome::kBadRequest, false},
      {kHttp, -10009, ModuleFetchOutcome::kBadRequest, false},
      {kHttp, -9043, ModuleFetchOutcome::kFailed, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.c.label) + " " + std::to_string(k.reply));
    Install(k.c).On(k.c.execute, [&](ModuleMessage& m) {
      BlockOf(m).reply = static_cast<std::uint16_t>(k.reply);
      // The data comes back whatever the reply; only a reply of 0 hands it on.
      *SlotPointer<unsigned char*>(m, 10) = NewBlock("4.99");
      *SlotPointer<std::uint32_t>(m, 11) = 4;
      return 0;
    });
    unsigned char* bytes = nullptr;
    std::uint32_t length = 0;
    ModuleFetchOutcome outcome = ModuleFetchOutcome::kData;
    EXPECT_EQ(ExecuteModuleFetch(k.c.module, {}, {}, ModuleTextOf(PStr("SELECT")), {}, nullptr, 0,
                                 &bytes, &length, &outcome, 0),
              k.failed ? k.c.executeErr : 0);
    EXPECT_EQ(outcome, k.outcome);
    EXPECT_EQ(Bytes(bytes, length), k.outcome == ModuleFetchOutcome::kData ? "4.99" : "");
    DisposePtr(bytes);
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(ModuleClientsTest, AnHttpStopWithAMessageShowsItAndBecomesTheRunsLastError) {
  struct Case {
    std::int16_t reply;
    std::string message;
    bool shown;
  };
  const Case cases[] = {
      {-10047, "Quota exceeded \xE2\x80\x94 try later", true},
      {-10044, "Session expired", true},
      {-10043, "Not shown", false},
      {-10047, "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.reply) + " " + k.message);
    test_.session().Alerts().ClearLog();
    GetRunState() = RunState{};
    Install(kHttp).On(kHttpOpExecute, [&](ModuleMessage& m) {
      BlockOf(m).reply = static_cast<std::uint16_t>(k.reply);
      if (!k.message.empty()) {
        *SlotPointer<unsigned char*>(m, 16) = NewBlock(k.message + "trailing bytes");
        *SlotPointer<std::uint64_t>(m, 17) = k.message.size();
      }
      return 0;
    });
    unsigned char* bytes = nullptr;
    std::uint32_t length = 0;
    ModuleFetchOutcome outcome;
    EXPECT_EQ(ExecuteModuleFetch(DataModule::kHttp, {}, {}, ModuleTextOf(PStr("GET")), {}, nullptr,
                                 0, &bytes, &length, &outcome, 0),
              0);
    EXPECT_EQ(outcome, ModuleFetchOutcome::kStop);
    ASSERT_EQ(Alerts().size(), k.shown ? 1u : 0u);
    if (k.shown) {
      EXPECT_EQ(Alerts()[0].kind, host::AlertKind::kError);
      EXPECT_EQ(Alerts()[0].text.GetUtf8String(), k.message);
    }
    EXPECT_EQ(GetRunState().lastError, k.shown ? k.reply : 0);
  }
}

TEST_F(ModuleClientsTest, AReturnedBlockIsNeverReadBeyondItsSize) {
  static unsigned char foreign[8] = "static";
  struct Case {
    const char* label;
    bool own;  // a block of the memory service, else one it does not know
    std::uint32_t claimed;
    std::uint32_t expected;
  };
  for (const Case& k : {Case{"claimed too long", true, 4000, 4}, Case{"shorter", true, 2, 2},
                        Case{"unknown block", false, 6, 0}}) {
    SCOPED_TRACE(k.label);
    Install(kOdbc).On(kOdbcOpExecute, [&](ModuleMessage& m) {
      *SlotPointer<unsigned char*>(m, 10) = k.own ? NewBlock("4.99") : foreign;
      *SlotPointer<std::uint32_t>(m, 11) = k.claimed;
      return 0;
    });
    ExecuteRequest request;
    std::int16_t reply = 1;
    EXPECT_TRUE(OdbcModuleCall(request, &reply));
    EXPECT_EQ(reply, 0);
    EXPECT_EQ(request.resultLength, k.expected);
    DisposePtr(request.result);
  }
}

TEST_F(ModuleClientsTest, TheRowCountIsTheDecimalNumberOfTheReturnedText) {
  struct Case {
    const char* text;
    std::uint16_t reply;
    bool ok;
    std::uint32_t count;
  };
  for (const Case& k : {Case{"  1204 rows", 0, true, 1204}, Case{"none", 0, true, 0},
                        Case{"-3", 0, true, 0}, Case{"12", 9, false, 0}}) {
    SCOPED_TRACE(k.text);
    Install(kOdbc).On(kOdbcOpExecute, [&](ModuleMessage& m) {
      EXPECT_EQ(Bytes(SlotPointer<const unsigned char>(m, 4), Slot(m, 5).value), "SELECT COUNT");
      EXPECT_EQ(SlotPointer<const unsigned char>(m, 6), nullptr);
      EXPECT_EQ(SlotPointer<const PlaceholderEntry>(m, 8), nullptr);
      BlockOf(m).reply = k.reply;
      *SlotPointer<unsigned char*>(m, 10) = NewBlock(k.text);
      *SlotPointer<std::uint32_t>(m, 11) = std::strlen(k.text);
      return 0;
    });
    std::uint32_t count = 77;
    EXPECT_EQ(ExecuteModuleRowCount(DataModule::kOdbc, {}, ModuleTextOf(PStr("Sales")),
                                    ModuleTextOf(PStr("SELECT COUNT")), &count),
              k.ok);
    EXPECT_EQ(count, k.count);
  }
}

// --- The placeholder table -----------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> Entries(const PlaceholderTable& table) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const PlaceholderEntry& e = table.entries[i];
    entries.emplace_back(std::string(e.name, e.nameLength), Bytes(e.value, e.valueLength));
  }
  return entries;
}

// Length-prefixed strings back to back in a handle.
Handle LabelTree(const std::vector<std::string>& strings) {
  std::string bytes;
  for (const std::string& s : strings) bytes += static_cast<char>(s.size()) + s;
  Handle handle = NewHandle(static_cast<std::int32_t>(bytes.size()));
  std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

TEST_F(ModuleClientsTest, APlaceholderTableHoldsTheGivenValuesInItsFixedOrder) {
  PStr key("4711"), definition("Prices"), extraction("Price"), criteria("ByRegion"), style("Euro"),
      document("Flyer"), page("A-3"), number("3"), note1("n1"), note2(""), note3("n3");
  SearchCriteria search = {};
  search.prefixEnabled = 1;
  std::memcpy(search.prefix, PStr("EU-"), 4);
  search.suffixEnabled = 1;
  std::memcpy(search.suffix, PStr("/x"), 3);
  Handle tree = LabelTree({"Region", "North", "Size", "L", "Odd"});

  LinkFetchRequest full = {};
  full.recordNumber = -1;
  full.key = key;
  full.searchCriteriaNamed = 1;
  full.searchCriteria = &search;
  full.definitionName = definition;
  full.extractionRecordName = extraction;
  full.searchCriteriaName = criteria;
  full.styleRecordName = style;
  full.documentName = document;
  full.pageName = page;
  full.pageNumber = number;
  full.notes1 = note1;
  full.notes2 = note2;
  full.notes3 = note3;
  full.labelTree = tree;

  PlaceholderTable table;
  BuildPlaceholderTable(full, &table);
  EXPECT_EQ(Entries(table), (std::vector<std::pair<std::string, std::string>>{
                                {"<SEARCH_KEY>", "EU-4711/x"},
                                {"<RECORD_NUMBER>", "-1"},
                                {"<SEQUENCE_NUMBER>", "4711"},
                                {"<DDF_NAME>", "Prices"},
                                {"<EXTRACTION_RECORD_NAME>", "Price"},
                                {"<VARIABLE_LINK_NAME>", "Price"},
                                {"<SEARCH_CRITERIA_NAME>", "ByRegion"},
                                {"<STYLE_RECORD_NAME>", "Euro"},
                                {"<DOC_NAME>", "Flyer"},
                                {"<PAGE_NAME>", "A-3"},
                                {"<PAGE_NUMBER>", "3"},
                                {"<NOTES_FIELD_1>", "n1"},
                                {"<NOTES_FIELD_2>", ""},
                                {"<NOTES_FIELD_3>", "n3"},
                                {"<LABEL_TREE_NODE>", "Region:North;Size:L;"},
                            }));
  for (std::uint32_t i = 0; i < table.count; ++i) {
    for (std::uint8_t byte : table.entries[i].reserved) EXPECT_EQ(byte, 0);
  }

  // Only what the request gives; later entries move up. Without the flag the criteria's
  // prefix and suffix stay out of the search text.
  LinkFetchRequest some = {};
  some.recordNumber = 41;
  some.key = key;
  some.searchCriteria = &search;
  some.extractionRecordName = extraction;
  some.pageNumber = number;
  BuildPlaceholderTable(some, &table);
  EXPECT_EQ(Entries(table), (std::vector<std::pair<std::string, std::string>>{
                                {"<SEARCH_KEY>", "4711"},
                                {"<RECORD_NUMBER>", "41"},
                                {"<SEQUENCE_NUMBER>", "4711"},
                                {"<EXTRACTION_RECORD_NAME>", "Price"},
                                {"<VARIABLE_LINK_NAME>", "Price"},
                                {"<PAGE_NUMBER>", "3"},
                            }));

  // The three first entries stand even without a key.
  LinkFetchRequest none = {};
  BuildPlaceholderTable(none, &table);
  EXPECT_EQ(Entries(table), (std::vector<std::pair<std::string, std::string>>{
                                {"<SEARCH_KEY>", ""},
                                {"<RECORD_NUMBER>", "0"},
                                {"<SEQUENCE_NUMBER>", ""},
                            }));
  DisposeHandle(tree);
}

TEST_F(ModuleClientsTest, TheLabelTreeTextStaysWithin1023Bytes) {
  std::vector<std::string> pairs;
  for (int i = 0; i < 20; ++i) {
    pairs.push_back("name" + std::to_string(i));
    pairs.push_back(std::string(100, static_cast<char>('a' + i)));
  }
  Handle tree = LabelTree(pairs);
  LinkFetchRequest request = {};
  request.labelTree = tree;
  PlaceholderTable table;
  BuildPlaceholderTable(request, &table);
  ASSERT_EQ(table.count, 4u);
  const PlaceholderEntry& entry = table.entries[3];
  EXPECT_EQ(entry.valueLength, kLabelTreeTextMax);
  EXPECT_EQ(Bytes(entry.value, 13), "name0:" + std::string(7, 'a'));
  DisposeHandle(tree);
}

}  // namespace
