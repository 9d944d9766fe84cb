/*
 * Turns calls into engine messages and unpacks the answers. The methods share one pattern: a
 * zeroed caller record, mostly with a zeroed argument block whose slots point at inputs and
 * outputs, then Send, whose status they return. The slot numbers are the contract with the engine,
 * and a slot not set stays null. Slots often hold addresses of locals and parameters, which are
 * valid only until the method returns, so the engine must be done with them when Send comes back.
 */
#include "app/engine_api_client.h"

#include <ostream>

#include "core/plugin_ids.h"
#include "host/session/session.h"
#include "run/api_search_result.h"

namespace vtd {

std::int32_t EngineApi::ShowAlerts(std::uint8_t allowed) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  args.slots[0].pointer = &allowed;
  return Send(kApiOpShowAlerts, caller, &args);
}

std::int32_t EngineApi::SetRecordRangeText(const std::uint8_t* headerFlag,
                                           const std::int32_t* rangeCode) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  std::uint8_t header = headerFlag ? *headerFlag : 0;
  std::int32_t code = rangeCode ? *rangeCode : 0;
  // An argument that is not given leaves its slot null, which differs from a slot pointing at 0.
  // The slots point at local copies, so nothing written there reaches the caller's values.
  if (headerFlag) args.slots[1].pointer = &header;
  if (rangeCode) args.slots[3].pointer = &code;
  return Send(kApiOpSetRecordRangeText, caller, &args);
}

std::int32_t EngineApi::ArmBuild(std::int32_t* totalLinks, std::int32_t* recordsPerPage) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  UIDRef frontDocument = kInvalidUIDRef;
  args.slots[0].pointer = &frontDocument;
  // The outputs are the caller's own integers. This method sets neither, so they hold a result
  // only if the engine wrote one.
  args.slots[5].pointer = totalLinks;
  args.slots[6].pointer = recordsPerPage;
  return Send(kApiOpArmBuild, caller, &args);
}

std::int32_t EngineApi::SetRecordRange(std::int32_t first, std::int32_t last) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  args.slots[0].pointer = &first;
  args.slots[1].pointer = &last;
  return Send(kApiOpSetRecordRange, caller, &args);
}

std::int32_t EngineApi::BuildDocumentFile() {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  return Send(kApiOpBuildDocumentFile, caller, &args);
}

std::int32_t EngineApi::GetBuildStatus(BuildStatus& status) {
  return ReadStatus(kApiOpGetBuildStatus, status);
}

std::int32_t EngineApi::PrepareDocumentPass(UIDRef document) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  args.slots[0].pointer = &document;
  return Send(kApiOpPrepareDocumentPass, caller, &args);
}

std::int32_t EngineApi::SetPassPageRange(std::int32_t first, std::int32_t last) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  args.slots[0].pointer = &first;
  args.slots[1].pointer = &last;
  return Send(kApiOpSetPassPageRange, caller, &args);
}

std::int32_t EngineApi::StartDocumentPass() {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  return Send(kApiOpStartDocumentPass, caller, &args);
}

std::int32_t EngineApi::GetPassStatus(BuildStatus& status) {
  return ReadStatus(kApiOpGetPassStatus, status);
}

std::int32_t EngineApi::ReadStatus(std::int32_t opcode, BuildStatus& status) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  std::int32_t* outputs[] = {&status.buildState,        &status.percentDone,
                             &status.fontCount,         &status.oversetFrames,
                             &status.oversetTexts,      &status.driverCounters[0],
                             &status.driverCounters[1], &status.driverCounters[2]};
  // The order of the array fixes the slots: its eight entries go to slots 2 to 9, buildState to 2
  // and the last driver counter to 9. An entry inserted in the middle would shift all that follow.
  for (std::size_t i = 0; i < std::size(outputs); ++i) args.slots[2 + i].pointer = outputs[i];
  args.slots[10].pointer = status.warningCodes;
  args.slots[11].pointer = &status.missingRecords;
  args.slots[12].pointer = &status.moduleDataFailures;
  args.slots[13].pointer = &status.dataErrors;
  args.slots[14].pointer = &status.assetsFound;
  args.slots[15].pointer = &status.assetsMissing;
  // lastError comes from the caller record's status, not from a slot. The other fields are not
  // cleared first, so a BuildStatus used again keeps whatever the engine does not write.
  status.lastError = Send(opcode, caller, &args);
  return status.lastError;
}

std::int32_t EngineApi::RecordCount(std::uint32_t* count, std::uint16_t* headerFlag) {
  ModuleCallerRecord caller{};
  // Without an argument block, the answers come back in the caller record. They are copied out
  // whatever the status is, and read 0 where the engine wrote nothing, as the record starts
  // zeroed.
  const std::int32_t status = Send(kApiOpRecordCount, caller, nullptr);
  *count = ReadBlockField<std::uint32_t>(&caller, kCallerCount);
  *headerFlag = ReadBlockField<std::uint16_t>(&caller, kCallerHeaderFlag);
  return status;
}

std::int32_t EngineApi::Search(const std::string& searchField, const std::string* value,
                               const std::string& resultField, bool exact, bool skipHeader,
                               bool distinct, std::vector<SearchMatch>& matches) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  Name search(searchField);
  Name result(resultField);
  PMString wanted;
  if (value) wanted.SetUtf8(*value);
  std::uint8_t flags[3] = {static_cast<std::uint8_t>(exact), static_cast<std::uint8_t>(skipHeader),
                           static_cast<std::uint8_t>(distinct)};
  ApiSearchResultList list;
  args.slots[0].pointer = search.bytes;
  // Null asks for every record; a pointer to an empty string is still a value to match.
  args.slots[1].pointer = value ? &wanted : nullptr;
  args.slots[2].pointer = result.bytes;
  for (std::size_t i = 0; i < 3; ++i) args.slots[3 + i].pointer = &flags[i];
  args.slots[6].pointer = &list;
  const std::int32_t status = Send(kApiOpSearchRecords, caller, &args);
  // Matches are appended to what the vector already holds, whatever the status, so the caller has
  // to check the status before using them.
  for (const ApiSearchResult& entry : list) {
    matches.push_back({entry.value.GetUtf8String(), entry.recordNumber});
  }
  return status;
}

// The caller has to hold the returned pointer for as long as it uses an EngineApi built on it,
// which stores only the raw pointer.
InterfacePtr<IVORAModule> EngineModule(std::ostream& out) {
  InterfacePtr<IVORAModule> module(GetExecutionContextSession(), IID_IVORARASTELMOMODULE);
  if (!module) out << "vtd: the plug-in offers no engine API on the session\n";
  return module;
}

}  // namespace vtd
