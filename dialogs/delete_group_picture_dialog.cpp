#include "dialogs/delete_group_picture_dialog.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "host/object/interface_ptr.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_observer.h"
#include "host/ui/widgets.h"
#include "ui/widget_ops.h"

std::int32_t* DeleteGpDialogAnswer = nullptr;
std::int16_t* DeleteGpDialogAskNoMore = nullptr;

namespace {

ITriStateControlData::TriState CheckBoxState(IPanelControlData* panel) {
  IControlView* view =
      panel ? panel->FindWidget(kVORADeleteGpAskNoMoreWidgetID, kWidgetSearchDepth) : nullptr;
  InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA);
  return box ? box->GetState() : ITriStateControlData::kUnselected;
}

}  // namespace

class VORADeleteGpDialogController : public CDialogController {
 public:
  explicit VORADeleteGpDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields() override {
    IPanelControlData* panel = GetPanel();
    IControlView* view =
        panel ? panel->FindWidget(kVORADeleteGpAskNoMoreWidgetID, kWidgetSearchDepth) : nullptr;
    InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA);
    if (box) box->SetState(ITriStateControlData::kUnselected);
  }

  // Only the two buttons answer: any other way out leaves the opener's preset.
  void ApplyDialogFields(const WidgetID&) override {}
};
CREATE_PMINTERFACE(VORADeleteGpDialogController, kVORADeleteGpDialogControllerImpl)

class VORADeleteGpDialogObserver : public CDialogObserver {
 public:
  explicit VORADeleteGpDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    IPanelControlData* panel = GetPanel();
    for (WidgetID button : kButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA, panel);
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    IPanelControlData* panel = GetPanel();
    for (WidgetID button : kButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA, panel);
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
    const WidgetID widget = WidgetOf(theSubject);
    if (widget != kVORADeleteGpStopWidgetID && widget != kVORADeleteGpDeleteWidgetID) return;
    if (DeleteGpDialogAnswer != nullptr)
      *DeleteGpDialogAnswer =
          widget == kVORADeleteGpStopWidgetID ? kDeleteGpAnswerStop : kDeleteGpAnswerDelete;
    if (DeleteGpDialogAskNoMore != nullptr)
      *DeleteGpDialogAskNoMore = CheckBoxState(GetPanel()) == ITriStateControlData::kSelected;
    CloseDialog(0);
  }

 private:
  static constexpr WidgetID kButtons[] = {kVORADeleteGpStopWidgetID, kVORADeleteGpDeleteWidgetID};
};
CREATE_PMINTERFACE(VORADeleteGpDialogObserver, kVORADeleteGpDialogObserverImpl)
