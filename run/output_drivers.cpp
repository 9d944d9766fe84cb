/*
 * Keeps the table of output drivers in the preferences and sends requests to the modules behind
 * them. RegisterOutputDriver fills an entry with an id, a name and, for a driver's own entry, a
 * module code. VORASendDriverJobSettings and VORARunOutputDriver look that code up by id, write it
 * into a parameter block and pass the block to SendModuleServiceMessage, which reads it back to
 * address the message. The settings go first, since the run message carries only the code and the
 * result pointers. The completion notice and the output file name do not use the table.
 */
#include "run/output_drivers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "run/api_build_ops.h"
#include "run/engine_api.h"
#include "run/page_map.h"
#include "run/run_state.h"
#include "ui/menus.h"

namespace {

constexpr char kVippDatabaseName[] = "Xerox VIPP (Database Mode)";
constexpr char kPrintStreamerName[] = "Xeikon PrintStreamer";
constexpr std::size_t kDriverNameMax = 63;

// The table is part of the preferences block, so a changed entry lasts beyond the session only
// through SavePrefsFile.
OutputDriverRecord* Table() {
  return Prefs().OutputDriverTable;
}

bool AnyEntryHolds(std::uint32_t driverId) {
  return std::any_of(Table(), Table() + kOutputDriverCount,
                     [&](const OutputDriverRecord& e) { return e.driverId == driverId; });
}

// The kind and the three words, which every entry a registration fills takes.
void FillFromRegistration(OutputDriverRecord& entry, const void* registration) {
  entry.value = ReadBlockField<std::uint32_t>(registration, kRegistrationKind);
  entry.word1 = ReadBlockField<std::uint16_t>(registration, kRegistrationWords);
  entry.word2 = ReadBlockField<std::uint16_t>(registration, kRegistrationWords + 2);
  entry.word3 = ReadBlockField<std::uint16_t>(registration, kRegistrationWords + 4);
}

void SetEntryName(OutputDriverRecord& entry, const unsigned char* text, std::size_t length) {
  // An 80-byte name is stored as length 63 and its first 63 bytes. The whole field is zeroed
  // first, so nothing of an earlier, longer name is left behind the new one.
  length = std::min(length, kDriverNameMax);
  std::memset(entry.name, 0, sizeof entry.name);
  entry.name[0] = static_cast<unsigned char>(length);
  std::memcpy(entry.name + 1, text, length);
}

// An entry the engine derives from a registration: its own id and name, no module.
void FillDerived(OutputDriverRecord& entry, const void* registration, std::uint32_t driverId,
                 const char* name) {
  entry.driverId = driverId;
  FillFromRegistration(entry, registration);
  // With code 0, DriverModuleCode passes over this entry, so it alone cannot make an id reachable
  // for job messages.
  entry.moduleCode = 0;
  SetEntryName(entry, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

void FillOwn(OutputDriverRecord& entry, const void* registration, std::uint32_t driverId) {
  entry.driverId = driverId;
  FillFromRegistration(entry, registration);
  const unsigned char* name = BlockBytes(registration, kRegistrationName);
  // The registration's name starts with its length byte, so the text begins one byte further on.
  SetEntryName(entry, name + 1, name[0]);
  entry.moduleCode = ReadBlockField<std::uint32_t>(registration, kRegistrationModuleCode);
}

// The module of the first entry that holds the id and names one; 0 when none.
std::uint32_t DriverModuleCode(std::uint32_t driverId) {
  for (int i = 0; i < kOutputDriverCount; ++i) {
    if (Table()[i].driverId == driverId && Table()[i].moduleCode != 0) return Table()[i].moduleCode;
  }
  return 0;
}

NotifyCallerModuleFn& NotifyOverride() {
  // An empty function means that the real notice is sent.
  static NotifyCallerModuleFn fn;
  return fn;
}

}  // namespace

void RegisterOutputDriver(const void* registration) {
  if (!registration) return;
  const auto driverId = ReadBlockField<std::uint32_t>(registration, kRegistrationDriverId);
  for (int i = 0; i < kOutputDriverCount; ++i) {
    OutputDriverRecord& entry = Table()[i];
    // Id 0 marks a free entry. For 11011 the test never skips, so the loop stops at entry 0 and
    // overwrites whatever stands there.
    if (entry.driverId != 0 && driverId != kDriverIdFirstEntry) continue;
    if (driverId == kDriverIdVipp) {
      if (AnyEntryHolds(kDriverIdVippDatabase)) {
        entry.driverId = kDriverIdVipp;
      } else {
        FillDerived(entry, registration, kDriverIdVippDatabase, kVippDatabaseName);
      }
    } else if (driverId == kDriverIdVippWithDatabase) {
      const bool derivedThere = AnyEntryHolds(kDriverIdVippDatabase);
      FillOwn(entry, registration, driverId);
      if (!derivedThere && i + 1 < kOutputDriverCount) {
        FillDerived(Table()[i + 1], registration, kDriverIdVippDatabase, kVippDatabaseName);
      }
    } else if (driverId == kDriverIdPrintStreamerModule) {
      // Registration id 3000 is recorded as 1009, so later lookups must ask for 1009.
      FillDerived(entry, registration, kDriverIdPrintStreamer, kPrintStreamerName);
    } else {
      FillOwn(entry, registration, driverId);
      // Only drivers recorded under their own id in this branch get a menu item, and only in the
      // variable-data mode.
      if (Globals().productMode == kProductModeVariableData) AddOutputFormatMenuItem(driverId);
    }
    // One registration is taken once; without the break it would go on into every further free
    // entry.
    break;
  }
  SavePrefsFile();
}

bool VORAOutputDriverRegistered(std::uint32_t driverId) {
  // Free entries hold id 0, so without the first test id 0 would count as registered while the
  // table has room.
  return driverId != 0 && AnyEntryHolds(driverId);
}

std::uint32_t VORAFindOutputDriverByName(ConstStr255Param name) {
  if (!name) return 0;
  for (int i = 0; i < kOutputDriverCount; ++i) {
    // Derived names are found too: "Xeikon PrintStreamer" gives 1009. A match on a free entry
    // gives 0, the same answer as no match.
    if (PStrCompare(Table()[i].name, name) == 0) return Table()[i].driverId;
  }
  return 0;
}

std::int16_t VORASendDriverJobSettings(std::uint32_t driverId) {
  const std::uint32_t moduleCode = DriverModuleCode(driverId);
  if (moduleCode == 0) return -1;
  const RunState& run = GetRunState();
  const PrefsBlock& prefs = Prefs();
  const EngineGlobals& globals = Globals();
  alignas(8) unsigned char params[kDriverJobBlockSize] = {};
  // The document field runs from byte 96 up to 112, where the current record starts; a UIDRef of
  // another size would break this layout.
  static_assert(sizeof(UIDRef) == 16);
  std::memcpy(params + kDriverJobDocument, &run.outputDocument, sizeof(UIDRef));
  // The index goes out one higher: with currentIndex 4 and totalSteps 10, the two record fields
  // hold 5 and 15.
  WriteBlockField<std::int32_t>(params, kDriverJobCurrentRecord, run.currentIndex + 1);
  WriteBlockField<std::int32_t>(params, kDriverJobLastRecord,
                                run.currentIndex + 1 + run.totalSteps);
  WriteBlockField<std::int32_t>(params, kDriverJobRecordsPerPage, run.recordsPerPage);
  WriteBlockField<std::int32_t>(params, kDriverJobRangeMode, run.rangeMode);
  WriteBlockField<std::int32_t>(params, kDriverJobHeaderOffset, run.headerOffset);
  WriteBlockField<std::int32_t>(params, kDriverJobSequenceStart, run.sequenceStart);
  WriteBlockField<std::int32_t>(params, kDriverJobSequenceEnd, run.sequenceEnd);
  WriteBlockField<std::int32_t>(params, kDriverJobGroupsPerStep, run.groupsPerStep);
  params[kDriverJobPrefsByte8701] = prefs.u8_8701;
  // SendModuleServiceMessage takes the receiver from this field, so it must be set before the
  // call.
  WriteBlockField<std::uint32_t>(params, kServiceModuleCodeOffset, moduleCode);
  params[kDriverJobApiRunFlag] = globals.unattendedRun;
  params[kDriverJobShowAlerts] = globals.alertsAllowed;
  params[kDriverJobPrefsByte8705] = prefs.u8_8705;
  params[kDriverJobPrefsByte8706] = prefs.u8_8706;
  ApiJobSettings& job = BuildJobSettings();
  for (std::size_t n = 0; n < 3; ++n) {
    const std::size_t at = kDriverJobTexts + n * kDriverJobTextStride;
    // An empty text goes out as a null pointer, but its number is still sent. The pointers lead to
    // the strings of the job settings themselves, not to copies. For n = 2 the pointer stands at
    // byte 200 and the number at 208, inside the 224-byte block.
    PMString* text = job.texts[n].empty() ? nullptr : &job.texts[n];
    WriteBlockField<PMString*>(params, at, text);
    WriteBlockField<std::uint32_t>(params, at + 8, job.numbers[n]);
  }
  ModuleArgumentBlock extra{};
  std::uint32_t pageNumbers = 0;
  // A return value of 0xFFFF is sent in place of the count. The condition is evaluated before
  // either branch, so pageNumbers is read only after the call had its chance to fill it.
  WriteBlockField<std::uint32_t>(
      &extra, kDriverJobPageNumberCount,
      VORAPageNumberTableCount(&pageNumbers) == 0xFFFF ? 0xFFFF : pageNumbers);
  return SendModuleServiceMessage(params, &extra, kOutputDriverOpJobSettings);
}

std::int16_t VORARunOutputDriver(std::uint32_t driverId, DriverResultPointers results) {
  const std::uint32_t moduleCode = DriverModuleCode(driverId);
  if (moduleCode == 0) return -1;
  alignas(8) unsigned char params[kDriverJobBlockSize] = {};
  WriteBlockField<std::uint32_t>(params, kServiceModuleCodeOffset, moduleCode);
  ModuleArgumentBlock extra{};
  // The slot order is the contract with the driver: slot 0 carries the done flag's pointer. What
  // the pointers lead to must outlive the call, as the driver writes through them.
  for (std::size_t n = 0; n < kDriverResultCount; ++n) extra.slots[n].pointer = results[n];
  return SendModuleServiceMessage(params, &extra, kOutputDriverOpRunJob);
}

std::int16_t SendModuleServiceMessage(void* params, void* extra, std::int32_t opcode) {
  std::uint32_t moduleCode = 0;
  if (opcode == kOutputDriverOpJobSettings || opcode == kOutputDriverOpRunJob) {
    // The receiver's code lies in the parameter block, so these two opcodes cannot go without one;
    // the copy-fit opcodes have a fixed receiver and may pass null.
    if (!params) return -1;
    moduleCode = ReadBlockField<std::uint32_t>(params, kServiceModuleCodeOffset);
  } else if (opcode >= kCopyFitOpFirst && opcode <= kCopyFitOpLast) {
    moduleCode = kModuleCopyFit;
  } else {
    return 0;
  }
  // A message of the call's own: a driver may ask the engine for more while it runs, and
  // that may send service messages of its own.
  ModuleMessage message = MakeModuleMessage(opcode, params, extra, kModuleResultUnanswered);
  // A nonzero answer here means the message was not delivered, and it is returned before the
  // message's result is looked at.
  if (const std::int32_t sent = VORACallModule(moduleCode, &message)) {
    return static_cast<std::int16_t>(sent);
  }
  return static_cast<std::int16_t>(ModuleResultError(message));
}

std::int16_t VORANotifyCallerModule(std::uint8_t flag, std::int16_t result) {
  if (NotifyOverride()) {
    NotifyOverride()(flag, result);
    return 0;
  }
  // Copied out because RememberedCaller gives a reference that is cleared before the code is used
  // for sending.
  const std::uint32_t moduleCode = RememberedCaller();
  if (moduleCode == 0) return 0;
  // Forgotten before the notice goes: the module may start its next request while it reads
  // the notice, and that request remembers it again.
  RememberedCaller() = 0;
  ModuleReplyBlock& reply = ApiReplyBlock();
  reply.resultCode = result;
  reply.flag = flag;
  ModuleMessage message =
      MakeModuleMessage(kModuleOpCompletionNotice, &reply, nullptr, kModuleResultUnanswered);
  // The delivery result is not passed on, and as the caller is already forgotten, a second call
  // sends nothing unless a new request was remembered.
  VORACallModule(moduleCode, &message);
  return 0;
}

void SetNotifyCallerModuleForTesting(NotifyCallerModuleFn fn) {
  NotifyOverride() = std::move(fn);
}

std::int16_t VORAMakeOutputFileName(std::uint32_t formatCode, ConstStr255Param part1,
                                    ConstStr255Param part2, StringPtr name) {
  if (!name) return 1;
  const PrefsBlock& prefs = Prefs();
  const std::uint16_t position = prefs.u16_8686;
  // The affix text's slot holds at most three characters.
  const unsigned char* stored = prefs.str_8688;
  const std::string_view affixText(reinterpret_cast<const char*>(stored + 1),
                                   std::min<std::size_t>(stored[0], sizeof prefs.str_8688 - 1));
  auto text = [](ConstStr255Param p) {
    return p ? std::string_view(reinterpret_cast<const char*>(p + 1), p[0]) : std::string_view();
  };
  std::string affix;
  // The stored text ends up between the parts and the name. With "_", parts "A" and "7" and name
  // "Job", position 1 gives "A-7_Job" and position 2 gives "Job_A-7". Any other position leaves
  // the name without an affix.
  if (position == 2) affix += affixText;
  if (!text(part1).empty()) affix += text(part1);
  if (!text(part2).empty()) {
    // The dash only separates two parts; part 2 alone gets none.
    if (!text(part1).empty()) affix += '-';
    affix += text(part2);
  }
  if (position == 1) affix += affixText;

  // The name is both input and output, so the result is built in a string of its own and written
  // back at the end.
  std::string result(text(name));
  if (position == 1) result = affix + result;
  if (position == 2) result += affix;
  std::int16_t answer = 0;
  if (formatCode != 0) {
    answer = 1;
    for (const OutputFormatExtension& entry : prefs.outputFormatExtensions) {
      // An entry with code 0 fits every format and ends the search, so the order of the table
      // decides which extension is used.
      if (entry.formatCode != 0 && static_cast<std::uint32_t>(entry.formatCode) != formatCode)
        continue;
      result +=
          std::string_view(reinterpret_cast<const char*>(entry.extension + 1),
                           std::min<std::size_t>(entry.extension[0], sizeof entry.extension - 1));
      answer = 0;
      break;
    }
  }
  // The extension is added last, so it is the first to be lost when the result is cut. The
  // caller's buffer needs room for the length byte and kStr255Max characters.
  const std::size_t length = std::min<std::size_t>(result.size(), kStr255Max);
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, result.data(), length);
  return answer;
}
