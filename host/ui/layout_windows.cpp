#include "host/ui/layout_windows.h"

#include <algorithm>
#include <array>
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

constexpr std::array<const char*, 4> kViewModeNames = {"Normal", "Preview", "Bleed", "Slug"};

// The open document whose database holds the reference; null when none.
IDocument* OpenDocumentOf(const IDataBase* database) {
  Session* session = Session::Current();
  return session && database ? session->Documents().Find(database) : nullptr;
}

class LayoutControlDataImpl : public CPMUnknown<ILayoutControlData> {
 public:
  explicit LayoutControlDataImpl(IPMUnknown* boss) : CPMUnknown<ILayoutControlData>(boss) {}

  IDocument* GetDocument() const override { return document_; }
  IDataBase* GetDataBase() const override {
    return document_ ? document_->GetDocumentDataBase() : nullptr;
  }
  UID GetPage() const override { return document_ ? page_ : kInvalidUID; }
  UIDRef GetPageRef() const override { return UIDRef(GetDataBase(), GetPage()); }
  UIDRef GetSpreadRef() const override {
    const UIDRef page = GetPageRef();
    return UIDRef(page.GetDataBase(), PageItemUtils::GetSpreadUID(page));
  }
  bool SetPage(UID page) override {
    IDataBase* database = GetDataBase();
    if (!database || database->GetClass(page) != kPageBoss) return false;
    page_ = page;
    return true;
  }

  void Attach(IDocument* document) {
    document_ = document;
    const std::vector<UID> pages = PageItemUtils::GetDocumentPages(document);
    page_ = pages.empty() ? kInvalidUID : pages.front();
  }
  void Detach() {
    document_ = nullptr;
    page_ = kInvalidUID;
  }

 private:
  IDocument* document_ = nullptr;  // its presentation list detaches the view when it goes
  UID page_ = kInvalidUID;
};
HOST_REGISTER_IMPLEMENTATION(LayoutControlDataImpl, kLayoutControlDataImpl);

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

class PresentationListImpl;
PresentationListImpl* PresentationOf(IDocument* document);

class LayoutWindowImpl : public CPMUnknown<IWindow> {
 public:
  explicit LayoutWindowImpl(IPMUnknown* boss) : CPMUnknown<IWindow>(boss) {}

  // A layout window is titled after its document, unless a title was set.
  void SetTitle(const PMString& title) override {
    title_ = title;
    titled_ = true;
    Invalidate();
  }
  PMString GetTitle() const override {
    if (titled_) return title_;
    IDocument* document = Document();
    return document ? document->GetName() : PMString();
  }
  void GetPosition(std::int32_t& x, std::int32_t& y) const override {
    x = x_;
    y = y_;
  }
  void SetPosition(std::int32_t x, std::int32_t y, bool redraw) override {
    x_ = x;
    y_ = y;
    if (redraw) Invalidate();
  }
  void BringToFront() override;
  // The front window of the front document.
  bool IsFront() const override { return FrontLayoutView() == GetBoss(); }
  void Invalidate() override { ++redraws_; }
  std::int32_t RedrawCount() const override { return redraws_; }
  std::int32_t BringToFrontCount() const override { return fronts_; }

 private:
  IDocument* Document() const {
    InterfacePtr<ILayoutControlData> data(this, IID_ILAYOUTCONTROLDATA);
    return data ? data->GetDocument() : nullptr;
  }

  PMString title_;
  bool titled_ = false;
  std::int32_t x_ = kLayoutWindowX;
  std::int32_t y_ = kLayoutWindowY;
  std::int32_t redraws_ = 0;
  std::int32_t fronts_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(LayoutWindowImpl, kLayoutWindowImpl);

class PresentationListImpl : public CPMUnknown<IPresentationList> {
 public:
  explicit PresentationListImpl(IPMUnknown* boss) : CPMUnknown<IPresentationList>(boss) {}
  // The document goes: its windows show nothing from now on.
  ~PresentationListImpl() override {
    for (const auto& window : windows_) Detach(window);
  }

  std::int32_t GetWindowCount() const override {
    return static_cast<std::int32_t>(windows_.size());
  }
  IWindow* GetNthWindow(std::int32_t index) const override {
    if (index < 0 || index >= GetWindowCount()) return nullptr;
    return windows_[static_cast<std::size_t>(index)].get();
  }
  bool CloseWindow(IWindow* window) override {
    const auto it = Find(window);
    if (it == windows_.end()) return false;
    const InterfacePtr<IWindow> closing = *it;
    windows_.erase(it);
    Detach(closing);
    return true;
  }
  std::int32_t GetViewMode() const override { return viewMode_; }

  void Add(IWindow* window) {
    windows_.insert(windows_.begin(), InterfacePtr<IWindow>(window, IID_IWINDOW));
  }
  void ToFront(IWindow* window) {
    const auto it = Find(window);
    if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
  }
  void SetViewMode(std::int32_t mode) {
    viewMode_ = mode;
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
    if (auto* impl = dynamic_cast<LayoutControlDataImpl*>(data.get())) impl->Detach();
  }

  std::vector<InterfacePtr<IWindow>> windows_;  // front first, one reference each
  std::int32_t viewMode_ = 1;
};
HOST_REGISTER_IMPLEMENTATION(PresentationListImpl, kPresentationListImpl);

PresentationListImpl* PresentationOf(IDocument* document) {
  // The document object holds its list for as long as it lives.
  InterfacePtr<IPresentationList> list(document, IID_IPRESENTATIONLIST);
  return dynamic_cast<PresentationListImpl*>(list.get());
}

void LayoutWindowImpl::BringToFront() {
  ++fronts_;
  IDocument* document = Document();
  PresentationListImpl* list = PresentationOf(document);
  if (!list) return;
  list->ToFront(this);
  Session::Current()->Documents().Show(document);
}

class OpenLayoutCmdDataImpl : public CPMUnknown<IOpenLayoutCmdData> {
 public:
  explicit OpenLayoutCmdDataImpl(IPMUnknown* boss) : CPMUnknown<IOpenLayoutCmdData>(boss) {}
  IPMUnknown* GetResult() const override { return result_.get(); }
  void SetResult(IPMUnknown* window) override {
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
    PresentationListImpl* list = PresentationOf(document);
    InterfacePtr<IWindow> window(
        static_cast<IWindow*>(Session::Current()->CreateObject(kLayoutWindowBoss, IID_IWINDOW)));
    InterfacePtr<ILayoutControlData> view(window, IID_ILAYOUTCONTROLDATA);
    auto* viewImpl = dynamic_cast<LayoutControlDataImpl*>(view.get());
    if (!data || !list || !viewImpl) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    viewImpl->Attach(document);
    list->Add(window);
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
    if (PresentationListImpl* list = PresentationOf(OpenDocumentOf(GetItemList().GetDataBase())))
      list->InvalidateAll();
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
    PresentationListImpl* list =
        PresentationOf(items.Length() == 1 ? OpenDocumentAt(items.GetRef(0)) : nullptr);
    const std::int32_t mode = data ? data->Get() : 0;
    if (!list || mode < 1 || mode > static_cast<std::int32_t>(kViewModeNames.size())) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    list->SetViewMode(mode);
  }
};
HOST_REGISTER_IMPLEMENTATION(SetViewModeCmd, kSetViewModeCmdImpl);

class LayoutUIUtilsImpl : public CPMUnknown<ILayoutUIUtils> {
 public:
  explicit LayoutUIUtilsImpl(IPMUnknown* boss) : CPMUnknown<ILayoutUIUtils>(boss) {}
  ILayoutControlData* QueryFrontLayoutData() const override {
    IPMUnknown* view = FrontLayoutView();
    return view ? static_cast<ILayoutControlData*>(view->QueryInterface(IID_ILAYOUTCONTROLDATA))
                : nullptr;
  }
};
HOST_REGISTER_IMPLEMENTATION(LayoutUIUtilsImpl, kLayoutUIUtilsImpl);

class WindowUtilsImpl : public CPMUnknown<IWindowUtils> {
 public:
  explicit WindowUtilsImpl(IPMUnknown* boss) : CPMUnknown<IWindowUtils>(boss) {}
  std::int16_t IsShownInWindow(const UIDRef& item) const override {
    if (!item.IsValid() || !item.ExistsInDB()) return 0;
    PresentationListImpl* list = PresentationOf(OpenDocumentOf(item.GetDataBase()));
    return list && list->GetWindowCount() > 0 ? 1 : 0;
  }
};
HOST_REGISTER_IMPLEMENTATION(WindowUtilsImpl, kWindowUtilsImpl);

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

class ViewRefreshUtilsImpl : public CPMUnknown<IViewRefreshUtils> {
 public:
  explicit ViewRefreshUtilsImpl(IPMUnknown* boss) : CPMUnknown<IViewRefreshUtils>(boss) {}
  ErrorCode InvalidateViews(const UIDList& items) override {
    return ProcessOn(kInvalidateViewsCmdBoss, items, nullptr);
  }
};
HOST_REGISTER_IMPLEMENTATION(ViewRefreshUtilsImpl, kViewRefreshUtilsImpl);

class ViewModeListImpl : public CPMUnknown<IViewModeList> {
 public:
  explicit ViewModeListImpl(IPMUnknown* boss) : CPMUnknown<IViewModeList>(boss) {}

  std::int32_t CountEntries(const UIDRef& target) const override {
    return OpenDocumentAt(target) ? static_cast<std::int32_t>(kViewModeNames.size()) : 0;
  }
  PMString GetEntryName(const UIDRef& target, std::int32_t index) const override {
    PMString name;
    if (index >= 1 && index <= CountEntries(target)) {
      name = PMString(kViewModeNames[static_cast<std::size_t>(index - 1)]);
      name.SetTranslatable(false);
    }
    return name;
  }
  ErrorCode ApplyEntry(std::int32_t index, const UIDRef& target) override {
    return ProcessOn(kSetViewModeCmdBoss, UIDList(target), &index);
  }
};
HOST_REGISTER_IMPLEMENTATION(ViewModeListImpl, kViewModeListImpl);

class ActiveContextImpl : public CPMUnknown<IActiveContext> {
 public:
  explicit ActiveContextImpl(IPMUnknown* boss) : CPMUnknown<IActiveContext>(boss) {}

  IDocument* GetContextDocument() const override { return GetFrontDocument(); }
  IPMUnknown* GetContextView() const override { return FrontLayoutView(); }
  ISelectionManager* GetContextSelection() const override {
    // The document object holds its manager for as long as it lives.
    InterfacePtr<ISelectionManager> manager(GetFrontDocument(), IID_ISELECTIONMANAGER);
    return manager.get();
  }
};
HOST_REGISTER_IMPLEMENTATION(ActiveContextImpl, kActiveContextImpl);

void DefineLayoutWindowClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kLayoutWindowBoss,
                                 kInvalidClass,
                                 "kLayoutWindowBoss",
                                 {{IID_IWINDOW, kLayoutWindowImpl},
                                  {IID_ILAYOUTCONTROLDATA, kLayoutControlDataImpl},
                                  {IID_IPANORAMA, kPanoramaImpl}}});
  classes.Define(ClassDefinition{
      kOpenLayoutCmdBoss,
      kInvalidClass,
      "kOpenLayoutCmdBoss",
      {{IID_ICOMMAND, kOpenLayoutCmdImpl}, {IID_IOPENLAYOUTCMDDATA, kOpenLayoutCmdDataImpl}}});
  classes.Define(ClassDefinition{kInvalidateViewsCmdBoss,
                                 kInvalidClass,
                                 "kInvalidateViewsCmdBoss",
                                 {{IID_ICOMMAND, kInvalidateViewsCmdImpl}}});
  classes.Define(
      ClassDefinition{kSetViewModeCmdBoss,
                      kInvalidClass,
                      "kSetViewModeCmdBoss",
                      {{IID_ICOMMAND, kSetViewModeCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
  classes.Define(ClassDefinition{kActiveContextBoss,
                                 kInvalidClass,
                                 "kActiveContextBoss",
                                 {{IID_IACTIVECONTEXT, kActiveContextImpl}}});
  classes.AddIn(kDocBoss, {IID_IPRESENTATIONLIST, kPresentationListImpl});
  classes.AddIn(kSessionBoss, {IID_ILAYOUTUIUTILS, kLayoutUIUtilsImpl});
  classes.AddIn(kSessionBoss, {IID_IWINDOWUTILS, kWindowUtilsImpl});
  classes.AddIn(kSessionBoss, {IID_IVIEWREFRESHUTILS, kViewRefreshUtilsImpl});
  classes.AddIn(kSessionBoss, {IID_IVIEWMODELIST, kViewModeListImpl});
}
HOST_DEFINE_CLASSES(DefineLayoutWindowClasses);

}  // namespace

IPMUnknown* FrontLayoutView() {
  IDocument* document = GetFrontDocument();
  PresentationListImpl* list = PresentationOf(document);
  return list ? list->GetNthWindow(0) : nullptr;
}

}  // namespace host
