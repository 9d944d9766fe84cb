/*
 * Checks how outside files become page content, from raw bytes up to a saved and reread document.
 * The PlacedFileTest cases hand bytes straight to the readers and need no session. The
 * PlacementTest cases mostly write a file, run the import command, which leaves the new item in
 * the document's place gun, and then run the place command, which takes the item from the gun into
 * a frame. They work on one session, document and frame held by the fixture, so an expected
 * command failure is followed by ClearError before more commands run.
 */
#include "host/layout/placement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/frames.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/layout/links.h"
#include "host/layout/placed_file.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/files.h"

namespace {

using host::placement::PlacedKind;
using namespace host::testing;

// The reader gets no file name, so the kind can come from the bytes alone. An image's size in
// points is its pixels times 72 over its resolution; text is expected to have the size of a
// default PMRect.
TEST(PlacedFileTest, TheImporterGoesByContent) {
  struct Case {
    const char* name;
    std::string bytes;
    PlacedKind kind;
    PMRect bounds;
  };
  // 5,669 pixels a metre are about 143.99 dpi, so 200 pixels give 200 * 72 / 143.99 = 100.005
  // points. 100 dots a centimetre are 254 dpi, so 254 pixels give 72 points, and 36 dpi doubles
  // the pixel counts. The BMP height of -8 counts as 8, and the EPS box from (10, 20) to (110, 70)
  // gives 100 by 50.
  const Case cases[] = {
      // 5,669 pixels a metre (144 dpi) nearly halve the pixels; a file without a resolution counts
      // 72 dpi.
      {"PNG at 144 dpi", PngBytes(200, 100, 2, 5669), PlacedKind::kImage,
       PMRect(0, 0, 100.0051, 50.0026)},
      {"PNG without pHYs", PngBytes(30, 40, 6), PlacedKind::kImage, PMRect(0, 0, 30, 40)},
      {"JPEG at 300 dpi", JpegBytes(600, 300, 1, 300, 300), PlacedKind::kImage,
       PMRect(0, 0, 144, 72)},
      {"JPEG in dots per cm", JpegBytes(254, 254, 2, 100, 100), PlacedKind::kImage,
       PMRect(0, 0, 72, 72)},
      {"JPEG aspect only", JpegBytes(72, 36, 0, 1, 1), PlacedKind::kImage, PMRect(0, 0, 72, 36)},
      {"GIF", GifBytes(10, 20), PlacedKind::kImage, PMRect(0, 0, 10, 20)},
      {"TIFF little-endian 36 dpi", TiffBytes(false, 36, 72, 36), PlacedKind::kImage,
       PMRect(0, 0, 72, 144)},
      {"TIFF big-endian without resolution", TiffBytes(true, 50, 60), PlacedKind::kImage,
       PMRect(0, 0, 50, 60)},
      {"BMP", BmpBytes(16, -8), PlacedKind::kImage, PMRect(0, 0, 16, 8)},
      {"EPS", EpsText(PMRect(10, 20, 110, 70), {"Helvetica"}), PlacedKind::kEPS,
       PMRect(0, 0, 100, 50)},
      {"PDF", PdfBytes({PdfPage(PMRect(0, 0, 200, 100))}), PlacedKind::kPDF,
       PMRect(0, 0, 200, 100)},
      {"UTF-8 text",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n",
       PlacedKind::kText, PMRect()},
      {"Windows-1252 text", "caf\xE9", PlacedKind::kText, PMRect()},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto placed = host::placement::ReadPlacedBytes(c.bytes, 1, error);
    // The assertion stops the test here, because the checks below dereference the result.
    ASSERT_TRUE(placed) << c.name << ": " << error;
    EXPECT_EQ(placed->kind, c.kind) << c.name;
    // Only width and height are compared, not the origin. The tolerance covers sizes such as
    // 100.0051 that come from a rounded resolution.
    EXPECT_NEAR(placed->bounds.Width().Value(), c.bounds.Width().Value(), 1e-3) << c.name;
    EXPECT_NEAR(placed->bounds.Height().Value(), c.bounds.Height().Value(), 1e-3) << c.name;
  }
  std::string error;
  // The literal is split before the "e" because a hex escape takes in as many hex digits as
  // follow: "\x9Fe" would be read as one escape.
  EXPECT_EQ(host::placement::ReadPlacedBytes("Gr\xC3\xBC\xC3\x9F"
                                             "e",
                                             1, error)
                ->text,
            u"Gr\u00FC\u00DFe");
  // A lone E9 byte is not valid UTF-8, so these bytes are read as Windows-1252. CR LF and a single
  // LF each become one CR in the text.
  EXPECT_EQ(host::placement::ReadPlacedBytes("caf\xE9\r\nau lait\n", 1, error)->text,
            u"caf\u00E9\rau lait\r");
}

// A file that cannot be placed gives no result and must leave a reason in the error string, since
// the import command's users have only that text to go by.
TEST(PlacedFileTest, EmptyUnknownAndDamagedFilesFail) {
  std::string png = PngBytes(10, 10);
  // The strings that hold a NUL or bare marker bytes are given with their length. Without it
  // "text\0more" would end at the NUL and be read as the plain text "text". The cut PNG keeps its
  // 8 signature bytes and 4 more, too few for a header with a size.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a NUL byte", std::string("text\0more", 9)},
      {"PNG signature only", png.substr(0, 12)},
      {"PNG of no pixels", PngBytes(0, 10)},
      {"JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4)},
      {"EPS without a bounding box", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n"},
      {"EPS with a box of no area", EpsText(PMRect(10, 10, 10, 50))},
      {"not a PDF", "%PDF-1.4\nthis is no PDF at all\n"},
      {"a PDF without a page tree", PdfBytes({PdfPage(PMRect(0, 0, 10, 10))}, false)},
      {"a PDF without pages", PdfBytes({})},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(host::placement::ReadPlacedBytes(c.bytes, 1, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// Page numbers count from 1 and the stored index from 0. A number outside 1 to 3 falls back to the
// first page, so 4 and 0 both give index 0.
TEST(PlacedFileTest, APdfPlacesThePageAskedForOrItsFirstWithCropBoxAndFonts) {
  const std::string pdf =
      PdfBytes({PdfPage(PMRect(0, 0, 100, 50), true, {"Helvetica"}),
                PdfPage(PMRect(10, 10, 60, 40), true, {"Times-Roman", "Courier"}),
                PdfPage(PMRect(0, 0, 300, 200), false)});
  struct Case {
    std::int32_t asked;
    std::int32_t index;
    PMRect crop;
  };
  for (const Case& c : {Case{2, 1, PMRect(10, 10, 60, 40)}, Case{3, 2, PMRect(0, 0, 300, 200)},
                        Case{4, 0, PMRect(0, 0, 100, 50)}, Case{0, 0, PMRect(0, 0, 100, 50)}}) {
    std::string error;
    const auto placed = host::placement::ReadPlacedBytes(pdf, c.asked, error);
    ASSERT_TRUE(placed) << error;
    EXPECT_EQ(placed->pageIndex, c.index) << c.asked;
    EXPECT_EQ(placed->pageCount, 3);
    // The crop box stays in the page's own coordinates, while the bounds start at the origin: page
    // 2 has the crop (10, 10, 60, 40) and the bounds (0, 0, 50, 30).
    EXPECT_EQ(placed->cropBox, c.crop) << c.asked;
    EXPECT_EQ(placed->bounds, PMRect(0, 0, c.crop.Width(), c.crop.Height()));
  }
  std::string error;
  // The fonts are those of the chosen page, so the Helvetica of page 1 is not in the list for page
  // 2.
  EXPECT_EQ(host::placement::ReadPlacedBytes(pdf, 2, error)->fonts,
            (std::vector<std::string>{"Times-Roman", "Courier"}));
  EXPECT_EQ(host::placement::ReadEPSHeader(EpsText(PMRect(0, 0, 5, 5), {"A", "B"}))->fonts,
            (std::vector<std::string>{"A", "B"}));
}

// Font names come from the comments of the header, or of the trailer when the header says (atend).
// A "%%+" line continues the comment before it, and so counts only after a font comment.
TEST(PlacedFileTest, AnEpsNamesTheFontsOfItsDscFontComments) {
  struct Case {
    const char* name;
    std::string comments;  // after "%!PS-Adobe-3.0 EPSF-3.0" and a bounding box
    std::vector<std::string> fonts;
  };
  // In the resource case the procset is passed over, the CR before the line feed is no part of the
  // name, and the second "A" is dropped: "A", then "B A", gives A and B in the order they first
  // appear. The line "showpage" ends the header, so the B and C after it are not taken.
  const Case cases[] = {
      {"fonts continued", "%%DocumentFonts: A B\n%%+ C\n%%EndComments\n", {"A", "B", "C"}},
      {"needed resources continued",
       "%%DocumentNeededResources: procset P 1 0\n%%+ font A\r\n%%+ font B A\n",
       {"A", "B"}},
      {"a continuation of no font comment", "%%Title: x\n%%+ font A\n", {}},
      {"deferred to the trailer",
       "%%DocumentFonts: (atend)\n%%EndComments\nshowpage\n%%Trailer\n"
       "%%DocumentFonts: T\n%%+ U\n",
       {"T", "U"}},
      {"no trailer", "%%DocumentNeededResources: (atend)\n%%EndComments\n", {}},
      {"the comments end at the first line of code",
       "%%DocumentFonts: A\nshowpage\n%%+ B\n%%DocumentFonts: C\n",
       {"A"}},
      {"a font comment cut at the file's end", "%%DocumentFonts: A", {"A"}},
  };
  for (const Case& c : cases) {
    // The bounding box is put in front because a header without one is refused, which would hide
    // what the font comments do.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n" + c.comments;
    const auto header = host::placement::ReadEPSHeader(eps);
    ASSERT_TRUE(header) << c.name;
    EXPECT_EQ(header->fonts, c.fonts) << c.name;
  }
}

// Gives each test a fresh session with a one-page document and an empty frame, and wraps the
// import and place commands so that a test reads as a series of files and results.
class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(100, 100, 300, 200));
    doc_.Clean();
  }

  // Writes into the session's user folder and returns the same file as a path on drive C:, which
  // is how the host code sees that folder. Binary mode keeps the bytes as given, and the temporary
  // stream closes at the end of its statement, so the file is complete before the path is used.
  IDFile Write(const char* name, const std::string& bytes) {
    std::ofstream(test_.userFolder() + "/" + name, std::ios::binary) << bytes;
    return IDFile::FromUtf8(std::string("C:\\") + name);
  }
  // A failed conversion is recorded as a test failure but does not stop the caller, which goes on
  // with whatever the string holds.
  PMString URI(const IDFile& file) {
    PMString uri;
    EXPECT_TRUE(Utils<IURIUtils>()->IDFileToURI(file, uri));
    return uri;
  }
  // The import command's answer; its item in `item`.
  ErrorCode Import(const IDFile& file, UID* item = nullptr) {
    InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportFileCmdBoss));
    InterfacePtr<IImportFileCmdData> data(import, IID_IIMPORTFILECMDDATA);
    // The 7 and 8 are arbitrary marks: the first import test reads them back from the item as
    // option 1 and option 2.
    data->Set(doc_.database(), URI(file), kSuppressUI, 7, 8, 9, 0);
    const ErrorCode result = CmdUtils::ProcessCommand(import);
    // The reason is copied out of the command's data after it has run, because the command is
    // released when this method returns. Each import overwrites the previous reason.
    lastFailure_ = data->GetFailure();
    // A failed import may leave the item list empty, so the first entry is read only when there is
    // one; otherwise the caller gets kInvalidUID.
    if (item) *item = import->GetItemList().IsEmpty() ? kInvalidUID : import->GetItemList().At(0);
    return result;
  }
  // Puts an item into a frame and reports what the frame then holds. For a picture that is the
  // item itself, for a story it is the frame's multi-column item. With a nonzero keep, a frame
  // that already has content refuses the new item.
  ErrorCode PlaceInto(const UIDRef& frame, UID item, UID* content = nullptr,
                      std::int16_t keep = 0) {
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceIntoFrameCmdBoss));
    InterfacePtr<IPlaceIntoFrameCmdData> data(place, IID_IPLACEINTOFRAMECMDDATA);
    data->Set(doc_.database(), frame.GetUID(), item, keep);
    const ErrorCode result = CmdUtils::ProcessCommand(place);
    if (content)
      *content = place->GetItemList().IsEmpty() ? kInvalidUID : place->GetItemList().At(0);
    return result;
  }
  InterfacePtr<IPlaceGun> Gun() { return PlacementUtils::QueryPlaceGun(doc_.database()); }
  // Sets the session's global error code back to kSuccess after a failure the test expected, so
  // that the next command does not start under the old error.
  void ClearError() { test_.session().Commands().SetGlobalErrorCode(kSuccess); }

  // Members are constructed in this order and destroyed in reverse, so the session exists before
  // the document and outlives it. Keep it first.
  TestSession test_;
  DocumentBuilder doc_;
  UIDRef frame_;
  std::string lastFailure_;
};

TEST_F(PlacementTest, AnImageIsImportedIntoTheGunAndPlacedAtTheFramesLeftTop) {
  const IDFile file = Write("a.png", PngBytes(200, 100, 2, 5669));
  UID item;
  ASSERT_EQ(Import(file, &item), kSuccess) << lastFailure_;
  EXPECT_EQ(Gun()->GetItemUID(), item);
  const UIDRef ref = doc_.Ref(item);
  EXPECT_EQ(doc_.database()->GetClass(item), kContentItemBoss);
  // The image data keeps the width in pixels, 200; the item's geometry, checked after placing, is
  // in points.
  EXPECT_EQ(InstantiateUID<IImageData>(ref)->Get().width, 200u);
  EXPECT_EQ(InstantiateUID<IImageAttributes>(ref)->GetTag(kImageChannelCountTag), 3);
  EXPECT_EQ(InstantiateUID<IImportOptions>(ref)->GetOption1(), 7);
  EXPECT_EQ(InstantiateUID<IImportOptions>(ref)->GetOption2(), 8);
  EXPECT_EQ(InstantiateUID<IGraphicData>(ref)->GetFile(), file);
  UIDList links;
  InterfacePtr<ILinkManager>(doc_.document(), IID_ILINKMANAGER)->QueryLinksByObjectUID(item, links);
  EXPECT_EQ(links.Length(), 1);

  UID content;
  ASSERT_EQ(PlaceInto(frame_, item, &content), kSuccess);
  EXPECT_EQ(content, item);
  // Placing empties the gun, because the item now belongs to the frame.
  EXPECT_FALSE(Gun()->IsLoaded());
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildren(), std::vector<UID>{item});
  // The item's box is taken through its inner-to-parent matrix, which brings it into the frame's
  // inner coordinates. Only there can its left top be compared with that of the frame's own box.
  const PMRect inFrame = InstantiateUID<IGeometry>(ref)->GetPathBoundingBox(
      InstantiateUID<ITransform>(ref)->GetInnerToParentMatrix());
  EXPECT_EQ(inFrame.LeftTop(), InstantiateUID<IGeometry>(frame_)->GetPathBoundingBox().LeftTop());
  EXPECT_NEAR(inFrame.Width().Value(), 100.0051, 1e-3);

  // A second picture takes the place of the first, whose link goes with it.
  UID second;
  ASSERT_EQ(Import(Write("b.gif", GifBytes(5, 5)), &second), kSuccess);
  ASSERT_EQ(PlaceInto(frame_, second), kSuccess);
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildren(), std::vector<UID>{second});
  // A UID whose object is gone has the class kInvalidClass, so this shows that the replaced
  // picture was deleted and not just detached.
  EXPECT_EQ(doc_.database()->GetClass(item), kInvalidClass);
  EXPECT_EQ(InterfacePtr<ILinkManager>(doc_.document(), IID_ILINKMANAGER)->GetLinkCount(), 1);

  // Undo brings back the first picture, then the empty frame.
  ASSERT_TRUE(doc_.database()->Undo());
  ASSERT_TRUE(doc_.database()->Undo());
  // The two undos take back the placing and the import of the second picture, one step each. The
  // placing of the first is not undone, so it is the frame's child again under its old UID.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildren(), std::vector<UID>{item});
}

TEST_F(PlacementTest, AFileThatCannotBePlacedFailsAndLeavesTheGunAsItWas) {
  UID item;
  ASSERT_EQ(Import(Write("a.png", PngBytes(10, 10)), &item), kSuccess);
  // The three names stand for a file without bytes, a file that only starts like a PDF, and a path
  // where nothing was written.
  for (const char* name : {"empty.png", "damaged.pdf", "missing.png"}) {
    // The name is made a std::string for the comparison, since == on two const char pointers would
    // compare addresses.
    const IDFile file = std::string(name) == "missing.png" ? IDFile::FromUtf8("C:\\missing.png")
                        : std::string(name) == "empty.png" ? Write(name, "")
                                                           : Write(name, "%PDF-1.4 no\n");
    EXPECT_EQ(Import(file), kFailure) << name;
    EXPECT_FALSE(lastFailure_.empty()) << name;
    ClearError();
    // Checked in each round, so a failure that empties or replaces the gun shows up under the file
    // that caused it.
    EXPECT_EQ(Gun()->GetItemUID(), item) << name;
  }
  // A new import replaces the item the gun held.
  UID next;
  ASSERT_EQ(Import(Write("b.bmp", BmpBytes(4, 4)), &next), kSuccess);
  EXPECT_EQ(Gun()->GetItemUID(), next);
  // The item the gun held was in no frame, so the new import deletes it instead of leaving it
  // unreachable in the document.
  EXPECT_EQ(doc_.database()->GetClass(item), kInvalidClass);

  InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
  // The command gets the gun's item in its list and the document's root in its UID data. It
  // deletes the item as well as emptying the gun.
  clear->SetItemList(UIDList(doc_.database(), next));
  InterfacePtr<IUIDData>(clear, IID_IUIDDATA)->Set(doc_.Root());
  ASSERT_EQ(CmdUtils::ProcessCommand(clear), kSuccess);
  EXPECT_FALSE(Gun()->IsLoaded());
  EXPECT_EQ(doc_.database()->GetClass(next), kInvalidClass);
  // An empty gun has nothing to clear.
  EXPECT_EQ(CmdUtils::ProcessCommand(clear), kFailure);
}

TEST_F(PlacementTest, APdfPageBeyondTheCountPlacesTheFirstWithItsPageData) {
  const IDFile file =
      Write("two.pdf", PdfBytes({PdfPage(PMRect(0, 0, 100, 50), true, {"Helvetica"}),
                                 PdfPage(PMRect(0, 0, 80, 40))}));
  // The page number is a session preference and not part of the import command, so it is set
  // before each import and holds until it is changed.
  InterfacePtr<IPDFPlacePreferences> preferences(QuerySessionPreferences<IPDFPlacePreferences>());
  ASSERT_TRUE(preferences);
  EXPECT_EQ(preferences->GetPageNumber(), 1);
  // With two pages, page 2 gives index 1, and page 3 is beyond the count and gives index 0.
  for (const auto& [asked, index] : {std::pair{2, 1}, std::pair{3, 0}}) {
    preferences->SetPageNumber(asked);
    UID item;
    ASSERT_EQ(Import(file, &item), kSuccess) << lastFailure_;
    EXPECT_EQ(doc_.database()->GetClass(item), kPlacedPDFItemBoss);
    InterfacePtr<IPlacedPDFData> page = InstantiateUID<IPlacedPDFData>(doc_.Ref(item));
    EXPECT_EQ(page->GetPageIndex(), index) << asked;
    EXPECT_EQ(page->GetPageCount(), 2);
    ASSERT_EQ(PlaceInto(frame_, item), kSuccess);
  }
  // The second round replaced the item of the first, so the frame now holds the first page, which
  // has the Helvetica font and the 100 by 50 crop box.
  const UID placed = InstantiateUID<IHierarchy>(frame_)->GetChildUID(0);
  InterfacePtr<IPlacedFontList> fonts = InstantiateUID<IPlacedFontList>(doc_.Ref(placed));
  ASSERT_EQ(fonts->GetFontCount(), 1);
  EXPECT_EQ(fonts->GetNthFontName(0), PMString("Helvetica"));
  EXPECT_EQ(InstantiateUID<IPlacedPDFData>(doc_.Ref(placed))->GetCropBox(), PMRect(0, 0, 100, 50));
  // The log holds the numbers as they were asked for, in order, even the 3 that led to the first
  // page.
  EXPECT_EQ(preferences->GetSettingLog(), (std::vector<std::string>{"page 2", "page 3"}));
}

TEST_F(PlacementTest, ADocumentFilePlacesAPageAndATextFileMakesATextFrame) {
  DocumentBuilder placedDoc(2);
  host::DocumentList& docs = test_.session().Documents();
  const IDFile docFile = IDFile::FromUtf8("C:\\placed.indd");
  // The document has to be saved first, because the import reads it from its file and not from the
  // open document.
  ASSERT_EQ(docs.SaveDocumentAs(placedDoc.document(), docFile), kSuccess) << docs.LastError();
  InterfacePtr<IPDFPlacePreferences>(QuerySessionPreferences<IPDFPlacePreferences>())
      ->SetPageNumber(5);
  UID page;
  ASSERT_EQ(Import(docFile, &page), kSuccess) << lastFailure_;
  InterfacePtr<IPlacedPDFData> pageData = InstantiateUID<IPlacedPDFData>(doc_.Ref(page));
  // A page of a document file obeys the same preference and fallback as a PDF page: 5 is beyond
  // the two pages, so index 0 is placed.
  EXPECT_EQ(pageData->GetPageIndex(), 0);
  EXPECT_EQ(pageData->GetPageCount(), 2);

  UID story;
  ASSERT_EQ(Import(Write("note.txt", "Hello\r"), &story), kSuccess) << lastFailure_;
  EXPECT_EQ(doc_.database()->GetClass(story), kTextStoryBoss);
  UID content;
  ASSERT_EQ(PlaceInto(frame_, story, &content), kSuccess);
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(frame_));
  // The frame's content is its multi-column item; the story is reached through the frame and keeps
  // the UID the import gave it.
  EXPECT_EQ(content, TextFrameUtils::GetMultiColumnItem(frame_).GetUID());
  EXPECT_EQ(doc_.StoryOf(frame_).GetUID(), story);
  // A frame that keeps its content refuses the next item.
  UID picture;
  ASSERT_EQ(Import(Write("c.gif", GifBytes(2, 2)), &picture), kSuccess);
  EXPECT_EQ(PlaceInto(frame_, picture, nullptr, 1), kFailure);
  ClearError();
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(frame_));
}

TEST_F(PlacementTest, PlacedContentAndTheGunAreSavedWithTheDocument) {
  // One item is placed and the other is left in the gun, so that one save covers both places an
  // imported item can be.
  UID item, loaded;
  ASSERT_EQ(Import(Write("a.eps", EpsText(PMRect(0, 0, 50, 20), {"Courier"})), &item), kSuccess);
  ASSERT_EQ(PlaceInto(frame_, item), kSuccess);
  ASSERT_EQ(Import(Write("b.jpg", JpegBytes(10, 10)), &loaded), kSuccess);
  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc_.document()->GetDocumentDataBase(), text, error))
      << error;
  std::unique_ptr<host::Database> read = host::ReadDocumentJson(text, "again", error);
  ASSERT_TRUE(read) << error;
  // The reread database is a separate object but keeps the UIDs, so those from the original
  // document find the same items in it.
  EXPECT_EQ(PlacementUtils::QueryPlaceGun(read.get())->GetItemUID(), loaded);
  const UIDRef eps(read.get(), item);
  EXPECT_EQ(InstantiateUID<IPlacedFontList>(eps)->GetNthFontName(0), PMString("Courier"));
  EXPECT_EQ(InstantiateUID<IGraphicData>(eps)->GetNaturalBounds(), PMRect(0, 0, 50, 20));
  EXPECT_EQ(InstantiateUID<IImageData>(UIDRef(read.get(), loaded))->Get().format, "JPEG");
}

TEST_F(PlacementTest, FilesBecomeURIsAndBack) {
  const IDFile file = IDFile::FromUtf8("C:\\my pics\\caf\xC3\xA9.png");
  const PMString uri = URI(file);
  EXPECT_EQ(uri, PMString("file:///C:/my%20pics/caf%C3%A9.png"));
  IDFile back;
  ASSERT_TRUE(Utils<IURIUtils>()->URIToIDFile(uri, back));
  EXPECT_EQ(back, file);
  // Refused are another scheme, a file URI without a path, an escape cut after one digit, and an
  // escape whose digits are not hexadecimal.
  for (const char* bad : {"http://x/y.png", "file:///", "file:///a%2", "file:///a%zz"})
    EXPECT_FALSE(Utils<IURIUtils>()->URIToIDFile(PMString(bad), back)) << bad;
}

TEST_F(PlacementTest, AFrameIsClearedOrConvertedToATextFrameKeepingItsUID) {
  UID picture;
  ASSERT_EQ(Import(Write("a.gif", GifBytes(4, 4)), &picture), kSuccess);
  ASSERT_EQ(PlaceInto(frame_, picture), kSuccess);
  doc_.Clean();

  InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
  convert->SetItemList(UIDList(frame_));
  ASSERT_EQ(CmdUtils::ProcessCommand(convert), kSuccess);
  // The command changes its own item list: it goes in with the frame and comes out with the new
  // story.
  ASSERT_EQ(convert->GetItemList().Length(), 1);
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(frame_));
  EXPECT_EQ(doc_.StoryOf(frame_), convert->GetItemList().GetRef(0));
  EXPECT_EQ(doc_.database()->GetClass(picture), kInvalidClass);
  // A text frame is converted already.
  EXPECT_EQ(CmdUtils::ProcessCommand(convert), kFailure);
  ClearError();

  // The story is noted while the frame still leads to it; after the clear only this reference can
  // show that it was deleted and then restored.
  const UIDRef story = doc_.StoryOf(frame_);
  InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearFrameContentCmdBoss));
  clear->SetItemList(UIDList(frame_));
  ASSERT_EQ(CmdUtils::ProcessCommand(clear), kSuccess);
  EXPECT_FALSE(TextFrameUtils::IsTextFrame(frame_));
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildCount(), 0);
  // The story had no other frame: it goes with the content, and undo brings it back.
  EXPECT_EQ(doc_.database()->GetClass(story.GetUID()), kInvalidClass);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(doc_.database()->GetClass(story.GetUID()), kTextStoryBoss);
  EXPECT_EQ(doc_.StoryOf(frame_), story);

  // The first undo took back the clear and this one takes back the conversion, so the deleted
  // picture returns and the frame is no text frame any more.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildren(), std::vector<UID>{picture});
  EXPECT_FALSE(TextFrameUtils::IsTextFrame(frame_));

  // What is no frame is neither cleared nor converted.
  clear->SetItemList(UIDList(doc_.Ref(picture)));
  EXPECT_EQ(CmdUtils::ProcessCommand(clear), kFailure);
  ClearError();
  // The picture is a child of the frame and not a frame itself; the refused command must leave it
  // where it was.
  EXPECT_EQ(InstantiateUID<IHierarchy>(frame_)->GetChildren(), std::vector<UID>{picture});
}

}  // namespace
