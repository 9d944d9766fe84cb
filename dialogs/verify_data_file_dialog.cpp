/*
 * Asks the user to confirm the current data file before a data source is opened.
 * CheckDataFileBeforeOpen decides whether to ask, opens the dialog and then reads two global
 * flags. The controller sets the cancelled flag and edits a private copy of the preferences,
 * written back on apply; the observer sets the choose-again flag and confirms the dialog.
 */
#include "dialogs/verify_data_file_dialog.h"

#include <cstring>

#include "core/file_layer.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/record_fetch.h"
#include "data/ddf_records.h"
#include "host/object/interface_ptr.h"
#include "host/ui/dialog_controller.h"
#include "host/ui/dialog_observer.h"
#include "host/ui/widgets.h"
#include "ui/widget_ops.h"

std::uint16_t VerifyDataFileCancelled = 0;
std::uint16_t VerifyDataFileChooseAgain = 0;

namespace {

// The working copy is a plain byte buffer, so the preference is reached by its offset in the
// block.
constexpr std::size_t kVerifyDataFileOffset = offsetof(PrefsBlock, verifyDataFile);
// Stops the build if a change to PrefsBlock moves the field.
static_assert(kVerifyDataFileOffset == 8549);

}  // namespace

class VORAVerifyDataFileDialogController : public CDialogController {
 public:
  explicit VORAVerifyDataFileDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // Stays null when memory runs out; the methods below test for that before they touch the copy.
    workingPrefs_ = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(kPrefsBlockSize)));
    if (!workingPrefs_) SysBeep(0);
  }
  ~VORAVerifyDataFileDialogController() override { DisposePtr(workingPrefs_); }

  void InitializeDialogFields() override {
    VerifyDataFileChooseAgain = 0;
    VerifyDataFileCancelled = 0;
    // Copied afresh at each initialization, so the box shows the current preference.
    if (workingPrefs_) std::memcpy(workingPrefs_, PrefsBlockBytes(), kPrefsBlockSize);
    IPanelControlData* panel = GetPanel();
    PMString name;
    GetCurrentDataFileName(name);
    SetWidgetTextTranslatable(panel, kVORAVerifyDataFileNameWidgetID, name, 0);
    const bool ask = workingPrefs_ && workingPrefs_[kVerifyDataFileOffset] > 0;
    InterfacePtr<ITriStateControlData> box(AskBox(panel), IID_ITRISTATECONTROLDATA);
    if (box) {
      box->SetState(ask ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
  }

  void ApplyDialogFields(const WidgetID&) override {
    if (!workingPrefs_) return;
    // A box that cannot be found counts as unselected and switches the question off.
    InterfacePtr<ITriStateControlData> box(AskBox(GetPanel()), IID_ITRISTATECONTROLDATA);
    const bool on = box && box->GetState() == ITriStateControlData::kSelected;
    workingPrefs_[kVerifyDataFileOffset] = on ? 1 : 0;
    // The block in memory is updated first, because SavePrefsFile is given no data of its own.
    // Cancelling never gets here through UserCancelled, which only sets its flag.
    std::memcpy(PrefsBlockBytes(), workingPrefs_, kPrefsBlockSize);
    SavePrefsFile();
  }

  bool UserCancelled() override {
    VerifyDataFileCancelled = 1;
    return true;
  }

 private:
  static IControlView* AskBox(IPanelControlData* panel) {
    return panel ? panel->FindWidget(kVORAVerifyDataFileAskWidgetID, kWidgetSearchDepth) : nullptr;
  }

  unsigned char* workingPrefs_ = nullptr;
};
CREATE_PMINTERFACE(VORAVerifyDataFileDialogController, kVORAVerifyDataFileDialogControllerImpl)

class VORAVerifyDataFileDialogObserver : public CDialogObserver {
 public:
  explicit VORAVerifyDataFileDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kVORAVerifyDataFileChooseWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
  }

  // Mirrors AutoAttach: the same widget and protocol must be named in both.
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kVORAVerifyDataFileChooseWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
    if (WidgetOf(theSubject) != kVORAVerifyDataFileChooseWidgetID) return;
    // Set before Confirm, so that the flag is already in place when the dialog closes.
    VerifyDataFileChooseAgain = 1;
    // Choosing another file keeps the check box's answer, as OK does.
    if (IDialog* dialog = GetDialog()) dialog->Confirm(kVORAVerifyDataFileChooseWidgetID);
  }
};
CREATE_PMINTERFACE(VORAVerifyDataFileDialogObserver, kVORAVerifyDataFileDialogObserverImpl)

bool CheckDataFileBeforeOpen(const RecordDefinition* definition, std::uint8_t* chooseAgain) {
  // With the preference off, *chooseAgain is 0 and no question is asked. With it on, *chooseAgain
  // starts at 1 and keeps that value on each early return below; after the dialog it becomes 0 for
  // OK and 1 for the choose button.
  const std::uint8_t ask = Prefs().verifyDataFile;
  *chooseAgain = ask ? 1 : 0;
  if (!ask || !definition) return true;
  const char* indexPath = definition->body.databasePath;
  if (indexPath[0] == '\0' || !FileExists(indexPath)) return true;
  PMString name;
  GetCurrentDataFileName(name);
  if (name.IsEmpty()) return true;
  VerifyDataFileCancelled = 0;
  VerifyDataFileChooseAgain = 0;
  // A dialog that cannot be opened does not stop the run, unlike in RunModalDialog, where it
  // counts as cancelled.
  if (!OpenDialogById(kVORAVerifyDataFileDialogViewId, 1, 0, -1, -1, 0)) return true;
  if (VerifyDataFileCancelled) return false;
  *chooseAgain = VerifyDataFileChooseAgain ? 1 : 0;
  return true;
}
