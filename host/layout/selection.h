// The selection. Every document that can be the front document has one selection manager
// (ISelectionManager, 386, on the document): it holds nothing, a text range of a story, an
// area of a table, or page items in order. It is not saved and starts empty. Utility
// 0x16103 answers the active context's selection manager, the front document's.
//
// Only the selection suites and deselecting change a selection; they reach the host side of
// the manager through the Select functions below.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_types.h"

class ISelectionManager;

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
};

// Utility 0x16103.
class ISelectionUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISELECTIONUTILS;
  // The active context's selection manager, the front document's; null without a front
  // document. No reference is added.
  virtual ISelectionManager* GetActiveSelection() const = 0;
};

namespace host {

// The host side of a selection manager: each replaces what it holds. False for a manager
// that is not the host's.
bool SelectText(ISelectionManager* manager, const UIDRef& story, TextIndex start,
                std::int32_t length);
bool SelectTableArea(ISelectionManager* manager, const UIDRef& table, const GridArea& area);
bool SelectPageItems(ISelectionManager* manager, const UIDList& items);

}  // namespace host
