// SDKLayoutHelper: the host kit's layout helper, a plain class that callers construct on the
// stack. It makes, opens, saves and closes documents, finds a spread's layers, converts page
// rectangles to spread coordinates, and makes rectangle frames and text frames.
//
// Documents are opened and made without a window (command 0x1D01C shows one); a document
// made or opened with kSuppressUI never comes to the front. Saving goes through the
// document's file handler (utility 0x015F).
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/doc/document_list.h"

class SDKLayoutHelper {
 public:
  SDKLayoutHelper() = default;
  virtual ~SDKLayoutHelper() = default;
  SDKLayoutHelper(const SDKLayoutHelper&) = delete;
  SDKLayoutHelper& operator=(const SDKLayoutHelper&) = delete;

  // --- documents ---------------------------------------------------------------------
  // A new document of pages of the size, laid out pagesPerSpread to a spread; its pages are
  // wide when the width exceeds the height by more than 1e-8. The invalid reference when it
  // cannot be made.
  UIDRef CreateDocument(UIFlags uiFlags = kFullUI, const PMReal& width = 612,
                        const PMReal& height = 792, std::int32_t pageCount = 1,
                        std::int32_t pagesPerSpread = 1);
  // The document of the file, or the invalid reference.
  UIDRef OpenDocument(const IDFile& file, UIFlags uiFlags = kFullUI);
  // Saves the document to the file, which becomes its file.
  ErrorCode SaveDocumentAs(const UIDRef& document, const IDFile& file, UIFlags uiFlags = kFullUI);
  // Writes the document to the file; it keeps its own file and changes.
  ErrorCode SaveDocumentCopy(const UIDRef& document, const IDFile& file, UIFlags uiFlags = kFullUI);
  // Closes the document. With saveOnClose it is saved first when it can be (its file
  // handler says it can); a save that fails stops the close when allowCancel is set, else
  // the document closes unsaved. Without saveOnClose its changes go, and nobody is asked.
  // The command mode (1: at once) is the host's; it closes at once either way.
  ErrorCode CloseDocument(const UIDRef& document, bool saveOnClose = false,
                          UIFlags uiFlags = kFullUI, bool allowCancel = true,
                          std::int32_t commandMode = 1);

  // --- layout ------------------------------------------------------------------------
  // The spread's layer for the document's layer of the index; the invalid reference when
  // there is none.
  UIDRef GetSpreadLayerRef(const UIDRef& spread, std::int32_t layerIndex = 0);
  // The graphic frame (the spline) that shows a text column; the invalid reference when
  // there is none.
  UIDRef GetGraphicFrameRef(const UIDRef& textColumn);
  // A rectangle in a page's coordinates, in its spread's.
  PMRect PageToSpread(const UIDRef& page, const PMRect& boundsInPage);
  // A rectangle graphic frame under the parent (a spread layer or a group) with the bounds
  // in the parent's coordinates; the invalid reference when it cannot be made.
  UIDRef CreateRectangleFrame(const UIDRef& parent, const PMRect& boundsInParent);
  // A text frame under the parent with the bounds in the parent's coordinates, of the
  // columns, with a new story, which goes to `story` when given; the invalid reference when
  // it cannot be made. The host composes every frame horizontally, a vertical one too.
  UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& boundsInParent,
                         std::int32_t columnCount = 1, bool vertical = false,
                         UIDRef* story = nullptr);
};
