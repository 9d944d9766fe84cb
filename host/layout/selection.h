// The selection. Every document that can be the front document has one selection manager
// (ISelectionManager, 386, on the document): it holds nothing, a text range of a story, an
// area of a table, or page items in order. It is not saved and starts empty. Utility
// 0x16103 answers the active context's selection manager, the front document's, and the
// table and layout selection suites that change it.
//
// What is selected is offered as selection targets, one object per kind, which the manager
// makes with itself: the text target (638, with the text selection suite 0x1D30F), the table
// target (0xB617, whose object offers a text target on the first selected cell and the text
// selection suite too) and the layout target (383). A range that starts in a table cell
// offers the table target of that cell beside the text target. The integrator target (414,
// on the manager's object) lists the concrete suites that the offered targets hold for an
// interface, text first, then table, then layout; the manager's suite query answers the
// abstract suite of its own object only when that list is not empty.
//
// A selection follows its document: a range is clamped to its story, deleted page items
// drop out, and a deleted story or table ends a text or cell selection. The manager is a
// subject (281 on its object): after every change it tells kSelectionChangedMessage on its
// own protocol (IID_ISELECTIONMANAGER); selection extensions (selection_extension.h) may fill
// a broadcast list, and each interface of that list is then told
// kSelectionAttributeChangedMessage with the list as its data.
//
// Only the selection suites and deselecting change a selection; the Select functions below
// are the host's side of the same changes.
#pragma once

#include <cstdint>

#include "host/base/k2_vector.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_types.h"

class ILayoutSelectionSuite;
class ISelectionManager;
class ITableModel;
class ITableSelectionSuite;
class ITextModel;

enum class SelectionKind { kNothing, kText, kTable, kPageItems };

// Which parts of a selection DeselectAll drops.
class ISelectionFilter {
 public:
  virtual ~ISelectionFilter() = default;
  virtual bool Deselects(SelectionKind kind) const = 0;
};

class ISelectionManager : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISELECTIONMANAGER;

  virtual SelectionKind GetSelectionKind() const = 0;
  // A text selection: the story and the range (invalid, 0, 0 for another kind).
  virtual UIDRef GetTextStory() const = 0;
  virtual TextIndex GetTextStart() const = 0;
  virtual std::int32_t GetTextLength() const = 0;
  // A table selection: the table and its area (invalid and empty for another kind).
  virtual UIDRef GetTable() const = 0;
  virtual GridArea GetTableArea() const = 0;
  // A page-item selection: the items in order (empty for another kind).
  virtual const UIDList& GetPageItems() const = 0;
  // Deselects what the filter drops (everything without one); a selection of a kind the
  // filter keeps stays as it is.
  virtual void DeselectAll(const ISelectionFilter* filter = nullptr) = 0;
  // How many times a selection was dropped, for tests.
  virtual std::int32_t GetDeselectCount() const = 0;
  // The suite of the interface on the manager's own object (the abstract suite) with one
  // reference, when the selection offers a concrete suite of that interface; else null.
  virtual IPMUnknown* QueryIntegratorSuite(const PMIID& suiteIID) const = 0;
};

// Utility 0x16103.
class ISelectionUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISELECTIONUTILS;
  // The active context's selection manager, the front document's; null without a front
  // document. No reference is added.
  virtual ISelectionManager* GetActiveSelection() const = 0;
  // The active selection's table and layout selection suites with one reference; null
  // without a front document.
  virtual ITableSelectionSuite* QueryTableSelectionSuite() const = 0;
  virtual ILayoutSelectionSuite* QueryLayoutSelectionSuite() const = 0;
};

// The range a text target focuses on.
class ITextFocus : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTFOCUS;
  virtual TextIndex GetStart() const = 0;
  // 0 for a caret.
  virtual std::int32_t GetLength() const = 0;
  // The story's text model with one reference; null when the story is gone.
  virtual ITextModel* QueryModel() const = 0;
};

// A text selection target (638).
class ITextTarget : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTTARGET;
  // The story of the focus (invalid without one).
  virtual UIDRef GetTextModel() const = 0;
  // The focus with one reference; null when the target focuses on nothing.
  virtual ITextFocus* QueryTextFocus() const = 0;
};

// A range of keys beside a text selection; recorded, not used.
struct TextKeyRange {
  TextIndex start = 0;
  std::int32_t length = 0;
};

// The text selection suite (0x1D30F) on a text target's object.
class ITextSelectionSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTSELECTIONSUITE;
  // Makes the range of the story (a caret at start for length 0) the text selection of
  // the target's manager; the action value and the key range are recorded. False for a
  // story of another document.
  virtual bool SetTextSelection(const UIDRef& story, TextIndex start, std::int32_t length,
                                std::int32_t action, const TextKeyRange* keyRange) = 0;
};

// A table selection target (0xB617).
class ITableTarget : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLETARGET;
  // The table with one reference; null when it is gone.
  virtual ITableModel* QueryModel() const = 0;
  // The selected cells (for a range in a cell, that cell).
  virtual GridArea GetRange() const = 0;
};

// The table selection suite of 0x16103.
class ITableSelectionSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITABLESELECTIONSUITE;
  // Selects the cells of the table; the action and the last argument are recorded. False
  // for a table of another document.
  virtual bool Select(ITableModel* table, const GridArea& cells, std::int32_t action,
                      std::int32_t last) = 0;
};

// The layout selection target (383).
class ILayoutTarget : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYOUTTARGET;
  // The selected items in selection order; the two option values are recorded.
  virtual UIDList GetItemList(std::int32_t option1, std::int32_t option2) const = 0;
};

// The layout selection suite of 0x16103.
class ILayoutSelectionSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYOUTSELECTIONSUITE;
  // Selects the items, in their order (an empty list selects nothing); the two further
  // values are recorded. False for items of another document.
  virtual bool SelectPageItems(const UIDList& items, std::int32_t option1,
                               std::int32_t option2) = 0;
};

// The integrator target (414) on the selection manager's object.
class IIntegratorTarget : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IINTEGRATORTARGET;
  using SuiteList = K2Vector<InterfacePtr<IPMUnknown>>;
  // The suites of the interface on the offered targets: the added ones in front, text,
  // table, layout, the added ones at the back.
  virtual SuiteList GetTarget(const PMIID& suiteIID) const = 0;
};

namespace host {

// The host side of a selection manager: each replaces what it holds, as the suites do.
// False for a manager that is not the host's.
bool SelectText(ISelectionManager* manager, const UIDRef& story, TextIndex start,
                std::int32_t length);
bool SelectTableArea(ISelectionManager* manager, const UIDRef& table, const GridArea& area);
bool SelectPageItems(ISelectionManager* manager, const UIDList& items);

// The values the suites and targets only record: the last given of each.
struct RecordedSelectionValues {
  std::int32_t textAction = 0;
  bool textKeyRange = false;
  std::int32_t tableAction = 0;
  std::int32_t tableLast = 0;
  std::int32_t layoutOption1 = 0;
  std::int32_t layoutOption2 = 0;
  std::int32_t targetOption1 = 0;
  std::int32_t targetOption2 = 0;
};
RecordedSelectionValues RecordedValues(const ISelectionManager* manager);

// Tests offer targets of their own: an object whose interfaces the integrator target lists
// before (kFront) or after (kBack) the host's, for as long as the manager lives.
enum class TargetEnd { kFront, kBack };
bool AddSelectionTarget(ISelectionManager* manager, IPMUnknown* target, TargetEnd end);

// The object of one of the host's targets of the manager (kTextSelectionTargetBoss,
// kTableSelectionTargetBoss, kLayoutSelectionTargetBoss), whether offered or not; null for
// another class or manager. No reference is added.
IPMUnknown* SelectionTargetObject(const ISelectionManager* manager, ClassID targetClass);

}  // namespace host
