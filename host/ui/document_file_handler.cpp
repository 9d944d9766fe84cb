/*
 * Saves open documents on request, asking for a file name when a document has none yet. Each
 * handler method first resolves its reference with OpenDocumentAt, then leaves the writing to the
 * session's document list and passes the outcome through Result. Failed is the single exit for
 * errors and sets the global error code on the way.
 */
#include "host/ui/document_file_handler.h"

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/file_chooser.h"

namespace host {
namespace {

// Needs a running session. The handler methods call it only after OpenDocumentAt has found a
// document, which proves there is one.
DocumentList& Documents() {
  return Session::Current()->Documents();
}

// The document operation has ended and reported its failure; its caller still sees it.
ErrorCode Failed(ErrorCode error) {
  // A failure must not leave here as success: kSuccess is turned into kFailure.
  ErrorUtils::PMSetGlobalErrorCode(error == kSuccess ? kFailure : error);
  return ErrorUtils::PMGetGlobalErrorCode();
}

ErrorCode Result(ErrorCode error) {
  return error == kSuccess ? kSuccess : Failed(error);
}

class DocFileHandlerImpl : public CPMUnknown<IDocFileHandler> {
 public:
  explicit DocFileHandlerImpl(IPMUnknown* boss) : CPMUnknown<IDocFileHandler>(boss) {}

  bool CanSave(const UIDRef& ref) const override {
    IDocument* document = OpenDocumentAt(ref);
    // A document never saved can be saved even when its database has no changes.
    return document && (!document->IsSaved() || ref.GetDataBase()->IsModified());
  }
  ErrorCode Save(const UIDRef& ref, UIFlags uiFlags) override {
    IDocument* document = OpenDocumentAt(ref);
    if (!document) return Failed(kFailure);
    if (document->IsSaved()) return Result(Documents().SaveDocument(document));
    // Stops before a chooser is made, so kSuppressUI never puts a question to the user.
    if (uiFlags == kSuppressUI) return Failed(kFailure);
    SDKFileSaveChooser chooser;
    PMString name = document->GetName();
    // SetDefaultName translates what it is given; this mark keeps a document's name from being
    // taken for a string key.
    name.SetTranslatable(false);
    chooser.SetDefaultName(name);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return Failed(kFailure);
    return Result(Documents().SaveDocumentAs(document, chooser.GetIDFile()));
  }
  ErrorCode SaveAs(const UIDRef& ref, const IDFile& file, UIFlags) override {
    IDocument* document = OpenDocumentAt(ref);
    if (!document) return Failed(kFailure);
    return Result(Documents().SaveDocumentAs(document, file));
  }
  ErrorCode SaveACopy(const UIDRef& ref, const IDFile& file, UIFlags) override {
    IDocument* document = OpenDocumentAt(ref);
    if (!document) return Failed(kFailure);
    return Result(Documents().SaveACopy(document, file));
  }
};
HOST_REGISTER_IMPLEMENTATION(DocFileHandlerImpl, kDocFileHandlerImpl);

class DocumentUtilsImpl : public CPMUnknown<IDocumentUtils> {
 public:
  explicit DocumentUtilsImpl(IPMUnknown* boss) : CPMUnknown<IDocumentUtils>(boss) {}
  IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const override {
    if (!OpenDocumentAt(document)) return nullptr;
    // The new handler is not tied to the document: its methods take the reference again and look
    // it up afresh.
    return static_cast<IDocFileHandler*>(CreateObject(kDocFileHandlerBoss, IID_IDOCFILEHANDLER));
  }
};
HOST_REGISTER_IMPLEMENTATION(DocumentUtilsImpl, kDocumentUtilsImpl);

void DefineDocumentUtilsClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kDocFileHandlerBoss,
                                 kInvalidClass,
                                 "kDocFileHandlerBoss",
                                 {{IID_IDOCFILEHANDLER, kDocFileHandlerImpl}}});
  classes.AddIn(kUtilsBoss, {IID_IDOCUMENTUTILS, kDocumentUtilsImpl});
}
HOST_DEFINE_CLASSES(DefineDocumentUtilsClasses);

}  // namespace

IDocument* OpenDocumentAt(const UIDRef& ref) {
  Session* session = Session::Current();
  IDataBase* database = ref.GetDataBase();
  // Only the root UID names the document. A reference to a page in the same database gives null.
  if (!session || !database || ref.GetUID() != database->GetRootUID()) return nullptr;
  return session->Documents().Find(database);
}

}  // namespace host
