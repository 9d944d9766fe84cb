// A variable table's rule over 2,500 to 10,000 rows of two cells: with every other row blank
// (one deletion per blank row, half the rows) and with no blank row (every cell tested,
// nothing deleted), beside reading every cell's text once through its thread, the floor any
// test of the cells sets. The rule without deletions grows with the rows, a little above the
// floor; each deletion takes its rows' text out of the one story and moves what follows, so
// the rule with deletions grows with the deletions times the story's length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/plugin_entry.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/data_tag_table_attr.h"
#include "links/rule_records.h"
#include "links/text_range_string.h"
#include "links/var_table_rules.h"

namespace {

// A story holding one table of the rows, two cells each, whose rule deletes blank rows.
class RuleTable {
 public:
  RuleTable(std::int64_t rows, bool blankRows) : doc_(1) {
    std::string error;
    session_.session().PlugIns().Attach(GetPlugIn(), error);
    story_ = doc_.AddStory(u"Prices");
    std::vector<std::u16string> cells;
    for (std::int64_t row = 0; row < rows; ++row) {
      const bool blank = blankRows && row % 2 == 1;
      cells.push_back(blank ? u"" : u"Article " + Number(row));
      cells.push_back(blank ? u" " : Number(row % 1000) + u".95");
    }
    table_ = doc_.AddTable(story_, 0, static_cast<std::int32_t>(rows), 2, cells);
    InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table_);
    VarTableAttrRec record;
    record.critList.push_back(RuleItem{1, PMString(), 0});
    record.actionList.push_back(RuleItem{4, PMString(), 0});
    SetVarTableAttrRec(model, &record);
    doc_.Clean();
  }

  const UIDRef& Story() const { return story_; }
  const UIDRef& Table() const { return table_; }
  IDataBase* Database() const { return doc_.database(); }

 private:
  static std::u16string Number(std::int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
  UIDRef story_;
  UIDRef table_;
};

void RunRules(benchmark::State& state, bool blankRows) {
  RuleTable table(state.range(0), blankRows);
  for (auto _ : state) {
    {
      CmdUtils::SequenceContext sequence;
      InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(table.Story());
      benchmark::DoNotOptimize(RunVarTableRules(model));
    }
    state.PauseTiming();
    if (table.Database()->CanUndo()) table.Database()->Undo();
    table.Database()->ClearUndoHistory();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RulesDeletingEveryOtherRow(benchmark::State& state) {
  RunRules(state, true);
}
BENCHMARK(BM_RulesDeletingEveryOtherRow)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_RulesWithoutBlankRows(benchmark::State& state) {
  RunRules(state, false);
}
BENCHMARK(BM_RulesWithoutBlankRows)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_ReadEveryCellOnce(benchmark::State& state) {
  RuleTable table(state.range(0), true);
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table.Table());
  InterfacePtr<ITextStoryThreadDict> threads(model, IID_ITEXTSTORYTHREADDICT);
  InterfacePtr<ITextModel> story = StoryUtils::GetTextModel(table.Story());
  for (auto _ : state) {
    std::int64_t characters = 0;
    for (TableCellReverseIterator cell(model); !cell.AtEnd(); ++cell) {
      InterfacePtr<ITextStoryThread> thread(threads->QueryThread(*cell));
      const TextIndex start = thread->GetTextStart();
      WideString text;
      GetTextRangeString(TextIterator(story, start),
                         TextIterator(story, start + thread->GetTextSpan()), text);
      characters += text.CharCount();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEveryCellOnce)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
