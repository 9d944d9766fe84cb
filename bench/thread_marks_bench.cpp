// Marking the threads of a document of 125, 250 and 500 pages (on each page a thread of
// three frames and a single frame), beside one walk over the same page items, the floor the
// marking's own removal walk sets. Both grow with the items; the marking adds, per frame,
// a look along its story's frame list (whose length is the thread's) and one chunk written.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/thread_marks.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "walk/document_walker.h"
#include "walk/threaded_frames_callback.h"

namespace {

class ThreadedPages {
 public:
  explicit ThreadedPages(std::int32_t pages) : doc_(pages) {
    for (std::int32_t page = 0; page < pages; ++page) {
      UIDRef last = doc_.AddTextFrame(PMRect(36, 36, 236, 56), u"one\rtwo\rthree", page);
      for (int n = 1; n < 3; ++n) {
        const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36 + 40 * n, 236, 56 + 40 * n), {}, page);
        doc_.Thread(last, frame);
        last = frame;
      }
      doc_.AddTextFrame(PMRect(36, 200, 236, 220), u"alone", page);
    }
    doc_.Clean();
  }
  host::testing::DocumentBuilder& Doc() { return doc_; }

 private:
  host::testing::DocumentBuilder doc_;
};

void BM_MarkThreadedFrames(benchmark::State& state) {
  host::testing::TestSession session;
  ThreadedPages pages(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) VORAMarkThreadedFrames(pages.Doc().document());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MarkThreadedFrames)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_WalkDocument(benchmark::State& state) {
  host::testing::TestSession session;
  ThreadedPages pages(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    UIDList found(pages.Doc().database());
    VORAThreadedTextFramesCallback collect(&found, 0, 0, PMString());
    WalkDocument(pages.Doc().document(), &collect, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                 nullptr, 0);
    benchmark::DoNotOptimize(found.Length());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkDocument)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
