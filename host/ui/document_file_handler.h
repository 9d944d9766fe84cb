// The document utilities (utility 0x015F) and the host's document file handler: whether a
// document can be saved, and saving it the way the user would, with the UI flags deciding
// whether the user may be asked. A document never saved asks the user to name its file
// (the save chooser), unless the flags are kSuppressUI.
//
// Each failed or cancelled save leaves the host's global error code non-zero for its caller,
// as the host does until the end of the event; the document operation that failed has
// reported it already.
#pragma once

#include "host/base/idfile.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/doc/document_list.h"
#include "host/ids/widget_ids.h"
#include "host/object/ipm_unknown.h"

class IDocFileHandler : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCFILEHANDLER;

  // True for an open document that has changes or has never been saved.
  virtual bool CanSave(const UIDRef& document) const = 0;
  // Saves the document to its file; one never saved asks the user for a file first (failing
  // with kSuppressUI, and when the user cancels).
  virtual ErrorCode Save(const UIDRef& document, UIFlags uiFlags) = 0;
  // Saves it to the file, which becomes its file.
  virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file, UIFlags uiFlags) = 0;
  // Writes it to the file; it keeps its own file, name and changes.
  virtual ErrorCode SaveACopy(const UIDRef& document, const IDFile& file, UIFlags uiFlags) = 0;
};

class IDocumentUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTUTILS;
  // The file handler for the document, with a reference added; null for a reference that
  // names no open document.
  virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const = 0;
};

namespace host {

// The open document that the reference names (its database's root); null otherwise.
IDocument* OpenDocumentAt(const UIDRef& document);

}  // namespace host
