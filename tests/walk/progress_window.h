// The walk's progress window as a test sees it: the plug-in attached (its dialogs exist),
// the bar's value while the window is open, its text, and how many windows were made.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/plugin_entry.h"
#include "core/progress.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/testing/test_session.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"
#include "ui/widget_ids.h"

namespace walk_test {

class ProgressWindow {
 public:
  explicit ProgressWindow(host::testing::TestSession& session) {
    std::string error;
    EXPECT_TRUE(session.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }
  // The window is process-wide: whatever a test left open is closed.
  ~ProgressWindow() { ShowProgress(nullptr, -1, 1, 0, 0, 0); }

  static IDialog* Open() {
    return host::DialogManager::Get()->FindOpenDialog(kVORAProgressDialogViewId);
  }
  // The bar's value; -1 while no window is open.
  static std::int32_t Bar() {
    IDialog* dialog = Open();
    if (dialog == nullptr) return -1;
    InterfacePtr<IProgressBarControlData> bar(
        dialog->GetDialogPanel()->FindWidget(kVORAProgressBarWidgetID),
        IID_IPROGRESSBARCONTROLDATA);
    return bar ? bar->GetValue() : -1;
  }
  static std::string Text() {
    IDialog* dialog = Open();
    if (dialog == nullptr) return {};
    return host::ShownText(dialog->GetDialogPanel()->FindWidget(kVORAProgressTextWidgetID))
        .GetUtf8String();
  }
  static std::size_t Made() {
    std::size_t n = 0;
    for (const auto& record : host::DialogManager::Get()->History())
      n += record.view == kVORAProgressDialogViewId;
    return n;
  }
};

}  // namespace walk_test
