// Sorting the records of a build held in memory. A key is ordered as its bytes padded with
// zeros to the longest key and then its length: that is the order of CompareIndexKeys (a key
// that is a prefix of another comes first). The keys share a longest common prefix, so the
// bytes after it decide most of the order: seven of them become each slot's prefix (after
// setting apart the keys that are that prefix exactly, as an empty last record is), and a
// least-significant-digit radix sort on it, which keeps the file order of equal prefixes,
// does the bulk of the work in parallel. Slots whose prefixes are equal are then ordered by
// the next eight bytes of their keys, and so on, and last by the keys' lengths, each time
// stably, so that records of one key stay in file order.
#include <algorithm>
#include <array>
#include <atomic>

#include "data/index_build.h"
#include "data/key_compare.h"

namespace {

// The keys of the slots, as the one key comparator orders them.
struct Keys {
  const unsigned char* const* items;
  std::uint8_t keyCase;

  const unsigned char* Of(const RecordSlot& slot) const { return items[slot.index] + kTempKey; }

  // The key's eight bytes from offset on, as one number in the key order (zeros past its
  // end).
  std::uint64_t Window(const RecordSlot& slot, std::uint32_t offset) const {
    if (offset >= slot.keyLength) return 0;
    return IndexKeyPrefix(Of(slot) + offset, slot.keyLength - offset, keyCase);
  }

  std::int32_t Compare(const RecordSlot& a, const RecordSlot& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return CompareIndexKeys(Of(a), a.keyLength, Of(b), b.keyLength, keyCase);
  }
};

// The longest prefix that the keys of the slots marked `among` share, and how many of them
// are that prefix exactly.
void SharedPrefix(IndexWorkers& workers, const RecordSlots& slots, const Keys& keys,
                  const std::vector<std::size_t>& bounds, std::uint8_t among, std::uint32_t* shared,
                  std::size_t* whole, bool* ok) {
  const std::uint32_t ranges = static_cast<std::uint32_t>(bounds.size() - 1);
  const auto first = std::find_if(slots.begin(), slots.end(),
                                  [among](const RecordSlot& s) { return s.opensKey == among; });
  *shared = 0;
  *whole = 0;
  if (first == slots.end()) return;
  std::vector<std::uint32_t> common(ranges, kMaxIndexKeyLength);
  *ok = *ok && workers.Run(ranges, [&](std::uint32_t r) {
    std::uint32_t length = first->keyLength;
    for (std::size_t i = bounds[r]; i < bounds[r + 1] && length > 0; ++i) {
      if (slots[i].opensKey != among) continue;
      length = std::min(length, IndexKeyCommonPrefix(keys.Of(*first), length, keys.Of(slots[i]),
                                                     slots[i].keyLength, keys.keyCase));
    }
    common[r] = length;
  });
  *shared = *std::min_element(common.begin(), common.end());
  std::vector<std::size_t> counts(ranges, 0);
  *ok = *ok && workers.Run(ranges, [&](std::uint32_t r) {
    std::size_t count = 0;
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
      count += slots[i].opensKey == among && slots[i].keyLength == *shared ? 1 : 0;
    }
    counts[r] = count;
  });
  for (std::size_t count : counts) *whole += count;
}

// The prefix of each slot, as its key orders it. A key that is the prefix all keys share comes
// before every other key: such keys make a first tier, and the keys left a tier after it, and
// so on while keys are left that are their shared prefix; the keys left last make the last
// tier. A slot's prefix is its tier in the top byte, then its key's seven bytes after the
// prefix its tier shares (zero in all the first tiers). Answers where the last tier's prefix
// ends.
bool SetPrefixes(IndexWorkers& workers, RecordSlots& slots, const Keys& keys,
                 const std::vector<std::size_t>& bounds, std::uint32_t* shared) {
  // The tier of each slot is kept in opensKey while the prefixes are made.
  constexpr std::uint8_t kLastTier = 0xFF;
  const std::uint32_t ranges = static_cast<std::uint32_t>(bounds.size() - 1);
  bool ok = workers.Run(ranges, [&](std::uint32_t r) {
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) slots[i].opensKey = kLastTier;
  });
  std::size_t left = slots.size();
  std::uint8_t tiers = 0;
  while (ok) {
    std::size_t whole = 0;
    SharedPrefix(workers, slots, keys, bounds, kLastTier, shared, &whole, &ok);
    if (whole == 0 || whole == left) break;
    // A key at most 64 bytes long is a shorter prefix each time: at most 65 tiers.
    const std::uint8_t tier = tiers++;
    ok = ok && workers.Run(ranges, [&](std::uint32_t r) {
      for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
        RecordSlot& slot = slots[i];
        if (slot.opensKey == kLastTier && slot.keyLength == *shared) slot.opensKey = tier;
      }
    });
    left -= whole;
  }
  ok = ok && workers.Run(ranges, [&](std::uint32_t r) {
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
      RecordSlot& slot = slots[i];
      if (slot.opensKey == kLastTier) {
        slot.prefix = (static_cast<std::uint64_t>(tiers) << 56) | (keys.Window(slot, *shared) >> 8);
      } else {
        slot.prefix = static_cast<std::uint64_t>(slot.opensKey) << 56;
      }
    }
  });
  return ok;
}

// Whether the slots already stand in key order, as the records of data in key order do;
// when they do, each slot is marked where its key begins.
bool InKeyOrder(IndexWorkers& workers, RecordSlots& slots, const Keys& keys,
                const std::vector<std::size_t>& bounds, bool* ordered) {
  std::atomic<bool> inOrder = true;
  slots[0].opensKey = 1;
  const bool ok = workers.Run(static_cast<std::uint32_t>(bounds.size() - 1), [&](std::uint32_t r) {
    for (std::size_t i = std::max<std::size_t>(bounds[r], 1); i < bounds[r + 1]; ++i) {
      if ((i & 1023) == 0 && !inOrder.load(std::memory_order_relaxed)) return;
      const std::int32_t order = keys.Compare(slots[i - 1], slots[i]);
      if (order > 0) {
        inOrder = false;
        return;
      }
      slots[i].opensKey = order < 0 ? 1 : 0;
    }
  });
  *ordered = inOrder;
  return ok;
}

using Histogram = std::array<std::size_t, 256>;

unsigned ByteOf(std::uint64_t prefix, unsigned digit) {
  return static_cast<unsigned>(prefix >> (8 * digit)) & 0xFF;
}

// Sorts the slots by prefix, stably: one pass of a parallel counting sort per byte of the
// prefix, least significant first, leaving out the bytes in which all slots agree.
bool RadixSort(IndexWorkers& workers, RecordSlots& slots, RecordSlots& scratch,
               const std::vector<std::size_t>& bounds) {
  const std::size_t n = slots.size();
  const std::uint32_t ranges = static_cast<std::uint32_t>(bounds.size() - 1);
  std::vector<std::array<Histogram, 8>> counts(ranges);
  bool ok = workers.Run(ranges, [&](std::uint32_t r) {
    std::array<Histogram, 8>& mine = counts[r];
    for (Histogram& h : mine) h.fill(0);
    for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
      const std::uint64_t prefix = slots[i].prefix;
      for (unsigned digit = 0; digit < 8; ++digit) ++mine[digit][ByteOf(prefix, digit)];
    }
  });
  if (!ok) return false;
  scratch.resize(n);
  RecordSlots* from = &slots;
  RecordSlots* to = &scratch;
  std::vector<Histogram> places(ranges);
  for (unsigned digit = 0; digit < 8; ++digit) {
    // A byte that all slots share changes no order.
    Histogram total = {};
    for (std::uint32_t r = 0; r < ranges; ++r) {
      for (unsigned v = 0; v < 256; ++v) total[v] += counts[r][digit][v];
    }
    if (std::find(total.begin(), total.end(), n) != total.end()) continue;
    // This pass's counts per range, in the order the slots stand now.
    ok = workers.Run(ranges, [&](std::uint32_t r) {
      Histogram& h = places[r];
      h.fill(0);
      for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) ++h[ByteOf((*from)[i].prefix, digit)];
    });
    if (!ok) return false;
    std::size_t at = 0;
    for (unsigned v = 0; v < 256; ++v) {
      for (std::uint32_t r = 0; r < ranges; ++r) {
        const std::size_t count = places[r][v];
        places[r][v] = at;
        at += count;
      }
    }
    ok = workers.Run(ranges, [&](std::uint32_t r) {
      Histogram& place = places[r];
      RecordSlot* out = to->data();
      for (std::size_t i = bounds[r]; i < bounds[r + 1]; ++i) {
        const RecordSlot& slot = (*from)[i];
        out[place[ByteOf(slot.prefix, digit)]++] = slot;
      }
    });
    if (!ok) return false;
    std::swap(from, to);
  }
  if (from != &slots) slots.swap(scratch);
  return true;
}

// Stable in place, for the few slots of one prefix.
template <class Less>
void SortFew(RecordSlot* begin, RecordSlot* end, Less less) {
  if (end - begin > 32) {
    std::stable_sort(begin, end, less);
    return;
  }
  for (RecordSlot* p = begin + 1; p < end; ++p) {
    const RecordSlot slot = *p;
    RecordSlot* q = p;
    for (; q > begin && less(slot, q[-1]); --q) *q = q[-1];
    *q = slot;
  }
}

// The slots [begin, end) hold keys that agree in every byte before offset. Puts them in key
// order, stably, and marks each place after the first whose key differs from the one before;
// the first place keeps its mark.
void OrderAgreeingKeys(RecordSlot* begin, RecordSlot* end, std::uint32_t offset, const Keys& keys) {
  const std::uint8_t opensFirst = begin->opensKey;
  if (std::all_of(begin, end, [&](const RecordSlot& s) { return s.keyLength <= offset; })) {
    // The keys agree in all their bytes: the shorter comes first.
    SortFew(begin, end,
            [](const RecordSlot& a, const RecordSlot& b) { return a.keyLength < b.keyLength; });
    begin->opensKey = opensFirst;
    for (RecordSlot* p = begin + 1; p < end; ++p) p->opensKey = p->keyLength != p[-1].keyLength;
    return;
  }
  for (RecordSlot* p = begin; p < end; ++p) p->prefix = keys.Window(*p, offset);
  SortFew(begin, end, [](const RecordSlot& a, const RecordSlot& b) { return a.prefix < b.prefix; });
  begin->opensKey = opensFirst;
  for (RecordSlot* run = begin; run < end;) {
    RecordSlot* next = run + 1;
    while (next < end && next->prefix == run->prefix) ++next;
    if (run != begin) run->opensKey = 1;
    if (next - run > 1) OrderAgreeingKeys(run, next, offset + 8, keys);
    run = next;
  }
}

// After the radix sort: each run of equal prefixes put in key order, and every slot marked.
bool OrderEqualPrefixes(IndexWorkers& workers, RecordSlots& slots, const Keys& keys,
                        std::uint32_t shared, std::vector<std::size_t> bounds) {
  // No run is divided between two workers.
  for (std::size_t r = 1; r + 1 < bounds.size(); ++r) {
    std::size_t& b = bounds[r];
    b = std::max(b, bounds[r - 1]);
    while (b < slots.size() && b > 0 && slots[b].prefix == slots[b - 1].prefix) ++b;
  }
  return workers.Run(static_cast<std::uint32_t>(bounds.size() - 1), [&](std::uint32_t r) {
    RecordSlot* const end = slots.data() + std::max(bounds[r + 1], bounds[r]);
    for (RecordSlot* run = slots.data() + bounds[r]; run < end;) {
      RecordSlot* next = run + 1;
      while (next < end && next->prefix == run->prefix) ++next;
      run->opensKey = 1;
      // The last tier's keys agree before its seven bytes; the first tiers' keys are all
      // shorter than that.
      if (next - run > 1) OrderAgreeingKeys(run, next, shared + 7, keys);
      run = next;
    }
  });
}

}  // namespace

bool SortRecordSlots(IndexWorkers& workers, RecordSlots& slots, RecordSlots& scratch,
                     const unsigned char* const* items, std::uint8_t keyCase, std::size_t least) {
  if (slots.empty()) return true;
  const Keys keys = {items, keyCase};
  const std::vector<std::size_t> bounds = DivideAmongWorkers(slots.size(), workers.Count(), least);
  std::uint32_t shared = 0;
  bool ordered = false;
  if (!SetPrefixes(workers, slots, keys, bounds, &shared) ||
      !InKeyOrder(workers, slots, keys, bounds, &ordered)) {
    return false;
  }
  if (ordered) return true;
  return RadixSort(workers, slots, scratch, bounds) &&
         OrderEqualPrefixes(workers, slots, keys, shared, bounds);
}
