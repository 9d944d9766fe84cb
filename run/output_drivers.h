// The output drivers: sibling modules that write print streams. A driver registers itself
// in the preferences' driver table; during a run in driver mode the engine sends the chosen
// driver its job settings and then hands it the run, step by step. Also the service sender
// through which the drivers and the copy-fit module are asked, the completion notice to the
// module that started an asynchronous engine request, and the output file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/pstring.h"

// --- The driver table --------------------------------------------------------------------

// The record a driver module sends to register itself.
inline constexpr std::size_t kRegistrationDriverId = 12;     // i32
inline constexpr std::size_t kRegistrationKind = 16;         // u32
inline constexpr std::size_t kRegistrationWords = 22;        // three u16
inline constexpr std::size_t kRegistrationName = 28;         // length-prefixed
inline constexpr std::size_t kRegistrationModuleCode = 160;  // u32
inline constexpr std::size_t kRegistrationSize = 368;

// Driver ids the engine knows.
inline constexpr std::uint32_t kDriverIdFirstEntry = 11011;  // always entry 0
inline constexpr std::uint32_t kDriverIdVipp = 2001;
inline constexpr std::uint32_t kDriverIdVippDatabase = 1003;
inline constexpr std::uint32_t kDriverIdVippWithDatabase = 11005;
inline constexpr std::uint32_t kDriverIdPrintStreamerModule = 3000;
inline constexpr std::uint32_t kDriverIdPrintStreamer = 1009;

// Takes a registration into the driver table (the first free entry; 11011 always entry 0;
// some ids register derived entries) and saves the preferences. When every entry is taken
// the registration is dropped, and the preferences are still saved. Null does nothing.
void RegisterOutputDriver(const void* registration);
bool VORAOutputDriverRegistered(std::uint32_t driverId);
// The id of the first entry whose name is the given one byte for byte; 0 when none.
std::uint32_t VORAFindOutputDriverByName(ConstStr255Param name);

// --- The run's output driver -------------------------------------------------------------

// The parameter block of the job messages, and where its fields lie.
inline constexpr std::size_t kDriverJobBlockSize = 224;
inline constexpr std::size_t kDriverJobDocument = 96;  // UIDRef
inline constexpr std::size_t kDriverJobCurrentRecord = 112;
inline constexpr std::size_t kDriverJobLastRecord = 116;
inline constexpr std::size_t kDriverJobRecordsPerPage = 120;
inline constexpr std::size_t kDriverJobRangeMode = 124;
inline constexpr std::size_t kDriverJobHeaderOffset = 128;
inline constexpr std::size_t kDriverJobSequenceStart = 132;
inline constexpr std::size_t kDriverJobSequenceEnd = 136;
inline constexpr std::size_t kDriverJobGroupsPerStep = 140;
inline constexpr std::size_t kDriverJobPrefsByte8701 = 144;
inline constexpr std::size_t kServiceModuleCodeOffset = 160;  // u32: whom 306 and 307 go to
inline constexpr std::size_t kDriverJobApiRunFlag = 164;
inline constexpr std::size_t kDriverJobShowAlerts = 165;
inline constexpr std::size_t kDriverJobPrefsByte8705 = 166;
inline constexpr std::size_t kDriverJobPrefsByte8706 = 167;
inline constexpr std::size_t kDriverJobTexts = 168;  // three {host string pointer; u32}, 16 apart
inline constexpr std::size_t kDriverJobTextStride = 16;
// In the extra block of the job settings.
inline constexpr std::size_t kDriverJobPageNumberCount = 124;  // u32

// What the driver writes while it runs, in the order of the run message's argument slots:
// the done flag (u8: 1 while the driver wants another step), then the status, progress, three
// counters (i32) and two flags (u8).
inline constexpr std::size_t kDriverResultCount = 8;
using DriverResultPointers = void* const (&)[kDriverResultCount];

// Sends the driver its job settings (message 306): the run's output document, record range
// and counters, flags and job texts. -1 when no table entry holds the id with a module code;
// otherwise the driver's answer, 0 when it took the job.
std::int16_t VORASendDriverJobSettings(std::uint32_t driverId);
// Lets the driver run a step of the job (message 307), handing it the result pointers.
// -1 as for the job settings; otherwise the driver's answer.
std::int16_t VORARunOutputDriver(std::uint32_t driverId, DriverResultPointers results);

// --- Service messages --------------------------------------------------------------------

// Sends one service message, preset -1, with the parameter block and the extra block: 306
// and 307 to the module whose four-character code stands at byte 160 of the parameter
// block, 900 to 914 to the copy-fit module. Any other opcode is not sent and answers 0.
// Answers -1 when the message was not delivered (the module is absent, or 306 or 307 came
// without a parameter block), else the low 16 bits of the module's result.
std::int16_t SendModuleServiceMessage(void* params, void* extra, std::int32_t opcode);

// When a module waits for the end of an asynchronous engine request, tells it (message 402
// with the reply block: the result code and the flag) and forgets it; otherwise does
// nothing. Answers 0.
//
// A test can stand a function in for it; an empty function puts the real one back.
std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result);
using NotifyCallerModuleFn = std::function<void(std::uint8_t flag, std::int16_t result)>;
void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn);

// --- Output file names -------------------------------------------------------------------

// The name with the affix of the preferences put before or after it (the affix joined with
// part 1 and part 2, "-" between them), then the extension of the format from the
// preferences' extension table. 1 for a null name, or when a format is given and no table
// entry gives its extension (the name keeps its affix); else 0.
std::int16_t VORAMakeOutputFileName(std::uint32_t formatCode, ConstStr255Param part1,
                                    ConstStr255Param part2, StringPtr name);
