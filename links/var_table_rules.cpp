/*
 * Deletes table rows whose cells meet a rule stored with the table. RunVarTableRules lists a
 * story's tables and hands each to ApplyVarTableRule, which reads the rule and has
 * EvaluateTableRows walk the cells from the last to the first. The cell tests only update flags in
 * a RowWalk; a row is judged once the walk has left it, and neighbouring selected rows are joined
 * into one run. The bottom-up order matters: a deletion touches only rows below the current one,
 * so the row numbers still to be visited stay valid.
 */
#include "links/var_table_rules.h"

#include <vector>

#include "core/pstring.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/text_range_string.h"

namespace {

constexpr std::int32_t kNoRow = -1;

// Where the walk over a table's rows stands.
struct RowWalk {
  // allMet starts at 1 and can only be cleared by a cell, anyMet starts at 0 and can only be set,
  // so both must be reset for each new row. allMode is left alone there, since the criteria set it
  // again at every cell.
  std::uint16_t allMet = 1;
  std::uint16_t anyMet = 0;
  std::uint16_t allMode = 0;
  std::int32_t currentRow = kNoRow;
  std::int32_t runFirst = kNoRow;
  std::int32_t runLast = kNoRow;

  bool RowSelected() const { return allMode == 1 ? allMet == 1 : anyMet == 1; }
  // The walk goes upwards: the first row joined is the run's last.
  void JoinRun() {
    if (runLast == kNoRow) runLast = currentRow;
    runFirst = currentRow;
  }
  void CloseRun() { runFirst = runLast = kNoRow; }
};

bool IsBlank(const WideString& text) {
  for (char16_t c : text.Text()) {
    if (!IsWhiteSpaceChar(c)) return false;
  }
  return true;
}

}  // namespace

std::int32_t RunVarTableRules(ITextModel* model) {
  const UIDRef story = ::GetUIDRef(model);
  if (!story.IsValid()) return 1;
  IDataBase* database = story.GetDataBase();
  // The tables are gathered before any rule runs, so a deletion cannot disturb the walk through
  // the hierarchy, and a broken hierarchy answers 1 with no table changed.
  std::vector<UID> tables;
  for (UID item = story.GetUID(); item != kInvalidUID;) {
    InterfacePtr<ITextStoryThreadDictHier> hierarchy =
        InstantiateUID<ITextStoryThreadDictHier>(UIDRef(database, item));
    if (!hierarchy) return 1;
    if (InterfacePtr<ITableModel> table(hierarchy, IID_ITABLEMODEL); table) tables.push_back(item);
    item = hierarchy->NextUID();
  }
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
    if (const std::int32_t result = ApplyVarTableRule(UIDRef(database, *it))) return result;
  }
  return 0;
}

std::int32_t ApplyVarTableRule(const UIDRef& table) {
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  if (!model) return 1;
  VarTableAttrRec record;
  if (const std::int32_t result = GetVarTableAttrRec(model, &record)) return result;
  if (record.status == kRuleRecordNone) return 0;
  const std::int32_t result = EvaluateTableRows(model, record);
  // The lists of a record that holds a rule are released here whatever the evaluation answered; an
  // early return above this point would skip that.
  DestroyCritList(&record.critList);
  DestroyCritList(&record.actionList);
  return result;
}

std::int32_t EvaluateTableRows(ITableModel* table, const VarTableAttrRec& record) {
  InterfacePtr<ITableTextContainer> container(table, IID_ITABLETEXTCONTAINER);
  InterfacePtr<ITextModel> story(container ? container->QueryTextModel() : nullptr);
  if (!story) return 1;
  InterfacePtr<ITextStoryThreadDict> threads(table, IID_ITEXTSTORYTHREADDICT);

  RowWalk walk;
  bool reachedFirstCell = true;
  // Whether the current row had every cell tested: a row the walk left half-tested is not
  // complete, and is never deleted on what was not tested.
  bool rowComplete = true;
  // With rows 0 to 4 and rows 1, 2 and 4 selected, row 4 becomes run 4..4 and is handed over when
  // row 3 proves unselected. Rows 2 and 1 then form run 1..2, which is still pending when the
  // cells end.
  for (TableCellReverseIterator cell(table); !cell.AtEnd(); ++cell) {
    const std::int32_t row = cell.Address().row;
    if (walk.currentRow == kNoRow) {
      walk.currentRow = row;
    } else if (row != walk.currentRow) {
      // The first cell of another row closes the judgement on the row just left, so the flags
      // still describe walk.currentRow here and may be reset only afterwards.
      if (walk.RowSelected()) {
        walk.JoinRun();
      } else {
        if (ApplyTableRowAction(table, walk.runFirst, walk.runLast, record.actionList) != 0) {
          reachedFirstCell = false;
          break;
        }
        walk.CloseRun();
      }
      walk.allMet = 1;
      walk.anyMet = 0;
      walk.currentRow = row;
    }
    InterfacePtr<ITextStoryThread> thread(threads ? threads->QueryThread(*cell) : nullptr);
    const TextIndex start = thread ? thread->GetTextStart() : -1;
    if (start < 0) {
      reachedFirstCell = false;
      rowComplete = false;
      break;
    }
    EvaluateCellCriteria(story, start, thread->GetTextSpan(), record.critList, &walk.allMode,
                         &walk.allMet, &walk.anyMet);
  }
  // No further row follows the topmost one to trigger its judgement, so it is judged here. If it
  // is not selected, the run below it is still pending and goes to the call that follows.
  if (walk.currentRow != kNoRow && rowComplete && walk.RowSelected()) walk.JoinRun();
  const std::int32_t last =
      ApplyTableRowAction(table, walk.runFirst, walk.runLast, record.actionList);
  return last != 0 || !reachedFirstCell ? 1 : 0;
}

std::int32_t EvaluateCellCriteria(const ITextModel* story, TextIndex start, std::int32_t length,
                                  const RuleItemList& critList, std::uint16_t* allMode,
                                  std::uint16_t* allMet, std::uint16_t* anyMet) {
  WideString text;
  GetTextRangeString(TextIterator(story, start), TextIterator(story, start + length), text);
  // The blank test and the search both use the text fetched once for this cell; the criteria then
  // share the row's flags.
  const PMString cellText(text);
  const bool blank = IsBlank(text);
  // Each known criterion overwrites allMode, so the last one decides how the row is judged: with
  // criteria 1 and then 4, one met test in some cell is enough.
  for (const RuleItem& criterion : critList) {
    switch (criterion.item) {
      case 0:
        *allMet = 0;
        *allMode = 0;
        break;
      case 1:
      case 2:
        if (blank) {
          *anyMet = 1;
        } else {
          *allMet = 0;
        }
        *allMode = criterion.item == 1 ? 1 : 0;
        break;
      case 3:
      case 4:
        if (cellText.IndexOf(criterion.arg) >= 0) {
          *anyMet = 1;
        } else {
          *allMet = 0;
        }
        *allMode = criterion.item == 3 ? 1 : 0;
        break;
      case 5:
      case 6:
        *allMet = 0;
        if (blank) *anyMet = 1;
        *allMode = 0;
        break;
      default:
        break;
    }
  }
  return 0;
}

std::int32_t ApplyTableRowAction(ITableModel* table, std::int32_t firstRow, std::int32_t lastRow,
                                 const RuleItemList& actionList) {
  if (firstRow == kNoRow && lastRow == kNoRow) return 0;
  if (!table || actionList.empty()) return 0;
  // The row range is read afresh at each call, because an earlier deletion may have shortened the
  // table. For 5 rows starting at 0, a run ending at row 4 is at the end.
  const RowRange rows = table->GetTotalRows();
  const bool atFirst = firstRow == rows.start;
  const bool atLast = lastRow == rows.start + rows.count - 1;
  bool allowed = false;
  switch (actionList.front().item) {
    case 1:
      allowed = atFirst;
      break;
    case 2:
      allowed = atLast;
      break;
    case 3:
      allowed = atFirst || atLast;
      break;
    case 4:
      allowed = true;
      break;
    default:
      break;
  }
  if (!allowed) return 0;
  InterfacePtr<ITableCommands> commands(table, IID_ITABLECOMMANDS);
  if (!commands) return 1;
  const std::int32_t count = lastRow - firstRow + 1;
  // Run 0..4 of a 5-row table has a count of 5 and takes the table with it; run 3..4 has a count
  // of 2 and goes as rows.
  if (atFirst && count == rows.count) return commands->DeleteTable();
  return commands->DeleteRows(RowRange{firstRow, count});
}
