#include "run/output_drivers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"

namespace {

using host::testing::FakeModules;

// A parameter record that names the module of an output driver at byte 160.
struct DriverRecord {
  std::uint8_t bytes[200] = {};
  explicit DriverRecord(std::uint32_t moduleCode) {
    std::memcpy(bytes + kServiceModuleCodeOffset, &moduleCode, sizeof moduleCode);
  }
};

TEST(ServiceMessageTest, RoutesByOpcodeAndAnswersTheResultsLowWord) {
  host::testing::TestSession test;
  FakeModules modules(test.session());
  constexpr std::uint32_t kDriver = kModuleZrkW;
  std::vector<std::int32_t> presets;
  auto answer = [&](std::int32_t result) {
    return [&presets, result](ModuleMessage& message) {
      presets.push_back(message.result);
      return result;
    };
  };
  modules.Install(ModuleInterfaceID(kDriver))
      .On(kOutputDriverOpJobSettings, answer(0))
      .On(kOutputDriverOpRunJob, answer(0x10003));
  modules.Install(ModuleInterfaceID(kModuleCopyFit))
      .On(kCopyFitOpFirst, answer(5))
      .On(kCopyFitOpLast, answer(-7));

  DriverRecord driver(kDriver);
  int extra = 0;
  EXPECT_EQ(SendModuleServiceMessage(driver.bytes, &extra, kOutputDriverOpJobSettings), 0);
  EXPECT_EQ(SendModuleServiceMessage(driver.bytes, &extra, kOutputDriverOpRunJob), 3);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpFirst), 5);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpLast), -7);
  EXPECT_EQ(presets, (std::vector<std::int32_t>(4, kModuleResultUnanswered)));

  // Not delivered: an absent driver module, a driver message without its record, a
  // copy-fit message the module does not know (its preset stays).
  DriverRecord absent(kModuleZrkC);
  EXPECT_EQ(SendModuleServiceMessage(absent.bytes, nullptr, kOutputDriverOpJobSettings), -1);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kOutputDriverOpRunJob), -1);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpMethodName), -1);

  // Other opcodes are never sent.
  for (const std::int32_t opcode : {kServiceOp200, kServiceOp300, 305, 899, 915}) {
    SCOPED_TRACE(opcode);
    EXPECT_EQ(SendModuleServiceMessage(driver.bytes, nullptr, opcode), 0);
  }
  EXPECT_EQ(modules.Find(ModuleInterfaceID(kDriver))->Received().size(), 2u);
  EXPECT_EQ(modules.Find(ModuleInterfaceID(kModuleCopyFit))->Received().size(), 3u);
}

}  // namespace
