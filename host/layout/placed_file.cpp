/*
 * Finds out what kind of content a file's bytes hold and reads just enough of it to place it: its
 * size, page, fonts or text. ReadPlacedFile loads the bytes and ReadPlacedBytes tries the kinds in
 * a fixed order: images, PDF, EPS, the host's own document, and plain text last. The image readers
 * share the Bytes view and end in Finish, which settles the resolution that NaturalBounds later
 * divides by. A reader that does not know the bytes returns no value and the next is tried, but
 * once bytes look like a PDF or a host document, a failure there is final. The order matters,
 * since the text reader takes almost anything without a zero byte.
 */
#include "host/layout/placed_file.h"

#define POINTERHOLDER_TRANSITION 4
#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/layout/pdf_pages.h"
#include "host/object/interface_ptr.h"
#include "platform/text.h"

namespace host::placement {
namespace {

// At 72 pixels per inch one pixel is one point.
constexpr double kDefaultResolution = 72;

// Bounds-checked reads of big- and little-endian numbers; a read past the end fails.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  // Compares by subtraction, since at + count could wrap round for a huge offset taken from a
  // file. A count of 0 at the very end is allowed.
  bool Has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
  // Neither this nor U8 checks the range, so callers must ask Has first. The bytes 01 02 read as
  // 0x0102 big-endian and 0x0201 little-endian; count is at most 4, as more would shift out the
  // high bytes.
  std::uint32_t Read(std::size_t at, std::size_t count, bool bigEndian) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t byte = U8(at + (bigEndian ? i : count - 1 - i));
      value = (value << 8) | byte;
    }
    return value;
  }
  // Checks the range itself, so it needs no Has before it.
  bool Equals(std::size_t at, std::string_view text) const {
    return Has(at, text.size()) && bytes_.substr(at, text.size()) == text;
  }
  std::string_view View() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Zero, negative, NaN and values from 1e6 up all fail the test and become 72.
double OrDefault(double resolution) {
  return resolution > 0 && resolution < 1e6 ? resolution : kDefaultResolution;
}

// The common last step of the image readers: it refuses an image without area and makes both
// resolutions positive, so NaturalBounds never divides by zero for a header that came through
// here.
std::optional<ImageHeader> Finish(ImageHeader header) {
  if (header.width == 0 || header.height == 0) return std::nullopt;
  header.xResolution = OrDefault(header.xResolution);
  header.yResolution = OrDefault(header.yResolution);
  return header;
}

std::optional<ImageHeader> ReadPNG(const Bytes& b) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // IHDR must be the first chunk: 8 signature bytes, a 4-byte length, the type at 12 and its data
  // from 16. The 10 bytes checked cover width, height, bit depth and colour type.
  if (!b.Equals(0, kSignature) || !b.Equals(12, "IHDR") || !b.Has(16, 10)) return std::nullopt;
  ImageHeader header{.format = "PNG"};
  header.width = b.Read(16, 4, true);
  header.height = b.Read(20, 4, true);
  header.bitsPerChannel = b.U8(24);
  // Indexed by colour type: grey 1, RGB 3, palette 1, grey with alpha 2, RGB with alpha 4. The
  // zeros mark types 1 and 5, which PNG does not define.
  static constexpr std::uint32_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const std::uint8_t colourType = b.U8(25);
  if (colourType > 6 || kChannels[colourType] == 0) return std::nullopt;
  header.channels = kChannels[colourType];
  // The chunks up to the image data: a pHYs chunk in pixels per metre gives the resolution.
  std::size_t at = 8;
  while (b.Has(at, 8)) {
    const std::uint32_t length = b.Read(at, 4, true);
    if (b.Equals(at + 4, "IDAT") || b.Equals(at + 4, "IEND")) break;
    // The data is two 4-byte densities and a unit byte, 9 bytes in all; unit 1 means per metre.
    // 2835 pixels per metre times 0.0254 is about 72 per inch.
    if (b.Equals(at + 4, "pHYs") && length >= 9 && b.Has(at + 8, 9) && b.U8(at + 16) == 1) {
      header.xResolution = b.Read(at + 8, 4, true) * 0.0254;
      header.yResolution = b.Read(at + 12, 4, true) * 0.0254;
    }
    // A chunk cut short ends the walk but not the read, as the size is already known from IHDR.
    if (!b.Has(at + 12, length)) break;
    // A chunk is its data plus 12 bytes of length, type and checksum. IHDR at 8 with 13 data bytes
    // puts the next chunk at 33. Each step is at least 12, so the loop ends.
    at += 12 + static_cast<std::size_t>(length);
  }
  return Finish(header);
}

// Walks the marker segments until a frame header gives the size. The resolution comes from a JFIF
// segment met on the way, so only one that stands before the frame counts.
std::optional<ImageHeader> ReadJPEG(const Bytes& b) {
  if (!b.Has(0, 3) || b.U8(0) != 0xFF || b.U8(1) != 0xD8) return std::nullopt;
  ImageHeader header{.format = "JPEG"};
  std::size_t at = 2;
  while (b.Has(at, 4)) {
    if (b.U8(at) != 0xFF) return std::nullopt;
    const std::uint8_t marker = b.U8(at + 1);
    // Any number of 0xFF fill bytes may stand before a marker; moving on by one keeps the last of
    // them as its start.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
    // The length counts its own two bytes but not the marker's, hence the minimum of 2 here and
    // the step of 2 + length below.
    const std::uint32_t length = b.Read(at + 2, 2, true);
    if (length < 2 || !b.Has(at + 2, length)) return std::nullopt;
    const std::size_t body = at + 4;
    if (marker == 0xE0 && length >= 16 && b.Equals(body, std::string_view("JFIF\0", 5))) {
      const std::uint8_t units = b.U8(body + 7);
      const double x = b.Read(body + 8, 2, true), y = b.Read(body + 10, 2, true);
      // Unit 1 is dots per inch and 2 dots per centimetre, so 100 per centimetre becomes 254. Unit
      // 0 gives only the pixel's aspect ratio and is left out.
      if (units == 1 || units == 2) {
        const double scale = units == 2 ? 2.54 : 1.0;
        header.xResolution = x * scale;
        header.yResolution = y * scale;
      }
    }
    // C4, C8 and CC lie in the range of frame markers but are not frames: Huffman tables, a
    // reserved marker and arithmetic coding settings.
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Two length bytes and six of precision, height, width and component count; height comes
      // before width.
      if (length < 8) return std::nullopt;
      header.bitsPerChannel = b.U8(body);
      header.height = b.Read(body + 1, 2, true);
      header.width = b.Read(body + 3, 2, true);
      header.channels = b.U8(body + 5);
      return Finish(header);
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// GIF numbers are little-endian. The size is that of the logical screen, and no resolution is
// read.
std::optional<ImageHeader> ReadGIF(const Bytes& b) {
  if ((!b.Equals(0, "GIF87a") && !b.Equals(0, "GIF89a")) || !b.Has(6, 4)) return std::nullopt;
  ImageHeader header{.format = "GIF", .channels = 1, .bitsPerChannel = 8};
  header.width = b.Read(6, 2, false);
  header.height = b.Read(8, 2, false);
  return Finish(header);
}

std::optional<ImageHeader> ReadTIFF(const Bytes& b) {
  bool big = false;
  if (b.Equals(0, std::string_view("II*\0", 4))) {
    big = false;
  } else if (b.Equals(0, std::string_view("MM\0*", 4))) {
    big = true;
  } else {
    return std::nullopt;
  }
  if (!b.Has(4, 4)) return std::nullopt;
  // The header names the first directory by its offset; only that directory is read, so later
  // images in the file do not count.
  const std::size_t ifd = b.Read(4, 4, big);
  if (!b.Has(ifd, 2)) return std::nullopt;
  const std::uint32_t count = b.Read(ifd, 2, big);
  // Checks the whole directory at once, 12 bytes an entry, so the loop can read its entries
  // without asking again. Two entries at offset 8 need 34 bytes.
  if (!b.Has(ifd + 2, static_cast<std::size_t>(count) * 12)) return std::nullopt;
  // One channel of one bit is what TIFF assumes when the tags for them are absent.
  ImageHeader header{.format = "TIFF", .channels = 1, .bitsPerChannel = 1};
  double xResolution = 0, yResolution = 0;
  std::uint32_t unit = 2;  // inches
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + static_cast<std::size_t>(i) * 12;
    const std::uint32_t tag = b.Read(entry, 2, big);
    const std::uint32_t type = b.Read(entry + 2, 2, big);
    // A SHORT stands in the first two bytes of the value field, a LONG fills it.
    const std::uint32_t value = type == 3 ? b.Read(entry + 8, 2, big) : b.Read(entry + 8, 4, big);
    // A RATIONAL does not fit the value field, which holds its offset instead: numerator, then
    // denominator. 3000000 over 10000 gives 300. Another type, an offset outside the file or a
    // zero denominator gives 0, which Finish turns into 72.
    auto rational = [&]() -> double {
      if (type != 5 || !b.Has(value, 8)) return 0;
      const std::uint32_t denominator = b.Read(value + 4, 4, big);
      return denominator == 0 ? 0 : static_cast<double>(b.Read(value, 4, big)) / denominator;
    };
    switch (tag) {
      case 256:
        header.width = value;
        break;
      case 257:
        header.height = value;
        break;
      case 258:
        header.bitsPerChannel = b.Read(entry + 4, 4, big) == 1 ? value : 8;
        break;
      case 277:
        header.channels = value;
        break;
      case 282:
        xResolution = rational();
        break;
      case 283:
        yResolution = rational();
        break;
      case 296:
        unit = value;
        break;
      default:
        break;
    }
  }
  // Scaled only after the loop, since the unit's tag (296) sorts after the resolutions (282 and
  // 283). Unit 3 is centimetres; with any other unit but inches the values found are not used.
  if (unit == 2 || unit == 3) {
    const double scale = unit == 3 ? 2.54 : 1.0;
    header.xResolution = xResolution * scale;
    header.yResolution = yResolution * scale;
  }
  return Finish(header);
}

std::optional<ImageHeader> ReadBMP(const Bytes& b) {
  if (!b.Equals(0, "BM") || !b.Has(14, 4)) return std::nullopt;
  const std::uint32_t dibSize = b.Read(14, 4, false);
  ImageHeader header{.format = "BMP"};
  // The 12-byte core header has 16-bit sizes and no resolution; the headers of 40 bytes and more
  // have 32-bit sizes and pixels per metre.
  if (dibSize == 12 && b.Has(18, 8)) {
    header.width = b.Read(18, 2, false);
    header.height = b.Read(20, 2, false);
    header.bitsPerChannel = b.Read(24, 2, false);
  } else if (dibSize >= 40 && b.Has(18, 28)) {
    const auto width = static_cast<std::int32_t>(b.Read(18, 4, false));
    const auto height = static_cast<std::int32_t>(b.Read(22, 4, false));
    // A negative height means rows stored from the top down, so -600 is 600 rows. INT32_MIN has no
    // positive counterpart and must be refused before the negation.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    header.bitsPerChannel = b.Read(28, 2, false);
    const auto x = static_cast<std::int32_t>(b.Read(38, 4, false));
    const auto y = static_cast<std::int32_t>(b.Read(42, 4, false));
    header.xResolution = x > 0 ? x * 0.0254 : 0;
    header.yResolution = y > 0 ? y * 0.0254 : 0;
  } else {
    return std::nullopt;
  }
  // The channels must be worked out before the next line replaces bits per pixel with bits per
  // channel: 24 or 32 becomes 3 channels of 8, while 8 stays 1 channel of 8.
  header.channels = header.bitsPerChannel >= 24 ? 3 : 1;
  if (header.bitsPerChannel >= 24) header.bitsPerChannel = 8;
  return Finish(header);
}

// The lines of PostScript text.
std::vector<std::string_view> Lines(std::string_view text) {
  // The lines are views into the caller's text and live no longer than it does. Blank lines are
  // kept, as empty views.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF ends one line.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

// Appends the blank-separated words that the list does not hold yet, so a font named in several
// comments is listed once. The "(atend)" marker is no name and is dropped.
void AddWords(std::string_view text, std::vector<std::string>& words) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string word(text.substr(start, end - start));
    if (word != "(atend)" && std::find(words.begin(), words.end(), word) == words.end())
      words.push_back(word);
    at = end;
  }
}

// True for four numbers that span an area; text after the fourth is ignored, and "(atend)" fails
// at the first number. The copy is there because strtod needs a terminated string, which a view
// does not promise.
bool ParseBox(std::string_view text, PMRect& box) {
  double values[4];
  std::string copy(text);
  const char* at = copy.c_str();
  for (double& value : values) {
    char* end = nullptr;
    value = std::strtod(at, &end);
    if (end == at) return false;
    at = end;
  }
  box = PMRect(values[0], values[1], values[2], values[3]);
  return !box.IsEmpty();
}

// An empty result means either that the prefix is absent or that nothing follows it; callers treat
// both alike.
std::string_view AfterPrefix(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix ? line.substr(prefix.size()) : std::string_view();
}

// The text must open with a brace and name the format within its first 4096 bytes. The marker is
// matched to the character, including the one space after the colon.
bool IsDocumentFileText(std::string_view bytes) {
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || bytes[start] != '{') return false;
  const std::string marker = std::string("\"format\": \"") + kDocumentFileFormatName + "\"";
  return bytes.substr(0, 4096).find(marker) != std::string_view::npos;
}

std::optional<PageHeader> ReadDocumentPage(std::string_view bytes, std::int32_t pageNumber,
                                           std::string& error) {
  // The database lives only for this call. It is declared before the interface pointers, so they
  // are released before it is destroyed.
  std::unique_ptr<Database> database = ReadDocumentJson(bytes, "placed document", error);
  if (!database) return std::nullopt;
  const UIDRef root(database.get(), database->GetRootUID());
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(root);
  if (!pages || pages->GetPageCount() == 0) {
    error = "the document has no pages";
    return std::nullopt;
  }
  PageHeader page;
  page.pageCount = pages->GetPageCount();
  page.pageIndex = pageNumber >= 1 && pageNumber <= page.pageCount ? pageNumber - 1 : 0;
  InterfacePtr<IGeometry> geometry =
      InstantiateUID<IGeometry>(UIDRef(database.get(), pages->GetNthPageUID(page.pageIndex)));
  // A page without geometry is still returned, with its crop box as PageHeader sets it up.
  if (geometry) page.cropBox = geometry->GetPathBoundingBox();
  return page;
}

// CR LF and LF become CR, the paragraph end of the host's text.
std::u16string ParagraphEnds(std::u16string text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the CR of a CR LF pair is skipped; its LF then becomes the CR, so "a\r\nb\nc" gives
    // "a\rb\rc".
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
  }
  return out;
}

}  // namespace

// The size in points: 300 pixels at 150 per inch are 144 points.
PMRect ImageHeader::NaturalBounds() const {
  return PMRect(0, 0, width * 72.0 / xResolution, height * 72.0 / yResolution);
}

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes) {
  const Bytes b(bytes);
  // Each reader tests its own signature first, so bytes of another format fall through to the
  // next.
  for (auto reader : {ReadPNG, ReadJPEG, ReadGIF, ReadTIFF, ReadBMP}) {
    if (auto header = reader(b)) return header;
  }
  return std::nullopt;
}

std::optional<EPSHeader> ReadEPSHeader(std::string_view bytes) {
  const Bytes b(bytes);
  std::string_view text = bytes;
  // A DOS EPS binary header names where the PostScript lies.
  if (b.Has(0, 12) && b.Read(0, 4, false) == 0xC6D3D0C5u) {
    // Both numbers come from the file, so the section is checked before it is cut out. All that
    // follows sees only the PostScript part.
    const std::size_t start = b.Read(4, 4, false), length = b.Read(8, 4, false);
    if (!b.Has(start, length)) return std::nullopt;
    text = bytes.substr(start, length);
  }
  if (text.substr(0, 4) != "%!PS") return std::nullopt;
  EPSHeader header;
  bool haveBox = false;
  bool fontsAtEnd = false;
  // The font comments of a run of comment lines: the fonts a document uses and the font
  // resources it needs, each continued on "%%+" lines; "(atend)" defers them to the trailer.
  enum class Continued { kNone, kFonts, kResources } continued = Continued::kNone;
  // True when the line was a font comment. "%%DocumentFonts: Times-Roman" starts a run and a
  // following "%%+ Helvetica" adds to it, while another line ends the run. Of the needed resources
  // only those marked "font" are taken, so "%%+ procset" adds nothing but keeps the run going.
  const auto readFontComment = [&](std::string_view line) {
    std::string_view rest;
    if (rest = AfterPrefix(line, "%%DocumentFonts:"); !rest.empty()) {
      continued = Continued::kFonts;
    } else if (rest = AfterPrefix(line, "%%DocumentNeededResources:"); !rest.empty()) {
      continued = Continued::kResources;
    } else if (rest = AfterPrefix(line, "%%+"); rest.empty() || continued == Continued::kNone) {
      continued = Continued::kNone;
      return false;
    }
    if (rest.find("(atend)") != std::string_view::npos) fontsAtEnd = true;
    if (continued == Continued::kFonts) {
      AddWords(rest, header.fonts);
    } else if (std::string_view font = AfterPrefix(rest, " font"); !font.empty()) {
      AddWords(font, header.fonts);
    }
    return true;
  };
  const std::vector<std::string_view> lines = Lines(text);
  for (std::string_view line : lines) {
    if (!line.empty() && line[0] != '%') break;  // the comments end
    if (readFontComment(line)) continue;
    if (std::string_view rest = AfterPrefix(line, "%%BoundingBox:"); !rest.empty()) {
      // The first box that parses is kept and later ones are ignored.
      if (!haveBox) haveBox = ParseBox(rest, header.boundingBox);
    } else if (line.substr(0, 13) == "%%EndComments") {
      break;
    }
  }
  if (fontsAtEnd) {
    // Searches backwards for the last trailer, as an embedded document may have its own further
    // up. With "%%Trailer" at index 7 it stops at 8, the first line after it; 0 means there is
    // none, and the loop below does not run.
    std::size_t trailer = lines.size();
    while (trailer > 0 && lines[trailer - 1].substr(0, 9) != "%%Trailer") --trailer;
    // A run left open in the header must not claim a "%%+" line of the trailer.
    continued = Continued::kNone;
    for (std::size_t i = trailer; trailer > 0 && i < lines.size(); ++i) readFontComment(lines[i]);
  }
  if (!haveBox) return std::nullopt;
  return header;
}

// The marker need not come first: it may stand behind other bytes, as long as it lies within the
// first 1024.
bool LooksLikePDF(std::string_view bytes) {
  return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

std::optional<PageHeader> ReadPDFPage(std::string_view bytes, std::int32_t pageNumber,
                                      std::string& error) {
  if (!LooksLikePDF(bytes)) {
    error = "not a PDF";
    return std::nullopt;
  }
  PdfPageFacts facts;
  if (!ReadPdfPageFacts(bytes.data(), bytes.size(), pageNumber, facts, error)) return std::nullopt;
  if (!facts.hasBox) {
    error = "the page has no box";
    return std::nullopt;
  }
  PageHeader page;
  page.pageCount = facts.pageCount;
  page.pageIndex = facts.pageIndex;
  // The box's corners may come in any order, so they are sorted: 612 0 0 792 becomes 0 0 612 792.
  page.cropBox = PMRect(std::min(facts.llx, facts.urx), std::min(facts.lly, facts.ury),
                        std::max(facts.llx, facts.urx), std::max(facts.lly, facts.ury));
  if (page.cropBox.IsEmpty()) {
    error = "the page's box has no area";
    return std::nullopt;
  }
  page.fonts = std::move(facts.fonts);
  return page;
}

std::optional<std::u16string> ReadStoryText(std::string_view bytes) {
  // A zero byte is taken as a sign of binary data, which makes this the one test that keeps such
  // files from being placed as text.
  if (bytes.empty() || bytes.find('\0') != std::string_view::npos) return std::nullopt;
  // Plain ASCII passes as UTF-8 too. One invalid sequence, such as a lone 0xE9, makes the whole
  // text be read as code page 1252 instead. A leading byte order mark is dropped so that it does
  // not become a character of the story.
  if (utf8::is_valid(bytes.begin(), bytes.end())) {
    std::string_view text = bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::u16string result;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    return ParagraphEnds(std::move(result));
  }
  return ParagraphEnds(platform::Cp1252ToUtf16(bytes));
}

std::optional<PlacedFile> ReadPlacedBytes(std::string_view bytes, std::int32_t pageNumber,
                                          std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  PlacedFile placed;
  if (auto image = ReadImageHeader(bytes)) {
    placed.kind = PlacedKind::kImage;
    placed.bounds = image->NaturalBounds();
    placed.image = image;
    return placed;
  }
  // The bounds keep the crop box's size but start at the origin: a box of 10 20 110 220 gives 0 0
  // 100 200. The crop box itself stays in the page's own coordinates.
  auto takePage = [&](PlacedKind kind, const PageHeader& page) {
    placed.kind = kind;
    placed.pageIndex = page.pageIndex;
    placed.pageCount = page.pageCount;
    placed.cropBox = page.cropBox;
    placed.bounds = PMRect(0, 0, page.cropBox.Width(), page.cropBox.Height());
    placed.fonts = page.fonts;
    return placed;
  };
  if (LooksLikePDF(bytes)) {
    // A PDF that cannot be read ends here with its own reason; going on could place its bytes as
    // text.
    if (auto page = ReadPDFPage(bytes, pageNumber, error)) return takePage(PlacedKind::kPDF, *page);
    return std::nullopt;
  }
  if (auto eps = ReadEPSHeader(bytes)) {
    placed.kind = PlacedKind::kEPS;
    placed.bounds = PMRect(0, 0, eps->boundingBox.Width(), eps->boundingBox.Height());
    placed.cropBox = eps->boundingBox;
    placed.fonts = eps->fonts;
    return placed;
  }
  if (IsDocumentFileText(bytes)) {
    if (auto page = ReadDocumentPage(bytes, pageNumber, error))
      return takePage(PlacedKind::kDocument, *page);
    return std::nullopt;
  }
  // The image and PostScript signatures that did not read are damaged files, not text.
  static constexpr std::string_view kSignatures[] = {"\x89PNG", "\xFF\xD8\xFF", "GIF8", "%!PS"};
  // A PostScript file without a usable bounding box also ends here, since ReadEPSHeader gave
  // nothing for it.
  for (std::string_view signature : kSignatures) {
    if (bytes.substr(0, signature.size()) == signature) {
      error = "the file is damaged";
      return std::nullopt;
    }
  }
  if (auto text = ReadStoryText(bytes)) {
    placed.kind = PlacedKind::kText;
    placed.text = std::move(*text);
    return placed;
  }
  error = "the file's kind is unknown";
  return std::nullopt;
}

// Reads the whole file into memory first; the result holds no view of those bytes, which go when
// this returns.
std::optional<PlacedFile> ReadPlacedFile(const IDFile& file, std::int32_t pageNumber,
                                         std::string& error) {
  std::string bytes;
  if (!FileUtils::ReadWholeFile(PMString(file.GetPath()).GetUtf8String(), bytes)) {
    error = "the file cannot be read";
    return std::nullopt;
  }
  return ReadPlacedBytes(bytes, pageNumber, error);
}

}  // namespace host::placement
