#include "host/session/memory_service.h"

#include <cstdlib>
#include <limits>

#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/session/session.h"

namespace host {

MemoryService::~MemoryService() {
  // Whatever a plug-in leaked goes with the session.
  for (const auto& [block, size] : blocks_) std::free(const_cast<void*>(block));
}

void* MemoryService::Allocate(std::size_t size, bool zeroed) {
  ++allocations_;
  if (failAfter_) {
    if (*failAfter_ == 0) return nullptr;
    --*failAfter_;
  }
  // The service answers sizes as signed 32-bit numbers, so it gives no block it could not
  // answer for.
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return nullptr;
  const std::size_t bytes = size > 0 ? size : 1;
  void* block = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
  if (block) blocks_.emplace(block, size);
  return block;
}

std::int32_t MemoryService::SizeOf(const void* block) const {
  const auto found = blocks_.find(block);
  return found == blocks_.end() ? 0 : static_cast<std::int32_t>(found->second);
}

void MemoryService::ResizeInPlace(void* block, std::size_t newSize) {
  const auto found = blocks_.find(block);
  if (found != blocks_.end() && newSize < found->second) found->second = newSize;
}

void MemoryService::Free(void* block) {
  if (!block) return;
  const auto found = blocks_.find(block);
  if (found == blocks_.end()) {
    // A block this service did not give (or gave and took back): freeing it would corrupt
    // the heap, so it is only counted for tests to see.
    ++foreignFrees_;
    return;
  }
  blocks_.erase(found);
  std::free(block);
}

void MemoryService::FailAllocations(std::optional<std::uint32_t> successes) {
  failAfter_ = successes;
}

std::size_t MemoryService::LiveBytes() const {
  std::size_t total = 0;
  for (const auto& [block, size] : blocks_) total += size;
  return total;
}

namespace {

// Interface 0xFA500 of the session object: the service as plug-ins reach it.
class MemoryServiceImpl : public CPMUnknown<IMemoryService> {
 public:
  explicit MemoryServiceImpl(IPMUnknown* boss) : CPMUnknown<IMemoryService>(boss) {}

  void* Allocate(std::size_t size) override {
    Session* session = Session::Current();
    return session ? session->Memory().Allocate(size, false) : nullptr;
  }
  void* AllocateZeroed(std::size_t size) override {
    Session* session = Session::Current();
    return session ? session->Memory().Allocate(size, true) : nullptr;
  }
  std::int32_t SizeOf(const void* block) override {
    Session* session = Session::Current();
    return session ? session->Memory().SizeOf(block) : 0;
  }
  void ResizeInPlace(void* block, std::size_t newSize) override {
    if (Session* session = Session::Current()) session->Memory().ResizeInPlace(block, newSize);
  }
  void Free(void* block) override {
    if (Session* session = Session::Current()) session->Memory().Free(block);
  }
};
HOST_REGISTER_IMPLEMENTATION(MemoryServiceImpl, kMemoryServiceImpl);

}  // namespace

}  // namespace host
