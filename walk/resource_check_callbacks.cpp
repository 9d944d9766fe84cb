#include "walk/resource_check_callbacks.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/engine_globals.h"
#include "core/graphic_placement.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/pstring.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/fonts.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/text/text_model.h"
#include "run/asset_location.h"
#include "run/run_lists.h"
#include "walk/inline_item_visitor.h"

namespace {

// The automatic page-number and section-name characters.
constexpr char16_t kAutoPageNumberChar = 24;
constexpr char16_t kSectionNameChar = 25;

bool IsGraphicFrame(const UIDRef& item) {
  Utils<IPageItemTypeUtils> types;
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(item);
  return types && data && data->IsGraphicFrame() && !types->IsTextFrame(item);
}

bool HoldsPageMarker(const ITextModel* model) {
  const std::u16string_view text = model->GetText();
  const std::size_t end = text.empty() ? 0 : text.size() - 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == kAutoPageNumberChar || text[i] == kSectionNameChar) return true;
  }
  return false;
}

}  // namespace

// --- Text -----------------------------------------------------------------------------------

VORACheckRsrcsTextCallback::VORACheckRsrcsTextCallback(std::int16_t progressFlag,
                                                       std::uint32_t progressTotal,
                                                       const PMString& taskText,
                                                       std::int16_t* linkFlag,
                                                       std::int16_t scanPageMarkers)
    : VORACheckForTextLinksCallback(progressFlag, static_cast<std::int32_t>(progressTotal),
                                    taskText, linkFlag),
      scanPageMarkers_(scanPageMarkers) {
  Globals().staticTextPageMarkersFound = 0;
}

std::int32_t VORACheckRsrcsTextCallback::EndStory(ITextModel* model) {
  VORACheckForTextLinksCallback::EndStory(model);
  const bool linked = foundFlag_ != nullptr ? *foundFlag_ != 0 : found_ != 0;
  found_ = 0;
  if (linked) return 0;

  std::uint16_t overset = 0;
  const std::int32_t result = RecomposeThruTextIndex(model, false, &overset);
  if (result == 0 && overset != 0) {
    Str255 pageName = {};
    VORAGetItemPageName(currentFrame_, pageName);
    VORAAddTextFrameProblemEntry(pageName);
  }
  EngineGlobals& globals = Globals();
  if (scanPageMarkers_ != 0 && globals.staticTextPageMarkersFound == 0 && model != nullptr &&
      HoldsPageMarker(model))
    globals.staticTextPageMarkersFound = 1;
  return result;
}

void VORACheckRsrcsTextCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                 IStoryCallback* storyCallback,
                                                 IFrameCallback* frameCallback) {
  ::VisitInlineItem(kInlineVisitResourceCheckForm, database, uid,
                    {storyCallback, frameCallback, {}, {}}, AbortFlag());
}

// --- Frames ---------------------------------------------------------------------------------

VORACheckRsrcsFrameCallback::VORACheckRsrcsFrameCallback(std::int16_t progressFlag,
                                                         std::uint32_t progressTotal,
                                                         const PMString& taskText,
                                                         std::int16_t* linkFlag)
    : VORACheckForFrameLinksCallback(progressFlag, static_cast<std::int32_t>(progressTotal),
                                     taskText, linkFlag) {}

std::int16_t VORACheckRsrcsFrameCallback::WantsFrame(const UIDRef* /*item*/,
                                                     std::int16_t* /*abortFlag*/) {
  if (foundFlag_ != nullptr) *foundFlag_ = 0;
  return ReturnTrueStub();
}

std::int32_t VORACheckRsrcsFrameCallback::GetResult() {
  VORACheckForFrameLinksCallback::GetResult();
  const bool linked = found_ != 0;
  found_ = 0;
  if (linked || !IsGraphicFrame(item_)) return 0;

  std::int16_t state = kGraphicLinkNormal;
  Str255 path = {};
  if (GetGraphicLinkStatus(item_, &state, path) != 0) return 0;
  if (state != kGraphicLinkNormal) {
    const std::uint32_t kind = state == kGraphicLinkBroken    ? 1
                               : state == kGraphicLinkChanged ? 2
                                                              : 3;
    if (kind != 3 || VORAIs2DBarcodeItem(item_, 0) == 0) {
      Str255 pageName = {};
      VORAGetItemPageName(item_, pageName);
      VORAAddLinkProblemEntry(path, pageName, kind, 0);
    }
  }
  CheckPlacedFonts();
  return 0;
}

std::int32_t VORACheckRsrcsFrameCallback::CheckPlacedFonts() {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item_);
  if (!hierarchy) return 1;
  if (hierarchy->GetChildCount() == 0) return 0;
  IDataBase* database = item_.GetDataBase();
  const UIDRef child(database, hierarchy->GetChildUID(0));
  if (database->GetClass(child.GetUID()) != kPlacedPDFItemBoss) return 0;
  InterfacePtr<IPlacedFontList> fonts = InstantiateUID<IPlacedFontList>(child);
  InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), IID_IFONTMGR);
  if (!fonts || !manager) return 1;
  for (std::int32_t i = 0; i < fonts->GetFontCount(); ++i) {
    const PMString name = fonts->GetNthFontName(i);
    InterfacePtr<IPMFont> font(manager->QueryFont(name, 0, 0x40000000, 0.7, 0));
    if (font) continue;
    Str255 fontName = {};
    PMStringToPStr(name, fontName, 255);
    Str255 pageName = {};
    VORAGetItemPageName(item_, pageName);
    VORAAddMissingFontEntry(fontName, pageName, 2, 1);
  }
  return 0;
}

// --- Relinking ------------------------------------------------------------------------------

VORAUpdtLnkdFilesFrameCallback::VORAUpdtLnkdFilesFrameCallback(std::int16_t progressFlag,
                                                               std::uint32_t progressTotal,
                                                               const PMString& taskText)
    : VORACheckForFrameLinksCallback(progressFlag, static_cast<std::int32_t>(progressTotal),
                                     taskText, nullptr) {}

std::int32_t VORAUpdtLnkdFilesFrameCallback::GetResult() {
  const bool linked = found_ != 0;
  found_ = 0;
  if (linked) return 0;
  std::int16_t state = kGraphicLinkNormal;
  Str255 path = {};
  if (GetGraphicLinkStatus(item_, &state, path) != 0) return 0;
  if (state != kGraphicLinkChanged && state <= kGraphicLinkMissing) return 0;

  std::vector<char> name(kAssetNameSize);
  std::vector<char> located(kAssetNameSize);
  std::memcpy(name.data(), path + 1, path[0]);
  std::uint8_t found = 0;
  EngineErrorWord& error = Globals().errorWord;
  error = VORALocateCheckedAsset(item_.GetDataBase(), name.data(), located.data(), &found, error);
  if (!found) return 0;
  // A file whose path does not fit a relink is left linked as it was; it is never cut.
  const std::size_t length = std::strlen(located.data());
  if (length > 255) return 0;
  Str255 target = {};
  target[0] = static_cast<unsigned char>(length);
  std::memcpy(target + 1, located.data(), length);
  UpdateGraphicLink(item_, target);
  return 0;
}
