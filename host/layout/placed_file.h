// What a file to be placed holds, read from its bytes and never from its name: the readers
// of the importer (placement.h).
//
//   image      a PNG, JPEG, GIF, TIFF or BMP header: its pixels and resolution (72 dpi when
//              it gives none) make its natural size in points
//   EPS        a PostScript file with a bounding box (also inside a DOS EPS binary header);
//              its size is the box, its fonts the DSC font comments
//   PDF        one page of it, read with qpdf (structure only, warnings off): the page the
//              caller asks for, its first when the file has fewer; its crop box is its size
//              and its fonts the /BaseFont names of the page's font resources
//   document   a document file of this host: one page of it likewise, the page's box
//   text       a file without a NUL byte that reads as UTF-8 (or else as Windows-1252)
//
// Anything else (an empty file, an unknown or damaged one) cannot be placed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"

namespace host::placement {

enum class PlacedKind { kImage, kEPS, kPDF, kDocument, kText };

struct ImageHeader {
  std::string format;  // "PNG", "JPEG", "GIF", "TIFF", "BMP"
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // pixels
  double xResolution = 72;
  double yResolution = 72;  // pixels per inch, 72 when the file gives none
  std::uint32_t channels = 0;
  std::uint32_t bitsPerChannel = 0;
  // The size in points.
  PMRect NaturalBounds() const;
};

// Null for bytes that are no image of the five formats, or a damaged or empty one (no
// pixels).
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes);

struct EPSHeader {
  PMRect boundingBox;  // as the file gives it, in PostScript's coordinates
  std::vector<std::string> fonts;
};
// Null for bytes that are no EPS or give no bounding box of area.
std::optional<EPSHeader> ReadEPSHeader(std::string_view bytes);

struct PageHeader {
  std::int32_t pageIndex = 0;  // the page placed, from 0
  std::int32_t pageCount = 0;
  PMRect cropBox;
  std::vector<std::string> fonts;
};
// The page numbered from 1 (its first for a number outside the pages); null with a reason
// for bytes that are no PDF, one qpdf cannot read, or one without pages.
std::optional<PageHeader> ReadPDFPage(std::string_view bytes, std::int32_t pageNumber,
                                      std::string& error);
// Whether the bytes begin as a PDF does (its header within the first 1,024 bytes).
bool LooksLikePDF(std::string_view bytes);

// The text of bytes without a NUL byte: UTF-8 (a leading byte-order mark dropped) when they
// are valid UTF-8, else Windows-1252; CR LF and LF become CR, the host's paragraph end. Null
// for empty bytes or bytes holding a NUL.
std::optional<std::u16string> ReadStoryText(std::string_view bytes);

struct PlacedFile {
  PlacedKind kind = PlacedKind::kImage;
  // The natural bounds in points, from (0, 0); none for text.
  PMRect bounds;
  std::optional<ImageHeader> image;
  // For a PDF or a document: the page placed, the page count.
  std::int32_t pageIndex = 0;
  std::int32_t pageCount = 0;
  PMRect cropBox;
  std::vector<std::string> fonts;
  std::u16string text;
};

// Reads the bytes of a file for placing; pageNumber (from 1) chooses the page of a PDF or
// document. Null with a reason when the bytes cannot be placed.
std::optional<PlacedFile> ReadPlacedBytes(std::string_view bytes, std::int32_t pageNumber,
                                          std::string& error);
// The same for a file; a file that cannot be read fails.
std::optional<PlacedFile> ReadPlacedFile(const IDFile& file, std::int32_t pageNumber,
                                         std::string& error);

}  // namespace host::placement
