// Composing a story threaded through frames: 250,000, 500,000 and 1,000,000 characters
// through 125, 250 and 500 frames (about 2,000 characters a frame), each composed whole
// (every line's height changes), and again after an edit at the story's start, beside one
// pass over the story's text, the floor any composition sets. The whole composition grows
// with the text; the one after an edit only with the lines the edit reaches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/story_model.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"

namespace {

// A story of the characters threaded through a frame per 2,000 of them.
class ThreadedStory {
 public:
  explicit ThreadedStory(std::int64_t characters) : doc_(1) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(characters));
    for (std::int64_t n = 0; static_cast<std::int64_t>(text.size()) < characters - 1; ++n)
      text += n % 10 == 9 ? u"lorem ipsum dolor sit amet\r" : u"lorem ipsum dolor sit amet ";
    text.resize(static_cast<std::size_t>(characters - 1));
    const std::int64_t frames = characters / 2000;
    UIDRef last = doc_.AddTextFrame(PMRect(0, 0, 300, 700), text);
    story_ = doc_.StoryOf(last);
    for (std::int64_t n = 1; n < frames; ++n) {
      const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 300, 700));
      doc_.Thread(last, frame);
      last = frame;
    }
    frames_ = InstantiateUID<IFrameList>(story_);
    doc_.Clean();
  }

  IFrameList* Frames() const { return frames_.get(); }
  const UIDRef& Story() const { return story_; }
  host::testing::DocumentBuilder& Doc() { return doc_; }

 private:
  host::testing::DocumentBuilder doc_;
  UIDRef story_;
  InterfacePtr<IFrameList> frames_;
};

void BM_ComposeWholeStory(benchmark::State& state) {
  host::testing::TestSession session;
  ThreadedStory story(state.range(0));
  const std::int32_t length = StoryUtils::GetTextModel(story.Story())->TotalLength();
  bool taller = false;
  for (auto _ : state) {
    // A new leading for every character: no line stays where it was.
    taller = !taller;
    story.Doc().ApplyRealNumber(story.Story(), 0, length, kTextAttrLeadingBoss,
                                taller ? 14.5 : 14.4);
    benchmark::DoNotOptimize(story.Frames()->GetComposedEnd());
  }
  state.counters["frames"] = story.Frames()->GetFrameCount();
}
BENCHMARK(BM_ComposeWholeStory)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_RecomposeAfterAnEditAtTheStart(benchmark::State& state) {
  host::testing::TestSession session;
  ThreadedStory story(state.range(0));
  benchmark::DoNotOptimize(story.Frames()->GetComposedEnd());
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story.Story());
  bool inserted = false;
  for (auto _ : state) {
    // A word in and out of the first line: the lines after it reflow until they meet
    // their old starts.
    inserted = !inserted;
    if (inserted) {
      story.Doc().InsertText(story.Story(), 0, u"new ");
    } else {
      host::StoryModel::Of(story.Story())->Delete(0, 4);
    }
    benchmark::DoNotOptimize(story.Frames()->GetComposedEnd());
  }
}
BENCHMARK(BM_RecomposeAfterAnEditAtTheStart)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_OnePassOverTheText(benchmark::State& state) {
  host::testing::TestSession session;
  ThreadedStory story(state.range(0));
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story.Story());
  for (auto _ : state) {
    std::int64_t spaces = 0;
    for (char16_t c : model->GetText()) spaces += c == u' ';
    benchmark::DoNotOptimize(spaces);
  }
}
BENCHMARK(BM_OnePassOverTheText)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
