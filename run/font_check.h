// The font check of a document: sample texts of every font it uses placed in the document,
// exported as EPS with the host's export settings saved and restored around the export, and
// the PostScript fonts of the export extracted into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/db/uid_ref.h"

// Empties the run's font-check list.
void VORAClearFontCheckList();
// Places a sample of each font the document uses; *sample is the sample item (invalid when
// none was placed). A non-zero error is answered at once.
std::int16_t VORACheckDocumentFonts(const UIDRef& document, UIDRef* sample, std::int16_t err);
void VORASaveEpsExportSettings();
// Exports the sample as an EPS file, whose path is *path.
std::int16_t VORAExportFontSampleEps(const UIDRef& sample, std::string* path, std::int16_t err);
void VORARestoreEpsExportSettings();
// The PostScript fonts embedded in the file at path, extracted into the folder: a new block
// of the fonts in *fontList (the caller frees it) and their number in *fontCount.
std::int16_t ExtractPostScriptFonts(const std::string& path, const char* folder, void** fontList,
                                    std::uint32_t* fontCount, std::int16_t err);

// The font check and the font extraction are not built yet: no list, no sample, no export
// and no fonts. A test can stand functions in for these; empty functions put the defaults
// back.
struct FontCheckForTesting {
  std::function<void()> clearList;
  std::function<std::int16_t(const UIDRef& document, UIDRef* sample, std::int16_t err)> check;
  std::function<void()> saveSettings;
  std::function<std::int16_t(const UIDRef& sample, std::string* path, std::int16_t err)> exportEps;
  std::function<void()> restoreSettings;
  std::function<std::int16_t(const std::string& path, const char* folder, void** fontList,
                             std::uint32_t* fontCount, std::int16_t err)>
      extractFonts;
};
void SetFontCheckForTesting(FontCheckForTesting fonts);
