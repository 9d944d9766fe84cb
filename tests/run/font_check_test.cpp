#include "run/font_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/memory.h"
#include "host/base/file_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/layout/eps_export.h"
#include "host/layout/fonts.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "platform/paths.h"
#include "run/work_folders.h"

namespace {

class FontCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { VORAClearFontCheckList(); }
  void TearDown() override { VORAClearFontCheckList(); }

  // A frame on the first page whose text uses the fonts, one word each.
  UIDRef AddText(const std::vector<std::pair<const char*, const char*>>& fonts) {
    std::u16string text;
    for (std::size_t i = 0; i < fonts.size(); ++i) text += u"word ";
    const UIDRef frame = doc_.AddTextFrame(PMRect(36, 36, 336, 336), text);
    for (std::size_t i = 0; i < fonts.size(); ++i)
      doc_.ApplyFont(doc_.StoryOf(frame), static_cast<TextIndex>(5 * i), 4, fonts[i].first,
                     fonts[i].second);
    return frame;
  }
  std::int32_t LayerCount() { return InstantiateUID<ILayerList>(doc_.Root())->GetCount(); }
  std::int32_t PageCount() { return InstantiateUID<IPageList>(doc_.Root())->GetPageCount(); }
  std::vector<std::string> Found() {
    std::vector<std::string> names;
    for (const FoundFont& font : FoundFontList())
      names.push_back(font.familyName.GetUtf8String() + "/" + font.styleName.GetUtf8String());
    return names;
  }
  const std::vector<host::CommandRecord>& Log() { return test_.session().Commands().CommandLog(); }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
};

TEST_F(FontCheckTest, ADocumentWithoutFontsPlacesNothingAndAddsNoLayerOrPage) {
  doc_.AddTextFrame(PMRect(36, 36, 336, 336), u"plain");
  std::uint32_t page = 7;
  std::uint32_t placed = 7;
  EXPECT_EQ(VORACheckDocumentFonts(doc_.Root(), &page, &placed), 0);
  EXPECT_EQ(page, 0u);
  EXPECT_EQ(placed, 0u);
  EXPECT_EQ(LayerCount(), 2);
  EXPECT_EQ(PageCount(), 1);
  UIDRef sample = doc_.Root();
  EXPECT_EQ(VORACheckDocumentFonts(doc_.Root(), &sample, 0), 0);
  EXPECT_FALSE(sample.IsValid());
}

TEST_F(FontCheckTest, EachFontIsTypedOnceOnASamplePageOfItsOwnLayer) {
  AddText({{"Helvetica", "Bold"}, {"Times", "Roman"}, {"Helvetica", "Bold"}, {"Futura", ""}});
  std::uint32_t page = 0;
  std::uint32_t placed = 0;
  ASSERT_EQ(VORACheckDocumentFonts(doc_.Root(), &page, &placed), 0);
  EXPECT_EQ(placed, 3u);
  EXPECT_EQ(Found(), (std::vector<std::string>{"Helvetica/Bold", "Times/Roman", "Futura/Regular"}));

  // The layer last, the page after the first, as large.
  InterfacePtr<ILayerList> layers = InstantiateUID<ILayerList>(doc_.Root());
  ASSERT_EQ(layers->GetCount(), 3);
  InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(2));
  EXPECT_EQ(layer->GetName(), PMString("RA_Font_Layer"));
  ASSERT_EQ(PageCount(), 2);
  IDataBase* db = doc_.database();
  const UIDRef samplePage(db, UID(page));
  EXPECT_EQ(InstantiateUID<IPageList>(doc_.Root())->GetPageIndex(samplePage.GetUID()), 1);
  EXPECT_EQ(InstantiateUID<IGeometry>(samplePage)->GetPathBoundingBox(),
            InstantiateUID<IGeometry>(doc_.Page())->GetPathBoundingBox());

  // One frame on the page, 144 points square at its origin, on the new layer.
  const UIDRef spread(db, PageItemUtils::GetSpreadUID(samplePage));
  UIDList items(db);
  InstantiateUID<ISpread>(spread)->GetItemsOnPage(1, &items);
  ASSERT_EQ(items.Length(), 1);
  const UIDRef frame = items.GetRef(0);
  InterfacePtr<ISpreadLayer> spreadLayer =
      InstantiateUID<ISpreadLayer>(UIDRef(db, PageItemUtils::GetSpreadLayerUID(frame)));
  EXPECT_EQ(spreadLayer->GetDocumentLayerUID(), layer->GetUID());
  const PMMatrix toPage = PageItemUtils::GetInnerToSpreadMatrix(frame).Concat(
      PageItemUtils::GetInnerToSpreadMatrix(samplePage).Inverse());
  EXPECT_EQ(InstantiateUID<IGeometry>(frame)->GetPathBoundingBox(toPage), PMRect(0, 0, 144, 144));

  // "i " per font, one point high, in its family and style.
  const UIDRef story = doc_.StoryOf(frame);
  InterfacePtr<ITextModel> text = InstantiateUID<ITextModel>(story);
  EXPECT_EQ(std::u16string(text->GetText()), u"i i i \r");
  InterfacePtr<IAttributeStrand> runs(
      static_cast<IAttributeStrand*>(text->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  InterfacePtr<IDocFontMgr> families =
      InstantiateUID<IDocFontMgr>(InstantiateUID<IDocument>(doc_.Root())->GetDocWorkSpace());
  for (std::int32_t n = 0; n < 3; ++n) {
    TextIndex start = 0;
    std::int32_t length = 0;
    AttributeBossList overrides;
    ASSERT_TRUE(runs->GetRun(2 * n, &start, &length, nullptr, &overrides));
    EXPECT_EQ(start, 2 * n);
    EXPECT_EQ(length, 2);
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        overrides.QueryByClassID(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
    InterfacePtr<ITextAttrUID> family(static_cast<ITextAttrUID*>(
        overrides.QueryByClassID(kTextAttrFontUIDBoss, IID_ITEXTATTRUID)));
    InterfacePtr<ITextAttrFontStyle> style(static_cast<ITextAttrFontStyle*>(
        overrides.QueryByClassID(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
    ASSERT_TRUE(size && family && style);
    EXPECT_EQ(size->GetRealNumber(), PMReal(1.0));
    EXPECT_EQ(family->GetUIDData().Get(), FoundFontList()[n].familyUID);
    EXPECT_EQ(style->GetFontStyle(), FoundFontList()[n].styleName);
  }

  // A second check without emptying the list places nothing again and adds no page.
  std::uint32_t again = 1;
  EXPECT_EQ(VORACheckDocumentFonts(doc_.Root(), &page, &again), 0);
  EXPECT_EQ(again, 0u);
  EXPECT_EQ(page, 0u);
  EXPECT_EQ(PageCount(), 2);
}

TEST_F(FontCheckTest, AGraphicsFontIsPlacedUnderItsOwnNameAndOneTheHostLacksIsPassedOver) {
  AddText({{"Helvetica", "Bold"}});
  const UIDRef eps = doc_.AddFrame(PMRect(400, 400, 450, 450));
  // The same family and style under a second name (placed again), a font the host lacks
  // (passed over), a full name.
  doc_.AddPlacedFonts(&eps, {"Helvetica-Bold", "Garamond", "Times Bold"});
  std::uint32_t page = 0;
  std::uint32_t placed = 0;
  ASSERT_EQ(VORACheckDocumentFonts(doc_.Root(), &page, &placed), 0);
  EXPECT_EQ(Found(),
            (std::vector<std::string>{"Helvetica/Bold", "Helvetica-Bold/Bold", "Times Bold/Bold"}));
  EXPECT_EQ(placed, 3u);
  EXPECT_EQ(FoundFontList()[0].familyUID, FoundFontList()[1].familyUID);
}

TEST_F(FontCheckTest, TheSampleExportsOneResourcePerInstalledFontAndTheSettingsComeBack) {
  AddText({{"Helvetica", "Bold"}, {"Futura", ""}, {"Courier", "Regular"}});
  InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
  InterfacePtr<IEPSExportLimitPreference> limit(
      QuerySessionPreferences<IEPSExportLimitPreference>());
  EPSExportSettings before = preferences->Get();
  for (std::int32_t n = 0; n < kEPSExportSettingCount; ++n) before.values[n] = 100 + n;
  before.pageRange = PMString("+1");
  InterfacePtr<ICommand> set(EPSExportUtils::NewSetPreferencesCmd(before));
  ASSERT_EQ(CmdUtils::ProcessCommand(set), kSuccess);
  InterfacePtr<ICommand> setLimit(EPSExportUtils::NewSetLimitCmd(12));
  ASSERT_EQ(CmdUtils::ProcessCommand(setLimit), kSuccess);

  UIDRef sample;
  ASSERT_EQ(VORACheckDocumentFonts(doc_.Root(), &sample, 0), 0);
  ASSERT_TRUE(sample.IsValid());
  VORASaveEpsExportSettings();
  const std::size_t logStart = Log().size();
  std::string path;
  ASSERT_EQ(VORAExportFontSampleEps(sample, &path, 0), 0);
  EXPECT_EQ(preferences->GetSetting(17), 27);
  EXPECT_EQ(preferences->GetSetting(4), 4);
  EXPECT_EQ(preferences->GetSetting(14), 16);
  EXPECT_EQ(preferences->GetSetting(7), 9);
  EXPECT_EQ(preferences->GetPageRange(), PMString("+2"));
  EXPECT_EQ(limit->Get(), 999999);
  VORARestoreEpsExportSettings();

  // The file in the work folder: one resource for each installed font of the sample.
  IDFile folder;
  ASSERT_EQ(VORAGetWorkFolder(folder, "TempFiles"), 0);
  EXPECT_EQ(path, folder.GetUtf8Path() + "\\RAfontbox.eps");
  std::string eps;
  ASSERT_TRUE(FileUtils::ReadWholeFile(path, eps));
  std::vector<std::string> resources;
  for (std::size_t at = eps.find("%%BeginResource: font "); at != std::string::npos;
       at = eps.find("%%BeginResource: font ", at + 1))
    resources.push_back(eps.substr(at + 22, eps.find('\n', at) - at - 22));
  EXPECT_EQ(resources, (std::vector<std::string>{"Helvetica-Bold", "Courier"}));
  EXPECT_NE(eps.find("(i i i \\015) show"), std::string::npos);

  // The settings as they were, the others untouched; the commands in their order.
  EXPECT_EQ(preferences->Get().values, before.values);
  EXPECT_EQ(limit->Get(), 12);
  std::vector<ClassID> classes;
  for (std::size_t i = logStart; i < Log().size(); ++i) classes.push_back(Log()[i].commandClass);
  EXPECT_EQ(classes, (std::vector<ClassID>{kSetEPSExportLimitCmdBoss, kSetEPSExportPrefsCmdBoss,
                                           kEPSExportCmdBoss, kSetEPSExportPrefsCmdBoss,
                                           kSetEPSExportLimitCmdBoss}));
  InterfacePtr<IEPSExportUIOption> ui(Log()[logStart + 2].command, IID_IEPSEXPORTUIOPTION);
  EXPECT_TRUE(ui->GetSuppressDialog());
  InterfacePtr<IWarningService> warnings(QuerySessionPreferences<IWarningService>());
  EXPECT_TRUE(warnings->IsEnabled());
  InterfacePtr<IExportSwitch> exportSwitch(QuerySessionPreferences<IExportSwitch>());
  EXPECT_EQ(exportSwitch->Get(), 0);

  // A failed export is answered; no path is given.
  test_.session().Commands().SetCommandFailure(kEPSExportCmdBoss, kFailure);
  EXPECT_NE(VORAExportFontSampleEps(sample, &path, 0), 0);
  EXPECT_TRUE(path.empty());
  test_.session().Commands().ClearCommandFailures();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(FontCheckTest, AnExistingSampleLayerIsReusedAndALayerThatCannotBeMadeEndsTheCheck) {
  AddText({{"Times", "Bold"}});
  const std::int32_t existing = doc_.AddLayer(PMString("RA_Font_Layer"));
  UIDRef layer;
  EXPECT_EQ(VORACreateLayer(doc_.Root(), PMString("RA_Font_Layer"), &layer), 1);
  InterfacePtr<IDocumentLayer> data(
      InstantiateUID<ILayerList>(doc_.Root())->QueryLayer(existing + 1));
  EXPECT_EQ(layer.GetUID(), data->GetUID());
  EXPECT_EQ(VORACreateLayer(doc_.Root(), PMString("ra_font_layer"), &layer), 0);
  EXPECT_EQ(LayerCount(), 4);

  std::uint32_t page = 0;
  std::uint32_t placed = 0;
  ASSERT_EQ(VORACheckDocumentFonts(doc_.Root(), &page, &placed), 0);
  EXPECT_EQ(placed, 1u);
  EXPECT_EQ(LayerCount(), 4);
  UIDList items(doc_.database());
  IDataBase* db = doc_.database();
  const UIDRef spread(db, PageItemUtils::GetSpreadUID(UIDRef(db, UID(page))));
  InstantiateUID<ISpread>(spread)->GetItemsOnPage(1, &items);
  ASSERT_EQ(items.Length(), 1);
  EXPECT_EQ(
      InstantiateUID<ISpreadLayer>(UIDRef(db, PageItemUtils::GetSpreadLayerUID(items.GetRef(0))))
          ->GetDocumentLayerUID(),
      data->GetUID());

  // Without the layer command no page is added and the check ends with 1.
  VORAClearFontCheckList();
  host::testing::DocumentBuilder other(1);
  const UIDRef frame = other.AddTextFrame(PMRect(36, 36, 336, 336), u"word");
  other.ApplyFont(other.StoryOf(frame), 0, 4, "Courier", "Bold");
  test_.session().SetCreateObjectFails(kNewLayerCmdBoss, true);
  EXPECT_EQ(VORACheckDocumentFonts(other.Root(), &page, &placed), 1);
  test_.session().SetCreateObjectFails(kNewLayerCmdBoss, false);
  EXPECT_EQ(placed, 0u);
  EXPECT_EQ(page, 0u);
  EXPECT_EQ(InstantiateUID<IPageList>(other.Root())->GetPageCount(), 1);
}

TEST_F(FontCheckTest, CleaningAWorkFolderRemovesItsFilesAndFoldersButNeverFollowsALink) {
  namespace fs = std::filesystem;
  char* block = nullptr;
  ASSERT_EQ(VORAGetWorkFolderPath("TempFiles", &block), 0);
  const std::string windows(block);
  EXPECT_EQ(GetPtrSize(block), windows.size() + 1);
  DisposePtr(block);
  std::string native;
  ASSERT_TRUE(platform::ToNativePath(windows, native));
  const fs::path folder(native);
  const fs::path outside = folder.parent_path() / "Outside";
  fs::create_directories(outside / "kept");
  std::ofstream(outside / "kept.txt") << "kept";
  const auto fill = [&] {
    fs::create_directories(folder / "sub" / "deeper");
    std::ofstream(folder / "a.eps") << "a";
    std::ofstream(folder / "sub" / "b.pfa") << "b";
    fs::create_symlink(outside / "kept.txt", folder / "file-link");
    fs::create_directory_symlink(outside / "kept", folder / "folder-link");
  };
  struct Case {
    const char* what;
    std::uint8_t whole;
    std::uint8_t subfolders;
    bool folderKept;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"files and subfolders", 0, 1, true, {}},
      {"files only", 0, 0, true, {"sub"}},
      {"the whole folder", 1, 0, false, {}},
  };
  for (const Case& c : cases) {
    fill();
    EXPECT_EQ(VORACleanFolder(IDFile::FromUtf8(windows), c.whole, c.subfolders), 0) << c.what;
    EXPECT_EQ(fs::exists(folder), c.folderKept) << c.what;
    std::vector<std::string> left;
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_TRUE(fs::exists(outside / "kept.txt")) << c.what;
    EXPECT_TRUE(fs::is_directory(outside / "kept")) << c.what;
    fs::remove_all(folder);
  }
  // The work folder's clean-up keeps the folder.
  fill();
  EXPECT_EQ(VORACleanWorkFolder("TempFiles"), 0);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::exists(outside / "kept.txt"));
}

}  // namespace
