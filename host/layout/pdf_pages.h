// What the host reads of a PDF page through qpdf. qpdf's headers do not compile as C++20 with
// every compiler this project builds with, so its reading stands in a translation unit of its
// own, behind this header of plain types, which is compiled as C++17.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct PdfPageFacts {
  std::int32_t pageIndex = 0;  // the page read, from 0
  std::int32_t pageCount = 0;
  // The page's crop box as qpdf gives it (its corners in any order); none when the page has
  // no rectangle there.
  bool hasBox = false;
  double llx = 0, lly = 0, urx = 0, ury = 0;
  std::vector<std::string> fonts;  // the /BaseFont names of the page's fonts, once each
};

// The page numbered from 1 (its first for a number outside the pages) of the PDF in the bytes;
// false with a reason for bytes qpdf cannot read or a PDF without pages.
bool ReadPdfPageFacts(const char* bytes, std::size_t size, std::int32_t pageNumber,
                      PdfPageFacts& facts, std::string& error);

}  // namespace host
