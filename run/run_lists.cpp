/*
 * Collects what a run reports: overset text and frames, fonts, links and text-frame problems, each
 * in its own list that lives as long as the program. Overset and document-font entries are also
 * noted in the report-order list as a kind and a position, which keeps the sequence across those
 * lists. The resource check walks the document with two callbacks, adds the fonts of the used-font
 * list, then counts the created items and those with links into the run state. The lists grow with
 * each call until their clear functions empty them.
 */
#include "run/run_lists.h"

#include <algorithm>
#include <string_view>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/prefs_block.h"
#include "core/pstring.h"
#include "core/text_conversion.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "run/run_checks.h"
#include "run/run_state.h"
#include "run/sibling_module_clients.h"
#include "walk/document_walker.h"
#include "walk/resource_check_callbacks.h"

// The entry comes by value, so it stays intact even if it was copied from this list and the
// storage is replaced below.
void ReportOrderList::Append(ReportOrderEntry entry) {
  if (count_ == Capacity()) {
    // Grows by half: a full list of 8 gets room for 12.
    std::uint32_t capacity = Capacity();
    while (capacity <= count_) capacity += capacity / 2;
    auto grown = std::make_unique<ReportOrderEntry[]>(capacity);
    // Data() still leads to the old storage here. Assigning heap_ first would free a previous heap
    // block before its entries were copied.
    std::copy(Data(), Data() + count_, grown.get());
    heap_ = std::move(grown);
    heapCapacity_ = capacity;
  }
  (heap_ ? heap_.get() : inline_)[count_++] = entry;
}

// Built on first use and then shared by all callers. Adding entries can move them in memory, so
// callers keep positions and not pointers to entries.
std::vector<OversetEntry>& OversetTextList() {
  static std::vector<OversetEntry> list;
  return list;
}

std::vector<OversetEntry>& OversetFrameList() {
  static std::vector<OversetEntry> list;
  return list;
}

ReportOrderList& RunReportOrderList() {
  static ReportOrderList list;
  return list;
}

// The index is a position in the list that the kind names, so it is right only as long as that
// list is not cleared or reordered.
std::int16_t VORAAddReportOrderEntry(std::uint32_t kind, std::uint32_t index) {
  RunReportOrderList().Append({kind, index});
  return 1;
}

std::int16_t VORAAddOversetEntry(std::vector<OversetEntry>& list, const UIDRef& item,
                                 std::uint32_t number, const char* text, std::uint32_t length) {
  OversetEntry entry;
  entry.item = item;
  // A multi-column item is replaced by its graphic frame, so the entry names the frame and the
  // label below is read from it. If no frame is found, the entry keeps the item itself.
  if (item.GetDataBase() != nullptr &&
      item.GetDataBase()->GetClass(item.GetUID()) == kMultiColumnItemBoss) {
    UIDRef frame;
    if (GetGraphicFrameOfItem(item, &frame) == 0) entry.item = frame;
  }
  // Zeroed, so its length byte is 0 and the label is empty if the call below writes none.
  Str255 label = {};
  VORAScriptGetItemLabel(&entry.item, label, nullptr, nullptr, nullptr, nullptr, nullptr);
  PStringToPMString(entry.label, label);
  entry.number = number;
  if (text != nullptr && length != 0) {
    // Takes exactly `length` bytes, so the text needs no terminator. A null text or a length of 0
    // leaves the entry's text empty.
    entry.text = PMString(std::string_view(text, length));
  }
  list.push_back(std::move(entry));
  return 1;
}

void VORAAddOversetTextEntry(const UIDRef& item, std::uint32_t number, const char* text,
                             std::uint32_t length) {
  std::vector<OversetEntry>& list = OversetTextList();
  VORAAddOversetEntry(list, item, number, text, length);
  // Must follow the append: size() - 1 is then the position of the new entry, 0 for the first one.
  VORAAddReportOrderEntry(kReportOrderOversetText, static_cast<std::uint32_t>(list.size() - 1));
}

void VORAAddOversetFrameEntry(const UIDRef& item, std::uint32_t number) {
  std::vector<OversetEntry>& list = OversetFrameList();
  VORAAddOversetEntry(list, item, number, nullptr, 0);
  VORAAddReportOrderEntry(kReportOrderOversetFrame, static_cast<std::uint32_t>(list.size() - 1));
}

// Report-order entries that point into this list are not removed with it, so the report-order list
// has to be cleared along with it.
std::int16_t VORAClearOversetTextList() {
  OversetTextList().clear();
  return 1;
}

std::int16_t VORAClearOversetFrameList() {
  OversetFrameList().clear();
  return 1;
}

std::int16_t VORAClearReportOrderList() {
  RunReportOrderList().Clear();
  return 1;
}

// --- Resource lists -------------------------------------------------------------------------

namespace {

constexpr const char* kTextFrameProblemKey = "0x1B9B00kVORACheckRsrcsTextFrameMessageStringKey";
constexpr const char* kCheckingResourcesKey =
    "0x1B9B00kVORACheckingDocumentResourcesMessageStringKey";
constexpr std::uint32_t kWalkBothPageKinds = 2;

std::int16_t Append(std::vector<ResourceCheckEntry>& list, ResourceCheckEntry entry) {
  list.push_back(std::move(entry));
  return 1;
}

// A null page name leaves the entry's page name empty. The text is moved in, so the caller's
// string is used up.
std::int16_t AppendNamed(std::vector<ResourceCheckEntry>& list, PMString text,
                         ConstStr255Param pageName, std::uint32_t first, std::uint32_t second) {
  ResourceCheckEntry entry{std::move(text), PMString(), first, second};
  if (pageName) PStringToPMString(entry.pageName, pageName);
  return Append(list, std::move(entry));
}

PMString FromPString(ConstStr255Param text) {
  PMString out;
  if (text) PStringToPMString(out, text);
  return out;
}

}  // namespace

std::vector<ResourceCheckEntry>& DocumentFontList() {
  static std::vector<ResourceCheckEntry> list;
  return list;
}

std::vector<ResourceCheckEntry>& FontProblemList() {
  static std::vector<ResourceCheckEntry> list;
  return list;
}

std::vector<ResourceCheckEntry>& LinkProblemList() {
  static std::vector<ResourceCheckEntry> list;
  return list;
}

std::vector<ResourceCheckEntry>& TextFrameProblemList() {
  static std::vector<ResourceCheckEntry> list;
  return list;
}

// Answers a reference to the array in the run state, so writing through it changes the run's
// counts, and the size of two stays part of the type.
std::uint32_t (&ResourceCheckCounts())[2] {
  return GetRunState().resourceCheckCounts;
}

std::int16_t VORAAddDocumentFontEntry(const PMString& font, const PMString& pageName,
                                      std::uint32_t kind, std::uint32_t flag) {
  std::vector<ResourceCheckEntry>& list = DocumentFontList();
  Append(list, {font, pageName, kind, flag});
  // Document fonts get a report-order entry, unlike the problem entries added below, which go into
  // their own list only.
  return VORAAddReportOrderEntry(kReportOrderDocumentFont,
                                 static_cast<std::uint32_t>(list.size() - 1));
}

std::int16_t VORAAddMissingFontEntry(ConstStr255Param font, ConstStr255Param pageName,
                                     std::uint32_t kind, std::uint32_t flag) {
  return AppendNamed(FontProblemList(), FromPString(font), pageName, kind, flag);
}

std::int16_t VORAAddLinkProblemEntry(ConstStr255Param path, ConstStr255Param pageName,
                                     std::uint32_t linkState, std::uint32_t value) {
  return AppendNamed(LinkProblemList(), FromPString(path), pageName, linkState, value);
}

std::int16_t VORAAddTextFrameProblemEntry(ConstStr255Param pageName) {
  PMString message(kTextFrameProblemKey, PMString::kTranslateDuringCall);
  message.Translate();
  return AppendNamed(TextFrameProblemList(), std::move(message), pageName, 0, 0);
}

std::int16_t VORAClearDocumentFontList() {
  DocumentFontList().clear();
  return 1;
}

std::int16_t VORAClearFontProblemList() {
  FontProblemList().clear();
  return 1;
}

std::int16_t VORAClearLinkProblemList() {
  LinkProblemList().clear();
  return 1;
}

std::int16_t VORAClearTextFrameProblemList() {
  TextFrameProblemList().clear();
  return 1;
}

std::int16_t VORAClearResourceCheckCounts() {
  ResourceCheckCounts()[0] = ResourceCheckCounts()[1] = 0;
  return 1;
}

std::int16_t VORACheckDocumentResources(const UIDRef* document, std::uint8_t showProgress,
                                        std::uint8_t scanPageMarkers, std::int16_t err) {
  if (err != 0) return err;
  InterfacePtr<IDocument> doc =
      document != nullptr ? InstantiateUID<IDocument>(*document) : InterfacePtr<IDocument>();
  if (!doc) return 0;
  const PrefsBlock& prefs = Prefs();
  const EngineGlobals& globals = Globals();
  // Progress needs both the preference and the caller's wish.
  const std::int16_t progress = prefs.showProgress != 0 && showProgress != 0 ? 1 : 0;
  std::uint32_t frameCount = 0;
  // A first walk without callbacks only counts the frames, as the total for the progress. It is
  // skipped when no progress is shown, and frameCount then stays 0. If it answers non-zero, the
  // check ends with 0 and adds nothing.
  if (progress != 0 &&
      WalkDocument(doc.get(), nullptr, nullptr, globals.walkFirstPage, globals.walkLastPage,
                   kWalkBothPageKinds, prefs.SkipHiddenLayers, prefs.runVariantFlag, &frameCount,
                   nullptr, nullptr, 0) != 0) {
    return 0;
  }
  std::int16_t linkFlag = 0;
  const PMString message(kCheckingResourcesKey);
  VORACheckRsrcsFrameCallback frames(progress, frameCount, message, &linkFlag);
  // The progress flag goes to the frame callback alone, the text callback gets 0. Both write to
  // the same linkFlag, which must outlive them.
  VORACheckRsrcsTextCallback stories(0, frameCount, message, &linkFlag, scanPageMarkers);
  if (frames.GetStatus() != 0 || stories.GetStatus() != 0) return 0;
  // The page range, page kinds, layer option and variant flag match those of the counting walk, so
  // the total fits the frames visited here.
  WalkDocument(doc.get(), &frames, &stories, globals.walkFirstPage, globals.walkLastPage,
               kWalkBothPageKinds, prefs.SkipHiddenLayers, prefs.runVariantFlag, nullptr, nullptr,
               nullptr, 0);

  InterfacePtr<IUsedFontList> usedFonts(doc.get(), IID_IUSEDFONTLIST);
  if (!usedFonts) return 0;
  // Brings the list up to date before its counts and names are read.
  usedFonts->Update();
  // Every font the text uses, and every font a placed graphic names that the host lacks; no
  // check for entries listed twice.
  for (std::int32_t i = 0; i < usedFonts->GetFontCount(); ++i) {
    const UsedFont font = usedFonts->GetNthFont(i);
    PMString name = font.familyName;
    // The style is added only when there is one, so no blank is left at the end: "Sample" with
    // "Bold" gives "Sample Bold", and without a style it stays "Sample".
    if (!font.styleName.empty()) {
      name.Append(" ");
      name.Append(font.styleName);
    }
    Append(FontProblemList(), {name, PMString(), 0, 1});
  }
  for (std::int32_t i = 0; i < usedFonts->GetPlacedFontCount(); ++i) {
    if (usedFonts->IsNthPlacedFontMissing(i) != 0) {
      Append(FontProblemList(), {usedFonts->GetNthPlacedFontName(i), PMString(), 0, 1});
    }
  }

  std::uint32_t(&counts)[2] = ResourceCheckCounts();
  // Reset before the test below, so a run without a list of created items ends with both counts at
  // 0 and not with those of an earlier check.
  counts[0] = counts[1] = 0;
  const std::optional<UIDList>& created = GetRunState().createdItemsList;
  Utils<IPageItemTypeUtils> types;
  if (!created || !types) return 0;
  // Counts all created items, including those the loop passes over. With five items, of which two
  // are text frames and one of these has links, the counts are 5 and 1.
  counts[0] = static_cast<std::uint32_t>(created->Length());
  for (std::int32_t i = 0; i < created->Length(); ++i) {
    const UIDRef item = created->GetRef(i);
    if (!types->IsGroup(item) && !types->IsTextFrame(item)) continue;
    std::uint8_t hasLinks = 0;
    // Answers 0 in every case, so the result is read from hasLinks. A function set through
    // SetDocumentHasLinksForTesting takes effect here too.
    VORADocumentHasLinks(&item, &hasLinks);
    if (hasLinks != 0) ++counts[1];
  }
  return 0;
}
