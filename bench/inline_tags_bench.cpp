// Inline data tags in one story: ApplyInlineTags turning 1,000 and 10,000 tags of the
// short form into data tags, and the parser alone over the same text, beside one plain pass
// over that text with GetTextRangeString, the floor that any pass over it sets. The cost
// per tag over the two sizes shows how each grows with the story: each of ApplyInlineTags'
// edits (two deletions a tag) touches only the block of character runs around it in the
// host's text store, so its cost per tag should stay near flat, as the parser's does.
//
// Then a document of 2,500, 5,000 and 10,000 tags, 100 in the story of each page: every
// story's tags applied, beside the walk of the same document with idle callbacks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/linked_pages.h"
#include "core/plugin_entry.h"
#include "host/command/command_processor.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "links/inline_tags.h"
#include "links/text_range_string.h"

namespace {

// n tags, each with its own key, between words of plain text.
std::u16string TaggedText(std::int64_t tags) {
  std::u16string text;
  for (std::int64_t i = 0; i < tags; ++i) {
    text += u"Price <!$K";
    for (char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
    text += u"; Rec; Rule: 12.95> each. ";
  }
  return text;
}

struct TagStorySession {
  TagStorySession() {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
  }
  InterfacePtr<ITextModel> NewStory(std::int64_t tags) {
    const UIDRef story = doc.AddStory(TaggedText(tags));
    doc.Clean();
    session.session().Commands().ClearCommandLog();
    return StoryUtils::GetTextModel(story);
  }
  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
};

void PerTag(benchmark::State& state) {
  bench_support::PerItem(state, "ns/tag");
}

void BM_ApplyInlineTags(benchmark::State& state) {
  TagStorySession bench;
  const std::int64_t tags = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    InterfacePtr<ITextModel> model = bench.NewStory(tags);
    const std::int32_t before = model->TotalLength();
    state.ResumeTiming();
    if (ApplyInlineTags(model.get(), 0, model->TotalLength() - 1) != 0 ||
        model->TotalLength() >= before) {
      state.SkipWithError("the tags were not applied");
      return;
    }
  }
  PerTag(state);
}
BENCHMARK(BM_ApplyInlineTags)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseInlineTags(benchmark::State& state) {
  // The records come from the session's memory service.
  host::testing::TestSession session;
  const std::u16string text = TaggedText(state.range(0));
  for (auto _ : state) {
    std::int16_t status = 0;
    InlineTagRec* first =
        ParseInlineTags(static_cast<std::uint32_t>(text.size()), text.data(), &status);
    if (status != 0 || !first) {
      state.SkipWithError("the tags were not parsed");
      return;
    }
    benchmark::DoNotOptimize(first);
    FreeInlineTags(first);
  }
  PerTag(state);
}
BENCHMARK(BM_ParseInlineTags)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainPassOverTaggedText(benchmark::State& state) {
  TagStorySession bench;
  InterfacePtr<ITextModel> model = bench.NewStory(state.range(0));
  const TextIterator begin(model.get(), 0);
  const TextIterator end(model.get(), model->TotalLength());
  for (auto _ : state) {
    WideString text;
    GetTextRangeString(begin, end, text);
    benchmark::DoNotOptimize(text);
  }
  PerTag(state);
}
BENCHMARK(BM_PlainPassOverTaggedText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ApplyInlineTagsOverPages(benchmark::State& state) {
  TagStorySession bench;
  const std::u16string words = TaggedText(bench_support::kLinksPerStory);
  // The previous iteration's document goes while the timer stands.
  std::unique_ptr<bench_support::LinkedPages> pages;
  for (auto _ : state) {
    state.PauseTiming();
    pages.reset();
    pages = std::make_unique<bench_support::LinkedPages>(state.range(0), nullptr, words);
    state.ResumeTiming();
    for (const UIDRef& story : pages->stories()) {
      InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
      if (ApplyInlineTags(model.get(), 0, model->TotalLength() - 1) != 0) {
        state.SkipWithError("the tags were not applied");
        return;
      }
    }
  }
  PerTag(state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ApplyInlineTagsOverPages)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_InlineTagPagesIdleWalk(benchmark::State& state) {
  TagStorySession bench;
  const bench_support::LinkedPages pages(state.range(0), nullptr,
                                         TaggedText(bench_support::kLinksPerStory));
  for (auto _ : state) benchmark::DoNotOptimize(pages.WalkIdle());
  PerTag(state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InlineTagPagesIdleWalk)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
