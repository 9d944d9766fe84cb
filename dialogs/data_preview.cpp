#include "dialogs/data_preview.h"

#include <utility>

namespace {
DataPreviewForTesting& Override() {
  static DataPreviewForTesting preview;
  return preview;
}
}  // namespace

bool IsDataPreviewOpen() {
  return Override().isOpen ? Override().isOpen() : false;
}

bool IsDataPreviewSuspended() {
  return Override().isSuspended ? Override().isSuspended() : false;
}

UIDRef DataPreviewDocument() {
  return Override().document ? Override().document() : UIDRef();
}

void RefreshDataPreview() {
  if (Override().refresh) Override().refresh();
}

void SetDataPreviewForTesting(DataPreviewForTesting preview) {
  Override() = std::move(preview);
}
