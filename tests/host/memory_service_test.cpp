/*
 * Exercises the allocator that plug-ins reach through the session, first directly and then through
 * its session interface. The service remembers the blocks it hands out, and that record lets it
 * answer sizes, recognise pointers that are not its own and free what is left over. A switch makes
 * allocations fail on purpose, so that callers can be tested without exhausting real memory.
 */
#include "host/session/memory_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/object/interface_ptr.h"
#include "host/testing/test_session.h"

namespace {

TEST(MemoryServiceTest, BlocksKeepTheirExactSize) {
  host::MemoryService memory;
  // Covers the edges: 0 still yields a block, and 1, 7 and 4097 would show any rounding up to an
  // alignment or page size.
  for (std::size_t size : {0u, 1u, 7u, 8u, 4097u}) {
    void* block = memory.Allocate(size, false);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(memory.SizeOf(block), static_cast<std::int32_t>(size));
    memory.Free(block);
  }
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

TEST(MemoryServiceTest, BlocksOfSizeZeroAreDistinct) {
  host::MemoryService memory;
  void* a = memory.Allocate(0, false);
  void* b = memory.Allocate(0, true);
  // Two live blocks of size zero need different addresses, or freeing one would also release the
  // other.
  EXPECT_NE(a, b);
  EXPECT_EQ(memory.LiveBlocks(), 2u);
  memory.Free(a);
  memory.Free(b);
}

TEST(MemoryServiceTest, ZeroedBlocksHoldZeros) {
  host::MemoryService memory;
  auto* block = static_cast<unsigned char*>(memory.Allocate(300, true));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(block[i], 0) << i;
  memory.Free(block);
}

TEST(MemoryServiceTest, SizeOfUnknownOrNullIsZero) {
  host::MemoryService memory;
  int local = 0;
  EXPECT_EQ(memory.SizeOf(nullptr), 0);
  // The address of a local was not handed out by the service, so it gives 0 just as null does.
  EXPECT_EQ(memory.SizeOf(&local), 0);
}

TEST(MemoryServiceTest, ResizeInPlaceShrinksAndNeverGrows) {
  host::MemoryService memory;
  auto* block = static_cast<char*>(memory.Allocate(100, false));
  std::memset(block, 'x', 100);

  memory.ResizeInPlace(block, 40);
  EXPECT_EQ(memory.SizeOf(block), 40);
  EXPECT_EQ(block[39], 'x');  // the block did not move and kept its bytes
  memory.ResizeInPlace(block, 200);
  // The request for 200 is ignored and the size stays 40, even though the block was first
  // allocated with 100.
  EXPECT_EQ(memory.SizeOf(block), 40);
  memory.ResizeInPlace(block, 0);
  EXPECT_EQ(memory.SizeOf(block), 0);
  // Shrinking to 0 does not free the block: it is still owned and still has to be freed, though it
  // adds no live bytes.
  EXPECT_TRUE(memory.Owns(block));
  EXPECT_EQ(memory.LiveBytes(), 0u);
  memory.Free(block);
}

TEST(MemoryServiceTest, FreeAcceptsNullAndLeavesForeignBlocksAlone) {
  host::MemoryService memory;
  memory.Free(nullptr);
  EXPECT_EQ(memory.ForeignFrees(), 0u);

  void* block = memory.Allocate(16, false);
  memory.Free(block);
  memory.Free(block);  // a double free must not reach the heap
  // After the first free the pointer is unknown to the service, so the second is counted as
  // foreign. Freeing null was not counted.
  EXPECT_EQ(memory.ForeignFrees(), 1u);
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

TEST(MemoryServiceTest, FailureSwitchCountsSuccessesThenFailsUntilCleared) {
  host::MemoryService memory;
  // The argument is the number of allocations that still succeed: two work, then each fails until
  // the switch is cleared with nullopt.
  memory.FailAllocations(2);
  void* first = memory.Allocate(4, false);
  void* second = memory.Allocate(4, true);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(memory.Allocate(4, false), nullptr);
  EXPECT_EQ(memory.Allocate(4, true), nullptr);
  EXPECT_EQ(memory.LiveBlocks(), 2u);
  // Counts attempts, failed ones included, while the live blocks count the two that succeeded.
  EXPECT_EQ(memory.AllocationCount(), 4u);

  memory.FailAllocations(std::nullopt);
  void* third = memory.Allocate(4, false);
  EXPECT_NE(third, nullptr);
  for (void* block : {first, second, third}) memory.Free(block);
}

TEST(MemoryServiceTest, RefusesSizesItCouldNotAnswer) {
  host::MemoryService memory;
  // 0x80000000 is one more than the largest std::int32_t, the type in which SizeOf reports a size.
  EXPECT_EQ(memory.Allocate(std::size_t{0x80000000u}, false), nullptr);
  EXPECT_EQ(memory.Allocate(SIZE_MAX, true), nullptr);
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

TEST(MemoryServiceTest, LeftBlocksAreFreedWithTheService) {
  // Leak checkers see the difference; here it must simply not crash or double free.
  auto memory = std::make_unique<host::MemoryService>();
  memory->Allocate(10, false);
  memory->Allocate(20, true);
  EXPECT_EQ(memory->LiveBytes(), 30u);
  memory.reset();
}

// The interface that plug-ins ask the session object for.
TEST(MemoryServiceTest, SessionInterfaceForwardsToTheSessionsService) {
  host::testing::TestSession test;
  InterfacePtr<IMemoryService> service(GetExecutionContextSession(), IID_IMEMORYSERVICE);
  ASSERT_TRUE(service);

  void* block = service->Allocate(24);
  ASSERT_NE(block, nullptr);
  // A block taken through the interface belongs to the test session's own service, so both sides
  // see the same sizes and counts.
  EXPECT_TRUE(test.memory().Owns(block));
  EXPECT_EQ(service->SizeOf(block), 24);
  service->ResizeInPlace(block, 10);
  EXPECT_EQ(test.memory().SizeOf(block), 10);
  service->Free(block);
  service->Free(nullptr);
  EXPECT_EQ(test.memory().LiveBlocks(), 0u);

  auto* zeroed = static_cast<unsigned char*>(service->AllocateZeroed(5));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(zeroed[4], 0);
  EXPECT_EQ(test.memory().LiveBlocks(), 1u);

  // 0 means that the very next allocation fails, for plain and zeroed blocks alike. The five-byte
  // block is left for the service to free.
  test.memory().FailAllocations(0);
  EXPECT_EQ(service->Allocate(1), nullptr);
  EXPECT_EQ(service->AllocateZeroed(1), nullptr);
}

TEST(MemoryServiceTest, NoSessionMeansNoService) {
  // Guards the premise: no session may be current here. Querying through the null pointer then
  // gives an empty result.
  ASSERT_EQ(GetExecutionContextSession(), nullptr);
  InterfacePtr<IMemoryService> service(GetExecutionContextSession(), IID_IMEMORYSERVICE);
  EXPECT_FALSE(service);
}

}  // namespace
