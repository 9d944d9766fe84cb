// The document walker over 2,500, 5,000 and 10,000 links: one text frame per page, each
// showing a story of 100 tagged words, with a graphic frame and a group of two frames
// beside it. Walked with idle callbacks (each visit answers at once), the floor the passes
// that do work per frame or story build on; by the counting walk (no callbacks); and by a
// story callback that takes every link and leaves it alone, the floor of the passes that
// work per link. Each should grow linearly with the document: the cost per link should stay
// flat.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/linked_pages.h"
#include "host/testing/test_session.h"
#include "walk/document_walker.h"

namespace {

using bench_support::LinkedPages;

using bench_support::LinkWalkCallback;

void BM_WalkWithIdleCallbacks(benchmark::State& state) {
  host::testing::TestSession session;
  const LinkedPages pages(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(pages.WalkIdle());
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkWithIdleCallbacks)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_WalkEveryLink(benchmark::State& state) {
  host::testing::TestSession session;
  const LinkedPages pages(state.range(0));
  for (auto _ : state) {
    LinkWalkCallback links;
    pages.Walk(nullptr, &links);
    if (links.links != state.range(0)) {
      state.SkipWithError("the walk did not meet every link");
      return;
    }
  }
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkEveryLink)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_CountingWalk(benchmark::State& state) {
  host::testing::TestSession session;
  const LinkedPages pages(state.range(0));
  for (auto _ : state) {
    std::uint32_t frames = 0;
    std::uint32_t chars = 0;
    WalkDocument(pages.document(), nullptr, nullptr, 0, 0, 0, 0, 0, &frames, &chars, nullptr, 0);
    benchmark::DoNotOptimize(frames);
  }
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CountingWalk)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
