// The Lorrin sort of 1,000 and 5,000 chart-tagged frames (100 to a page, in a grid), beside a
// walk of the same document with idle callbacks in the same run. Numbered tags go into the
// number list, empty ones into the item list by position: each insertion scans its list from
// the front, and the item list asks every entry it passes for its page and bounds, so that
// list grows with the square of the frames on a page while the number list stays cheap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/linked_pages.h"
#include "core/slug_store.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "walk/chart_tag_callbacks.h"
#include "walk/document_walker.h"

namespace {

constexpr std::int32_t kFramesPerPage = 100;
constexpr std::int32_t kGridColumns = 10;

std::vector<std::uint8_t> ChartTag(const std::string& text) {
  lorrinTagRec tag;
  tag.tagText[0] = static_cast<unsigned char>(text.size());
  std::memcpy(tag.tagText + 1, text.data(), text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&tag);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof tag);
}

// Pages of frames in a grid, each with a chart tag: its number when numbered, else empty.
struct TaggedDocument {
  TaggedDocument(std::int64_t frames, bool numbered)
      : doc(static_cast<std::int32_t>(frames / kFramesPerPage)) {
    for (std::int64_t n = 0; n < frames; ++n) {
      const auto page = static_cast<std::int32_t>(n / kFramesPerPage);
      const auto cell = static_cast<std::int32_t>(n % kFramesPerPage);
      const double left = 36 + (cell % kGridColumns) * 50.0;
      const double top = 36 + (cell / kGridColumns) * 50.0;
      const UIDRef frame = doc.AddFrame(PMRect(left, top, left + 40, top + 40), page);
      doc.SetItemSlug(frame, {{kSlugTagChartTag, ChartTag(numbered ? std::to_string(n + 1) : "")}});
    }
    doc.Clean();
  }
  std::int32_t Walk(IFrameCallback* frames) const {
    return WalkDocument(doc.document(), frames, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr,
                        0);
  }
  host::testing::DocumentBuilder doc;
};

void RunSort(benchmark::State& state, bool numbered) {
  host::testing::TestSession session;
  const TaggedDocument document(state.range(0), numbered);
  for (auto _ : state) {
    LorrinSortNumberList.clear();
    LorrinSortItemList.clear();
    VORALorrinSortFrameCallback sort(0, 0, PMString());
    sort.SetDataKey(kSlugTagChartTag);
    benchmark::DoNotOptimize(document.Walk(&sort));
  }
  if (LorrinSortNumberList.size() + LorrinSortItemList.size() !=
      static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("a frame was not sorted");
  LorrinSortNumberList.clear();
  LorrinSortItemList.clear();
  bench_support::PerItem(state, "ns/frame");
  state.SetComplexityN(state.range(0));
}

void BM_LorrinSortByPosition(benchmark::State& state) {
  RunSort(state, false);
}
void BM_LorrinSortByNumber(benchmark::State& state) {
  RunSort(state, true);
}
void BM_IdleWalkOfTheTaggedDocument(benchmark::State& state) {
  host::testing::TestSession session;
  const TaggedDocument document(state.range(0), false);
  bench_support::IdleCallbacks idle;
  for (auto _ : state) benchmark::DoNotOptimize(document.Walk(&idle));
  bench_support::PerItem(state, "ns/frame");
  state.SetComplexityN(state.range(0));
}

#define LORRIN_SORT_BENCHMARK(name) \
  BENCHMARK(name)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity()
LORRIN_SORT_BENCHMARK(BM_IdleWalkOfTheTaggedDocument);
LORRIN_SORT_BENCHMARK(BM_LorrinSortByNumber);
LORRIN_SORT_BENCHMARK(BM_LorrinSortByPosition);

}  // namespace
