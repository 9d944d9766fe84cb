#include "host/layout/selection.h"

#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

class SelectionManagerImpl : public CPMUnknown<ISelectionManager> {
 public:
  explicit SelectionManagerImpl(IPMUnknown* boss) : CPMUnknown<ISelectionManager>(boss) {}

  SelectionKind GetSelectionKind() const override { return kind_; }
  UIDRef GetTextStory() const override {
    return kind_ == SelectionKind::kText ? target_ : UIDRef();
  }
  TextIndex GetTextStart() const override { return kind_ == SelectionKind::kText ? start_ : 0; }
  std::int32_t GetTextLength() const override {
    return kind_ == SelectionKind::kText ? length_ : 0;
  }
  UIDRef GetTable() const override { return kind_ == SelectionKind::kTable ? target_ : UIDRef(); }
  GridArea GetTableArea() const override {
    return kind_ == SelectionKind::kTable ? area_ : GridArea();
  }
  const UIDList& GetPageItems() const override { return items_; }

  void DeselectAll(const ISelectionFilter* filter) override {
    if (kind_ == SelectionKind::kNothing) return;
    if (filter && !filter->Deselects(kind_)) return;
    Clear();
    ++deselects_;
  }
  std::int32_t GetDeselectCount() const override { return deselects_; }

  void SetText(const UIDRef& story, TextIndex start, std::int32_t length) {
    Clear();
    kind_ = SelectionKind::kText;
    target_ = story;
    start_ = start;
    length_ = length;
  }
  void SetTableArea(const UIDRef& table, const GridArea& area) {
    Clear();
    kind_ = SelectionKind::kTable;
    target_ = table;
    area_ = area;
  }
  void SetPageItems(const UIDList& items) {
    Clear();
    kind_ = items.IsEmpty() ? SelectionKind::kNothing : SelectionKind::kPageItems;
    items_ = items;
  }

 private:
  void Clear() {
    kind_ = SelectionKind::kNothing;
    target_ = UIDRef();
    start_ = 0;
    length_ = 0;
    area_ = GridArea();
    items_ = UIDList();
  }

  SelectionKind kind_ = SelectionKind::kNothing;
  UIDRef target_;
  TextIndex start_ = 0;
  std::int32_t length_ = 0;
  GridArea area_;
  UIDList items_;
  std::int32_t deselects_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(SelectionManagerImpl, kSelectionManagerImpl);

class SelectionUtilsImpl : public CPMUnknown<ISelectionUtils> {
 public:
  explicit SelectionUtilsImpl(IPMUnknown* boss) : CPMUnknown<ISelectionUtils>(boss) {}

  ISelectionManager* GetActiveSelection() const override {
    // The document object holds its manager for as long as it lives.
    InterfacePtr<ISelectionManager> manager(GetFrontDocument(), IID_ISELECTIONMANAGER);
    return manager.get();
  }
};
HOST_REGISTER_IMPLEMENTATION(SelectionUtilsImpl, kSelectionUtilsImpl);

void DefineSelectionClasses(ClassTable& classes) {
  classes.AddIn(kDocBoss, {IID_ISELECTIONMANAGER, kSelectionManagerImpl});
  classes.AddIn(kUtilsBoss, {IID_ISELECTIONUTILS, kSelectionUtilsImpl});
}
HOST_DEFINE_CLASSES(DefineSelectionClasses);

SelectionManagerImpl* HostManager(ISelectionManager* manager) {
  return dynamic_cast<SelectionManagerImpl*>(manager);
}

}  // namespace

bool SelectText(ISelectionManager* manager, const UIDRef& story, TextIndex start,
                std::int32_t length) {
  SelectionManagerImpl* impl = HostManager(manager);
  if (impl) impl->SetText(story, start, length);
  return impl != nullptr;
}

bool SelectTableArea(ISelectionManager* manager, const UIDRef& table, const GridArea& area) {
  SelectionManagerImpl* impl = HostManager(manager);
  if (impl) impl->SetTableArea(table, area);
  return impl != nullptr;
}

bool SelectPageItems(ISelectionManager* manager, const UIDList& items) {
  SelectionManagerImpl* impl = HostManager(manager);
  if (impl) impl->SetPageItems(items);
  return impl != nullptr;
}

}  // namespace host
