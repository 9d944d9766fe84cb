// Variable tables: tables whose rule deletes the runs of rows that the data pulled into them
// left blank (or that hold a text), applied at the end of each story the text pull wrote
// into. The rule is read from the table at each call, so it applies to every record.
//
// Criteria (the rule's criteria, each tested on every cell of a row):
//   0 none; 1 blank, every cell; 2 blank, some cell; 3 contains the text, every cell;
//   4 contains the text, some cell; 5 and 6 as 2 (some cell blank).
// Blank is empty or made of white space only (IsWhiteSpaceChar); a cell's text is its
// thread, end-of-cell mark included. The first action says which selected runs go:
//   0 none; 1 those that begin at the first row; 2 those that end at the last row; 3 either;
//   4 every run.
// A run that holds every row deletes the table itself.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/text/text_types.h"
#include "links/rule_records.h"

class ITableModel;
class ITextModel;

// Applies the rules of the story's tables, the last in the story first, and stops at the
// first that fails. Answers 0, or non-zero when the story's tables could not be listed (1)
// or a table's rule failed (its result); the pull ends the story's walk then.
std::int32_t RunVarTableRules(ITextModel* model);

// One table: 1 when it has no table model; the rule read's failure (an unparsable rule, after
// its alert); 0 for a table without a rule; else what its rows' evaluation answers.
std::int32_t ApplyVarTableRule(const UIDRef& table);

// Tests the rows from the bottom up and deletes the runs of selected rows the first action
// allows, the lower run first. 0 when every cell was visited and every deletion succeeded,
// else 1: a cell that cannot be reached or a failed deletion ends the walk, and the run still
// pending is then tried once more.
std::int32_t EvaluateTableRows(ITableModel* table, const VarTableAttrRec& record);

// Tests the criteria in order on the text [start, start + length) of the story, updating the
// row's flags. Always 0.
std::int32_t EvaluateCellCriteria(const ITextModel* story, TextIndex start, std::int32_t length,
                                  const RuleItemList& critList, std::uint16_t* allMode,
                                  std::uint16_t* allMet, std::uint16_t* anyMet);

// Deletes the run of rows [firstRow, lastRow] when the first action allows its place: the
// whole table when it holds every row. 0 for no run (both -1), a place not allowed or a
// deletion that succeeded; 1 for a table without table commands; else the host's error.
std::int32_t ApplyTableRowAction(ITableModel* table, std::int32_t firstRow, std::int32_t lastRow,
                                 const RuleItemList& actionList);
