/*
 * Checks the memory, clipboard, clock and date functions of core/memory.h against a test session
 * whose memory service counts live blocks and frees of foreign pointers. The fixture owns that
 * session, and the tests reach the functions as plain calls while using service() to make
 * allocations fail and to count what is left. MemError is shared state that outlives a call, so
 * tests put a known value in it first and read it straight after the call under test. The block
 * pool tests add a pool and a final leak check to the same fixture, while the clock, key and
 * clipboard tests drive the platform layer's manual settings.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/object/host_object.h"
#include "host/testing/test_session.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace {

constexpr std::uint64_t kMillisecondsPerHour = 3600 * 1000;
constexpr std::uint32_t kTypeText = 0x54455854;  // 'TEXT'

class MemoryTest : public ::testing::Test {
 protected:
  host::MemoryService& service() { return test_.memory(); }

  // Leaves MemError at the given value through operations that are known to set it.
  void SetMemError(std::int16_t value) {
    // HLock stores 0 in MemError even for a null handle, so it resets the value without
    // allocating. This path leaves the allocation failure setting as it was.
    if (value == 0) {
      HLock(nullptr);
      return;
    }
    // A count of 0 makes the very next allocation fail, and NewHandle records that as kMemFullErr.
    // Since std::nullopt then lifts the limit, a test has to call SetMemError before it arms a
    // failure of its own; in the other order its setting would be lost.
    service().FailAllocations(0);
    EXPECT_EQ(NewHandle(1), nullptr);
    service().FailAllocations(std::nullopt);
    // This path can only produce kMemFullErr, so any other nonzero value stops here instead of
    // letting a test run from a wrong starting state.
    ASSERT_EQ(MemError(), value);
  }

  // A handle whose data block holds the bytes.
  Handle MakeHandle(const std::string& bytes) {
    Handle h = NewHandle(static_cast<std::int32_t>(bytes.size()));
    EXPECT_NE(h, nullptr);
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }

  // The length comes from the handle and not from a terminator, so zero bytes and bytes left over
  // from a resize show up in comparisons.
  static std::string Contents(Handle h) {
    return std::string(static_cast<const char*>(*h), static_cast<std::size_t>(GetHandleSize(h)));
  }

  host::testing::TestSession test_;
};

// --- Pointer blocks --------------------------------------------------------------------

TEST_F(MemoryTest, PointerBlocksHaveTheirSizeAndGoBack) {
  // Starting from an error value proves that NewPtr writes 0 itself; from 0, a call that left
  // MemError untouched would pass as well.
  SetMemError(kMemFullErr);
  void* p = NewPtr(33);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(GetPtrSize(p), 33u);
  EXPECT_EQ(GetPtrSize(nullptr), 0u);

  SetMemError(kMemFullErr);
  DisposePtr(p);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(service().LiveBlocks(), 0u);
  // A null pointer is not counted as a foreign free, which the next check relies on.
  DisposePtr(nullptr);
  EXPECT_EQ(service().ForeignFrees(), 0u);
}

TEST_F(MemoryTest, FailedNewPtrAnswersNullWithMemErrorZero) {
  SetMemError(kMemFullErr);
  service().FailAllocations(0);
  EXPECT_EQ(NewPtr(8), nullptr);
  // Unlike NewHandle, NewPtr resets MemError even when it fails, so callers have to test the
  // returned pointer; MemError does not tell them.
  EXPECT_EQ(MemError(), 0);
}

TEST_F(MemoryTest, NewPtrClearZeroesAndLeavesMemErrorAlone) {
  // Two starting values are needed to show that MemError is left alone: with one alone, a function
  // that happened to store that same value would pass.
  for (std::int16_t before : {std::int16_t{0}, kMemFullErr}) {
    SetMemError(before);
    auto* p = static_cast<unsigned char*>(NewPtrClear(64));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + 64, [](unsigned char c) { return c == 0; }));
    EXPECT_EQ(MemError(), before);
    DisposePtr(p);

    SetMemError(before);
    service().FailAllocations(0);
    EXPECT_EQ(NewPtrClear(64), nullptr);
    EXPECT_EQ(MemError(), before);
    service().FailAllocations(std::nullopt);
  }
}

TEST_F(MemoryTest, SetPtrSizeShrinksInPlaceAndNeverGrows) {
  auto* p = static_cast<char*>(NewPtr(20));
  std::memset(p, 'a', 20);
  SetMemError(kMemFullErr);
  SetPtrSize(p, 5);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(GetPtrSize(p), 5u);
  EXPECT_EQ(p[4], 'a');
  // The block now holds 5 bytes, so asking for 50 is growth, even though it was created with 20.
  // The request is dropped and the size stays 5.
  SetPtrSize(p, 50);
  EXPECT_EQ(GetPtrSize(p), 5u);
  EXPECT_EQ(service().LiveBlocks(), 1u);
  DisposePtr(p);
}

// --- Handles ---------------------------------------------------------------------------

TEST_F(MemoryTest, NewHandleHoldsADataBlockOfTheSize) {
  SetMemError(kMemFullErr);
  Handle h = NewHandle(12);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(GetHandleSize(h), 12);
  // A handle is itself a block of the service, one 8-byte pointer long, so GetPtrSize works on it
  // and each handle adds two live blocks: master pointer and data.
  EXPECT_EQ(GetPtrSize(h), 8u);  // the master pointer
  EXPECT_EQ(service().LiveBlocks(), 2u);

  // A size of 0 still gets a data block of its own, so a non-null handle with a non-null master
  // pointer can be empty.
  Handle empty = NewHandle(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(*empty, nullptr);
  EXPECT_EQ(GetHandleSize(empty), 0);

  DisposeHandle(h);
  DisposeHandle(empty);
  EXPECT_EQ(service().LiveBlocks(), 0u);
}

TEST_F(MemoryTest, FailedNewHandleLeavesNoBlockBehind) {
  // With 0 successes the data block fails and there is nothing to undo. With 1 the data block
  // exists when the master pointer fails, so NewHandle has to free it again for the live count to
  // be 0.
  for (std::uint32_t successes : {0u, 1u}) {  // the data block, then the master pointer
    SCOPED_TRACE(successes);
    SetMemError(0);
    service().FailAllocations(successes);
    EXPECT_EQ(NewHandle(100), nullptr);
    EXPECT_EQ(MemError(), kMemFullErr);
    EXPECT_EQ(service().LiveBlocks(), 0u);
    service().FailAllocations(std::nullopt);
  }
}

TEST_F(MemoryTest, NewHandleClearZeroesTheDataBlock) {
  SetMemError(kMemFullErr);
  Handle h = NewHandleClear(40);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), 0);
  const auto* data = static_cast<const unsigned char*>(*h);
  EXPECT_TRUE(std::all_of(data, data + 40, [](unsigned char c) { return c == 0; }));
  DisposeHandle(h);
}

// Every handle operation that needs a new block reports the failure in MemError.
TEST_F(MemoryTest, FailedHandleOperationsSetMemFullErr) {
  struct Case {
    const char* name;
    std::function<void(Handle&)> run;
  };
  // Each entry must need at least one new block, because the loop below expects kMemFullErr from
  // all of them. The handle is passed by reference since HandToHand may replace it.
  const std::vector<Case> cases = {
      {"NewHandle", [](Handle&) { EXPECT_EQ(NewHandle(4), nullptr); }},
      {"NewHandleClear", [](Handle&) { EXPECT_EQ(NewHandleClear(4), nullptr); }},
      {"SetHandleSize", [](Handle& h) { SetHandleSize(h, 10); }},
      {"HandToHand", [](Handle& h) { EXPECT_EQ(HandToHand(&h), kMemFullErr); }},
      {"PtrAndHand", [](Handle& h) { EXPECT_EQ(PtrAndHand("xyz", h, 3), kMemFullErr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = MakeHandle("abcd");
    // The handle, its data address, its bytes and the live count are all noted before the failure.
    // An operation that freed or replaced the old block before it had the new one would break one
    // of the checks after the call.
    void* data = *h;
    Handle held = h;
    const std::size_t live = service().LiveBlocks();
    // The reset comes before the failure is armed, and from 0 the later kMemFullErr can only come
    // from the operation itself.
    SetMemError(0);
    service().FailAllocations(0);
    c.run(h);
    service().FailAllocations(std::nullopt);
    EXPECT_EQ(MemError(), kMemFullErr);
    EXPECT_EQ(h, held);
    EXPECT_EQ(*h, data);
    EXPECT_EQ(Contents(h), "abcd");
    EXPECT_EQ(service().LiveBlocks(), live);
    DisposeHandle(h);
  }
}

TEST_F(MemoryTest, DisposeHandleFreesDataAndMasterPointer) {
  SetMemError(kMemFullErr);
  DisposeHandle(nullptr);
  EXPECT_EQ(MemError(), 0);

  Handle h = NewHandle(5);
  // The data block is released by hand and the master pointer cleared, which leaves a handle of
  // one live block. Its size reads as 0, and DisposeHandle then frees just the master pointer
  // without reporting a foreign free.
  DisposePtr(*h);
  *h = nullptr;
  ASSERT_EQ(service().LiveBlocks(), 1u);
  EXPECT_EQ(GetHandleSize(h), 0);
  DisposeHandle(h);
  EXPECT_EQ(service().LiveBlocks(), 0u);
  EXPECT_EQ(service().ForeignFrees(), 0u);
}

TEST_F(MemoryTest, GetHandleSizeOfNullIsZero) {
  SetMemError(kMemFullErr);
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), 0);
}

TEST_F(MemoryTest, SetHandleSizeMovesTheBlockKeepingWhatFits) {
  struct Case {
    std::string before;
    std::int32_t newSize;
    std::string kept;
  };
  const Case cases[] = {
      {"abcdefghij", 4, "abcd"}, {"abcdefghij", 20, "abcdefghij"},
      {"abcdefghij", 0, ""},     {"", 6, ""},
      {"abc", 3, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + std::to_string(c.newSize));
    Handle h = MakeHandle(c.before);
    void* old = *h;
    SetMemError(kMemFullErr);
    SetHandleSize(h, c.newSize);
    EXPECT_EQ(MemError(), 0);
    // The data moves on every successful resize, even from 3 bytes to 3, so a copy of *h taken
    // before SetHandleSize must not be used after it. The handle itself stays the same.
    EXPECT_NE(*h, old);
    EXPECT_EQ(GetHandleSize(h), c.newSize);
    // Only the bytes that fit both sizes are compared. Growing \"abcdefghij\" to 20 keeps its 10
    // characters, and nothing is expected of the 10 bytes behind them.
    EXPECT_EQ(std::string(static_cast<const char*>(*h), c.kept.size()), c.kept);
    DisposeHandle(h);
    EXPECT_EQ(service().LiveBlocks(), 0u);
  }
}

TEST_F(MemoryTest, SetHandleSizeOfNullHandleOrMasterDoesNothing) {
  SetMemError(kMemFullErr);
  SetHandleSize(nullptr, 10);
  EXPECT_EQ(MemError(), 0);

  Handle h = NewHandle(1);
  DisposePtr(*h);
  *h = nullptr;
  SetMemError(kMemFullErr);
  // With no data block there is nothing to resize, and none is created: the master pointer stays
  // null and the one live block is the master pointer's own.
  SetHandleSize(h, 10);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(service().LiveBlocks(), 1u);
  DisposeHandle(h);
}

TEST_F(MemoryTest, HandToHandStoresACopyAndKeepsTheOriginal) {
  Handle original = MakeHandle("payload");
  // HandToHand overwrites the variable it is given, so the original handle needs a second variable
  // or it could no longer be disposed of.
  Handle h = original;
  EXPECT_EQ(HandToHand(&h), 0);
  EXPECT_EQ(MemError(), 0);
  ASSERT_NE(h, original);
  EXPECT_NE(*h, *original);
  EXPECT_EQ(Contents(h), "payload");
  EXPECT_EQ(Contents(original), "payload");
  // Two independent handles of two blocks each make four, and both have to be disposed of.
  EXPECT_EQ(service().LiveBlocks(), 4u);
  DisposeHandle(h);
  DisposeHandle(original);
}

TEST_F(MemoryTest, PtrAndHandAppends) {
  Handle h = MakeHandle("head");
  SetMemError(kMemFullErr);
  // The count decides what is appended, not the end of the string: 4 of the 5 characters are
  // taken, so the '!' stays out and the size becomes 8.
  EXPECT_EQ(PtrAndHand("tail!", h, 4), 0);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(Contents(h), "headtail");
  DisposeHandle(h);
}

TEST_F(MemoryTest, PtrAndHandWithNullSourceOnlyGrows) {
  Handle h = MakeHandle("ab");
  // A null source still extends the handle, here from 2 to 7 bytes, and the caller has to fill the
  // new part. Only the old 2 bytes have known contents.
  EXPECT_EQ(PtrAndHand(nullptr, h, 5), 0);
  EXPECT_EQ(GetHandleSize(h), 7);
  EXPECT_EQ(std::string(static_cast<const char*>(*h), 2), "ab");
  DisposeHandle(h);
}

TEST_F(MemoryTest, PtrAndHandOnNullHandleAnswersNilHandleErrWithoutStoringIt) {
  for (std::int16_t before : {std::int16_t{0}, kMemFullErr}) {
    SetMemError(before);
    const std::uint64_t allocations = service().AllocationCount();
    // The error is only in the return value. MemError keeps its earlier value, and the unchanged
    // allocation count shows that the null handle is noticed before a block is requested.
    EXPECT_EQ(PtrAndHand("x", nullptr, 1), kNilHandleErr);
    EXPECT_EQ(MemError(), before);
    EXPECT_EQ(service().AllocationCount(), allocations);
  }
}

// A handle whose data block is gone has nowhere to take the bytes.
TEST_F(MemoryTest, PtrAndHandOnNullMasterPointerCopiesNothing) {
  Handle h = NewHandle(1);
  DisposePtr(*h);
  *h = nullptr;
  EXPECT_EQ(PtrAndHand("abc", h, 3), kNilHandleErr);
  EXPECT_EQ(*h, nullptr);
  // Without a source there is nothing to copy, so the same handle now gives 0 instead of
  // kNilHandleErr.
  EXPECT_EQ(PtrAndHand(nullptr, h, 3), 0);
  DisposeHandle(h);
  EXPECT_EQ(service().LiveBlocks(), 0u);
}

TEST_F(MemoryTest, PtrAndHandBeyondThirtyTwoBitsIsOutOfMemory) {
  Handle h = MakeHandle("abc");
  // 3 + 0x7FFFFFFF is 0x80000002, which no longer fits a signed 32-bit size. The sum has to be
  // refused before any byte is read, as the source is far shorter than the count claims.
  EXPECT_EQ(PtrAndHand("x", h, 0x7FFFFFFF), kMemFullErr);
  EXPECT_EQ(MemError(), kMemFullErr);
  EXPECT_EQ(Contents(h), "abc");
  DisposeHandle(h);
}

TEST_F(MemoryTest, HLockOnlyClearsMemError) {
  Handle h = MakeHandle("z");
  void* data = *h;
  SetMemError(kMemFullErr);
  HLock(h);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(*h, data);
  DisposeHandle(h);
}

// --- Copying and filling ---------------------------------------------------------------

TEST_F(MemoryTest, CopiesAndFills) {
  char buffer[] = "0123456789";
  // BlockMove takes the source first, whereas CopyBytes and the handle copies below take the
  // destination first. Here \"234567\" lands on the first six characters and the tail \"6789\"
  // stays.
  BlockMove(buffer + 2, buffer, 6);  // overlapping, destination below the source
  EXPECT_STREQ(buffer, "2345676789");
  CopyBytes(buffer, "ab", 2);
  EXPECT_STREQ(buffer, "ab45676789");
  FillBlock(buffer + 2, '-', 3);
  EXPECT_STREQ(buffer, "ab---76789");
  // Clearing the byte at index 9 puts a terminator over the '9', so the string becomes one
  // character shorter.
  ClearBlock(buffer + 9, 1);
  EXPECT_STREQ(buffer, "ab---7678");

  Handle a = MakeHandle("source");
  Handle b = MakeHandle("......");
  CopyHandleToHandle(b, a, 3);
  EXPECT_EQ(Contents(b), "sou...");
  CopyPtrToHandle(b, "XY", 2);
  EXPECT_EQ(Contents(b), "XYu...");
  DisposeHandle(a);
  DisposeHandle(b);
}

TEST_F(MemoryTest, CountsOfZeroOrLessDoNothing) {
  // Counts are signed, and a negative one turned into an unsigned length would become huge, so it
  // must be caught before the copy.
  for (std::int32_t count : {0, -1, -100000}) {
    SCOPED_TRACE(count);
    char buffer[] = "unchanged";
    Handle h = MakeHandle("handle");
    BlockMove("xxxxxxxxx", buffer, count);
    CopyBytes(buffer, "xxxxxxxxx", count);
    FillBlock(buffer, 'x', count);
    ClearBlock(buffer, count);
    CopyPtrToHandle(h, "xxxxxx", count);
    CopyHandleToHandle(h, h, count);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(Contents(h), "handle");
    DisposeHandle(h);
  }
}

// --- Byte order and counts -------------------------------------------------------------

TEST(ByteOrderTest, SwapsReverseTheBytes) {
  // Swapping is its own inverse, so each pair is checked in both directions. 0x80000001 has set
  // bits at both ends and would expose a sign extended while shifting.
  const std::pair<std::uint32_t, std::uint32_t> swaps32[] = {
      {0x12345678u, 0x78563412u}, {0xFF000000u, 0x000000FFu}, {0u, 0u}, {0x80000001u, 0x01000080u}};
  for (const auto& [value, swapped] : swaps32) {
    EXPECT_EQ(VORASwap32(value), swapped);
    EXPECT_EQ(VORASwap32(swapped), value);
  }
  const std::pair<std::uint16_t, std::uint16_t> swaps16[] = {
      {0x1234, 0x3412}, {0xFF00, 0x00FF}, {0x8001, 0x0180}};
  for (const auto& [value, swapped] : swaps16) EXPECT_EQ(VORASwap16(value), swapped);
}

TEST(ByteOrderTest, PassThroughCountIgnoresTheElementSize) {
  // 12 with an element size of 4 stays 12, not 3, and an element size of 0 is harmless because
  // nothing is divided by it.
  EXPECT_EQ(PassThroughCount(12, 4), 12);
  EXPECT_EQ(PassThroughCount(0, 8), 0);
  EXPECT_EQ(PassThroughCount(7, 0), 7);
}

// --- Block pool ------------------------------------------------------------------------

class BlockPoolTest : public MemoryTest {
 protected:
  // This runs while the session is still alive, since test_ is destroyed later. A pool test
  // therefore has to dispose of blocks it got outside the pool, or the live count here is not 0.
  void TearDown() override {
    VORAPoolFreeAll(&pool_);
    EXPECT_EQ(pool_, nullptr);
    EXPECT_EQ(service().LiveBlocks(), 0u);
    EXPECT_EQ(service().ForeignFrees(), 0u);
  }

  std::vector<void*> Allocate(int n) {
    std::vector<void*> blocks;
    for (int i = 0; i < n; ++i) {
      // Sizes run from 1 to n, and blocks[i] is the block made by the i-th call, counting from 0,
      // so tests can compare it with slot i of a pool block.
      void* p = VORAPoolAlloc(i + 1, &pool_);
      EXPECT_NE(p, nullptr);
      blocks.push_back(p);
    }
    return blocks;
  }

  // Points to the newest pool block, whose next leads to older ones; null is the empty pool. The
  // functions take its address because they may replace the head.
  BlockPool pool_ = nullptr;
};

TEST_F(BlockPoolTest, RecordsBlocksOfTheirSize) {
  void* p = VORAPoolAlloc(77, &pool_);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetPtrSize(p), 77u);
  ASSERT_NE(pool_, nullptr);
  EXPECT_EQ(pool_->count, 1u);
  EXPECT_EQ(pool_->slots[0], p);
  EXPECT_EQ(pool_->next, nullptr);
}

TEST_F(BlockPoolTest, The513thBlockStartsASecondPoolBlock) {
  const std::vector<void*> blocks = Allocate(513);
  ASSERT_NE(pool_, nullptr);
  PoolBlock* newer = pool_;
  ASSERT_NE(newer->next, nullptr);
  EXPECT_EQ(newer->count, 1u);
  EXPECT_EQ(newer->slots[0], blocks[512]);
  EXPECT_EQ(newer->next->count, 512u);
  EXPECT_EQ(newer->next->next, nullptr);
  // 513 recorded blocks plus the 2 pool blocks that list them, since pool blocks come from the
  // same service.
  EXPECT_EQ(service().LiveBlocks(), 515u);
}

TEST_F(BlockPoolTest, FreeingAllOfTheOlderPoolBlockReleasesIt) {
  const std::vector<void*> blocks = Allocate(513);
  PoolBlock* newer = pool_;
  // Every 5th block first, then the rest backwards: the freed slots are refilled from the
  // end, so the search must keep finding the moved pointers.
  std::vector<void*> order;
  // These are indexes 0, 5, ... 510, so 103 blocks go first and the other 409 follow. All of them
  // sit in the older pool block, so each search has to go past the newest one.
  for (int i = 0; i < 512; i += 5) order.push_back(blocks[i]);
  for (int i = 511; i >= 0; --i) {
    if (i % 5 != 0) order.push_back(blocks[i]);
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    VORAPoolFree(order[i], &pool_);
    EXPECT_FALSE(service().Owns(order[i]));
    // After free number i, counted from 0, 511 - i slots remain. The last free releases the older
    // pool block, so its count must not be read any more.
    if (i + 1 < order.size()) {
      ASSERT_EQ(newer->next->count, 511u - i);
    }
  }
  EXPECT_EQ(pool_, newer);
  EXPECT_EQ(newer->next, nullptr);
  EXPECT_EQ(newer->count, 1u);
  EXPECT_EQ(service().LiveBlocks(), 2u);
}

TEST_F(BlockPoolTest, FreeingTheOnlyBlockOfTheNewestPoolBlockUnlinksIt) {
  const std::vector<void*> blocks = Allocate(513);
  PoolBlock* older = pool_->next;
  VORAPoolFree(blocks[512], &pool_);
  // When the head becomes empty, the caller's pool variable has to move on to the next pool block.
  // What remains is 512 blocks and 1 pool block, 513 in all.
  EXPECT_EQ(pool_, older);
  EXPECT_EQ(service().LiveBlocks(), 513u);
}

TEST_F(BlockPoolTest, FreeMovesTheLastSlotIntoTheFreedOne) {
  const std::vector<void*> blocks = Allocate(4);
  VORAPoolFree(blocks[1], &pool_);
  ASSERT_EQ(pool_->count, 3u);
  EXPECT_EQ(pool_->slots[0], blocks[0]);
  // The last pointer, blocks[3], fills the gap at index 1. Slots stay dense from 0 to count - 1,
  // but their order is not that of allocation.
  EXPECT_EQ(pool_->slots[1], blocks[3]);
  EXPECT_EQ(pool_->slots[2], blocks[2]);
}

TEST_F(BlockPoolTest, FreeOfWhatThePoolDoesNotHoldChangesNothing) {
  VORAPoolFree(nullptr, &pool_);
  int local = 0;
  VORAPoolFree(&local, &pool_);  // empty pool
  EXPECT_EQ(pool_, nullptr);

  const std::vector<void*> blocks = Allocate(3);
  void* foreign = NewPtr(3);
  // The first pointer is a live block of the service that the pool never recorded, so being owned
  // by the service is not enough for VORAPoolFree to release it.
  for (void* p : {foreign, static_cast<void*>(&local), static_cast<void*>(nullptr)}) {
    VORAPoolFree(p, &pool_);
    EXPECT_EQ(pool_->count, 3u);
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), pool_->slots));
  }
  EXPECT_TRUE(service().Owns(foreign));
  // Three pool entries, their pool block and the foreign block.
  EXPECT_EQ(service().LiveBlocks(), 5u);
  DisposePtr(foreign);
}

TEST_F(BlockPoolTest, FailedAllocationsLeaveThePoolValid) {
  service().FailAllocations(0);  // no pool block
  EXPECT_EQ(VORAPoolAlloc(8, &pool_), nullptr);
  EXPECT_EQ(pool_, nullptr);
  EXPECT_EQ(MemError(), 0);

  // The pool block is allocated and linked before the block to record. When the second allocation
  // fails, an empty pool block stays behind as the head, and the next successful call uses it
  // instead of adding another.
  service().FailAllocations(1);  // a pool block, but no block to record
  EXPECT_EQ(VORAPoolAlloc(8, &pool_), nullptr);
  ASSERT_NE(pool_, nullptr);
  EXPECT_EQ(pool_->count, 0u);
  service().FailAllocations(std::nullopt);

  PoolBlock* empty = pool_;
  void* p = VORAPoolAlloc(8, &pool_);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pool_, empty);
  EXPECT_EQ(pool_->slots[0], p);
}

TEST_F(BlockPoolTest, FreeAllWithAnEmptyNewestPoolBlockReleasesEverything) {
  Allocate(512);
  // The first pool block is full, so this call links a second one and then fails to get the block
  // for it. The head has count 0 with 512 entries behind it, and VORAPoolFreeAll must not take
  // that 0 for the end of the pool.
  service().FailAllocations(1);
  EXPECT_EQ(VORAPoolAlloc(8, &pool_), nullptr);
  service().FailAllocations(std::nullopt);
  ASSERT_EQ(pool_->count, 0u);
  ASSERT_NE(pool_->next, nullptr);
  EXPECT_EQ(service().LiveBlocks(), 514u);
  VORAPoolFreeAll(&pool_);
  EXPECT_EQ(pool_, nullptr);
  EXPECT_EQ(service().LiveBlocks(), 0u);
}

TEST_F(BlockPoolTest, FreeAllOfAnEmptyPoolDoesNothing) {
  VORAPoolFreeAll(&pool_);
  EXPECT_EQ(pool_, nullptr);
}

// --- Platform services -----------------------------------------------------------------

std::uint32_t TickAt(std::uint64_t milliseconds) {
  // There are 60 ticks in a second, rounded down: 16 ms is still tick 0 and 17 ms is tick 1. The
  // cast keeps the low 32 bits, so the value wraps as the tick counter does.
  return static_cast<std::uint32_t>(milliseconds / 1000 * 60 + milliseconds % 1000 * 60 / 1000);
}

TEST_F(MemoryTest, DelayTicksMovesTheManualClockToTheFinalTick) {
  struct Case {
    std::uint64_t start;
    std::uint32_t ticks;
  };
  // 0x16_FFFFFFF0 ticks: the 32-bit tick value wraps during the wait.
  const std::uint64_t beforeWrap = (0x16FFFFFFF0ull * 1000 + 59) / 60;
  // Adding 59 before dividing by 60 rounds beforeWrap up to the first millisecond of its tick. The
  // tick there is 0xFFFFFFF0 in 32 bits, and 32 ticks later it is 0x10.
  const Case cases[] = {
      {host::testing::TestSession::kStartTime, 30},      // half a second
      {host::testing::TestSession::kStartTime + 7, 1},   // from inside a tick
      {host::testing::TestSession::kStartTime + 16, 3},  // from a tick's last millisecond
      {beforeWrap, 32},
      {host::testing::TestSession::kStartTime, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    platform::UseManualClock(c.start);
    const std::uint32_t startTick = TickAt(c.start);
    std::uint32_t finalTick = 0;
    DelayTicks(c.ticks, &finalTick);
    // Unsigned addition wraps, so the same sum holds for the case that passes 0xFFFFFFFF.
    EXPECT_EQ(finalTick, startTick + c.ticks);
    EXPECT_EQ(TickAt(platform::NowMilliseconds()), finalTick);
    if (c.ticks > 0) {  // it stops at the first millisecond of the final tick
      EXPECT_NE(TickAt(platform::NowMilliseconds() - 1), finalTick);
    } else {
      EXPECT_EQ(platform::NowMilliseconds(), c.start);
    }
  }
  EXPECT_EQ(TickAt(beforeWrap), 0xFFFFFFF0u);

  platform::UseManualClock(host::testing::TestSession::kStartTime);
  // The final tick is optional, and the wait takes place without it: 60 ticks are 1000 ms.
  DelayTicks(60, nullptr);
  EXPECT_EQ(platform::NowMilliseconds(), host::testing::TestSession::kStartTime + 1000);
}

TEST_F(MemoryTest, ModifierKeysAddUp) {
  struct Case {
    std::vector<int> keys;
    std::uint16_t flags;
  };
  // F2 adds 0x800 only while Control is down and gives nothing alone. With all four keys, 0x1100 +
  // 0x800 + 0x200 + 0x400 makes 0x1F00.
  const Case cases[] = {
      {{}, 0},
      {{platform::kVkControl}, 0x1100},
      {{platform::kVkControl, platform::kVkF2}, 0x1900},
      {{platform::kVkF2}, 0},
      {{platform::kVkShift}, 0x200},
      {{platform::kVkCapital}, 0x400},
      {{platform::kVkControl, platform::kVkF2, platform::kVkShift, platform::kVkCapital}, 0x1F00},
  };
  for (const Case& c : cases) {
    // Key states persist between cases, so keys of the case before would otherwise add their
    // flags.
    platform::ReleaseAllKeys();
    for (int key : c.keys) platform::SetKeyDown(key, true);
    EXPECT_EQ(GetModifierKeys(), c.flags) << c.keys.size();
  }
}

TEST_F(MemoryTest, GetTimeStringTable) {
  struct Case {
    int hour;
    int minute;
    std::int32_t localOffsetSeconds;
    const char* text;
  };
  // The hour after midnight is written as 0 but the hour after noon as 12. The offset is applied
  // before the text is made: 23:10 plus 3600 s gives 0:10 AM, and 1:45 minus 7200 s gives 11:45 PM
  // of the day before.
  const Case cases[] = {
      {0, 0, 0, "0:00 AM"},       {0, 5, 0, "0:05 AM"},    {9, 7, 0, "9:07 AM"},
      {11, 59, 0, "11:59 AM"},    {12, 5, 0, "12:05 PM"},  {12, 30, 0, "12:30 PM"},
      {13, 0, 0, "1:00 PM"},      {23, 59, 0, "11:59 PM"}, {23, 10, 3600, "0:10 AM"},
      {1, 45, -7200, "11:45 PM"},
  };
  // Integer division by the milliseconds of a day drops the time of day, which leaves midnight
  // UTC.
  const std::uint64_t midnight = host::testing::TestSession::kStartTime / 86400000 * 86400000;
  for (const Case& c : cases) {
    platform::UseManualClock(midnight + c.hour * kMillisecondsPerHour + c.minute * 60000 + 999);
    platform::SetLocalTimeOffsetSeconds(c.localOffsetSeconds);
    unsigned char text[256];
    GetTimeString(0, 0, text);
    // The result is a counted string: the first byte holds the length and the characters start at
    // text + 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.text);
  }
}

TEST_F(MemoryTest, FreeMemIsCappedAtThirtyOneBits) {
  // Cutting 6 GiB to its low 32 bits would give 0x80000000, a negative number in the signed
  // result, so large values have to be capped and not truncated.
  const std::pair<std::uint64_t, std::int32_t> cases[] = {
      {6ull << 30, 0x7FFFFFFF},
      {0x80000000ull, 0x7FFFFFFF},
      {0x7FFFFFFF, 0x7FFFFFFF},
      {123456, 123456},
      {0, 0},
  };
  for (const auto& [available, answer] : cases) {
    platform::SetAvailablePhysicalMemory(available);
    EXPECT_EQ(FreeMem(), answer) << available;
  }
}

TEST_F(MemoryTest, SysBeepBeeps) {
  const std::uint32_t before = platform::BeepCount();
  SysBeep(1);
  EXPECT_EQ(platform::BeepCount(), before + 1);
}

// --- The clipboard ---------------------------------------------------------------------

TEST_F(MemoryTest, ClipboardTextIsCutToTheCapacityAndAnswersItsWholeLength) {
  struct Case {
    std::string text;
    std::int32_t capacity;
    std::size_t stored;
  };
  const Case cases[] = {
      {std::string(1000, 'q'), 255, 255},
      {"short", 255, 5},
      {std::string(255, 'e'), 255, 255},
      {"", 255, 0},
      {"abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    platform::SetClipboardText8(c.text);
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    // The length goes in as the capacity and comes back as the full text length. For 1000
    // characters and a capacity of 255 it returns 1000, which tells the caller that the text was
    // cut.
    std::int32_t length = c.capacity;
    EXPECT_EQ(GetClipboardText(0, kTypeText, &length, buffer), 0);
    EXPECT_EQ(length, static_cast<std::int32_t>(c.text.size()));
    EXPECT_EQ(std::string(buffer, c.stored), c.text.substr(0, c.stored));
    // The terminator is written behind the stored characters and is not part of the capacity, so a
    // capacity of 255 needs a buffer of 256 bytes and a capacity of 0 still needs one.
    EXPECT_EQ(buffer[c.stored], '\0');
    EXPECT_EQ(buffer[c.stored + 1], '#');
    EXPECT_FALSE(platform::IsClipboardOpen());
  }
}

TEST_F(MemoryTest, ClipboardLengthAloneAndNothingAtAll) {
  platform::SetClipboardText8("four");
  std::int32_t length = 255;
  // With a null buffer only the length is answered, so a caller can ask for the size first.
  EXPECT_EQ(GetClipboardText(0, 0, &length, nullptr), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(GetClipboardText(0, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(platform::IsClipboardOpen());
}

TEST_F(MemoryTest, ClipboardWithoutTextAnswersMinus100AndIsClosed) {
  std::int32_t length = 255;
  char buffer[256] = "kept";

  platform::SetClipboardText8(std::nullopt);
  EXPECT_EQ(GetClipboardText(0, 0, &length, buffer), kClipboardErr);
  EXPECT_FALSE(platform::IsClipboardOpen());

  platform::SetClipboardText8("text");
  platform::SetClipboardAvailable(false);
  EXPECT_EQ(GetClipboardText(0, 0, &length, buffer), kClipboardErr);
  EXPECT_FALSE(platform::IsClipboardOpen());

  // Checked once after both failures: neither the missing text nor the unavailable clipboard may
  // touch the caller's length or buffer.
  EXPECT_EQ(length, 255);
  EXPECT_STREQ(buffer, "kept");
}

// --- Time and date ---------------------------------------------------------------------

TEST_F(MemoryTest, TimeOfDayAndTime32ReadTheClock) {
  platform::UseManualClock(host::testing::TestSession::kStartTime + 123);
  std::uint32_t seconds = 0;
  GetTime32(&seconds);
  EXPECT_EQ(seconds, host::testing::TestSession::kStartTime / 1000);

  platform::SetLocalTimeOffsetSeconds(3600);  // UTC whatever the zone
  TimeOfDay now{};
  EXPECT_EQ(GetTimeOfDay(&now), 0);
  EXPECT_EQ(now.seconds, host::testing::TestSession::kStartTime / 1000);
  // The 123 ms added to the start time appear here as microseconds, while the seconds in both
  // functions are rounded down.
  EXPECT_EQ(now.microseconds, 123000u);
}

TEST_F(MemoryTest, TimeToDatePartsGivesLocalParts) {
  const auto start = static_cast<std::uint32_t>(host::testing::TestSession::kStartTime / 1000);
  struct Case {
    std::uint32_t seconds;
    std::int32_t offset;
    DateParts parts;
  };
  // The last number is the day of the week, counted from 0 for Sunday. Offsets can change the
  // date: 05:06:07 minus 6 hours is 23:06:07 on the 3rd. 0xFFFFFFFF has to be read as unsigned to
  // reach 2106 and not the second before 1970.
  const Case cases[] = {
      {start, 0, {2021, 3, 4, 5, 6, 7, 4}},         {start, -6 * 3600, {2021, 3, 3, 23, 6, 7, 3}},
      {start, 19 * 3600, {2021, 3, 5, 0, 6, 7, 5}}, {0, 0, {1970, 1, 1, 0, 0, 0, 4}},
      {0xFFFFFFFFu, 0, {2106, 2, 7, 6, 28, 15, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    platform::SetLocalTimeOffsetSeconds(c.offset);
    DateParts parts{};
    TimeToDateParts(c.seconds, &parts);
    EXPECT_EQ(std::memcmp(&parts, &c.parts, sizeof parts), 0)
        << parts.year << "-" << parts.month << "-" << parts.day << " " << parts.hour << ":"
        << parts.minute << ":" << parts.second << " dow " << parts.dayOfWeek;
  }
  // A null result pointer is accepted and nothing is stored.
  TimeToDateParts(start, nullptr);
}

// --- Without a session or its service ---------------------------------------------------

TEST(MemoryWithoutSessionTest, AllocationsAnswerNullAndSizesZero) {
  // The test uses no fixture, so no session is set up, and this makes sure that none is current.
  ASSERT_EQ(GetExecutionContextSession(), nullptr);
  EXPECT_EQ(NewPtr(4), nullptr);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(NewPtrClear(4), nullptr);
  EXPECT_EQ(NewHandle(4), nullptr);
  // MemError works without a session too, and the difference between NewPtr and NewHandle on
  // failure remains.
  EXPECT_EQ(MemError(), kMemFullErr);
  int local = 0;
  EXPECT_EQ(GetPtrSize(&local), 0u);
  DisposePtr(&local);  // nowhere to go: nothing happens
  BlockPool pool = nullptr;
  EXPECT_EQ(VORAPoolAlloc(4, &pool), nullptr);
  EXPECT_EQ(pool, nullptr);
}

// The service is asked for on each call, so it can go and come back between calls.
TEST_F(MemoryTest, ServiceIsAskedForOnEveryCall) {
  auto* session = HostObject::Of(GetExecutionContextSession());
  ASSERT_NE(session, nullptr);
  void* p = NewPtr(9);
  // The block survives while the interface is hidden, but its size reads as 0 because there is no
  // service to ask. The interface has to be back before DisposePtr, which does nothing without a
  // service and would leave the block alive.
  session->SetInterfaceAbsent(IID_IMEMORYSERVICE, true);
  EXPECT_EQ(NewPtr(4), nullptr);
  EXPECT_EQ(GetPtrSize(p), 0u);
  session->SetInterfaceAbsent(IID_IMEMORYSERVICE, false);
  EXPECT_EQ(GetPtrSize(p), 9u);
  DisposePtr(p);
  EXPECT_EQ(service().LiveBlocks(), 0u);
}

}  // namespace
