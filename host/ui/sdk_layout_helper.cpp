/*
 * Passes document, layout and frame requests on to the session's document list, the document's
 * file handler and the page-item and text-frame utilities, and keeps no state between calls.
 * Objects come in and go out as UIDRefs, so each method looks up the interface it needs from the
 * reference it is given. A failed lookup gives the invalid reference or kFailure, except in
 * PageToSpread, which then returns its input.
 */
#include "host/ui/sdk_layout_helper.h"

#include <vector>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/ui/document_file_handler.h"

namespace {

// A document is named by its database and that database's root UID. Null becomes the invalid
// reference, so the callers pass on the document list's answer untested.
UIDRef RefOf(IDocument* document) {
  if (!document) return UIDRef();
  IDataBase* database = document->GetDocumentDataBase();
  return UIDRef(database, database->GetRootUID());
}

host::DocumentList& Documents() {
  return host::Session::Current()->Documents();
}

// Null when the utility is absent, so each caller tests the handler before using it.
InterfacePtr<IDocFileHandler> HandlerFor(const UIDRef& document) {
  Utils<IDocumentUtils> utils;
  return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(document) : nullptr);
}

// The inner bounds of an item placed at the rectangle: its size, moved there by its matrix.
PMRect SizeOf(const PMRect& bounds) {
  return PMRect(0, 0, bounds.Width(), bounds.Height());
}
// Must get the same rectangle as SizeOf: for left 100, top 50, right 300, bottom 200, SizeOf gives
// (0, 0, 200, 150) and this matrix moves it by (100, 50).
PMMatrix PlaceAt(const PMRect& bounds) {
  return PMMatrix::Translation(bounds.Left(), bounds.Top());
}

}  // namespace

UIDRef SDKLayoutHelper::CreateDocument(UIFlags uiFlags, const PMReal& width, const PMReal& height,
                                       std::int32_t pageCount, std::int32_t pagesPerSpread) {
  DocumentSettings settings;
  settings.pageWidth = width;
  settings.pageHeight = height;
  return RefOf(Documents().NewDocument(settings, pageCount, uiFlags, pagesPerSpread));
}

UIDRef SDKLayoutHelper::OpenDocument(const IDFile& file, UIFlags uiFlags) {
  return RefOf(Documents().OpenDocument(file, uiFlags));
}

ErrorCode SDKLayoutHelper::SaveDocumentAs(const UIDRef& document, const IDFile& file,
                                          UIFlags uiFlags) {
  InterfacePtr<IDocFileHandler> handler = HandlerFor(document);
  return handler ? handler->SaveAs(document, file, uiFlags) : kFailure;
}

ErrorCode SDKLayoutHelper::SaveDocumentCopy(const UIDRef& document, const IDFile& file,
                                            UIFlags uiFlags) {
  InterfacePtr<IDocFileHandler> handler = HandlerFor(document);
  return handler ? handler->SaveACopy(document, file, uiFlags) : kFailure;
}

ErrorCode SDKLayoutHelper::CloseDocument(const UIDRef& document, bool saveOnClose, UIFlags uiFlags,
                                         bool allowCancel, std::int32_t) {
  // Looked up before any saving, so a reference to no open document fails with nothing written.
  IDocument* open = host::OpenDocumentAt(document);
  if (!open) return kFailure;
  if (saveOnClose) {
    InterfacePtr<IDocFileHandler> handler = HandlerFor(document);
    if (handler && handler->CanSave(document)) {
      const ErrorCode saved = handler->Save(document, uiFlags);
      // The save's own error is returned and the document stays open. Without allowCancel that
      // error is dropped, and the caller sees only the result of the close.
      if (saved != kSuccess && allowCancel) return saved;
    }
  }
  return Documents().CloseDocument(open);
}

UIDRef SDKLayoutHelper::GetSpreadLayerRef(const UIDRef& spread, std::int32_t layerIndex) {
  IDataBase* database = spread.GetDataBase();
  if (!database) return UIDRef();
  // Layers are listed on the document, not the spread, so the document is reached through the root
  // of the spread's database.
  InterfacePtr<IDocument> document =
      InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(spread);
  // The null tests come before GetLayers is called, and the range test before the cast below,
  // which would turn -1 into a huge index. With three layers, 0 to 2 pass.
  if (!document || !spreadData || layerIndex < 0 ||
      layerIndex >= static_cast<std::int32_t>(document->GetLayers().size()))
    return UIDRef();
  InterfacePtr<ISpreadLayer> spreadLayer(
      spreadData->QueryLayer(document->GetLayers()[static_cast<std::size_t>(layerIndex)]));
  return spreadLayer ? GetUIDRef(spreadLayer.get()) : UIDRef();
}

UIDRef SDKLayoutHelper::GetGraphicFrameRef(const UIDRef& textColumn) {
  InterfacePtr<ITextColumnOwner> owner = InstantiateUID<ITextColumnOwner>(textColumn);
  if (!owner || owner->GetFrameUID() == kInvalidUID) return UIDRef();
  // The owner gives a bare UID, which has meaning only within the column's own database.
  return UIDRef(textColumn.GetDataBase(), owner->GetFrameUID());
}

PMRect SDKLayoutHelper::PageToSpread(const UIDRef& page, const PMRect& boundsInPage) {
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(page);
  // With a page matrix that moves by (0, -396), the rectangle (10, 20, 110, 70) becomes (10, -376,
  // 110, -326). A page without a transform gives the rectangle back unchanged, with no sign of
  // failure.
  return transform ? transform->GetInnerToParentMatrix().Transform(boundsInPage) : boundsInPage;
}

UIDRef SDKLayoutHelper::CreateRectangleFrame(const UIDRef& parent, const PMRect& boundsInParent) {
  const UID frame = PageItemUtils::NewPageItem(parent, kSplineItemBoss, SizeOf(boundsInParent),
                                               PlaceAt(boundsInParent));
  return frame == kInvalidUID ? UIDRef() : UIDRef(parent.GetDataBase(), frame);
}

UIDRef SDKLayoutHelper::CreateTextFrame(const UIDRef& parent, const PMRect& boundsInParent,
                                        std::int32_t columnCount, bool, UIDRef* story) {
  // The story pointer is handed on as it came, null included; nothing is written to it here.
  return TextFrameUtils::NewTextFrame(parent, SizeOf(boundsInParent), PlaceAt(boundsInParent),
                                      columnCount, UIDRef(), story);
}
