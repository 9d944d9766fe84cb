// The font check of a document: sample texts of every font it uses placed in the document,
// exported as EPS with the host's export settings saved and restored around the export, and
// the PostScript fonts of the export extracted into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/text/text_types.h"

// One font the check placed: its family UID in the document, family name and style name.
struct FoundFont {
  std::uint32_t familyUID = 0;
  PMString familyName;
  PMString styleName;
  friend bool operator==(const FoundFont&, const FoundFont&) = default;
};
// The fonts placed since the list was last emptied; a font is placed once per triple.
const std::vector<FoundFont>& FoundFontList();

// The sample layer's name and the export's work folder and file.
inline constexpr const char* kFontSampleLayerName = "RA_Font_Layer";
inline constexpr const char* kFontSampleFolder = "TempFiles";
inline constexpr const char* kFontSampleFile = "RAfontbox.eps";

// Empties the run's font-check list.
void VORAClearFontCheckList();
// Places a sample of each font the document uses; *sample is the sample page (invalid when
// none was placed). A non-zero error is answered at once.
std::int16_t VORACheckDocumentFonts(const UIDRef& document, UIDRef* sample, std::int16_t err);
// The same with the sample page's UID (0 for none) and the number of fonts placed; answers 0
// when done, 1 when the sample layer, page or frame cannot be made, or the error of the
// command that failed.
std::int16_t VORACheckDocumentFonts(const UIDRef& document, std::uint32_t* samplePage,
                                    std::uint32_t* placedCount);
// The sample page (a new page after the last spread's last) on the sample layer, with a
// frame of 144 by 144 points at the page's origin on that layer: 0 when made; 1 when the
// layer or the frame cannot be made; the page command's error otherwise. An existing sample
// layer is taken as it is.
std::int16_t VORAAddFontSampleFrame(const UIDRef& document, UIDRef* page, UIDRef* story);
// *layer (cleared first) becomes the document layer of the name: 0 when it was made, 1 when
// the document has one of that name already (which is given out) or the command cannot be
// made; the command's error otherwise.
std::int16_t VORACreateLayer(const UIDRef& document, const PMString& name, UIDRef* layer);
// A page after the last page of the document's last spread, sized and mastered like it: 0,
// or the command's error; 1 without spreads.
std::int16_t VORAAddPageAtEnd(const UIDRef& document, UIDRef* page, UIDRef* spread);
// Types "i " at *index (which moves on past it) in the font of the family UID and style, at
// one point.
std::int16_t VORAAddFontSample(const UIDRef& story, TextIndex* index, std::uint32_t familyUID,
                               const PMString& styleName);
void VORASaveEpsExportSettings();
// Exports the sample page as the EPS file "TempFiles"\"RAfontbox.eps" of the work folder,
// whose path (UTF-8) is *path.
std::int16_t VORAExportFontSampleEps(const UIDRef& sample, std::string* path, std::int16_t err);
// The same with the path in a new pointer block (the caller frees it) when asked for: 0
// when the export worked and the path was asked for, else nonzero.
std::int16_t VORAExportFontSampleEps(const UIDRef& document, std::uint32_t samplePage, char** path);
void VORARestoreEpsExportSettings();
// The PostScript fonts embedded in the file at path, extracted into the folder: a new block
// of the fonts in *fontList (the caller frees it) and their number in *fontCount.
std::int16_t ExtractPostScriptFonts(const std::string& path, const char* folder, void** fontList,
                                    std::uint32_t* fontCount, std::int16_t err);

// The font extraction is not built yet: no fonts. A test can stand functions in for these;
// empty functions put the built ones back.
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
