/*
 * Brings an outside file into a document in two steps, with the document's place gun as the shared
 * state between them. ImportFileCmd turns a URI into a file, has the reader judge its bytes,
 * builds an item or a story from the result and stores its UID in the gun. PlaceIntoFrameCmd then
 * hangs that item in a frame and empties the gun if the gun still held it. Commands take their
 * input from data interfaces on their own object or from their item list, and report failure
 * through the global error code. The persistent classes keep their values in state_, change it
 * through Modify in their setters and fill it directly in ReadJson. DefinePlacementClasses ties
 * the implementations to the object classes, which is what lets the interface queries succeed.
 */
#include "host/layout/placement.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/ids/db_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/ids/text_ids.h"
#include "host/layout/links.h"
#include "host/layout/placed_file.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/session_preferences.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"

namespace host {
namespace {

// The order left, top, right, bottom is the stored form, and ReadRect depends on it. Bounds from
// (0, 0) that are 144 wide and 72 high go out as the four numbers 0, 0, 144, 72.
void WriteRect(JsonWriter& writer, const char* key, const PMRect& rect) {
  writer.Key(key);
  writer.StartArray();
  for (PMReal value : {rect.Left(), rect.Top(), rect.Right(), rect.Bottom()})
    WriteReal(writer, value);
  writer.EndArray();
}
bool ReadRect(const JsonValue& value, const char* key, PMRect& rect, std::string& error) {
  // The numbers land in a local array first, so rect keeps its old value when the key is missing
  // or malformed.
  PMReal values[4];
  if (!ReadReals(value, key, 4, values, error)) return false;
  rect = PMRect(values[0], values[1], values[2], values[3]);
  return true;
}

// --- the place gun and what is placed ----------------------------------------------------
class PlaceGunImpl : public ModelPersist<IPlaceGun, UID> {
 public:
  explicit PlaceGunImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  // The whole state is one UID. kInvalidUID in it means an empty gun, so there is no separate flag
  // to keep in step.
  UID GetItemUID() const override { return state_; }
  bool IsLoaded() const override { return state_ != kInvalidUID; }
  // Only the reference changes: the item held before is not deleted. A caller that replaces an
  // unplaced item has to delete it first, as ImportFileCmd does.
  void SetItemUID(UID item) override {
    Modify([item](UID& state) { state = item; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("item");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "item", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(PlaceGunImpl, kPlaceGunImpl);

// MakePlacedItem copies options 1 and 2 of the import command into this state; the command's third
// option is not kept with the item.
struct ImportOptionsState {
  std::int32_t option1 = 0;
  std::int32_t option2 = 0;
};
class ImportOptionsImpl : public ModelPersist<IImportOptions, ImportOptionsState> {
 public:
  explicit ImportOptionsImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  std::int32_t GetOption1() const override { return state_.option1; }
  std::int32_t GetOption2() const override { return state_.option2; }
  void Set(std::int32_t option1, std::int32_t option2) override {
    Modify([&](ImportOptionsState& state) { state = {option1, option2}; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("option1");
    writer.Int(state_.option1);
    writer.Key("option2");
    writer.Int(state_.option2);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Read into 64-bit locals with 32-bit limits, so the casts below cannot change a value. Both
    // numbers must be read before state_ is replaced, so a bad option2 does not leave a new
    // option1 behind.
    std::int64_t first = 0, second = 0;
    if (!ReadInt(value, "option1", INT32_MIN, INT32_MAX, first, error) ||
        !ReadInt(value, "option2", INT32_MIN, INT32_MAX, second, error))
      return false;
    state_ = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(second)};
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(ImportOptionsImpl, kImportOptionsImpl);

// The bounds here are the natural size of the file's content. The item's geometry has its own box,
// which MakePlacedItem starts with the same rectangle.
struct GraphicDataState {
  IDFile file;
  PMRect bounds;
};
class GraphicDataImpl : public ModelPersist<IGraphicData, GraphicDataState> {
 public:
  explicit GraphicDataImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  const IDFile& GetFile() const override { return state_.file; }
  PMRect GetNaturalBounds() const override { return state_.bounds; }
  void Set(const IDFile& file, const PMRect& naturalBounds) override {
    Modify([&](GraphicDataState& state) { state = {file, naturalBounds}; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("file");
    // The file is saved as its path. Loading rebuilds the IDFile from that path without opening
    // the file, which is why the natural bounds are saved next to it.
    WriteString(writer, PMString(state_.file.GetPath()));
    WriteRect(writer, "naturalBounds", state_.bounds);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMString file;
    if (!ReadString(value, "file", file, error) ||
        !ReadRect(value, "naturalBounds", state_.bounds, error))
      return false;
    state_.file = IDFile(file.GetWideString());
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(GraphicDataImpl, kGraphicDataImpl);

class ImageDataImpl : public ModelPersist<IImageData, ImageData> {
 public:
  explicit ImageDataImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  const ImageData& Get() const override { return state_; }
  void Set(const ImageData& image) override {
    Modify([&image](ImageData& state) { state = image; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("format");
    writer.String(state_.format);
    writer.Key("width");
    writer.Uint(state_.width);
    writer.Key("height");
    writer.Uint(state_.height);
    writer.Key("xResolution");
    WriteReal(writer, state_.xResolution);
    writer.Key("yResolution");
    WriteReal(writer, state_.yResolution);
    writer.Key("channels");
    writer.Uint(state_.channels);
    writer.Key("bitsPerChannel");
    writer.Uint(state_.bitsPerChannel);
    writer.Key("description");
    WriteString(writer, state_.description);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMString format;
    PMString description;
    PMReal x, y;
    std::int64_t width = 0, height = 0, channels = 0, bits = 0;
    // Each of the eight keys is required. The values wait in locals until the last one is read, so
    // a failure leaves the old image data whole. The upper limit UINT32_MAX fits in the 64-bit
    // locals and makes the later casts exact.
    if (!ReadString(value, "format", format, error) ||
        !ReadInt(value, "width", 0, UINT32_MAX, width, error) ||
        !ReadInt(value, "height", 0, UINT32_MAX, height, error) ||
        !ReadReal(value, "xResolution", x, error) || !ReadReal(value, "yResolution", y, error) ||
        !ReadInt(value, "channels", 0, UINT32_MAX, channels, error) ||
        !ReadInt(value, "bitsPerChannel", 0, UINT32_MAX, bits, error) ||
        !ReadString(value, "description", description, error))
      return false;
    // The values are matched to the members of ImageData by position. Several neighbours share a
    // type, so a swapped pair would still compile; MakePlacedItem fills the same structure in the
    // same order.
    state_ = ImageData{format.GetUtf8String(),
                       static_cast<std::uint32_t>(width),
                       static_cast<std::uint32_t>(height),
                       x.Value(),
                       y.Value(),
                       static_cast<std::uint32_t>(channels),
                       static_cast<std::uint32_t>(bits),
                       description};
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(ImageDataImpl, kImageDataImpl);

// Holds no values of its own. It answers from the IImageData on the same object, so the two cannot
// disagree and nothing more has to be saved.
class ImageAttributesImpl : public CPMUnknown<IImageAttributes> {
 public:
  explicit ImageAttributesImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  std::int32_t GetTag(std::uint32_t tag) const override {
    InterfacePtr<IImageData> image(this, IID_IIMAGEDATA);
    // An object without image data answers 0, just as an unknown tag does, so a caller cannot tell
    // these cases from a stored 0.
    if (!image) return 0;
    if (tag == kImageChannelCountTag) return static_cast<std::int32_t>(image->Get().channels);
    if (tag == kImageBitsPerChannelTag)
      return static_cast<std::int32_t>(image->Get().bitsPerChannel);
    return 0;
  }
};
HOST_REGISTER_IMPLEMENTATION(ImageAttributesImpl, kImageAttributesImpl);

// The index counts from 0 while the page number asked for counts from 1: page 3 of a 5-page PDF is
// kept as index 2 with count 5. An EPS uses this state too, with a count of 1.
struct PlacedPDFState {
  std::int32_t pageIndex = 0;
  std::int32_t pageCount = 1;
  PMRect cropBox;
};
class PlacedPDFDataImpl : public ModelPersist<IPlacedPDFData, PlacedPDFState> {
 public:
  explicit PlacedPDFDataImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  std::int32_t GetPageIndex() const override { return state_.pageIndex; }
  std::int32_t GetPageCount() const override { return state_.pageCount; }
  PMRect GetCropBox() const override { return state_.cropBox; }
  void Set(std::int32_t pageIndex, std::int32_t pageCount, const PMRect& cropBox) override {
    Modify([&](PlacedPDFState& state) { state = {pageIndex, pageCount, cropBox}; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("pageIndex");
    writer.Int(state_.pageIndex);
    writer.Key("pageCount");
    writer.Int(state_.pageCount);
    WriteRect(writer, "cropBox", state_.cropBox);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    std::int64_t index = 0, count = 0;
    // Negative numbers are refused here, and the upper limit keeps the casts below exact.
    if (!ReadInt(value, "pageIndex", 0, INT32_MAX, index, error) ||
        !ReadInt(value, "pageCount", 0, INT32_MAX, count, error) ||
        !ReadRect(value, "cropBox", state_.cropBox, error))
      return false;
    state_.pageIndex = static_cast<std::int32_t>(index);
    state_.pageCount = static_cast<std::int32_t>(count);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(PlacedPDFDataImpl, kPlacedPDFDataImpl);

class PlacedFontListImpl : public ModelPersist<IPlacedFontList, std::vector<PMString>> {
 public:
  explicit PlacedFontListImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  std::int32_t GetFontCount() const override { return static_cast<std::int32_t>(state_.size()); }
  PMString GetNthFontName(std::int32_t index) const override {
    // The range test comes before the cast, because a negative index would turn into a huge
    // unsigned one. With two fonts, 0 and 1 give names, while -1 and 2 give an empty string.
    return index >= 0 && index < GetFontCount() ? state_[static_cast<std::size_t>(index)]
                                                : PMString();
  }
  void SetFontNames(const std::vector<PMString>& names) override {
    Modify([&names](std::vector<PMString>& state) { state = names; });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("fonts");
    writer.StartArray();
    for (const PMString& name : state_) WriteString(writer, name);
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* fonts = nullptr;
    // The key itself is required, but an empty array is valid and stands for a file that names no
    // fonts.
    if (!ReadMember(value, "fonts", fonts, error)) return false;
    if (!fonts->IsArray()) {
      error = "\"fonts\" is not a list of names";
      return false;
    }
    // The names are appended one by one below, so the list must be emptied first, or reading into
    // a filled object would add to the earlier names.
    state_.clear();
    for (const JsonValue& name : fonts->GetArray()) {
      if (!name.IsString()) {
        error = "\"fonts\" is not a list of names";
        return false;
      }
      // Passing the length keeps the whole name, even if it holds a NUL character.
      state_.emplace_back(std::string_view(name.GetString(), name.GetStringLength()));
    }
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(PlacedFontListImpl, kPlacedFontListImpl);

// --- preferences and URIs ----------------------------------------------------------------
class PDFPlacePreferencesImpl : public CPMUnknown<IPDFPlacePreferences> {
 public:
  explicit PDFPlacePreferencesImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  // Counted from 1, as the reader expects it; ImportFileCmd hands it on without change.
  std::int32_t GetPageNumber() const override { return page_; }
  void SetPageNumber(std::int32_t page) override {
    page_ = page;
    // Each call is logged in order, even one that sets the value already there. Setting page 3 and
    // then crop option 2 leaves "page 3" and "crop 2".
    log_.push_back("page " + std::to_string(page));
  }
  std::uint16_t GetCropOption() const override { return crop_; }
  void SetCropOption(std::uint16_t option) override {
    crop_ = option;
    log_.push_back("crop " + std::to_string(option));
  }
  const std::vector<std::string>& GetSettingLog() const override { return log_; }

 private:
  // These are plain members with no JSON form, so they last as long as the object does and start
  // again at page 1.
  std::int32_t page_ = 1;
  std::uint16_t crop_ = 0;
  std::vector<std::string> log_;
};
HOST_REGISTER_IMPLEMENTATION(PDFPlacePreferencesImpl, kPDFPlacePreferencesImpl);

// The unreserved URI characters, plus '/' and ':' so that separators and a drive such as "C:" stay
// readable. '%' is not among them and gets escaped, which keeps a literal percent sign in a name
// apart from an escape. The unsigned parameter makes bytes of 0x80 and above fail each range.
bool KeepsInURI(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}
// Accepts both letter cases: 'B' and 'b' give 11. The result -1 marks a character that is no hex
// digit, which URIToIDFile tests before it does any arithmetic.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class URIUtilsImpl : public CPMUnknown<IURIUtils> {
 public:
  explicit URIUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  bool IDFileToURI(const IDFile& file, PMString& uri) const override {
    const std::string path = PMString(file.GetPath()).GetUtf8String();
    if (path.empty()) return false;
    std::string text = "file:///";
    for (char c : path) {
      const auto byte = static_cast<unsigned char>(c);
      // A '/' already in the path is kept as it is, so both separators look alike in the URI and
      // both come back as backslashes.
      if (c == '\\') {
        text += '/';
      } else if (KeepsInURI(byte)) {
        text += c;
      } else {
        // Room for the percent sign, two hex digits and the closing NUL. The byte is unsigned, so
        // 0xC3 prints as C3 and is not widened with its sign.
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        text += escape;
      }
    }
    uri = PMString(text);
    return true;
  }
  bool URIToIDFile(const PMString& uri, IDFile& file) const override {
    const std::string text = uri.GetUtf8String();
    static constexpr std::string_view kScheme = "file:///";
    // The scheme must match exactly, in lower case and with three slashes, and something must
    // follow it. A shorter text fails the comparison as well.
    if (text.compare(0, kScheme.size(), kScheme) != 0 || text.size() == kScheme.size())
      return false;
    std::string path;
    for (std::size_t i = kScheme.size(); i < text.size(); ++i) {
      if (text[i] == '%') {
        // The length test comes first, so both digits lie inside the text when they are looked at.
        // An escape that is cut short, as in "a%4", or that has a wrong digit rejects the whole
        // URI and leaves file unchanged.
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
          return false;
        // "%C3" gives 12 * 16 + 3 = 195, a single byte. Bytes are collected in path and converted
        // to wide text after the loop, because one character may be spread over several escapes.
        path += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        // Skips the two digits; the loop's own step then moves past the last of them.
        i += 2;
      } else {
        // Only a literal '/' becomes a backslash. An escaped one, "%2F", takes the branch above
        // and stays '/'.
        path += text[i] == '/' ? '\\' : text[i];
      }
    }
    file = IDFile(PMString(path).GetWideString());
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(URIUtilsImpl, kURIUtilsImpl);

// --- the commands --------------------------------------------------------------------------
class ImportFileCmdDataImpl : public CPMUnknown<IImportFileCmdData> {
 public:
  explicit ImportFileCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  // Leaves the failure text alone; ImportFileCmd writes it while it runs.
  void Set(IDataBase* database, const PMString& uri, std::int32_t uiFlags, std::int32_t option1,
           std::int32_t option2, std::int32_t option3, std::int32_t reserved) override {
    database_ = database;
    uri_ = uri;
    uiFlags_ = uiFlags;
    options_[0] = option1;
    options_[1] = option2;
    options_[2] = option3;
    reserved_ = reserved;
  }
  IDataBase* GetDataBase() const override { return database_; }
  const PMString& GetURI() const override { return uri_; }
  std::int32_t GetUIFlags() const override { return uiFlags_; }
  // Options are numbered from 1, so option 1 sits in options_[0]. Any index outside 1 to 3 gives
  // 0.
  std::int32_t GetOption(std::int32_t index) const override {
    return index >= 1 && index <= 3 ? options_[index - 1] : 0;
  }
  std::int32_t GetReserved() const override { return reserved_; }
  const std::string& GetFailure() const override { return failure_; }
  void SetFailure(const std::string& failure) override { failure_ = failure; }

 private:
  // A borrowed pointer: this object never deletes the database, which has to outlive the command.
  IDataBase* database_ = nullptr;
  PMString uri_;
  std::int32_t uiFlags_ = 0;
  std::int32_t options_[3] = {0, 0, 0};
  std::int32_t reserved_ = 0;
  // Filled when the document or file cannot be resolved or the file cannot be read for placing.
  // Later failures of the import are reported through the global error code alone.
  std::string failure_;
};
HOST_REGISTER_IMPLEMENTATION(ImportFileCmdDataImpl, kImportFileCmdDataImpl);

class PlaceIntoFrameCmdDataImpl : public CPMUnknown<IPlaceIntoFrameCmdData> {
 public:
  explicit PlaceIntoFrameCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(IDataBase* database, UID frame, UID item, std::int16_t keepContent) override {
    database_ = database;
    frame_ = frame;
    item_ = item;
    keepContent_ = keepContent;
  }
  IDataBase* GetDataBase() const override { return database_; }
  UID GetFrameUID() const override { return frame_; }
  UID GetItemUID() const override { return item_; }
  std::int16_t GetKeepContent() const override { return keepContent_; }

 private:
  IDataBase* database_ = nullptr;
  UID frame_;
  UID item_;
  // At 0 the command may replace what the frame holds; any other value makes it refuse a frame
  // with children.
  std::int16_t keepContent_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(PlaceIntoFrameCmdDataImpl, kPlaceIntoFrameCmdDataImpl);

// Returns nothing, so a Do method can report an error and leave with "return Fail();". It records
// the failure but undoes no change already made.
void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

// Deletes what the place gun holds, a graphic or a story that no frame shows.
bool DeleteUnplaced(IDataBase* database, UID item) {
  // The class decides the way: a graphic is a page item and goes through the delete command, while
  // a story is removed directly.
  const ClassID itemClass = database->GetClass(item);
  if (PlacementUtils::IsPlacedGraphicClass(itemClass)) {
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    if (!remove) return false;
    remove->SetItemList(UIDList(database, item));
    return CmdUtils::ProcessCommand(remove) == kSuccess;
  }
  if (itemClass == kTextStoryBoss) {
    // The story leaves the document's list before its object is deleted, so the list does not keep
    // the UID of something that is gone.
    if (InterfacePtr<IStoryList> stories =
            InstantiateUID<IStoryList>(UIDRef(database, database->GetRootUID())))
      stories->RemoveStory(item);
    database->DeleteUID(item);
    return true;
  }
  // Anything else is left in place, and the false result makes the calling command fail.
  return false;
}

std::vector<PMString> FontNames(const std::vector<std::string>& fonts) {
  std::vector<PMString> names;
  for (const std::string& font : fonts) names.emplace_back(font);
  return names;
}

// The placed item of what was read, under no parent yet; kInvalidUID when it cannot be made.
UID MakePlacedItem(IDataBase* database, const IDFile& file, const placement::PlacedFile& placed,
                   const IImportFileCmdData& data) {
  // Text becomes a story and returns early: it gets no bounds, import options or link, which
  // belong to graphics.
  if (placed.kind == placement::PlacedKind::kText) {
    InterfacePtr<IDocument> document =
        InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
    const UIDRef story = StoryUtils::NewStory(document.get(), WideString(placed.text));
    return story.GetUID();
  }
  // Only an image uses the content item class. PDF, EPS and document pages share the other class,
  // which carries page data and a font list in place of image data.
  const bool image = placed.kind == placement::PlacedKind::kImage;
  const UID item = database->NewUID(image ? kContentItemBoss : kPlacedPDFItemBoss);
  const UIDRef ref(database, item);
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(ref);
  InterfacePtr<IGraphicData> graphic = InstantiateUID<IGraphicData>(ref);
  InterfacePtr<IImportOptions> options = InstantiateUID<IImportOptions>(ref);
  if (!geometry || !graphic || !options) return kInvalidUID;
  // The item starts at its natural size, unscaled. An image 600 by 300 pixels at 300 pixels per
  // inch measures 144 by 72 points. Its position in a frame is set later, by PlaceIntoFrameCmd.
  geometry->SetPathBoundingBox(placed.bounds);
  graphic->Set(file, placed.bounds);
  options->Set(data.GetOption(1), data.GetOption(2));
  if (image) {
    // Relies on the reader to fill the image header whenever the kind is kImage.
    const placement::ImageHeader& header = *placed.image;
    if (InterfacePtr<IImageData> imageData = InstantiateUID<IImageData>(ref))
      imageData->Set(ImageData{header.format, header.width, header.height, header.xResolution,
                               header.yResolution, header.channels, header.bitsPerChannel,
                               PMString()});
  } else {
    InterfacePtr<IPlacedPDFData> page = InstantiateUID<IPlacedPDFData>(ref);
    InterfacePtr<IPlacedFontList> fonts = InstantiateUID<IPlacedFontList>(ref);
    if (!page || !fonts) return kInvalidUID;
    // An EPS has no pages to count, so it is stored as a single page whatever count the reader
    // left; a 5-page PDF keeps its 5.
    const bool paged = placed.kind != placement::PlacedKind::kEPS;
    page->Set(placed.pageIndex, paged ? placed.pageCount : 1, placed.cropBox);
    fonts->SetFontNames(FontNames(placed.fonts));
  }
  // The link is made last, after each early return, so an item that could not be completed gets no
  // link. Without a link manager the item is still returned.
  if (InterfacePtr<ILinkManager> links =
          InstantiateUID<ILinkManager>(UIDRef(database, database->GetRootUID())))
    links->CreateLink(item, file);
  return item;
}

// Reads the file of its data by its content and loads the document's place gun with the
// item made of it (deleting the one the gun held); its item list then holds the item. Fails,
// with the reason in its data, for a file that cannot be placed.
class ImportFileCmd : public Command {
 public:
  explicit ImportFileCmd(IPMUnknown* boss) : Command(boss) {}

  void SetUpTarget() override {
    InterfacePtr<IImportFileCmdData> data(this, IID_IIMPORTFILECMDDATA);
    // A target the caller has already set wins. Otherwise the database from the data is used, and
    // it must be in place before the base class does its own set-up.
    if (data && !GetTarget()) SetTarget(data->GetDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<IImportFileCmdData> data(this, IID_IIMPORTFILECMDDATA);
    if (!data) return Fail();
    IDataBase* database = data->GetDataBase();
    InterfacePtr<IPlaceGun> gun = PlacementUtils::QueryPlaceGun(database);
    IDFile file;
    Utils<IURIUtils> uris;
    // The tests run from left to right, so the URI is parsed only once a gun and the URI utility
    // are there. A null database ends here too, since QueryPlaceGun answers it with an empty
    // pointer.
    if (!gun || !uris || !uris->URIToIDFile(data->GetURI(), file)) {
      data->SetFailure("no document or no file");
      return Fail();
    }
    InterfacePtr<IPDFPlacePreferences> preferences(QuerySessionPreferences<IPDFPlacePreferences>());
    std::string error;
    // The file is read before the gun is touched, so one that cannot be placed leaves the item
    // already held where it is. Without session preferences the first page is used.
    const std::optional<placement::PlacedFile> placed =
        placement::ReadPlacedFile(file, preferences ? preferences->GetPageNumber() : 1, error);
    if (!placed) {
      data->SetFailure(error);
      return Fail();
    }
    // The gun has room for one UID. Overwriting it without this deletion would leave the old item
    // in the database under no parent and with no gun pointing to it.
    if (gun->IsLoaded() && !DeleteUnplaced(database, gun->GetItemUID())) return Fail();
    const UID item = MakePlacedItem(database, file, *placed, *data);
    if (item == kInvalidUID) return Fail();
    gun->SetItemUID(item);
    // Clears a reason left by an earlier run, so the text is empty after success.
    data->SetFailure({});
    SetItemList(UIDList(database, item));
  }
  PMString* CreateName() override { return new PMString("Place"); }
};
HOST_REGISTER_IMPLEMENTATION(ImportFileCmd, kImportFileCmdImpl);

// The frame's content goes: its graphics are deleted, a text frame becomes an empty
// graphic frame (its story stays in the document).
bool ClearFrame(const UIDRef& frame, IHierarchy& hierarchy, IGraphicFrameData& data) {
  // An empty frame counts as success and returns before its content UID or graphic flag is
  // touched.
  if (hierarchy.GetChildCount() == 0) return true;
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  if (!remove) return false;
  // The children are copied into a list of their own before the command runs, because deleting
  // them changes the hierarchy they are read from.
  UIDList children(frame.GetDataBase());
  for (UID child : hierarchy.GetChildren()) children.Append(child);
  remove->SetItemList(children);
  if (CmdUtils::ProcessCommand(remove) != kSuccess) return false;
  // Reset only once the deletion has succeeded, so the frame data does not go on naming content
  // that no longer exists.
  data.SetContentUID(kInvalidUID);
  data.SetGraphicFrame(true);
  // Counts again instead of relying on the command's result, as the callers go on to fill a frame
  // they take to be empty.
  return hierarchy.GetChildCount() == 0;
}

// Puts its data's item into its data's frame; its item list then holds the frame's new
// content (a text frame's multi-column item for a story). Fails, changing nothing, for a
// frame that is no spline, an item that is none of the place gun's kinds, a frame that holds
// content while keepContent is set, or a story for a frame that shows text already.
class PlaceIntoFrameCmd : public Command {
 public:
  explicit PlaceIntoFrameCmd(IPMUnknown* boss) : Command(boss) {}

  void SetUpTarget() override {
    InterfacePtr<IPlaceIntoFrameCmdData> data(this, IID_IPLACEINTOFRAMECMDDATA);
    if (data && !GetTarget()) SetTarget(data->GetDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<IPlaceIntoFrameCmdData> data(this, IID_IPLACEINTOFRAMECMDDATA);
    IDataBase* database = data ? data->GetDataBase() : nullptr;
    // The database is tested first, because the class lookup next to it goes through that pointer.
    if (!database || database->GetClass(data->GetFrameUID()) != kSplineItemBoss) return Fail();
    const UIDRef frame(database, data->GetFrameUID());
    const UIDRef item(database, data->GetItemUID());
    const ClassID itemClass = database->GetClass(item.GetUID());
    InterfacePtr<IHierarchy> frameHierarchy = InstantiateUID<IHierarchy>(frame);
    InterfacePtr<IGraphicFrameData> frameData = InstantiateUID<IGraphicFrameData>(frame);
    if (!frameHierarchy || !frameData) return Fail();
    if (frameHierarchy->GetChildCount() > 0 && data->GetKeepContent() != 0) return Fail();

    UID content;
    if (PlacementUtils::IsPlacedGraphicClass(itemClass)) {
      if (!ClearFrame(frame, *frameHierarchy, *frameData)) return Fail();
      InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
      InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
      InterfacePtr<IGeometry> frameGeometry = InstantiateUID<IGeometry>(frame);
      // An item that already has a parent is refused; adding it here would list it as a child in
      // two places.
      if (!hierarchy || !transform || !frameGeometry || hierarchy->GetParentUID() != kInvalidUID)
        return Fail();
      // The relation is stored on both sides, the parent in the item and the child in the frame,
      // so these two calls belong together.
      hierarchy->SetParentUID(frame.GetUID());
      frameHierarchy->AddChild(item.GetUID());
      // Puts the item at the top left corner of the frame's path box. Nothing is scaled here: a
      // graphic of 144 by 72 points keeps that size in a smaller frame.
      transform->MoveTo(frameGeometry->GetPathBoundingBox().LeftTop());
      frameData->SetGraphicFrame(true);
      content = item.GetUID();
    } else if (itemClass == kTextStoryBoss) {
      InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(item);
      // The test is on the story: one that already has a frame list is refused. It runs before
      // ClearFrame, so this refusal leaves the frame's content alone.
      if (!model || InterfacePtr<IFrameList>(model->QueryFrameList())) return Fail();
      if (!ClearFrame(frame, *frameHierarchy, *frameData)) return Fail();
      if (!TextFrameUtils::MakeTextFrame(frame, 1, item).IsValid()) return Fail();
      content = frameData->GetContentUID();
    } else {
      return Fail();
    }
    // The item need not have come from the gun, so a gun holding something else stays loaded. If
    // it kept the UID of an item now in a frame, the next import would treat that item as unplaced
    // and delete it.
    if (InterfacePtr<IPlaceGun> gun = PlacementUtils::QueryPlaceGun(database);
        gun && gun->GetItemUID() == item.GetUID())
      gun->SetItemUID(kInvalidUID);
    SetItemList(UIDList(database, content));
  }
  PMString* CreateName() override { return new PMString("Place"); }
};
HOST_REGISTER_IMPLEMENTATION(PlaceIntoFrameCmd, kPlaceIntoFrameCmdImpl);

// The frames of the list, with their hierarchies and frame data; false when one is no frame.
struct Frame {
  UIDRef ref;
  InterfacePtr<IHierarchy> hierarchy;
  InterfacePtr<IGraphicFrameData> data;
};
bool FramesOf(const UIDList& items, std::vector<Frame>& frames) {
  IDataBase* database = items.GetDataBase();
  // An empty list is a failure, so a command run without items reports an error instead of doing
  // nothing.
  if (!database || items.IsEmpty()) return false;
  for (UID uid : items) {
    Frame frame{UIDRef(database, uid), InstantiateUID<IHierarchy>(UIDRef(database, uid)),
                InstantiateUID<IGraphicFrameData>(UIDRef(database, uid))};
    // One unsuitable item fails the whole list. Frames found before it stay in the vector, which
    // the callers drop without using.
    if (database->GetClass(uid) != kSplineItemBoss || !frame.hierarchy || !frame.data) return false;
    frames.push_back(std::move(frame));
  }
  return true;
}

// FramesOf checks the whole list before the first frame is cleared, so a wrong item in it stops
// the command early. Frames that are already empty pass through unchanged.
class ClearFrameContentCmd : public Command {
 public:
  explicit ClearFrameContentCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    std::vector<Frame> frames;
    if (!FramesOf(GetItemList(), frames)) return Fail();
    for (Frame& frame : frames) {
      if (!ClearFrame(frame.ref, *frame.hierarchy, *frame.data)) return Fail();
    }
  }
  PMString* CreateName() override { return new PMString("Clear Content"); }
};
HOST_REGISTER_IMPLEMENTATION(ClearFrameContentCmd, kClearFrameContentCmdImpl);

// Gives each listed frame a new story. The item list changes its meaning on success: it comes in
// as frames and goes out as their stories, in the same order.
class ConvertToTextFrameCmd : public Command {
 public:
  explicit ConvertToTextFrameCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    std::vector<Frame> frames;
    if (!FramesOf(GetItemList(), frames)) return Fail();
    // Collected apart from the item list, which keeps naming the frames until each of them has
    // been converted.
    UIDList stories(GetItemList().GetDataBase());
    for (Frame& frame : frames) {
      UIDRef story;
      // The order matters: a frame that is already a text frame must be refused before ClearFrame
      // could empty it, and clearing must come before the new text frame is made. The empty UIDRef
      // passes no existing story, and the new one comes back through the last argument.
      if (TextFrameUtils::IsTextFrame(frame.ref) ||
          !ClearFrame(frame.ref, *frame.hierarchy, *frame.data) ||
          !TextFrameUtils::MakeTextFrame(frame.ref, 1, UIDRef(), &story).IsValid())
        return Fail();
      stories.Append(story.GetUID());
    }
    SetItemList(stories);
  }
  PMString* CreateName() override { return new PMString("Convert to Text Frame"); }
};
HOST_REGISTER_IMPLEMENTATION(ConvertToTextFrameCmd, kConvertToTextFrameCmdImpl);

// Deletes the item of its item list, which the place gun of the document its IUIDData names
// holds, and empties the gun. Fails, changing nothing, for another item or an empty gun.
class ClearPlaceGunCmd : public Command {
 public:
  explicit ClearPlaceGunCmd(IPMUnknown* boss) : Command(boss) {}

  void SetUpTarget() override {
    InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
    if (data && !GetTarget()) SetTarget(data->GetItemDataBase());
    Command::SetUpTarget();
  }
  void Do() override {
    InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
    IDataBase* database = data ? data->GetItemDataBase() : nullptr;
    // The gun is looked up on the very object the data names, so that must be the document's root
    // object, where the gun lives.
    InterfacePtr<IPlaceGun> gun =
        database ? InstantiateUID<IPlaceGun>(data->GetRef()) : InterfacePtr<IPlaceGun>();
    const UIDList& items = GetItemList();
    // The caller has to name the item it believes is loaded. If another import has reloaded the
    // gun since, the UIDs differ and the newer item is not deleted by mistake.
    if (!gun || !gun->IsLoaded() || items.Length() != 1 || items.GetDataBase() != database ||
        items.At(0) != gun->GetItemUID())
      return Fail();
    // The gun is emptied after the deletion has succeeded, so a failed deletion leaves it still
    // holding its item.
    if (!DeleteUnplaced(database, gun->GetItemUID())) return Fail();
    gun->SetItemUID(kInvalidUID);
  }
};
HOST_REGISTER_IMPLEMENTATION(ClearPlaceGunCmd, kClearPlaceGunCmdImpl);

// Constructed during static initialisation for its effect alone; it pairs the spline class, as
// parent, with the placed PDF class.
const PageItemParentRegistrar gPlacedPDFInFrame(kSplineItemBoss, kPlacedPDFItemBoss);

// Decides which implementations sit together on one object. A query from one interface to another,
// such as from the image attributes to the image data, works because both are entered on the same
// class here.
void DefinePlacementClasses(ClassTable& classes) {
  // Both graphic classes share these two entries, so MakePlacedItem can set the file and the
  // import options without asking which class it made.
  const ClassEntry graphicData{IID_IGRAPHICDATA, kGraphicDataImpl};
  const ClassEntry importOptions{IID_IIMPORTOPTIONS, kImportOptionsImpl};
  classes.Define(ClassDefinition{kPlacedPDFItemBoss,
                                 kInvalidClass,
                                 "kPlacedPDFItemBoss",
                                 {{IID_IHIERARCHY, kHierarchyImpl},
                                  {IID_IGEOMETRY, kGeometryImpl},
                                  {IID_ITRANSFORM, kTransformImpl},
                                  {IID_IITEMLOCKDATA, kItemLockDataImpl},
                                  {IID_ICLIPSETTINGS, kClipSettingsImpl},
                                  graphicData,
                                  importOptions,
                                  {IID_IPLACEDPDFDATA, kPlacedPDFDataImpl},
                                  {IID_IPLACEDFONTLIST, kPlacedFontListImpl}}});
  // The content item class is extended rather than defined here, with the image data alongside the
  // shared entries.
  classes.AddIn(kContentItemBoss, graphicData);
  classes.AddIn(kContentItemBoss, importOptions);
  classes.AddIn(kContentItemBoss, {IID_IIMAGEDATA, kImageDataImpl});
  classes.AddIn(kContentItemBoss, {IID_IIMAGEATTRIBUTES, kImageAttributesImpl});
  // Being on the document's class gives each document its own gun, reached through the root UID of
  // its database.
  classes.AddIn(kDocBoss, {IID_IPLACEGUN, kPlaceGunImpl});
  // The preferences belong to the workspace and not to a document, so a page number set there
  // holds for imports into any of them.
  classes.AddIn(kWorkspaceBoss, {IID_IPDFPLACEPREFERENCES, kPDFPlacePreferencesImpl});
  classes.AddIn(kUtilsBoss, {IID_IURIUTILS, kURIUtilsImpl});
  // The command and its data are one object, which is why the command finds its data by querying
  // itself. The same holds for the frame placing command below.
  classes.Define(ClassDefinition{kImportFileCmdBoss,
                                 kInvalidClass,
                                 "kImportFileCmdBoss",
                                 {{IID_ICOMMAND, kImportFileCmdImpl},
                                  {IID_IIMPORTFILECMDDATA, kImportFileCmdDataImpl},
                                  {IID_IBOOLDATA, kBoolDataImpl}}});
  classes.Define(ClassDefinition{kPlaceIntoFrameCmdBoss,
                                 kInvalidClass,
                                 "kPlaceIntoFrameCmdBoss",
                                 {{IID_ICOMMAND, kPlaceIntoFrameCmdImpl},
                                  {IID_IPLACEINTOFRAMECMDDATA, kPlaceIntoFrameCmdDataImpl}}});
  // This command and the next have no data interface; their item list is their whole input.
  classes.Define(ClassDefinition{kClearFrameContentCmdBoss,
                                 kInvalidClass,
                                 "kClearFrameContentCmdBoss",
                                 {{IID_ICOMMAND, kClearFrameContentCmdImpl}}});
  classes.Define(ClassDefinition{kConvertToTextFrameCmdBoss,
                                 kInvalidClass,
                                 "kConvertToTextFrameCmdBoss",
                                 {{IID_ICOMMAND, kConvertToTextFrameCmdImpl}}});
  classes.Define(
      ClassDefinition{kClearPlaceGunCmdBoss,
                      kInvalidClass,
                      "kClearPlaceGunCmdBoss",
                      {{IID_ICOMMAND, kClearPlaceGunCmdImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
}
HOST_DEFINE_CLASSES(DefinePlacementClasses);

}  // namespace
}  // namespace host

// The two graphic classes MakePlacedItem creates. Stories are not included, and callers test for
// them separately. A further graphic class has to be added here, or DeleteUnplaced and
// PlaceIntoFrameCmd will refuse its items.
bool PlacementUtils::IsPlacedGraphicClass(ClassID itemClass) {
  return itemClass == kContentItemBoss || itemClass == kPlacedPDFItemBoss;
}

// Accepts a null database and answers with an empty pointer, so callers need just one test on the
// result.
InterfacePtr<IPlaceGun> PlacementUtils::QueryPlaceGun(IDataBase* database) {
  if (!database) return InterfacePtr<IPlaceGun>();
  return InstantiateUID<IPlaceGun>(UIDRef(database, database->GetRootUID()));
}
