// The document the walk benchmarks share: one page per 100 links, each page with a text
// frame showing a story of 100 words, a graphic frame and a group of two frames beside it;
// and the callbacks whose every visit answers at once, whose walk of a document is the floor
// that any pass over it builds on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/product_mode.h"
#include "host/testing/document_builder.h"
#include "walk/document_walker.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"
#include "walk/story_callback_base.h"

namespace bench_support {

inline constexpr std::int32_t kLinksPerStory = 100;
inline constexpr std::int32_t kWordLength = 6;  // five letters and a blank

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

// Takes every link and leaves its text alone: the floor of the passes that work per link.
class LinkWalkCallback : public VORAStoryCallback {
 public:
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 1; }
  std::int32_t ProcessLink(ITextModel*) override {
    ++links;
    SkipLink();
    return 0;
  }
  std::int64_t links = 0;
};

class LinkedPages {
 public:
  // The data of the data tag over word n of the document (counted from 0).
  using TagData = std::function<std::vector<std::uint8_t>(std::int64_t n)>;

  // links / 100 pages whose stories hold `words` (by default 100 words, each tagged with the
  // data given, in the tags of the product mode); without tag data the stories stay untagged.
  explicit LinkedPages(std::int64_t links, const TagData& data = DefaultData,
                       const std::u16string& words = Words(),
                       std::uint16_t mode = kProductModeVariableData)
      : pages_(static_cast<std::int32_t>(links / kLinksPerStory)), doc_(pages_) {
    for (std::int32_t page = 0; page < pages_; ++page) {
      const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36, 576, 400), words, page);
      const UIDRef story = doc_.StoryOf(frame);
      stories_.push_back(story);
      for (std::int32_t n = 0; data && n < kLinksPerStory; ++n) {
        const std::int64_t link = std::int64_t{page} * kLinksPerStory + n;
        doc_.AddTag(story, n * kWordLength, kWordLength - 1,
                    host::testing::ModeTag(static_cast<std::uint32_t>(link + 1), data(link),
                                           mode == kProductModePricing));
      }
      doc_.AddFrame(PMRect(36, 420, 236, 620), page);
      const UIDRef group = doc_.AddGroup(PMRect(300, 420, 576, 620), page);
      doc_.AddFrameTo(group, PMRect(0, 0, 100, 100));
      doc_.AddFrameTo(group, PMRect(120, 0, 220, 100));
    }
    doc_.Clean();
  }

  IDocument* document() const { return doc_.document(); }
  // The builder, for benchmarks that add items of their own.
  host::testing::DocumentBuilder& builder() { return doc_; }
  const std::vector<UIDRef>& stories() const { return stories_; }

  // The whole document with the callbacks; the walker's result.
  std::int32_t Walk(IFrameCallback* frames, IStoryCallback* stories) const {
    std::uint32_t frameCount = 0;
    std::uint32_t charCount = 0;
    std::int16_t abort = 0;
    return WalkDocument(document(), frames, stories, 0, 0, 0, 0, 0, &frameCount, &charCount, &abort,
                        0);
  }
  std::int32_t WalkIdle() const {
    IdleCallbacks idle;
    return Walk(&idle, &idle);
  }

  static std::vector<std::uint8_t> DefaultData(std::int64_t) { return {1, 2, 3, 4}; }
  static std::u16string Words() {
    std::u16string words;
    for (std::int32_t n = 0; n < kLinksPerStory; ++n) words += u"words ";
    return words;
  }

 private:
  std::int32_t pages_;
  host::testing::DocumentBuilder doc_;
  std::vector<UIDRef> stories_;
};

// Items per second, and the time per item as a counter of its own.
inline void PerItem(benchmark::State& state, const char* counter) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters[counter] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench_support
