// The application's document list and the host's document operations.
//
// The list holds the open documents in the order they were opened; the front document is
// the last opened or the one brought to front (closing the front one brings forward the one
// that was in front before it). A document made or opened with kSuppressUI is never the
// front document, until a layout window shows it (Show). The list object's subject (interface 281)
// broadcasts kFrontDocumentChangedMessage on protocol IID_IDOCUMENTLIST (3585) whenever the front
// document changes, with the new front IDocument (or null) as the changed-by data.
//
// The operations send the document signals to the registered responders (responders.h) in
// this order; "[front]" marks where the front document changes:
//
//   new          3594 before, 3595 during, 3596 after [front]
//   open         3597 before, 3598 during, 3599 after [front]
//   save         3600 before, 3601 after
//   save as      3602 before, 3603 after
//   save a copy  3604 before, 3605 after
//   revert       3607 before, 3606 during, 3608 after [front, when it was in front]
//   close        3609 before [front], 3610 after
//
// A responder that sets the global error code during 3600, 3602 or 3607 cancels that
// operation. A failed or cancelled operation sends no later signal; a failure sets the
// global error code to kFailure and keeps a one-line reason (LastError). At the end of each
// outermost operation the host ends the top-level operation (host::EndTopLevelOperation):
// a code still set is logged as the host's failure alert and cleared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/idfile.h"
#include "host/command/error_utils.h"
#include "host/doc/document.h"
#include "host/doc/responders.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

// How a document operation may involve the user. A document made or opened with
// kSuppressUI (such as a hidden scratch document) is not shown and never becomes the front
// document.
enum UIFlags : std::int32_t { kFullUI = 0, kMinimalUI = 1, kSuppressUI = 2 };

class IDocumentList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTLIST;

  virtual std::int32_t GetDocCount() const = 0;
  // In the order they were opened; null out of range. No reference is added.
  virtual IDocument* GetNthDoc(std::int32_t index) const = 0;
  // Null when no document is open. No reference is added.
  virtual IDocument* GetFrontDocument() const = 0;
};

// The application's document list object (it also has the subject); null outside a
// session. No reference is added.
IDocumentList* GetDocumentList();
// The front document; null when none is open or outside a session.
IDocument* GetFrontDocument();

namespace host {

class Database;
class DocumentFileFormat;
class Session;

class DocumentList {
 public:
  explicit DocumentList(Session& session);
  // Drops the documents without signals (the session is ending).
  ~DocumentList();
  DocumentList(const DocumentList&) = delete;
  DocumentList& operator=(const DocumentList&) = delete;

  // --- operations (each answers null or an error code, with LastError on failure) ------------
  // A new untitled document ("Untitled-1", "Untitled-2" ...) of pageCount pages, laid out
  // pagesPerSpread to a spread (the last spread holds the rest).
  IDocument* NewDocument(const DocumentSettings& settings = {}, std::int32_t pageCount = 1,
                         UIFlags uiFlags = kFullUI, std::int32_t pagesPerSpread = 1);
  IDocument* OpenDocument(const IDFile& file, UIFlags uiFlags = kFullUI);
  // Saves to the document's file; a document never saved has none and fails.
  ErrorCode SaveDocument(IDocument* document);
  // Saves to the file, which becomes the document's file and gives it its name.
  ErrorCode SaveDocumentAs(IDocument* document, const IDFile& file);
  // Writes the document to the file; the document keeps its own file, name and changes.
  ErrorCode SaveACopy(IDocument* document, const IDFile& file);
  // Reads the document's file again, dropping its changes. The document is then another
  // object: the answer (null on failure, when the document stays as it was).
  IDocument* RevertDocument(IDocument* document);
  ErrorCode CloseDocument(IDocument* document);
  // Makes the document the front document; a document that is not shown stays behind.
  void BringToFront(IDocument* document);
  // The document is shown in a window: it can be the front document from now on, and
  // comes to the front.
  void Show(IDocument* document);
  // False for a document made or opened with kSuppressUI and not shown since, or one that
  // is not open.
  bool CanBeFront(const IDocument* document) const;
  // A number that names an open document for as long as it is open, a reverted one too,
  // and no other document ever; 0 for a document that is not open.
  std::uint64_t SerialOf(const IDocument* document) const;
  // The open document of the serial number; null when it has closed.
  IDocument* FindBySerial(std::uint64_t serial) const;

  // --- the list ----------------------------------------------------------------------------
  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  IDocument* At(std::int32_t index) const;
  IDocument* Front() const;
  // The open document whose database this is; null when none.
  IDocument* Find(const IDataBase* database) const;
  // The list object, with its IDocumentList and its subject.
  IPMUnknown* ListObject() const { return listObject_; }

  const std::string& LastError() const { return lastError_; }
  DocumentResponders& Responders() { return responders_; }

 private:
  struct Record {
    std::unique_ptr<Database> database;
    IDocument* document = nullptr;  // the database's root; the database keeps it alive
    bool shown = true;              // false while made or opened with kSuppressUI
    std::uint64_t serial = 0;
  };

  class Operation;
  Record* FindRecord(const IDocument* document);
  // These fail with the reason when they answer null or false.
  Record* OpenRecord(const IDocument* document, const char* reason = "the document is not open");
  Record* StillOpen(const IDocument* document);
  bool HasFile(const IDFile& file, const char* reason);
  IDocument* RootOf(Database& database) const;
  void Fail(const std::string& reason);
  // Puts the document at the front of the front order; broadcasts when the front changed.
  void SetFront(IDocument* document);
  void Broadcast();
  DocumentFileFormat* Format();
  std::unique_ptr<Database> Read(const IDFile& file, const PMString& name);
  bool Write(IDocument* document, const IDFile& file);
  void Add(std::unique_ptr<Database> database, IDocument* document, UIFlags uiFlags);

  Session& session_;
  IPMUnknown* listObject_ = nullptr;              // one reference held
  std::vector<std::unique_ptr<Record>> records_;  // in the order opened
  std::vector<IDocument*> frontOrder_;            // front first
  IDocument* broadcastFront_ = nullptr;           // the front document last broadcast
  DocumentResponders responders_;
  std::int32_t untitled_ = 0;
  std::uint64_t serials_ = 0;
  int depth_ = 0;
  std::string lastError_;
};

}  // namespace host
