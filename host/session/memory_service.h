// The session's memory service (interface 0xFA500), which the plug-in's memory layer asks
// for on every call. Blocks keep their exact requested size; tests can make allocations
// fail and can count the blocks still held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "host/ids/host_interface_ids.h"
#include "host/object/ipm_unknown.h"

class IMemoryService : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMEMORYSERVICE;

  // A block of the size, or null.
  virtual void* Allocate(std::size_t size) = 0;
  // A zero-filled block of the size, or null.
  virtual void* AllocateZeroed(std::size_t size) = 0;
  // The block's size; 0 for null or a block this service did not give.
  virtual std::int32_t SizeOf(const void* block) = 0;
  // Resizes without moving: a smaller size is recorded, a larger one changes nothing.
  virtual void ResizeInPlace(void* block, std::size_t newSize) = 0;
  // Frees the block; null is accepted.
  virtual void Free(void* block) = 0;
};

namespace host {

// The state behind the session's memory service. Each block is malloc'd (at least one
// byte, so that a block of size 0 has an address of its own) and its requested size kept
// in a map; blocks still held when the service goes are freed then.
class MemoryService {
 public:
  MemoryService() = default;
  ~MemoryService();
  MemoryService(const MemoryService&) = delete;
  MemoryService& operator=(const MemoryService&) = delete;

  // Null beyond 2^31 - 1 bytes, a size that SizeOf could not answer.
  void* Allocate(std::size_t size, bool zeroed);
  std::int32_t SizeOf(const void* block) const;
  void ResizeInPlace(void* block, std::size_t newSize);
  void Free(void* block);

  // Allocation failure for tests: after `successes` more allocations succeed, every later
  // one fails until the switch is cleared. FailAllocations(0) fails the next one.
  void FailAllocations(std::optional<std::uint32_t> successes);
  // Blocks given and not yet freed.
  std::size_t LiveBlocks() const { return blocks_.size(); }
  std::size_t LiveBytes() const;
  // Allocation requests made, failed ones included.
  std::uint64_t AllocationCount() const { return allocations_; }
  bool Owns(const void* block) const { return blocks_.count(block) != 0; }
  // Frees of a block the service does not hold (a double free among them); such a block
  // is left alone.
  std::uint64_t ForeignFrees() const { return foreignFrees_; }

 private:
  std::unordered_map<const void*, std::size_t> blocks_;
  std::optional<std::uint32_t> failAfter_;
  std::uint64_t allocations_ = 0;
  std::uint64_t foreignFrees_ = 0;
};

}  // namespace host
