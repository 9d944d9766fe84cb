// The frame-tagger module's reply to a request for a frame's tag pairs, as the module hands
// it over: a block of the module's making, copied into the handle of pairs only as far as
// the block holds them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/engine_services.h"
#include "core/memory.h"
#include "core/sibling_modules.h"
#include "fuzz/fuzz_support.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"

namespace {

const std::uint8_t* gReply = nullptr;
std::size_t gReplySize = 0;

void Ask(const std::uint8_t* data, std::size_t size) {
  // Made once and kept for the process, like its session: they must outlive every input
  // and not be torn down after the session at exit.
  static auto* modules = new host::testing::FakeModules(fuzz::Session().session());
  static bool installed = false;
  if (!installed) {
    modules->Install(ModuleInterfaceID(kModuleFrameTagger))
        .On(kFrameTaggerOp1353, [](ModuleMessage& message) {
          const auto& arguments = *static_cast<ModuleArgumentBlock*>(message.extra);
          void* reply = NewPtr(static_cast<std::int32_t>(gReplySize));
          if (reply != nullptr && gReplySize > 0) std::memcpy(reply, gReply, gReplySize);
          *static_cast<void**>(arguments.slots[2].pointer) = reply;
          return 0;
        });
    installed = true;
  }
  gReply = data;
  gReplySize = size;
  static auto* doc = new host::testing::DocumentBuilder(1);
  static const UIDRef frame = doc->AddFrame(PMRect(0, 0, 100, 100));
  Handle pairs = nullptr;
  GetFrameTaggerPairs(0, frame, &pairs, 0);
  DisposeHandle(pairs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Ask);
}
