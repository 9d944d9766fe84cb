/*
 * Opens PDF bytes held in memory with qpdf and gathers the plain facts of one page: its index, the
 * page count, its crop box and its font names. The page is picked first, then its box and its font
 * resources are read into the caller's struct. Whatever qpdf throws as a standard exception
 * becomes false with a reason, so callers need only test the result.
 */
#include "host/layout/pdf_pages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <climits>
#include <exception>

namespace host {

bool ReadPdfPageFacts(const char* bytes, std::size_t size, std::int32_t pageNumber,
                      PdfPageFacts& facts, std::string& error) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("placed PDF", bytes, size);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty()) {
      error = "the PDF has no pages";
      return false;
    }
    // The facts are reset only once a page is known to exist, so a PDF without pages leaves the
    // caller's struct as it was.
    facts = PdfPageFacts();
    facts.pageCount = static_cast<std::int32_t>(std::min<std::size_t>(pages.size(), INT32_MAX));
    // Page 3 of 5 gives index 2; page 0 or 9 gives index 0.
    facts.pageIndex = pageNumber >= 1 && pageNumber <= facts.pageCount ? pageNumber - 1 : 0;
    QPDFPageObjectHelper& chosen = pages[static_cast<std::size_t>(facts.pageIndex)];
    QPDFObjectHandle box = chosen.getCropBox();
    if (box.isRectangle()) {
      const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
      facts.hasBox = true;
      facts.llx = r.llx;
      facts.lly = r.lly;
      facts.urx = r.urx;
      facts.ury = r.ury;
    }
    // Resources may be inherited from the page tree, which getAttribute follows; false asks it not
    // to copy shared ones.
    QPDFObjectHandle resources = chosen.getAttribute("/Resources", false);
    QPDFObjectHandle fonts =
        resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    if (fonts.isDictionary()) {
      for (const std::string& key : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(key);
        if (!font.isDictionary()) continue;
        QPDFObjectHandle name = font.getKey("/BaseFont");
        if (!name.isName()) continue;
        // qpdf's names keep their leading slash, so "/Helvetica" is stored as "Helvetica".
        std::string text = name.getName().substr(1);
        // An empty name, or one whose escapes make control characters, names no font.
        const bool control = std::any_of(text.begin(), text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 32; });
        if (text.empty() || control) continue;
        if (std::find(facts.fonts.begin(), facts.fonts.end(), text) == facts.fonts.end())
          facts.fonts.push_back(std::move(text));
      }
    }
    return true;
  } catch (const std::exception& exception) {
    error = std::string("the PDF cannot be read: ") + exception.what();
    return false;
  }
}

}  // namespace host
