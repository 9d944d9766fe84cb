#include "run/sibling_module_clients.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "data/ddf_records.h"
#include "host/base/file_utils.h"
#include "host/base/idfile.h"
#include "run/output_drivers.h"

namespace {

CopyFitGetMethodNameFn& Override() {
  static CopyFitGetMethodNameFn fn;
  return fn;
}

// A copy-fit message whose module answered.
bool SendCopyFit(CopyFitBlock* block, std::int32_t opcode) {
  return SendModuleServiceMessage(block, nullptr, opcode) == 0;
}

// A message with the argument block as its extra block, the slots holding the pointers
// given; with a caller record as the parameter block when asked.
std::int32_t SendArguments(std::uint32_t moduleCode, std::int32_t opcode,
                           std::initializer_list<void*> slots, bool withCaller = false) {
  ModuleCallerRecord caller;
  InitModuleCallerRecord(&caller);
  ModuleArgumentBlock arguments{};
  std::size_t i = 0;
  for (void* slot : slots) arguments.slots[i++].pointer = slot;
  ModuleMessage message = MakeModuleMessage(opcode, withCaller ? &caller : nullptr, &arguments);
  VORACallModule(moduleCode, &message);
  return message.result;
}

// A copy-fit message on an empty block: the result word, or -1 when the module is absent.
std::int32_t CopyFitResultWord(std::int32_t opcode, std::uint16_t number = 0) {
  CopyFitBlock block{};
  block.number = number;
  return SendCopyFit(&block, opcode) ? block.result : -1;
}

// The group-picture messages 56 and 57 differ only in what A5 carries.
std::int16_t SendGroupPicture(std::int32_t opcode, const UIDRef* document, UIDRef* frame,
                              void* passThrough1, void* passThrough2, const void* source,
                              std::int16_t pictureBoxAction, std::uint8_t addPicBoxToGroup,
                              std::int16_t importPosition, std::int64_t last1, std::int64_t last2) {
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = const_cast<UIDRef*>(document);
  arguments.slots[1].pointer = frame;
  arguments.slots[2].pointer = passThrough1;
  arguments.slots[3].pointer = passThrough2;
  arguments.slots[4].pointer = const_cast<void*>(source);
  arguments.slots[5].pointer = &pictureBoxAction;
  arguments.slots[6].pointer = &addPicBoxToGroup;
  arguments.slots[7].pointer = &importPosition;
  arguments.slots[8].value = last1;
  arguments.slots[9].value = last2;
  ModuleMessage message = MakeModuleMessage(opcode, nullptr, &arguments);
  VORACallModule(kModuleGroupPicture, &message);
  return static_cast<std::int16_t>(message.result);
}

}  // namespace

std::int32_t VORACopyFitGetMethodName(StringPtr name, std::int16_t method) {
  name[0] = 0;
  if (Override()) return Override()(name, method);
  CopyFitBlock block{};
  block.number = static_cast<std::uint16_t>(method);
  if (!SendCopyFit(&block, kCopyFitOpMethodName)) return -1;
  PStrCopy(name, block.name);
  return static_cast<std::uint16_t>(block.result);
}

void SetCopyFitGetMethodNameForTesting(CopyFitGetMethodNameFn fn) {
  Override() = std::move(fn);
}

bool VORACopyFitIsFitFrame(const UIDRef& item) {
  CopyFitBlock block{};
  block.item = item;
  return SendCopyFit(&block, kCopyFitOpIsFitFrame) && block.result >= 0;
}

std::int16_t VORACopyFitFrame(const UIDRef& item) {
  CopyFitBlock block{};
  block.item = item;
  return SendCopyFit(&block, kCopyFitOpFitFrame) ? block.result : -1;
}

std::int32_t VORACopyFitPrepareFrame(const UIDRef& item) {
  if (!item.IsValid() || !item.ExistsInDB()) return -1;
  CopyFitBlock block{};
  block.item = item;
  if (!SendCopyFit(&block, kCopyFitOpPrepareFrame)) return 0xFFFF;
  return static_cast<std::uint16_t>(block.result);
}

std::int16_t VORAScriptGetItemLabel(const UIDRef* item, StringPtr label, void* c, void* d, void* e,
                                    void* f, void* g) {
  return static_cast<std::int16_t>(SendArguments(kModuleScripting, kScriptingOpItemLabel,
                                                 {const_cast<UIDRef*>(item), label, c, d, e, f, g},
                                                 true));
}

std::int16_t VORAScriptSetItemLabel(const UIDRef* item, ConstStr255Param b, void* c,
                                    std::uint8_t flag, void* e, void* f, void* g) {
  return static_cast<std::int16_t>(SendArguments(
      kModuleScripting, kScriptingOpWriteItemLabel,
      {const_cast<UIDRef*>(item), const_cast<unsigned char*>(b), c, &flag, e, f, g}, true));
}

std::int16_t VORAGroupPictureMsg56(const UIDRef* document, UIDRef* frame, void* passThrough1,
                                   void* passThrough2, const IDFile* file,
                                   std::int16_t pictureBoxAction, std::uint8_t addPicBoxToGroup,
                                   std::int16_t importPosition, std::int64_t last1,
                                   std::int64_t last2) {
  return SendGroupPicture(kGroupPictureOp56, document, frame, passThrough1, passThrough2, file,
                          pictureBoxAction, addPicBoxToGroup, importPosition, last1, last2);
}

std::int16_t VORAGroupPictureMsg57(const UIDRef* document, UIDRef* frame, void* passThrough1,
                                   void* passThrough2, ConstStr255Param path,
                                   std::int16_t pictureBoxAction, std::uint8_t addPicBoxToGroup,
                                   std::int16_t importPosition, std::int64_t last1,
                                   std::int64_t last2) {
  return SendGroupPicture(kGroupPictureOp57, document, frame, passThrough1, passThrough2, path,
                          pictureBoxAction, addPicBoxToGroup, importPosition, last1, last2);
}

std::int32_t VORAFrameTaggerMsg1352(const UIDRef* item, void* b) {
  return SendArguments(kModuleFrameTagger, kFrameTaggerOp1352, {const_cast<UIDRef*>(item), b});
}

std::int32_t VORAFrameTaggerMsg1353(const UIDRef* item, std::uint16_t n, void* c, void* d) {
  return SendArguments(kModuleFrameTagger, kFrameTaggerOp1353,
                       {const_cast<UIDRef*>(item), &n, c, d});
}

std::int32_t VORAFrameTaggerTagFrame(const UIDRef* item) {
  return SendArguments(kModuleFrameTagger, kFrameTaggerOpTagFrame, {const_cast<UIDRef*>(item)},
                       true);
}

namespace {
// A 2D-barcode message with the caller record and the argument slots given.
std::int32_t Send2DBarcode(std::int32_t opcode, std::initializer_list<void*> slots) {
  ModuleCallerRecord caller;
  InitModuleCallerRecord(&caller);
  ModuleArgumentBlock arguments{};
  std::size_t i = 0;
  for (void* slot : slots) arguments.slots[i++].pointer = slot;
  ModuleMessage message = MakeModuleMessage(opcode, &caller, &arguments, kModuleResultUnanswered);
  VORACallModule(kModule2DBarcode, &message);
  return message.result != 0 ? k2DBarcodeFailed : caller.answer;
}
}  // namespace

std::int32_t VORA2DBarcodeQuery(const UIDRef* item, std::uint8_t flag1, std::uint8_t flag2, void* d,
                                std::uint32_t e, void* f, void* g, void* h) {
  return Send2DBarcode(k2DBarcodeOp1330,
                       {const_cast<UIDRef*>(item), &flag1, &flag2, d, &e, f, g, h});
}

std::int32_t VORA2DBarcodeGenerate(const UIDRef* item, const void* data, std::uint32_t length,
                                   std::uint8_t flag, std::uint64_t e, std::uint64_t f) {
  return Send2DBarcode(k2DBarcodeOpGenerate, {const_cast<UIDRef*>(item), const_cast<void*>(data),
                                              &length, &flag, &e, &f});
}

std::int32_t VORA2DBarcodeGenerateText(const UIDRef* item, PMString text) {
  const std::string bytes = text.GetPlatformString();
  std::uint64_t length = bytes.size();
  std::uint64_t flag = 0;
  std::uint64_t e = 0;
  std::uint64_t f = 1;
  return Send2DBarcode(
      k2DBarcodeOpGenerate,
      {const_cast<UIDRef*>(item), const_cast<char*>(bytes.data()), &length, &flag, &e, &f});
}

std::int16_t VORAGroupPictureMsg58(const UIDRef* item, std::uint8_t* first, std::uint8_t* second) {
  return static_cast<std::int16_t>(SendArguments(kModuleGroupPicture, kGroupPictureOp58,
                                                 {const_cast<UIDRef*>(item), first, second}));
}

std::int16_t VORAGroupPictureMsg59(const UIDRef* item) {
  return static_cast<std::int16_t>(
      SendArguments(kModuleGroupPicture, kGroupPictureOpPageItem, {const_cast<UIDRef*>(item)}));
}

std::int32_t VORAModuleLinkDataMsg1320(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
                                       void* a7, void* a8, void* a9) {
  ModuleArgumentBlock arguments{};
  void* const slots[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
  for (std::size_t i = 0; i < std::size(slots); ++i) arguments.slots[i].pointer = slots[i];
  ModuleMessage message = MakeModuleMessage(kModuleZRKpOp1320, &arguments, nullptr);
  VORACallModule(kModuleZRKp, &message);
  return message.result;
}

namespace {
// A probe carries no blocks: the module answers, or its preset stays.
std::int32_t SendProbe(std::uint32_t moduleCode, std::int32_t opcode) {
  ModuleMessage message = MakeModuleMessage(opcode, nullptr, nullptr);
  VORACallModule(moduleCode, &message);
  return message.result;
}
}  // namespace

std::uint16_t VORABarcodeModuleProbe() {
  return static_cast<std::uint16_t>(SendProbe(kModuleBarcode, kBarcodeOpPresence));
}

std::int16_t VORAGroupPictureProbe(void* a, void* b, void* c, void* d) {
  return static_cast<std::int16_t>(
      SendArguments(kModuleGroupPicture, kGroupPictureOpQuery, {a, b, c, d}));
}

std::int32_t VORA2DBarcodeRunNotice() {
  return Send2DBarcode(k2DBarcodeOp1331, {});
}

std::int16_t VORAStylesEnablerProbe() {
  return static_cast<std::int16_t>(SendProbe(kModuleStylesEnabler, kStylesEnablerOpPresence));
}

std::uint16_t VORAScriptRunFile(const IDFile& folder, const PMString& name) {
  IDFile script = folder;
  FileUtils::AppendPath(&script, name);
  std::string path = script.GetUtf8Path();
  std::string folderPath = folder.GetUtf8Path();
  ModuleCallerRecord caller;
  InitModuleCallerRecord(&caller);
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = path.data();
  arguments.slots[3].pointer = folderPath.data();
  ModuleMessage message =
      MakeModuleMessage(kScriptingOpRunScriptFile, &caller, &arguments, kModuleResultUnanswered);
  VORACallModule(kModuleScripting, &message);
  return static_cast<std::uint16_t>(message.result);
}

// --- Copy fitting -------------------------------------------------------------------------

std::int32_t VORACopyFitSelectMethod(std::uint16_t method) {
  return CopyFitResultWord(kCopyFitOpSelectMethod, method);
}

std::int32_t VORACopyFitTurnOn() {
  return CopyFitResultWord(kCopyFitOpTurnOn);
}

std::int32_t VORACopyFitTurnOff() {
  return CopyFitResultWord(kCopyFitOpTurnOff);
}

std::int32_t VORACopyFitIsAvailable() {
  return CopyFitResultWord(kCopyFitOpIsAvailable);
}

bool VORACopyFitIsOn() {
  CopyFitBlock block{};
  return SendCopyFit(&block, kCopyFitOpIsOn) && block.result >= 0;
}

// --- Group-picture and index-builder menu actions ------------------------------------------

namespace {
std::int16_t GroupPictureMenuAction(std::int32_t opcode) {
  return static_cast<std::int16_t>(SendArguments(kModuleGroupPicture, opcode, {}));
}
}  // namespace

std::int16_t VORAGroupPictureMsg61() {
  return GroupPictureMenuAction(kGroupPictureOpMenuFirst);
}
std::int16_t VORAGroupPictureMsg62() {
  return GroupPictureMenuAction(kGroupPictureOpMenuFirst + 1);
}
std::int16_t VORAGroupPictureMsg63() {
  return GroupPictureMenuAction(kGroupPictureOpMenuFirst + 2);
}
std::int16_t VORAGroupPictureMsg64() {
  return GroupPictureMenuAction(kGroupPictureOpMenuFirst + 3);
}
std::int16_t VORAGroupPictureMsg65() {
  return GroupPictureMenuAction(kGroupPictureOpMenuLast);
}

std::int32_t VORAIndexBuilderMenuState(void* a1, void* a2, void* a3, void* a4, void* a5) {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpMenuState, {a1, a2, a3, a4, a5});
}
std::int32_t VORAIndexBuilderPageProof() {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpPageProof, {});
}
std::int32_t VORAIndexBuilderBuildIndex() {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpBuildIndex, {});
}
std::int32_t VORAIndexBuilderTogglePalette() {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpPalette, {});
}
std::int32_t VORAIndexBuilderImportTags() {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpImportTags, {});
}
std::int32_t VORAIndexBuilderPreferences() {
  return SendArguments(kModuleIndexBuilder, kIndexBuilderOpPrefs, {});
}

// --- Barcodes ---------------------------------------------------------------------------------

namespace {
// Where the barcode module finds the kind asked for and writes its name.
constexpr std::size_t kBarcodeKindOffset = 20;
constexpr std::size_t kBarcodeNameOffset = 904;
}  // namespace

std::int32_t VORABarcodeGetName(std::uint16_t n, StringPtr name) {
  ModuleArgumentBlock arguments{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&arguments);
  std::memcpy(bytes + kBarcodeKindOffset, &n, sizeof n);
  ModuleMessage message = MakeModuleMessage(kBarcodeOpTypeName, &arguments, nullptr);
  VORACallModule(kModuleBarcode, &message);
  if (message.result == 0) PStrCopy(name, bytes + kBarcodeNameOffset);
  return message.result;
}

std::uint16_t VORABarcodeModuleDialog() {
  return static_cast<std::uint16_t>(SendProbe(kModuleBarcode, kBarcodeOpOpenDialog));
}

// --- Data-source setups -----------------------------------------------------------------------

namespace {
// The three connection texts of the current definition, each a length byte and its text.
template <std::size_t Size>
std::uint16_t SendDataSourceSetup(std::uint32_t moduleCode, std::int32_t opcode,
                                  std::size_t firstTextOffset) {
  EngineGlobals& g = Globals();
  RecordDefinition* definition = nullptr;
  g.errorWord = FindRecordDefinition(g.currentDefName, &definition, g.errorWord);
  DataSourceSetupBlock<Size> block{};
  if (definition) {
    const auto* body = reinterpret_cast<const unsigned char*>(&definition->body);
    const unsigned char* first = body + firstTextOffset;
    if (first[0] != 0) {
      for (std::size_t i = 0; i < 3; ++i) {
        const unsigned char* text = first + i * sizeof(Str255);
        block.texts[i] = {text + 1, text[0]};
      }
    }
  }
  ModuleMessage message = MakeModuleMessage(opcode, &block, nullptr);
  VORACallModule(moduleCode, &message);
  return ModuleResultError(message);
}
}  // namespace

std::uint16_t VORAOdbcDataSourceDialog() {
  return SendDataSourceSetup<sizeof(OdbcSetupBlock)>(
      kModuleOdbcData, kOdbcDataOp812, offsetof(RecordDefinitionBody, odbcDataSourceName));
}

std::uint16_t VORAHttpDataSourceDialog() {
  return SendDataSourceSetup<sizeof(HttpSetupBlock)>(
      kModuleHttpData, kHttpDataOp862, offsetof(RecordDefinitionBody, httpDataSourceName));
}

// --- Probes, version and menu actions -------------------------------------------------------

std::int32_t VORA2DBarcodeCreate(const UIDRef* item) {
  return Send2DBarcode(k2DBarcodeOpCreate, {const_cast<UIDRef*>(item)});
}

std::int32_t VORA2DBarcodeEdit(const UIDRef* item) {
  return Send2DBarcode(k2DBarcodeOpEdit, {const_cast<UIDRef*>(item)});
}

std::int16_t VORAProbeReportModule() {
  return static_cast<std::int16_t>(SendProbe(kModuleReport, kReportOpPresence));
}

std::int16_t VORASendVersion(std::uint16_t productMode) {
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = const_cast<char*>(kVersionListenerText);
  ModuleMessage message = MakeModuleMessage(kVersionListenerOpVersion, &arguments, nullptr);
  VORACallModule(
      productMode == kProductModePricing ? kModuleVersionListener : kModuleVersionListenerAlt,
      &message);
  return static_cast<std::int16_t>(message.result);
}

std::int16_t VORAVdpOptimizerMsg578() {
  return static_cast<std::int16_t>(
      SendArguments(kModuleVariableDataOptimizer, kOptimizerOpMenuAction, {}, true));
}
