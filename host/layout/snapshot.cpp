/*
 * Turns a page item into a flat-colour image plus a text description, and turns a TIFF from the
 * clipboard back into page items. ShownBy is the shared source: GetDescription formats its result,
 * and the export filter reads the item again through it to pick the one colour of the image. The
 * SnapshotUtils constructor fixes the size, resolution and status, and ExportImage refuses to run
 * unless that status is kSuccess. ParseSnapshotDescription reverses GetDescription, so the field
 * names and their order must stay the same in both. The filter class and the clipboard reader are
 * hooked up by the static registrations in the anonymous namespace.
 */
#include "host/layout/snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/ids/text_ids.h"
#include "host/layout/clipboard.h"
#include "host/layout/placement.h"
#include "host/layout/tiff.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"

namespace host {
namespace {

// At three bytes a pixel this limit comes to 805306368 bytes, which is below the largest pixel
// size that WriteTiff accepts.
constexpr double kMaxPixels = 268435456.0;  // 2^28

// What the item shows: its fill, and for a text frame its story's text and first size.
struct Shown {
  // Stays empty when the item has no graphic attributes or its fill colour is no swatch; ColourOf
  // then paints white.
  std::string fill;
  double tint = 100;
  // 0 marks an item without a text model; one with a model gets at least the starting value of 12.
  double size = 0;
  std::string text;
};

// Reads the live item on each call, so a description and an image made at different times can
// differ if the item changed between them. Each lookup that fails leaves the default of its field,
// and nothing is reported to the caller.
Shown ShownBy(const UIDRef& item) {
  Shown shown;
  if (InterfacePtr<IGraphicAttributes> attributes = InstantiateUID<IGraphicAttributes>(item)) {
    const GraphicAttributes& values = attributes->Get();
    // The fill colour is stored as a bare UID, so it has to be paired with the item's own database
    // to be resolved.
    if (InterfacePtr<ISwatchInfo> swatch =
            InstantiateUID<ISwatchInfo>(UIDRef(item.GetDataBase(), values.fillColor))) {
      shown.fill = swatch->GetName().GetUtf8String();
    }
    shown.tint = values.fillTint.Value();
  }
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(TextFrameUtils::GetMultiColumnItem(item));
  InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
  if (!model) return shown;
  std::u16string text(model->GetText());
  // The check for an empty string is needed because pop_back on one is undefined.
  if (!text.empty()) text.pop_back();  // the story's final return
  shown.text = WideString(text).GetUtf8();
  // 12 stands unless the character overrides at index 0 hold a point size, so a story with mixed
  // sizes is described by its start alone.
  shown.size = 12;
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  PMReal size;
  if (chars && TextAttributeUtils::GetRealNumber(chars->GetLocalOverrides(0, nullptr),
                                                 kTextAttrPointSizeBoss, &size))
    shown.size = size.Value();
  return shown;
}

// The swatch's colour at the tint, on white paper.
std::array<std::uint8_t, 3> ColourOf(const std::string& swatch, double tint) {
  // A swatch name not listed here, the empty one included, keeps white, and the tint then has no
  // effect.
  std::array<double, 3> colour = {255, 255, 255};
  if (swatch == "Black" || swatch == "Registration") colour = {0, 0, 0};
  if (swatch == "Cyan") colour = {0, 255, 255};
  if (swatch == "Magenta") colour = {255, 0, 255};
  if (swatch == "Yellow") colour = {255, 255, 0};
  const double share = std::clamp(tint, 0.0, 100.0) / 100.0;
  std::array<std::uint8_t, 3> rgb{};
  // Moves each channel from white towards the swatch's colour by the tint's share. Black at 50
  // percent gives 255 - 255 * 0.5 = 127.5, which rounds to 128; Cyan at 50 percent gives 128, 255,
  // 255.
  for (std::size_t i = 0; i < 3; ++i)
    rgb[i] = static_cast<std::uint8_t>(std::lround(255 - (255 - colour[i]) * share));
  return rgb;
}

// %g drops trailing zeros and keeps six significant digits: 12.0 becomes "12" and 10.5 becomes
// "10.5". ParseSnapshotDescription reads such text back with strtod, so a value with more digits
// returns rounded.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

class TIFFExportFilterImpl : public CPMUnknown<IImageExportFilter> {
 public:
  explicit TIFFExportFilterImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  ErrorCode Export(IPMStream* stream, std::uint32_t width, std::uint32_t height, double resolution,
                   const std::string& description, const UIDRef& item) override {
    // The description passed in goes into the file unread; the colour comes from the item itself.
    const Shown shown = ShownBy(item);
    return WriteTiff(stream, width, height, resolution, description,
                     ColourOf(shown.fill, shown.tint))
               ? kSuccess
               : kFailure;
  }
};
HOST_REGISTER_IMPLEMENTATION(TIFFExportFilterImpl, kTIFFExportFilterImpl);

// The clipboard's TIFF: one image of its natural size, in a frame of the scrap.
bool ReadClipboardTiff(const std::vector<std::uint8_t>& block, const UIDRef& layer,
                       UIDList& items) {
  TiffImage image;
  if (!ReadTiff(block.data(), block.size(), &image)) return false;
  // Pixels divided by pixels per inch give inches, and 72 points make an inch: 600 pixels at 300
  // per inch are 144 points wide. Each axis uses its own resolution, so pixels that are not square
  // keep their proportions.
  const PMRect box(0, 0, image.width * 72.0 / image.xResolution,
                   image.height * 72.0 / image.yResolution);
  const UID frame = PageItemUtils::NewPageItem(layer, kSplineItemBoss, box);
  if (frame == kInvalidUID) return false;
  // The content is created as a child of the frame, with the same box, so the frame has to exist
  // first.
  const UID content =
      PageItemUtils::NewPageItem(UIDRef(layer.GetDataBase(), frame), kContentItemBoss, box);
  InterfacePtr<IImageData> data =
      content != kInvalidUID ? InstantiateUID<IImageData>(UIDRef(layer.GetDataBase(), content))
                             : InterfacePtr<IImageData>();
  if (!data) return false;
  ImageData values;
  values.format = "TIFF";
  values.width = image.width;
  values.height = image.height;
  values.xResolution = image.xResolution;
  values.yResolution = image.yResolution;
  values.channels = image.samplesPerPixel;
  values.bitsPerChannel = image.bitsPerSample;
  values.description.SetUtf8(image.description);
  data->Set(values);
  // The caller gets the content item, not the frame around it; the frame can be reached as its
  // parent.
  items.Append(content);
  return true;
}
const ClipboardReaderRegistrar gTiffReader(kTIFFExternalFlavor, &ReadClipboardTiff);

void DefineSnapshotClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kTIFFExportFilterBoss,
                                 kInvalidClass,
                                 "kTIFFExportFilterBoss",
                                 {{IID_IIMAGEEXPORTFILTER, kTIFFExportFilterImpl}}});
}
HOST_DEFINE_CLASSES(DefineSnapshotClasses);

}  // namespace

// Reads the three line fields in fixed order and takes the rest as text.
// "fill=Black\ntint=50\nsize=12\ntext=Hi" gives Black, 50, 12 and Hi. The result is built in a
// local and moved out at the end, so the caller's fields stay untouched on failure.
bool ParseSnapshotDescription(const std::string& description, SnapshotDescription* fields) {
  SnapshotDescription parsed;
  std::size_t at = 0;
  for (const char* key : {"fill=", "tint=", "size="}) {
    // Each of these fields must end in a newline, so a fill name that itself held one would make
    // the next key fail to match.
    const std::size_t end = description.find('\n', at);
    const std::string_view k(key);
    if (end == std::string::npos || description.compare(at, k.size(), k) != 0) return false;
    const std::string value = description.substr(at + k.size(), end - at - k.size());
    if (k == "fill=") {
      parsed.fill = value;
    } else {
      char* stop = nullptr;
      const double number = std::strtod(value.c_str(), &stop);
      // The whole value must be a number: "12pt" stops strtod at the p and is refused. The empty
      // value needs its own check because strtod then stops at the terminator, which looks like
      // success.
      if (value.empty() || *stop != '\0') return false;
      (k == "tint=" ? parsed.tint : parsed.size) = number;
    }
    at = end + 1;
  }
  // Text comes last and is not split at newlines, so a story of several paragraphs needs no
  // escaping.
  if (description.compare(at, 5, "text=") != 0) return false;
  parsed.text = description.substr(at + 5);
  *fields = std::move(parsed);
  return true;
}

}  // namespace host

SnapshotUtils::SnapshotUtils(const PMRect& bounds, const PMMatrix& matrix, const UIDRef& item,
                             PMReal xScale, PMReal yScale, PMReal desiredResolution,
                             PMReal minimumResolution, PMReal, std::int32_t, bool, bool, bool,
                             std::int32_t, PMReal, bool, bool)
    : item_(item) {
  // The minimum acts as a floor: 36 desired with a minimum of 72 renders at 72.
  resolution_ = std::max(desiredResolution.Value(), minimumResolution.Value());
  InterfacePtr<IGeometry> geometry =
      item.GetDataBase() ? InstantiateUID<IGeometry>(item) : InterfacePtr<IGeometry>();
  // The size is taken from the transformed box, so any scale within the matrix multiplies with
  // xScale and yScale. A box 100 points wide at scale 0.5 and 144 per inch gives 100 * 0.5 * 144 /
  // 72 = 100 pixels.
  const PMRect box = matrix.Transform(bounds);
  const double width = box.Width().Value() * xScale.Value() * resolution_ / 72.0;
  const double height = box.Height().Value() * yScale.Value() * resolution_ / 72.0;
  // The negated comparisons also refuse NaN, which a plain "< 0.5" would let through. From 0.5
  // upwards lround gives at least 1, so an accepted image has no zero side. With both sides at
  // least 0.5 and the product limited, neither can exceed 2^29, so the casts below fit. An early
  // return leaves status_ at kFailure and both sizes at 0.
  if (!geometry || xScale.Value() <= 0 || yScale.Value() <= 0 || resolution_ <= 0 ||
      !(width >= 0.5) || !(height >= 0.5) || width * height > host::kMaxPixels)
    return;
  width_ = static_cast<std::uint32_t>(std::lround(width));
  height_ = static_cast<std::uint32_t>(std::lround(height));
  status_ = kSuccess;
}

std::string SnapshotUtils::GetDescription() const {
  const host::Shown shown = host::ShownBy(item_);
  return "fill=" + shown.fill + "\ntint=" + host::Number(shown.tint) +
         "\nsize=" + host::Number(shown.size) + "\ntext=" + shown.text;
}

ErrorCode SnapshotUtils::ExportImage(IPMStream* stream, ClassID filterClass) const {
  // Checked first because width_ and height_ are meaningful only after the constructor reached
  // kSuccess.
  if (status_ != kSuccess || !stream) return kFailure;
  host::Session* session = host::Session::Current();
  InterfacePtr<IImageExportFilter> filter(
      session ? static_cast<IImageExportFilter*>(
                    session->CreateObject(filterClass, IID_IIMAGEEXPORTFILTER))
              : nullptr);
  if (!filter) return kFailure;
  return filter->Export(stream, width_, height_, resolution_, GetDescription(), item_);
}
