// The session's dialog manager (IDialogMgr on the session object): makes dialogs from
// their 'VIEW' layouts, keeps the open ones in front-to-back order, and keeps a history of
// every dialog made, which tests read.
//
// Layouts come from the owning plug-in's resource folder ("views\<number>.json"); a layout
// added in code for a plug-in and number is found first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/object/cpm_unknown.h"
#include "host/ui/dialog.h"
#include "host/ui/dialog_layout.h"

namespace host {

struct DialogRecord {
  std::int32_t view = 0;
  PluginID plugin;
  std::int32_t dialogType = 0;
  PMLocaleId locale;
  bool waited = false;
  IDialog::Ending ending = IDialog::Ending::kNotClosed;
  // A modal wait ended with the dialog still open, and the host cancelled it.
  bool leftOpen = false;
};

class DialogManager : public CPMUnknown<IDialogMgr> {
 public:
  explicit DialogManager(IPMUnknown* boss) : CPMUnknown<IDialogMgr>(boss) {}
  ~DialogManager() override;

  // The session's dialog manager; null outside a session.
  static DialogManager* Get();

  IDialog* CreateNewDialog(const RsrcSpec& spec, std::int32_t dialogType, bool option1,
                           bool option2, std::int16_t creationFlag) override;
  std::string LastError() const override { return lastError_; }
  bool IsOpenDialog(const IDialog* dialog) const override;

  void AddLayout(PluginID plugin, DialogLayout layout);
  // Drops a layout added in code.
  void RemoveLayout(PluginID plugin, std::int32_t view);

  // The open dialogs, backmost first; no references added.
  const std::vector<IDialog*>& OpenDialogs() const { return open_; }
  // The frontmost open dialog of the view; null when none is open.
  IDialog* FindOpenDialog(std::int32_t view) const;
  const std::vector<DialogRecord>& History() const { return history_; }

  // Dialog calls run inside a scope; a dialog that closed is released when the outermost
  // scope ends, so that no dialog is destroyed while one of its own calls runs.
  class Activity {
   public:
    Activity();
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

   private:
    DialogManager* manager_;
  };

  // Called by the dialogs themselves.
  void DidOpen(IDialog* dialog);
  void DidClose(IDialog* dialog);
  void BringToFront(IDialog* dialog);
  bool IsFront(const IDialog* dialog) const;
  DialogRecord* RecordOf(std::size_t index);

 private:
  bool FindLayout(const RsrcSpec& spec, DialogLayout& layout);
  void ReleaseClosed();

  std::map<std::pair<std::uint32_t, std::int32_t>, DialogLayout> layouts_;
  std::vector<IDialog*> live_;  // one reference each: every dialog not yet released
  std::vector<IDialog*> open_;  // backmost first
  std::vector<IDialog*> closed_;
  std::vector<DialogRecord> history_;
  std::string lastError_;
  int depth_ = 0;
};

}  // namespace host
