// Small files of the kinds the importer reads, as bytes: images with and without a
// resolution, EPS files, PDF files of given pages. Tests and the importer's fuzz corpus use
// them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/base/pm_geometry.h"

namespace host::testing {

// Pixels per metre 0 writes no resolution.
std::string PngBytes(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 2,
                     std::uint32_t pixelsPerMetre = 0);
// Units 1 dots per inch, 2 per centimetre, 0 none.
std::string JpegBytes(std::uint32_t width, std::uint32_t height, std::uint8_t units = 0,
                      std::uint16_t xDensity = 1, std::uint16_t yDensity = 1);
std::string GifBytes(std::uint16_t width, std::uint16_t height);
// A resolution of 0 writes none; unit 2 inches, 3 centimetres.
std::string TiffBytes(bool bigEndian, std::uint32_t width, std::uint32_t height,
                      std::uint32_t resolution = 0, std::uint16_t unit = 2);
std::string BmpBytes(std::int32_t width, std::int32_t height, std::int32_t pixelsPerMetre = 0);
std::string EpsText(const PMRect& box, const std::vector<std::string>& fonts = {});

// A PDF whose pages have the crop boxes given (a page without one gets only its media box,
// the box given), each naming the fonts as /BaseFont of its font resources; withPageTree
// false leaves the catalog without pages.
struct PdfPage {
  PdfPage(const PMRect& pageBox, bool withCropBox = true, std::vector<std::string> pageFonts = {})
      : box(pageBox), cropBox(withCropBox), fonts(std::move(pageFonts)) {}
  PMRect box;
  bool cropBox = true;
  std::vector<std::string> fonts;
};
std::string PdfBytes(const std::vector<PdfPage>& pages, bool withPageTree = true);

}  // namespace host::testing
