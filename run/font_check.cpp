/*
 * Collects the fonts a document uses, in its text and in its placed files, and sets a tiny sample
 * of each newly found one in a single story on a page added at the end, which can then be exported
 * as EPS. The list of found fonts outlives a check: a font already in it gets no second sample,
 * even in another document, until the list is cleared. The export changes session-wide EPS
 * settings, so they must be saved before it and restored after it, whatever it answers. Steps that
 * a test has replaced are handed to the test's function instead.
 */
#include "run/font_check.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/folders.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/pstring.h"
#include "host/base/file_utils.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/doc/spread_commands.h"
#include "host/layout/eps_export.h"
#include "host/layout/fonts.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "host/ui/sdk_layout_helper.h"
#include "reports/story_text.h"
#include "run/work_folders.h"

namespace {

// While a member is unset, the step it stands for runs its real code.
FontCheckForTesting& Override() {
  static FontCheckForTesting fonts;
  return fonts;
}

std::vector<FoundFont>& Found() {
  static std::vector<FoundFont> fonts;
  return fonts;
}

// The export settings the sample's export changes, by their numbers, and the values it
// gives them.
constexpr std::int32_t kChangedSettings[4] = {17, 4, 14, 7};
// Matched by position with kChangedSettings: setting 17 gets 27, setting 4 gets 4, setting 14 gets
// 16 and setting 7 gets 9.
constexpr std::int32_t kSampleSettings[4] = {27, 4, 16, 9};
constexpr std::int32_t kSampleLimit = 999999;
// The progress text of the check.
constexpr std::int32_t kFontCheckMessage = 217;

// What VORASaveEpsExportSettings kept for VORARestoreEpsExportSettings.
struct SavedExportSettings {
  std::int32_t values[4] = {};
  std::int32_t limit = 0;
};
// There is one slot only. A second save made between an export and its restore would overwrite the
// user's values with the sample's.
SavedExportSettings& Saved() {
  static SavedExportSettings saved;
  return saved;
}

std::int16_t Status(ErrorCode error) {
  return static_cast<std::int16_t>(error);
}

// Takes over the reference to a newly made command and releases it on return. A command that could
// not be made answers 1.
std::int16_t Process(ICommand* made) {
  InterfacePtr<ICommand> command(made);
  if (!command) return 1;
  return Status(CmdUtils::ProcessCommand(command));
}

// Sets the four settings through the set command, the others as they are.
std::int16_t SetExportSettings(const std::int32_t (&values)[4], const PMString* pageRange) {
  InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
  if (!preferences) return 1;
  EPSExportSettings settings = preferences->Get();
  // Setting numbers count from 1 and the array from 0, so setting 17 is values[16].
  for (int i = 0; i < 4; ++i) settings.values[kChangedSettings[i] - 1] = values[i];
  // A null range keeps the one the preferences hold.
  if (pageRange) settings.pageRange = *pageRange;
  return Process(EPSExportUtils::NewSetPreferencesCmd(settings));
}

// Gives the two sample characters at start the attribute; 1 for an attribute that could not
// be made.
std::int16_t ApplySampleAttribute(ITextModel* model, TextIndex start, IPMUnknown* attribute) {
  if (!attribute) return 1;
  // The length 2 is that of the sample text "i " in VORAAddFontSample; the two must change
  // together.
  return Status(ApplyTextAttrToRange(model, start, 2, attribute));
}

}  // namespace

// The reference is to the live list, so a later check or a clear changes what the holder sees.
const std::vector<FoundFont>& FoundFontList() {
  return Found();
}

void VORAClearFontCheckList() {
  if (Override().clearList) return Override().clearList();
  Found().clear();
}

// Answer 1 has two meanings, told apart by *layer: valid when a layer of that name already exists,
// invalid when the work could not be done. A caller that is content with an existing layer must
// test the reference, not the status.
std::int16_t VORACreateLayer(const UIDRef& document, const PMString& name, UIDRef* layer) {
  if (layer) *layer = UIDRef();
  InterfacePtr<ILayerList> layers = InstantiateUID<ILayerList>(document);
  if (!layers) return 1;
  for (std::int32_t i = 0; i < layers->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> existing(layers->QueryLayer(i));
    if (!existing || existing->GetName() != name) continue;
    if (layer) *layer = UIDRef(document.GetDataBase(), existing->GetUID());
    return 1;
  }
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
  InterfacePtr<INewLayerCmdData> data(command, IID_INEWLAYERCMDDATA);
  if (!command || !data) return 1;
  data->Set(name, {1, 0, 1, 0, 0, 1, 1});
  command->SetItemList(UIDList(document));
  const ErrorCode error = CmdUtils::ProcessCommand(command);
  if (error != kSuccess) return Status(error);
  // The command leaves the new layer in its item list. With any other number of items there,
  // *layer stays invalid although the answer is 0.
  if (layer && command->GetItemList().Length() == 1) *layer = command->GetItemList().GetRef(0);
  return 0;
}

std::int16_t VORAAddPageAtEnd(const UIDRef& document, UIDRef* page, UIDRef* spread) {
  if (page) *page = UIDRef();
  if (spread) *spread = UIDRef();
  InterfacePtr<ISpreadList> spreads = InstantiateUID<ISpreadList>(document);
  if (!spreads || spreads->GetSpreadCount() < 1) return 1;
  // Looked up before the command runs: the spread that is last at this moment is the one the
  // command is given and the one *spread answers.
  const UIDRef last(document.GetDataBase(),
                    spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1));
  InterfacePtr<ICommand> command(SpreadUtils::NewAddPageAtEndCmd(last));
  if (!command) return 1;
  const ErrorCode error = CmdUtils::ProcessCommand(command);
  if (error != kSuccess) return Status(error);
  if (page && command->GetItemList().Length() == 1) *page = command->GetItemList().GetRef(0);
  if (spread) *spread = last;
  return 0;
}

std::int16_t VORAAddFontSampleFrame(const UIDRef& document, UIDRef* page, UIDRef* story) {
  if (page) *page = UIDRef();
  if (story) *story = UIDRef();
  UIDRef layer;
  const std::int16_t made = VORACreateLayer(document, PMString(kFontSampleLayerName), &layer);
  // An existing sample layer, which an earlier check left, serves again.
  if (!layer.IsValid()) return made != 0 ? made : 1;
  UIDRef samplePage;
  UIDRef spread;
  const std::int16_t added = VORAAddPageAtEnd(document, &samplePage, &spread);
  if (added != 0) return added;
  // Handed out before the frame is made, so that the caller can delete the page even if a later
  // step fails.
  if (page) *page = samplePage;

  InterfacePtr<IDocument> data = InstantiateUID<IDocument>(document);
  SDKLayoutHelper helper;
  UIDRef spreadLayer;
  if (data) {
    // The layer's position among the document's layers is the index by which the helper finds its
    // part on the spread.
    const std::vector<UID>& layers = data->GetLayers();
    const auto at = std::find(layers.begin(), layers.end(), layer.GetUID());
    if (at != layers.end())
      spreadLayer =
          helper.GetSpreadLayerRef(spread, static_cast<std::int32_t>(at - layers.begin()));
    // When the sample layer has no part on this spread, the frame goes on the active layer
    // instead.
    if (!spreadLayer.IsValid()) {
      InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(spread);
      InterfacePtr<ISpreadLayer> active(spreadData ? spreadData->QueryLayer(data->GetActiveLayer())
                                                   : nullptr);
      if (active) spreadLayer = GetUIDRef(active.get());
    }
  }
  if (!spreadLayer.IsValid()) return 1;
  UIDRef sampleStory;
  // A frame 144 points square (2 inches) at the page's origin. Its rectangle is given in page
  // coordinates, while the frame is created in those of the spread.
  const UIDRef frame = helper.CreateTextFrame(
      spreadLayer, helper.PageToSpread(samplePage, PMRect(0, 0, 144, 144)), 1, false, &sampleStory);
  if (!frame.IsValid() || !sampleStory.IsValid()) return 1;
  if (story) *story = sampleStory;
  return 0;
}

std::int16_t VORAAddFontSample(const UIDRef& story, TextIndex* index, std::uint32_t familyUID,
                               const PMString& styleName) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  if (!model || !index) return 1;
  // Kept because the insertion gets the index itself and may move it; the attributes must go to
  // where the sample begins.
  const TextIndex start = *index;
  std::int16_t status =
      Status(InsertWideStringAt(model.get(), index, WideString(std::u16string(u"i "))));
  if (status != 0) return status;
  InterfacePtr<ITextAttrRealNumber> size(
      CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER));
  // At 1 point a sample takes hardly any room, so a great many fit into the one frame. An
  // attribute object that could not be made is caught by ApplySampleAttribute, which answers 1 for
  // null.
  if (size) size->SetRealNumber(1.0);
  status = ApplySampleAttribute(model.get(), start, size.get());
  if (status != 0) return status;
  InterfacePtr<ITextAttrUID> family(
      CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss, IID_ITEXTATTRUID));
  if (family) family->SetUIDData(UID(familyUID));
  status = ApplySampleAttribute(model.get(), start, family.get());
  if (status != 0) return status;
  InterfacePtr<ITextAttrFontStyle> style(
      CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE));
  // The style goes on after the family because it names a face within it, such as "Bold".
  if (style) style->SetFontStyle(styleName);
  return ApplySampleAttribute(model.get(), start, style.get());
}

std::int16_t VORACheckDocumentFonts(const UIDRef& document, std::uint32_t* samplePage,
                                    std::uint32_t* placedCount) {
  std::uint32_t placed = 0;
  UIDRef page;
  UIDRef story;
  // One running index serves all samples, since the lambda below captures it by reference, as it
  // does the page and the story.
  TextIndex index = 0;
  const auto place = [&](UID family, const PMString& familyName,
                         const PMString& styleName) -> std::int16_t {
    const FoundFont font{family.Get(), familyName, styleName};
    // A font found earlier, in this check or a previous one, is a success without a new sample.
    if (std::find(Found().begin(), Found().end(), font) != Found().end()) return 0;
    // The page and frame are made only for the first new font. A document that brings no new font
    // is left without an added page.
    if (!story.IsValid()) {
      const std::int16_t made = VORAAddFontSampleFrame(document, &page, &story);
      if (made != 0) return made;
    }
    const std::int16_t typed = VORAAddFontSample(story, &index, family.Get(), styleName);
    if (typed != 0) return typed;
    // Listed only once its sample is set, so a font whose sample failed is tried again by the next
    // check.
    Found().push_back(font);
    ++placed;
    return 0;
  };

  std::int16_t status = 0;
  if (InterfacePtr<IUsedFontList> used = InstantiateUID<IUsedFontList>(document)) {
    // Brought up to date before the counts and entries below are read.
    used->Update();
    // The progress of an open progress window, moved on in steps of at least 10 points.
    Str255 message;
    VORAGetMessageString(message, kFontCheckMessage);
    // The floor of 1 avoids a division by zero in a document without fonts. With 40 fonts each is
    // worth 2.5 points, so the display moves at every fourth one: 10, 20 and so on.
    const double perFont = 100.0 / std::max(used->GetFontCount() + used->GetPlacedFontCount(), 1);
    double progress = 0;
    double shown = 0;
    const auto advance = [&] {
      progress += perFont;
      if (progress - shown < 10) return;
      shown = progress;
      ShowProgress(message, static_cast<std::int16_t>(std::min(progress, 100.0)), 1, 0, 0, 0);
    };
    for (std::int32_t n = 0; status == 0 && n < used->GetFontCount(); ++n, advance()) {
      const UsedFont font = used->GetNthFont(n);
      status = place(font.familyUID, font.familyName, font.styleName);
    }
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), IID_IFONTMGR);
    InterfacePtr<IDocument> data = InstantiateUID<IDocument>(document);
    // A sample needs a family UID, but a placed font comes with a name only. The document's own
    // font manager, reached through its workspace, turns the family name into a UID of this
    // document.
    InterfacePtr<IDocFontMgr> families =
        InstantiateUID<IDocFontMgr>(data ? data->GetDocWorkSpace() : UIDRef());
    for (std::int32_t n = 0; status == 0 && n < used->GetPlacedFontCount(); ++n, advance()) {
      // A missing font cannot be sampled. It still moves the progress on, because advance() stands
      // in the loop's own step.
      if (used->IsNthPlacedFontMissing(n) == 1) continue;
      const PMString name = used->GetNthPlacedFontName(n);
      InterfacePtr<IPMFont> font(manager ? manager->QueryFont(name, 0, 0x40000000, 0.7, 0)
                                         : nullptr);
      if (!font || !families) break;
      // The list entry of a placed font carries the placed font's name where that of a text font
      // carries its family name.
      status = place(families->GetFontFamilyUID(font->GetFamilyName()), name, font->GetStyleName());
    }
  }
  // The page goes to the caller also after a failure, so that it can be deleted.
  if (samplePage) *samplePage = page.GetUID().Get();
  if (placedCount) *placedCount = placed;
  return status;
}

std::int16_t VORACheckDocumentFonts(const UIDRef& document, UIDRef* sample, std::int16_t err) {
  if (sample) *sample = UIDRef();
  // An earlier error passes through before the test's function is consulted, so a chain of steps
  // stops at its first failure.
  if (err != 0) return err;
  if (Override().check) return Override().check(document, sample, err);
  std::uint32_t page = 0;
  std::uint32_t placed = 0;
  const std::int16_t status = VORACheckDocumentFonts(document, &page, &placed);
  // Page 0 means that no page was added, and *sample then stays invalid. The page is answered
  // after a failed check as well.
  if (sample && page != 0) *sample = UIDRef(document.GetDataBase(), UID(page));
  return status;
}

void VORASaveEpsExportSettings() {
  if (Override().saveSettings) return Override().saveSettings();
  InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
  InterfacePtr<IEPSExportLimitPreference> limit(
      QuerySessionPreferences<IEPSExportLimitPreference>());
  // GetSetting takes the number counted from 1, unlike the values array in SetExportSettings.
  // Without the preferences 0 is kept.
  for (int i = 0; i < 4; ++i)
    Saved().values[i] = preferences ? preferences->GetSetting(kChangedSettings[i]) : 0;
  Saved().limit = limit ? limit->Get() : 0;
}

void VORARestoreEpsExportSettings() {
  if (Override().restoreSettings) return Override().restoreSettings();
  // Only the four settings go back; the null range leaves the page range alone.
  SetExportSettings(Saved().values, nullptr);
  Process(EPSExportUtils::NewSetLimitCmd(Saved().limit));
}

std::int16_t VORAExportFontSampleEps(const UIDRef& document, std::uint32_t samplePage,
                                     char** path) {
  if (path) *path = nullptr;
  // From here on the session's settings are changed, and no return below puts them back:
  // VORARestoreEpsExportSettings has to follow a failure as well as a success.
  std::int16_t status = Process(EPSExportUtils::NewSetLimitCmd(kSampleLimit));
  if (status != 0) return status;
  InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(document);
  const std::int32_t pageIndex = pages ? pages->GetPageIndex(UID(samplePage)) : -1;
  if (pageIndex < 0) return 1;
  // The plus sign makes this an absolute position in the document, whatever page numbers its
  // sections use: index 4 gives "+5".
  PMString range(("+" + std::to_string(pageIndex + 1)).c_str());
  // Keeps the range from being looked up as a key in the string tables.
  range.SetTranslatable(false);
  status = SetExportSettings(kSampleSettings, &range);
  if (status != 0) return status;

  IDFile file;
  status = VORAGetWorkFolder(file, kFontSampleFolder);
  if (status != 0) return status;
  FileUtils::AppendPath(&file, PMString(kFontSampleFile));
  InterfacePtr<ICommand> command(EPSExportUtils::NewExportCmd(file, document, 1));
  if (!command) return 1;
  InterfacePtr<IEPSExportUIOption> ui(command, IID_IEPSEXPORTUIOPTION);
  if (ui) ui->SetSuppressDialog(true);
  InterfacePtr<IExportSwitch> exportSwitch(QuerySessionPreferences<IExportSwitch>());
  InterfacePtr<IWarningService> warnings(QuerySessionPreferences<IWarningService>());
  // The switch is session-wide, so its present value is kept for after the export.
  const std::int32_t switchWas = exportSwitch ? exportSwitch->Get() : 0;
  if (exportSwitch) exportSwitch->Set(1);
  if (warnings) warnings->SetEnabled(false);
  status = Status(CmdUtils::ProcessCommand(command));
  // Put back before the status is looked at, so that a failed export does not leave the warnings
  // off or the switch changed.
  if (warnings) warnings->SetEnabled(true);
  if (exportSwitch) exportSwitch->Set(switchWas);
  if (status != 0) return status;
  // Without a path pointer the answer is 1 although the file has been written. Otherwise the
  // caller owns the block and disposes of it; -1 means that no block could be made.
  if (!path) return 1;
  *path = NewPathBlock(file.GetUtf8Path());
  return *path ? 0 : -1;
}

std::int16_t VORAExportFontSampleEps(const UIDRef& sample, std::string* path, std::int16_t err) {
  if (path) path->clear();
  if (err != 0) return err;
  if (Override().exportEps) return Override().exportEps(sample, path, err);
  IDataBase* database = sample.GetDataBase();
  if (!database) return 1;
  char* block = nullptr;
  // The database's root object is the document, so the page's reference alone is enough to find
  // it.
  const std::int16_t status = VORAExportFontSampleEps(UIDRef(database, database->GetRootUID()),
                                                      sample.GetUID().Get(), &block);
  // The text is copied into the string before the block is disposed of.
  if (status == 0 && path) *path = block;
  DisposePtr(block);
  return status;
}

std::int16_t ExtractPostScriptFonts(const std::string& path, const char* folder, void** fontList,
                                    std::uint32_t* fontCount, std::int16_t err) {
  if (err != 0) return err;
  if (Override().extractFonts)
    return Override().extractFonts(path, folder, fontList, fontCount, err);
  return err;
}

void SetFontCheckForTesting(FontCheckForTesting fonts) {
  // Replaces the whole set of functions at once, so steps left unset in the new set run their real
  // code again.
  Override() = std::move(fonts);
}
