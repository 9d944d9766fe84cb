// The text pull, each link keyed to one of 100 records of an indexed comma-separated file:
// over one story of 1,000 and 10,000 links, beside the same pull with writing off (every
// link resolved, fetched and decorated, no text changed) and a walk of the same story by a
// callback that takes every link and leaves it alone, the floor that the run walk sets; and
// through the document walker over a document of 2,500, 5,000 and 10,000 links (one story of
// 100 links a page), beside the walk of that document with idle callbacks. The cost per link
// over the sizes shows whether the pull grows faster than the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "bench/bench_support.h"
#include "bench/linked_pages.h"
#include "core/engine_globals.h"
#include "core/folders.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/index_file.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "platform/files.h"
#include "walk/pull_story_callback.h"

namespace {

constexpr std::int64_t kRecords = 100;

void SetName(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

// The flattened link of link n: the extraction record Name, the key of record n % kRecords.
std::vector<std::uint8_t> KeyedLink(std::int64_t n) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  SetName(link.extractionRecord, "Name");
  SetName(link.key, "K" + std::to_string(n % kRecords + 1));
  void* blob = nullptr;
  FlattenLinkRecord(&link, &blob, 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> data(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return data;
}

// A session with the plug-in, a definition of the fields Key and Name over an indexed data
// file of kRecords records, and a story of links "K1", "K2", ... separated by blanks (none
// when `links` is 0).
struct PullSession {
  explicit PullSession(std::int64_t links) {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    InitGlobals();
    SetDefaultPrefs(0);
    Prefs().verifyDataFile = 0;
    Prefs().alwaysUseDocumentDef = 0;
    for (auto& set : Prefs().substitutionTexts)
      for (auto& entry : set.entries) entry.enabled = 0;
    AllocIndexHeaderBuffer(0);
    std::error_code ec;
    platform::CreateFolders("C:\\data", ec);

    DDF* ddf = nullptr;
    NewDDF(reinterpret_cast<ConstStr255Param>("\x12Record Definitions"), &ManagerDDFList(), &ddf,
           0);
    DefinitionNode* node = nullptr;
    const auto empty = reinterpret_cast<ConstStr255Param>("\x00");
    CreateRecordDefinition(ddf, reinterpret_cast<ConstStr255Param>("\x05Links"),
                           reinterpret_cast<ConstStr255Param>("\x03SIG"), empty, empty, empty,
                           empty, &node, 0);
    definition = node->definition;
    RecordDefinitionBody& body = definition->body;
    InsertFieldInOrder(&body, 1, reinterpret_cast<ConstStr255Param>("\x03Key"));
    InsertFieldInOrder(&body, 2, reinterpret_cast<ConstStr255Param>("\x04Name"));
    SetName(body.keyField, "Key");
    body.fileType = kFileTypeComma;
    body.osType = kOsTypeCRLF;
    body.dataType = kDataTypePlatform;
    ExtractionRecord* name = nullptr;
    NewExtractionRecord(ddf, reinterpret_cast<ConstStr255Param>("\x04Name"), &name, 0);
    SetName(name->field, "Name");
    InsertExtractionRecordInOrder(definition, name);
    SetCurrentDbDefName(reinterpret_cast<ConstStr255Param>("\x05Links"));
    SetCurrentRecordDefinition(definition);

    std::string data;
    for (std::int64_t n = 1; n <= kRecords; ++n)
      data += "K" + std::to_string(n) + ",Name " + std::to_string(n) + "\r\n";
    bench_support::PutOnDriveC(session, "links.txt", data);
    std::int16_t state = 0;
    Str255 message = {};
    OpenDataSource(definition, 0, 0, 0, &source, &state, nullptr, message, 0, "C:\\links.txt");

    std::u16string text;
    for (std::int64_t n = 0; n < links; ++n) text += u"xxxxxx ";
    if (links > 0) story = doc.AddStory(text);
    for (std::int64_t n = 0; n < links; ++n)
      doc.AddTag(story, static_cast<TextIndex>(n * 7), 6, static_cast<std::uint32_t>(n + 1),
                 KeyedLink(n));
    doc.Clean();
    Globals().pullDataSwitch = 1;
    Globals().pullKind = 1;
  }
  ~PullSession() {
    ShutdownDataSources(0);
    ClearTransTables();
    SetCurrentRecordDefinition(nullptr);
    DisposeDDFs(0);
    ResetGlobals();
  }

  // Walks the whole story with the callback; the links' count when it went through.
  std::int32_t Walk(IStoryCallback& callback) {
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    std::int32_t start = 0;
    std::int32_t length = model->TotalLength() - 1;
    std::int16_t abort = 0;
    return callback.ProcessStory(model.get(), &start, &length, nullptr, &abort);
  }

  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
  RecordDefinition* definition = nullptr;
  OpenSourceRecord* source = nullptr;
  UIDRef story;
};

void PerLink(benchmark::State& state) {
  bench_support::PerItem(state, "ns/link");
}

void BM_PullStory(benchmark::State& state) {
  PullSession bench(state.range(0));
  if (!bench.source) {
    state.SkipWithError("the data source did not open");
    return;
  }
  for (auto _ : state) {
    VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, bench.definition,
                               bench.source, 0, nullptr, 0);
    if (pull.GetStatus() != 0 || bench.Walk(pull) != 0 || Globals().errorWord != 0) {
      state.SkipWithError("the pull failed");
      return;
    }
  }
  PerLink(state);
}
BENCHMARK(BM_PullStory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Resolved, fetched and decorated; no text written.
void BM_PullStoryWithoutWriting(benchmark::State& state) {
  PullSession bench(state.range(0));
  Globals().pullDataSwitch = 0;
  for (auto _ : state) {
    VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, bench.definition,
                               bench.source, 0, nullptr, 0);
    bench.Walk(pull);
  }
  PerLink(state);
}
BENCHMARK(BM_PullStoryWithoutWriting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IdleWalk(benchmark::State& state) {
  PullSession bench(state.range(0));
  for (auto _ : state) {
    bench_support::LinkWalkCallback idle;
    bench.Walk(idle);
    if (idle.links != state.range(0)) {
      state.SkipWithError("the walk did not meet every link");
      return;
    }
  }
  PerLink(state);
}
BENCHMARK(BM_IdleWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The document of `links` links, pulled through the document walker.
void BM_PullDocument(benchmark::State& state) {
  PullSession bench(0);
  const bench_support::LinkedPages pages(state.range(0), KeyedLink);
  for (auto _ : state) {
    VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, bench.definition,
                               bench.source, 0, nullptr, 0);
    if (pull.GetStatus() != 0 || pages.Walk(nullptr, &pull) != 0 || Globals().errorWord != 0) {
      state.SkipWithError("the pull failed");
      return;
    }
  }
  PerLink(state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PullDocument)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same document walked with idle callbacks.
void BM_PullDocumentIdleWalk(benchmark::State& state) {
  PullSession bench(0);
  const bench_support::LinkedPages pages(state.range(0), KeyedLink);
  for (auto _ : state) benchmark::DoNotOptimize(pages.WalkIdle());
  PerLink(state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PullDocumentIdleWalk)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
