// A document: the root object of its own database. It holds its settings, its workspace
// (where the companion components' document stores live), its spreads and master spreads,
// and its layers. Its name and file are the document list's: the name of an unsaved
// document is "Untitled-n", and a saved or opened one is named after its file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

// The document's settings, kept in the document file: the size of its pages.
struct DocumentSettings {
  PMReal pageWidth = 612;  // points (US Letter)
  PMReal pageHeight = 792;
  friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};

class IDocument : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENT;

  virtual void GetName(PMString& name) const = 0;
  virtual PMString GetName() const = 0;
  // The file it was opened from or last saved to; empty for a document never saved.
  virtual const IDFile& GetFile() const = 0;
  virtual bool IsSaved() const { return !GetFile().IsEmpty(); }
  virtual IDataBase* GetDocumentDataBase() const = 0;
  virtual UIDRef GetDocWorkSpace() const = 0;
  virtual const DocumentSettings& GetSettings() const = 0;

  virtual const std::vector<UID>& GetSpreads() const = 0;
  virtual const std::vector<UID>& GetMasterSpreads() const = 0;
  virtual const std::vector<UID>& GetLayers() const = 0;

  // Building the document (inside a command, a sequence or a transaction).
  virtual void SetWorkSpace(UID workspace) = 0;
  virtual void InsertSpread(UID spread, std::int32_t index = -1) = 0;
  virtual void InsertMasterSpread(UID spread, std::int32_t index = -1) = 0;
  virtual void InsertLayer(UID layer, std::int32_t index = -1) = 0;
  virtual void SetSettings(const DocumentSettings& settings) = 0;

  // The document list sets these; they are not part of the document's data.
  virtual void SetName(const PMString& name) = 0;
  virtual void SetFile(const IDFile& file) = 0;
};

namespace host {

class Database;

// The database of a new document, built outside undo: the document (UID 1), its workspace,
// one layer "Layer 1", a master spread with one page, and pageCount pages (at least one) on
// that master, pagesPerSpread to a spread side by side (the last spread holds the rest);
// then what each registered part adds. Null when it cannot be built.
std::unique_ptr<Database> NewDocumentDatabase(const DocumentSettings& settings,
                                              std::int32_t pageCount, const std::string& label,
                                              std::int32_t pagesPerSpread = 1);

// What an area below the documents adds to every new document (the text area: the root
// styles). Called by NewDocumentDatabase once the rest is built, outside undo: it loads its
// objects with LoadUID and sets their state through their readable forms. False fails the
// new document.
using NewDocumentPart = bool (*)(Database& database, UID document, UID workspace);
struct NewDocumentPartRegistrar {
  explicit NewDocumentPartRegistrar(NewDocumentPart part);
};

}  // namespace host
