// The modeless data preview, as far as the document watch reaches it.
#pragma once

#include <functional>

#include "host/db/uid_ref.h"

// The preview window is open.
bool IsDataPreviewOpen();
// The run is applying a record to the preview's document right now; the preview is not to
// be disturbed meanwhile.
bool IsDataPreviewSuspended();
// The document the preview shows (the front document when it opened); invalid while the
// preview is closed.
UIDRef DataPreviewDocument();
// Has the preview bring its buttons and values up to date.
void RefreshDataPreview();

// The data preview is not built yet: it is never open, and refreshing it does nothing. A
// test can stand functions in for these; empty functions put the defaults back.
struct DataPreviewForTesting {
  std::function<bool()> isOpen;
  std::function<bool()> isSuspended;
  std::function<UIDRef()> document;
  std::function<void()> refresh;
};
void SetDataPreviewForTesting(DataPreviewForTesting preview);
