/*
 * Keeps the tables of a story: the grid of cell IDs, the attribute overrides, and the commands
 * that delete rows or a whole table. The text of the cells lives in the story, where the span that
 * anchors a table is followed by one span per cell, row by row. The table's cell list and those
 * spans must stay in step, so NewTable fills both, and the commands compare them before they
 * change the story and then the table. TableCommands only builds and processes a command; the
 * change itself runs in TableCmd::Do and the Change of the derived class.
 */
#include "host/text/tables.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/text/story_model.h"

namespace host {
namespace {

// The saved part of a table. The list has rows * columns entries, and the cell at row r and column
// c is at r * columns + c: with 4 columns, row 2, column 1 is at place 9.
struct TableState {
  UID story;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<GridID> cells;  // row by row
  // The ID for the next cell made, greater than each ID in cells. Removing rows does not lower it,
  // so the ID of a removed cell is not handed out again.
  std::uint32_t nextCell = 1;
};

// The story span of a table's cell, found by a scan; null when the story holds none.
const ThreadSpan* ScanForCell(const StoryModel* story, UID table, GridID cell, TextIndex* start) {
  if (!story) return nullptr;
  const std::vector<ThreadSpan>& spans = story->Store().Spans();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].table == table && spans[i].cell == cell) {
      // Written only on a match; on a null result the caller's value stays as it was.
      if (start) *start = story->Store().SpanStart(i);
      return &spans[i];
    }
  }
  return nullptr;
}

// The grid of a table. Only state_ is saved; places_ and anchorSpan_ are caches that const
// look-ups may refresh. Each look-up tests what it remembers against the current cells or spans,
// so code that changes the table need not reset them.
class TableModel : public ModelPersist<ITableModel, TableState> {
 public:
  explicit TableModel(IPMUnknown* boss) : ModelPersist(boss) {}

  std::int32_t GetRowCount() const override { return state_.rows; }
  std::int32_t GetColumnCount() const override { return state_.columns; }
  RowRange GetTotalRows() const override { return {0, state_.rows}; }
  RowRange GetTotalCols() const override { return {0, state_.columns}; }
  GridArea GetTotalArea() const override { return GridArea(0, 0, state_.rows, state_.columns); }
  bool IsValidRow(std::int32_t row) const override { return row >= 0 && row < state_.rows; }
  bool IsValidColumn(std::int32_t column) const override {
    return column >= 0 && column < state_.columns;
  }
  bool IsValidCell(const GridAddress& cell) const override {
    return IsValidRow(cell.row) && IsValidColumn(cell.col);
  }
  GridID GetGridID(const GridAddress& cell) const override {
    if (!IsValidCell(cell)) return kInvalidGridID;
    // The row is widened before the multiplication, so the product is not worked out in 32 bits.
    return state_.cells[static_cast<std::size_t>(cell.row) * state_.columns + cell.col];
  }
  // The reverse of GetGridID: with 4 columns, place 9 gives row 2 (9 / 4), column 1 (9 % 4). A
  // cell the table does not hold gives (-1, -1), and callers test for the negative row.
  GridAddress GetGridAddress(GridID cell) const override {
    const std::int32_t index = IndexOf(cell);
    if (index < 0) return GridAddress(-1, -1);
    return GridAddress(index / state_.columns, index % state_.columns);
  }
  UID GetStoryUID() const override { return state_.story; }
  TextIndex GetAnchorTextIndex() const override {
    const StoryModel* story = StoryModel::Of(UIDRef(GetDataBase(), state_.story));
    if (!story) return -1;
    for (const ThreadSpan& span : story->Store().Spans()) {
      // The anchor is the last character of the span that anchors the table, and end is one past
      // it.
      if (span.anchors == GetUID()) return span.end - 1;
    }
    return -1;
  }

  const std::vector<GridID>& Cells() const { return state_.cells; }
  // The span of the cell in the story: its cells' spans follow the table's anchor row by
  // row, so the anchor's span (remembered from the last look-up while it still holds) and
  // the cell's place give it without a scan of the story.
  const ThreadSpan* FindCell(const StoryModel* story, GridID cell, TextIndex* start) const {
    const std::int32_t index = IndexOf(cell);
    if (!story || index < 0) return nullptr;
    const std::vector<ThreadSpan>& spans = story->Store().Spans();
    // Edits elsewhere in the story can move or remove spans, so the remembered index is checked
    // for range first and then for still anchoring this table.
    if (anchorSpan_ >= spans.size() || spans[anchorSpan_].anchors != GetUID()) {
      const auto it = std::find_if(spans.begin(), spans.end(), [this](const ThreadSpan& span) {
        return span.anchors == GetUID();
      });
      // When no span anchors the table this becomes spans.size(), which fails the range tests
      // below and makes the next call search again.
      anchorSpan_ = static_cast<std::size_t>(it - spans.begin());
    }
    // With the anchor at span 5 and the cell at place 9, the cell's span is 5 + 1 + 9 = 15.
    const std::size_t at = anchorSpan_ + 1 + static_cast<std::size_t>(index);
    if (at < spans.size() && spans[at].table == GetUID() && spans[at].cell == cell) {
      if (start) *start = story->Store().SpanStart(at);
      return &spans[at];
    }
    // The span at the computed place is not this cell's, so the story is searched by table and
    // cell ID instead.
    return ScanForCell(story, GetUID(), cell, start);
  }
  void SetStory(UID story) {
    Modify([story](TableState& state) { state.story = story; });
  }
  // Takes the other table's rows, columns and cells, in the story.
  void CopyFrom(const TableModel& other, UID story) {
    Modify([&](TableState& state) {
      state = other.state_;
      // Has to come after the assignment, which brings in the other table's story. The cell IDs
      // and nextCell are taken over unchanged.
      state.story = story;
    });
  }
  // Expects a range inside the table, which DeleteTableRowsCmd checks beforehand. With 4 columns,
  // start 1 and count 2 erase places 4 to 11. The cells left keep their IDs; those below the gap
  // only move to lower places.
  void RemoveRows(const RowRange& rows) {
    Modify([&](TableState& state) {
      const auto from =
          state.cells.begin() + static_cast<std::ptrdiff_t>(rows.start) * state.columns;
      state.cells.erase(from, from + static_cast<std::ptrdiff_t>(rows.count) * state.columns);
      state.rows -= rows.count;
    });
  }
  // Numbers the cells in row order from nextCell on: a fresh table of 2 rows and 3 columns gets
  // the IDs 1 to 6 and leaves nextCell at 7. The product is formed in 32 bits, and NewTable has
  // limited it to 1000000 before it calls this.
  void Init(UID story, std::int32_t rows, std::int32_t columns) {
    Modify([&](TableState& state) {
      state.story = story;
      state.rows = rows;
      state.columns = columns;
      state.cells.clear();
      for (std::int32_t i = 0; i < rows * columns; ++i)
        state.cells.push_back(GridID(state.nextCell++));
    });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("story");
    writer.Uint(state_.story.Get());
    writer.Key("rows");
    writer.Int(state_.rows);
    writer.Key("columns");
    writer.Int(state_.columns);
    writer.Key("cells");
    writer.StartArray();
    for (GridID cell : state_.cells) writer.Uint(cell.Get());
    writer.EndArray();
    writer.Key("nextCell");
    writer.Uint(state_.nextCell);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Everything is read into a local state and moved over at the end, so a failed read leaves the
    // table as it was.
    TableState read;
    std::int64_t rows = 0, columns = 0, next = 0;
    // Cell IDs are stored as plain numbers, so the UID array reader serves for them; they become
    // GridIDs below.
    std::vector<UID> cells;
    if (!ReadUID(value, "story", read.story, error) ||
        !ReadInt(value, "rows", 1, 65535, rows, error) ||
        !ReadInt(value, "columns", 1, 65535, columns, error) ||
        !ReadUIDArray(value, "cells", cells, error) ||
        !ReadInt(value, "nextCell", 1, UINT32_MAX, next, error))
      return false;
    std::set<std::uint32_t> seen;
    for (UID cell : cells) {
      // With nextCell 7, the IDs 1 to 6 pass once each; a 7 or a second 3 fails the read. A
      // repeated ID would make the place of a cell ambiguous, and one at or above nextCell could
      // be handed out again.
      if (cell.Get() >= next || !seen.insert(cell.Get()).second) {
        error = "\"cells\" holds a cell twice or one not yet made";
        return false;
      }
      read.cells.push_back(GridID(cell.Get()));
    }
    // rows and columns are 64-bit here, so even 65535 * 65535 does not overflow. GetGridID relies
    // on this count when it indexes the list without a further check.
    if (static_cast<std::int64_t>(read.cells.size()) != rows * columns) {
      error = "\"cells\" does not hold one cell per row and column";
      return false;
    }
    read.rows = static_cast<std::int32_t>(rows);
    read.columns = static_cast<std::int32_t>(columns);
    read.nextCell = static_cast<std::uint32_t>(next);
    state_ = std::move(read);
    return true;
  }

 private:
  // The cell's place in the row-by-row list, or -1. The places are remembered and looked up
  // again whenever they no longer hold (the cells changed, or undo put others back).
  std::int32_t IndexOf(GridID cell) const {
    if (!cell.IsValid()) return -1;
    auto remembered = [&]() -> std::int32_t {
      const auto it = places_.find(cell.Get());
      // An entry counts only if its place is still in the list and still holds this cell. An entry
      // from before a change is thus turned down instead of giving another cell's place.
      return it != places_.end() && it->second < state_.cells.size() &&
                     state_.cells[it->second] == cell
                 ? static_cast<std::int32_t>(it->second)
                 : -1;
    };
    if (const std::int32_t index = remembered(); index >= 0) return index;
    // The map is rebuilt whole and asked once more. A cell that is not in the table ends here with
    // -1, at the cost of a rebuild on each such look-up.
    places_.clear();
    for (std::size_t k = 0; k < state_.cells.size(); ++k) places_[state_.cells[k].Get()] = k;
    return remembered();
  }

  // From a cell's ID to its place in state_.cells.
  mutable std::unordered_map<std::uint32_t, std::size_t> places_;
  // Index of the anchoring span among the story's spans. The starting 0 is only a guess, which
  // FindCell tests like any other remembered value.
  mutable std::size_t anchorSpan_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(TableModel, kTableModelImpl);

struct OverrideState {
  AttributeBossList overrides;
};

// Holds and saves the attributes a table overrides. ChangeOverrides is not part of the interface,
// so code that edits the list has to reach this concrete class.
class TableAttrAccessor : public ModelPersist<ITableAttrAccessor, OverrideState> {
 public:
  explicit TableAttrAccessor(IPMUnknown* boss) : ModelPersist(boss) {}

  // Null means the table does not override the attribute. Otherwise forget() passes the reference
  // on the new copy to the caller.
  IPMUnknown* QueryTableAttribute(ClassID attributeClass) const override {
    for (const AttributeValueRef& value : state_.overrides.Values()) {
      if (value->GetClass() == attributeClass) return value->NewCopy().forget();
    }
    return nullptr;
  }
  bool HasTableAttribute(ClassID attributeClass) const override {
    return state_.overrides.ContainsClass(attributeClass);
  }
  AttributeBossList GetTableOverrides() const override { return state_.overrides; }

  // Runs the caller's edit on the list inside Modify, so that the modifier, CopyTable and
  // SetOverrideStream all change the state by the same route.
  template <class Change>
  void ChangeOverrides(Change&& change) {
    Modify([&](OverrideState& state) { change(state.overrides); });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("overrides");
    WriteAttributeList(writer, state_.overrides);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadAttributeList(value, "overrides", state_.overrides, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TableAttrAccessor, kTableAttrAccessorImpl);

// Null when the table has no accessor or one of another class. The raw pointer holds no reference
// of its own, so the caller must keep the table's object alive while using it.
TableAttrAccessor* AccessorOf(const IPMUnknown* table) {
  InterfacePtr<ITableAttrAccessor> accessor(table, IID_ITABLEATTRACCESSOR);
  return dynamic_cast<TableAttrAccessor*>(accessor.get());
}

// Has no state: it edits the list held by the accessor on the same boss.
class TableAttrModifier : public CPMUnknown<ITableAttrModifier> {
 public:
  explicit TableAttrModifier(IPMUnknown* boss) : CPMUnknown<ITableAttrModifier>(boss) {}

  bool AcceptsAttributes() const override { return true; }
  ErrorCode ApplyOverrides(const AttributeBossList& list) override {
    return Change([&list](AttributeBossList& overrides) { overrides.ApplyAttributes(list); });
  }
  // Only the classes in the list count here; the values that come with them are ignored.
  ErrorCode ClearOverrides(const AttributeBossList& list) override {
    return Change([&list](AttributeBossList& overrides) {
      for (const AttributeValueRef& value : list.Values())
        overrides.ClearOverride(value->GetClass());
    });
  }
  ErrorCode ClearAllOverrides() override {
    return Change([](AttributeBossList& overrides) { overrides.ClearAllOverrides(); });
  }

 private:
  // Finds the accessor afresh for each edit and gives kFailure, with nothing changed, when there
  // is none.
  template <class Edit>
  ErrorCode Change(Edit&& edit) {
    TableAttrAccessor* accessor = AccessorOf(this);
    if (!accessor) return kFailure;
    accessor->ChangeOverrides(edit);
    return kSuccess;
  }
};
HOST_REGISTER_IMPLEMENTATION(TableAttrModifier, kTableAttrModifierImpl);

// The text range of one cell. It keeps the table and the cell's ID and works out the range on each
// call, so the answer follows edits to the story. Init must come before the other calls, as in
// QueryThread.
class TextStoryThread : public CPMUnknown<ITextStoryThread> {
 public:
  explicit TextStoryThread(IPMUnknown* boss) : CPMUnknown<ITextStoryThread>(boss) {}

  void Init(const UIDRef& table, GridID cell) {
    table_ = table;
    cell_ = cell;
  }
  // The table is asked for its story each time, so a table moved by SetTableStory leads to the new
  // one.
  ITextModel* QueryTextModel() const override {
    InterfacePtr<ITableModel> table = InstantiateUID<ITableModel>(table_);
    if (!table) return nullptr;
    return InstantiateUID<ITextModel>(UIDRef(table_.GetDataBase(), table->GetStoryUID())).forget();
  }
  TextIndex GetTextStart() const override {
    TextIndex start = -1;
    return Find(&start) ? start : -1;
  }
  std::int32_t GetTextSpan() const override {
    TextIndex start = 0;
    const ThreadSpan* span = Find(&start);
    // A span stores its end and the start comes from Find: a start of 10 and an end of 14 give 4
    // characters. A cell that is not found gives 0.
    return span ? span->end - start : 0;
  }

 private:
  // The cast is needed because FindCell belongs to TableModel and not to the interface. The result
  // points into the story's list of spans, so it must be used before the story changes.
  const ThreadSpan* Find(TextIndex* start) const {
    InterfacePtr<ITextModel> model(QueryTextModel());
    InterfacePtr<ITableModel> table = InstantiateUID<ITableModel>(table_);
    const auto* impl = dynamic_cast<const TableModel*>(table.get());
    return impl ? impl->FindCell(StoryModel::Of(model.get()), cell_, start) : nullptr;
  }
  UIDRef table_;
  GridID cell_;
};
HOST_REGISTER_IMPLEMENTATION(TextStoryThread, kTextStoryThreadImpl);

class TextStoryThreadDict : public CPMUnknown<ITextStoryThreadDict> {
 public:
  explicit TextStoryThreadDict(IPMUnknown* boss) : CPMUnknown<ITextStoryThreadDict>(boss) {}

  // Makes a new thread object on each call and passes its reference to the caller. The negative
  // row is how GetGridAddress reports a cell the table does not hold.
  ITextStoryThread* QueryThread(GridID cell) const override {
    InterfacePtr<ITableModel> table(this, IID_ITABLEMODEL);
    const UIDRef ref = ::GetUIDRef(this);
    if (!table || !ref.IsValid() || table->GetGridAddress(cell).row < 0) return nullptr;
    InterfacePtr<ITextStoryThread> thread(
        static_cast<ITextStoryThread*>(::CreateObject(kTextStoryThreadBoss, IID_ITEXTSTORYTHREAD)));
    auto* impl = dynamic_cast<TextStoryThread*>(thread.get());
    if (!impl) return nullptr;
    // The thread is tied to the cell's ID, not its address, so it stays with the same cell when
    // rows above are removed.
    impl->Init(ref, cell);
    return thread.forget();
  }
};
HOST_REGISTER_IMPLEMENTATION(TextStoryThreadDict, kTextStoryThreadDictImpl);

// A table has no text model of its own, so it answers with its story's, looked up in the table's
// database.
class TableTextContainer : public CPMUnknown<ITableTextContainer> {
 public:
  explicit TableTextContainer(IPMUnknown* boss) : CPMUnknown<ITableTextContainer>(boss) {}

  UIDRef GetTextModelRef() const override {
    InterfacePtr<ITableModel> table(this, IID_ITABLEMODEL);
    return table ? UIDRef(::GetDataBase(this), table->GetStoryUID()) : UIDRef();
  }
  ITextModel* QueryTextModel() const override {
    return InstantiateUID<ITextModel>(GetTextModelRef()).forget();
  }
};
HOST_REGISTER_IMPLEMENTATION(TableTextContainer, kTableTextContainerImpl);

// The story's span of the table's anchor (its cells' spans follow it, row by row); false
// when the story does not hold the table as its cells say.
bool FindAnchorSpan(const StoryModel* story, UID table, const std::vector<GridID>& cells,
                    std::size_t* anchor) {
  if (!story) return false;
  const std::vector<ThreadSpan>& spans = story->Store().Spans();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].anchors != table) continue;
    // Since i is below spans.size(), the subtraction cannot wrap. With 10 spans and the anchor at
    // 3, six spans follow, so a table of 8 cells is refused before the loop could read past the
    // end.
    if (spans.size() - i - 1 < cells.size()) return false;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      // One span out of place refuses the whole table, because the commands work out the ranges
      // they remove from the anchor's index alone.
      if (spans[i + 1 + k].table != table || spans[i + 1 + k].cell != cells[k]) return false;
    }
    *anchor = i;
    return true;
  }
  return false;
}

// Carries the row range from TableCommands::DeleteRows to DeleteTableRowsCmd; both find it on the
// command's boss.
class TableRowsData : public CPMUnknown<ITableRowsData> {
 public:
  explicit TableRowsData(IPMUnknown* boss) : CPMUnknown<ITableRowsData>(boss) {}
  void Set(const RowRange& rows) override { rows_ = rows; }
  RowRange Get() const override { return rows_; }

 private:
  RowRange rows_;
};
HOST_REGISTER_IMPLEMENTATION(TableRowsData, kTableRowsDataImpl);

// The base of the table commands: the table is the item list's one item. What the story
// or the table refuses fails the command and changes nothing.
class TableCmd : public Command {
 public:
  TableCmd(IPMUnknown* boss, const char* name) : Command(boss), name_(name) {}

  // Resolves the table, its model and its story, then leaves the work to Change. Any step that
  // fails leaves done false.
  void Do() override {
    const UIDList& items = GetItemList();
    bool done = false;
    if (items.Length() == 1) {
      const UIDRef table = items.GetRef(0);
      InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
      auto* impl = dynamic_cast<TableModel*>(model.get());
      StoryModel* story =
          impl ? StoryModel::Of(UIDRef(table.GetDataBase(), impl->GetStoryUID())) : nullptr;
      std::size_t anchor = 0;
      // The order matters: Change runs only once the story is known and its spans match the cell
      // list, so it may take references and compute spans from anchor.
      done = story && FindAnchorSpan(story, table.GetUID(), impl->Cells(), &anchor) &&
             Change(table, *impl, *story, anchor);
    }
    // Do returns nothing, so the failure is reported through the global error code.
    if (!done) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override {
    auto* name = new PMString(name_);
    name->SetTranslatable(false);
    return name;
  }

 protected:
  virtual bool Change(const UIDRef& table, TableModel& model, StoryModel& story,
                      std::size_t anchor) = 0;

 private:
  // Only the pointer is kept, so the string must outlive the command; the derived classes pass
  // literals.
  const char* name_;
};

class DeleteTableRowsCmd : public TableCmd {
 public:
  explicit DeleteTableRowsCmd(IPMUnknown* boss) : TableCmd(boss, "Delete Rows") {}

  bool Change(const UIDRef&, TableModel& model, StoryModel& story, std::size_t anchor) override {
    InterfacePtr<ITableRowsData> data(this, IID_ITABLEROWSDATA);
    if (!data) return false;
    const RowRange rows = data->Get();
    // At least one row has to stay, so a count equal to the row count is refused; DeleteTable
    // removes a whole table. The start is compared with a difference because start + count could
    // overflow. With 5 rows and a count of 2, start 3 passes and start 4 does not.
    if (rows.start < 0 || rows.count < 1 || rows.count >= model.GetRowCount() ||
        rows.start > model.GetRowCount() - rows.count)
      return false;
    const std::size_t columns = static_cast<std::size_t>(model.GetColumnCount());
    // With the anchor at span 5, 4 columns, start 1 and count 2, first is 5 + 1 + 4 = 10 and end
    // is 10 + 8 = 18, one past the last span removed.
    const std::size_t first = anchor + 1 + static_cast<std::size_t>(rows.start) * columns;
    const std::size_t end = first + static_cast<std::size_t>(rows.count) * columns;
    const TextIndex start = story.Store().SpanStart(first);
    // The text runs from the start of the first removed cell to the end of the last. The story
    // goes first, so that if it refuses, the table's cell list is still whole.
    if (!story.RemoveThreads(start, story.Store().Spans()[end - 1].end - start, first, end))
      return false;
    model.RemoveRows(rows);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(DeleteTableRowsCmd, kDeleteTableRowsCmdImpl);

class DeleteTableCmd : public TableCmd {
 public:
  explicit DeleteTableCmd(IPMUnknown* boss) : TableCmd(boss, "Delete Table") {}

  bool Change(const UIDRef& table, TableModel& model, StoryModel& story,
              std::size_t anchor) override {
    // One past the table's last cell span; the range from anchor to here takes in the anchoring
    // span and every cell.
    const std::size_t end = anchor + 1 + model.Cells().size();
    // Starts at the anchor character itself: if the anchoring span ends at 21 and the last cell at
    // 50, 30 characters from 20 on are removed.
    const TextIndex start = story.Store().Spans()[anchor].end - 1;
    // The table object is deleted only after the story has given up its text, so a refusal leaves
    // the table in place.
    return story.RemoveThreads(start, story.Store().Spans()[end - 1].end - start, anchor, end) &&
           table.GetDataBase()->DeleteUID(table.GetUID());
  }
};
HOST_REGISTER_IMPLEMENTATION(DeleteTableCmd, kDeleteTableCmdImpl);

// Turns a call on a table into a command on that same table, so callers need not build one.
class TableCommands : public CPMUnknown<ITableCommands> {
 public:
  explicit TableCommands(IPMUnknown* boss) : CPMUnknown<ITableCommands>(boss) {}

  ErrorCode DeleteRows(const RowRange& rows) override {
    return Process(kDeleteTableRowsCmdBoss, [&rows](ICommand* command) {
      InterfacePtr<ITableRowsData> data(command, IID_ITABLEROWSDATA);
      if (data) data->Set(rows);
      // A command without row data makes Process fail before the command is run.
      return data != nullptr;
    });
  }
  ErrorCode DeleteTable() override {
    return Process(kDeleteTableCmdBoss, [](ICommand*) { return true; });
  }

 private:
  // fill has to run before ProcessCommand, since the command reads its data while it runs. The
  // item list gets this one table, and Do accepts no other length.
  template <class Fill>
  ErrorCode Process(ClassID commandClass, Fill&& fill) {
    const UIDRef table = ::GetUIDRef(this);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!table.IsValid() || !command || !fill(command.get())) return kFailure;
    command->SetItemList(UIDList(table));
    return CmdUtils::ProcessCommand(command);
  }
};
HOST_REGISTER_IMPLEMENTATION(TableCommands, kTableCommandsImpl);

// The walk over a story's thread dictionaries: from the story to its first table, from a
// table to the next one of its story.
UID TableAfter(IDataBase* database, UID story, UID table) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(UIDRef(database, story));
  if (!model) return kInvalidUID;
  const std::vector<UID> tables = model->GetTables();
  // An invalid table asks for the first one. With the tables 7, 9 and 12, no table gives 7, 9
  // gives 12, and 12 gives kInvalidUID.
  auto it = table == kInvalidUID ? tables.begin() : std::find(tables.begin(), tables.end(), table);
  // A table missing from the list leaves the iterator at the end, where it must not be advanced;
  // the walk then stops.
  if (table != kInvalidUID && it != tables.end()) ++it;
  return it == tables.end() ? kInvalidUID : *it;
}

// The start of the walk, on the story's boss. Asking each object found for its own NextUID leads
// through the story's tables until kInvalidUID.
class StoryThreadDictHier : public CPMUnknown<ITextStoryThreadDictHier> {
 public:
  explicit StoryThreadDictHier(IPMUnknown* boss) : CPMUnknown<ITextStoryThreadDictHier>(boss) {}
  UID NextUID() const override {
    const UIDRef story = ::GetUIDRef(this);
    return TableAfter(story.GetDataBase(), story.GetUID(), kInvalidUID);
  }
};
HOST_REGISTER_IMPLEMENTATION(StoryThreadDictHier, kStoryThreadDictHierImpl);

// The later steps of the walk: the table names its story and then looks for itself in that story's
// list.
class TableThreadDictHier : public CPMUnknown<ITextStoryThreadDictHier> {
 public:
  explicit TableThreadDictHier(IPMUnknown* boss) : CPMUnknown<ITextStoryThreadDictHier>(boss) {}
  UID NextUID() const override {
    InterfacePtr<ITableModel> table(this, IID_ITABLEMODEL);
    const UIDRef ref = ::GetUIDRef(this);
    return table ? TableAfter(ref.GetDataBase(), table->GetStoryUID(), ref.GetUID()) : kInvalidUID;
  }
};
HOST_REGISTER_IMPLEMENTATION(TableThreadDictHier, kTableThreadDictHierImpl);

class TableUtilsImpl : public CPMUnknown<ITableUtils> {
 public:
  explicit TableUtilsImpl(IPMUnknown* boss) : CPMUnknown<ITableUtils>(boss) {}

  // Null when the position is in no table's cell. The caller receives the reference on the model.
  ITableModel* QueryTableModel(const ITextModel* model, TextIndex position) const override {
    const UID table = TableUtils::GetTableAt(model, position);
    IDataBase* database = ::GetDataBase(model);
    if (table == kInvalidUID || !database) return nullptr;
    return static_cast<ITableModel*>(database->Instantiate(table, IID_ITABLEMODEL));
  }
};
HOST_REGISTER_IMPLEMENTATION(TableUtilsImpl, kTableUtilsImpl);

void DefineTableClasses(ClassTable& classes) {
  // All of these sit on one boss, which is why the parts above can reach the grid by asking this
  // for IID_ITABLEMODEL.
  classes.Define(ClassDefinition{kTableModelBoss,
                                 kInvalidClass,
                                 "kTableModelBoss",
                                 {{IID_ITABLEMODEL, kTableModelImpl},
                                  {IID_ITABLEATTRACCESSOR, kTableAttrAccessorImpl},
                                  {IID_ITABLEATTRMODIFIER, kTableAttrModifierImpl},
                                  {IID_ITEXTSTORYTHREADDICT, kTextStoryThreadDictImpl},
                                  {IID_ITABLETEXTCONTAINER, kTableTextContainerImpl},
                                  {IID_ITABLECOMMANDS, kTableCommandsImpl},
                                  {IID_ITEXTSTORYTHREADDICTHIER, kTableThreadDictHierImpl}}});
  // The story answers to the same interface ID as a table does, so a walk can treat both alike.
  classes.AddIn(kTextStoryBoss, {IID_ITEXTSTORYTHREADDICTHIER, kStoryThreadDictHierImpl});
  const struct {
    ClassID id;
    const char* name;
    ImplementationID impl;
  } commands[] = {
      {kDeleteTableRowsCmdBoss, "kDeleteTableRowsCmdBoss", kDeleteTableRowsCmdImpl},
      {kDeleteTableCmdBoss, "kDeleteTableCmdBoss", kDeleteTableCmdImpl},
  };
  // Both commands get row data, though only the one that deletes rows reads it.
  for (const auto& command : commands) {
    classes.Define(
        ClassDefinition{command.id,
                        kInvalidClass,
                        command.name,
                        {{IID_ICOMMAND, command.impl}, {IID_ITABLEROWSDATA, kTableRowsDataImpl}}});
  }
  classes.AddIn(kUtilsBoss, {IID_ITABLEUTILS, kTableUtilsImpl});
  classes.Define(ClassDefinition{kTextStoryThreadBoss,
                                 kInvalidClass,
                                 "kTextStoryThreadBoss",
                                 {{IID_ITEXTSTORYTHREAD, kTextStoryThreadImpl}}});
}
HOST_DEFINE_CLASSES(DefineTableClasses);

}  // namespace

// The cells of a table in row order, for the document checks.
const std::vector<GridID>* TableCells(const UIDRef& table) {
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  const auto* impl = dynamic_cast<const TableModel*>(model.get());
  // Points into the table's own state, so it must not be used after the table changes.
  return impl ? &impl->Cells() : nullptr;
}

// Changes only which story the table names; the spans of either story are left alone. A UID that
// is not a table is ignored.
void SetTableStory(const UIDRef& table, UID story) {
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  if (auto* impl = dynamic_cast<TableModel*>(model.get())) impl->SetStory(story);
}

// Makes the copy in the story's database, which may differ from the source's. Only the table
// object is made here: the story's spans are not touched, so the caller has to see that they hold
// the copy's cells.
UID CopyTable(const UIDRef& table, const UIDRef& story) {
  IDataBase* database = story.GetDataBase();
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  auto* impl = dynamic_cast<const TableModel*>(model.get());
  InterfacePtr<ITableAttrAccessor> accessor = InstantiateUID<ITableAttrAccessor>(table);
  // The source is checked before a UID is taken, so a bad source creates nothing.
  if (!impl || !accessor) return kInvalidUID;
  DatabaseTransaction transaction(database);
  const UIDRef copy(database, database->NewUID(kTableModelBoss));
  InterfacePtr<ITableModel> copyModel = InstantiateUID<ITableModel>(copy);
  InterfacePtr<ITableAttrAccessor> copyAccessor = InstantiateUID<ITableAttrAccessor>(copy);
  auto* copyImpl = dynamic_cast<TableModel*>(copyModel.get());
  auto* copyOverrides = dynamic_cast<TableAttrAccessor*>(copyAccessor.get());
  if (!copyImpl || !copyOverrides) return kInvalidUID;
  // The copy keeps the source's cell IDs. They need to be unique only within a table, since
  // look-ups in the story match the table and the cell together.
  copyImpl->CopyFrom(*impl, story.GetUID());
  const AttributeBossList overrides = accessor->GetTableOverrides();
  copyOverrides->ChangeOverrides([&overrides](AttributeBossList& list) { list = overrides; });
  return copy.GetUID();
}

}  // namespace host

// Starts at the last cell, found at row count - 1 and column count - 1. For a null table or one
// without cells the address keeps its initial value.
TableCellReverseIterator::TableCellReverseIterator(const ITableModel* table) : table_(table) {
  if (table && table->GetRowCount() > 0 && table->GetColumnCount() > 0)
    address_ = GridAddress(table->GetRowCount() - 1, table->GetColumnCount() - 1);
}

GridID TableCellReverseIterator::operator*() const {
  return AtEnd() ? kInvalidGridID : table_->GetGridID(address_);
}

// Goes backwards through each row, then up: in a table of 2 rows and 3 columns, (1, 0) is followed
// by (0, 2), and (0, 0) by (-1, -1). At the end it stays where it is.
TableCellReverseIterator& TableCellReverseIterator::operator++() {
  if (AtEnd()) return *this;
  if (address_.col > 0) {
    --address_.col;
  } else if (--address_.row >= 0) {
    // The condition has already moved up a row, so only the column is set here, to the last one.
    address_.col = table_->GetColumnCount() - 1;
  } else {
    address_ = GridAddress(-1, -1);
  }
  return *this;
}

namespace TableUtils {

// Text outside every cell also gives kInvalidUID, through the table field of its span; NewTable
// tests that field in the same way.
UID GetTableAt(const ITextModel* model, TextIndex index) {
  TextStoryThreadSpan span;
  return model && model->GetStoryThread(index, &span) ? span.table : kInvalidUID;
}

// Builds the value from its stream form and applies it to the table's overrides directly, without
// a command. Nothing happens when the table has no accessor of the expected class.
void SetOverrideStream(const UIDRef& table, ClassID attributeClass,
                       const std::vector<std::uint8_t>& stream) {
  InterfacePtr<ITableAttrAccessor> accessor = InstantiateUID<ITableAttrAccessor>(table);
  auto* impl = dynamic_cast<host::TableAttrAccessor*>(accessor.get());
  if (!impl) return;
  impl->ChangeOverrides([&](AttributeBossList& overrides) {
    overrides.ApplyValue(host::AttributeValue::FromStream(attributeClass, stream));
  });
}

}  // namespace TableUtils

namespace StoryUtils {

UIDRef NewTable(const UIDRef& story, TextIndex at, std::int32_t rows, std::int32_t columns) {
  host::StoryModel* model = host::StoryModel::Of(story);
  TextStoryThreadSpan span;
  // The row and column limits are those ReadJson accepts. The product is taken in 64 bits and may
  // reach 1000000: 2000 by 500 passes, 1001 by 1000 does not. The last test refuses a position
  // inside another table's cell.
  if (!model || rows < 1 || columns < 1 || rows > 65535 || columns > 65535 ||
      static_cast<std::int64_t>(rows) * columns > 1000000 || !model->GetStoryThread(at, &span) ||
      span.table != kInvalidUID)
    return UIDRef();
  IDataBase* database = story.GetDataBase();
  host::DatabaseTransaction transaction(database);
  const UID uid = database->NewUID(kTableModelBoss);
  const UIDRef table(database, uid);
  InterfacePtr<ITableModel> tableModel = InstantiateUID<ITableModel>(table);
  auto* impl = dynamic_cast<host::TableModel*>(tableModel.get());
  if (!impl) return UIDRef();
  // Must come before InsertTable, which is given the cell IDs made here so that the story's spans
  // match the table's list.
  impl->Init(story.GetUID(), rows, columns);
  model->InsertTable(at, uid, impl->Cells());
  return table;
}

}  // namespace StoryUtils
