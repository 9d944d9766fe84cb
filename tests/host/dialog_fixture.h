// A test dialog ('VIEW' 900 of a test plug-in) whose controller and observer write every
// call of the lifecycle to one event list, and a fixture that sets it up in a fresh session
// with a scripted user installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/object/cpm_unknown.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_layout.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/dialog_observer.h"
#include "host/ui/dialog_user.h"
#include "host/ui/user_agent.h"
#include "host/ui/widgets.h"

namespace dialog_test {

inline constexpr PluginID kTestPlugin{0x7E6000};
inline constexpr ClassID kTestDialogBoss{0x7E6000};
inline constexpr ImplementationID kRecordingControllerImpl{0x7E6001};
inline constexpr ImplementationID kRecordingObserverImpl{0x7E6002};
inline constexpr std::int32_t kTestView = 900;

inline constexpr WidgetID kLabel{0x7E6010};
inline constexpr WidgetID kNameBox{0x7E6011};  // at most 5 characters typed
inline constexpr WidgetID kCheck{0x7E6012};
inline constexpr WidgetID kBar{0x7E6013};
inline constexpr WidgetID kCloseButton{0x7E6014};  // the observer closes the dialog
inline constexpr WidgetID kHiddenButton{0x7E6015};
inline constexpr WidgetID kDisabledButton{0x7E6016};

inline const char* const kTestLayout = R"({
  "view": 900, "class": "0x7E6000", "title": "Test dialog", "defaultButton": "1538",
  "widgets": [
    {"id": "0x7E6010", "kind": "staticText", "text": "Name:"},
    {"id": "0x7E6011", "kind": "editBox", "maxLength": 5},
    {"id": "0x7E6012", "kind": "checkBox", "text": "Keep"},
    {"id": "0x7E6013", "kind": "progressBar"},
    {"id": "1538", "kind": "button", "text": "OK"},
    {"id": "1539", "kind": "button", "text": "Cancel"},
    {"id": "0x7E6014", "kind": "button", "text": "Close"},
    {"id": "0x7E6015", "kind": "button", "text": "Hidden", "visible": false},
    {"id": "0x7E6016", "kind": "button", "text": "Disabled", "enabled": false}
  ]})";

// What the test dialog does and what it saw.
struct Behaviour {
  std::vector<std::string> events;
  // Answered by ValidateDialogFields; 0 when unset.
  std::function<WidgetID(IPanelControlData* panel)> validate;
  std::function<void(IPanelControlData* panel)> initialize;
  // Called on every press of the close button before the observer closes the dialog.
  std::function<void()> onClose;
};

inline Behaviour& Current() {
  static Behaviour behaviour;
  return behaviour;
}

class RecordingController : public CDialogController {
 public:
  explicit RecordingController(IPMUnknown* boss) : CDialogController(boss) {
    Current().events.push_back("create controller");
  }
  ~RecordingController() override { Current().events.push_back("destroy controller"); }

  void InitializeDialogFields() override {
    Current().events.push_back("initialise");
    if (Current().initialize) Current().initialize(GetPanel());
  }
  WidgetID ValidateDialogFields() override {
    Current().events.push_back("validate");
    return Current().validate ? Current().validate(GetPanel()) : WidgetID{0};
  }
  void ApplyDialogFields(const WidgetID& widget) override {
    Current().events.push_back("apply " + host::WidgetName(widget));
  }
  bool UserCancelled() override {
    Current().events.push_back("cancel");
    return true;
  }
  void ClosingDialog() override { Current().events.push_back("closing"); }
};

class RecordingObserver : public CDialogObserver {
 public:
  explicit RecordingObserver(IPMUnknown* boss) : CDialogObserver(boss) {
    Current().events.push_back("create observer");
  }
  ~RecordingObserver() override { Current().events.push_back("destroy observer"); }

  void AutoAttach() override {
    Current().events.push_back("attach");
    CDialogObserver::AutoAttach();
    IPanelControlData* panel = GetPanel();
    AttachToWidget(kCloseButton, IID_IBOOLEANCONTROLDATA, panel);
    AttachToWidget(kCheck, IID_ITRISTATECONTROLDATA, panel);
    AttachToWidget(kNameBox, IID_ITEXTCONTROLDATA, panel);
  }
  void AutoDetach() override {
    Current().events.push_back("detach");
    CDialogObserver::AutoDetach();
    IPanelControlData* panel = GetPanel();
    DetachFromWidget(kCloseButton, IID_IBOOLEANCONTROLDATA, panel);
    DetachFromWidget(kCheck, IID_ITRISTATECONTROLDATA, panel);
    DetachFromWidget(kNameBox, IID_ITEXTCONTROLDATA, panel);
  }
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    const WidgetID widget = WidgetOf(theSubject);
    if (widget == kCloseButton && theChange == kTrueStateMessage) {
      Current().events.push_back("close pressed");
      if (Current().onClose) Current().onClose();
      CloseDialog(0);
    } else if (widget == kCheck || widget == kNameBox) {
      Current().events.push_back("changed " + host::WidgetName(widget));
    }
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Current() = Behaviour{};
    host::Session& session = session_.session();
    session.Registry().Register(
        kTestPlugin, kRecordingControllerImpl, &CreateImplementationOf<RecordingController>,
        &DestroyImplementationOf<RecordingController>, &SizeOfImplementation<RecordingController>);
    session.Registry().Register(
        kTestPlugin, kRecordingObserverImpl, &CreateImplementationOf<RecordingObserver>,
        &DestroyImplementationOf<RecordingObserver>, &SizeOfImplementation<RecordingObserver>);
    session.Classes().Define(ClassDefinition{kTestDialogBoss,
                                             kDialogBoss,
                                             "kTestDialogBoss",
                                             {{IID_IDIALOGCONTROLLER, kRecordingControllerImpl},
                                              {IID_IOBSERVER, kRecordingObserverImpl}}});
    host::DialogLayout layout;
    std::string error;
    ASSERT_TRUE(host::ParseDialogLayout(kTestLayout, layout, error)) << error;
    Manager()->AddLayout(kTestPlugin, layout);
  }

  host::DialogManager* Manager() { return host::DialogManager::Get(); }

  static RsrcSpec Spec(std::int32_t view = kTestView) {
    return RsrcSpec{LocaleSetting::GetLocale(), kTestPlugin, kViewRsrcType, RsrcID{view}, true};
  }
  // Made through the dialog manager, not opened.
  IDialog* Create(std::int32_t type = kModalDialogType) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
    return manager ? manager->CreateNewDialog(Spec(), type, true, false, 0) : nullptr;
  }
  // Made, opened and waited for, as a modal dialog is run.
  void RunModal(std::int32_t type = kModalDialogType) {
    IDialog* dialog = Create(type);
    ASSERT_NE(dialog, nullptr) << Manager()->LastError();
    dialog->Open();
    dialog->WaitForDialog();
  }

  static IControlView* Widget(IDialog* dialog, WidgetID id) {
    return dialog->GetDialogPanel()->FindWidget(id);
  }
  static PMString Text(IDialog* dialog, WidgetID id) {
    InterfacePtr<ITextControlData> data(Widget(dialog, id), IID_ITEXTCONTROLDATA);
    return data ? data->GetString() : PMString();
  }
  static const std::vector<std::string>& Events() { return Current().events; }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

}  // namespace dialog_test
