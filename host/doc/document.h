// A document: the root object of its own database. It holds its settings, its workspace
// (where the companion components' document stores and its swatches live) and its layers;
// its spread list, master-spread list, page list, layer list and used-font list are further
// interfaces of it. Its name and file are the document list's: the name of an unsaved document is
// "Untitled-n", and a saved or opened one is named after its file.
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

  // The document's layers in order; the layer list (ILayerList) puts the host's own entry
  // in front of them.
  virtual const std::vector<UID>& GetLayers() const = 0;
  virtual UID GetHostLayer() const = 0;

  // The layer new items go on: a setting of the view, changed outside undo and not kept in
  // the file. The first layer while none was set, or when the one set is no longer a layer.
  virtual UID GetActiveLayer() const = 0;
  // False, changing nothing, for what is none of the document's layers.
  virtual bool SetActiveLayer(UID layer) = 0;

  // Building the document (inside a command, a sequence or a transaction).
  virtual void SetWorkSpace(UID workspace) = 0;
  virtual void InsertLayer(UID layer, std::int32_t index = -1) = 0;
  virtual void SetHostLayer(UID layer) = 0;
  virtual void SetSettings(const DocumentSettings& settings) = 0;

  // The document list sets these; they are not part of the document's data.
  virtual void SetName(const PMString& name) = 0;
  virtual void SetFile(const IDFile& file) = 0;
};

// The document's spreads in order.
class ISpreadList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISPREADLIST;
  virtual std::int32_t GetSpreadCount() const = 0;
  // kInvalidUID out of range.
  virtual UID GetNthSpreadUID(std::int32_t index) const = 0;
  // -1 for what is none of its spreads.
  virtual std::int32_t GetSpreadIndex(UID spread) const = 0;
  virtual const std::vector<UID>& GetSpreads() const = 0;
  // At the index (at the end for -1 or an index past it).
  virtual void InsertSpread(UID spread, std::int32_t index = -1) = 0;
  // A spread the list does not hold changes nothing.
  virtual void RemoveSpread(UID spread) = 0;
};

// The document's master spreads in order.
class IMasterSpreadList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMASTERSPREADLIST;
  virtual std::int32_t GetMasterSpreadCount() const = 0;
  virtual UID GetNthMasterSpreadUID(std::int32_t index) const = 0;
  virtual std::int32_t GetMasterSpreadIndex(UID spread) const = 0;
  virtual const std::vector<UID>& GetMasterSpreads() const = 0;
  virtual void InsertMasterSpread(UID spread, std::int32_t index = -1) = 0;
};

// The document's pages: those of its spreads, spread by spread (master pages are not in
// it). Worked out from the spreads and kept until they change, so a page's index is
// answered without a scan.
class IPageList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPAGELIST;
  virtual std::int32_t GetPageCount() const = 0;
  virtual UID GetNthPageUID(std::int32_t index) const = 0;
  // -1 for what is no page of the list (a master page, a spread).
  virtual std::int32_t GetPageIndex(UID page) const = 0;
  // The page's name in its section (sections.h): the section's prefix and the page's
  // number there, which is its number in the list counted from 1 in a document without
  // sections started; a master page's its master spread's name; whatever the three flags;
  // empty for anything else (a spread).
  virtual void GetPageString(UID page, PMString* name, bool wantPrefix = true,
                             bool includeSection = true, bool abbreviate = true) const = 0;
};

// A master spread: its name, and the one master spread it is based on (kInvalidUID for
// none).
class IMasterSpread : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMASTERSPREAD;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  virtual UID GetBaseMasterUID() const = 0;
  virtual void SetBaseMasterUID(UID base) = 0;
};

// A font the document's text uses: its family (a document font family, IFontFamily) and
// style.
struct UsedFont {
  UID familyUID = kInvalidUID;
  PMString familyName;
  PMString styleName;
  friend bool operator==(const UsedFont&, const UsedFont&) = default;
};

// The fonts the document uses (host/layout/fonts.cpp), as they were at the last Update: the
// first list the fonts its stories' text gives (each family and style once, in text order),
// the second the font names its placed EPS and PDF graphics give (each name once). Both are
// empty until the first Update, which also counts how often it was asked to.
class IUsedFontList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IUSEDFONTLIST;
  virtual void Update() = 0;
  virtual std::int32_t GetUpdateCount() const = 0;

  virtual std::int32_t GetFontCount() const = 0;
  // An empty entry out of range.
  virtual UsedFont GetNthFont(std::int32_t n) const = 0;

  virtual std::int32_t GetPlacedFontCount() const = 0;
  // Empty out of range.
  virtual PMString GetNthPlacedFontName(std::int32_t n) const = 0;
  // The entry's test: 1 when the host lacks the font (the session's font manager does not
  // find the name), else 0 (also out of range).
  virtual std::int32_t IsNthPlacedFontMissing(std::int32_t n) const = 0;
};

namespace host {

class ChangeTracker;
class Database;

// The document's spreads, then its master spreads.
std::vector<UID> AllSpreads(const IDocument* document);
// The name a new master spread gets at the index: "A-Master", ..., "Z-Master",
// "AA-Master" and so on.
PMString MasterSpreadName(std::int32_t index);

// The database of a new document, built outside undo: the document (UID 1), its workspace,
// the host's layer entry, one layer "Layer 1", a master spread "A-Master" with one page, and
// pageCount pages (at least one) on that master, pagesPerSpread to a spread side by side (the last
// spread holds the rest), and the swatches; then what each registered part adds. Its changes join
// the tracker's steps (the session's without one). Null when it cannot be built.
std::unique_ptr<Database> NewDocumentDatabase(const DocumentSettings& settings,
                                              std::int32_t pageCount, const std::string& label,
                                              std::int32_t pagesPerSpread = 1,
                                              ChangeTracker* changes = nullptr);

// What an area below the documents adds to every new document (the text area: the root
// styles). Called by NewDocumentDatabase once the rest is built, outside undo: it loads its
// objects with LoadUID and sets their state through their readable forms. False fails the
// new document.
using NewDocumentPart = bool (*)(Database& database, UID document, UID workspace);
struct NewDocumentPartRegistrar {
  explicit NewDocumentPartRegistrar(NewDocumentPart part);
};

}  // namespace host
