/*
 * Plays a driver on both sides of the message exchange: handlers placed on a fake module record
 * and answer what the engine sends, while Register and Call build caller records and pass messages
 * to the engine. RunStep joins the two, since its hook may use Call before the run message is
 * answered.
 */
#include "host/testing/fake_output_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/sibling_modules.h"
#include "run/output_drivers.h"

namespace host::testing {
namespace {

constexpr std::int32_t kRegisterDriver = 302;

template <class T>
void Put(void* block, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}

// A null block gives an empty vector, so a test can tell a missing block from a zeroed one.
std::vector<unsigned char> Copy(const void* block, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  return bytes ? std::vector<unsigned char>(bytes, bytes + size) : std::vector<unsigned char>();
}

}  // namespace

FakeOutputDriver::FakeOutputDriver(FakeModule& module, std::uint32_t moduleCode, Engine engine)
    : moduleCode_(moduleCode), engine_(std::move(engine)) {
  // Both handlers hold this object's address, so it must stay alive and in place while the module
  // can receive these messages.
  module.On(kOutputDriverOpJobSettings, [this](ModuleMessage& message) {
    jobSettings.push_back(
        {Copy(message.params, kDriverJobBlockSize), Copy(message.extra, kModuleArgumentBlockSize)});
    return jobAnswer;
  });
  module.On(kOutputDriverOpRunJob, [this](ModuleMessage& message) { return RunStep(message); });
}

void FakeOutputDriver::Register(std::int32_t driverId, std::uint32_t kind, std::string_view name) {
  ModuleCallerRecord record{};
  record.callerModule = moduleCode_;
  Put(&record, kRegistrationDriverId, driverId);
  Put(&record, kRegistrationKind, kind);
  auto* text = reinterpret_cast<unsigned char*>(&record) + kRegistrationName;
  // The name is stored as a length byte and then its characters, cut at 131: "Fake PDF" gives 8
  // and eight bytes.
  text[0] = static_cast<unsigned char>(std::min<std::size_t>(name.size(), 131));
  std::memcpy(text + 1, name.data(), text[0]);
  Put(&record, kRegistrationModuleCode, moduleCode_);
  ModuleMessage message{kModuleResultUnanswered, kRegisterDriver, &record, nullptr};
  engine_(message);
}

std::int32_t FakeOutputDriver::Call(std::int32_t opcode, void* arguments) {
  ModuleCallerRecord record{};
  record.callerModule = moduleCode_;
  // The status starts as 0x5A5A, so that value coming back means the engine left it alone.
  Put<std::int32_t>(&record, 0, 0x5A5A);
  ModuleMessage message{kModuleResultUnanswered, opcode, &record, arguments};
  engine_(message);
  std::int32_t status = 0;
  std::memcpy(&status, &record, sizeof status);
  return status;
}

std::int32_t FakeOutputDriver::RunStep(ModuleMessage& message) {
  runs.push_back(Copy(message.params, kDriverJobBlockSize));
  // Counted after this message is stored, so steps start at 1; clearing runs starts the count
  // again.
  const auto step = static_cast<std::int32_t>(runs.size());
  if (auto* block = static_cast<ModuleArgumentBlock*>(message.extra)) {
    void** results = &block->slots[0].pointer;
    auto put32 = [&](std::size_t n, std::int32_t value) {
      if (results[n]) std::memcpy(results[n], &value, sizeof value);
    };
    if (results[0]) *static_cast<std::uint8_t*>(results[0]) = step < steps ? 1 : 0;
    put32(1, status);
    // Whole-number division: three steps report 33, 66 and 100.
    put32(2, steps > 0 ? step * 100 / steps : 100);
    for (std::size_t n = 0; n < 3; ++n) put32(3 + n, counters[n]);
    for (std::size_t n = 0; n < 2; ++n) {
      if (results[6 + n]) *static_cast<std::uint8_t*>(results[6 + n]) = flags[n];
    }
  }
  if (duringRun) duringRun(*this, step);
  // Read after the hook, which can therefore still change this step's answer.
  return runAnswer;
}

}  // namespace host::testing
