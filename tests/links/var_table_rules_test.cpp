/*
 * Runs the rules stored in tables' data tags over a story and checks which rows or tables are
 * deleted. A rule's criteria select rows and its actions decide which runs of selected rows may
 * go. Tables are handled from the last to the first, and the rows of a table from the bottom up,
 * so the expected deletions are listed in that order. Most tests build a story from short
 * specifications, run the rules inside one command sequence, then compare the remaining cells, the
 * logged commands and the result: 0 on success, 1 when the pass stopped early or could not start.
 */
#include "links/var_table_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command_interceptor.h"
#include "host/command/command_processor.h"
#include "host/object/implementation_registry.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "tests/links/table_tag_fixture.h"

namespace {

using table_tag_test::NewTableTag;

// Once a row deletion has been processed, no cell's thread can be had any more: the walk
// stops at the next cell it asks for.
constexpr PluginID kTestPlugin{0x7E5F00};
constexpr ClassID kThreadBreakerBoss{0x7E5F01};
constexpr ImplementationID kThreadBreakerImpl{0x7E5F01};

class ThreadBreaker : public CPMUnknown<ICommandInterceptor> {
 public:
  explicit ThreadBreaker(IPMUnknown* boss) : CPMUnknown<ICommandInterceptor>(boss) {}
  // Answering kCmdNotHandled leaves the deletion to run as usual; only the creation of text
  // threads is switched off along the way.
  InterceptResult InterceptProcess(ICommand* command) override {
    if (GetClass(command) == kDeleteTableRowsCmdBoss && gSession)
      gSession->SetCreateObjectFails(kTextStoryThreadBoss, true);
    return kCmdNotHandled;
  }
  InterceptResult InterceptSchedule(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptUndo(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override { host::InstallCommandInterceptor(this); }
  void DeinstallSelf() override { host::DeinstallCommandInterceptor(this); }
  InterceptResult InterceptRedo(ICommand*) override { return kCmdNotHandled; }

  // The registry creates the implementation from a boss pointer alone, so the test passes the
  // session in through this static. While it is null the interceptor changes nothing.
  static host::Session* gSession;
};
host::Session* ThreadBreaker::gSession = nullptr;
using table_tag_test::StreamOf;

// A rule's stored text: the criteria (code, compare text) and the actions.
std::string Rule(const std::vector<std::pair<int, std::string>>& criteria,
                 const std::vector<int>& actions) {
  // The compare text goes between the quotes unescaped, so it must not contain a quote or a
  // backslash.
  std::string text = R"({"version":1,"varTableAttrRec":{"varTableCritList":[)";
  for (std::size_t i = 0; i < criteria.size(); ++i) {
    text += (i ? "," : "") + std::string(R"({"item":)") + std::to_string(criteria[i].first) +
            R"(,"arg":")" + criteria[i].second + R"(","context":0})";
  }
  text += R"(],"varTableActionList":[)";
  for (std::size_t i = 0; i < actions.size(); ++i)
    text += (i ? "," : "") + std::string(R"({"item":)") + std::to_string(actions[i]) +
            R"(,"arg":"","context":0})";
  return text + "]}}";
}
// Rule(1, 4) gives one criterion with item 1 and an empty arg, and one action with item 4.
std::string Rule(int criterion, int action, const std::string& arg = "") {
  return Rule({{criterion, arg}}, {action});
}

// One table: its rows split by "|", a row's cells by ",", and its rule (none: no rule).
struct TableSpec {
  std::u16string rows;
  std::optional<std::string> rule;
};

struct Case {
  const char* name;
  std::vector<TableSpec> tables;  // in story order
  std::vector<std::string> left;  // each table's rows as given, "(deleted)" when it is gone
  // In the order the commands were logged, so a right set of deletions in the wrong order fails as
  // well.
  std::vector<std::string> deletions;
  std::int32_t result = 0;
};

class VarTableRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    // The setting is static and would outlast the test, so TearDown turns it on again. Alerts
    // still reach the session's log while it is off.
    CAlert::SetShowAlerts(false);
  }
  void TearDown() override { CAlert::SetShowAlerts(true); }

  // A story "T0 T1 ..." with a table before each label.
  void Build(const std::vector<TableSpec>& specs) {
    // Each label is two characters long, which puts the place for table i at index 2 * i. With
    // more than ten tables the labels would run past the digits, but the positions would hold.
    std::u16string text;
    for (std::size_t i = 0; i < specs.size(); ++i)
      text += u"T" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    story_ = doc_.AddStory(text);
    tables_.clear();
    // The last table is inserted first. A table adds text to the story, so inserting from the
    // front would shift the places still to be used.
    for (std::size_t i = specs.size(); i-- > 0;) {
      std::vector<std::u16string> cells;
      std::int32_t rows = 1;
      std::u16string cell;
      for (char16_t c : specs[i].rows) {
        // Either separator closes a cell and "|" also starts a new row. The final cell has no
        // separator after it and is added after the loop, so ",|," makes four blank cells in two
        // rows.
        if (c == u',' || c == u'|') {
          cells.push_back(cell);
          cell.clear();
          if (c == u'|') ++rows;
        } else {
          cell += c;
        }
      }
      cells.push_back(cell);
      // The columns follow from the totals: "a,b|,|,|c,d" has 8 cells in 4 rows, hence 2 columns.
      // A total that the rows do not divide is caught by the check below.
      const std::int32_t columns = static_cast<std::int32_t>(cells.size()) / rows;
      ASSERT_EQ(static_cast<std::int32_t>(cells.size()), rows * columns) << "a ragged table";
      const UIDRef table =
          doc_.AddTable(story_, static_cast<TextIndex>(2 * i), rows, columns, cells);
      if (specs[i].rule) {
        doc_.SetTableOverride(
            table, kQVLDataTagTableAttrBoss,
            StreamOf(NewTableTag(static_cast<std::uint32_t>(i + 1), *specs[i].rule)));
      }
      // Inserting at the front undoes the backward order of the loop, so tables_[i] belongs to
      // specs[i].
      tables_.insert(tables_.begin(), table);
    }
    doc_.Clean();
    // From here on the log holds only what Run causes, which is what Deletions relies on.
    test_.session().Commands().ClearCommandLog();
  }

  // Runs the rules as the pull does, inside its sequence; answers the result.
  std::int32_t Run() {
    // The sequence stays open until Run returns, so all the deletions of one pass end up in a
    // single undo step.
    CmdUtils::SequenceContext sequence;
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story_);
    return RunVarTableRules(model);
  }

  std::string RowsOf(const UIDRef& table) {
    // The reference outlives its table; once the table has been deleted, no model can be had from
    // it.
    InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
    if (!model) return "(deleted)";
    InterfacePtr<ITextStoryThreadDict> threads(model, IID_ITEXTSTORYTHREADDICT);
    InterfacePtr<ITextModel> text = StoryUtils::GetTextModel(story_);
    std::string line;
    for (std::int32_t row = 0; row < model->GetRowCount(); ++row) {
      if (row) line += "|";
      for (std::int32_t col = 0; col < model->GetColumnCount(); ++col) {
        InterfacePtr<ITextStoryThread> thread(threads->QueryThread(model->GetGridID({row, col})));
        if (col) line += ",";
        // The last unit of a thread's span ends the cell and is not part of its content, so it is
        // left out.
        line += PMString(std::u16string(text->GetText().substr(thread->GetTextStart(),
                                                               thread->GetTextSpan() - 1)))
                    .GetUtf8String();
      }
    }
    return line;
  }

  // The table commands of the log: "t0 rows 1+2", "t1 table", with ": failed" when they did.
  std::vector<std::string> Deletions() {
    std::vector<std::string> lines;
    for (const host::CommandRecord& record : test_.session().Commands().CommandLog()) {
      if (record.commandClass != kDeleteTableRowsCmdBoss &&
          record.commandClass != kDeleteTableCmdBoss)
        continue;
      // Stays "t?" when the command does not name exactly one of the built tables, so a deletion
      // aimed elsewhere shows up in the comparison.
      std::string line = "t?";
      for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (record.items.Length() == 1 && record.items.GetRef(0) == tables_[i])
          line = "t" + std::to_string(i);
      }
      // The range is printed as first row and count: "rows 1+2" means rows 1 and 2.
      if (InterfacePtr<ITableRowsData> rows(record.command, IID_ITABLEROWSDATA);
          rows && record.commandClass == kDeleteTableRowsCmdBoss) {
        line +=
            " rows " + std::to_string(rows->Get().start) + "+" + std::to_string(rows->Get().count);
      } else {
        line += " table";
      }
      lines.push_back(line + (record.result == kSuccess ? "" : ": failed"));
    }
    return lines;
  }

  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    // Clearing the log lets each call answer only the alerts raised since the one before.
    test_.session().Alerts().ClearLog();
    return texts;
  }

  // Cases can follow one another in the same test, because Build adds a new story and empties the
  // table list and the command log each time.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    Build(c.tables);
    EXPECT_EQ(Run(), c.result);
    std::vector<std::string> left;
    for (const UIDRef& table : tables_) left.push_back(RowsOf(table));
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(Deletions(), c.deletions);
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef story_;
  std::vector<UIDRef> tables_;
};

// Neighbouring selected rows form a run that goes in one command, and the lower runs go first so
// that the row numbers of the upper ones stay valid. In ",|a,b|,|c,d|," rows 0, 2 and 4 are blank:
// action 3 deletes 4+1 and then 0+1 and keeps row 2, action 2 deletes only 4+1, and action 4 also
// takes runs in the middle. When every row is selected, one command for the whole table replaces
// the row command.
TEST_F(VarTableRulesTest, RowsSelectedByTheCriterionGoWhereTheActionAllows) {
  const std::vector<Case> cases = {
      {"code 1, action 4: the two blank middle rows in one deletion",
       {{u"a,b|,|,|c,d", Rule(1, 4)}},
       {"a,b|c,d"},
       {"t0 rows 1+2"}},
      {"action 1 leaves a middle run", {{u"a,b|,|c,d", Rule(1, 1)}}, {"a,b|,|c,d"}, {}},
      {"action 1 deletes a run at the first row",
       {{u",|,|a,b|,|c,d", Rule(1, 1)}},
       {"a,b|,|c,d"},
       {"t0 rows 0+2"}},
      {"action 2 deletes only a run at the last row",
       {{u",|a,b|,|c,d|,", Rule(1, 2)}},
       {",|a,b|,|c,d"},
       {"t0 rows 4+1"}},
      {"action 3 deletes the runs at either end, the lower first",
       {{u",|a,b|,|c,d|,", Rule(1, 3)}},
       {"a,b|,|c,d"},
       {"t0 rows 4+1", "t0 rows 0+1"}},
      {"actions 0 and 7 delete nothing",
       {{u"|a", Rule(1, 0)}, {u"|a", Rule(1, 7)}},
       {"|a", "|a"},
       {}},
      {"a rule without actions deletes nothing", {{u"|a", Rule({{1, ""}}, {})}}, {"|a"}, {}},
      {"code 2 selects a row with one blank cell",
       {{u"a,b|a,|c,d", Rule(2, 4)}},
       {"a,b|c,d"},
       {"t0 rows 1+1"}},
      {"code 1 does not", {{u"a,b|a,|c,d", Rule(1, 4)}}, {"a,b|a,|c,d"}, {}},
      {"code 3: every cell contains the text, exactly",
       {{u"xa,bx|xa,b|Xa,Xb", Rule(3, 4, "x")}},
       {"xa,b|Xa,Xb"},
       {"t0 rows 0+1"}},
      {"code 4: some cell contains it",
       {{u"xa,bx|xa,b|Xa,Xb", Rule(4, 4, "x")}},
       {"Xa,Xb"},
       {"t0 rows 0+2"}},
      {"codes 5 and 6 select as code 2",
       {{u"a,|a,b|,", Rule(5, 4)}, {u"a,|a,b|,", Rule(6, 4)}},
       {"a,b", "a,b"},
       {"t1 rows 2+1", "t1 rows 0+1", "t0 rows 2+1", "t0 rows 0+1"}},
      {"code 0 and unknown codes select nothing",
       {{u"|a", Rule(0, 4)}, {u"|a", Rule(9, 4)}},
       {"|a", "|a"},
       {}},
      {"the last criterion's mode decides the row",
       {{u"x,z|x,y", Rule({{1, ""}, {4, "y"}}, {4})}},
       {"x,z"},
       {"t0 rows 1+1"}},
      {"every row selected deletes the table itself",
       {{u",|,", Rule(1, 4)}},
       {"(deleted)"},
       {"t0 table"}},
      {"two blank runs, the lower deleted first",
       {{u"a,b|,|c,d|,|,|e,f", Rule(1, 4)}},
       {"a,b|c,d|e,f"},
       {"t0 rows 3+2", "t0 rows 1+1"}},
      {"a table without a rule is passed over",
       {{u"a|", Rule(1, 4)}, {u"|b", std::nullopt}},
       {"a", "|b"},
       {"t0 rows 1+1"}},
      {"three tables, the third first",
       {{u"|a", Rule(1, 4)}, {u"b|", Rule(1, 4)}, {u"|c", Rule(1, 4)}},
       {"a", "b", "c"},
       {"t2 rows 0+1", "t1 rows 1+1", "t0 rows 0+1"}},
      {"spaces, tabs and line breaks are blank; a dot is not",
       {{u" ,\t|\n,  \u2028|.,", Rule(1, 4)}},
       {".,"},
       {"t0 rows 0+2"}},
  };
  for (const Case& c : cases) Check(c);
  EXPECT_TRUE(TakeAlerts().empty());
}

// The pass goes upward from the last table: t2 loses its blank row, t1 has a rule that cannot be
// parsed, and t0 is never reached. What was deleted before the failure stays deleted, and the
// result is 1.
TEST_F(VarTableRulesTest, AnUnparsableRuleEndsThePassBeforeTheTablesAboveIt) {
  Check({"unparsable rule",
         {{u"|a", Rule(1, 4)}, {u"|b", "[1,"}, {u"|c", Rule(1, 4)}},
         {"|a", "|b", "c"},
         {"t2 rows 0+1"},
         1});
  EXPECT_EQ(TakeAlerts(),
            std::vector<std::string>{
                "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer."});
}

TEST_F(VarTableRulesTest, AFailedDeletionEndsTheWalkAndThePassAndIsTriedOnceMore) {
  // The command is made to fail on every attempt, so the log shows the same range twice: once when
  // the run is closed and once more after the walk has stopped.
  test_.session().Commands().SetCommandFailure(kDeleteTableRowsCmdBoss, kFailure);
  // Row 3 fails when row 2 closes its run; row 1 is never examined.
  Check({"failed deletion",
         {{u"|a", Rule(1, 4)}, {u"a||b||c", Rule(1, 4)}},
         {"|a", "a||b||c"},
         {"t1 rows 3+1: failed", "t1 rows 3+1: failed"},
         1});
}

// A walk that breaks off must not treat the rows it never reached as selected. The case needs a
// failure that begins only after the first deletion, which the interceptor provides.
TEST_F(VarTableRulesTest, ARowTheWalkLeftUntestedIsNotDeleted) {
  host::Session& session = test_.session();
  session.Registry().Register(
      kTestPlugin, kThreadBreakerImpl, &CreateImplementationOf<ThreadBreaker>,
      &DestroyImplementationOf<ThreadBreaker>, &SizeOfImplementation<ThreadBreaker>);
  session.Classes().Define({kThreadBreakerBoss,
                            kInvalidClass,
                            "kThreadBreakerBoss",
                            {{IID_ICOMMANDINTERCEPTOR, kThreadBreakerImpl}}});
  InterfacePtr<ICommandInterceptor> breaker(static_cast<ICommandInterceptor*>(
      session.CreateObject(kThreadBreakerBoss, IID_ICOMMANDINTERCEPTOR)));
  ASSERT_TRUE(breaker);
  // The session must be in place before the interceptor is installed and used, since without it
  // the thread failure is never switched on.
  ThreadBreaker::gSession = &session;
  breaker->InstallSelf();
  // Row 2 goes when row 1 closes its run; row 0's cell cannot be had then, so "b" was never
  // tested and stays, though the rule's mode (every cell blank) holds for no cell at all.
  Build({{u"b|a|", Rule(1, 4)}});
  EXPECT_EQ(Run(), 1);
  // The interceptor is removed and the static cleared before the checks, so that neither keeps
  // acting on the session after the run.
  breaker->DeinstallSelf();
  ThreadBreaker::gSession = nullptr;
  // RowsOf reads the cells through their text threads, so threads must be obtainable again before
  // it is called.
  session.SetCreateObjectFails(kTextStoryThreadBoss, false);
  EXPECT_EQ(Deletions(), std::vector<std::string>{"t0 rows 2+1"});
  EXPECT_EQ(RowsOf(tables_[0]), "b|a");
}

TEST_F(VarTableRulesTest, ATableWithoutTableCommandsAnswersOne) {
  Build({{u"|a", Rule(1, 4)}});
  InterfacePtr<ITableModel> table = InstantiateUID<ITableModel>(tables_[0]);
  // The interface is taken from the table object itself, so the rules meet the same lack when they
  // reach this table.
  HostObject::Of(table.get())->SetInterfaceAbsent(IID_ITABLECOMMANDS, true);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(RowsOf(tables_[0]), "|a");
  EXPECT_TRUE(Deletions().empty());
  // With nothing to delete, the commands are not asked for.
  ASSERT_EQ(ApplyTableRowAction(table, -1, -1, {RuleItem{4, PMString(), 0}}), 0);
  // Row 0 is the first of two rows and action 2 accepts only a run at the last row, so the call
  // answers 0 before the absent commands could matter.
  EXPECT_EQ(ApplyTableRowAction(table, 0, 0, {RuleItem{2, PMString(), 0}}), 0);
}

TEST_F(VarTableRulesTest, TablesThatCannotBeListedRunNoRule) {
  EXPECT_EQ(RunVarTableRules(nullptr), 1);
  Build({{u"|a", Rule(1, 4)}, {u"|b", Rule(1, 4)}});
  InterfacePtr<ITableModel> second = InstantiateUID<ITableModel>(tables_[1]);
  // Only the second table lacks the interface, yet the first one's rule must not run either: the
  // tables are listed as a whole before any rule is applied.
  HostObject::Of(second.get())->SetInterfaceAbsent(IID_ITEXTSTORYTHREADDICTHIER, true);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Deletions().empty());
  // A story without tables has nothing to do.
  story_ = doc_.AddStory(u"plain");
  EXPECT_EQ(Run(), 0);
}

TEST_F(VarTableRulesTest, TheDeletionsUndoWithTheSequenceTheyRanIn) {
  // The two tables take different commands, a row deletion in the first and a table deletion in
  // the second, and both must belong to the same undo step.
  Build({{u"a|", Rule(1, 4)}, {u"|", Rule(1, 4)}});
  const std::u16string before(StoryUtils::GetTextModel(story_)->GetText());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(RowsOf(tables_[0]), "a");
  EXPECT_EQ(RowsOf(tables_[1]), "(deleted)");
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(std::u16string(StoryUtils::GetTextModel(story_)->GetText()), before);
  EXPECT_EQ(RowsOf(tables_[1]), "|");
  // Nothing is left to undo after that one step, so the pass recorded no second one.
  EXPECT_FALSE(doc_.database()->CanUndo());
}

}  // namespace
