// Evaluating 250 to 1,000 collected action frames (four to a page, every other one empty)
// and marking their pages, beside reading the text each frame shows once, the floor the
// evaluation's own reads set. The read grows linearly with the frames; the evaluation adds,
// per frame, the page lookup of its item (through the host's object lookups, which grow
// slowly with the document) and a search of the page table (as long as the pages met so
// far), so it grows a little faster than the frames: about two to two and a half times the
// read at 1,000 frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/action_frames.h"
#include "links/text_range_string.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

constexpr std::int32_t kFramesPerPage = 4;

constexpr std::int32_t PagesFor(std::int32_t frames) {
  return (frames + kFramesPerPage - 1) / kFramesPerPage;
}

class FramePages {
 public:
  explicit FramePages(std::int32_t frames) : doc_(PagesFor(frames)) {
    ActionFrameAttrRec rule;
    rule.status = kRuleRecordValid;
    rule.critList = {RuleItem{1, PMString(), 0}};
    rule.actionList = {RuleItem{1, PMString(), 0}};
    for (std::int32_t n = 0; n < frames; ++n) {
      const PMReal top = 36 + 120 * (n % kFramesPerPage);
      const UIDRef frame =
          doc_.AddTextFrame(PMRect(36, top, 336, top + 100), n % 2 ? u"Article\tblue, large" : u"",
                            n / kFramesPerPage);
      entries_.push_back(ActionFrameEntry{frame, rule});
    }
    doc_.Clean();
    const std::int32_t pages = PagesFor(frames);
    VORAAllocPageMap(0);
    RunState& run = GetRunState();
    DisposePtr(run.pageIndex);
    run.pageIndex = static_cast<PageIndexEntry*>(
        NewPtrClear(pages * static_cast<std::int32_t>(sizeof(PageIndexEntry))));
    for (std::int32_t p = 0; p < pages; ++p)
      run.pageIndex[run.pageIndexCount++] = PageIndexEntry{p, 0, 0, 0, 0};
  }
  ~FramePages() {
    VORAFreePageMap(0);
    GetRunState() = RunState{};
  }
  host::testing::DocumentBuilder& Doc() { return doc_; }
  const std::vector<ActionFrameEntry>& Entries() const { return entries_; }

 private:
  host::testing::DocumentBuilder doc_;
  std::vector<ActionFrameEntry> entries_;
};

void BM_RunActionFrames(benchmark::State& state) {
  host::testing::TestSession session;
  FramePages pages(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ActionFrameList() = pages.Entries();
    state.ResumeTiming();
    if (RunActionFrames(pages.Doc().Root()) != 0) {
      state.SkipWithError("the evaluation failed");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RunActionFrames)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ReadFrameTexts(benchmark::State& state) {
  host::testing::TestSession session;
  FramePages pages(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    std::int32_t characters = 0;
    for (const ActionFrameEntry& entry : pages.Entries()) {
      InterfacePtr<IMultiColumnTextFrame> frame =
          InstantiateUID<IMultiColumnTextFrame>(pages.Doc().ColumnsOf(entry.item));
      InterfacePtr<ITextModel> model(frame->QueryTextModel());
      WideString text;
      GetTextRangeString(TextIterator(model.get(), frame->TextStart()),
                         TextIterator(model.get(), frame->TextStart() + frame->TextSpan()), text);
      characters += text.CharCount();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadFrameTexts)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
