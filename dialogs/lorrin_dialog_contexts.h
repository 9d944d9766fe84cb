// The contexts of the two Lorrin chart dialogs: the setup dialog ('VIEW' 285), which asks for
// the effort code and the page list, and the page-number warning ('VIEW' 286), which lets the
// user choose between the pages the file name gives and those the document has. The opener
// fills a context, opens the dialog (OpenDialogById, type 1, creation flag 0, no position)
// and reads the context back; the dialog writes the opener's cancelled flag either way.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "ui/widget_ids.h"

inline constexpr DialogViewId kVORALorrinSetupDialogViewId = 285;
inline constexpr DialogViewId kVORALorrinPgNumWarnDialogViewId = 286;

struct LorrinSetupContext {
  Str255 effortCode = {};  // length-prefixed; in, and out as edited
  Str255 pageList = {};    // length-prefixed; in, and out as edited
  std::int16_t* cancelled = nullptr;
};
extern LorrinSetupContext lorrinSetupContext;

struct LorrinPgNumWarnContext {
  Str255 pagesFromName = {};    // length-prefixed, in
  Str255 pagesOfDocument = {};  // length-prefixed, in
  Str255 chosenPages = {};      // length-prefixed, out
  std::int16_t* cancelled = nullptr;
};
extern LorrinPgNumWarnContext lorrinPgNumWarnContext;
