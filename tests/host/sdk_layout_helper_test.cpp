/*
 * Tests SDKLayoutHelper by letting it create, save, copy, open and close documents and put frames
 * on a spread's layer. The results are read back through the interfaces of the document, its
 * spreads and its items, not just from the helper's return values. The closing test limits writes
 * and sets file times through the platform functions, to see whether a save took place. A failed
 * operation may leave the session's global error code set, so the tests reset it before they go
 * on.
 */
#include "host/ui/sdk_layout_helper.h"

#include <gtest/gtest.h>

#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/files.h"

namespace {

class SDKLayoutHelperTest : public ::testing::Test {
 protected:
  InterfacePtr<IDocument> Document(const UIDRef& ref) { return InstantiateUID<IDocument>(ref); }
  // The pages of each spread, by count.
  std::vector<std::size_t> PagesPerSpread(const UIDRef& ref) {
    std::vector<std::size_t> counts;
    for (UID spread : InterfacePtr<ISpreadList>(Document(ref), IID_ISPREADLIST)->GetSpreads())
      counts.push_back(
          InstantiateUID<ISpread>(UIDRef(ref.GetDataBase(), spread))->GetPages().size());
    return counts;
  }

  UID FirstSpread(const UIDRef& ref) {
    return InterfacePtr<ISpreadList>(Document(ref), IID_ISPREADLIST)->GetNthSpreadUID(0);
  }

  host::testing::TestSession test_;
  SDKLayoutHelper helper_;
};

TEST_F(SDKLayoutHelperTest, DocumentsAreMadeWithTheirPagesSpreadByTheCountAsked) {
  const UIDRef doc = helper_.CreateDocument(kFullUI, 300, 200, 5, 2);
  ASSERT_TRUE(doc.IsValid());
  EXPECT_EQ(Document(doc)->GetSettings().pageWidth, PMReal(300));
  // Five pages at two a spread fill two spreads and leave one page for the third.
  EXPECT_EQ(PagesPerSpread(doc), (std::vector<std::size_t>{2, 2, 1}));
  InterfacePtr<IPageList> pages(Document(doc), IID_IPAGELIST);
  ASSERT_EQ(pages->GetPageCount(), 5);
  // The second page of a spread stands at the right of the first.
  auto page = [&](std::int32_t n) { return UIDRef(doc.GetDataBase(), pages->GetNthPageUID(n)); };
  // Pages count from 0, so page 1 is the second of the first spread. It starts one page width to
  // the right: 0 to 144 becomes 300 to 444, and the vertical values stay.
  EXPECT_EQ(helper_.PageToSpread(page(1), PMRect(0, 0, 144, 144)), PMRect(300, 0, 444, 144));
  // Page 2 begins the second spread and has no offset.
  EXPECT_EQ(helper_.PageToSpread(page(2), PMRect(0, 0, 144, 144)), PMRect(0, 0, 144, 144));
  EXPECT_EQ(GetFrontDocument(), Document(doc).get());
  // A new document starts with nothing to undo and no unsaved change, although making its pages
  // altered the database.
  EXPECT_FALSE(doc.GetDataBase()->CanUndo());
  EXPECT_FALSE(doc.GetDataBase()->IsModified());

  // Without a user interface, it never comes to the front.
  const UIDRef hidden = helper_.CreateDocument(kSuppressUI, 612, 792, 1, 1);
  ASSERT_TRUE(hidden.IsValid());
  EXPECT_EQ(PagesPerSpread(hidden), (std::vector<std::size_t>{1}));
  EXPECT_EQ(GetFrontDocument(), Document(doc).get());
}

TEST_F(SDKLayoutHelperTest, DocumentsAreSavedCopiedOpenedAndClosed) {
  const UIDRef doc = helper_.CreateDocument();
  const IDFile file = IDFile::FromUtf8("C:\\saved.indd");
  const IDFile copy = IDFile::FromUtf8("C:\\copy.indd");
  ASSERT_EQ(helper_.SaveDocumentCopy(doc, copy), kSuccess);
  // Saving a copy does not tie the document to that file: it still counts as not saved until
  // SaveDocumentAs gives it a file of its own.
  EXPECT_FALSE(Document(doc)->IsSaved());
  ASSERT_EQ(helper_.SaveDocumentAs(doc, file), kSuccess);
  EXPECT_EQ(Document(doc)->GetFile(), file);
  ASSERT_EQ(helper_.CloseDocument(doc), kSuccess);
  EXPECT_EQ(test_.session().Documents().Count(), 0);

  const UIDRef opened = helper_.OpenDocument(copy, kSuppressUI);
  ASSERT_TRUE(opened.IsValid());
  // Opened without a user interface, the document is not brought to the front, and the earlier one
  // is closed, so there is no front document.
  EXPECT_EQ(GetFrontDocument(), nullptr);
  EXPECT_FALSE(helper_.OpenDocument(IDFile::FromUtf8("C:\\none.indd")).IsValid());
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
  EXPECT_EQ(helper_.SaveDocumentAs(UIDRef(), file), kFailure);
  EXPECT_EQ(helper_.CloseDocument(UIDRef()), kFailure);
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
}

TEST_F(SDKLayoutHelperTest, ClosingSavesFirstWhenAskedAndStopsOnAFailedSaveWhenItMay) {
  const IDFile file = IDFile::FromUtf8("C:\\close.indd");
  const UIDRef doc = helper_.CreateDocument();
  ASSERT_EQ(helper_.SaveDocumentAs(doc, file), kSuccess);
  // The new item is an unsaved change, so the close below has something to save.
  PageItemUtils::NewPageItem(helper_.GetSpreadLayerRef(UIDRef(doc.GetDataBase(), FirstSpread(doc))),
                             kSplineItemBoss, PMRect(0, 0, 10, 10));
  const std::uint32_t before = platform::ModificationTime("C:\\close.indd").value();

  // A save that fails keeps the document open when the close may be cancelled.
  platform::SetWriteLimit(10);
  // The second argument asks for a save first, the last one allows a failed save to cancel the
  // close.
  EXPECT_NE(helper_.CloseDocument(doc, true, kSuppressUI, true), kSuccess);
  EXPECT_EQ(test_.session().Documents().Count(), 1);
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
  // Lifted before the next close, which has to write the file.
  platform::SetWriteLimit(std::nullopt);

  // Moves the file's time back by ten, so that a save made in the same tick of the clock still
  // shows. If the time was 1000 it is now 990, and a save at 1000 is later than that.
  ASSERT_TRUE(platform::SetModificationTime("C:\\close.indd", before - 10));
  ASSERT_EQ(helper_.CloseDocument(doc, true, kSuppressUI, false), kSuccess);
  EXPECT_EQ(test_.session().Documents().Count(), 0);
  EXPECT_GT(platform::ModificationTime("C:\\close.indd").value(), before - 10);

  // Unsaved changes go without a save or a question when saving is not asked.
  const UIDRef other = helper_.OpenDocument(file);
  ASSERT_TRUE(other.IsValid());
  PageItemUtils::NewPageItem(
      helper_.GetSpreadLayerRef(UIDRef(other.GetDataBase(), FirstSpread(other))), kSplineItemBoss,
      PMRect(0, 0, 10, 10));
  // A marker time that a real save would replace; finding 5 again after the close means the file
  // was not written.
  ASSERT_TRUE(platform::SetModificationTime("C:\\close.indd", 5));
  ASSERT_EQ(helper_.CloseDocument(other, false, kFullUI, true), kSuccess);
  EXPECT_EQ(platform::ModificationTime("C:\\close.indd").value(), 5u);
}

TEST_F(SDKLayoutHelperTest, FramesAreMadeOnASpreadsLayerAtTheirBoundsInTheParent) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef spread = doc.Spread(0);
  const UIDRef layer = helper_.GetSpreadLayerRef(spread, 0);
  EXPECT_EQ(layer, doc.SpreadLayer(0));
  // Layers count from 0 and this spread has one, so 1 is past the end. A negative index and an
  // invalid spread also give an invalid reference.
  EXPECT_FALSE(helper_.GetSpreadLayerRef(spread, 1).IsValid());
  EXPECT_FALSE(helper_.GetSpreadLayerRef(spread, -1).IsValid());
  EXPECT_FALSE(helper_.GetSpreadLayerRef(UIDRef(), 0).IsValid());

  const UIDRef frame = helper_.CreateRectangleFrame(layer, PMRect(10, 20, 110, 70));
  ASSERT_TRUE(frame.IsValid());
  EXPECT_EQ(doc.database()->GetClass(frame.GetUID()), kSplineItemBoss);
  // The path is held in the frame's own coordinates, starting at 0, 0, and the position goes into
  // the matrix: bounds of (10, 20, 110, 70) give a box of 100 by 50 and a translation by (10, 20).
  EXPECT_EQ(InstantiateUID<IGeometry>(frame)->GetPathBoundingBox(), PMRect(0, 0, 100, 50));
  EXPECT_EQ(InstantiateUID<ITransform>(frame)->GetInnerToParentMatrix(),
            PMMatrix::Translation(10, 20));
  // The parent has to be a spread layer; the spread itself is refused.
  EXPECT_FALSE(helper_.CreateRectangleFrame(spread, PMRect(0, 0, 1, 1)).IsValid());

  UIDRef story;
  const UIDRef textFrame = helper_.CreateTextFrame(layer, PMRect(0, 0, 144, 144), 2, false, &story);
  ASSERT_TRUE(textFrame.IsValid());
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(textFrame));
  ASSERT_TRUE(story.IsValid());
  EXPECT_TRUE(InstantiateUID<ITextModel>(story));
  // The text frame leads to its multi-column item, which knows the columns and the story. The
  // helper must find the way back to the graphic frame from that item as well as from a column.
  const UIDRef columns = TextFrameUtils::GetMultiColumnItem(textFrame);
  InterfacePtr<IMultiColumnTextFrame> multiColumn = InstantiateUID<IMultiColumnTextFrame>(columns);
  ASSERT_TRUE(multiColumn);
  EXPECT_EQ(multiColumn->GetColumnCount(), 2);
  EXPECT_EQ(multiColumn->GetTextModelRef(), story);
  EXPECT_EQ(helper_.GetGraphicFrameRef(columns), textFrame);
  EXPECT_EQ(helper_.GetGraphicFrameRef(doc.Ref(multiColumn->GetLastColumnUID())), textFrame);
  // A frame without text is not the graphic frame of a text column, so the result is invalid.
  EXPECT_FALSE(helper_.GetGraphicFrameRef(frame).IsValid());
  EXPECT_FALSE(helper_.CreateTextFrame(spread, PMRect(0, 0, 1, 1)).IsValid());
}

}  // namespace
