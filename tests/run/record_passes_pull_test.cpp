// One step of a run applied to examples/Links.indd through the record passes with the real
// pulls: the run's definition and open source go to the pull callbacks, both passes run in
// their order, and the step advances the run by its record.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/engine_globals.h"
#include "core/plugin_entry.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/doc/document_list.h"
#include "host/session/plugin_loader.h"
#include "host/text/text_model.h"
#include "platform/paths.h"
#include "run/page_map.h"
#include "run/record_passes.h"
#include "run/run_state.h"
#include "tests/data/example_source_fixture.h"
#include "walk/first_on_tracker.h"

namespace {

using source_test::ExamplePath;

// Installs no replacement passes, so VORAApplyRecordPasses runs the real pulls against the
// fixture's definition and open source.
class RecordPassesPullTest : public source_test::ExampleSourceFixture {
 public:
  void SetUp() override {
    ExampleSourceFixture::SetUp();
    ASSERT_EQ(VORAAllocPageMap(0), 0);
  }
  void TearDown() override {
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    ExampleSourceFixture::TearDown();
  }
};

TEST_F(RecordPassesPullTest, AStepPullsTheCurrentRecordIntoTheDocumentAndAdvances) {
  host::DocumentList& docs = test_.session().Documents();
  IDocument* document =
      docs.OpenDocument(IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Links.indd"))));
  ASSERT_NE(document, nullptr) << docs.LastError();
  IDataBase* database = document->GetDocumentDataBase();
  const UIDRef root(database, database->GetRootUID());

  RunState& run = GetRunState();
  run.recordDefinition = definition_;
  run.dataSource = source_;
  // One record a page and one group a step make a step of exactly one record. With a total of 2
  // the step ends at 1 without being clamped.
  run.rangeMode = 1;
  run.recordsPerPage = 1;
  run.groupsPerStep = 1;
  run.totalSteps = 2;
  run.templatePageCount = 1;
  Globals().pullDataSwitch = 1;
  Globals().pullKind = 1;
  FirstOnLinkTracker tracker(root);
  // The global only borrows this local tracker, so it is set back to null before the test returns.
  Globals().firstOnLinkTracker = &tracker;
  std::int16_t abort = 0;
  EXPECT_EQ(VORAApplyRecordPasses(root, kPassOrderBoth, 1, 0, &abort, 0), 0);
  EXPECT_EQ(abort, 0);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(run.doneSteps, 1);
  // The index started at 0, so the step pulled the first record and now points at the second.
  EXPECT_EQ(run.currentIndex, 1);

  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  ASSERT_GE(stories->GetStoryCount(), 1);
  InterfacePtr<ITextModel> model =
      InstantiateUID<ITextModel>(UIDRef(database, stories->GetNthStoryUID(0)));
  const std::string text = WideString(std::u16string(model->GetText())).GetUtf8();
  // rfind with position 0 can match only at the very start, which makes this a prefix test. The
  // closing \r shows that the first paragraph holds nothing beyond the pulled text.
  EXPECT_EQ(text.rfind("Olga Hahn lives in Krakow.\r", 0), 0u) << text;
  Globals().firstOnLinkTracker = nullptr;
  docs.CloseDocument(document);
}

}  // namespace
