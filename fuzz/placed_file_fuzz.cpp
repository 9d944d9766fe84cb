// A file to be placed, read by its content as the importer reads it: image headers, EPS
// comments, PDF structure through qpdf, document files and text. What reads must make sense:
// a size of area, a page among the file's pages, font names read from the file's own lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/layout/placed_file.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

void Read(const std::uint8_t* data, std::size_t size) {
  fuzz::Session();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto image = host::placement::ReadImageHeader(bytes)) {
    const PMRect bounds = image->NaturalBounds();
    if (image->width == 0 || image->height == 0 || !(bounds.Width().Value() > 0) ||
        !std::isfinite(bounds.Height().Value()))
      Fail("an image without a size of area");
  }
  for (std::int32_t page : {1, 2, 1000}) {
    std::string error;
    const auto placed = host::placement::ReadPlacedBytes(bytes, page, error);
    if (!placed) {
      if (error.empty()) Fail("a file that cannot be placed without a reason");
      continue;
    }
    const bool paged = placed->kind == host::placement::PlacedKind::kPDF ||
                       placed->kind == host::placement::PlacedKind::kDocument;
    if (paged && (placed->pageIndex < 0 || placed->pageIndex >= placed->pageCount))
      Fail("a page outside the file's pages");
    if (placed->kind != host::placement::PlacedKind::kText && placed->bounds.IsEmpty())
      Fail("a graphic without area");
    // A font name is read from one comment line or one /BaseFont name of the file itself.
    for (const std::string& font : placed->fonts) {
      if (font.empty() || font.find_first_of("\r\n") != std::string::npos)
        Fail("a font name that is empty or spans lines");
      if (placed->kind == host::placement::PlacedKind::kEPS &&
          bytes.find(font) == std::string_view::npos)
        Fail("an EPS font name that is not in the file");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Read);
}
