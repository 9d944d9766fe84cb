// Placing files into frames.
//
// The import command (kImportFileCmdBoss, 0x7310) reads its data's file by its content
// (placed_file.h) and makes the placed item in the document: an image becomes a content
// item (kContentItemBoss), an EPS file, a PDF page or a page of a document file placed
// content of class 0x6601 (with its page and crop box, IPlacedPDFData, and the fonts it
// names, IPlacedFontList), a text file a new story. A graphic's bounds are its natural size
// in points, from (0, 0); a graphic gets a link to its file (links.h). The document's place
// gun (IPlaceGun, 0x7302, on the document) then holds the item; it holds one item, and a new
// import deletes the one it held. The page placed is the one the session's PDF-place
// preference (IPDFPlacePreferences, 0x250F) names, the first when the file has fewer pages.
//
// The place-into-frame command (kPlaceIntoFrameCmdBoss, 0x7313) puts the item into a
// frame: a graphic becomes the frame's one content item, at the frame's left top, in place
// of the content it held; a story makes the frame a text frame showing it (the frame keeps
// its UID). The place gun is empty afterwards. The clear command (kClearPlaceGunCmdBoss,
// 0x7306) deletes the item the place gun holds and empties it.
//
// Two commands on frames: clearing content (kClearFrameContentCmdBoss) empties them, and
// converting (kConvertToTextFrameCmdBoss) makes them text frames showing new empty stories;
// each frame keeps its UID.
//
// Everything runs in the document's database: undone with its command, saved with the
// document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class IPlaceGun : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPLACEGUN;
  // kInvalidUID when it is empty.
  virtual UID GetItemUID() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual void SetItemUID(UID item) = 0;
};

// The import command's data; the command also has an IBoolData (0x1003), 0 unless the
// caller sets it, for the place-into-frame command: whether a frame that holds content
// keeps it (and refuses the item).
class IImportFileCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMPORTFILECMDDATA;
  // The file by its URI (IURIUtils); the three options are kept on what is placed
  // (IImportOptions) and change nothing else; the last value is reserved (0).
  virtual void Set(IDataBase* database, const PMString& uri, std::int32_t uiFlags,
                   std::int32_t option1, std::int32_t option2, std::int32_t option3,
                   std::int32_t reserved) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual const PMString& GetURI() const = 0;
  virtual std::int32_t GetUIFlags() const = 0;
  virtual std::int32_t GetOption(std::int32_t index) const = 0;  // 1 to 3
  virtual std::int32_t GetReserved() const = 0;
  // Why the last import failed; empty after one that succeeded.
  virtual const std::string& GetFailure() const = 0;
  virtual void SetFailure(const std::string& failure) = 0;
};

class IPlaceIntoFrameCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPLACEINTOFRAMECMDDATA;
  // With keepContent set, a frame that holds content refuses the item; else the item takes
  // the place of that content.
  virtual void Set(IDataBase* database, UID frame, UID item, std::int16_t keepContent) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual UID GetFrameUID() const = 0;
  virtual UID GetItemUID() const = 0;
  virtual std::int16_t GetKeepContent() const = 0;
};

// The PDF-place preference of the session: the page (from 1) that placing a PDF or a
// document takes, 1 in a new session, and a crop option (0) that the host keeps and does not
// read. Outside undo; every setting is recorded in order.
class IPDFPlacePreferences : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPDFPLACEPREFERENCES;
  virtual std::int32_t GetPageNumber() const = 0;
  virtual void SetPageNumber(std::int32_t page) = 0;
  virtual std::uint16_t GetCropOption() const = 0;
  virtual void SetCropOption(std::uint16_t option) = 0;
  // "page N" and "crop N", one per setting.
  virtual const std::vector<std::string>& GetSettingLog() const = 0;
};

// On placed content: the first and second import option it was imported with.
class IImportOptions : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMPORTOPTIONS;
  virtual std::int32_t GetOption1() const = 0;
  virtual std::int32_t GetOption2() const = 0;
  virtual void Set(std::int32_t option1, std::int32_t option2) = 0;
};

// On placed content: the file placed and its natural bounds (from (0, 0), in points).
class IGraphicData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICDATA;
  virtual const IDFile& GetFile() const = 0;
  virtual PMRect GetNaturalBounds() const = 0;
  virtual void Set(const IDFile& file, const PMRect& naturalBounds) = 0;
};

// An image's pixels: their format, pixel size, resolution (pixels per inch) and samples,
// and what the image says it shows (a TIFF's description, such as a snapshot's).
struct ImageData {
  std::string format;  // "PNG", "JPEG", "GIF", "TIFF", "BMP"; empty for no pixels
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double xResolution = 72;
  double yResolution = 72;
  std::uint32_t channels = 0;
  std::uint32_t bitsPerChannel = 0;
  PMString description;
  friend bool operator==(const ImageData&, const ImageData&) = default;
};

// On an image (every content item of class kContentItemBoss is one): placed from a file or
// taken from the clipboard's TIFF.
class IImageData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMAGEDATA;
  virtual const ImageData& Get() const = 0;
  virtual void Set(const ImageData& image) = 0;
};

// The image's properties by tag: kImageChannelCountTag, kImageBitsPerChannelTag; 0 for
// another tag.
class IImageAttributes : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMAGEATTRIBUTES;
  virtual std::int32_t GetTag(std::uint32_t tag) const = 0;
};

// On placed content of class 0x6601: the page placed (from 0; 0 for an EPS), the file's page
// count (1 for an EPS) and the crop box in the file's own coordinates.
class IPlacedPDFData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPLACEDPDFDATA;
  virtual std::int32_t GetPageIndex() const = 0;
  virtual std::int32_t GetPageCount() const = 0;
  virtual PMRect GetCropBox() const = 0;
  virtual void Set(std::int32_t pageIndex, std::int32_t pageCount, const PMRect& cropBox) = 0;
};

// On placed content of class 0x6601: the fonts it names, in the file's order, each once.
class IPlacedFontList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPLACEDFONTLIST;
  virtual std::int32_t GetFontCount() const = 0;
  // Empty out of range.
  virtual PMString GetNthFontName(std::int32_t index) const = 0;
  virtual void SetFontNames(const std::vector<PMString>& names) = 0;
};

// Files as URIs: "file:///" and the Windows path with '/' between its components and every
// byte of its UTF-8 outside letters, digits and -._~/: as %XX.
class IURIUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IURIUTILS;
  // False for an empty path.
  virtual bool IDFileToURI(const IDFile& file, PMString& uri) const = 0;
  // False for what is no file URI (or a damaged escape).
  virtual bool URIToIDFile(const PMString& uri, IDFile& file) const = 0;
};

namespace PlacementUtils {

// The document's place gun (on the database's root); null for a database without one.
InterfacePtr<IPlaceGun> QueryPlaceGun(IDataBase* database);
// Whether items of the class are placed graphics: content items (kContentItemBoss) and
// placed EPS and PDF content (kPlacedPDFItemBoss), which is a content item in every respect
// but its class.
bool IsPlacedGraphicClass(ClassID itemClass);

}  // namespace PlacementUtils
