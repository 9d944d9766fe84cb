#include "run/output_drivers.h"

#include <cstring>
#include <utility>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"

namespace {
NotifyCallerModuleFn& Override() {
  static NotifyCallerModuleFn fn;
  return fn;
}
}  // namespace

std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result) {
  if (Override()) Override()(flag, result);
  return 0;
}

void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn) {
  Override() = std::move(fn);
}

std::int16_t SendModuleServiceMessage(void* params, void* extra, std::int32_t opcode) {
  std::uint32_t moduleCode = 0;
  if (opcode == kOutputDriverOpJobSettings || opcode == kOutputDriverOpRunJob) {
    if (!params) return -1;
    std::memcpy(&moduleCode, static_cast<const std::uint8_t*>(params) + kServiceModuleCodeOffset,
                sizeof moduleCode);
  } else if (opcode >= kCopyFitOpFirst && opcode <= kCopyFitOpLast) {
    moduleCode = kModuleCopyFit;
  } else {
    return 0;
  }
  // A message of the call's own: a driver may ask the engine for more while it runs.
  ModuleMessage message = MakeModuleMessage(opcode, params, extra, kModuleResultUnanswered);
  if (const std::int32_t sent = VORACallModule(moduleCode, &message)) {
    return static_cast<std::int16_t>(sent);
  }
  return static_cast<std::int16_t>(ModuleResultError(message));
}

namespace {
OutputDriverJobForTesting& JobOverride() {
  static OutputDriverJobForTesting job;
  return job;
}
}  // namespace

std::int16_t VORASendDriverJobSettings() {
  return JobOverride().sendJobSettings ? JobOverride().sendJobSettings() : -1;
}

std::int16_t VORARunOutputDriver(std::uint8_t* done) {
  if (done) *done = 0;
  return JobOverride().runStep ? JobOverride().runStep(done) : 0;
}

void SetOutputDriverJobForTesting(OutputDriverJobForTesting job) {
  JobOverride() = std::move(job);
}
