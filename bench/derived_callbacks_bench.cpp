// Proof, optimize and key change over documents of 1,000 and 10,000 text links (one page per
// 100 linked words) and 100 and 1,000 linked text frames (ten per page), each beside a walk
// of the same document with idle callbacks in the same run: the floor that the walk itself
// sets. Proof and optimize change the text they walk, so each iteration walks a fresh
// document, built outside the timing. Every callback corrects the walked range in place, so
// the cost per link should stay flat from the small document to the large one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/linked_pages.h"
#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "walk/document_walker.h"
#include "walk/key_change_callbacks.h"
#include "walk/proof_callbacks.h"

namespace {

constexpr std::int32_t kFramesPerPage = 10;

void SetName(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

std::vector<std::uint8_t> LinkBytes(std::int64_t n) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  SetName(link.key, std::to_string(n + 1));
  SetName(link.extractionRecord, "Name");
  void* blob = nullptr;
  FlattenLinkRecord(&link, &blob, 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

// The plug-in and a definition in force with the extraction record Name.
struct DefinitionSession {
  DefinitionSession() {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    InitGlobals();
    SetDefaultPrefs(0);
    DDF* ddf = nullptr;
    NewDDF(reinterpret_cast<ConstStr255Param>("\x12Record Definitions"), &ManagerDDFList(), &ddf,
           0);
    DefinitionNode* node = nullptr;
    const auto empty = reinterpret_cast<ConstStr255Param>("\x00");
    CreateRecordDefinition(ddf, reinterpret_cast<ConstStr255Param>("\x05Links"),
                           reinterpret_cast<ConstStr255Param>("\x03SIG"), empty, empty, empty,
                           empty, &node, 0);
    RecordDefinition* definition = node->definition;
    InsertFieldInOrder(&definition->body, 1, reinterpret_cast<ConstStr255Param>("\x03Key"));
    InsertFieldInOrder(&definition->body, 2, reinterpret_cast<ConstStr255Param>("\x04Name"));
    ExtractionRecord* name = nullptr;
    NewExtractionRecord(ddf, reinterpret_cast<ConstStr255Param>("\x04Name"), &name, 0);
    SetName(name->field, "Name");
    InsertExtractionRecordInOrder(definition, name);
    SetCurrentDbDefName(reinterpret_cast<ConstStr255Param>("\x05Links"));
    SetCurrentRecordDefinition(definition);
  }
  ~DefinitionSession() {
    SetCurrentRecordDefinition(nullptr);
    DisposeDDFs(0);
    ResetGlobals();
  }
  host::testing::TestSession session;
};

// The linked pages with ten linked text frames on each page.
struct LinkedDocument {
  explicit LinkedDocument(std::int64_t links) : pages(links, LinkBytes) {
    host::testing::DocumentBuilder& doc = pages.builder();
    const std::int64_t frames = links / bench_support::kLinksPerStory * kFramesPerPage;
    for (std::int64_t n = 0; n < frames; ++n) {
      const auto page = static_cast<std::int32_t>(n / kFramesPerPage);
      const PMReal top = 640 + static_cast<double>(n % kFramesPerPage) * 12;
      const UIDRef frame = doc.AddTextFrame(PMRect(36, top, 236, top + 10), u"Frame text", page);
      doc.SetItemSlug(frame, {{kSlugTagLinkBlob, LinkBytes(n)}});
    }
    doc.Clean();
  }
  bench_support::LinkedPages pages;
};

enum class Pass { kProof, kOptimize, kKeyChange };

void RunPass(benchmark::State& state, Pass pass) {
  DefinitionSession session;
  std::unique_ptr<LinkedDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document.reset();
    document = std::make_unique<LinkedDocument>(state.range(0));
    state.ResumeTiming();
    std::unique_ptr<IFrameCallback> frames;
    std::unique_ptr<IStoryCallback> stories;
    switch (pass) {
      case Pass::kProof:
        frames = std::make_unique<VORAProofFrameCallback>(0, 0, PMString(), kFrameKindAllFrames);
        stories = std::make_unique<VORAProofStoryCallback>(0, 0, PMString());
        break;
      case Pass::kOptimize:
        frames =
            std::make_unique<VORAOptimizeTextFrameCallback>(0, 0, PMString(), kFrameKindAllFrames);
        stories = std::make_unique<VORAOptimizeStoryCallback>(0, 0, PMString());
        break;
      case Pass::kKeyChange: {
        auto keyFrames = std::make_unique<VORAChangeKeysFrameCallback>(0, 0, PMString());
        auto keyStories = std::make_unique<VORAChangeKeysTextCallback>(0, 0, PMString());
        keyFrames->SetNewKey(
            reinterpret_cast<ConstStr255Param>("\x02"
                                               "42"));
        keyStories->SetNewKey(
            reinterpret_cast<ConstStr255Param>("\x02"
                                               "42"));
        frames = std::move(keyFrames);
        stories = std::move(keyStories);
        break;
      }
    }
    if (frames->GetStatus() != 0 || stories->GetStatus() != 0) {
      state.SkipWithError("the callbacks could not be built");
      return;
    }
    benchmark::DoNotOptimize(document->pages.Walk(frames.get(), stories.get()));
  }
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}

void BM_ProofPass(benchmark::State& state) {
  RunPass(state, Pass::kProof);
}
void BM_OptimizePass(benchmark::State& state) {
  RunPass(state, Pass::kOptimize);
}
void BM_KeyChangePass(benchmark::State& state) {
  RunPass(state, Pass::kKeyChange);
}
void BM_IdleWalkOfTheSameDocument(benchmark::State& state) {
  DefinitionSession session;
  const LinkedDocument document(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(document.pages.WalkIdle());
  bench_support::PerItem(state, "ns/link");
  state.SetComplexityN(state.range(0));
}

#define DERIVED_PASS_BENCHMARK(name) \
  BENCHMARK(name)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity()
DERIVED_PASS_BENCHMARK(BM_IdleWalkOfTheSameDocument);
DERIVED_PASS_BENCHMARK(BM_ProofPass);
DERIVED_PASS_BENCHMARK(BM_OptimizePass);
DERIVED_PASS_BENCHMARK(BM_KeyChangePass);

}  // namespace
