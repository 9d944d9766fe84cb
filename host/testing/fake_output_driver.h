// A fake output-driver module. It registers itself with the engine by message 302, keeps
// what each job-settings message (306) and run message (307) brought, and on each run
// message writes its results through the eight result pointers and may call the engine
// back, as a real driver does while it writes its stream.
//
//   host::testing::FakeOutputDriver driver(
//       modules.Install(ModuleInterfaceID(kModuleZrkC)), kModuleZrkC,
//       [](ModuleMessage& m) { ModuleApiDispatch(&m); });
//   driver.Register(11001, 0, "Fake PDF");
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/module_gateway.h"
#include "host/testing/fake_modules.h"

namespace host::testing {

class FakeOutputDriver {
 public:
  // Hands a message to the plug-in's module interface.
  using Engine = std::function<void(ModuleMessage& message)>;

  FakeOutputDriver(FakeModule& module, std::uint32_t moduleCode, Engine engine);

  // Sends the registration (message 302) with this driver's module code.
  void Register(std::int32_t driverId, std::uint32_t kind, std::string_view name);
  // Sends one engine request as this module, with a fresh caller record naming it and the
  // argument block (may be null); answers the caller record's status.
  std::int32_t Call(std::int32_t opcode, void* arguments);

  // What each 306 brought: its 224-byte parameter block and 2,440-byte extra block.
  struct JobSettings {
    std::vector<unsigned char> params;
    std::vector<unsigned char> extra;
  };
  std::vector<JobSettings> jobSettings;
  // The 307 parameter blocks, one per step.
  std::vector<std::vector<unsigned char>> runs;

  // The driver's answers to 306 and 307.
  std::int32_t jobAnswer = 0;
  std::int32_t runAnswer = 0;
  // Steps the job takes: the done word stays 1 until the last.
  std::int32_t steps = 1;
  // Written into the result pointers on each step (the progress goes up to 100).
  std::int32_t status = 0;
  std::int32_t counters[3] = {};
  std::uint8_t flags[2] = {};
  // Called on each step after the results are written, to call the engine back.
  std::function<void(FakeOutputDriver& driver, std::int32_t step)> duringRun;

 private:
  std::int32_t RunStep(ModuleMessage& message);

  std::uint32_t moduleCode_;
  Engine engine_;
};

}  // namespace host::testing
