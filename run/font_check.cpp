#include "run/font_check.h"

#include <utility>

namespace {
FontCheckForTesting& Override() {
  static FontCheckForTesting fonts;
  return fonts;
}
}  // namespace

void VORAClearFontCheckList() {
  if (Override().clearList) Override().clearList();
}

std::int16_t VORACheckDocumentFonts(const UIDRef& document, UIDRef* sample, std::int16_t err) {
  if (sample) *sample = UIDRef();
  if (err != 0) return err;
  return Override().check ? Override().check(document, sample, err) : err;
}

void VORASaveEpsExportSettings() {
  if (Override().saveSettings) Override().saveSettings();
}

std::int16_t VORAExportFontSampleEps(const UIDRef& sample, std::string* path, std::int16_t err) {
  if (path) path->clear();
  if (err != 0) return err;
  return Override().exportEps ? Override().exportEps(sample, path, err) : err;
}

void VORARestoreEpsExportSettings() {
  if (Override().restoreSettings) Override().restoreSettings();
}

std::int16_t ExtractPostScriptFonts(const std::string& path, const char* folder, void** fontList,
                                    std::uint32_t* fontCount, std::int16_t err) {
  if (err != 0) return err;
  if (Override().extractFonts)
    return Override().extractFonts(path, folder, fontList, fontCount, err);
  return err;
}

void SetFontCheckForTesting(FontCheckForTesting fonts) {
  Override() = std::move(fonts);
}
