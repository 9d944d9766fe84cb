/*
 * Keeps a document's one current selection (a text range, a table area or a list of page items)
 * and finds the objects that offer a requested interface for it. The manager sits on the
 * document's object beside the suites that set the selection, and owns three target objects that
 * read it back through a plain pointer. A setter clears the old state, stores the new one and then
 * tells the extensions and the observers; a reader first trims the stored state to what the
 * document still holds. Finished commands come in through the observer and go to the extensions
 * that asked for their protocol. The functions at the end give host code the same manager without
 * going through the suites.
 */
#include "host/layout/selection.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/selection_extension.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/subject.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"

namespace host {
namespace {

class SelectionManagerImpl;

// The part of a target's implementation that its manager binds: which manager it serves and
// whether its object is the table target's.
class BoundToManager {
 public:
  virtual ~BoundToManager() = default;
  // Called with the manager when a target is made and with null when the manager is destroyed, so
  // a target someone still holds answers as if nothing were selected.
  void Bind(SelectionManagerImpl* manager, bool ofTable) {
    manager_ = manager;
    ofTable_ = ofTable;
  }

 protected:
  // Holds no reference: the manager owns the targets, and a counted pointer back would keep both
  // alive for good. It can be null, so users test it first.
  SelectionManagerImpl* manager_ = nullptr;
  bool ofTable_ = false;
};

// What a text target focuses on.
struct Focus {
  UIDRef story;
  TextIndex start = 0;
  std::int32_t length = 0;
};

// The first cell of the area, as a range of its story less the cell's closing mark.
bool CellFocus(const UIDRef& table, const GridArea& area, Focus& focus) {
  // The focus is written only at the end, so on false the caller's value is unchanged.
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  InterfacePtr<ITextStoryThreadDict> threads = InstantiateUID<ITextStoryThreadDict>(table);
  InterfacePtr<ITableTextContainer> container = InstantiateUID<ITableTextContainer>(table);
  if (!model || !threads || !container || area.IsEmpty()) return false;
  const GridAddress first(area.topRow, area.leftCol);
  if (!model->IsValidCell(first)) return false;
  InterfacePtr<ITextStoryThread> thread(threads->QueryThread(model->GetGridID(first)));
  if (!thread || thread->GetTextStart() < 0) return false;
  // The span counts the closing mark. A cell whose thread starts at 12 with span 6 gives start 12
  // and length 5; an empty cell with span 1 gives length 0, an insertion point.
  focus = Focus{container->GetTextModelRef(), thread->GetTextStart(),
                std::max(0, thread->GetTextSpan() - 1)};
  return true;
}

class SelectionManagerImpl : public CPMUnknown<ISelectionManager> {
 public:
  explicit SelectionManagerImpl(IPMUnknown* boss) : CPMUnknown<ISelectionManager>(boss) {}
  ~SelectionManagerImpl() override {
    // The document's object is going: its subject goes with it, so nothing is detached.
    for (const auto& extension : extensions_) extension.extension->ExtensionEnd();
    // A target can outlive the manager if someone holds a reference to it. Unbinding leaves it a
    // null manager instead of a dangling one. If the manager was never used, the three are null
    // and Unbind skips them.
    for (const auto& target : {textTarget_, tableTarget_, layoutTarget_}) Unbind(target.get());
  }

  // Like the getters below, this settles first, so the answer can differ from what was last set if
  // the document has changed since. Getters of another kind return an empty value; a start of 0
  // therefore means something only when the kind is text.
  SelectionKind GetSelectionKind() const override {
    Settle();
    return kind_;
  }
  UIDRef GetTextStory() const override {
    Settle();
    return kind_ == SelectionKind::kText ? target_ : UIDRef();
  }
  TextIndex GetTextStart() const override {
    Settle();
    return kind_ == SelectionKind::kText ? start_ : 0;
  }
  std::int32_t GetTextLength() const override {
    Settle();
    return kind_ == SelectionKind::kText ? length_ : 0;
  }
  UIDRef GetTable() const override {
    Settle();
    return kind_ == SelectionKind::kTable ? target_ : UIDRef();
  }
  GridArea GetTableArea() const override {
    Settle();
    return kind_ == SelectionKind::kTable ? area_ : GridArea();
  }
  // The reference is to the manager's own list, which a later read can shorten and a new selection
  // replaces. Copy it before doing anything that may change the selection.
  const UIDList& GetPageItems() const override {
    Settle();
    return items_;
  }

  // Nothing is counted or announced when there is no selection, when settling has just dropped it,
  // or when the filter declines its kind.
  void DeselectAll(const ISelectionFilter* filter) override {
    Settle();
    if (kind_ == SelectionKind::kNothing) return;
    if (filter && !filter->Deselects(kind_)) return;
    Clear();
    ++deselects_;
    Changed();
  }
  std::int32_t GetDeselectCount() const override { return deselects_; }

  // The targets only decide whether there is an answer. The interface returned is the one on the
  // document's object, not a target's, and comes with the reference QueryInterface adds.
  IPMUnknown* QueryIntegratorSuite(const PMIID& suiteIID) const override {
    if (Suites(suiteIID).empty()) return nullptr;
    return QueryInterface(suiteIID);
  }

  // --- the host's side ---------------------------------------------------------------
  void SetText(const UIDRef& story, TextIndex start, std::int32_t length) {
    // Clearing first keeps fields of the former kind from lingering. The range is stored as given
    // and brought within the story by the next Settle.
    Clear();
    kind_ = SelectionKind::kText;
    target_ = story;
    start_ = start;
    length_ = length;
    Changed();
  }
  // The area is not compared with the table's size here; CellFocus tests its first cell when a
  // text focus is wanted.
  void SetTableArea(const UIDRef& table, const GridArea& area) {
    Clear();
    kind_ = SelectionKind::kTable;
    target_ = table;
    area_ = area;
    Changed();
  }
  void SetPageItems(const UIDList& items) {
    Clear();
    // An empty list means nothing is selected. It is still announced as a change, but does not
    // raise the deselect count.
    kind_ = items.IsEmpty() ? SelectionKind::kNothing : SelectionKind::kPageItems;
    items_ = items;
    Changed();
  }
  // Whether the object belongs to this manager's document.
  bool InDocument(IDataBase* database) const { return database && database == ::GetDataBase(this); }

  RecordedSelectionValues& Recorded() const { return recorded_; }

  // What a text target of the kind focuses on.
  bool FocusOf(bool ofTable, Focus& focus) const {
    Settle();
    // A table target always focuses on a whole cell. With the text selection inside a cell, the
    // text target gives the selected range and the table target gives all the text of that cell.
    if (ofTable) {
      UIDRef table;
      GridArea area;
      return TableOfSelection(table, area) && CellFocus(table, area, focus);
    }
    if (kind_ != SelectionKind::kText) return false;
    // A length of 0 is still a focus: an insertion point.
    focus = Focus{target_, start_, length_};
    return true;
  }
  // The table the selection offers and its cells: the selected cells, or the cell that
  // holds the start of a range.
  bool TableOfSelection(UIDRef& table, GridArea& area) const {
    Settle();
    if (kind_ == SelectionKind::kTable) {
      table = target_;
      area = area_;
      return true;
    }
    if (kind_ != SelectionKind::kText) return false;
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(target_);
    TextStoryThreadSpan span;
    // The thread at the start of the range tells whether that text lies in a table cell; text
    // outside a table has no table in its span.
    if (!model || !model->GetStoryThread(start_, &span) || span.table == kInvalidUID) return false;
    table = UIDRef(target_.GetDataBase(), span.table);
    InterfacePtr<ITableModel> tableModel = InstantiateUID<ITableModel>(table);
    if (!tableModel) return false;
    const GridAddress cell = tableModel->GetGridAddress(span.cell);
    // The bottom and right edges are exclusive, so the cell at row 2, column 3 becomes the area
    // (2, 3, 3, 4).
    area = GridArea(cell.row, cell.col, cell.row + 1, cell.col + 1);
    return true;
  }

  // The order of the answers is fixed: front targets, text, table, layout, back targets. Text
  // inside a cell offers both the text and the table target, so an interface they share is
  // answered twice, first for the range and then for the cell.
  IIntegratorTarget::SuiteList Suites(const PMIID& suiteIID) const {
    // The targets must exist before they are listed; until Start has run, the three pointers are
    // null.
    Start();
    Settle();
    std::vector<IPMUnknown*> offered;
    for (const auto& added : front_) offered.push_back(added.get());
    UIDRef table;
    GridArea area;
    if (kind_ == SelectionKind::kText) offered.push_back(textTarget_.get());
    if (TableOfSelection(table, area)) offered.push_back(tableTarget_.get());
    if (kind_ == SelectionKind::kPageItems) offered.push_back(layoutTarget_.get());
    for (const auto& added : back_) offered.push_back(added.get());
    IIntegratorTarget::SuiteList suites;
    for (IPMUnknown* target : offered) {
      // A target whose object could not be created is null and is passed over.
      if (!target) continue;
      InterfacePtr<IPMUnknown> suite(target->QueryInterface(suiteIID));
      if (suite) suites.push_back(std::move(suite));
    }
    return suites;
  }

  void AddTarget(IPMUnknown* target, TargetEnd end) {
    // The InterfacePtr takes over a reference without adding one, so it is added here by hand.
    // Added targets stay until the manager goes, and one added twice answers twice.
    target->AddRef();
    InterfacePtr<IPMUnknown> held(target);
    (end == TargetEnd::kFront ? front_ : back_).push_back(std::move(held));
  }
  // The pointer is borrowed from the manager, without a reference for the caller.
  IPMUnknown* TargetObject(ClassID targetClass) const {
    Start();
    if (targetClass == kTextSelectionTargetBoss) return textTarget_.get();
    if (targetClass == kTableSelectionTargetBoss) return tableTarget_.get();
    if (targetClass == kLayoutSelectionTargetBoss) return layoutTarget_.get();
    return nullptr;
  }

  // A notice on the document's subject, for the extensions that observe its protocol.
  void Notice(const ClassID& theChange, const PMIID& protocol, void* changedBy) {
    auto* command = static_cast<ICommand*>(changedBy);
    // Notices without a command, or whose command is not in the done state, go no further. The
    // cast before this relies on the subject passing an ICommand for the observed protocols.
    if (!command || command->GetCommandState() != ICommand::kDone) return;
    CommandNotice notice{theChange, protocol, command};
    SuiteBroadcastData list;
    for (const auto& extension : extensions_) {
      // The one observer is attached for the protocols of all the extensions together, so each
      // extension must be matched again here; a negative location means it did not ask for this
      // one.
      if (extension.protocols.Location(protocol) < 0) continue;
      extension.extension->SelectionDataChanged(&list, IID_ISELECTIONMODELCHANGE, &notice);
    }
    // The extensions fill one shared list, which is sent out only after the last of them has run.
    Broadcast(list);
  }

 private:
  struct Extension {
    InterfacePtr<ISelectionExtension> extension;
    ProtocolCollection protocols;
  };

  // Makes the targets, and starts the extensions, at the manager's first use: while the
  // manager is being made its document's object cannot be asked for it yet.
  void Start() const {
    // The flag is set before any target is made, so an extension that asks the manager something
    // while it starts does not set off a second round.
    if (started_) return;
    started_ = true;
    // Queries are const but may be the first use, and the targets need a manager they can change.
    auto* self = const_cast<SelectionManagerImpl*>(this);
    textTarget_ = self->MakeTarget(kTextSelectionTargetBoss, IID_ITEXTTARGET, false);
    tableTarget_ = self->MakeTarget(kTableSelectionTargetBoss, IID_ITABLETARGET, true);
    layoutTarget_ = self->MakeTarget(kLayoutSelectionTargetBoss, IID_ILAYOUTTARGET, false);
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // Only the three built-in targets are searched for extensions; those given to AddTarget are
    // neither bound nor started.
    for (const auto& target : {textTarget_, tableTarget_, layoutTarget_}) {
      if (!target) continue;
      InterfacePtr<ISelectionExtension> extension(target.get(), IID_ISELECTIONEXTENSION);
      if (!extension) continue;
      extension->ExtensionStart();
      Extension entry{extension, {}};
      // The collection returned belongs to the caller, so it is copied into the entry and freed
      // here. An extension that returns none still hears of selection changes, just not of
      // commands.
      std::unique_ptr<ProtocolCollection> protocols(extension->GetObservedProtocols());
      if (protocols) entry.protocols = *protocols;
      for (const PMIID& protocol : entry.protocols) {
        // The observer named is SelectionObserverImpl on the document's object, which leads back
        // to Notice.
        if (subject) subject->AttachObserver(GetBoss(), protocol, IID_ISELECTIONOBSERVER);
      }
      extensions_.push_back(std::move(entry));
    }
  }

  InterfacePtr<IPMUnknown> MakeTarget(ClassID targetClass, InterfaceID iid, bool ofTable) {
    InterfacePtr<IPMUnknown> target(CreateObject(targetClass, iid));
    if (!target) return target;
    // A part the target's class lacks comes back null and is skipped. An implementation derived
    // from BoundToManager under an interface not in this list would never get its manager.
    for (InterfaceID part : {IID_ITEXTTARGET, IID_ITEXTFOCUS, IID_ITEXTSELECTIONSUITE,
                             IID_ITABLETARGET, IID_ILAYOUTTARGET}) {
      InterfacePtr<IPMUnknown> implementation(target->QueryInterface(part));
      if (auto* bound = dynamic_cast<BoundToManager*>(implementation.get())) {
        bound->Bind(this, ofTable);
      }
    }
    return target;
  }
  static void Unbind(IPMUnknown* target) {
    if (!target) return;
    // This list must match the one in MakeTarget: a part bound there but left out here would keep
    // a pointer to a destroyed manager.
    for (InterfaceID part : {IID_ITEXTTARGET, IID_ITEXTFOCUS, IID_ITEXTSELECTIONSUITE,
                             IID_ITABLETARGET, IID_ILAYOUTTARGET}) {
      InterfacePtr<IPMUnknown> implementation(target->QueryInterface(part));
      if (auto* bound = dynamic_cast<BoundToManager*>(implementation.get())) {
        bound->Bind(nullptr, false);
      }
    }
  }

  // The selection as its document now stands: a range within its story (less the story's
  // closing mark), items that still exist, a story or table that still exists.
  void Settle() const {
    // Works on mutable fields so that const getters can call it. What it drops or shortens is not
    // announced to extensions or observers.
    switch (kind_) {
      case SelectionKind::kNothing:
        return;
      case SelectionKind::kText: {
        InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(target_);
        if (!model) {
          Clear();
          return;
        }
        const std::int32_t last = std::max(0, model->TotalLength() - 1);
        // The start goes first because the limit for the length depends on it. With a total length
        // of 10, last is 9: start 7 and length 5 become 7 and 2, start 12 and length 5 become 9
        // and 0.
        start_ = std::clamp(start_, 0, last);
        length_ = std::clamp(length_, 0, last - start_);
        return;
      }
      case SelectionKind::kTable:
        // Only the table's existence is checked; the area stays as it was set.
        if (!InstantiateUID<ITableModel>(target_)) Clear();
        return;
      case SelectionKind::kPageItems: {
        IDataBase* database = items_.GetDataBase();
        // Runs backwards so that removing an item does not shift those still to be checked.
        for (std::int32_t i = items_.Length() - 1; i >= 0; --i) {
          if (!database || !database->IsValidUID(items_[i])) items_.Remove(i);
        }
        if (items_.IsEmpty()) Clear();
        return;
      }
    }
  }

  // Resets the selection alone and tells no one; callers that need an announcement call Changed.
  // The recorded values and the targets stay.
  void Clear() const {
    kind_ = SelectionKind::kNothing;
    target_ = UIDRef();
    start_ = 0;
    length_ = 0;
    area_ = GridArea();
    items_ = UIDList();
  }

  // After each change: the extensions, then the manager's observers.
  void Changed() {
    // Without this, the first selection would find no extensions to tell. The new selection is
    // already stored, so extensions that read it see the new state.
    Start();
    SuiteBroadcastData list;
    for (const auto& extension : extensions_) {
      extension.extension->SelectionChanged(&list, IID_ISELECTIONMANAGER, nullptr);
    }
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // Observers hear of the selection itself before the attribute changes the extensions reported.
    if (subject) subject->Change(kSelectionChangedMessage, IID_ISELECTIONMANAGER, this);
    Broadcast(list);
  }

  void Broadcast(SuiteBroadcastData& list) {
    if (list.empty()) return;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) return;
    // Loops over a copy because observers get a pointer to the original list and could alter it
    // during the loop.
    for (const SuiteBroadcastEntry& entry : SuiteBroadcastData(list)) {
      subject->Change(kSelectionAttributeChangedMessage, entry.protocol, &list);
    }
  }

  // The selection's fields are mutable because reading it may trim or clear it.
  mutable SelectionKind kind_ = SelectionKind::kNothing;
  // The story for a text selection, the table for a table selection, and empty otherwise.
  mutable UIDRef target_;
  mutable TextIndex start_ = 0;
  mutable std::int32_t length_ = 0;
  mutable GridArea area_;
  mutable UIDList items_;
  std::int32_t deselects_ = 0;
  mutable RecordedSelectionValues recorded_;

  mutable bool started_ = false;
  mutable InterfacePtr<IPMUnknown> textTarget_;
  mutable InterfacePtr<IPMUnknown> tableTarget_;
  mutable InterfacePtr<IPMUnknown> layoutTarget_;
  mutable std::vector<Extension> extensions_;
  std::vector<InterfacePtr<IPMUnknown>> front_;
  std::vector<InterfacePtr<IPMUnknown>> back_;
};
HOST_REGISTER_IMPLEMENTATION(SelectionManagerImpl, kSelectionManagerImpl);

// Null for a null manager or for an implementation of the interface other than this one.
SelectionManagerImpl* HostManager(const ISelectionManager* manager) {
  return const_cast<SelectionManagerImpl*>(dynamic_cast<const SelectionManagerImpl*>(manager));
}

// The manager of an object of the document (its selection suites, its integrator target and
// its observer live beside it). The document's object holds its manager for as long as it
// lives.
SelectionManagerImpl* ManagerOf(const IPMUnknown* sibling) {
  InterfacePtr<ISelectionManager> manager(sibling, IID_ISELECTIONMANAGER);
  return HostManager(manager.get());
}

// The list is worked out afresh at each call, so one kept by a caller does not follow later
// selection changes.
class IntegratorTargetImpl : public CPMUnknown<IIntegratorTarget> {
 public:
  explicit IntegratorTargetImpl(IPMUnknown* boss) : CPMUnknown<IIntegratorTarget>(boss) {}
  SuiteList GetTarget(const PMIID& suiteIID) const override {
    SelectionManagerImpl* manager = ManagerOf(this);
    return manager ? manager->Suites(suiteIID) : SuiteList();
  }
};
HOST_REGISTER_IMPLEMENTATION(IntegratorTargetImpl, kIntegratorTargetImpl);

// Receives the protocols attached in Start and passes them on; the subject itself is not needed,
// as there is one per document.
class SelectionObserverImpl : public CObserver {
 public:
  explicit SelectionObserverImpl(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol,
              void* changedBy) override {
    if (SelectionManagerImpl* manager = ManagerOf(this)) {
      manager->Notice(theChange, protocol, changedBy);
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(SelectionObserverImpl, kSelectionObserverImpl);

class TableSelectionSuiteImpl : public CPMUnknown<ITableSelectionSuite> {
 public:
  explicit TableSelectionSuiteImpl(IPMUnknown* boss) : CPMUnknown<ITableSelectionSuite>(boss) {}
  bool Select(ITableModel* table, const GridArea& cells, std::int32_t action,
              std::int32_t last) override {
    SelectionManagerImpl* manager = ManagerOf(this);
    const UIDRef ref = ::GetUIDRef(table);
    if (!manager || !manager->InDocument(ref.GetDataBase())) return false;
    // Recorded before the selection is set, so that whoever is told of the change already finds
    // the new values. A refused call records nothing.
    manager->Recorded().tableAction = action;
    manager->Recorded().tableLast = last;
    manager->SetTableArea(ref, cells);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(TableSelectionSuiteImpl, kTableSelectionSuiteImpl);

class LayoutSelectionSuiteImpl : public CPMUnknown<ILayoutSelectionSuite> {
 public:
  explicit LayoutSelectionSuiteImpl(IPMUnknown* boss) : CPMUnknown<ILayoutSelectionSuite>(boss) {}
  bool SelectPageItems(const UIDList& items, std::int32_t option1, std::int32_t option2) override {
    SelectionManagerImpl* manager = ManagerOf(this);
    // An empty list is accepted whatever its database, since it only clears the selection; other
    // lists must come from this document.
    if (!manager || (!items.IsEmpty() && !manager->InDocument(items.GetDataBase()))) return false;
    manager->Recorded().layoutOption1 = option1;
    manager->Recorded().layoutOption2 = option2;
    manager->SetPageItems(items);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(LayoutSelectionSuiteImpl, kLayoutSelectionSuiteImpl);

// --- the targets' objects ------------------------------------------------------------------

class TextFocusImpl : public CPMUnknown<ITextFocus>, public BoundToManager {
 public:
  explicit TextFocusImpl(IPMUnknown* boss) : CPMUnknown<ITextFocus>(boss) {}
  TextIndex GetStart() const override { return Current().start; }
  std::int32_t GetLength() const override { return Current().length; }
  ITextModel* QueryModel() const override {
    return InstantiateUID<ITextModel>(Current().story).forget();
  }

 private:
  // Worked out at each call, so a focus object kept by a caller follows the selection. Without a
  // manager or a focus it stays at start 0, length 0 and no story.
  Focus Current() const {
    Focus focus;
    if (manager_) manager_->FocusOf(ofTable_, focus);
    return focus;
  }
};
HOST_REGISTER_IMPLEMENTATION(TextFocusImpl, kTextFocusImpl);

class TextTargetImpl : public CPMUnknown<ITextTarget>, public BoundToManager {
 public:
  explicit TextTargetImpl(IPMUnknown* boss) : CPMUnknown<ITextTarget>(boss) {}
  UIDRef GetTextModel() const override {
    Focus focus;
    return manager_ && manager_->FocusOf(ofTable_, focus) ? focus.story : UIDRef();
  }
  ITextFocus* QueryTextFocus() const override {
    Focus focus;
    // Tested first so that the caller gets null rather than a focus object with nothing in it.
    if (!manager_ || !manager_->FocusOf(ofTable_, focus)) return nullptr;
    return static_cast<ITextFocus*>(QueryInterface(IID_ITEXTFOCUS));
  }
};
HOST_REGISTER_IMPLEMENTATION(TextTargetImpl, kTextTargetImpl);

class TextSelectionSuiteImpl : public CPMUnknown<ITextSelectionSuite>, public BoundToManager {
 public:
  explicit TextSelectionSuiteImpl(IPMUnknown* boss) : CPMUnknown<ITextSelectionSuite>(boss) {}
  bool SetTextSelection(const UIDRef& story, TextIndex start, std::int32_t length,
                        std::int32_t action, const TextKeyRange* keyRange) override {
    if (!manager_ || !manager_->InDocument(story.GetDataBase())) return false;
    manager_->Recorded().textAction = action;
    // Only whether a key range was given is kept; the range selected comes from start and length
    // alone.
    manager_->Recorded().textKeyRange = keyRange != nullptr;
    manager_->SetText(story, start, length);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(TextSelectionSuiteImpl, kTextSelectionSuiteImpl);

class TableTargetImpl : public CPMUnknown<ITableTarget>, public BoundToManager {
 public:
  explicit TableTargetImpl(IPMUnknown* boss) : CPMUnknown<ITableTarget>(boss) {}
  ITableModel* QueryModel() const override {
    UIDRef table;
    GridArea area;
    if (!manager_ || !manager_->TableOfSelection(table, area)) return nullptr;
    // forget passes the reference on to the caller, who must release it.
    return InstantiateUID<ITableModel>(table).forget();
  }
  GridArea GetRange() const override {
    UIDRef table;
    GridArea area;
    // The area stays empty when the selection offers no table. For a text range inside a cell it
    // is that one cell.
    if (manager_) manager_->TableOfSelection(table, area);
    return area;
  }
};
HOST_REGISTER_IMPLEMENTATION(TableTargetImpl, kTableTargetImpl);

class LayoutTargetImpl : public CPMUnknown<ILayoutTarget>, public BoundToManager {
 public:
  explicit LayoutTargetImpl(IPMUnknown* boss) : CPMUnknown<ILayoutTarget>(boss) {}
  UIDList GetItemList(std::int32_t option1, std::int32_t option2) const override {
    if (!manager_) return UIDList();
    // The options are only recorded and do not filter the list.
    manager_->Recorded().targetOption1 = option1;
    manager_->Recorded().targetOption2 = option2;
    return manager_->GetPageItems();
  }
};
HOST_REGISTER_IMPLEMENTATION(LayoutTargetImpl, kLayoutTargetImpl);

class SelectionUtilsImpl : public CPMUnknown<ISelectionUtils> {
 public:
  explicit SelectionUtilsImpl(IPMUnknown* boss) : CPMUnknown<ISelectionUtils>(boss) {}

  ISelectionManager* GetActiveSelection() const override {
    // The document object holds its manager for as long as it lives.
    InterfacePtr<ISelectionManager> manager(GetFrontDocument(), IID_ISELECTIONMANAGER);
    // No reference is passed on, so the caller must not release it, unlike the suites from the two
    // Query methods below.
    return manager.get();
  }
  ITableSelectionSuite* QueryTableSelectionSuite() const override {
    IDocument* front = GetFrontDocument();
    return front
               ? static_cast<ITableSelectionSuite*>(front->QueryInterface(IID_ITABLESELECTIONSUITE))
               : nullptr;
  }
  ILayoutSelectionSuite* QueryLayoutSelectionSuite() const override {
    IDocument* front = GetFrontDocument();
    return front ? static_cast<ILayoutSelectionSuite*>(
                       front->QueryInterface(IID_ILAYOUTSELECTIONSUITE))
                 : nullptr;
  }
};
HOST_REGISTER_IMPLEMENTATION(SelectionUtilsImpl, kSelectionUtilsImpl);

// The manager, suites, integrator target and observer must share the document's class, because
// ManagerOf finds the manager by asking the sibling's own object. The subject is needed there too,
// for attaching the observer and sending changes.
void DefineSelectionClasses(ClassTable& classes) {
  classes.AddIn(kDocBoss, {IID_ISELECTIONMANAGER, kSelectionManagerImpl});
  classes.AddIn(kDocBoss, {IID_ISUBJECT, kSubjectImpl});
  classes.AddIn(kDocBoss, {IID_IINTEGRATORTARGET, kIntegratorTargetImpl});
  classes.AddIn(kDocBoss, {IID_ISELECTIONOBSERVER, kSelectionObserverImpl});
  classes.AddIn(kDocBoss, {IID_ITABLESELECTIONSUITE, kTableSelectionSuiteImpl});
  classes.AddIn(kDocBoss, {IID_ILAYOUTSELECTIONSUITE, kLayoutSelectionSuiteImpl});
  classes.AddIn(kUtilsBoss, {IID_ISELECTIONUTILS, kSelectionUtilsImpl});
  classes.Define(ClassDefinition{kTextSelectionTargetBoss,
                                 kInvalidClass,
                                 "kTextSelectionTargetBoss",
                                 {{IID_ITEXTTARGET, kTextTargetImpl},
                                  {IID_ITEXTFOCUS, kTextFocusImpl},
                                  {IID_ITEXTSELECTIONSUITE, kTextSelectionSuiteImpl}}});
  // Uses the same text implementations as the text target; the flag MakeTarget binds, true for
  // this class, turns them to the cell's text.
  classes.Define(ClassDefinition{kTableSelectionTargetBoss,
                                 kInvalidClass,
                                 "kTableSelectionTargetBoss",
                                 {{IID_ITABLETARGET, kTableTargetImpl},
                                  {IID_ITEXTTARGET, kTextTargetImpl},
                                  {IID_ITEXTFOCUS, kTextFocusImpl},
                                  {IID_ITEXTSELECTIONSUITE, kTextSelectionSuiteImpl}}});
  classes.Define(ClassDefinition{kLayoutSelectionTargetBoss,
                                 kInvalidClass,
                                 "kLayoutSelectionTargetBoss",
                                 {{IID_ILAYOUTTARGET, kLayoutTargetImpl}}});
}
HOST_DEFINE_CLASSES(DefineSelectionClasses);

}  // namespace

// Unlike the suites, the three Select functions neither check that the object belongs to the
// manager's document nor record values. True means that the manager is the host's, not that the
// range fitted.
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

// Returns a copy, which later selections do not change; default values for a manager that is not
// the host's.
RecordedSelectionValues RecordedValues(const ISelectionManager* manager) {
  SelectionManagerImpl* impl = HostManager(manager);
  return impl ? impl->Recorded() : RecordedSelectionValues();
}

bool AddSelectionTarget(ISelectionManager* manager, IPMUnknown* target, TargetEnd end) {
  SelectionManagerImpl* impl = HostManager(manager);
  if (!impl || !target) return false;
  impl->AddTarget(target, end);
  return true;
}

// The first call may create the targets and start their extensions. Null for a class other than
// the three built-in ones, including that of an added target.
IPMUnknown* SelectionTargetObject(const ISelectionManager* manager, ClassID targetClass) {
  SelectionManagerImpl* impl = HostManager(manager);
  return impl ? impl->TargetObject(targetClass) : nullptr;
}

}  // namespace host
