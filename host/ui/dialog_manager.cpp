#include "host/ui/dialog_manager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/ids/host_class_ids.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/session/subject.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/user_agent.h"

PMLocaleId LocaleSetting::GetLocale() {
  const host::Session* session = host::Session::Current();
  return PMLocaleId{session ? session->Options().interfaceLanguage : std::string()};
}

namespace host {
namespace {

// Where the host puts a window whose layout gives no position.
constexpr std::int32_t kHostWindowX = 100;
constexpr std::int32_t kHostWindowY = 100;

std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

class DialogImpl : public CPMUnknown<IDialog> {
 public:
  explicit DialogImpl(IPMUnknown* boss) : CPMUnknown<IDialog>(boss) {}

  void Setup(DialogManager* manager, RsrcSpec spec, std::int32_t type, WidgetID defaultButton,
             std::size_t record) {
    manager_ = manager;
    spec_ = std::move(spec);
    type_ = type;
    defaultButton_ = defaultButton;
    record_ = record;
  }

  void Open() override {
    DialogManager::Activity activity;
    if (open_) {
      InterfacePtr<IWindow> window(this, IID_IWINDOW);
      if (window) window->BringToFront();
      return;
    }
    if (ending_ != Ending::kNotClosed) return;  // a closed dialog does not come back
    open_ = true;
    manager_->DidOpen(this);
    if (InterfacePtr<IObserver> observer(this, IID_IOBSERVER); observer) observer->AutoAttach();
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller) {
      controller->InitializeDialogFields();
    }
  }

  void WaitForDialog(std::int16_t) override {
    DialogManager::Activity activity;
    if (!open_) return;
    waited_ = true;
    if (DialogRecord* record = manager_->RecordOf(record_)) record->waited = true;

    Session* session = Session::Current();
    if (session) session->IdleTasks().Suspend();
    UserRequest request;
    request.kind = UserRequestKind::kDialog;
    request.viewID = spec_.id.Get();
    request.defaultButton = 0;
    if (InterfacePtr<IWindow> window(this, IID_IWINDOW); window) {
      request.text = window->GetTitle();
      request.text.Translate();
    }
    request.dialog = this;
    UserAgent* agent = CurrentUserAgent();
    const UserAnswer answer = agent ? agent->Answer(request) : UserAnswer::Cancel();
    if (open_ && answer.action == UserAnswer::Action::kPressButton) Confirm(WidgetID{0});
    if (open_) {
      // The wait ends only with the dialog closed: what the user left open is cancelled.
      if (DialogRecord* record = manager_->RecordOf(record_)) record->leftOpen = true;
      Cancel();
    }
    if (session) session->IdleTasks().Resume();
  }

  bool IsOpen() const override { return open_; }
  Ending GetEnding() const override { return ending_; }
  bool HasWaited() const override { return waited_; }

  WidgetID Confirm(const WidgetID& confirmedBy) override {
    DialogManager::Activity activity;
    if (!open_) return WidgetID{0};
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    const WidgetID invalid = controller ? controller->ValidateDialogFields() : WidgetID{0};
    invalid_ = invalid;
    if (invalid != WidgetID{0}) return invalid;
    if (controller) controller->ApplyDialogFields(confirmedBy);
    Finish(Ending::kApplied);
    return WidgetID{0};
  }

  void Cancel() override {
    DialogManager::Activity activity;
    if (!open_) return;
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller) {
      controller->UserCancelled();
    }
    Finish(Ending::kCancelled);
  }

  void Close() override {
    DialogManager::Activity activity;
    Finish(Ending::kClosed);
  }

  std::int32_t GetDialogType() const override { return type_; }
  const RsrcSpec& GetResourceSpec() const override { return spec_; }
  void SetDefaultButton(const WidgetID& button) override { defaultButton_ = button; }
  WidgetID GetDefaultButton() const override { return defaultButton_; }
  WidgetID GetInvalidWidget() const override { return invalid_; }
  IPanelControlData* GetDialogPanel() const override {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel.get();  // the dialog's object keeps it
  }

 private:
  void Finish(Ending ending) {
    if (!open_) return;
    open_ = false;
    ending_ = ending;
    if (DialogRecord* record = manager_->RecordOf(record_)) record->ending = ending;
    manager_->DidClose(this);
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller) {
      controller->ClosingDialog();
    }
    if (InterfacePtr<IObserver> observer(this, IID_IOBSERVER); observer) observer->AutoDetach();
  }

  DialogManager* manager_ = nullptr;
  RsrcSpec spec_;
  std::int32_t type_ = 0;
  std::size_t record_ = 0;
  WidgetID defaultButton_;
  WidgetID invalid_;
  bool open_ = false;
  bool waited_ = false;
  Ending ending_ = Ending::kNotClosed;
};
HOST_REGISTER_IMPLEMENTATION(DialogImpl, kDialogImpl);

class DialogWindow : public WindowBase {
 public:
  explicit DialogWindow(IPMUnknown* boss) : WindowBase(boss, kHostWindowX, kHostWindowY) {}

  bool IsFront() const override {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    DialogManager* manager = DialogManager::Get();
    return manager && dialog && manager->IsFront(dialog);
  }

 protected:
  void ToFront() override {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (DialogManager* manager = DialogManager::Get(); manager && dialog) {
      manager->BringToFront(dialog);
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(DialogWindow, kDialogWindowImpl);

HOST_REGISTER_IMPLEMENTATION(DialogManager, kDialogMgrImpl);

void DefineDialogClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kDialogBoss,
                                 kInvalidClass,
                                 "kDialogBoss",
                                 {{IID_ICONTROLVIEW, kControlViewImpl},
                                  {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                                  {IID_IDIALOG, kDialogImpl},
                                  {IID_IWINDOW, kDialogWindowImpl},
                                  {IID_IDIALOGCONTROLLER, kCDialogControllerImpl},
                                  {IID_IOBSERVER, kCDialogObserverImpl}}});
  classes.AddIn(kSessionBoss, ClassEntry{IID_IDIALOGMGR, kDialogMgrImpl});
}
HOST_DEFINE_CLASSES(DefineDialogClasses);

// Makes one widget of the layout, in the state the layout gives it.
IControlView* MakeWidget(const WidgetLayout& layout) {
  IControlView* view = CreateWidget(layout.kind, layout.id);
  if (!view) return nullptr;
  if (InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA); text) {
    text->SetString(layout.text, false, false);
  }
  if (InterfacePtr<IEditBoxAttributes> box(view, IID_IEDITBOXATTRIBUTES); box) {
    box->SetMaxNumChars(layout.maxLength);
  }
  if (InterfacePtr<IProgressBarControlData> bar(view, IID_IPROGRESSBARCONTROLDATA); bar) {
    bar->SetRange(layout.minimum, layout.maximum);
    bar->SetValue(layout.value, false, false);
  }
  if (InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA); box) {
    box->SetState(static_cast<ITriStateControlData::TriState>(layout.state), false, false);
  }
  if (!layout.visible) view->Hide();
  if (!layout.enabled) view->Disable(false);
  return view;
}

}  // namespace

DialogManager::~DialogManager() {
  // The session is ending: dialogs still open go without closing.
  ++depth_;
  for (auto it = live_.rbegin(); it != live_.rend(); ++it) (*it)->Release();
  live_.clear();
}

DialogManager* DialogManager::Get() {
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
  // The session object holds its implementations for as long as it lives.
  return static_cast<DialogManager*>(manager.get());
}

DialogManager::Activity::Activity() : manager_(DialogManager::Get()) {
  if (manager_) ++manager_->depth_;
}

DialogManager::Activity::~Activity() {
  if (manager_ && --manager_->depth_ == 0) manager_->ReleaseClosed();
}

void DialogManager::AddLayout(PluginID plugin, DialogLayout layout) {
  const std::int32_t view = layout.view;
  layouts_[{plugin.Get(), view}] = std::move(layout);
}

void DialogManager::RemoveLayout(PluginID plugin, std::int32_t view) {
  layouts_.erase({plugin.Get(), view});
}

bool DialogManager::FindLayout(const RsrcSpec& spec, DialogLayout& layout) {
  if (spec.type != kViewRsrcType) {
    lastError_ = "resource type " + Hex(spec.type) + " is no dialog layout";
    return false;
  }
  const auto key = std::make_pair(spec.plugin.Get(), spec.id.Get());
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    layout = it->second;
    return true;
  }
  Session* session = Session::Current();
  const LoadedPlugIn* owner = session ? session->PlugIns().Find(spec.plugin) : nullptr;
  if (!owner) {
    lastError_ =
        "no plug-in " + Hex(spec.plugin.Get()) + " holds 'VIEW' " + std::to_string(spec.id.Get());
    return false;
  }
  if (!ReadDialogLayout(owner->resourceFolder, spec.id.Get(), layout, lastError_)) return false;
  layouts_[key] = layout;
  return true;
}

IDialog* DialogManager::CreateNewDialog(const RsrcSpec& spec, std::int32_t dialogType, bool, bool,
                                        std::int16_t) {
  Activity activity;
  lastError_.clear();
  DialogLayout layout;
  if (!FindLayout(spec, layout)) return nullptr;
  Session* session = Session::Current();
  const std::string what =
      "'VIEW' " + std::to_string(spec.id.Get()) + ": class " + Hex(layout.dialogClass.Get());
  if (!session || !session->Classes().IsDefined(layout.dialogClass)) {
    lastError_ = what + " is not defined";
    return nullptr;
  }
  // Only the host's own dialog can be run by the host.
  bool hostDialog = false;
  for (const ClassEntry& entry : session->Classes().InterfacesOf(layout.dialogClass)) {
    if (entry.interfaceID == IID_IDIALOG) hostDialog = entry.implementationID == kDialogImpl;
  }
  if (!hostDialog) {
    lastError_ = what + " is no dialog class";
    return nullptr;
  }
  auto* dialog = static_cast<IDialog*>(session->CreateObject(layout.dialogClass, IID_IDIALOG));
  if (!dialog) {
    lastError_ = what + " cannot be made";
    return nullptr;
  }
  history_.push_back(DialogRecord{spec.id.Get(), spec.plugin, dialogType, spec.locale});
  static_cast<DialogImpl*>(dialog)->Setup(this, spec, dialogType, layout.defaultButton,
                                          history_.size() - 1);

  if (InterfacePtr<IWindow> window(dialog, IID_IWINDOW); window) {
    window->SetTitle(layout.title);
    std::int32_t x = 0, y = 0;
    window->GetPosition(x, y);
    window->SetPosition(layout.x.value_or(x), layout.y.value_or(y), false);
  }
  if (InterfacePtr<IControlView> own(dialog, IID_ICONTROLVIEW); own)
    own->SetWidgetID(layout.panelID);
  if (InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA); panel) {
    for (const WidgetLayout& widgetLayout : layout.widgets) {
      IControlView* widget = MakeWidget(widgetLayout);
      if (!widget) {
        lastError_ = what + ": widget " + Hex(widgetLayout.id.Get()) + " cannot be made";
        dialog->Release();
        return nullptr;
      }
      panel->AddWidget(widget);
      widget->Release();
    }
  }
  // The controller and the observer are made with the dialog.
  InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
  InterfacePtr<IObserver> observer(dialog, IID_IOBSERVER);
  live_.push_back(dialog);
  return dialog;
}

IDialog* DialogManager::FindOpenDialog(std::int32_t view) const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->GetResourceSpec().id.Get() == view) return *it;
  }
  return nullptr;
}

bool DialogManager::IsOpenDialog(const IDialog* dialog) const {
  return std::find(open_.begin(), open_.end(), dialog) != open_.end();
}

void DialogManager::DidOpen(IDialog* dialog) {
  open_.push_back(dialog);
}

void DialogManager::DidClose(IDialog* dialog) {
  open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
  if (std::find(live_.begin(), live_.end(), dialog) != live_.end()) closed_.push_back(dialog);
}

void DialogManager::BringToFront(IDialog* dialog) {
  auto it = std::find(open_.begin(), open_.end(), dialog);
  if (it == open_.end()) return;
  open_.erase(it);
  open_.push_back(dialog);
}

bool DialogManager::IsFront(const IDialog* dialog) const {
  return !open_.empty() && open_.back() == dialog;
}

DialogRecord* DialogManager::RecordOf(std::size_t index) {
  return index < history_.size() ? &history_[index] : nullptr;
}

void DialogManager::ReleaseClosed() {
  ++depth_;  // a dialog's destructor may run dialog calls of its own
  while (!closed_.empty()) {
    IDialog* dialog = closed_.front();
    closed_.erase(closed_.begin());
    auto it = std::find(live_.begin(), live_.end(), dialog);
    if (it == live_.end()) continue;
    live_.erase(it);
    dialog->Release();
  }
  --depth_;
}

}  // namespace host
