#include "run/engine_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/current_definition.h"
#include "core/doc_watch.h"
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
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "links/link_facade.h"
#include "links/replaceable_params.h"
#include "links/rules_client.h"
#include "links/selection_suites.h"
#include "run/api_build_ops.h"
#include "run/api_data_ops.h"
#include "run/api_item_ops.h"
#include "run/api_link_ops.h"
#include "run/api_run_ops.h"
#include "run/api_settings_ops.h"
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

  OpenApiDataFileFor(caller, path, BlockBytes(caller, kCallerCount));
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
  WriteBlockField<std::int32_t>(caller, kCallerFieldNumber,
                                ExtractionRecordFieldNumber(definition, record));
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

// Senders place the rule in A7, after the outputs; the operation takes it third.
void OpFetchRecordNumberData(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(
      caller, VORAApiFetchRecordNumberData(
                  args.Pointer<const std::int32_t>(1), args.Pointer<const unsigned char>(2),
                  args.Pointer<const unsigned char>(7), args.Pointer<const std::uint8_t>(3),
                  args.Pointer<void*>(4), args.Pointer<std::uint32_t>(5), args.Pointer<char*>(6),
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

// Every opcode of the engine API, in ascending order.
// clang-format off
constexpr ApiOpcodeEntry kApiOpcodes[] = {
    {59, kR, OpDeleteGroupPictures},
    {302, kT, OpRegisterDriver},
    {305, kT, OpRegisterDriver},
    {401, kT, OpApiVersion},
    {503, kT, OpOpenDataFile},
    {504, kR, OpApplyRecordRange},
    {506, kV, OpSetRecordRange},
    {508, kV, OpArmBuild},
    {512, kT, OpExtractionRecordAt},
    {525, kT, OpFetchRecordData},
    {528, kT, OpDefinitionNames},
    {529, kT, OpRecordCount},
    {530, kR, OpPrepareWorkingCopy},
    {531, kR, OpOpenWorkingCopy},
    {532, kR, OpCloseWorkingCopy},
    {533, kR, OpSetTemplateDocument},
    {534, kR, OpOpenTemplateDocument},
    {537, kR, OpWorkFolderPath},
    {538, kR, OpOutputFileName},
    {539, kR, OpCountPageGroups},
    {540, kR, OpListDataPages},
    {541, kV, OpSetPageFlags},
    {542, kR, OpPageGroupInfo},
    {543, kR, OpPageInfo},
    {545, kT, OpProductModulePresent},
    {546, kT, OpEnsureDocumentDdf},
    {547, kR, OpControlBoxText},
    {548, kR, OpDocumentHasLinks},
    {549, kR, OpOpenDbDefsDialog},
    {550, kP, OpPrepareDocumentPass},
    {553, kP, OpChangeKeys},
    {556, kT, OpDataModulesPresent},
    {557, kP, OpInsertTextLink},
    {558, kP, OpSelectDefinition},
    {559, kP, OpOpenDataFileForPass},
    {560, kP, OpSetPassPageRange},
    {561, kP, OpSetPassOptions},
    {562, kP, OpStartDocumentPass},
    {566, kP, OpRuleContext},
    {567, kP, OpGetPassStatus},
    {568, kR, OpCollectLinkKeys},
    {569, kT, OpBarcode2DPresent},
    {570, kR, OpResourceCheck},
    {571, kR, OpNothing},
    {572, kR, OpCollectDocumentFonts},
    {573, kR, OpBuildRangePages},
    {575, kR, OpPlacedPictureOfItem},
    {576, kR, OpSetSequenceWindow},
    {577, kR, OpNothing},
    {579, kV, OpMarkPage},
    {580, kR, OpSelectionTargetFrames},
    {581, kR, OpSelectionFrameLink},
    {582, kR, OpSetFrameLinkOnItems},
    {583, kR, OpClearFrameLinksOnItems},
    {584, kR, OpExtractionRecordType},
    {585, kT, OpStylesEnablerPresent},
    {586, kR, OpRestorePageMapFor},
    {587, kR, OpImagePassThrough},
    {588, kR, OpCollectControlBoxes},
    {589, kR, OpCollectControlBoxesOnPages},
    {590, kP, OpGetExtractionInfo},
    {591, kP, OpGetFrameLink},
    {592, kP, OpGetTextLink},
    {593, kV, OpGetDefinitionInfo},
    {594, kV, OpGetExtractionInfo},
    {595, kR, OpFieldNameNumber},
    {596, kV, OpGetRuleName},
    {597, kV, OpGetTextLink},
    {598, kV, OpGetFrameLink},
    {599, kP, OpGetDefinitionInfo},
    {609, kT, OpHttpTransferPresent},
    {610, kV, OpSetRecordRangeText},
    {611, kV, OpLabelSort},
    {612, kR, OpTagsReport},
    {613, kV, OpSetRecordCopies},
    {614, kR, OpSetStoredFile},
    {615, kR, OpClearPendingFlag},
    {616, kR, OpCloneFromPreflightInfo},
    {617, kR, OpProcessCloneList},
    {618, kR, OpCheckPreflightInfo},
    {619, kT, OpActionFrameRulesPresent},
    {1203, kV, OpRuleContext},
    {1204, kV, OpSetRunLogPath},
    {1205, kV, OpSetBuildOptions},
    {1206, kV, OpGetBuildStatus},
    {1207, kV, OpSelectDefinition},
    {1208, kV, OpFetchRecordNumberData},
    {1209, kV, OpOpenDataFileForPass},
    {1210, kV, OpBuildWithDriver11001},
    {1211, kV, OpMergeIntoDocument},
    {1212, kV, OpBuildDocumentFile},
    {1213, kV, OpShowAlerts},
    {1214, kR, OpWriteRunLog},
    {1216, kV, OpChangeItemKeys},
    {1217, kR, OpFindNamedObject},
    {1218, kR, OpSetItemName},
    {1219, kR, OpGetItemName},
    {1220, kV, OpUpdateLinkedFiles},
    {1221, kV, OpClearAssetSearchFolders},
    {1222, kV, OpAddAssetSearchFolder},
    {1223, kR, OpAddWarningCode},
    {1229, kV, OpSetNamingOptions},
    {1230, kV, OpSetSubstitutionTexts},
    {1231, kV, OpSetOutputNaming},
    {1232, kV, OpCleanUp},
    {1233, kP, OpConvertTags},
    {1234, kR, OpEvaluateLinkList},
    {1235, kV, OpGetRunMessage},
    {1237, kR, OpFieldNameNumber},
    {1238, kP, OpFetchRecordNumberData},
    {1239, kR, OpEditDataString},
    {1240, kV, OpBuildPreflightReport},
    {1241, kV, OpGetAssetReportLine},
    {1242, kP, OpFetchKeyData},
    {1244, kP, OpSetFrameLink},
    {1246, kV, OpBuildWithDriver11007},
    {1248, kV, OpBuildWithDriver11010},
    {1250, kV, OpBuildWithDriver11011},
    {1251, kV, OpGetJobEntry},
    {1252, kR, OpAddJobEntry},
    {1253, kR, OpGetRunResults},
    {1254, kP, OpSearchRecords},
    {1255, kV, OpGetAssetSearchOptions},
    {1256, kR, OpModeFlags},
    {1257, kV, OpConvertTags},
    {1258, kV, OpSearchRecords},
    {1260, kR, OpTransferDocumentDdf},
    {1261, kV, OpSetGeneralFlags},
    {1262, kR, OpPricingMode},
    {1263, kR, OpVariableDataMode},
    {1264, kP, OpUpdateLinkedFiles},
    {1265, kP, OpAddAssetSearchFolder},
    {1266, kP, OpClearAssetSearchFolders},
    {1267, kP, OpCleanUp},
    {1268, kP, OpGetRuleName},
    {1269, kP, OpGetAssetSearchOptions},
    {1270, kV, OpSetFrameLinkShort},
    {1271, kV, OpInsertTextLinkShort},
    {1272, kP, OpSetPanelFlags},
    {1273, kP, OpPullSelection},
    {1274, kR, OpPanelRefresh},
    {1275, kR, OpExpandParams},
    {1277, kR, OpGetOutputDocumentPath},
    {1278, kR, OpFrameExtraction},
    {1279, kR, OpSetPdfPageNumber},
    {1288, kR, OpGetGeneralFlags},
    {1289, kR, OpGetNamingOptions},
    {1290, kR, OpGetSubstitutionTexts},
    {1291, kR, OpGetOutputNaming},
    {1292, kT, OpDataFileShortName},
    {1293, kV, OpMapRecordRange},
    {1294, kV, OpGroupCopies},
    {1306, kR, OpNothing},
    {1400, kT, OpRegisterVariableDataModule},
    {1401, kT, OpRegisterPricingModule},
    {1404, kR, OpExportDdf},
    {1405, kR, OpLoadDdf},
    {1406, kR, OpControlBoxKind},
    {1407, kR, OpMasterHasLinks},
    {1408, kR, OpVersionText},
    {2021, kT, OpAttachRuleSet},
    {2024, kT, OpAttachRuleSetData},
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

// FindApiOpcode searches the table by halves.
static_assert(AscendingByOpcode(kApiOpcodes));

}  // namespace

const ApiOpcodeEntry* FindApiOpcode(std::int32_t opcode) {
  return FindByOpcode(kApiOpcodes, opcode);
}

void ModuleApiDispatch(ModuleMessage* message) {
  message->result = 0;
  const ApiOpcodeEntry* entry = FindApiOpcode(message->opcode);
  if (!entry) return;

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

// --- Documents a sender names --------------------------------------------------------------

InterfacePtr<IDocument> ApiDocument(const UIDRef* reference) {
  const UIDRef ref = reference ? *reference : kInvalidUIDRef;
  if (ref == kInvalidUIDRef) {
    // The document list keeps its reference: the pointer given out holds one of its own.
    return InterfacePtr<IDocument>(VORAGetFrontDocument(), IID_IDOCUMENT);
  }
  if (!ref.ExistsInDB()) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(ref);
}

UIDRef DocumentOrFront(const UIDRef* document) {
  if (document && document->IsValid()) return *document;
  IDocument* front = VORAGetFrontDocument();
  return front ? ::GetUIDRef(front) : UIDRef();
}

ISelectionManager* FrontSelection() {
  Utils<ISelectionUtils> utils;
  return utils ? utils->GetActiveSelection() : nullptr;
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
