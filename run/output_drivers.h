// The answers to sibling modules that drive the engine, as far as the document watch
// reaches them, and the service sender through which the output drivers and the copy-fit
// module are asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Sends one service message, preset -1, with the parameter record and the extra block: 306
// and 307 to the module whose four-character code stands at byte 160 of the parameter
// record, 900 to 914 to the copy-fit module. Any other opcode is not sent and answers 0.
// Answers -1 when the message was not delivered (the module is absent, or 306 or 307 came
// without a parameter record), else the low 16 bits of the module's result.
std::int16_t SendModuleServiceMessage(void* params, void* extra, std::int32_t opcode);
// Where 306 and 307 find the module code in their parameter record.
inline constexpr std::size_t kServiceModuleCodeOffset = 160;

// When a module waits for the end of an asynchronous engine request, tells it (message 402
// with the result code and the flag) and forgets it; otherwise does nothing. Answers 0.
//
// The engine API is not built yet, so no module ever waits and this does nothing. A test
// can stand a function in for it; an empty function puts the default back.
std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result);
using NotifyCallerModuleFn = std::function<void(std::uint8_t flag, std::int16_t result)>;
void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn);

// --- The run's output driver ---------------------------------------------------------------

// Sends the job settings of the run's output driver (message 306): the output document, the
// record range and counters, the flags and the run objects. Answers 0 when the driver took
// the job and will run it step by step.
std::int16_t VORASendDriverJobSettings();
// Lets the run's output driver run one step of its job (message 307), writing its status,
// progress, counters and flags into the run state; *done stays 1 while the driver wants
// another step. Answers the driver's error.
std::int16_t VORARunOutputDriver(std::uint8_t* done);

// The output drivers' job messages are not built yet: no driver takes a job (answers -1)
// and a step does nothing. A test can stand functions in for these; empty functions put the
// defaults back.
struct OutputDriverJobForTesting {
  std::function<std::int16_t()> sendJobSettings;
  std::function<std::int16_t(std::uint8_t* done)> runStep;
};
void SetOutputDriverJobForTesting(OutputDriverJobForTesting job);
