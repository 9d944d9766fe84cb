#include "host/text/tables.h"

#include <algorithm>
#include <set>
#include <vector>

#include "host/db/database.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/text/story_model.h"

namespace host {
namespace {

struct TableState {
  UID story;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<GridID> cells;  // row by row
  std::uint32_t nextCell = 1;
};

// The story span of a table's cell; null when the story holds none.
const ThreadSpan* FindCell(const StoryModel* story, UID table, GridID cell, TextIndex* start) {
  if (!story) return nullptr;
  const std::vector<ThreadSpan>& spans = story->Store().Spans();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].table == table && spans[i].cell == cell) {
      if (start) *start = story->Store().SpanStart(i);
      return &spans[i];
    }
  }
  return nullptr;
}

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
    return state_.cells[static_cast<std::size_t>(cell.row) * state_.columns + cell.col];
  }
  GridAddress GetGridAddress(GridID cell) const override {
    const auto it = cell.IsValid() ? std::find(state_.cells.begin(), state_.cells.end(), cell)
                                   : state_.cells.end();
    if (it == state_.cells.end()) return GridAddress(-1, -1);
    const auto index = static_cast<std::int32_t>(it - state_.cells.begin());
    return GridAddress(index / state_.columns, index % state_.columns);
  }
  UID GetStoryUID() const override { return state_.story; }
  TextIndex GetAnchorTextIndex() const override {
    const StoryModel* story = StoryModel::Of(UIDRef(GetDataBase(), state_.story));
    if (!story) return -1;
    for (const ThreadSpan& span : story->Store().Spans()) {
      if (span.anchors == GetUID()) return span.end - 1;
    }
    return -1;
  }

  const std::vector<GridID>& Cells() const { return state_.cells; }
  void SetStory(UID story) {
    Modify([story](TableState& state) { state.story = story; });
  }
  // Takes the other table's rows, columns and cells, in the story.
  void CopyFrom(const TableModel& other, UID story) {
    Modify([&](TableState& state) {
      state = other.state_;
      state.story = story;
    });
  }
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
    TableState read;
    std::int64_t rows = 0, columns = 0, next = 0;
    std::vector<UID> cells;
    if (!ReadUID(value, "story", read.story, error) ||
        !ReadInt(value, "rows", 1, 65535, rows, error) ||
        !ReadInt(value, "columns", 1, 65535, columns, error) ||
        !ReadUIDArray(value, "cells", cells, error) ||
        !ReadInt(value, "nextCell", 1, UINT32_MAX, next, error))
      return false;
    std::set<std::uint32_t> seen;
    for (UID cell : cells) {
      if (cell.Get() >= next || !seen.insert(cell.Get()).second) {
        error = "\"cells\" holds a cell twice or one not yet made";
        return false;
      }
      read.cells.push_back(GridID(cell.Get()));
    }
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
};
HOST_REGISTER_IMPLEMENTATION(TableModel, kTableModelImpl);

struct OverrideState {
  AttributeBossList overrides;
};

class TableAttrAccessor : public ModelPersist<ITableAttrAccessor, OverrideState> {
 public:
  explicit TableAttrAccessor(IPMUnknown* boss) : ModelPersist(boss) {}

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

TableAttrAccessor* AccessorOf(const IPMUnknown* table) {
  InterfacePtr<ITableAttrAccessor> accessor(table, IID_ITABLEATTRACCESSOR);
  return dynamic_cast<TableAttrAccessor*>(accessor.get());
}

class TableAttrModifier : public CPMUnknown<ITableAttrModifier> {
 public:
  explicit TableAttrModifier(IPMUnknown* boss) : CPMUnknown<ITableAttrModifier>(boss) {}

  bool AcceptsAttributes() const override { return true; }
  ErrorCode ApplyOverrides(const AttributeBossList& list) override {
    return Change([&list](AttributeBossList& overrides) { overrides.ApplyAttributes(list); });
  }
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
  template <class Edit>
  ErrorCode Change(Edit&& edit) {
    TableAttrAccessor* accessor = AccessorOf(this);
    if (!accessor) return kFailure;
    accessor->ChangeOverrides(edit);
    return kSuccess;
  }
};
HOST_REGISTER_IMPLEMENTATION(TableAttrModifier, kTableAttrModifierImpl);

class TextStoryThread : public CPMUnknown<ITextStoryThread> {
 public:
  explicit TextStoryThread(IPMUnknown* boss) : CPMUnknown<ITextStoryThread>(boss) {}

  void Init(const UIDRef& table, GridID cell) {
    table_ = table;
    cell_ = cell;
  }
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
    return span ? span->end - start : 0;
  }

 private:
  const ThreadSpan* Find(TextIndex* start) const {
    InterfacePtr<ITextModel> model(QueryTextModel());
    return FindCell(StoryModel::Of(model.get()), table_.GetUID(), cell_, start);
  }
  UIDRef table_;
  GridID cell_;
};
HOST_REGISTER_IMPLEMENTATION(TextStoryThread, kTextStoryThreadImpl);

class TextStoryThreadDict : public CPMUnknown<ITextStoryThreadDict> {
 public:
  explicit TextStoryThreadDict(IPMUnknown* boss) : CPMUnknown<ITextStoryThreadDict>(boss) {}

  ITextStoryThread* QueryThread(GridID cell) const override {
    InterfacePtr<ITableModel> table(this, IID_ITABLEMODEL);
    const UIDRef ref = ::GetUIDRef(this);
    if (!table || !ref.IsValid() || table->GetGridAddress(cell).row < 0) return nullptr;
    InterfacePtr<ITextStoryThread> thread(
        static_cast<ITextStoryThread*>(::CreateObject(kTextStoryThreadBoss, IID_ITEXTSTORYTHREAD)));
    auto* impl = dynamic_cast<TextStoryThread*>(thread.get());
    if (!impl) return nullptr;
    impl->Init(ref, cell);
    return thread.forget();
  }
};
HOST_REGISTER_IMPLEMENTATION(TextStoryThreadDict, kTextStoryThreadDictImpl);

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

void DefineTableClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kTableModelBoss,
                                 kInvalidClass,
                                 "kTableModelBoss",
                                 {{IID_ITABLEMODEL, kTableModelImpl},
                                  {IID_ITABLEATTRACCESSOR, kTableAttrAccessorImpl},
                                  {IID_ITABLEATTRMODIFIER, kTableAttrModifierImpl},
                                  {IID_ITEXTSTORYTHREADDICT, kTextStoryThreadDictImpl},
                                  {IID_ITABLETEXTCONTAINER, kTableTextContainerImpl}}});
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
  return impl ? &impl->Cells() : nullptr;
}

void SetTableStory(const UIDRef& table, UID story) {
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  if (auto* impl = dynamic_cast<TableModel*>(model.get())) impl->SetStory(story);
}

UID CopyTable(const UIDRef& table, const UIDRef& story) {
  IDataBase* database = story.GetDataBase();
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  auto* impl = dynamic_cast<const TableModel*>(model.get());
  InterfacePtr<ITableAttrAccessor> accessor = InstantiateUID<ITableAttrAccessor>(table);
  if (!impl || !accessor) return kInvalidUID;
  DatabaseTransaction transaction(database);
  const UIDRef copy(database, database->NewUID(kTableModelBoss));
  InterfacePtr<ITableModel> copyModel = InstantiateUID<ITableModel>(copy);
  InterfacePtr<ITableAttrAccessor> copyAccessor = InstantiateUID<ITableAttrAccessor>(copy);
  auto* copyImpl = dynamic_cast<TableModel*>(copyModel.get());
  auto* copyOverrides = dynamic_cast<TableAttrAccessor*>(copyAccessor.get());
  if (!copyImpl || !copyOverrides) return kInvalidUID;
  copyImpl->CopyFrom(*impl, story.GetUID());
  const AttributeBossList overrides = accessor->GetTableOverrides();
  copyOverrides->ChangeOverrides([&overrides](AttributeBossList& list) { list = overrides; });
  return copy.GetUID();
}

}  // namespace host

namespace TableUtils {

UID GetTableAt(const ITextModel* model, TextIndex index) {
  TextStoryThreadSpan span;
  return model && model->GetStoryThread(index, &span) ? span.table : kInvalidUID;
}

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
  impl->Init(story.GetUID(), rows, columns);
  model->InsertTable(at, uid, impl->Cells());
  return table;
}

}  // namespace StoryUtils
