#include "run/sibling_module_clients.h"

#include <iterator>
#include <utility>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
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
  ModuleCallerRecord caller;
  InitModuleCallerRecord(&caller);
  ModuleArgumentBlock arguments{};
  void* const slots[] = {const_cast<UIDRef*>(item), label, c, d, e, f, g};
  for (std::size_t i = 0; i < std::size(slots); ++i) arguments.slots[i].pointer = slots[i];
  ModuleMessage message = MakeModuleMessage(kScriptingOpItemLabel, &caller, &arguments);
  VORACallModule(kModuleScripting, &message);
  return static_cast<std::int16_t>(message.result);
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
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = const_cast<UIDRef*>(item);
  arguments.slots[1].pointer = b;
  ModuleMessage message = MakeModuleMessage(kFrameTaggerOp1352, nullptr, &arguments);
  VORACallModule(kModuleFrameTagger, &message);
  return message.result;
}

std::int32_t VORAFrameTaggerMsg1353(const UIDRef* item, std::uint16_t n, void* c, void* d) {
  ModuleArgumentBlock arguments{};
  arguments.slots[0].pointer = const_cast<UIDRef*>(item);
  arguments.slots[1].pointer = &n;
  arguments.slots[2].pointer = c;
  arguments.slots[3].pointer = d;
  ModuleMessage message = MakeModuleMessage(kFrameTaggerOp1353, nullptr, &arguments);
  VORACallModule(kModuleFrameTagger, &message);
  return message.result;
}
