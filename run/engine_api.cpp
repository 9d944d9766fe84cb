#include "run/engine_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/field_table.h"
#include "data/record_range.h"
#include "host/base/pm_string.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "links/link_facade.h"
#include "links/replaceable_params.h"
#include "links/rules_client.h"
#include "links/selection_suites.h"
#include "run/api_build_ops.h"
#include "run/api_data_ops.h"
#include "run/api_top_ops.h"
#include "run/output_drivers.h"
#include "run/page_flags.h"
#include "run/run_queries.h"

namespace {

// --- Helpers ---------------------------------------------------------------------------------

// The name slot of the caller record as a Str255: its length byte never points past it.
void ReadCallerName(const ModuleCallerRecord* caller, unsigned char* name) {
  PStrCopyLimit(name, BlockBytes(caller, kCallerName), kCallerNameSize);
}
void WriteCallerName(ModuleCallerRecord* caller, ConstStr255Param name) {
  PStrCopyLimit(BlockBytes(caller, kCallerName), name, kCallerNameSize);
}

// Switches to the product mode a request belongs to. A mode whose product module took its
// availability away cannot be switched to; the mode already active needs nothing.
std::int16_t SwitchApiMode(std::uint16_t mode) {
  EngineGlobals& g = Globals();
  if (g.productMode == mode) return kApiDone;
  if (!g.productModeAvailable[mode]) return kApiModeUnavailable;
  return VORASetActiveMode(mode, 1);
}

// The requests that finish on later idle ticks and answer their sender then.
bool RemembersCaller(std::int32_t opcode) {
  static constexpr std::int32_t kOpcodes[] = {530, 531, 532, 533, 534, 570, 572};
  return std::find(std::begin(kOpcodes), std::end(kOpcodes), opcode) != std::end(kOpcodes);
}

// --- Operations ------------------------------------------------------------------------------

void OpNothing(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, kApiDone);
}

// The two numbers a sibling module asks for before it relies on the rest.
void OpApiVersion(ModuleCallerRecord*, const ApiArgs& args) {
  if (ModuleArgumentBlock* block = args.Block()) {
    WriteBlockField<std::int32_t>(block, 180, 5);
    WriteBlockField<std::int32_t>(block, 184, 12);
  }
}

// A driver module registers itself with its caller record.
void OpRegisterDriver(ModuleCallerRecord* caller, const ApiArgs&) {
  if (caller) RegisterOutputDriver(caller);
}

void OpOpenDataFile(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  // The path stands NUL-terminated in the name slot; one the sender did not end there is
  // taken as far as the slot goes.
  char path[kCallerNameSize];
  const char* slot = reinterpret_cast<const char*>(BlockBytes(caller, kCallerName));
  const std::size_t n = strnlen(slot, kCallerNameSize - 1);
  std::memcpy(path, slot, n);
  path[n] = 0;

  const std::int16_t status = VORAApiOpenDataFile(path);
  SetCallerStatus(caller, status);
  if (status == kApiDone) {
    std::uint32_t count = 0;
    std::int16_t state = kSourceUsable;
    const std::int16_t err = CountCurrentDataRecords(1, &count, &state);
    WriteBlockField<std::uint32_t>(caller, kCallerCount, count);
    WriteBlockField<std::uint16_t>(caller, kCallerHeaderFlag, Prefs().recordBaseOne);
    WriteBlockField<std::uint16_t>(caller, kCallerCountError, static_cast<std::uint16_t>(err));
  }
  Globals().unattendedRun = 0;
}

void OpExtractionRecordAt(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return SetCallerStatus(caller, kApiNoDefinition);
  const std::uint32_t index = ReadBlockField<std::uint32_t>(caller, kCallerInputIndex);
  ExtractionRecord* record = nullptr;
  if (index < static_cast<std::uint32_t>(kMaxExtractionRecords)) {
    GetExtractionRecordAt(definition, static_cast<std::int32_t>(index), &record, 0);
  }
  if (!record) return SetCallerStatus(caller, kApiNoExtractionRecord);

  WriteCallerName(caller, record->name);
  std::uint16_t field = kNoFieldNumber;
  FieldNumberByName(definition->body.fields, record->field, &field, 0);
  WriteBlockField<std::int32_t>(caller, kCallerFieldNumber,
                                field == kNoFieldNumber ? -1 : static_cast<std::int32_t>(field));
  std::memset(BlockBytes(caller, kCallerClearedBytes), 0, 8);
  WriteBlockField<std::uint8_t>(caller, kCallerDeleteLine,
                                static_cast<std::uint8_t>(record->deleteline & 0xFF));
  WriteBlockField<std::int32_t>(caller, kCallerNoData, record->nodata);
  SetCallerStatus(caller, kApiDone);
}

void OpFetchRecordData(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (!caller) return;
  Str255 name;
  ReadCallerName(caller, name);
  SetCallerStatus(caller, VORAApiFetchRecordData(name, args.Block()));
}

void OpDefinitionNames(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  const EngineGlobals& g = Globals();
  if (auto* buffer = ReadBlockField<unsigned char*>(caller, kCallerDocDefNameBuffer)) {
    PStrCopy(buffer, g.docSettings.docDefName);
  }
  WriteCallerName(caller, g.currentDefName);
  SetCallerStatus(caller, kApiDone);
}

void OpRecordCount(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  WriteBlockField<std::uint16_t>(caller, kCallerHeaderFlag, Prefs().recordBaseOne);
  const RecordList& remap = RecordRemapTable();
  std::uint32_t count = 0;
  if (remap.count > 0) {
    WriteBlockField<std::uint8_t>(caller, kCallerFlag, 1);
    count = remap.count;
  } else {
    WriteBlockField<std::uint8_t>(caller, kCallerFlag, 0);
    std::int16_t state = kSourceUsable;
    CountCurrentDataRecords(1, &count, &state);
  }
  WriteBlockField<std::uint32_t>(caller, kCallerCount, count);
  SetCallerStatus(caller, kApiDone);
}

void OpProductModulePresent(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  const EngineGlobals& g = Globals();
  const bool registered = g.productModeRegistered[0] || g.productModeRegistered[1];
  WriteBlockField<std::uint8_t>(caller, kCallerFlag, registered ? 1 : 0);
}

void OpSelectDefinition(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* name = args.Pointer<const unsigned char>(2);
  std::uint16_t refresh = 0;
  std::int16_t status = VORAApiSelectDefinition(args.Pointer<const UIDRef>(1), name, &refresh);
  if (refresh & 1) VORARequestPanelRefresh();
  const auto* detect = args.Pointer<const std::uint8_t>(3);
  if (status == kApiDone && detect && *detect == 1) {
    // The record delimiter of the definition is found again in the data from now on.
    VORASetDDFValue(name, 3);
  }
  SetCallerStatus(caller, status);
}

void OpExtractionRecordType(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* type = args.Pointer<std::uint16_t>(2);
  if (type) *type = 0;
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return SetCallerStatus(caller, kApiNoDefinition);
  ExtractionRecord* record = nullptr;
  if (auto* name = args.Pointer<const unsigned char>(1)) {
    Str255 copy;
    PStrCopy(copy, name);
    FindExtractionRecord(definition, copy, &record, 0);
  }
  if (!record) return SetCallerStatus(caller, kApiNoExtractionRecord);
  if (type) *type = record->type;
  SetCallerStatus(caller, kApiDone);
}

void OpFieldNameNumber(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiFieldNameNumber(args.Pointer<const std::uint16_t>(1),
                                                 args.Pointer<const unsigned char>(2),
                                                 args.Pointer<std::int32_t>(3),
                                                 args.Pointer<unsigned char>(4)));
}

void OpSetRecordRange(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiSetRecordRange(args.Pointer<const std::int32_t>(1),
                                                args.Pointer<const std::int32_t>(2),
                                                args.Pointer<const std::uint8_t>(3)));
}

void OpArmBuild(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiArmBuild(args.Pointer<const UIDRef>(1), args.Pointer<const PMString>(2),
                              args.Pointer<const std::uint32_t>(3), args.Pointer<const PMString>(4),
                              args.Pointer<const std::uint32_t>(5), args.Pointer<std::int32_t>(6),
                              args.Pointer<std::int32_t>(7), args.Pointer<const PMString>(8),
                              args.Pointer<const std::uint32_t>(9)));
}

// The range code comes in A4, beside the records per page in A3.
void OpSetRecordRangeText(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiSetRecordRangeText(args.Pointer<const PMString>(1),
                                                    args.Pointer<const std::uint8_t>(2),
                                                    args.Pointer<const std::int32_t>(3),
                                                    args.Pointer<const std::int32_t>(4)));
}

BuildStatusOutputs StatusOutputs(const ApiArgs& args) {
  BuildStatusOutputs out;
  out.buildState = args.Pointer<std::int32_t>(3);
  out.percentDone = args.Pointer<std::int32_t>(4);
  out.fontCount = args.Pointer<std::int32_t>(5);
  out.oversetFrameCount = args.Pointer<std::int32_t>(6);
  out.oversetTextCount = args.Pointer<std::int32_t>(7);
  for (std::size_t i = 0; i < 3; ++i) out.driverCounters[i] = args.Pointer<std::int32_t>(8 + i);
  out.warningCodes = args.Pointer<std::uint32_t>(11);
  out.missingRecordCount = args.Pointer<std::int32_t>(12);
  out.moduleDataFailures = args.Pointer<std::int32_t>(13);
  out.dataErrors = args.Pointer<std::int32_t>(14);
  out.assetsFound = args.Pointer<std::uint32_t>(15);
  out.assetsMissing = args.Pointer<std::uint32_t>(16);
  return out;
}

void OpGetBuildStatus(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiGetBuildStatus(args.Pointer<const std::uint8_t>(1),
                                        args.Pointer<const std::uint8_t>(2), StatusOutputs(args)));
}

// The pass's status fills the build status's slots; its A1 is not read.
void OpGetPassStatus(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiGetPassStatus(args.Pointer<const std::uint8_t>(2), StatusOutputs(args)));
}

void OpPrepareDocumentPass(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiPrepareDocumentPass(args.Pointer<const UIDRef>(1)));
}

void OpSetPassPageRange(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiSetPassPageRange(args.Pointer<const std::int32_t>(1),
                                                  args.Pointer<const std::int32_t>(2)));
}

void OpStartDocumentPass(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiStartDocumentPass());
}

void OpBuildDocumentFile(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, VORAApiBuildDocumentFile());
}

void OpShowAlerts(ModuleCallerRecord* caller, const ApiArgs& args) {
  if (auto* allowed = args.Pointer<const std::uint8_t>(1)) Globals().alertsAllowed = *allowed;
  SetCallerStatus(caller, kApiDone);
}

void OpFetchRecordNumberData(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiFetchRecordNumberData(
                  args.Pointer<const std::int32_t>(1), args.Pointer<const unsigned char>(2),
                  args.Pointer<const unsigned char>(3), args.Pointer<const std::uint8_t>(4),
                  args.Pointer<void*>(5), args.Pointer<std::uint32_t>(6), args.Pointer<char*>(7),
                  args.Pointer<const UIDRef>(8)));
}

void OpPricingMode(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, SwitchApiMode(1));
}

void OpVariableDataMode(ModuleCallerRecord* caller, const ApiArgs&) {
  SetCallerStatus(caller, SwitchApiMode(0));
}

void OpPanelRefresh(ModuleCallerRecord* caller, const ApiArgs&) {
  VORARequestPanelRefresh();
  SetCallerStatus(caller, kApiDone);
}

void OpDataFileShortName(ModuleCallerRecord* caller, const ApiArgs&) {
  if (!caller) return;
  Str255 name = {};
  GetCurrentDataFileShortName(name);
  WriteCallerName(caller, name);
  SetCallerStatus(caller, kApiDone);
}

void OpExportDdf(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, ExportDdfToPath(args.Pointer<const char>(1)));
}

void OpLoadDdf(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, LoadDdfFromPath(args.Pointer<const char>(1)));
}

void OpControlBoxKind(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiGetControlBoxKind(args.Pointer<const UIDRef>(1), args.Pointer<std::uint8_t>(2),
                                       args.Pointer<std::uint32_t>(3)));
}

void OpVersionText(ModuleCallerRecord* caller, const ApiArgs& args) {
  // A constant of the module: the sender must not free it.
  if (auto* text = args.Pointer<const char*>(1)) *text = kVersionListenerText;
  SetCallerStatus(caller, kApiDone);
}

void OpSetPageFlags(ModuleCallerRecord* caller, const ApiArgs& args) {
  const UIDRef* document = args.Pointer<const UIDRef>(1);
  SetCallerStatus(caller,
                  static_cast<std::int16_t>(VORARunSetPageFlags(
                      document ? *document : UIDRef(), args.Value(1), args.Flag(0), args.Flag(1))));
}

// The context of the last rule run, as the rules module saw it.
void OpRuleContext(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* reportedRecord = args.Pointer<std::uint32_t>(1);
  auto* templatePage = args.Pointer<std::uint32_t>(2);
  auto* spreadOfPage = args.Pointer<std::uint32_t>(3);
  auto* ruleName = args.Pointer<unsigned char>(4);
  auto* pageNumber = args.Pointer<std::uint32_t>(5);
  auto* spreadNumber = args.Pointer<std::uint32_t>(6);
  auto* runMode = args.Pointer<std::int32_t>(7);
  auto* frame = args.Pointer<UIDRef>(8);
  auto* sequenceNumber = args.Pointer<std::uint32_t>(9);
  unsigned char* names[4] = {args.Pointer<unsigned char>(10), args.Pointer<unsigned char>(11),
                             args.Pointer<unsigned char>(12), args.Pointer<unsigned char>(13)};
  for (std::uint32_t* out :
       {reportedRecord, templatePage, spreadOfPage, pageNumber, spreadNumber, sequenceNumber}) {
    if (out) *out = 0;
  }
  if (ruleName) ruleName[0] = 0;
  if (runMode) *runMode = 0;
  if (frame) *frame = UIDRef();
  for (unsigned char* name : names) {
    if (name) name[0] = 0;
  }
  SetCallerStatus(caller, GetRuleContext(reportedRecord, templatePage, spreadOfPage, ruleName,
                                         pageNumber, spreadNumber, runMode, frame, sequenceNumber,
                                         names[0], names[1], names[2], names[3]));
}

// Expands the placeholders of the sender's host string for its record (from 0); the outcome
// is not the sender's.
void OpExpandParams(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* text = args.Pointer<PMString>(1);
  const auto* record = args.Pointer<const std::int32_t>(2);
  if (text && record) {
    std::uint32_t count = 0;
    ExpandReplaceableParams(*text, *record, 1, &count);
  }
  SetCallerStatus(caller, kApiDone);
}

void OpReselectDefinition(ModuleCallerRecord*, const ApiArgs&) {
  Str255 name;
  PStrCopy(name, GetCurrentDbDefName());
  SelectCurrentDbDef(name);
}

// The front document's selection; null without a front document.
ISelectionManager* FrontSelection() {
  Utils<ISelectionUtils> utils;
  return utils ? utils->GetActiveSelection() : nullptr;
}

// The selection's target frames (F0 keeps groups) into the sender's list, only when the frame
// suite answers 0.
void OpSelectionTargetFrames(ModuleCallerRecord* caller, const ApiArgs& args) {
  ISelectionManager* manager = FrontSelection();
  auto* frames = args.Pointer<UIDList>(1);
  std::int16_t status = 0;
  if (manager) {
    InterfacePtr<IVORASuiteFrame> suite(
        static_cast<IVORASuiteFrame*>(manager->QueryIntegratorSuite(IID_IVORASUITEFRAME)));
    if (suite) {
      UIDList found;
      status = static_cast<std::int16_t>(suite->GetTargetFrames(found, args.Flag(0)));
      if (status == 0 && frames) *frames = found;
    }
  }
  SetCallerStatus(caller, status);
}

// The link of the sender's frames through the selection's frame suite (F0 the select flag).
void OpSelectionFrameLink(ModuleCallerRecord* caller, const ApiArgs& args) {
  ISelectionManager* manager = FrontSelection();
  const auto* frames = args.Pointer<const UIDList>(1);
  auto* link = args.Pointer<dbLinkRec>(2);
  std::int16_t status = 0;
  if (manager && frames) status = FrameSelectionGetLink(manager, *frames, args.Flag(0), link, 0);
  SetCallerStatus(caller, status);
}

constexpr ApiDispatchKind kT = ApiDispatchKind::kTop;
constexpr ApiDispatchKind kR = ApiDispatchKind::kRequest;
constexpr ApiDispatchKind kV = ApiDispatchKind::kVariable;
constexpr ApiDispatchKind kP = ApiDispatchKind::kPricing;

// Every opcode of the engine API, in ascending order. An entry whose operation is null is
// not built yet and is answered as an opcode outside the table: message result 0, the
// sender's blocks untouched, no mode switch and no error report.
// clang-format off
constexpr ApiOpcodeEntry kApiOpcodes[] = {
    {59, kR, nullptr},
    {302, kT, OpRegisterDriver},
    {305, kT, OpRegisterDriver},
    {401, kT, OpApiVersion},
    {503, kT, OpOpenDataFile},
    {504, kR, nullptr},
    {506, kV, OpSetRecordRange},
    {508, kV, OpArmBuild},
    {512, kT, OpExtractionRecordAt},
    {525, kT, OpFetchRecordData},
    {528, kT, OpDefinitionNames},
    {529, kT, OpRecordCount},
    {530, kR, nullptr},
    {531, kR, nullptr},
    {532, kR, nullptr},
    {533, kR, nullptr},
    {534, kR, nullptr},
    {537, kR, nullptr},
    {538, kR, nullptr},
    {539, kR, nullptr},
    {540, kR, nullptr},
    {541, kV, OpSetPageFlags},
    {542, kR, nullptr},
    {543, kR, nullptr},
    {545, kT, OpProductModulePresent},
    {546, kT, OpEnsureDocumentDdf},
    {547, kR, nullptr},
    {548, kR, nullptr},
    {549, kR, nullptr},
    {550, kP, OpPrepareDocumentPass},
    {553, kP, nullptr},
    {556, kT, OpDataModulesPresent},
    {557, kP, nullptr},
    {558, kP, OpSelectDefinition},
    {559, kP, nullptr},
    {560, kP, OpSetPassPageRange},
    {561, kP, nullptr},
    {562, kP, OpStartDocumentPass},
    {566, kP, OpRuleContext},
    {567, kP, OpGetPassStatus},
    {568, kR, nullptr},
    {569, kT, OpBarcode2DPresent},
    {570, kR, nullptr},
    {571, kR, OpNothing},
    {572, kR, nullptr},
    {573, kR, nullptr},
    {575, kR, nullptr},
    {576, kR, nullptr},
    {577, kR, OpNothing},
    {579, kV, nullptr},
    {580, kR, OpSelectionTargetFrames},
    {581, kR, OpSelectionFrameLink},
    {582, kR, nullptr},
    {583, kR, nullptr},
    {584, kR, OpExtractionRecordType},
    {585, kT, OpStylesEnablerPresent},
    {586, kR, nullptr},
    {587, kR, nullptr},
    {588, kR, nullptr},
    {589, kR, nullptr},
    {590, kP, nullptr},
    {591, kP, nullptr},
    {592, kP, nullptr},
    {593, kV, nullptr},
    {594, kV, nullptr},
    {595, kR, OpFieldNameNumber},
    {596, kV, nullptr},
    {597, kV, nullptr},
    {598, kV, nullptr},
    {599, kP, nullptr},
    {609, kT, OpHttpTransferPresent},
    {610, kV, OpSetRecordRangeText},
    {611, kV, nullptr},
    {612, kR, nullptr},
    {613, kV, nullptr},
    {614, kR, nullptr},
    {615, kR, nullptr},
    {616, kR, nullptr},
    {617, kR, nullptr},
    {618, kR, nullptr},
    {619, kT, OpActionFrameRulesPresent},
    {1203, kV, OpRuleContext},
    {1204, kV, nullptr},
    {1205, kV, nullptr},
    {1206, kV, OpGetBuildStatus},
    {1207, kV, OpSelectDefinition},
    {1208, kV, OpFetchRecordNumberData},
    {1209, kV, nullptr},
    {1210, kV, nullptr},
    {1211, kV, nullptr},
    {1212, kV, OpBuildDocumentFile},
    {1213, kV, OpShowAlerts},
    {1214, kR, nullptr},
    {1216, kV, nullptr},
    {1217, kR, nullptr},
    {1218, kR, nullptr},
    {1219, kR, nullptr},
    {1220, kV, nullptr},
    {1221, kV, nullptr},
    {1222, kV, nullptr},
    {1223, kR, nullptr},
    {1229, kV, nullptr},
    {1230, kV, nullptr},
    {1231, kV, nullptr},
    {1232, kV, nullptr},
    {1233, kP, nullptr},
    {1234, kR, nullptr},
    {1235, kV, nullptr},
    {1237, kR, OpFieldNameNumber},
    {1238, kP, OpFetchRecordNumberData},
    {1239, kR, nullptr},
    {1240, kV, nullptr},
    {1241, kV, nullptr},
    {1242, kP, nullptr},
    {1244, kP, nullptr},
    {1246, kV, nullptr},
    {1248, kV, nullptr},
    {1250, kV, nullptr},
    {1251, kV, nullptr},
    {1252, kR, nullptr},
    {1253, kR, nullptr},
    {1254, kP, nullptr},
    {1255, kV, nullptr},
    {1256, kR, nullptr},
    {1257, kV, nullptr},
    {1258, kV, nullptr},
    {1260, kR, nullptr},
    {1261, kV, nullptr},
    {1262, kR, OpPricingMode},
    {1263, kR, OpVariableDataMode},
    {1264, kP, nullptr},
    {1265, kP, nullptr},
    {1266, kP, nullptr},
    {1267, kP, nullptr},
    {1268, kP, nullptr},
    {1269, kP, nullptr},
    {1270, kV, nullptr},
    {1271, kV, nullptr},
    {1272, kP, nullptr},
    {1273, kP, nullptr},
    {1274, kR, OpPanelRefresh},
    {1275, kR, OpExpandParams},
    {1277, kR, nullptr},
    {1278, kR, nullptr},
    {1279, kR, nullptr},
    {1288, kR, nullptr},
    {1289, kR, nullptr},
    {1290, kR, nullptr},
    {1291, kR, nullptr},
    {1292, kT, OpDataFileShortName},
    {1293, kV, nullptr},
    {1294, kV, nullptr},
    {1306, kR, OpNothing},
    {1400, kT, OpRegisterVariableDataModule},
    {1401, kT, OpRegisterPricingModule},
    {1404, kR, OpExportDdf},
    {1405, kR, OpLoadDdf},
    {1406, kR, OpControlBoxKind},
    {1407, kR, nullptr},
    {1408, kR, OpVersionText},
    {2021, kT, nullptr},
    {2024, kT, nullptr},
    {2025, kT, OpReselectDefinition},
};
// clang-format on

// The slot kinds stand in a table of their own, row for row beside this one.
constexpr bool SameOpcodesAsSlotRows() {
  if (std::size(kApiOpcodes) != std::size(kApiSlotRows)) return false;
  for (std::size_t i = 0; i < std::size(kApiOpcodes); ++i) {
    if (kApiOpcodes[i].opcode != kApiSlotRows[i].opcode) return false;
  }
  return true;
}
static_assert(SameOpcodesAsSlotRows(), "every opcode needs its row of slot kinds, in order");

// Every entry has its operation (not asserted while operations are still being built).
[[maybe_unused]] constexpr bool EveryApiOpcodeBuilt() {
  for (const ApiOpcodeEntry& entry : kApiOpcodes) {
    if (!entry.operation) return false;
  }
  return true;
}

// FindApiOpcode searches the table by halves.
static_assert(AscendingByOpcode(kApiOpcodes));

}  // namespace

const ApiOpcodeEntry* FindApiOpcode(std::int32_t opcode) {
  return FindByOpcode(kApiOpcodes, opcode);
}

void ModuleApiDispatch(ModuleMessage* message) {
  message->result = 0;
  const ApiOpcodeEntry* entry = FindApiOpcode(message->opcode);
  if (!entry || !entry->operation) return;

  auto* caller = static_cast<ModuleCallerRecord*>(message->params);
  const ApiSlotRow* row = &kApiSlotRows[entry - std::begin(kApiOpcodes)];
  const ApiArgs args(static_cast<ModuleArgumentBlock*>(message->extra), row);
  if (entry->kind == ApiDispatchKind::kTop) {
    entry->operation(caller, args);
  } else {
    message->result = -1;
    if (caller) {
      std::int16_t modeStatus = kApiDone;
      if (entry->kind == ApiDispatchKind::kVariable) modeStatus = SwitchApiMode(0);
      if (entry->kind == ApiDispatchKind::kPricing) modeStatus = SwitchApiMode(1);
      if (entry->kind == ApiDispatchKind::kVariable || entry->kind == ApiDispatchKind::kPricing) {
        SetCallerStatus(caller, modeStatus);
      }
      if (modeStatus == kApiDone) {
        if (RemembersCaller(entry->opcode)) RememberApiCaller(caller, entry->opcode);
        entry->operation(caller, args);
      }
      message->result = 0;
    }
  }

  ReportEngineErrorWord();
  if (message->opcode == kApiOpOpenDataFileForRun) Globals().unattendedRun = 0;
}

// --- The asynchronous answer -----------------------------------------------------------------

ModuleReplyBlock& ApiReplyBlock() {
  static ModuleReplyBlock block{};
  return block;
}

std::uint32_t& RememberedCaller() {
  static std::uint32_t caller = 0;
  return caller;
}

void RememberApiCaller(const ModuleCallerRecord* caller, std::int32_t opcode) {
  RememberedCaller() = ReadBlockField<std::uint32_t>(caller, kCallerModuleCode);
  ModuleReplyBlock& reply = ApiReplyBlock();
  std::memset(&reply, 0, sizeof reply);
  reply.opcode = opcode;
}

// --- Checked reads of the argument block --------------------------------------------------

namespace {

ApiSlotMismatchHandler gMismatchHandler = nullptr;

const char* ReadClassName(ApiReadClass cls) {
  switch (cls) {
    case ApiReadClass::kAny:
      return "void";
    case ApiReadClass::kByte:
      return "unsigned char";
    case ApiReadClass::kChar:
      return "char";
    case ApiReadClass::kInteger:
      return "an integer";
    case ApiReadClass::kReal:
      return "a real";
    case ApiReadClass::kHostString:
      return "PMString";
    case ApiReadClass::kHostStringList:
      return "a host string list";
    case ApiReadClass::kUIDRef:
      return "UIDRef";
    case ApiReadClass::kUIDList:
      return "UIDList";
    case ApiReadClass::kPMRect:
      return "PMRect";
    case ApiReadClass::kIDFile:
      return "IDFile";
    case ApiReadClass::kPointer:
      return "a pointer";
    case ApiReadClass::kClass:
      return "a record type";
    case ApiReadClass::kOther:
      break;
  }
  return "a type no slot holds";
}

[[maybe_unused]] void AbortOnMismatch(const ApiSlotMismatch& m) {
  if (m.area == 'A') {
    std::fprintf(stderr,
                 "engine API opcode %d reads A%zu as %s of %zu bytes, but its row names %s "
                 "(size %u)\n",
                 static_cast<int>(m.opcode), m.n, ReadClassName(m.read.cls), m.read.size,
                 ApiSlotKindName(m.slot.kind), static_cast<unsigned>(m.slot.size));
  } else {
    std::fprintf(stderr, "engine API opcode %d reads %c%zu, which its row does not name\n",
                 static_cast<int>(m.opcode), m.area, m.n);
  }
  std::abort();
}

}  // namespace

void ReportApiSlotMismatch(const ApiSlotMismatch& mismatch) {
  if (gMismatchHandler) return gMismatchHandler(mismatch);
#ifdef VTD_CHECK_API_SLOTS
  AbortOnMismatch(mismatch);
#endif
}

void SetApiSlotMismatchHandlerForTesting(ApiSlotMismatchHandler handler) {
  gMismatchHandler = handler;
}

void ApiArgs::CheckSlot(std::size_t n, ApiRead read) const {
  const ApiSlot slot = n >= 1 && n <= kMaxApiSlots ? row_->slots[n - 1] : ApiSlot{};
  if (!ApiSlotTakes(slot, read)) ReportApiSlotMismatch({row_->opcode, 'A', n, slot, read});
}

void ApiArgs::CheckFlag(std::size_t n) const {
  if (n >= kApiFlagBytes || (row_->flags & (1u << n)) == 0) {
    ReportApiSlotMismatch({row_->opcode, 'F', n, {}, {}});
  }
}

void ApiArgs::CheckValue(std::size_t n) const {
  if (n < 1 || n > kApiValueCount || (row_->values & (1u << (n - 1))) == 0) {
    ReportApiSlotMismatch({row_->opcode, 'B', n, {}, {}});
  }
}
