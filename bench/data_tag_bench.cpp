// Data tags in one story through the data-tag manager: applying 1,000 and 10,000 adjacent
// tags of four characters each, and stepping through them with GetNextTag, beside reading
// the same story once with GetTextRangeString, the floor that any pass over its text sets.
// The cost per tag over the two sizes shows how each grows with the story: it should stay
// flat.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/text_range_string.h"
#include "walk/tag_descriptor.h"

namespace {

constexpr std::int32_t kTagLength = 4;
// About the size of a link blob with a key and an extraction record.
constexpr std::int32_t kDataSize = 40;

// A session with the plug-in and a document whose story holds tags touching each other.
struct TagSession {
  TagSession() {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    manager = QueryDataTagManager();
    InitTagDescriptor(&tag, 0);
  }

  // A new story of tags x kTagLength characters, without tags.
  InterfacePtr<ITextModel> NewStory(std::int64_t tags) {
    story = doc.AddStory(std::u16string(static_cast<std::size_t>(tags * kTagLength), u'x'));
    doc.Clean();
    session.session().Commands().ClearCommandLog();
    return StoryUtils::GetTextModel(story);
  }

  static void* Data() {
    void* block = NewPtr(kDataSize);
    std::memset(block, 0x5A, kDataSize);
    return block;
  }

  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
  InterfacePtr<IVORADataTagManager> manager;
  tagDataRec tag;
  UIDRef story;
};

void PerTag(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns/tag"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ApplyAdjacentTags(benchmark::State& state) {
  TagSession bench;
  if (!bench.manager) {
    state.SkipWithError("no data-tag manager");
    return;
  }
  const std::int64_t tags = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    InterfacePtr<ITextModel> model = bench.NewStory(tags);
    state.ResumeTiming();
    for (std::int64_t i = 0; i < tags; ++i) {
      if (bench.manager->ApplyTag(model, bench.tag, TagSession::Data(),
                                  static_cast<std::int32_t>(i * kTagLength), kTagLength) != 0) {
        state.SkipWithError("a tag was not applied");
        return;
      }
    }
  }
  PerTag(state);
}
BENCHMARK(BM_ApplyAdjacentTags)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A story with the tags applied once, for the readers.
struct TaggedStory {
  explicit TaggedStory(std::int64_t tags) : tags(tags) {
    model = bench.NewStory(tags);
    for (std::int64_t i = 0; i < tags && bench.manager; ++i) {
      bench.manager->ApplyTag(model, bench.tag, TagSession::Data(),
                              static_cast<std::int32_t>(i * kTagLength), kTagLength);
    }
  }
  TagSession bench;
  std::int64_t tags;
  InterfacePtr<ITextModel> model;
};

void BM_StepThroughTags(benchmark::State& state) {
  TaggedStory story(state.range(0));
  if (!story.bench.manager) {
    state.SkipWithError("no data-tag manager");
    return;
  }
  for (auto _ : state) {
    // From a caret at the story's start the first tag, then from each tag the next.
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int64_t found = 0;
    for (;;) {
      tagDataRec tag;
      void* data = nullptr;
      std::int32_t outStart = -1;
      std::int32_t outLength = -1;
      story.bench.manager->GetNextTag(story.model, &tag, &start, &length, &data, &outStart,
                                      &outLength);
      if (outStart < 0) break;
      DisposePtr(data);
      ++found;
    }
    if (found != story.tags) {
      state.SkipWithError("the steps did not meet every tag");
      return;
    }
  }
  PerTag(state);
}
BENCHMARK(BM_StepThroughTags)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadStoryText(benchmark::State& state) {
  TaggedStory story(state.range(0));
  const TextIterator begin(story.model, 0);
  const TextIterator end(story.model, story.model->TotalLength());
  for (auto _ : state) {
    WideString text;
    GetTextRangeString(begin, end, text);
    benchmark::DoNotOptimize(text);
  }
  PerTag(state);
}
BENCHMARK(BM_ReadStoryText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
