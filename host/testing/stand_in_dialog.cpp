#include "host/testing/stand_in_dialog.h"

#include <map>
#include <string>
#include <utility>

#include "core/plugin_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/ids/widget_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/session/session.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_layout.h"
#include "host/ui/dialog_manager.h"

namespace host::testing {
namespace {

// The stand-ins of the session, by plug-in and view.
std::map<std::pair<std::uint32_t, std::int32_t>, StandInDialog*>& StandIns() {
  // Built on first use. The pointers are not owned: each object enters itself and erases itself
  // when destroyed.
  static std::map<std::pair<std::uint32_t, std::int32_t>, StandInDialog*> standIns;
  return standIns;
}

class StandInController : public CDialogController {
 public:
  explicit StandInController(IPMUnknown* boss) : CDialogController(boss) {}

  void ApplyDialogFields(const WidgetID&) override {
    if (StandInDialog* standIn = Find()) standIn->Confirmed();
  }
  bool UserCancelled() override {
    if (StandInDialog* standIn = Find()) standIn->Cancelled();
    return true;
  }

 private:
  StandInDialog* Find() const {
    const IDialog* dialog = GetDialog();
    if (!dialog) return nullptr;
    const RsrcSpec& spec = dialog->GetResourceSpec();
    const auto found = StandIns().find({spec.plugin.Get(), spec.id.Get()});
    return found == StandIns().end() ? nullptr : found->second;
  }
};

DialogLayout StandInLayout(std::int32_t view) {
  DialogLayout layout;
  layout.view = view;
  layout.dialogClass = kStandInDialogBoss;
  layout.title = PMString("Stand-in " + std::to_string(view));
  layout.title.SetTranslatable(false);
  layout.defaultButton = kOKButtonWidgetID;
  WidgetLayout ok;
  ok.id = kOKButtonWidgetID;
  ok.kind = WidgetKind::kButton;
  ok.text = PMString("OK");
  // Starts as a copy of the OK button to take over its kind; only the ID and text differ.
  WidgetLayout cancel = ok;
  cancel.id = kCancelButtonWidgetID;
  cancel.text = PMString("Cancel");
  layout.widgets = {ok, cancel};
  return layout;
}

}  // namespace

StandInDialog::StandInDialog(Session& session, std::int32_t view, Action onOK, Action onCancel)
    : StandInDialog(session, kVORAPluginID, view, std::move(onOK), std::move(onCancel)) {}

StandInDialog::StandInDialog(Session& session, PluginID plugin, std::int32_t view, Action onOK,
                             Action onCancel)
    : session_(session),
      plugin_(plugin),
      view_(view),
      onOK_(std::move(onOK)),
      onCancel_(std::move(onCancel)) {
  if (!session_.Registry().Find(kStandInDialogControllerImpl)) {
    session_.Registry().Register(
        kHostPluginID, kStandInDialogControllerImpl, &CreateImplementationOf<StandInController>,
        &DestroyImplementationOf<StandInController>, &SizeOfImplementation<StandInController>);
  }
  if (!session_.Classes().IsDefined(kStandInDialogBoss)) {
    session_.Classes().Define(
        ClassDefinition{kStandInDialogBoss,
                        kDialogBoss,
                        "kStandInDialogBoss",
                        {{IID_IDIALOGCONTROLLER, kStandInDialogControllerImpl}}});
  }
  StandIns()[{plugin_.Get(), view_}] = this;
  if (DialogManager* manager = DialogManager::Get())
    manager->AddLayout(plugin_, StandInLayout(view_));
}

StandInDialog::~StandInDialog() {
  StandIns().erase({plugin_.Get(), view_});
  if (DialogManager* manager = DialogManager::Get()) manager->RemoveLayout(plugin_, view_);
}

void StandInDialog::Confirmed() {
  // Counted before the action runs, so an action that reads OKCount() sees its own confirmation
  // included.
  ++okCount_;
  if (onOK_) onOK_();
}

void StandInDialog::Cancelled() {
  ++cancelCount_;
  if (onCancel_) onCancel_();
}

}  // namespace host::testing
