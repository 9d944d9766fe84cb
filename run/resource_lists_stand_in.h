// Stands in for the run's resource-check lists until they are merged.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_string.h"

struct ResourceCheckEntry {
  PMString text;
  PMString pageName;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

extern std::vector<ResourceCheckEntry> FontProblemList;
extern std::vector<ResourceCheckEntry> LinkProblemList;
extern std::vector<ResourceCheckEntry> TextFrameProblemList;

// Each appends one entry and answers 1. The names are length-prefixed.
std::int16_t VORAAddMissingFontEntry(ConstStr255Param fontName, ConstStr255Param pageName,
                                     std::uint32_t kind, std::uint32_t flag);
std::int16_t VORAAddLinkProblemEntry(ConstStr255Param path, ConstStr255Param pageName,
                                     std::uint32_t linkState, std::uint32_t value);
std::int16_t VORAAddTextFrameProblemEntry(ConstStr255Param pageName);
std::int16_t VORAClearFontProblemList();
std::int16_t VORAClearLinkProblemList();
std::int16_t VORAClearTextFrameProblemList();
