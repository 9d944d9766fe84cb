/*
 * Keeps the session's open documents and carries out new, open, save, revert and close on them. A
 * record owns a document's database, and with it the root object handed out as IDocument, so such
 * a pointer lasts until the document is closed or reverted. Operations signal responders before
 * and after the work; new, open and revert also signal during it, while the fresh database is not
 * yet in a record. Responders may call back in, so save, revert and close look the record up again
 * after the before signal. A separate front order lists shown documents, latest first, and a
 * change at its head is broadcast through the list object's subject.
 */
#include "host/doc/document_list.h"

#include <algorithm>

#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document_file.h"
#include "host/doc/layout_utils.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/session/subject.h"

namespace host {
namespace {

// A database that goes takes the session's UID list kept for it along.
void DropSessionList(const Database* database) {
  if (Utils<ISessionUIDListUtils> lists{}) lists->DropList(database);
}

// A function-local static is initialised on first use, so a format that registers itself while the
// library loads finds the slot ready whatever the order of static initialisers.
DocumentFileFormat*& FileFormat() {
  static DocumentFileFormat* format = nullptr;
  return format;
}

// The interface face of the list. It keeps no state of its own and asks the current session on
// every call, so without a session it answers as an empty list does: a count of 0 and null
// documents.
class DocumentListImpl : public CPMUnknown<IDocumentList> {
 public:
  explicit DocumentListImpl(IPMUnknown* boss) : CPMUnknown<IDocumentList>(boss) {}

  std::int32_t GetDocCount() const override {
    DocumentList* list = List();
    return list ? list->Count() : 0;
  }
  IDocument* GetNthDoc(std::int32_t index) const override {
    DocumentList* list = List();
    return list ? list->At(index) : nullptr;
  }
  IDocument* GetFrontDocument() const override {
    DocumentList* list = List();
    return list ? list->Front() : nullptr;
  }

 private:
  static DocumentList* List() {
    Session* session = Session::Current();
    return session ? &session->Documents() : nullptr;
  }
};
HOST_REGISTER_IMPLEMENTATION(DocumentListImpl, kDocumentListImpl);

// The subject sits on the same boss as the list interface because Broadcast queries the list
// object for it.
void DefineDocumentListClass(ClassTable& classes) {
  classes.Define(
      ClassDefinition{kDocumentListBoss,
                      kInvalidClass,
                      "kDocumentListBoss",
                      {{IID_IDOCUMENTLIST, kDocumentListImpl}, {IID_ISUBJECT, kSubjectImpl}}});
}
HOST_DEFINE_CLASSES(DefineDocumentListClass);

UIDRef RefOf(const IDocument* document) {
  if (!document) return UIDRef();
  IDataBase* database = document->GetDocumentDataBase();
  return UIDRef(database, database ? database->GetRootUID() : kInvalidUID);
}

}  // namespace

void SetDocumentFileFormat(DocumentFileFormat* format) {
  FileFormat() = format;
}
DocumentFileFormat* GetDocumentFileFormat() {
  return FileFormat();
}

// One document operation: the outermost one ends the host's top-level operation.
class DocumentList::Operation {
 public:
  // Clears the last error at depth 0 only. An operation that a responder starts inside another one
  // takes the depth from 1 to 2 and leaves the outer one's error text in place.
  explicit Operation(DocumentList& list) : list_(list) {
    if (list_.depth_++ == 0) list_.lastError_.clear();
  }
  // Runs on every return path, early failures included; only the step from 1 back to 0 ends the
  // host's operation.
  ~Operation() {
    if (--list_.depth_ == 0) EndTopLevelOperation();
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  DocumentList& list_;
};

DocumentList::DocumentList(Session& session) : session_(session) {
  // The reference obtained here is held for the list's whole life and released in the destructor.
  listObject_ = session_.CreateObject(kDocumentListBoss, IID_IDOCUMENTLIST);
}

DocumentList::~DocumentList() {
  // Emptied before the records go, so Front answers null during teardown instead of a document
  // that is being destroyed.
  frontOrder_.clear();
  broadcastFront_ = nullptr;
  // Newest first, so that a document goes before anything opened before it.
  while (!records_.empty()) records_.pop_back();
  responders_.Release();
  if (listObject_) listObject_->Release();
}

IDocument* DocumentList::At(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return records_[static_cast<std::size_t>(index)]->document;
}

IDocument* DocumentList::Front() const {
  return frontOrder_.empty() ? nullptr : frontOrder_[0];
}

IDocument* DocumentList::Find(const IDataBase* database) const {
  for (const auto& record : records_) {
    if (record->database.get() == database) return record->document;
  }
  return nullptr;
}

DocumentList::Record* DocumentList::FindRecord(const IDocument* document) {
  for (const auto& record : records_) {
    if (document && record->document == document) return record.get();
  }
  return nullptr;
}

IDocument* DocumentList::RootOf(Database& database) const {
  // The database holds the root object, so its interface outlives this reference.
  InterfacePtr<IDocument> document(
      static_cast<IDocument*>(database.Instantiate(database.GetRootUID(), IID_IDOCUMENT)));
  return document.get();
}

DocumentList::Record* DocumentList::OpenRecord(const IDocument* document, const char* reason) {
  Record* record = FindRecord(document);
  if (!record) Fail(reason);
  return record;
}

DocumentList::Record* DocumentList::StillOpen(const IDocument* document) {
  // A responder may have closed the document while it was told of the operation.
  return OpenRecord(document, "the document was closed during the operation");
}

// The reason is used only when the file is empty; callers return at once on false, the error
// already being set.
bool DocumentList::HasFile(const IDFile& file, const char* reason) {
  if (file.IsEmpty()) Fail(reason);
  return !file.IsEmpty();
}

// Failure is reported twice: as text in the last error and as the global error code.
void DocumentList::Fail(const std::string& reason) {
  lastError_ = reason;
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

// Compares with the front last told, so calling it after a step that left the front alone sends
// nothing. The new front is stored before the message goes out, so an observer that calls back in
// does not trigger the same message again.
void DocumentList::Broadcast() {
  IDocument* front = Front();
  if (front == broadcastFront_) return;
  broadcastFront_ = front;
  InterfacePtr<ISubject> subject(listObject_, IID_ISUBJECT);
  if (subject) subject->Change(kFrontDocumentChangedMessage, IID_IDOCUMENTLIST, front);
}

void DocumentList::SetFront(IDocument* document) {
  if (!CanBeFront(document)) return;
  // Erasing first keeps a document in the order once: with A, B, C, bringing C to the front gives
  // C, A, B.
  std::erase(frontOrder_, document);
  frontOrder_.insert(frontOrder_.begin(), document);
  Broadcast();
}

void DocumentList::BringToFront(IDocument* document) {
  if (FindRecord(document)) SetFront(document);
}

void DocumentList::Show(IDocument* document) {
  Record* record = FindRecord(document);
  if (!record) return;
  // Must be set before SetFront, which ignores a document whose record is not shown.
  record->shown = true;
  SetFront(document);
}

bool DocumentList::CanBeFront(const IDocument* document) const {
  for (const auto& record : records_) {
    if (document && record->document == document) return record->shown;
  }
  return false;
}

// 0 means not open, and FindBySerial accordingly never matches 0. A revert keeps the record, so
// the serial goes on to name the document when its IDocument pointer has changed.
std::uint64_t DocumentList::SerialOf(const IDocument* document) const {
  for (const auto& record : records_) {
    if (document && record->document == document) return record->serial;
  }
  return 0;
}

IDocument* DocumentList::FindBySerial(std::uint64_t serial) const {
  for (const auto& record : records_) {
    if (serial != 0 && record->serial == serial) return record->document;
  }
  return nullptr;
}

DocumentFileFormat* DocumentList::Format() {
  DocumentFileFormat* format = GetDocumentFileFormat();
  if (!format) Fail("no document file format is installed");
  return format;
}

std::unique_ptr<Database> DocumentList::Read(const IDFile& file, const PMString& name) {
  DocumentFileFormat* format = Format();
  if (!format) return nullptr;
  std::string error;
  std::unique_ptr<Database> database = format->Read(file, name.GetUtf8String(), error);
  if (!database) Fail(error);
  return database;
}

bool DocumentList::Write(IDocument* document, const IDFile& file) {
  DocumentFileFormat* format = Format();
  if (!format) return false;
  std::string error;
  if (!format->Write(*document->GetDocumentDataBase(), file, error)) {
    Fail(error);
    return false;
  }
  return true;
}

// Takes over the database and lists the document last. It does not touch the front order; callers
// do that with SetFront after the after signal.
void DocumentList::Add(std::unique_ptr<Database> database, IDocument* document, UIFlags uiFlags) {
  auto record = std::make_unique<Record>();
  record->database = std::move(database);
  record->document = document;
  record->shown = uiFlags != kSuppressUI;
  record->serial = ++serials_;
  records_.push_back(std::move(record));
}

IDocument* DocumentList::NewDocument(const DocumentSettings& settings, std::int32_t pageCount,
                                     UIFlags uiFlags, std::int32_t pagesPerSpread) {
  // Declared first so that it is destroyed last: on an early return the local database is gone
  // before the top-level operation ends.
  Operation operation(*this);
  responders_.Signal(kBeforeNewDocSignalResponderService, UIDRef(), IDFile());
  PMString name("Untitled-");
  // The number is taken before the build, so a failed one uses it up: if the build of Untitled-3
  // fails, the next document is Untitled-4.
  name.AppendNumber(++untitled_);
  std::unique_ptr<Database> database =
      NewDocumentDatabase(settings, pageCount, name.GetUtf8String(), pagesPerSpread);
  if (!database) {
    Fail("the new document could not be made");
    return nullptr;
  }
  IDocument* document = RootOf(*database);
  document->SetName(name);
  // The document has its name but no record yet, so a responder can reach it through the reference
  // while the list does not find it.
  responders_.Signal(kDuringNewDocSignalResponderService, RefOf(document), IDFile());
  Add(std::move(database), document, uiFlags);
  responders_.Signal(kAfterNewDocSignalResponderService, RefOf(document), IDFile());
  // Does nothing for a document added with kSuppressUI; Show brings that one to the front later.
  SetFront(document);
  return document;
}

IDocument* DocumentList::OpenDocument(const IDFile& file, UIFlags uiFlags) {
  Operation operation(*this);
  responders_.Signal(kBeforeOpenDocSignalResponderService, UIDRef(), file);
  const PMString name = FileUtils::GetFileName(file);
  std::unique_ptr<Database> database = Read(file, name);
  if (!database) return nullptr;
  IDocument* document = RootOf(*database);
  document->SetName(name);
  document->SetFile(file);
  responders_.Signal(kDuringOpenDocSignalResponderService, RefOf(document), file);
  Add(std::move(database), document, uiFlags);
  responders_.Signal(kAfterOpenDocSignalResponderService, RefOf(document), file);
  SetFront(document);
  return document;
}

ErrorCode DocumentList::SaveDocument(IDocument* document) {
  Operation operation(*this);
  Record* record = OpenRecord(document);
  if (!record) return kFailure;
  // A copy, since GetFile returns a reference and a responder may close the document that it comes
  // from.
  const IDFile file = document->GetFile();
  if (!HasFile(file, "the document has never been saved: it needs a file (save as)")) {
    return kFailure;
  }
  responders_.Signal(kBeforeSaveDocSignalResponderService, RefOf(document), file);
  // A responder cancels by setting the global error code. The text is stored directly and not
  // through Fail, which would replace the responder's code with kFailure before it is returned.
  if (const ErrorCode cancelled = ErrorUtils::PMGetGlobalErrorCode()) {
    lastError_ = "the save was cancelled";
    return cancelled;
  }
  // The earlier record pointer may be stale after the signal, so it is fetched anew. StillOpen
  // must come before Write, which dereferences the document.
  if (!(record = StillOpen(document)) || !Write(document, file)) return kFailure;
  record->database->SetModified(false);
  responders_.Signal(kAfterSaveDocSignalResponderService, RefOf(document), file);
  return kSuccess;
}

ErrorCode DocumentList::SaveDocumentAs(IDocument* document, const IDFile& file) {
  Operation operation(*this);
  Record* record = OpenRecord(document);
  if (!record || !HasFile(file, "no file to save to")) return kFailure;
  responders_.Signal(kBeforeSaveAsDocSignalResponderService, RefOf(document), file);
  if (const ErrorCode cancelled = ErrorUtils::PMGetGlobalErrorCode()) {
    lastError_ = "the save as was cancelled";
    return cancelled;
  }
  if (!(record = StillOpen(document)) || !Write(document, file)) return kFailure;
  // File and name change only once the write has succeeded; a failed save as leaves the document
  // tied to its former file.
  document->SetFile(file);
  document->SetName(FileUtils::GetFileName(file));
  record->database->SetModified(false);
  responders_.Signal(kAfterSaveAsDocSignalResponderService, RefOf(document), file);
  return kSuccess;
}

// Leaves the document's file, name and modified state as they were, since the copy does not become
// the document's own file.
ErrorCode DocumentList::SaveACopy(IDocument* document, const IDFile& file) {
  Operation operation(*this);
  if (!OpenRecord(document) || !HasFile(file, "no file to save to")) return kFailure;
  responders_.Signal(kBeforeSaveACopyDocSignalResponderService, RefOf(document), file);
  if (!StillOpen(document) || !Write(document, file)) return kFailure;
  responders_.Signal(kAfterSaveACopyDocSignalResponderService, RefOf(document), file);
  return kSuccess;
}

IDocument* DocumentList::RevertDocument(IDocument* document) {
  Operation operation(*this);
  Record* record = OpenRecord(document);
  if (!record) return nullptr;
  const IDFile file = document->GetFile();
  if (!HasFile(file, "the document has never been saved: there is nothing to revert to")) {
    return nullptr;
  }
  responders_.Signal(kBeforeRevertDocSignalResponderService, RefOf(document), file);
  if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess) {
    lastError_ = "the revert was cancelled";
    return nullptr;
  }
  if (!StillOpen(document)) return nullptr;
  // The file is read into a second database while the old one stays in use, so a failed read
  // leaves the open document untouched.
  std::unique_ptr<Database> database = Read(file, document->GetName());
  if (!database) return nullptr;
  IDocument* reverted = RootOf(*database);
  reverted->SetName(document->GetName());
  reverted->SetFile(file);
  responders_.Signal(kDuringRevertDocSignalResponderService, RefOf(reverted), file);
  // Checked again because the during signal gave responders another chance to close the document.
  // On null the newly read database is discarded with the local pointer.
  if (!(record = StillOpen(document))) return nullptr;

  const bool wasFront = Front() == document;
  // The reverted document takes the old one's place: in the order A, B, reverting B leaves it
  // second. A hidden document is not in the order, and nothing is replaced.
  std::replace(frontOrder_.begin(), frontOrder_.end(), document, reverted);
  // The old database is kept alive until the record and front order point to the new document, so
  // neither refers to a destroyed object in between.
  std::unique_ptr<Database> old = std::exchange(record->database, std::move(database));
  record->document = reverted;
  // The front document is another object now, even at the same address.
  if (wasFront) broadcastFront_ = nullptr;
  // Has to come before the reset, as the database pointer is what finds the session's list.
  DropSessionList(old.get());
  old.reset();
  responders_.Signal(kAfterRevertDocSignalResponderService, RefOf(reverted), file);
  if (wasFront) Broadcast();
  return reverted;
}

ErrorCode DocumentList::CloseDocument(IDocument* document) {
  Operation operation(*this);
  Record* record = OpenRecord(document);
  if (!record) return kFailure;
  const IDFile file = document->GetFile();
  responders_.Signal(kBeforeCloseDocSignalResponderService, RefOf(document), file);
  if (!(record = StillOpen(document))) return kFailure;
  // Takes the record out of the list while keeping it alive, so the document is no longer found
  // but its objects still exist during the broadcast below.
  std::unique_ptr<Record> closing;
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->get() == record) {
      closing = std::move(*it);
      records_.erase(it);
      break;
    }
  }
  std::erase(frontOrder_, document);
  // With the order A, B, closing A announces B; closing B, or a hidden document, announces
  // nothing. Closing the last shown document announces a null front.
  Broadcast();
  DropSessionList(closing->database.get());
  closing.reset();
  // The reference is empty because the document is gone by now; the file copied earlier still
  // tells responders which one it was.
  responders_.Signal(kAfterCloseDocSignalResponderService, UIDRef(), file);
  return kSuccess;
}

}  // namespace host

IDocumentList* GetDocumentList() {
  host::Session* session = host::Session::Current();
  // The cast relies on the list object having been created by asking for IID_IDOCUMENTLIST.
  return session ? static_cast<IDocumentList*>(session->Documents().ListObject()) : nullptr;
}

// Null without a session, and also when the open documents are all hidden.
IDocument* GetFrontDocument() {
  host::Session* session = host::Session::Current();
  return session ? session->Documents().Front() : nullptr;
}
