// examples/Links.indd pulled for its record outside a run, as the text suite's pull of a range
// pulls: a first-occurrence tracker made for the pull, a second cycle when the first left
// links for it, pull kind 1, here over the whole document through the document walker with
// the frame pull beside the text pull. Every story and every linked frame then holds what
// examples/README.md says.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/layout/selection.h"
#include "host/layout/snapshot.h"
#include "host/object/utils.h"
#include "host/session/plugin_loader.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/link_record.h"
#include "links/selection_suites.h"
#include "platform/paths.h"
#include "tests/data/example_source_fixture.h"
#include "walk/document_walker.h"
#include "walk/first_on_tracker.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_story_callback.h"
#include "walk/query_callbacks.h"

namespace {

using source_test::ExamplePath;

// What a linked frame holds: the file placed, its PDF page (from 0; -1 for none) and natural
// size, or the text of a text proof.
struct Held {
  std::string file;
  std::int32_t page = -1;
  double width = 0;
  double height = 0;
  std::string proof;
  friend bool operator==(const Held&, const Held&) = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << "{" << held.file << ", page " << held.page << ", " << held.width << " x "
             << held.height << ", \"" << held.proof << "\"}";
}

Held HeldBy(const UIDRef& frame) {
  Held held;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0 || TextFrameUtils::IsTextFrame(frame))
    return held;
  const UIDRef content(frame.GetDataBase(), hierarchy->GetChildUID(0));
  if (InterfacePtr<IGraphicData> graphic = InstantiateUID<IGraphicData>(content)) {
    held.file = graphic->GetFile().GetUtf8Path();
    held.width = ToDouble(graphic->GetNaturalBounds().Width());
    held.height = ToDouble(graphic->GetNaturalBounds().Height());
  }
  if (InterfacePtr<IPlacedPDFData> pdf = InstantiateUID<IPlacedPDFData>(content))
    held.page = pdf->GetPageIndex();
  if (InterfacePtr<IImageData> info = InstantiateUID<IImageData>(content)) {
    host::SnapshotDescription fields;
    if (host::ParseSnapshotDescription(info->Get().description.GetUtf8String(), &fields)) {
      held = Held{};
      held.proof = fields.text;
    }
  }
  return held;
}

// The document's frames with a frame link, by the link's extraction record.
std::map<std::string, Held> HeldByLink(IDataBase* database) {
  InterfacePtr<IDocument> document =
      InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  UIDList frames(database);
  VORACreateFrameListCallback list(0, &frames, PMString());
  EXPECT_EQ(
      WalkDocument(document.get(), &list, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0), 0);
  std::map<std::string, Held> held;
  for (std::int32_t n = 0; n < frames.Length(); ++n) {
    dbLinkRec link;
    ClearLinkRecord(&link);
    GetPageItemLinkRecord(frames.GetRef(n), &link);
    DisposeHandle(link.auxKeys);
    if (link.status == 0) held[source_test::Text(link.extractionRecord)] = HeldBy(frames.GetRef(n));
  }
  return held;
}

class LinksExamplePullTest : public source_test::ExampleSourceFixture {};

TEST_F(LinksExamplePullTest, PulledForItsRecordEveryStoryReadsAsTheReadmeSays) {
  host::DocumentList& docs = test_.session().Documents();
  IDocument* document =
      docs.OpenDocument(IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Links.indd"))));
  ASSERT_NE(document, nullptr) << docs.LastError();
  IDataBase* database = document->GetDocumentDataBase();
  ASSERT_EQ(InterfacePtr<IStoryList>(document, IID_ISTORYLIST)->GetStoryCount(), 4);

  // As a selection pull outside a run asks for it: write data, the current record; the
  // preferences as they come, the substitution texts among them.
  Globals().pullDataSwitch = 1;
  Globals().pullKind = 1;
  FirstOnLinkTracker tracker(UIDRef(database, database->GetRootUID()));
  Globals().firstOnLinkTracker = &tracker;
  std::vector<std::uint32_t> deferred;
  for (std::uint8_t cycle = 0; cycle < 2; ++cycle) {
    if (cycle == 1 && Globals().anotherCycleWanted == 0) break;
    Globals().anotherCycleWanted = 0;
    Globals().secondCycleFlag = cycle;
    VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                               nullptr, 0);
    ASSERT_EQ(pull.GetStatus(), 0) << Globals().errorWord;
    std::uint32_t picturePrompt = 1;
    std::uint32_t textFilePrompt = 1;
    VORAPullFrameCallback frames(0, 0, PMString(), 2, nullptr, &picturePrompt, &textFilePrompt,
                                 nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(frames.GetStatus(), 0) << Globals().errorWord;
    std::int16_t abort = 0;
    EXPECT_EQ(WalkDocument(document, &frames, &pull, 0, 0, 0, 0, 0, nullptr, nullptr, &abort, 0),
              0);
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(Globals().errorWord, 0);
    deferred.push_back(Globals().anotherCycleWanted);
  }
  Globals().firstOnLinkTracker = nullptr;
  // The first cycle left the first-occurrence link for the second, which left nothing.
  EXPECT_EQ(deferred, (std::vector<std::uint32_t>{1, 0}));

  // The example's own stories: the marker's proof took its temporary story with its frame.
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  ASSERT_EQ(stories->GetStoryCount(), 4);
  std::vector<std::string> texts;
  for (std::int32_t s = 0; s < 4; ++s) {
    InterfacePtr<ITextModel> model =
        InstantiateUID<ITextModel>(UIDRef(database, stories->GetNthStoryUID(s)));
    texts.push_back(WideString(std::u16string(model->GetText())).GetUtf8());
  }
  // The empty notes took their link and paragraph with them.
  EXPECT_EQ(texts[0], "Olga Hahn lives in Krakow.\rThis is page 1.\rEnd.\r");
  EXPECT_EQ(texts[2], "Visit Krakow again.\r");
  // The table's anchor, then its cells row by row, each closed by its own return.
  EXPECT_EQ(texts[1], "Prices:\r\x16Name\rPrice\rOlga Hahn\r79.26\r\r");
  // The frame link of the text frame wrote the name.
  EXPECT_EQ(texts[3], "Olga Hahn\r");

  // Each picture frame by its link: the file placed beside the document with its page and
  // natural size, or the marker of the file that is not there.
  const std::map<std::string, Held> held = HeldByLink(database);
  const std::string folder = platform::FromNativePath(std::string(VTD_EXAMPLES_DIR)) + "\\";
  EXPECT_EQ(held.at("Photo"), (Held{folder + "P0002.png", -1, 40, 30, ""}));
  EXPECT_EQ(held.at("Sheet"), (Held{folder + "P0002.pdf", 1, 300, 150, ""}));
  EXPECT_EQ(held.at("Badge"), (Held{"", -1, 0, 0, "<MISSING!> P0002.gif"}));
  EXPECT_EQ(held.at("Name"), (Held{"", -1, 0, 0, ""}));
  docs.CloseDocument(document);
}

// The text suite's pull of a selected range on the example: one pass for a story without a
// first-occurrence link, a second for the story whose link takes the first occurrence, the
// tracker gone again after either.
TEST_F(LinksExamplePullTest, TheTextSuitePullsARangeInOneOrTwoPasses) {
  host::DocumentList& docs = test_.session().Documents();
  IDocument* document =
      docs.OpenDocument(IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Links.indd"))));
  ASSERT_NE(document, nullptr) << docs.LastError();
  IDataBase* database = document->GetDocumentDataBase();
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  Globals().pullDataSwitch = 1;
  Globals().pullKind = 1;
  const struct {
    std::int32_t story;
    std::uint8_t secondCycle;
    const char* text;
  } cases[] = {{2, 1, "Visit Krakow again.\r"}, {1, 0, "Prices:\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UIDRef story(database, stories->GetNthStoryUID(c.story));
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    const std::int32_t length = model->TotalLength() - 1;
    ISelectionManager* manager = Utils<ISelectionUtils>()->GetActiveSelection();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(host::SelectText(manager, story, 0, length));
    InterfacePtr<IVORASuiteText> suite(
        static_cast<IVORASuiteText*>(manager->QueryIntegratorSuite(IID_IVORASUITETEXT)));
    ASSERT_TRUE(suite);
    Globals().secondCycleFlag = 0;
    EXPECT_EQ(suite->PullRange(0, length, 0, 0), 0);
    EXPECT_EQ(Globals().errorWord, 0);
    EXPECT_EQ(Globals().secondCycleFlag, c.secondCycle);
    EXPECT_EQ(Globals().anotherCycleWanted, 0u);
    EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);
    const std::string text = WideString(std::u16string(model->GetText())).GetUtf8();
    EXPECT_EQ(text.substr(0, std::strlen(c.text)), c.text);
  }
  docs.CloseDocument(document);
}

}  // namespace
