/*
 * Checks that VORACallModule delivers a message to the sibling module behind a code and keeps two
 * answers apart: its own return value says whether the message was delivered, and message.result
 * holds what the module said. A sender presets result, and that preset survives whenever no module
 * answers. Fake modules installed in a test session play the siblings; they record the opcodes
 * they receive and run the handlers the tests give them.
 */
#include "core/module_gateway.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/sibling_modules.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"

namespace {

using host::testing::FakeModule;
using host::testing::FakeModules;

class ModuleGatewayTest : public ::testing::Test {
 protected:
  // Declared before modules_, which is built from this session and has to be destroyed while the
  // session still exists.
  host::testing::TestSession test_;
  FakeModules modules_{test_.session()};
};

// Expects opcode 77, so callers have to build their message with that number. Comparing the
// pointers as well shows that an undelivered message comes back exactly as it was sent.
void ExpectUntouched(const ModuleMessage& message, std::int32_t preset, void* params, void* extra) {
  EXPECT_EQ(message.result, preset);
  EXPECT_EQ(message.opcode, 77);
  EXPECT_EQ(message.params, params);
  EXPECT_EQ(message.extra, extra);
}

TEST_F(ModuleGatewayTest, UnroutedCodesAreNeverDelivered) {
  // Every routed sibling is installed and would answer 0: nothing must reach them.
  std::vector<FakeModule*> fakes;
  for (const ModuleRoute& route : ModuleCodeTable) {
    // The addresses are kept while further fakes are installed, so Install must not move the ones
    // it has already handed out.
    fakes.push_back(&modules_.Install(route.interfaceID).On(77, [](ModuleMessage&) { return 0; }));
  }
  const std::uint32_t unrouted[] = {
      kModuleRulesEngine,           kModuleServiceV,      kModuleServiceP,      kModuleServiceO,
      kModuleVariableDataOptimizer, FourCharCode("zrk8"), FourCharCode("ZRKs"), 0};
  for (std::uint32_t code : unrouted) {
    // Two different presets show that the gateway leaves result alone; with one, it could be
    // writing that same value itself.
    for (std::int32_t preset : {kModuleResultAbsent, kModuleResultUnanswered}) {
      SCOPED_TRACE(testing::Message() << std::hex << code << " preset " << std::dec << preset);
      int params = 0;
      int extra = 0;
      ModuleMessage message = MakeModuleMessage(77, &params, &extra, preset);
      EXPECT_EQ(VORACallModule(code, &message), -1);
      ExpectUntouched(message, preset, &params, &extra);
      EXPECT_EQ(ModuleInterfaceID(code), kInvalidInterfaceID);
    }
  }
  for (FakeModule* fake : fakes) EXPECT_TRUE(fake->Received().empty());
}

TEST_F(ModuleGatewayTest, AbsentModuleLeavesThePreset) {
  // Nothing is installed here, so these codes have a route but no module at the end of it. The
  // sender sees the same -1 and the same preset as for a code without a route.
  for (const ModuleRoute& route : ModuleCodeTable) {
    for (std::int32_t preset : {kModuleResultAbsent, kModuleResultUnanswered}) {
      SCOPED_TRACE(testing::Message() << std::hex << route.moduleCode);
      int params = 0;
      ModuleMessage message = MakeModuleMessage(77, &params, nullptr, preset);
      EXPECT_EQ(VORACallModule(route.moduleCode, &message), -1);
      ExpectUntouched(message, preset, &params, nullptr);
    }
  }
}

TEST_F(ModuleGatewayTest, AbsentModuleReadsAsTheSendersMissingModuleError) {
  // The sender chooses the error for a missing module through the preset: left at its default it
  // reads as 64518, and with kModuleResultUnanswered as 65535.
  ModuleMessage message = MakeModuleMessage(kBarcodeOpPresence, nullptr, nullptr);
  VORACallModule(kModuleBarcode, &message);
  EXPECT_EQ(ModuleResultError(message), 64518);
  message = MakeModuleMessage(kBarcodeOpEncode, nullptr, nullptr, kModuleResultUnanswered);
  VORACallModule(kModuleBarcode, &message);
  EXPECT_EQ(ModuleResultError(message), 65535);
}

TEST_F(ModuleGatewayTest, InstalledModuleAnswersInTheMessage) {
  struct Params {
    std::int32_t in;
  };
  struct Reply {
    std::int32_t out;
  };
  modules_.Install(ModuleInterfaceID(kModuleHttpTransfer))
      .On(kHttpTransferOpFetchUrl, [](ModuleMessage& message) {
        // The message carries untyped pointers, so sender and module must agree on both types for
        // the opcode. Here 21 goes in through params and 42 comes back through extra.
        auto* params = static_cast<Params*>(message.params);
        static_cast<Reply*>(message.extra)->out = params->in * 2;
        return 0;
      });
  Params params{21};
  Reply reply{0};
  ModuleMessage message =
      MakeModuleMessage(kHttpTransferOpFetchUrl, &params, &reply, kModuleResultUnanswered);
  EXPECT_EQ(VORACallModule(kModuleHttpTransfer, &message), 0);
  EXPECT_EQ(message.result, 0);
  EXPECT_EQ(reply.out, 42);
}

TEST_F(ModuleGatewayTest, ModulesErrorIsInResultNotInTheGatewaysAnswer) {
  modules_.Install(ModuleInterfaceID(kModuleScripting))
      .On(kScriptingOpRunScriptFile, [](ModuleMessage&) { return kScriptFileNotFound; });
  ModuleMessage message =
      MakeModuleMessage(kScriptingOpRunScriptFile, nullptr, nullptr, kModuleResultUnanswered);
  // Delivery succeeded, so the gateway answers 0 even though the script was not found. A caller
  // that checks only this value would miss the module's error.
  EXPECT_EQ(VORACallModule(kModuleScripting, &message), 0);
  EXPECT_EQ(ModuleResultError(message), kScriptFileNotFound);
}

TEST_F(ModuleGatewayTest, UnknownOpcodeIsDeliveredButUnanswered) {
  // Without a handler the fake still records the opcode but leaves result at its preset, so an
  // answer of 0 alone does not mean the request was carried out.
  FakeModule& fake = modules_.Install(ModuleInterfaceID(kModuleReport));
  ModuleMessage message = MakeModuleMessage(kReportOpPresence, nullptr, nullptr);
  EXPECT_EQ(VORACallModule(kModuleReport, &message), 0);
  EXPECT_EQ(message.result, kModuleResultAbsent);
  EXPECT_EQ(fake.Received(), std::vector<std::int32_t>{kReportOpPresence});
}

TEST_F(ModuleGatewayTest, SessionIsAskedOnEveryMessage) {
  // Builds a fresh message for each call, so a result from an earlier probe cannot pass for a new
  // answer.
  auto probe = [] {
    ModuleMessage message = MakeModuleMessage(kStylesEnablerOpPresence, nullptr, nullptr);
    std::int32_t answer = VORACallModule(kModuleStylesEnabler, &message);
    return std::pair(answer, message.result);
  };
  const InterfaceID styles = ModuleInterfaceID(kModuleStylesEnabler);
  EXPECT_EQ(probe(), std::pair(-1, kModuleResultAbsent));

  modules_.Install(styles).On(kStylesEnablerOpPresence, [](ModuleMessage&) { return 0; });
  EXPECT_EQ(probe(), std::pair(0, 0));

  // A gateway that remembered the module from the previous probe would still reach it here; the
  // expected -1 shows that the lookup is repeated.
  modules_.Uninstall(styles);
  EXPECT_EQ(probe(), std::pair(-1, kModuleResultAbsent));

  // Installed again, with another answer: the new fake is the one reached.
  modules_.Install(styles).On(kStylesEnablerOpPresence, [](ModuleMessage&) { return 5; });
  EXPECT_EQ(probe(), std::pair(0, 5));
}

TEST_F(ModuleGatewayTest, FakesGoWithTheirOwner) {
  const InterfaceID report = ModuleInterfaceID(kModuleReport);
  {
    // Leaving the inner block destroys this owner and removes its fake, while the session and the
    // fixture's own modules_ live on.
    FakeModules scoped(test_.session());
    scoped.Install(report).On(kReportOpPresence, [](ModuleMessage&) { return 0; });
    ModuleMessage message = MakeModuleMessage(kReportOpPresence, nullptr, nullptr);
    EXPECT_EQ(VORACallModule(kModuleReport, &message), 0);
  }
  ModuleMessage message = MakeModuleMessage(kReportOpPresence, nullptr, nullptr);
  EXPECT_EQ(VORACallModule(kModuleReport, &message), -1);
  EXPECT_EQ(message.result, kModuleResultAbsent);
}

// Uses a plain TEST so that no fixture creates a session. The gateway must cope with having nobody
// to ask and answer as it does for a module that is not installed.
TEST(ModuleGatewayWithoutSessionTest, NoSessionIsAnAbsentModule) {
  ModuleMessage message = MakeModuleMessage(kReportOpPresence, nullptr, nullptr);
  EXPECT_EQ(VORACallModule(kModuleReport, &message), -1);
  EXPECT_EQ(message.result, kModuleResultAbsent);
}

}  // namespace
