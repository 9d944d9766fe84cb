// The document walker over 2,500, 5,000 and 10,000 links: one text frame per page, each
// showing a story of 100 tagged words, with a graphic frame and a group of two frames
// beside it. Walked with idle callbacks (each visit answers at once), the floor the passes
// that do work per frame or story build on, and by the counting walk (no callbacks). Both
// should grow linearly with the document: the cost per link should stay flat.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "walk/document_walker.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

constexpr std::int32_t kLinksPerStory = 100;
constexpr std::int32_t kWordLength = 6;  // five letters and a blank

class IdleCallbacks : public IFrameCallback, public IStoryCallback {
 public:
  std::int32_t ProcessFrame(UIDRef*, std::int16_t*) override { return 0; }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }
  std::int32_t ProcessStory(ITextModel*, std::int32_t*, std::int32_t*, const UIDRef*,
                            std::int16_t*) override {
    return 0;
  }
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 0; }
  std::int32_t ProcessLink(ITextModel*) override { return 0; }
};

class LinkedPages {
 public:
  explicit LinkedPages(std::int64_t links)
      : pages_(static_cast<std::int32_t>(links / kLinksPerStory)), doc_(pages_) {
    std::u16string words;
    for (std::int32_t n = 0; n < kLinksPerStory; ++n) words += u"words ";
    for (std::int32_t page = 0; page < pages_; ++page) {
      const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36, 576, 400), words, page);
      const UIDRef story = doc_.StoryOf(frame);
      for (std::int32_t n = 0; n < kLinksPerStory; ++n) {
        doc_.AddTag(story, n * kWordLength, kWordLength - 1,
                    static_cast<std::uint32_t>(page * kLinksPerStory + n + 1), {1, 2, 3, 4});
      }
      doc_.AddFrame(PMRect(36, 420, 236, 620), page);
      const UIDRef group = doc_.AddGroup(PMRect(300, 420, 576, 620), page);
      doc_.AddFrameTo(group, PMRect(0, 0, 100, 100));
      doc_.AddFrameTo(group, PMRect(120, 0, 220, 100));
    }
    doc_.Clean();
  }
  IDocument* document() const { return doc_.document(); }

 private:
  std::int32_t pages_;
  host::testing::DocumentBuilder doc_;
};

void BM_WalkWithIdleCallbacks(benchmark::State& state) {
  host::testing::TestSession session;
  const LinkedPages pages(state.range(0));
  IdleCallbacks idle;
  for (auto _ : state) {
    std::uint32_t frames = 0;
    std::uint32_t chars = 0;
    std::int16_t abort = 0;
    WalkDocument(pages.document(), &idle, &idle, 0, 0, 0, 0, 0, &frames, &chars, &abort, 0);
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkWithIdleCallbacks)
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
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CountingWalk)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
