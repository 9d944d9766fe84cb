// The sibling modules: the optional features, installed as plug-ins of their own beside
// this one and reached only through the module gateway. This header names each sibling's
// module code and the operations asked of it, and holds the two record shapes that many
// operations share. Each operation's own arguments are laid out by the code that sends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_layer.h"
#include "core/module_gateway.h"

// --- Module codes ------------------------------------------------------------------------

// Routed: the gateway delivers to these when the sibling is installed.
inline constexpr std::uint32_t kModuleVersionListener = FourCharCode("ZRK8");
inline constexpr std::uint32_t kModuleVersionListenerAlt = FourCharCode("ZRKz");
inline constexpr std::uint32_t kModuleGroupPicture = FourCharCode("ZRKE");
inline constexpr std::uint32_t kModuleCopyFit = FourCharCode("ZRKK");
inline constexpr std::uint32_t kModuleHttpData = FourCharCode("ZRKL");
inline constexpr std::uint32_t kModuleScripting = FourCharCode("ZRKS");
inline constexpr std::uint32_t kModuleReport = FourCharCode("ZRKY");
inline constexpr std::uint32_t kModuleZRKf = FourCharCode("ZRKf");
inline constexpr std::uint32_t kModuleZRKh = FourCharCode("ZRKh");
inline constexpr std::uint32_t kModuleOdbcData = FourCharCode("ZRKj");
inline constexpr std::uint32_t kModuleBarcode = FourCharCode("ZRKk");
inline constexpr std::uint32_t kModuleHttpTransfer = FourCharCode("ZRKl");
inline constexpr std::uint32_t kModuleZRKp = FourCharCode("ZRKp");
inline constexpr std::uint32_t kModuleIndexBuilder = FourCharCode("ZRKq");
inline constexpr std::uint32_t kModule2DBarcode = FourCharCode("Zrk6");
inline constexpr std::uint32_t kModuleStylesEnabler = FourCharCode("Zrk7");
inline constexpr std::uint32_t kModuleZrkC = FourCharCode("ZrkC");
inline constexpr std::uint32_t kModuleZrkD = FourCharCode("ZrkD");
inline constexpr std::uint32_t kModuleZrkF = FourCharCode("ZrkF");
inline constexpr std::uint32_t kModuleFrameTagger = FourCharCode("ZrkG");
inline constexpr std::uint32_t kModuleZrkW = FourCharCode("ZrkW");

// Unrouted: messages to these are sent but never delivered, so their senders always see
// the preset result. The rules engine stays unrouted: the system runs without one.
inline constexpr std::uint32_t kModuleRulesEngine = FourCharCode("ZRKw");
inline constexpr std::uint32_t kModuleServiceV = FourCharCode("ZRKv");
inline constexpr std::uint32_t kModuleServiceP = FourCharCode("ZRKP");
inline constexpr std::uint32_t kModuleServiceO = FourCharCode("ZRKO");
inline constexpr std::uint32_t kModuleVariableDataOptimizer = FourCharCode("ZrkE");

// The code this plug-in names itself by in a caller record.
inline constexpr std::uint32_t kModuleSelf = kModuleVersionListener;

// --- Shared record shapes ------------------------------------------------------------------

// One argument: a value, or a pointer to a variable of the sender that the sibling may
// write back.
union ModuleArgumentSlot {
  std::int64_t value;
  void* pointer;
};
static_assert(sizeof(ModuleArgumentSlot) == 8);

inline constexpr std::size_t kModuleArgumentBlockSize = 2440;
inline constexpr std::size_t kModuleArgumentSlotsOffset = 584;
inline constexpr std::size_t kModuleArgumentSlotCount =
    (kModuleArgumentBlockSize - kModuleArgumentSlotsOffset) / sizeof(ModuleArgumentSlot);

// The argument block, zeroed by the sender; the arguments stand in the slots in the order
// of the operation's arguments.
struct ModuleArgumentBlock {
  std::uint8_t reserved[kModuleArgumentSlotsOffset];
  ModuleArgumentSlot slots[kModuleArgumentSlotCount];
};
static_assert(sizeof(ModuleArgumentBlock) == kModuleArgumentBlockSize);
static_assert(offsetof(ModuleArgumentBlock, slots) == kModuleArgumentSlotsOffset);
static_assert(kModuleArgumentSlotCount == 232);

// The caller record, zeroed by the sender, who names itself at byte 360; the sibling
// answers in the first 16-bit field.
struct ModuleCallerRecord {
  std::int16_t answer;
  std::uint8_t reserved1[358];
  std::uint32_t callerModule;  // kModuleSelf
  std::uint8_t reserved2[4];
};
static_assert(sizeof(ModuleCallerRecord) == 368);
static_assert(offsetof(ModuleCallerRecord, answer) == 0);
static_assert(offsetof(ModuleCallerRecord, callerModule) == 360);

// Zeroes the record and names this plug-in as its sender.
void InitModuleCallerRecord(ModuleCallerRecord* record);

// --- Operations ------------------------------------------------------------------------------

// Rules engine (unrouted: every message keeps its preset, -1018).
inline constexpr std::int32_t kRulesOpAvailability = 401;
inline constexpr std::int32_t kRulesOpOpenRuleEditor = 2000;
inline constexpr std::int32_t kRulesOpBoxRuleRecord = 2001;
inline constexpr std::int32_t kRulesOpPageRuleRecord = 2002;
inline constexpr std::int32_t kRulesOpKeysChanged = 2003;
inline constexpr std::int32_t kRulesOpTagsConverted = 2004;
inline constexpr std::int32_t kRulesOpRunLinkRules = 2005;
inline constexpr std::int32_t kRulesOpRunBoxRules = 2006;
inline constexpr std::int32_t kRulesOpRunPageRules = 2007;
inline constexpr std::int32_t kRulesOpDocumentSlugData = 2014;
inline constexpr std::int32_t kRulesOpInitForDefinition = 2015;
inline constexpr std::int32_t kRulesOpRuleName = 2017;
inline constexpr std::int32_t kRulesOpValueTranslationFirst = 2022;
inline constexpr std::int32_t kRulesOpValueTranslationLast = 2023;
inline constexpr std::int32_t kRulesOpSwitchFirst = 2028;  // switch state and notices
inline constexpr std::int32_t kRulesOpSwitchLast = 2031;
inline constexpr std::int32_t kRulesOpFramesUnlinked = 2032;
inline constexpr std::int32_t kRulesOpPagesCleared = 2033;
inline constexpr std::int32_t kRulesOpPrefsReset = 2034;
inline constexpr std::int32_t kRulesOpReportDataFirst = 2035;
inline constexpr std::int32_t kRulesOpReportDataLast = 2036;

// Copy fit: 900 to 914 through the service sender; 906 answers 0 when the module is there.
inline constexpr std::int32_t kCopyFitOpFirst = 900;
inline constexpr std::int32_t kCopyFitOpFitFrame = 900;
inline constexpr std::int32_t kCopyFitOpMethodName = 906;
inline constexpr std::int32_t kCopyFitOpSelectMethod = 907;
inline constexpr std::int32_t kCopyFitOpIsFitFrame = 909;
inline constexpr std::int32_t kCopyFitOpTurnOn = 910;
inline constexpr std::int32_t kCopyFitOpTurnOff = 911;
inline constexpr std::int32_t kCopyFitOpIsOn = 912;
inline constexpr std::int32_t kCopyFitOpPrepareFrame = 913;
inline constexpr std::int32_t kCopyFitOpIsAvailable = 914;
inline constexpr std::int32_t kCopyFitOpLast = 914;

// Barcode. Encoding is preset -1, the others -1018; a type name is filled only when
// `result` is 0.
inline constexpr std::int32_t kBarcodeOpEncode = 1100;
inline constexpr std::int32_t kBarcodeOpTypeName = 1101;
inline constexpr std::int32_t kBarcodeOpOpenDialog = 1102;
inline constexpr std::int32_t kBarcodeOpPresence = 1103;

// 2D barcode: each carries a caller record and an argument block and is preset -1; the
// sender answers k2DBarcodeFailed when `result` is not 0, else the caller record's answer.
inline constexpr std::int32_t k2DBarcodeOp1330 = 1330;
inline constexpr std::int32_t k2DBarcodeOp1331 = 1331;
inline constexpr std::int32_t k2DBarcodeOpCreate = 1332;
inline constexpr std::int32_t k2DBarcodeOpEdit = 1333;
inline constexpr std::int32_t k2DBarcodeOpGenerate = 1334;
inline constexpr std::int16_t k2DBarcodeFailed = -1708;

// Group picture: 60 also serves as the presence probe.
inline constexpr std::int32_t kGroupPictureOp56 = 56;  // ten arguments
inline constexpr std::int32_t kGroupPictureOp57 = 57;  // ten arguments
inline constexpr std::int32_t kGroupPictureOp58 = 58;  // three arguments
inline constexpr std::int32_t kGroupPictureOpPageItem = 59;
inline constexpr std::int32_t kGroupPictureOpQuery = 60;
inline constexpr std::int32_t kGroupPictureOpMenuFirst = 61;
inline constexpr std::int32_t kGroupPictureOpMenuLast = 65;

// Frame tagger.
inline constexpr std::int32_t kFrameTaggerOpTagFrame = 1350;
inline constexpr std::int32_t kFrameTaggerOp1352 = 1352;  // two arguments
inline constexpr std::int32_t kFrameTaggerOp1353 = 1353;  // four arguments

// Index builder.
inline constexpr std::int32_t kIndexBuilderOpMenuState = 1371;  // five arguments
inline constexpr std::int32_t kIndexBuilderOpPageProof = 1372;
inline constexpr std::int32_t kIndexBuilderOpBuildIndex = 1373;
inline constexpr std::int32_t kIndexBuilderOpPalette = 1374;
inline constexpr std::int32_t kIndexBuilderOpImportTags = 1375;
inline constexpr std::int32_t kIndexBuilderOpPrefs = 1376;

// Scripting. Running a script file is preset -1.
inline constexpr std::int32_t kScriptingOpRunScriptFile = 1201;
inline constexpr std::int32_t kScriptingOpItemLabel = 1236;
inline constexpr std::int32_t kScriptingOpWriteItemLabel = 1259;
inline constexpr std::uint16_t kScriptFileNotFound = 29446;

// ODBC and HTTP data modules: 800 to 810 and 812, 850 to 860 and 862.
inline constexpr std::int32_t kOdbcDataOpFirst = 800;
inline constexpr std::int32_t kOdbcDataOpLast = 810;
inline constexpr std::int32_t kOdbcDataOp812 = 812;
inline constexpr std::int32_t kHttpDataOpFirst = 850;
inline constexpr std::int32_t kHttpDataOpLast = 860;
inline constexpr std::int32_t kHttpDataOp862 = 862;

// HTTP transfer: `result` 0 means the file was written.
inline constexpr std::int32_t kHttpTransferOpFetchUrl = 1322;

// Presence probes: 0 means present.
inline constexpr std::int32_t kReportOpPresence = 1180;
inline constexpr std::int32_t kStylesEnablerOpPresence = 1190;

inline constexpr std::int32_t kOptimizerOpMenuAction = 578;  // never delivered
inline constexpr std::int32_t kModuleZRKpOp1320 = 1320;      // nine arguments

// Version listeners get the plug-in's version text.
inline constexpr std::int32_t kVersionListenerOpVersion = 1403;
inline constexpr char kVersionListenerText[] = "17.7.5.2";

// Service modules (unrouted): the sender answers 65535.
inline constexpr std::int32_t kServiceOp200 = 200;
inline constexpr std::int32_t kServiceOp300 = 300;
inline constexpr std::int32_t kServiceOp301 = 301;
inline constexpr std::int32_t kServiceOp475 = 475;

// Output drivers, reached by the module code of their driver-table entry.
inline constexpr std::int32_t kOutputDriverOpJobSettings = 306;
inline constexpr std::int32_t kOutputDriverOpRunJob = 307;

// To the module that started an asynchronous engine request, with the engine API's reply
// block (ModuleReplyBlock, run/engine_api.h).
inline constexpr std::int32_t kModuleOpCompletionNotice = 402;
