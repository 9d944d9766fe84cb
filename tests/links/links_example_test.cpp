// examples/Links.indd, the document linked to the records of examples/Sample.txt through the
// definition "Sample" of examples/Sample.ddf, is the writer's own output for the document
// built here. After a deliberate change of the file format, write it anew with
// VTD_WRITE_SAMPLE=1 and review the difference.
//
// One page with three text frames: a story with two plain links, a page-number keyword link and a
// link whose value is deleted when its field is empty, alone in its paragraph; a story with a table
// whose second row is linked; and a story whose link takes its key from the first "Name" link on
// the page. Every link but the last is keyed to the second record, P0002. Below them four frame
// links keyed to P0002: a picture (P0002.png, beside the document), the second page of a PDF
// file (P0002.pdf, the page stored on its frame), a picture that is not there (P0002.gif) and
// a name into a text frame.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/doc/document_list.h"
#include "host/doc/frames.h"
#include "host/io/document_file.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/testing/test_session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/text_model.h"
#include "links/keyword_links.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "platform/paths.h"
#include "tests/core/pstr.h"
#include "tests/host/sample_file.h"
#include "tests/links/example_document.h"
#include "tests/links/link_fields.h"

namespace {

using example_document::Bytes;
using example_document::DocSettings;
using example_document::ExampleLink;
using example_document::ExamplePath;
using example_document::LinkBlob;
using example_document::ReadNative;
using example_document::TagLinks;
using host::testing::DocumentBuilder;
using host::testing::SlugTag;

constexpr const char* kRecordKey = "P0002";
constexpr const char* kNoLinkKey = "<No Link>";

// The stories' texts and their links, in story order.
const std::u16string kPersonText = u"[Name] lives in [City].\rThis is page [No.].\r[Notes]\rEnd.";
const std::u16string kPriceText = u"Prices:\r";
const std::u16string kVisitText = u"Visit [City] again.";
const std::u16string kCaptionText = u"[Name]";

// The example's picture and PDF file, written beside it.
std::string PictureBytes() {
  return host::testing::PngBytes(40, 30);
}
std::string PdfFileBytes() {
  return host::testing::PdfBytes({host::testing::PdfPage(PMRect(0, 0, 200, 100)),
                                  host::testing::PdfPage(PMRect(0, 0, 300, 150))});
}

// The frame links, in the order of their frames.
struct ExampleFrameLink {
  std::string extractionRecord;
  bool textFrame;
  std::int32_t pdfPage;  // stored on the frame; 0 for none
};
const std::vector<ExampleFrameLink>& ExpectedFrameLinks() {
  static const std::vector<ExampleFrameLink> links = {
      {"Photo", false, 0}, {"Sheet", false, 2}, {"Badge", false, 0}, {"Name", true, 0}};
  return links;
}

const std::vector<std::vector<ExampleLink>>& ExpectedLinks() {
  static const std::vector<std::vector<ExampleLink>> links = {
      {{u"[Name]", kRecordKey, "Name"},
       {u"[City]", kRecordKey, "City"},
       {u"[No.]", kRecordKey, "_PageNum"},
       {u"[Notes]", kRecordKey, "Notes Line"}},
      {{u"[Name]", kRecordKey, "Name"}, {u"[Price]", kRecordKey, "Price"}},
      {{u"[City]", kNoLinkKey, "First City"}},
      {},
  };
  return links;
}

std::string ExampleText() {
  DocumentBuilder doc(1);
  doc.SetDocSlug({{SlugTag("ZRKs"), DocSettings()}});
  std::uint32_t stamp = 1;
  const UIDRef person = doc.StoryOf(doc.AddTextFrame(PMRect(72, 72, 540, 180), kPersonText));
  TagLinks(doc, person, kPersonText, 0, ExpectedLinks()[0], stamp);

  const UIDRef prices = doc.StoryOf(doc.AddTextFrame(PMRect(72, 200, 540, 320), kPriceText));
  const UIDRef table = doc.AddTable(prices, static_cast<TextIndex>(kPriceText.size()), 2, 2,
                                    {u"Name", u"Price", u"[Name]", u"[Price]"});
  const std::vector<ExampleLink>& cells = ExpectedLinks()[1];
  TagLinks(doc, prices, u"[Name]", doc.CellStart(table, 1, 0), {cells[0]}, stamp);
  TagLinks(doc, prices, u"[Price]", doc.CellStart(table, 1, 1), {cells[1]}, stamp);

  const UIDRef visit = doc.StoryOf(doc.AddTextFrame(PMRect(72, 340, 540, 400), kVisitText));
  TagLinks(doc, visit, kVisitText, 0, ExpectedLinks()[2], stamp);

  PMReal left = 72;
  for (const ExampleFrameLink& link : ExpectedFrameLinks()) {
    const UIDRef frame = link.textFrame
                             ? doc.AddTextFrame(PMRect(left, 420, left + 108, 460), kCaptionText)
                             : doc.AddFrame(PMRect(left, 420, left + 108, 528));
    if (!link.textFrame) InstantiateUID<IGraphicFrameData>(frame)->SetGraphicFrame(true);
    std::vector<host::testing::SlugChunk> chunks = {
        {kSlugTagLinkBlob, LinkBlob(kRecordKey, link.extractionRecord)}};
    if (link.pdfPage) {
      Bytes page(4, 0);
      std::memcpy(page.data(), &link.pdfPage, sizeof link.pdfPage);
      chunks.push_back({kSlugTagPdfPageNumber, page});
    }
    doc.SetItemSlug(frame, chunks);
    left += 117;
  }
  doc.Clean();
  std::string text, error;
  EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  return text;
}

class LinksExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }
  void TearDown() override {
    if (ddf_) DisposeDDF(ddf_, &list_, 0);
  }

  // The definition of the name in examples/Sample.ddf.
  RecordDefinition* Definition(ConstStr255Param name) {
    const std::string text = ReadNative(ExamplePath("Sample.ddf"));
    Handle handle = NewHandle(static_cast<std::int32_t>(text.size()));
    std::memcpy(*handle, text.data(), text.size());
    const std::int16_t err =
        LoadDDFFromHandle(PStr("Sample.ddf"), kNoFileRef, handle, &list_, &ddf_, 0, 0);
    DisposeHandle(handle);
    EXPECT_EQ(err, 0);
    for (std::int32_t i = 0; ddf_; ++i) {
      RecordDefinition* definition = nullptr;
      GetListRecordDefinitionAt(ddf_->definitions, i, &definition, 0);
      if (!definition) break;
      if (Field(definition->body.name) == Field(name)) return definition;
    }
    return nullptr;
  }

  host::testing::TestSession test_;
  DDFList list_ = nullptr;
  DDF* ddf_ = nullptr;
};

TEST_F(LinksExampleTest, TheExampleIsWhatTheWriterWritesForItsDocument) {
  sample_file::ExpectSampleFile(ExamplePath("Links.indd"), ExampleText());
  sample_file::ExpectSampleFile(ExamplePath("P0002.png"), PictureBytes());
  sample_file::ExpectSampleFile(ExamplePath("P0002.pdf"), PdfFileBytes());
}

TEST_F(LinksExampleTest, TheExampleHoldsItsLinksAndTheSampleDefinitionKnowsThem) {
  host::DocumentList& docs = test_.session().Documents();
  IDocument* opened =
      docs.OpenDocument(IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Links.indd"))));
  ASSERT_NE(opened, nullptr) << docs.LastError();
  const UIDRef root(opened->GetDocumentDataBase(), opened->GetDocumentDataBase()->GetRootUID());

  // The document names its definition, which the example DDF holds.
  void* chunk = nullptr;
  std::int32_t length = 0;
  ASSERT_EQ(GetDocSlugChunk(root, kSlugTagDocSettings, &chunk, &length, 0), 1);
  ASSERT_EQ(length, kDocSlugSettingsSize);
  DocSlugSettings settings{};
  DocSlugSettingsFromChunk(static_cast<const std::uint8_t*>(chunk), &settings);
  DisposePtr(chunk);
  RecordDefinition* definition = Definition(settings.docDefName);
  ASSERT_NE(definition, nullptr) << Field(settings.docDefName);

  // Each story's data tags, in text order, decode to the links it should hold.
  InterfacePtr<IStoryList> stories(opened, IID_ISTORYLIST);
  ASSERT_EQ(stories->GetStoryCount(), 4);
  for (std::int32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE("story " + std::to_string(s));
    InterfacePtr<ITextModel> model =
        InstantiateUID<ITextModel>(UIDRef(root.GetDataBase(), stories->GetNthStoryUID(s)));
    InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    std::vector<ExampleLink> links;
    std::uint32_t lastStamp = 0;
    for (TextIndex at = 0; at < model->TotalLength();) {
      TextIndex start = 0;
      std::int32_t runLength = 0;
      AttributeBossList overrides;
      ASSERT_TRUE(chars->GetRun(at, &start, &runLength, nullptr, &overrides));
      at = start + runLength;
      InterfacePtr<IVORADataTagAttr> tag(static_cast<IVORADataTagAttr*>(
          overrides.QueryByClassID(kDataTagTextAttrBoss, IID_IVORADATATAGATTR)));
      if (!tag) continue;
      EXPECT_EQ(tag->GetOwnerName().GetUtf8String(), "Rastelmo");
      const std::u16string text(model->GetText().substr(start, runLength));
      if (tag->GetStamp() == lastStamp) {  // one tag over several runs
        links.back().text += text;
        continue;
      }
      lastStamp = tag->GetStamp();
      dbLinkRec link;
      ClearLinkRecord(&link);
      ASSERT_EQ(
          UnflattenLinkBlobBytes(tag->GetData(), tag->GetDataSize(), &link, nullptr, nullptr, 0),
          0);
      EXPECT_EQ(link.kind, 0);
      links.push_back({text, Field(link.key), Field(link.extractionRecord)});
    }
    EXPECT_EQ(links, ExpectedLinks()[s]);
  }

  // The extraction records: plain fields, the page-number keyword, a first occurrence of
  // a "Name" link on the page, and an empty field that deletes its link and paragraph.
  auto record = [definition](const char* name) {
    ExtractionRecord* extraction = nullptr;
    EXPECT_EQ(FindExtractionRecord(definition, PStr(name), &extraction, 0), 0);
    return extraction;
  };
  for (const char* name : {"Name", "City", "Price", "_PageNum", "First City", "Notes Line", "Photo",
                           "Sheet", "Badge"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(record(name), nullptr);
  }
  // The frame links' records name a file by the key and an extension.
  for (const auto& [name, suffix] :
       {std::pair{"Photo", ".png"}, std::pair{"Sheet", ".pdf"}, std::pair{"Badge", ".gif"}}) {
    SCOPED_TRACE(name);
    const ExtractionRecord* file = record(name);
    EXPECT_EQ(file->type, 1);
    EXPECT_EQ(Field(file->field), "ID");
    EXPECT_EQ(file->suffixEnabled, 1);
    EXPECT_EQ(Field(file->suffix), suffix);
  }
  EXPECT_FALSE(std::ifstream(ExamplePath("P0002.gif")).good());
  EXPECT_TRUE(MatchesKeywordName(record("_PageNum")->name, kKeywordPageNumKey));
  const ExtractionRecord* first = record("First City");
  EXPECT_EQ(Field(first->field), "City");
  EXPECT_EQ(first->magicKey.values[0], 1);  // the first occurrence on the page
  EXPECT_EQ(first->magicKey.values[1], 0);  // topmost, then leftmost
  EXPECT_EQ(first->magicKey.values[2], 0);
  EXPECT_EQ(Field(first->magicKey.text), "Name");
  const ExtractionRecord* notes = record("Notes Line");
  EXPECT_EQ(Field(notes->field), "Notes");
  EXPECT_EQ(notes->nodata, 2);      // an empty field deletes the link
  EXPECT_EQ(notes->deleteline, 1);  // and the paragraph it leaves empty

  // The key is the second record's, whose notes are empty.
  const std::string data = ReadNative(ExamplePath("Sample.txt"));
  EXPECT_NE(data.find("\nP0002\tOlga Hahn\tKrakow\t79.26\t\n"), std::string::npos);
  docs.CloseDocument(opened);
}

}  // namespace
