/*
 * Builds each file in memory as a byte string, with just enough structure for its size,
 * resolution, fonts or pages to be read. The image builders write numbers through shared
 * byte-order helpers and carry no real pixel data. The text formats are put together from strings,
 * and the PDF builder also records where each object starts for its cross-reference table.
 */
#include "host/testing/placed_files.h"

#include <cstdio>

namespace host::testing {
namespace {

// Writes the low bytes of the value and drops the rest: 0x0102 in two bytes becomes 01 02
// big-endian and 02 01 little-endian.
void Put(std::string& out, std::uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = bigEndian ? (bytes - 1 - i) * 8 : i * 8;
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}
void PutBE(std::string& out, std::uint32_t value, int bytes) {
  Put(out, value, bytes, true);
}
void PutLE(std::string& out, std::uint32_t value, int bytes) {
  Put(out, value, bytes, false);
}

void PngChunk(std::string& out, const char* type, const std::string& body) {
  // The length counts the body alone, without the type or the CRC.
  PutBE(out, static_cast<std::uint32_t>(body.size()), 4);
  out += type;
  out += body;
  PutBE(out, 0, 4);  // the CRC, which the reader does not check
}

// Six significant digits with no trailing zeros: 612.0 gives "612" and 1234.567 gives "1234.57".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string PngBytes(std::uint32_t width, std::uint32_t height, std::uint8_t colourType,
                     std::uint32_t pixelsPerMetre) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBE(header, width, 4);
  PutBE(header, height, 4);
  // Bit depth 8, the colour type, then zero for compression, filter and interlace, which brings
  // the header to its 13 bytes.
  header += std::string{'\x08', static_cast<char>(colourType), '\0', '\0', '\0'};
  PngChunk(out, "IHDR", header);
  if (pixelsPerMetre != 0) {
    std::string physical;
    PutBE(physical, pixelsPerMetre, 4);
    PutBE(physical, pixelsPerMetre, 4);
    // Unit 1 is the metre; 2835 pixels per metre is about 72 per inch.
    physical += '\x01';
    PngChunk(out, "pHYs", physical);
  }
  PngChunk(out, "IDAT", std::string(4, '\0'));
  PngChunk(out, "IEND", "");
  return out;
}

std::string JpegBytes(std::uint32_t width, std::uint32_t height, std::uint8_t units,
                      std::uint16_t xDensity, std::uint16_t yDensity) {
  std::string out("\xFF\xD8", 2);
  out += "\xFF\xE0";
  // The segment length includes its own two bytes: 2 + 7 + 1 + 4 + 2 = 16.
  PutBE(out, 16, 2);
  out += std::string("JFIF\0\x01\x02", 7);
  out += static_cast<char>(units);
  PutBE(out, xDensity, 2);
  PutBE(out, yDensity, 2);
  out += std::string(2, '\0');
  out += "\xFF\xC0";
  PutBE(out, 17, 2);
  out += '\x08';
  // A JPEG frame header has the height before the width. Each gets two bytes, so a size above
  // 65535 loses its high bits.
  PutBE(out, height, 2);
  PutBE(out, width, 2);
  out += '\x03';
  out += std::string(9, '\x01');
  out += "\xFF\xD9";
  return out;
}

std::string GifBytes(std::uint16_t width, std::uint16_t height) {
  std::string out = "GIF89a";
  PutLE(out, width, 2);
  PutLE(out, height, 2);
  // The explicit length keeps the leading zero bytes, which would otherwise end the string. They
  // declare no global colour table, and the semicolon is the GIF trailer.
  out += std::string("\x00\x00\x00;", 4);
  return out;
}

std::string TiffBytes(bool bigEndian, std::uint32_t width, std::uint32_t height,
                      std::uint32_t resolution, std::uint16_t unit) {
  std::string out = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  Put(out, 8, 4, bigEndian);
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  std::vector<Entry> entries = {{256, 4, 1, width}, {257, 3, 1, height}, {277, 3, 1, 3}};
  // The offset just past a directory of six entries: 8 + 2 + 72 + 4 = 86. A rational does not fit
  // an entry's four-byte value field, so the field holds an offset, here 86 and 94. Adding an
  // entry means changing the 6.
  const std::uint32_t rationals = 8 + 2 + 6 * 12 + 4;
  if (resolution != 0) {
    entries.push_back({282, 5, 1, rationals});
    entries.push_back({283, 5, 1, rationals + 8});
  }
  // TIFF wants entries in ascending tag order, so the unit comes after the two resolutions.
  entries.push_back({296, 3, 1, unit});
  Put(out, static_cast<std::uint32_t>(entries.size()), 2, bigEndian);
  for (const Entry& entry : entries) {
    Put(out, entry.tag, 2, bigEndian);
    Put(out, entry.type, 2, bigEndian);
    Put(out, entry.count, 4, bigEndian);
    // A short sits in the first two bytes of the value field, padding after it. Written as four
    // big-endian bytes, 3 would read back as 0.
    if (entry.type == 3) {
      Put(out, entry.value, 2, bigEndian);
      Put(out, 0, 2, bigEndian);
    } else {
      Put(out, entry.value, 4, bigEndian);
    }
  }
  Put(out, 0, 4, bigEndian);
  // Without a resolution there are four entries, ending at 62, and this pads the file to 86. With
  // six it changes nothing.
  out.resize(rationals, '\0');
  for (int i = 0; i < 2 && resolution != 0; ++i) {
    Put(out, resolution, 4, bigEndian);
    Put(out, 1, 4, bigEndian);
  }
  return out;
}

std::string BmpBytes(std::int32_t width, std::int32_t height, std::int32_t pixelsPerMetre) {
  std::string out = "BM";
  // The file size and the pixel offset are both 54, the 14-byte file header plus the 40-byte info
  // header, as no pixels follow.
  PutLE(out, 54, 4);
  PutLE(out, 0, 4);
  PutLE(out, 54, 4);
  PutLE(out, 40, 4);
  PutLE(out, static_cast<std::uint32_t>(width), 4);
  PutLE(out, static_cast<std::uint32_t>(height), 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutLE(out, static_cast<std::uint32_t>(pixelsPerMetre), 4);
  PutLE(out, static_cast<std::uint32_t>(pixelsPerMetre), 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  return out;
}

std::string EpsText(const PMRect& box, const std::vector<std::string>& fonts) {
  // The box's top is written as the lower y and its bottom as the upper, so the caller gives a box
  // whose top is the smaller number.
  std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + Number(box.Left().Value()) + " " +
                    Number(box.Top().Value()) + " " + Number(box.Right().Value()) + " " +
                    Number(box.Bottom().Value()) + "\n";
  for (std::size_t i = 0; i < fonts.size(); ++i)
    out += (i == 0 ? "%%DocumentFonts: " : "%%+ ") + fonts[i] + "\n";
  out += "%%EndComments\nnewpath 0 0 moveto showpage\n";
  return out;
}

std::string PdfBytes(const std::vector<PdfPage>& pages, bool withPageTree) {
  std::vector<std::string> objects;
  std::string kids;
  // Objects 1 and 2 are the catalog and the page tree. Page i is object 3 + 2i and its contents
  // the next one, so two pages take 3 and 5, with contents 4 and 6. The push order below must
  // match, because an object's number is its index plus 1.
  const std::size_t firstPage = 3;
  for (std::size_t i = 0; i < pages.size(); ++i)
    kids += std::to_string(firstPage + i * 2) + " 0 R ";
  objects.push_back(withPageTree ? "<< /Type /Catalog /Pages 2 0 R >>" : "<< /Type /Catalog >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                    " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    const std::string box =
        "[" + Number(page.box.Left().Value()) + " " + Number(page.box.Top().Value()) + " " +
        Number(page.box.Right().Value()) + " " + Number(page.box.Bottom().Value()) + "]";
    std::string fonts;
    for (std::size_t f = 0; f < page.fonts.size(); ++f)
      fonts += "/F" + std::to_string(f) + " << /Type /Font /Subtype /Type1 /BaseFont /" +
               page.fonts[f] + " >> ";
    // With a crop box, the media box is a fixed 1000 by 1000, so reading the wrong box shows up as
    // a different size.
    std::string text = "<< /Type /Page /Parent 2 0 R /MediaBox " +
                       (page.cropBox ? std::string("[0 0 1000 1000]") : box);
    if (page.cropBox) text += " /CropBox " + box;
    text += " /Resources << /Font << " + fonts + ">> >> /Contents " +
            std::to_string(firstPage + i * 2 + 1) + " 0 R >>";
    objects.push_back(text);
    objects.push_back("<< /Length 0 >>\nstream\n\nendstream");
  }
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, since the table needs its first byte: object 1 starts
    // at 9, right after the header line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes, including the space before the newline, because readers
    // find entries by multiplication.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace host::testing
