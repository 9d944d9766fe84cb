// Tables. A table (class kTableModelBoss) is anchored in its story: its anchor character
// in the primary text, then one thread per cell, row by row, each closed by a CR
// (text_model.h). It has rows and columns without merged cells, so every address inside
// it is a cell, and each cell a GridID that stays its own.
//
// Rows leave a table through its commands (ITableCommands): deleting rows takes their
// cells' threads out of the story, deleting the table takes its anchor as well. They are
// table commands, not text commands, so the text commands' refusal to remove a closing
// character or an anchor does not hold for them.
//
// A table carries table-level overrides: attributes held by value (AttributeBossList),
// read by class (ITableAttrAccessor, 0xB615) and changed through the attribute modifier
// (ITableAttrModifier, 0xB63B), which applies a list in place of the same classes and
// clears a list's classes, in a database transaction.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/text_ids.h"
#include "host/object/ipm_unknown.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_types.h"

class ITextModel;

class ITableModel : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEMODEL;

  virtual std::int32_t GetRowCount() const = 0;
  virtual std::int32_t GetColumnCount() const = 0;
  // Every row (every column): from 0, all of them.
  virtual RowRange GetTotalRows() const = 0;
  virtual RowRange GetTotalCols() const = 0;
  virtual GridArea GetTotalArea() const = 0;
  virtual bool IsValidRow(std::int32_t row) const = 0;
  virtual bool IsValidColumn(std::int32_t column) const = 0;
  virtual bool IsValidCell(const GridAddress& cell) const = 0;
  // kInvalidGridID outside the table.
  virtual GridID GetGridID(const GridAddress& cell) const = 0;
  // (-1, -1) for a GridID that is not the table's.
  virtual GridAddress GetGridAddress(GridID cell) const = 0;
  // The story that holds the table, and the index of its anchor there (-1 when it is not
  // anchored).
  virtual UID GetStoryUID() const = 0;
  virtual TextIndex GetAnchorTextIndex() const = 0;
};

class ITableAttrAccessor : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEATTRACCESSOR;
  // A new copy of the table's attribute of the class (the object: query it for its
  // interfaces) with one reference; null when the table has none, or the class is a
  // plug-in's that this host does not know.
  virtual IPMUnknown* QueryTableAttribute(ClassID attributeClass) const = 0;
  virtual bool HasTableAttribute(ClassID attributeClass) const = 0;
  virtual AttributeBossList GetTableOverrides() const = 0;
};

class ITableAttrModifier : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEATTRMODIFIER;
  // A table takes attribute lists.
  virtual bool AcceptsAttributes() const = 0;
  // Each attribute of the list in place of the table's of the same class.
  virtual ErrorCode ApplyOverrides(const AttributeBossList& list) = 0;
  // Removes the table's attributes of the list's classes.
  virtual ErrorCode ClearOverrides(const AttributeBossList& list) = 0;
  virtual ErrorCode ClearAllOverrides() = 0;
};

// The report the host asks of a table attribute class, which the attribute's owner
// implements.
class ITableAttrReport : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEATTRREPORT;
  // Adds the attribute's words to a description of the table's formatting.
  virtual void AppendDescription(PMString& description) const = 0;
  // Where the attribute applies: 3 for a whole table.
  virtual std::int32_t GetScope() const = 0;
  // Whether the attribute is shown among the table's formatting.
  virtual bool IsShown() const = 0;
};

// One story thread of a table: a cell's text.
class ITextStoryThread : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTSTORYTHREAD;
  // The story's text model with one reference; null when the story is gone.
  virtual ITextModel* QueryTextModel() const = 0;
  // The thread's start in its story and its span, its closing CR included; -1 and 0 when
  // the thread is no longer there.
  virtual TextIndex GetTextStart() const = 0;
  virtual std::int32_t GetTextSpan() const = 0;
};

// A table's story threads, one per cell.
class ITextStoryThreadDict : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTSTORYTHREADDICT;
  // The cell's thread with one reference; null for a GridID that is not the table's.
  virtual ITextStoryThread* QueryThread(GridID cell) const = 0;
};

// The story that holds a table's text.
class ITableTextContainer : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLETEXTCONTAINER;
  virtual UIDRef GetTextModelRef() const = 0;
  // With one reference; null when the story is gone.
  virtual ITextModel* QueryTextModel() const = 0;
};

// A table's commands. Each processes its command at once (CmdUtils::ProcessCommand: it is
// logged, joins the sequence it runs in and is undone with it) and answers the global error
// code after it: 0 when it succeeded.
class ITableCommands : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLECOMMANDS;
  // Deletes the rows, which must lie in the table and leave at least one row.
  virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
  // Deletes the table, with its anchor and its cells' text.
  virtual ErrorCode DeleteTable() = 0;
};

// The data of the delete-rows command (on the command).
class ITableRowsData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEROWSDATA;
  virtual void Set(const RowRange& rows) = 0;
  virtual RowRange Get() const = 0;
};

// Utility 0xB624.
class ITableUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLEUTILS;
  // The table whose cell holds the position, as its table model with one reference; null in
  // the primary text.
  virtual ITableModel* QueryTableModel(const ITextModel* model, TextIndex position) const = 0;
};

// The walk over a story's thread dictionaries (on the story and on each of its tables): the
// story itself, then the tables anchored in it, in the order of their text.
class ITextStoryThreadDictHier : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTSTORYTHREADDICTHIER;
  // The item after this one; kInvalidUID after the last.
  virtual UID NextUID() const = 0;
};

// A table's cells from the last to the first: the bottom row first, in a row the last cell
// first. It stands at a row and a column, not at a place in a list of cells, so deleting
// rows below the cell it stands at leaves it where it was. Past the first cell it is at the
// end. The table must outlive it.
class TableCellReverseIterator {
 public:
  // At the end.
  TableCellReverseIterator() = default;
  // At the table's last cell (at the end for a null table).
  explicit TableCellReverseIterator(const ITableModel* table);

  bool AtEnd() const { return !table_ || address_.row < 0; }
  GridAddress Address() const { return address_; }
  // The cell's GridID; kInvalidGridID at the end or where the table has no such cell.
  GridID operator*() const;
  // To the cell before: the one to the left, else the last of the row above.
  TableCellReverseIterator& operator++();

 private:
  const ITableModel* table_ = nullptr;
  GridAddress address_{-1, -1};
};

namespace TableUtils {

// The table whose cell holds the text index of the story; kInvalidUID in the primary text.
UID GetTableAt(const ITextModel* model, TextIndex index);
// Sets the table's override of the value's class (a plug-in attribute given as class and
// stream bytes), in a database transaction.
void SetOverrideStream(const UIDRef& table, ClassID attributeClass,
                       const std::vector<std::uint8_t>& stream);

}  // namespace TableUtils
