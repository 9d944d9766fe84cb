#include "core/progress.h"

#include <algorithm>

#include "core/implementation_ids.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/text_conversion.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_observer.h"
#include "ui/widget_ops.h"

PMString namePromptTitle;
StringPtr nameBuffer = nullptr;
std::uint32_t nameBufferSize = 0;
std::uint8_t nameAnyChars = 0;
std::uint16_t nameMinLength = 0;
std::uint16_t nameLimit = 0;
std::uint16_t namePromptResult = 0;

namespace {

// The open progress window; null when none is open.
IDialog* gProgressDialog = nullptr;

// The progress window as it stands: a window that was closed behind the engine's back (its
// stop button, or the end of the host session) is forgotten.
IDialog* OpenProgressDialog() {
  if (!gProgressDialog) return nullptr;
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), IID_IDIALOGMGR);
  if (!manager || !manager->IsOpenDialog(gProgressDialog) ||
      gProgressDialog->GetResourceSpec().id.Get() != kVORAProgressDialogViewId) {
    gProgressDialog = nullptr;
  }
  return gProgressDialog;
}

void UpdateProgressWindow(IDialog* dialog, ConstStr255Param text, std::int32_t value,
                          std::uint8_t enable) {
  IPanelControlData* panel = dialog->GetDialogPanel();
  EnableWidget(panel, kCancelButtonWidgetID, enable ? 1 : 0);
  PMString shown;
  PStringToPMString(shown, text);
  SetWidgetTextTranslatable(panel, kVORAProgressTextWidgetID, shown, 0);
  IControlView* bar =
      panel ? panel->FindWidget(kVORAProgressBarWidgetID, kWidgetSearchDepth) : nullptr;
  InterfacePtr<IProgressBarControlData> data(bar, IID_IPROGRESSBARCONTROLDATA);
  if (data) {
    data->SetRange(0, 100);
    data->SetValue(value);
  }
}

// A name may hold none of these unless any character is allowed.
bool HoldsForbiddenCharacter(ConstStr255Param name) {
  static constexpr unsigned char kForbidden[] = {'\r', '!', '&', '/', ':', ';', '<', '>', '^'};
  for (int i = 1; i <= name[0]; ++i) {
    if (std::find(std::begin(kForbidden), std::end(kForbidden), name[i]) != std::end(kForbidden)) {
      return true;
    }
  }
  return false;
}

}  // namespace

EngineErrorWord ShowProgress(ConstStr255Param text, std::int16_t step, std::uint8_t show,
                             std::uint8_t enable, EngineErrorWord error, std::uint8_t kind) {
  if (!show) return error;
  IDialog* dialog = OpenProgressDialog();
  if (step == 0) {
    if (!dialog) {
      dialog = CreatePlugInDialog(kVORAProgressDialogViewId,
                                  kind ? kModalDialogType : kModelessDialogType, 0);
      if (!dialog) return error;
      dialog->Open();
      gProgressDialog = dialog;
    }
    UpdateProgressWindow(dialog, text, 0, enable);
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    if (window) {
      window->BringToFront();
      window->Invalidate();
    }
  } else if (step < 0) {
    if (dialog) {
      gProgressDialog = nullptr;
      dialog->Close();
    }
  } else if (dialog) {
    UpdateProgressWindow(dialog, text, step, enable);
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    if (window) window->Invalidate();
  }
  return error;
}

EngineErrorWord ShowProgressKey(const char* key, std::int16_t step, std::uint8_t show,
                                std::uint8_t enable, EngineErrorWord error, std::uint8_t kind) {
  PMString translated(key, PMString::kTranslateDuringCall);
  Str255 text;
  PMStringToPString(translated, text, sizeof text);
  return ShowProgress(text, step, show, enable, error, kind);
}

std::uint16_t RunNamePromptDialog(const PMString& title, std::uint8_t anyChars,
                                  std::uint16_t minLength, std::uint16_t limit, StringPtr buffer,
                                  std::uint32_t bufferSize) {
  namePromptTitle = title;
  nameAnyChars = anyChars;
  nameMinLength = minLength;
  nameLimit = limit;
  nameBuffer = buffer;
  nameBufferSize = bufferSize;
  namePromptResult = kNamePromptOK;
  // A prompt that never opened was not confirmed by anyone.
  if (!OpenDialogById(kVORAGetNameDialogViewId, kMovableModalDialogType, 0, -1, -1, 0)) {
    namePromptResult = kNamePromptCancelled;
  }
  return namePromptResult;
}

// The progress window has no behaviour of its own.
class VORAProgressDialogController : public CDialogController {
 public:
  explicit VORAProgressDialogController(IPMUnknown* boss) : CDialogController(boss) {}
};
CREATE_PMINTERFACE(VORAProgressDialogController, kVORAProgressDialogControllerImpl)

class VORAGetNameDialogController : public CDialogController {
 public:
  explicit VORAGetNameDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields() override {
    IPanelControlData* panel = GetPanel();
    SetWidgetTextTranslatable(panel, kVORAGetNameTitleWidgetID, namePromptTitle, 1);
    PMString name;
    PStringToPMString(name, nameBuffer);
    SetWidgetTextTranslatable(panel, kVORAGetNameEditBoxWidgetID, name, 0);
    SetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, 0, 32767);
    IControlView* box =
        panel ? panel->FindWidget(kVORAGetNameEditBoxWidgetID, kWidgetSearchDepth) : nullptr;
    InterfacePtr<IEditBoxAttributes> attributes(box, IID_IEDITBOXATTRIBUTES);
    if (attributes) attributes->SetMaxNumChars(static_cast<std::int32_t>(nameLimit) - 1);
  }

  WidgetID ValidateDialogFields() override {
    IPanelControlData* panel = GetPanel();
    Str255 name;
    PMStringToPString(GetWidgetText(panel, kVORAGetNameEditBoxWidgetID), name, sizeof name);
    const std::int32_t length = name[0];
    std::int32_t error = 0;
    if (length < nameMinLength) {
      error = 86;
    } else if (length > static_cast<std::int32_t>(nameLimit) - 1) {
      error = 87;
    } else if (!nameAnyChars && length != 0 && HoldsForbiddenCharacter(name)) {
      error = 86;
    }
    if (error == 0) return WidgetID{0};
    VORAErrorAlert(nullptr, error);
    SetEditBoxSelection(panel, kVORAGetNameEditBoxWidgetID, 0, 32767);
    return kVORAGetNameEditBoxWidgetID;
  }

  void ApplyDialogFields(const WidgetID&) override {
    const PMString text = GetWidgetText(GetPanel(), kVORAGetNameEditBoxWidgetID);
    PMStringToPString(text, nameBuffer,
                      static_cast<std::int32_t>(std::min<std::uint32_t>(nameBufferSize, 256)));
    namePromptResult = kNamePromptOK;
  }

  bool UserCancelled() override {
    namePromptResult = kNamePromptCancelled;
    return true;
  }
};
CREATE_PMINTERFACE(VORAGetNameDialogController, kVORAGetNameDialogControllerImpl)

// The name prompt's observer has no behaviour beyond the host's.
class VORAGetNameDialogObserver : public CDialogObserver {
 public:
  explicit VORAGetNameDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(VORAGetNameDialogObserver, kVORAGetNameDialogObserverImpl)
