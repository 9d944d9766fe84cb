// What every fuzz target shares: one host session for the process, set up as the tests set
// theirs up, and the bracket around each input that holds a target to its promises.
//
// A target is one source file that defines LLVMFuzzerTestOneInput and hands its bytes to a
// reader as the file or block a user would open:
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     return fuzz::RunInput(data, size, [](const std::uint8_t* bytes, std::size_t n) { ... });
//   }
//
// The same target runs under libFuzzer and under the plain replay driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/testing/test_session.h"

namespace fuzz {

using InputProc = void (*)(const std::uint8_t* data, std::size_t size);

// The process's one session, made on the first call: a fresh user folder, the manual clock,
// the engine's globals and the preferences' defaults, the shared index header buffer, the
// names of the default records, and a user who presses every alert's default button and
// declines every chooser. It ends when the process does.
host::testing::TestSession& Session();

// Registers the plug-in linked into the target with the session, as the host does when it
// loads the module, and runs its start-up services. Once; later calls do nothing.
void AttachPlugIn();

// Runs one input through the proc. The first call runs the proc on an empty input first,
// so that what the readers set up once for the process is not taken for a leak. After the
// input every memory block taken during it must be given back and none freed twice (the
// process aborts, naming the count, when one is not), and the host's logs are emptied, so
// that a long run does not grow. Answers 0.
int RunInput(const std::uint8_t* data, std::size_t size, InputProc proc);

// Writes the bytes to the file at the Windows path (its folders made when missing) and
// answers the path.
std::string WriteFile(const std::string& windowsPath, const void* data, std::size_t size);

// Lets go of the data sources, the record list, the translation tables, the DDFs and the
// engine's globals, then sets the globals and preferences up again as at start.
void ResetEngineState();

}  // namespace fuzz
