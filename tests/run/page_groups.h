// A run's page map built as the run builds it, for the tests that read pages and groups.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "run/page_map.h"
#include "run/run_state.h"

// Appends groups page groups of templatePages pages each to the allocated page map: the
// pages of a group first, then its entry. The pages already in the index stay.
inline void BuildPageGroups(std::int32_t groups, std::int32_t templatePages) {
  RunState& run = GetRunState();
  const std::int32_t kept = run.pageIndexCount;
  auto* index = static_cast<PageIndexEntry*>(NewPtrClear(
      (kept + groups * templatePages) * static_cast<std::int32_t>(sizeof(PageIndexEntry))));
  if (kept > 0) std::memcpy(index, run.pageIndex, sizeof(PageIndexEntry) * kept);
  DisposePtr(run.pageIndex);
  run.pageIndex = index;
  for (std::int32_t g = 0; g < groups; ++g) {
    for (std::int32_t p = 0; p < templatePages; ++p) {
      run.pageIndex[run.pageIndexCount++] = PageIndexEntry{run.pageMapCount, p, 0, 0, 0};
    }
    ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  }
}
