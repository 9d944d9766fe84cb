/*
 * Keeps the resource-check entries in three global vectors; the add functions turn length-prefixed
 * names into PMStrings and append through one shared helper, the clear functions empty one vector,
 * and both kinds answer 1.
 */
#include "run/resource_lists_stand_in.h"

#include <string_view>
#include <utility>

std::vector<ResourceCheckEntry> FontProblemList;
std::vector<ResourceCheckEntry> LinkProblemList;
std::vector<ResourceCheckEntry> TextFrameProblemList;

namespace {

// The first byte is the length and the characters follow it, so the bytes 3, 'a', 'b', 'c' give
// "abc". No terminator is needed, and a null pointer gives an empty string.
PMString FromPascal(ConstStr255Param text) {
  return text ? PMString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]))
              : PMString();
}

std::int16_t Add(std::vector<ResourceCheckEntry>& list, PMString text, ConstStr255Param page,
                 std::uint32_t first, std::uint32_t second) {
  list.push_back({std::move(text), FromPascal(page), first, second});
  return 1;
}

}  // namespace

std::int16_t VORAAddMissingFontEntry(ConstStr255Param fontName, ConstStr255Param pageName,
                                     std::uint32_t kind, std::uint32_t flag) {
  return Add(FontProblemList, FromPascal(fontName), pageName, kind, flag);
}

std::int16_t VORAAddLinkProblemEntry(ConstStr255Param path, ConstStr255Param pageName,
                                     std::uint32_t linkState, std::uint32_t value) {
  return Add(LinkProblemList, FromPascal(path), pageName, linkState, value);
}

std::int16_t VORAAddTextFrameProblemEntry(ConstStr255Param pageName) {
  PMString message("0x1B9B00kVORACheckRsrcsTextFrameMessageStringKey");
  // Translate runs before the append, so the list holds its result and not the bare key.
  message.Translate();
  return Add(TextFrameProblemList, message, pageName, 0, 0);
}

std::int16_t VORAClearFontProblemList() {
  FontProblemList.clear();
  return 1;
}

std::int16_t VORAClearLinkProblemList() {
  LinkProblemList.clear();
  return 1;
}

std::int16_t VORAClearTextFrameProblemList() {
  TextFrameProblemList.clear();
  return 1;
}
