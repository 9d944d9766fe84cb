// The selection suites over large selections, each beside the floor that its own reads set in
// the same run: mode 1 of the link sequences over 1,000 and 10,000 tab-separated rows beside
// building their cell table alone and one read of the text; stepping forward and back through
// 1,000 and 10,000 adjacent tags of one table cell beside the data-tag manager's own stepping
// and one read of the story; and tagging and pulling 1,000 table cells beside reading each
// cell once. The pull runs idle story callbacks, so what is measured is the suite's own work
// per cell (its sequence, tracker and passes), not a data lookup. Each suite visits every
// row, tag or cell once, so the cost per item should stay flat from the small case to the
// large one.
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
#include "core/product_mode.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "links/data_tag_manager.h"
#include "links/link_facade.h"
#include "links/link_record.h"
#include "links/link_sequences.h"
#include "links/selection_suites.h"
#include "links/suite_callbacks.h"
#include "links/text_range_string.h"
#include "walk/tag_descriptor.h"

namespace {

constexpr std::int32_t kFirstStamp = 1;

void SetName(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

dbLinkRec TemplateLink() {
  dbLinkRec link{};
  SetName(link.key, "K");
  SetName(link.extractionRecord, "Rec");
  return link;
}

// The plug-in attached, alerts silent, and the suites' story walks answered by idle
// callbacks.
struct SuiteSession {
  SuiteSession() {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    InitGlobals();
    SetDefaultPrefs(0);
    Globals().productMode = kProductModeVariableData;
    CAlert::SetShowAlerts(false);
    SetSuiteStoryCallbackForTesting(
        [](SuiteWalk, std::uint16_t, std::uint32_t, const PMString&, ConstStr255Param) {
          return std::unique_ptr<IStoryCallback>(new bench_support::IdleCallbacks);
        });
  }
  ~SuiteSession() {
    SetSuiteStoryCallbackForTesting({});
    CAlert::SetShowAlerts(true);
    ResetGlobals();
  }
  static ISelectionManager* Manager() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
  host::testing::TestSession session;
};

// --- Link sequence mode 1 over tab-separated rows ----------------------------------------------

std::u16string Rows(std::int64_t rows) {
  std::u16string text;
  for (std::int64_t n = 0; n < rows; ++n) {
    const std::string row = "KEY" + std::to_string(n) + "\tValue " + std::to_string(n) + "\r";
    text.append(row.begin(), row.end());
  }
  return text;
}

struct RowsDocument {
  explicit RowsDocument(std::int64_t rows) : text(Rows(rows)), story(doc.AddStory(text)) {
    doc.Clean();
    doc.OpenWindow();
  }
  std::int32_t Length() const { return static_cast<std::int32_t>(text.size()); }
  host::testing::DocumentBuilder doc;
  std::u16string text;
  UIDRef story;
};

void BM_SequenceMode1(benchmark::State& state) {
  SuiteSession session;
  const dbLinkRec link = TemplateLink();
  std::unique_ptr<RowsDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document.reset();
    document = std::make_unique<RowsDocument>(state.range(0));
    if (!host::SelectText(SuiteSession::Manager(), document->story, 0, document->Length())) {
      state.SkipWithError("the rows cannot be selected");
      break;
    }
    state.ResumeTiming();
    const std::int16_t err = TextSelectionInsertLinkSequence(
        SuiteSession::Manager(), 0, document->Length(), 0, &link, 0, 1, 1, 0);
    state.PauseTiming();
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(document->story);
    dbLinkRec first{};
    const std::int32_t found = GetNextTextLink(model.get(), 0, 0, &first, nullptr, nullptr);
    if (err != 0 || found != 0) {
      state.SkipWithError("the sequence linked nothing");
      break;
    }
    DisposeHandle(first.auxKeys);
    state.ResumeTiming();
  }
  document.reset();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SequenceRowsTableAlone(benchmark::State& state) {
  SuiteSession session;
  RowsDocument document(state.range(0));
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(document.story);
  for (auto _ : state) {
    CellRangeTable* table = nullptr;
    BuildCellRangeTableFromText(model.get(), 0, document.Length(), &table, 0);
    if (!table || table->rows.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the table is not one row per line");
      FreeCellRangeTable(table);
      break;
    }
    FreeCellRangeTable(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadWholeStory(benchmark::State& state, const UIDRef& story, std::int64_t items) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  for (auto _ : state) {
    WideString text;
    GetTextRangeString(TextIterator(model.get(), 0),
                       TextIterator(model.get(), model->TotalLength()), text);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_SequenceRowsOneRead(benchmark::State& state) {
  SuiteSession session;
  RowsDocument document(state.range(0));
  ReadWholeStory(state, document.story, state.range(0));
}

// --- Stepping through the adjacent tags of one table cell --------------------------------------

// One table of one cell whose characters each carry a tag of their own, touching the next.
struct TaggedCellDocument {
  explicit TaggedCellDocument(std::int64_t tags) {
    story = doc.AddStory(u"T");
    table = doc.AddTable(story, 0, 1, 1, {std::u16string(static_cast<std::size_t>(tags), u'x')});
    cellStart = doc.CellStart(table, 0, 0);
    for (std::int64_t n = 0; n < tags; ++n)
      doc.AddTag(story, cellStart + static_cast<TextIndex>(n), 1,
                 static_cast<std::uint32_t>(kFirstStamp + n), {1});
    doc.Clean();
    doc.OpenWindow();
    cellEnd = cellStart + static_cast<TextIndex>(tags);
  }
  host::testing::DocumentBuilder doc;
  UIDRef story;
  UIDRef table;
  TextIndex cellStart = 0;
  TextIndex cellEnd = 0;
};

// Steps from one end of the cell to the other, one tag a step; answers the tags found.
template <class Step>
std::int64_t StepThrough(TextIndex from, bool forward, Step step) {
  std::int64_t found = 0;
  std::int32_t at = from;
  for (;;) {
    std::int32_t outStart = -1;
    std::int32_t outLength = -1;
    void* data = nullptr;
    step(at, &data, outStart, outLength);
    if (!data) break;
    DisposePtr(data);
    ++found;
    at = forward ? outStart + outLength : outStart;
  }
  return found;
}

void RunCellSteps(benchmark::State& state, bool forward) {
  SuiteSession session;
  TaggedCellDocument document(state.range(0));
  host::SelectTableArea(SuiteSession::Manager(), document.table, GridArea(0, 0, 1, 1));
  InterfacePtr<IVORASuiteTable> suite(static_cast<IVORASuiteTable*>(
      SuiteSession::Manager()->QueryIntegratorSuite(IVORASuiteTable::kDefaultIID)));
  if (!suite) {
    state.SkipWithError("no table suite");
    return;
  }
  for (auto _ : state) {
    const std::int64_t found = StepThrough(
        forward ? document.cellStart : document.cellEnd, forward,
        [&](std::int32_t at, void** data, std::int32_t& outStart, std::int32_t& outLength) {
          tagDataRec tag;
          unsigned char* bytes = nullptr;
          if (forward)
            suite->GetCellDataTag(tag, at, 0, 0, &bytes, outStart, outLength);
          else
            suite->GetOtherCellDataTag(tag, at, 0, 0, &bytes, outStart, outLength);
          *data = bytes;
        });
    if (found != state.range(0)) {
      state.SkipWithError("not every tag was stepped to");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CellDataTagForward(benchmark::State& state) {
  RunCellSteps(state, true);
}
void BM_OtherCellDataTagBackward(benchmark::State& state) {
  RunCellSteps(state, false);
}

void BM_ManagerNextTag(benchmark::State& state) {
  SuiteSession session;
  TaggedCellDocument document(state.range(0));
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(document.story);
  if (!manager) {
    state.SkipWithError("no data-tag manager");
    return;
  }
  for (auto _ : state) {
    const std::int64_t found = StepThrough(
        document.cellStart, true,
        [&](std::int32_t at, void** data, std::int32_t& outStart, std::int32_t& outLength) {
          tagDataRec tag;
          std::int32_t start = at;
          std::int32_t length = 0;
          manager->GetNextTag(model.get(), &tag, &start, &length, data, &outStart, &outLength);
        });
    if (found != state.range(0)) {
      state.SkipWithError("not every tag was stepped to");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TaggedStoryOneRead(benchmark::State& state) {
  SuiteSession session;
  TaggedCellDocument document(state.range(0));
  ReadWholeStory(state, document.story, state.range(0));
}

// --- Tagging and pulling table cells -----------------------------------------------------------

constexpr std::int32_t kCellLength = 12;

struct CellsDocument {
  explicit CellsDocument(std::int32_t cells) : area(0, 0, cells, 1) {
    story = doc.AddStory(u"T");
    std::vector<std::u16string> texts;
    for (std::int32_t n = 0; n < cells; ++n) {
      std::string text = "Cell " + std::to_string(n);
      text.resize(kCellLength, '.');
      texts.emplace_back(text.begin(), text.end());
    }
    table = doc.AddTable(story, 0, cells, 1, texts);
    for (std::int32_t n = 0; n < cells; ++n) starts.push_back(doc.CellStart(table, n, 0));
    doc.Clean();
    doc.OpenWindow();
    host::SelectTableArea(SuiteSession::Manager(), table, area);
  }
  host::testing::DocumentBuilder doc;
  UIDRef story;
  UIDRef table;
  GridArea area;
  std::vector<TextIndex> starts;
};

enum class CellPass { kInsertLink, kPull };

void RunCells(benchmark::State& state, CellPass pass) {
  SuiteSession session;
  const dbLinkRec link = TemplateLink();
  const auto cells = static_cast<std::int32_t>(state.range(0));
  std::unique_ptr<CellsDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document.reset();
    document = std::make_unique<CellsDocument>(cells);
    state.ResumeTiming();
    std::int16_t err = 0;
    if (pass == CellPass::kInsertLink) {
      std::int32_t outStart = -1;
      std::int32_t outLength = -1;
      err = TableSelectionInsertLink(SuiteSession::Manager(), document->area, 0, &link, outStart,
                                     outLength, 0);
    } else {
      err = TableSelectionPull(SuiteSession::Manager(), document->area, 0, 0);
    }
    if (err != 0) {
      state.SkipWithError("the suite failed");
      break;
    }
  }
  document.reset();
  state.SetItemsProcessed(state.iterations() * cells);
}

void BM_TableInsertLink(benchmark::State& state) {
  RunCells(state, CellPass::kInsertLink);
}
void BM_TablePull(benchmark::State& state) {
  RunCells(state, CellPass::kPull);
}

void BM_TableReadEachCell(benchmark::State& state) {
  SuiteSession session;
  CellsDocument document(static_cast<std::int32_t>(state.range(0)));
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(document.story);
  for (auto _ : state) {
    for (const TextIndex start : document.starts) {
      WideString text;
      GetTextRangeString(TextIterator(model.get(), start),
                         TextIterator(model.get(), start + kCellLength), text);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SequenceMode1)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceRowsTableAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceRowsOneRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellDataTagForward)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtherCellDataTagBackward)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerNextTag)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedStoryOneRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableInsertLink)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablePull)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReadEachCell)->Arg(1000)->Unit(benchmark::kMillisecond);
