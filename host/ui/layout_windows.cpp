/*
 * Manages the layout windows of open documents, with the commands that open and redraw them and
 * set their view mode. A Presentation holds one document's windows and mode; the active context
 * object owns the presentations, and the function PresentationOf is the way to reach them. Windows
 * and presentations are tied to a document by its serial number, which is looked up again at each
 * use, so no pointer to a closed document is kept. The class definitions at the end join the
 * implementations into objects, whose parts find each other by interface queries.
 */
#include "host/ui/layout_windows.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/selection.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/ui/dialog.h"
#include "host/ui/document_file_handler.h"

namespace host {
namespace {

// Where a layout window stands; a screen would cascade them.
constexpr std::int32_t kLayoutWindowX = 0;
constexpr std::int32_t kLayoutWindowY = 0;

// Entries count from 1, so entry 2 is element 1, "Preview". The size is also the highest mode
// SetViewModeCmd accepts.
constexpr std::array<const char*, 4> kViewModeNames = {"Normal", "Preview", "Bleed", "Slug"};

// The open document whose database holds the reference; null when none.
IDocument* OpenDocumentOf(const IDataBase* database) {
  // The database alone decides here, so a list of page items finds its document too;
  // OpenDocumentAt insists on the root UID.
  Session* session = Session::Current();
  return session && database ? session->Documents().Find(database) : nullptr;
}

// Links a window to its document and remembers the page it shows. Until Attach, and again after
// Detach, the serial is 0, which stands for no document; the database, page and spread are all
// derived from that lookup.
class LayoutControlDataImpl : public CPMUnknown<ILayoutControlData> {
 public:
  explicit LayoutControlDataImpl(IPMUnknown* boss) : CPMUnknown<ILayoutControlData>(boss) {}

  IDocument* GetDocument() const override {
    Session* session = Session::Current();
    return session ? session->Documents().FindBySerial(serial_) : nullptr;
  }
  IDataBase* GetDataBase() const override {
    IDocument* document = GetDocument();
    return document ? document->GetDocumentDataBase() : nullptr;
  }
  // A page that a revert took away gives way to the first page.
  UID GetPage() const override {
    IDataBase* database = GetDataBase();
    if (!database) return kInvalidUID;
    // Attach leaves page_ invalid, so a new window answers with the first page until SetPage
    // succeeds. That fallback is not stored: if page_ names a page again later, it is used again.
    if (database->GetClass(page_) == kPageBoss) return page_;
    InterfacePtr<IPageList> pages(GetDocument(), IID_IPAGELIST);
    return pages ? pages->GetNthPageUID(0) : kInvalidUID;
  }
  UIDRef GetPageRef() const override { return UIDRef(GetDataBase(), GetPage()); }
  UIDRef GetSpreadRef() const override {
    const UIDRef page = GetPageRef();
    // The spread is derived from the page, so SetPage changes both at once.
    return UIDRef(page.GetDataBase(), PageItemUtils::GetSpreadUID(page));
  }
  bool SetPage(UID page) override {
    IDataBase* database = GetDataBase();
    // A UID that is not a page of this document is refused, and the page shown before stays.
    if (!database || database->GetClass(page) != kPageBoss) return false;
    page_ = page;
    return true;
  }

  void Attach(IDocument* document) {
    serial_ = Session::Current()->Documents().SerialOf(document);
    // A UID has meaning only within its own database, so a page of an earlier document must not
    // carry over.
    page_ = kInvalidUID;
  }
  void Detach() { serial_ = 0; }

 private:
  std::uint64_t serial_ = 0;  // the document's, while it is open
  UID page_ = kInvalidUID;
};
HOST_REGISTER_IMPLEMENTATION(LayoutControlDataImpl, kLayoutControlDataImpl);

// Only records scrolling: the last point replaces the one before, and the count rises even when
// the point is the same.
class PanoramaImpl : public CPMUnknown<IPanorama> {
 public:
  explicit PanoramaImpl(IPMUnknown* boss) : CPMUnknown<IPanorama>(boss) {}

  void ScrollTo(const PMPoint& point) override {
    point_ = point;
    ++scrolls_;
  }
  PMPoint GetScrollPoint() const override { return point_; }
  std::int32_t GetScrollCount() const override { return scrolls_; }

 private:
  PMPoint point_;
  std::int32_t scrolls_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(PanoramaImpl, kPanoramaImpl);

// Named ahead of its definition because the window class below already needs it, while the context
// object that owns presentations comes much later.
class Presentation;
// The document's presentation; made when `make` is set, else null when it has none. Null for a
// document that is not open.
Presentation* PresentationOf(const IDocument* document, bool make = false);

class LayoutWindowImpl : public WindowBase {
 public:
  explicit LayoutWindowImpl(IPMUnknown* boss) : WindowBase(boss, kLayoutWindowX, kLayoutWindowY) {}

  // A layout window is titled after its document, unless a title was set.
  PMString GetTitle() const override {
    if (IsTitled()) return WindowBase::GetTitle();
    IDocument* document = Document();
    return document ? document->GetName() : PMString();
  }
  // The front window of the front document.
  bool IsFront() const override {
    IPMUnknown* front = FrontLayoutView();
    // Compares the owning objects, since pointers to two interfaces of one object need not be
    // equal.
    return front && HostObject::Of(front) == GetBoss();
  }

 protected:
  void ToFront() override;

 private:
  IDocument* Document() const {
    InterfacePtr<ILayoutControlData> data(this, IID_ILAYOUTCONTROLDATA);
    return data ? data->GetDocument() : nullptr;
  }
};
HOST_REGISTER_IMPLEMENTATION(LayoutWindowImpl, kLayoutWindowImpl);

// A document's windows, front first, and its view mode.
class Presentation {
 public:
  Presentation() = default;
  // A copy would share the windows, and the first of the two to be destroyed would detach them
  // from the other.
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;
  // Its windows show nothing from now on.
  ~Presentation() {
    // Someone else may still hold a reference to a window, which then outlives this list. Once
    // detached, it answers with no document.
    for (const auto& window : windows_) Detach(window);
  }

  std::int32_t GetWindowCount() const { return static_cast<std::int32_t>(windows_.size()); }
  IWindow* GetNthWindow(std::int32_t index) const {
    // FrontLayoutView counts on null here for a presentation without windows. The pointer returned
    // carries no added reference.
    if (index < 0 || index >= GetWindowCount()) return nullptr;
    return windows_[static_cast<std::size_t>(index)].get();
  }
  bool CloseWindow(IWindow* window) {
    const auto it = Find(window);
    if (it == windows_.end()) return false;
    // Copied before the erase, which drops the list's reference and makes the iterator invalid.
    // Detach then still has a live window to work on.
    const InterfacePtr<IWindow> closing = *it;
    windows_.erase(it);
    Detach(closing);
    return true;
  }
  std::int32_t GetViewMode() const { return viewMode_; }

  void Add(IWindow* window) {
    // A new window goes in front of the others, as index 0 is the front one.
    windows_.insert(windows_.begin(), InterfacePtr<IWindow>(window, IID_IWINDOW));
  }
  void ToFront(IWindow* window) {
    const auto it = Find(window);
    // Moves one window and keeps the order of the rest: with A, B, C, bringing C to the front
    // gives C, A, B. A window not in the list changes nothing.
    if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
  }
  void SetViewMode(std::int32_t mode) {
    viewMode_ = mode;
    // The mode belongs to the document and not to a single window, so all its windows have to
    // redraw.
    InvalidateAll();
  }
  void InvalidateAll() {
    for (const auto& window : windows_) window->Invalidate();
  }

 private:
  std::vector<InterfacePtr<IWindow>>::iterator Find(const IWindow* window) {
    return std::find_if(windows_.begin(), windows_.end(),
                        [window](const InterfacePtr<IWindow>& w) { return w.get() == window; });
  }
  static void Detach(const InterfacePtr<IWindow>& window) {
    InterfacePtr<ILayoutControlData> data(window, IID_ILAYOUTCONTROLDATA);
    // Detach is not part of the interface, hence the cast to the implementation.
    if (auto* impl = dynamic_cast<LayoutControlDataImpl*>(data.get())) impl->Detach();
  }

  std::vector<InterfacePtr<IWindow>> windows_;  // front first, one reference each
  std::int32_t viewMode_ = 1;
};

// On a document: its presentation, as the session keeps it.
class PresentationListImpl : public CPMUnknown<IPresentationList> {
 public:
  explicit PresentationListImpl(IPMUnknown* boss) : CPMUnknown<IPresentationList>(boss) {}

  std::int32_t GetWindowCount() const override {
    const Presentation* presentation = Own();
    return presentation ? presentation->GetWindowCount() : 0;
  }
  IWindow* GetNthWindow(std::int32_t index) const override {
    const Presentation* presentation = Own();
    return presentation ? presentation->GetNthWindow(index) : nullptr;
  }
  bool CloseWindow(IWindow* window) override {
    Presentation* presentation = Own();
    return presentation && presentation->CloseWindow(window);
  }
  std::int32_t GetViewMode() const override {
    const Presentation* presentation = Own();
    // The same mode a new Presentation starts with, so the answer does not change when the first
    // window opens.
    return presentation ? presentation->GetViewMode() : 1;
  }

 private:
  Presentation* Own() const {
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    // Found through the document interface of the same object. Without the make argument, asking
    // for counts or modes never creates a presentation.
    return PresentationOf(document.get());
  }
};
HOST_REGISTER_IMPLEMENTATION(PresentationListImpl, kPresentationListImpl);

void LayoutWindowImpl::ToFront() {
  IDocument* document = Document();
  Presentation* presentation = PresentationOf(document);
  // A window whose document has closed has no presentation; leaving here also keeps Show from
  // getting a null document.
  if (!presentation) return;
  // Moves the window only among its own document's windows. IsFront also depends on which document
  // is in front, so the document is shown as well.
  presentation->ToFront(this);
  Session::Current()->Documents().Show(document);
}

class OpenLayoutCmdDataImpl : public CPMUnknown<IOpenLayoutCmdData> {
 public:
  explicit OpenLayoutCmdDataImpl(IPMUnknown* boss) : CPMUnknown<IOpenLayoutCmdData>(boss) {}
  IPMUnknown* GetResult() const override { return result_.get(); }
  void SetResult(IPMUnknown* window) override {
    // Holds its own reference, so the result stays usable as long as this data object lives, even
    // if the window is closed meanwhile. GetResult adds none.
    result_ = InterfacePtr<IPMUnknown>(window, IID_IWINDOW);
  }

 private:
  InterfacePtr<IPMUnknown> result_;
};
HOST_REGISTER_IMPLEMENTATION(OpenLayoutCmdDataImpl, kOpenLayoutCmdDataImpl);

// Item list: the document. Fails, opening nothing, for anything but one open document, or
// when the window cannot be made.
class OpenLayoutCmd : public Command {
 public:
  explicit OpenLayoutCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IOpenLayoutCmdData> data(this, IID_IOPENLAYOUTCMDDATA);
    const UIDList& items = GetItemList();
    IDocument* document = items.Length() == 1 ? OpenDocumentAt(items.GetRef(0)) : nullptr;
    // Creates the presentation for a document's first window. A null document, from a wrong item
    // list, gives null here and fails below.
    Presentation* presentation = PresentationOf(document, true);
    InterfacePtr<IWindow> window(
        static_cast<IWindow*>(Session::Current()->CreateObject(kLayoutWindowBoss, IID_IWINDOW)));
    InterfacePtr<ILayoutControlData> view(window, IID_ILAYOUTCONTROLDATA);
    auto* viewImpl = dynamic_cast<LayoutControlDataImpl*>(view.get());
    // All the checks stand before the first change to a window or list, so a failure leaves no
    // window added, attached or shown.
    if (!data || !presentation || !viewImpl) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // Attached before it is added and shown, so that the window already knows its document when
    // others can reach it.
    viewImpl->Attach(document);
    presentation->Add(window);
    data->SetResult(window);
    Session::Current()->Documents().Show(document);
  }
  PMString* CreateName() override { return new PMString("Open Layout Window"); }
};
HOST_REGISTER_IMPLEMENTATION(OpenLayoutCmd, kOpenLayoutCmdImpl);

// Item list: any objects of a document; its windows redraw. Nothing to redraw is no failure.
class InvalidateViewsCmd : public Command {
 public:
  explicit InvalidateViewsCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    // Made only by opening a window or setting a mode, so a missing presentation means there is
    // nothing to redraw.
    if (Presentation* presentation = PresentationOf(OpenDocumentOf(GetItemList().GetDataBase())))
      presentation->InvalidateAll();
  }
};
HOST_REGISTER_IMPLEMENTATION(InvalidateViewsCmd, kInvalidateViewsCmdImpl);

// Item list: the document; data: the mode's entry (from 1).
class SetViewModeCmd : public Command {
 public:
  explicit SetViewModeCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IIntData> data(this, IID_IINTDATA);
    const UIDList& items = GetItemList();
    IDocument* document = items.Length() == 1 ? OpenDocumentAt(items.GetRef(0)) : nullptr;
    // Made when missing, so a mode set before any window is open is kept for the windows opened
    // later.
    Presentation* presentation = PresentationOf(document, true);
    // Missing data reads as 0, which the range test refuses; valid modes are 1 to 4.
    const std::int32_t mode = data ? data->Get() : 0;
    if (!presentation || mode < 1 || mode > static_cast<std::int32_t>(kViewModeNames.size())) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    presentation->SetViewMode(mode);
  }
};
HOST_REGISTER_IMPLEMENTATION(SetViewModeCmd, kSetViewModeCmdImpl);

// Processes a command of the class over the items, with an IIntData value when one is given.
ErrorCode ProcessOn(ClassID commandClass, const UIDList& items, const std::int32_t* value) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  if (!command) return kFailure;
  if (value) {
    InterfacePtr<IIntData> data(command, IID_IINTDATA);
    if (data) data->Set(*value);
  }
  command->SetItemList(items);
  return CmdUtils::ProcessCommand(command);
}

class LayoutUIUtilsImpl : public CPMUnknown<ILayoutUIUtils> {
 public:
  explicit LayoutUIUtilsImpl(IPMUnknown* boss) : CPMUnknown<ILayoutUIUtils>(boss) {}
  ILayoutControlData* QueryFrontLayoutData() const override {
    IPMUnknown* view = FrontLayoutView();
    // The query adds a reference, which the caller has to release, unlike the bare pointer from
    // FrontLayoutView.
    return view ? static_cast<ILayoutControlData*>(view->QueryInterface(IID_ILAYOUTCONTROLDATA))
                : nullptr;
  }
  ErrorCode InvalidateViews(const UIDList& items) override {
    return ProcessOn(kInvalidateViewsCmdBoss, items, nullptr);
  }
};
HOST_REGISTER_IMPLEMENTATION(LayoutUIUtilsImpl, kLayoutUIUtilsImpl);

class WindowUtilsImpl : public CPMUnknown<IWindowUtils> {
 public:
  explicit WindowUtilsImpl(IPMUnknown* boss) : CPMUnknown<IWindowUtils>(boss) {}
  std::int16_t IsShownInWindow(const UIDRef& item) const override {
    if (!item.IsValid() || !item.ExistsInDB()) return 0;
    const Presentation* presentation = PresentationOf(OpenDocumentOf(item.GetDataBase()));
    // One window on the item's document is enough. The page it shows and its scroll position play
    // no part.
    return presentation && presentation->GetWindowCount() > 0 ? 1 : 0;
  }
};
HOST_REGISTER_IMPLEMENTATION(WindowUtilsImpl, kWindowUtilsImpl);

class ViewModeListImpl : public CPMUnknown<IViewModeList> {
 public:
  explicit ViewModeListImpl(IPMUnknown* boss) : CPMUnknown<IViewModeList>(boss) {}

  std::int32_t CountEntries(const UIDRef& target) const override {
    return OpenDocumentAt(target) ? static_cast<std::int32_t>(kViewModeNames.size()) : 0;
  }
  PMString GetEntryName(const UIDRef& target, std::int32_t index) const override {
    PMString name;
    // An entry of 0 or above the count gives an empty name, and so does a target that is not an
    // open document, as its count is 0. Entry 3 reads element 2, "Bleed".
    if (index >= 1 && index <= CountEntries(target)) {
      name = PMString(kViewModeNames[static_cast<std::size_t>(index - 1)]);
      name.SetTranslatable(false);
    }
    return name;
  }
  ErrorCode ApplyEntry(std::int32_t index, const UIDRef& target) override {
    // The range is checked by SetViewModeCmd, not here. The address of the parameter is enough, as
    // ProcessOn copies the value before it returns.
    return ProcessOn(kSetViewModeCmdBoss, UIDList(target), &index);
  }
};
HOST_REGISTER_IMPLEMENTATION(ViewModeListImpl, kViewModeListImpl);

// The active context object lives as long as the session: it keeps the presentations of the
// session's documents, by their serial numbers.
class ActiveContextImpl : public CPMUnknown<IActiveContext> {
 public:
  explicit ActiveContextImpl(IPMUnknown* boss) : CPMUnknown<IActiveContext>(boss) {}

  Presentation* PresentationOf(const IDocument* document, bool make) {
    const DocumentList& documents = Session::Current()->Documents();
    // The presentations of documents that have closed go first.
    std::erase_if(presentations_,
                  [&documents](const auto& entry) { return !documents.FindBySerial(entry.first); });
    const std::uint64_t serial = documents.SerialOf(document);
    // Serial 0 means the document is not in the list, so no presentation is made for it even when
    // make is set.
    if (serial == 0) return nullptr;
    auto it = presentations_.find(serial);
    if (it == presentations_.end()) {
      if (!make) return nullptr;
      it = presentations_.emplace(serial, std::make_unique<Presentation>()).first;
    }
    return it->second.get();
  }

  IDocument* GetContextDocument() const override { return GetFrontDocument(); }
  IPMUnknown* GetContextView() const override { return FrontLayoutView(); }
  ISelectionManager* GetContextSelection() const override {
    // The document object holds its manager for as long as it lives.
    InterfacePtr<ISelectionManager> manager(GetFrontDocument(), IID_ISELECTIONMANAGER);
    return manager.get();
  }

 private:
  // Keyed by serial and not by address, since a new document may be placed where a closed one was
  // and must not get its windows.
  std::map<std::uint64_t, std::unique_ptr<Presentation>> presentations_;
};
HOST_REGISTER_IMPLEMENTATION(ActiveContextImpl, kActiveContextImpl);

// The default for make stands in the earlier declaration and must not be repeated here. Checking
// the session first matters, because the member function uses it without a test.
Presentation* PresentationOf(const IDocument* document, bool make) {
  Session* session = Session::Current();
  auto* context = session ? dynamic_cast<ActiveContextImpl*>(session->ActiveContext()) : nullptr;
  return context && document ? context->PresentationOf(document, make) : nullptr;
}

void DefineLayoutWindowClasses(ClassTable& classes) {
  // The three interfaces share one object: the window gets its title and document by querying the
  // layout data listed here, and OpenLayoutCmd fails without it.
  classes.Define(ClassDefinition{kLayoutWindowBoss,
                                 kInvalidClass,
                                 "kLayoutWindowBoss",
                                 {{IID_IWINDOW, kLayoutWindowImpl},
                                  {IID_ILAYOUTCONTROLDATA, kLayoutControlDataImpl},
                                  {IID_IPANORAMA, kPanoramaImpl}}});
  // The command and its result data sit on one object, as Do queries the data from itself.
  classes.Define(ClassDefinition{
      kOpenLayoutCmdBoss,
      kInvalidClass,
      "kOpenLayoutCmdBoss",
      {{IID_ICOMMAND, kOpenLayoutCmdImpl}, {IID_IOPENLAYOUTCMDDATA, kOpenLayoutCmdDataImpl}}});
  classes.Define(ClassDefinition{kInvalidateViewsCmdBoss,
                                 kInvalidClass,
                                 "kInvalidateViewsCmdBoss",
                                 {{IID_ICOMMAND, kInvalidateViewsCmdImpl}}});
  // The mode travels in the integer data listed here, which ProcessOn fills before the command
  // runs.
  classes.Define(
      ClassDefinition{kSetViewModeCmdBoss,
                      kInvalidClass,
                      "kSetViewModeCmdBoss",
                      {{IID_ICOMMAND, kSetViewModeCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
  classes.Define(ClassDefinition{kActiveContextBoss,
                                 kInvalidClass,
                                 "kActiveContextBoss",
                                 {{IID_IACTIVECONTEXT, kActiveContextImpl}}});
  // Added to the document's own class, because the list finds its document by querying the object
  // it sits on.
  classes.AddIn(kDocBoss, {IID_IPRESENTATIONLIST, kPresentationListImpl});
  classes.AddIn(kUtilsBoss, {IID_ILAYOUTUIUTILS, kLayoutUIUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_IWINDOWUTILS, kWindowUtilsImpl});
  classes.AddIn(kSessionBoss, {IID_IVIEWMODELIST, kViewModeListImpl});
}
HOST_DEFINE_CLASSES(DefineLayoutWindowClasses);

}  // namespace

IPMUnknown* FrontLayoutView() {
  const Presentation* presentation = PresentationOf(GetFrontDocument());
  // Null when the front document has no window, even if other documents have some.
  return presentation ? presentation->GetNthWindow(0) : nullptr;
}

}  // namespace host
