#include "walk/query_callbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/graphic_placement.h"
#include "core/item_marks.h"
#include "core/rule_actions.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/placed_files.h"
#include "links/rules_client.h"
#include "run/document_pass.h"
#include "run/run_checks.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"
#include "walk/document_walker.h"
#include "walk/selection_walkers.h"
#include "walk/threaded_frames_callback.h"

namespace {

using host::testing::DocumentBuilder;

const std::vector<std::uint8_t> kMark(8, 0);
// Where the rules module finds the address of its answer list, in the extension block.
constexpr std::size_t kAnswerListSlot = 584;

// One walk fixture: a text frame whose story holds the text links "123", "12" and "123"
// (records Name, Files, Name), a graphic frame linked with key "7" (record Pictures), a
// control box and a plain frame.
class QueryCallbacksTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    files_ = AddExtraction("Files", "Name");
    files_->type = 2;
    pictures_ = AddExtraction("Pictures", "Name");
    pictures_->type = 3;
    doc_.emplace();
    text_ = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"123 12 123");
    const UIDRef story = doc_->StoryOf(text_);
    doc_->AddTag(story, 0, 3, 1, walk_test::LinkBlobBytes("123", "Name"));
    doc_->AddTag(story, 4, 2, 2, walk_test::LinkBlobBytes("12", "Files"));
    doc_->AddTag(story, 7, 3, 3, walk_test::LinkBlobBytes("123", "Name"));
    picture_ = doc_->AddFrame(PMRect(36, 200, 136, 300));
    doc_->SetItemSlug(picture_, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("7", "Pictures")}});
    controlBox_ = doc_->AddFrame(PMRect(200, 200, 300, 300));
    doc_->SetItemSlug(controlBox_, {{kSlugTagControlBoxKind, kMark}});
    plain_ = doc_->AddFrame(PMRect(300, 300, 350, 350));
    GetRunState().pageNumberCount = 0;
    std::fill(std::begin(GetRunState().pageNumbers), std::end(GetRunState().pageNumbers), 0u);
  }
  void TearDown() override {
    doc_.reset();
    Globals().productMode = 0;
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  std::int32_t Walk(IFrameCallback* frames, IStoryCallback* stories) {
    return WalkDocument(doc_->document(), frames, stories, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr,
                        0);
  }

  ExtractionRecord* files_ = nullptr;
  ExtractionRecord* pictures_ = nullptr;
  std::optional<DocumentBuilder> doc_;
  UIDRef text_, picture_, controlBox_, plain_;
};

TEST_F(QueryCallbacksTest, KeyCollectorsKeepAKeyInsideALongerOne) {
  struct Case {
    std::int16_t allowDuplicates;
    std::string keys;
  } cases[] = {{0, "7; 123; 12"}, {1, "7; 123; 12; 123"}};
  for (const Case& c : cases) {
    PMString keys;
    VORACollectFrameLinkKeysCallback frames(0, PMString(), kFrameKindAllFrames, &keys,
                                            PMString("; "), c.allowDuplicates);
    VORACollectTextLinkKeysCallback stories(0, PMString(), &keys, PMString("; "),
                                            c.allowDuplicates);
    ASSERT_EQ(frames.GetStatus(), 0);
    ASSERT_EQ(stories.GetStatus(), 0);
    Walk(&frames, nullptr);
    Walk(nullptr, &stories);
    EXPECT_EQ(keys.GetUtf8String(), c.keys) << c.allowDuplicates;
  }
  // A key already listed by another collector is not listed again.
  PMString keys("12");
  VORACollectTextLinkKeysCallback again(0, PMString(), &keys, PMString(","), 0);
  Walk(nullptr, &again);
  EXPECT_EQ(keys.GetUtf8String(), "12,123");
}

TEST_F(QueryCallbacksTest, RunParametersOfTextAndFrameLinks) {
  std::uint32_t links = 0, textFiles = 0, imports = 0, action29 = 0;
  std::int32_t highest = 0;
  std::int16_t consecutive = 0, barcode = 0, picture = 0;
  PMString firstTextFile, firstImport;
  // The rules module gives the picture's box rule an action of kind 29, no other frame a rule.
  host::testing::FakeModules modules(test_.session());
  modules.InstallUnrouted(kModuleRulesEngine).On(2001, [&](ModuleMessage& message) {
    UIDRef frame;
    std::memcpy(&frame, static_cast<unsigned char*>(message.params) + 96, sizeof frame);
    if (frame.GetUID() != picture_.GetUID()) return -1004;
    RuleActionList* list = nullptr;
    std::memcpy(&list, static_cast<unsigned char*>(message.extra) + kAnswerListSlot, sizeof list);
    list->values[0] = 29;
    list->count = 1;
    return 0;
  });
  VORAGetRaFrameParamsCallback frames(0, &links, &highest, PMString(), kFrameKindAllFrames,
                                      &consecutive, &barcode, &picture, &textFiles, &imports,
                                      &firstTextFile, &firstImport, &action29);
  ASSERT_EQ(frames.GetStatus(), 0);
  Walk(&frames, nullptr);
  EXPECT_EQ(links, 1u);
  EXPECT_EQ(highest, 7);
  EXPECT_EQ(picture, 1);
  EXPECT_EQ(action29, 1u);

  std::int16_t textPicture = 0;
  VORAGetRaTextParamsCallback stories(0, &links, &highest, &consecutive, &barcode, PMString(),
                                      &textFiles, &imports, &firstTextFile, &firstImport);
  ASSERT_EQ(stories.GetStatus(), 0);
  Walk(nullptr, &stories);
  EXPECT_EQ(links, 4u);
  EXPECT_EQ(highest, 123);
  EXPECT_EQ(textFiles, 1u);
  EXPECT_EQ(firstTextFile.GetUtf8String(), "Files");
  EXPECT_EQ(imports, 0u);
  EXPECT_EQ(consecutive, 0);
  EXPECT_EQ(barcode, 0);
  EXPECT_EQ(textPicture, 0);
  const RunState& run = GetRunState();
  ASSERT_EQ(run.pageNumberCount, 3);
  EXPECT_EQ(run.pageNumbers[0], 7u);
  EXPECT_EQ(run.pageNumbers[1], 12u);
  EXPECT_EQ(run.pageNumbers[2], 123u);
}

TEST_F(QueryCallbacksTest, AKeyThatIsNoNumberIsCountedButRaisesNothing) {
  const UIDRef frame = doc_->AddFrame(PMRect(400, 36, 450, 86));
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("A1", "Name")}});
  std::uint32_t links = 0;
  std::int32_t highest = 0;
  VORAGetRaFrameParamsCallback frames(0, &links, &highest, PMString(), kFrameKindAllFrames, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  UIDRef item = frame;
  frames.ProcessFrame(&item, nullptr);
  EXPECT_EQ(links, 1u);
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(GetRunState().pageNumberCount, 0);
}

TEST_F(QueryCallbacksTest, CountsChecksAndItemLists) {
  std::uint32_t count = 0;
  VORAGetVoTextLinkCountCallback named(0, &count, PMString(), PStr("Name"));
  Walk(nullptr, &named);
  EXPECT_EQ(count, 2u);
  std::uint32_t frameCount = 0;
  VORAGetVoFrameLinkCountCallback textFramesOnly(0, &frameCount, PMString(), kFrameKindTextFrames,
                                                 nullptr);
  Walk(&textFramesOnly, nullptr);
  EXPECT_EQ(frameCount, 0u);

  std::int16_t found = 0;
  VORACheckForFrameLinksCallback frameCheck(0, 0, PMString(), &found);
  UIDRef plain = plain_;
  frameCheck.ProcessFrame(&plain, nullptr);
  EXPECT_EQ(found, 0);
  UIDRef picture = picture_;
  frameCheck.ProcessFrame(&picture, nullptr);
  EXPECT_EQ(found, 1);

  UIDList all;
  VORACreateFrameListCallback list(0, &all, PMString());
  Walk(&list, nullptr);
  Walk(&list, nullptr);
  EXPECT_TRUE(all.Contains(plain_.GetUID()));
  EXPECT_TRUE(all.Contains(picture_.GetUID()));
  const std::int32_t length = all.Length();
  Walk(&list, nullptr);
  EXPECT_EQ(all.Length(), length);
}

TEST_F(QueryCallbacksTest, MarksAreFoundInPricingMode) {
  const UIDRef threaded = doc_->AddFrame(PMRect(400, 400, 450, 450));
  doc_->SetItemSlug(threaded, {{kSlugTagThreadKey, kMark}});
  doc_->SetItemSlug(plain_, {{kSlugTagVariableMark, kMark}});
  for (std::uint16_t mode : {0, 1}) {
    Globals().productMode = mode;
    UIDList boxes, threads;
    VORANameBoxCallback names(0, &boxes, PMString());
    VORAThreadedTextFramesCallback marks(&threads, 0, 0, PMString());
    Walk(&names, nullptr);
    Walk(&marks, nullptr);
    EXPECT_EQ(boxes.UIDs(), std::vector<UID>{controlBox_.GetUID()}) << mode;
    EXPECT_EQ(threads.UIDs(), std::vector<UID>{threaded.GetUID()}) << mode;
    std::uint8_t hasLinks = 0;
    VORADocumentHasLinks(&plain_, &hasLinks);
    EXPECT_EQ(hasLinks, 1) << mode;
  }
}

TEST_F(QueryCallbacksTest, NamedObjects) {
  std::vector<std::uint8_t> chunk = {0, 0, 0, 1, 5, 'L', 'o', 'g', 'o', 's'};
  doc_->SetItemSlug(plain_, {{kSlugTagRunMark, chunk}});
  chunk[3] = 2;
  doc_->SetItemSlug(controlBox_, {{kSlugTagRunMark, chunk}});
  UIDList named;
  VORANamedObjectCallback find(0, PStr("LOGOS"), &named, PMString());
  Walk(&find, nullptr);
  EXPECT_EQ(named.UIDs(), std::vector<UID>{plain_.GetUID()});
}

TEST_F(QueryCallbacksTest, VariableContentCases) {
  const auto variable = [](const UIDRef& item) {
    std::uint8_t hasLinks = 0;
    VORADocumentHasLinks(&item, &hasLinks);
    return static_cast<int>(hasLinks);
  };
  EXPECT_EQ(variable(picture_), 1);
  EXPECT_EQ(variable(text_), 1);
  EXPECT_EQ(variable(plain_), 0);
  // A whole document through the walk.
  EXPECT_EQ(variable(doc_->Root()), 1);
  DocumentBuilder empty;
  empty.AddTextFrame(PMRect(0, 0, 100, 100), u"no links");
  EXPECT_EQ(variable(empty.Root()), 0);

  // A chart graphic: the file name of the link's path, prefix case ignored, long enough.
  const UIDRef chart = doc_->AddFrame(PMRect(400, 400, 450, 450));
  EXPECT_EQ(variable(chart), 0) << "no graphic, no link";
  struct Case {
    std::string path;
    int variable;
  } cases[] = {{"C:\\charts\\qxnSales.eps", 1},
               {"C:\\charts\\GravLent7.pdf", 1},
               {"C:\\QXN\\sales.eps", 0},
               {"C:\\charts\\QX", 0}};
  const std::string eps = host::testing::EpsText(PMRect(0, 0, 20, 20));
  const std::string pdf = host::testing::PdfBytes({host::testing::PdfPage(PMRect(0, 0, 20, 20))});
  for (const Case& c : cases) {
    std::string local = c.path.substr(3);
    std::replace(local.begin(), local.end(), '\\', '/');
    const std::filesystem::path file = std::filesystem::path(test_.userFolder()) / local;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << (c.path.ends_with(".pdf") ? pdf : eps);
    ASSERT_EQ(PlaceGraphicInFrame(chart.GetDataBase(), IDFile::FromUtf8(c.path), chart.GetUID(),
                                  kInvalidUID, {}, 0, 1, 0, 0, kFitAsPlaced, 0, 1, 0, 0),
              kPlaceGraphicDone)
        << c.path;
    Str255 linked = {};
    ASSERT_EQ(GetGraphicLinkStatus(chart, nullptr, linked), 0) << c.path;
    ASSERT_EQ(std::string(reinterpret_cast<char*>(linked + 1), linked[0]), c.path);
    EXPECT_EQ(variable(chart), c.variable) << c.path;
  }

  // A box rule whose status is 0, from a fake rules module.
  std::int32_t status = 1;
  {
    host::testing::FakeModules modules(test_.session());
    modules.InstallUnrouted(kModuleRulesEngine).On(2001, [&](ModuleMessage& message) {
      const auto* params = static_cast<const unsigned char*>(message.params);
      UID::ValueType uid = 0;
      std::memcpy(&uid, params + 96 + 8, sizeof uid);
      if (uid != plain_.GetUID().Get()) return -1004;
      RuleRecord* record = nullptr;
      std::memcpy(&record, params + 128, sizeof record);
      std::memcpy(record->bytes + kRuleRecordStatus, &status, sizeof status);
      return 0;
    });
    EXPECT_EQ(variable(plain_), 0);
    status = 0;
    EXPECT_EQ(variable(plain_), 1);
    EXPECT_EQ(variable(controlBox_), 0);
  }

  // A text frame without links whose thread's next frame carries a frame link; a group.
  const UIDRef first = doc_->AddTextFrame(PMRect(36, 400, 136, 420), u"plain text");
  const UIDRef second = doc_->AddTextFrame(PMRect(36, 440, 136, 460));
  ASSERT_TRUE(doc_->Thread(first, second));
  EXPECT_EQ(variable(first), 0);
  doc_->SetItemSlug(second, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("9", "Name")}});
  EXPECT_EQ(variable(first), 1);
  const UIDRef group = doc_->AddGroup(PMRect(400, 36, 500, 136));
  const UIDRef member = doc_->AddFrameTo(group, PMRect(400, 36, 450, 86));
  EXPECT_EQ(variable(group), 0);
  doc_->SetItemSlug(member, {{kSlugTagVariableMark, kMark}});
  EXPECT_EQ(variable(group), 1);
}

TEST(PageNumberTableTest, KeepsNumbersSortedAndUnique) {
  RunState& run = GetRunState();
  run.pageNumberCount = 0;
  std::fill(std::begin(run.pageNumbers), std::end(run.pageNumbers), 0u);
  EXPECT_EQ(VORAPageNumberTableInsert(20), 1);
  EXPECT_EQ(VORAPageNumberTableInsert(5), 1);
  EXPECT_EQ(VORAPageNumberTableInsert(20), 0);
  EXPECT_EQ(VORAPageNumberTableInsert(0), 0);
  EXPECT_EQ(VORAPageNumberTableInsert(9), 1);
  EXPECT_EQ(run.pageNumberCount, 3);
  EXPECT_EQ(run.pageNumbers[0], 5u);
  EXPECT_EQ(run.pageNumbers[1], 9u);
  EXPECT_EQ(run.pageNumbers[2], 20u);
  for (std::int32_t n = 100; run.pageNumberCount < kPageNumberTableSize; ++n)
    ASSERT_EQ(VORAPageNumberTableInsert(n), 1);
  EXPECT_EQ(VORAPageNumberTableInsert(1), 0);
  EXPECT_EQ(run.pageNumbers[0], 5u);
  run.pageNumberCount = 0;
  std::fill(std::begin(run.pageNumbers), std::end(run.pageNumbers), 0u);
}

}  // namespace
