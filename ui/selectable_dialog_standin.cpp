#include "ui/selectable_dialog_standin.h"

#include <utility>

std::uint16_t SelectableDialogCancelled = 1;

namespace {
OpenSelectableDialogFn& Override() {
  static OpenSelectableDialogFn fn;
  return fn;
}
}  // namespace

std::int32_t OpenSelectableDialog(ClassID creator, WidgetID switcher, ServiceID service,
                                  WidgetID firstPanel, std::int16_t openFlag) {
  return Override() ? Override()(creator, switcher, service, firstPanel, openFlag) : 0;
}

void SetOpenSelectableDialogForTesting(OpenSelectableDialogFn fn) {
  Override() = std::move(fn);
}
