// A build of the merge example through the engine API inside one session, as a sibling
// module drives it: the messages, then idle ticks until the build state is back to none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/module_gateway.h"
#include "core/plugin_ids.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "host/ui/user_agent.h"
#include "platform/paths.h"
#include "run/engine_api.h"
#include "tests/integration/vtd_runner.h"

namespace {

std::string ExamplePath(const std::string& name) {
  return platform::FromNativePath(vtd_test::ExamplesFolder() + "/" + name);
}

class EngineBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Load(
        platform::FromNativePath(vtd_test::BinFolder() + "/Voltrane Tag Display.pln"), error))
        << error;
    test_.session().PlugIns().Startup();
    module_ = InterfacePtr<IVORAModule>(GetExecutionContextSession(), IID_IVORARASTELMOMODULE);
    ASSERT_TRUE(module_);
  }
  void TearDown() override { test_.session().PlugIns().Shutdown(); }

  // One message with the arguments in A1, A2, ...; answers the caller record's status.
  std::int32_t Send(std::int32_t opcode, std::vector<void*> arguments = {},
                    const std::string& name = {}) {
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    for (std::size_t i = 0; i < arguments.size(); ++i) args.slots[i].pointer = arguments[i];
    std::memcpy(BlockBytes(&caller, kCallerName), name.data(), name.size());
    ModuleMessage message{-1, opcode, &caller, &args};
    module_->HandleMessage(&message);
    EXPECT_EQ(message.result, 0) << opcode;
    return CallerStatus(&caller);
  }

  std::vector<std::string> StoryTexts(IDocument* document) {
    std::vector<std::string> texts;
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    for (std::int32_t i = 0; i < stories->GetStoryCount(); ++i) {
      InterfacePtr<ITextModel> text = InstantiateUID<ITextModel>(
          UIDRef(document->GetDocumentDataBase(), stories->GetNthStoryUID(i)));
      texts.push_back(PMString(WideString(std::u16string(text->GetText()))).GetUtf8String());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // The messages of a build of records first to last of the example's data into the open
  // front document, then idle ticks until the build state is none; answers that state.
  std::int32_t BuildToIdle(const std::string& data, std::uint8_t header, std::int32_t first,
                           std::int32_t last, std::int32_t* links = nullptr,
                           std::int32_t* perPage = nullptr) {
    std::string ddf = ExamplePath("Sample.ddf");
    EXPECT_EQ(Send(kApiOpLoadDdf, {ddf.data()}), kApiDone);
    UIDRef front = kInvalidUIDRef;
    unsigned char definition[256] = {6, 'S', 'a', 'm', 'p', 'l', 'e'};
    EXPECT_EQ(Send(kApiOpSelectDefinition, {&front, definition}), kApiDone);
    EXPECT_EQ(Send(kApiOpOpenDataFile, {}, ExamplePath(data)), kApiDone);
    std::uint8_t allowed = 1;
    std::int32_t directCode = 0, linkCount = 0, recordsPerPage = 0;
    EXPECT_EQ(Send(kApiOpShowAlerts, {&allowed}), kApiDone);
    EXPECT_EQ(Send(kApiOpSetRecordRangeText, {nullptr, &header, nullptr, &directCode}), kApiDone);
    EXPECT_EQ(Send(kApiOpArmBuild,
                   {&front, nullptr, nullptr, nullptr, nullptr, &linkCount, &recordsPerPage}),
              kApiDone);
    if (links) *links = linkCount;
    if (perPage) *perPage = recordsPerPage;
    EXPECT_EQ(Send(kApiOpSetRecordRange, {&first, &last}), kApiDone);
    EXPECT_EQ(Send(kApiOpBuildDocumentFile), kApiDone);
    std::int32_t state = -1;
    for (int tick = 0; tick < 1000 && state != 0; ++tick) {
      test_.session().IdleTasks().RunOnce();
      std::vector<void*> outputs(16, nullptr);
      outputs[2] = &state;
      EXPECT_EQ(Send(kApiOpGetBuildStatus, outputs), 0);
    }
    return state;
  }

  static std::int32_t Pages(IDocument* document) {
    return InterfacePtr<IPageList>(document, IID_IPAGELIST)->GetPageCount();
  }

  host::testing::TestSession test_;
  host::testing::DefaultButtonUser user_;
  host::ScopedUserAgent install_{&user_};
  InterfacePtr<IVORAModule> module_;
};

TEST_F(EngineBuildTest, ABuildToIdleFillsEachGroupWithItsRecordsAndIsOneUndoStepBack) {
  IDocument* document =
      test_.session().Documents().OpenDocument(IDFile::FromUtf8(ExamplePath("Merge.indd")));
  ASSERT_NE(document, nullptr);
  const std::vector<std::string> before = StoryTexts(document);

  std::int32_t links = 0, perPage = 0;
  ASSERT_EQ(BuildToIdle("Merge.txt", 1, 1, 4, &links, &perPage), 0);
  EXPECT_EQ(links, 8);
  EXPECT_EQ(perPage, 2);

  // Two groups of two records, each record in its own place.
  EXPECT_EQ(Pages(document), 2);
  const std::vector<std::string> built = StoryTexts(document);
  const std::vector<std::string> expected = {"Ben Dorn of Dresden: 116.39 EUR\r",
                                             "Dresden\r",
                                             "Florence\r",
                                             "Hugo Lang of Florence: 42.13 EUR\r",
                                             "Ida Otto of Innsbruck: 33.52 EUR\r",
                                             "Innsbruck\r",
                                             "Krakow\r",
                                             "Olga Hahn of Krakow: 79.26 EUR\r"};
  EXPECT_EQ(built, expected);

  // The build is one undo step back to the template.
  ASSERT_TRUE(document->GetDocumentDataBase()->Undo());
  EXPECT_EQ(Pages(document), 1);
  EXPECT_EQ(StoryTexts(document), before);
}

// A build of one record of the links example, whose links are keyed by a key field's value
// ("P0002") and not by their place on the page: each link shows the page's record, the one
// asked for, whatever the key.
TEST_F(EngineBuildTest, ABuildOfOneRecordOfTheLinksExampleShowsThatRecord) {
  struct Case {
    std::int32_t record;
    const char* lives;
    const char* visit;
  };
  const Case cases[] = {
      {2, "Olga Hahn lives in Krakow.", "Visit Krakow again."},
      {1, "Hugo Lang lives in Florence.", "Visit Florence again."},
      {5, "Paul Kern lives in Bern.", "Visit Bern again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    IDocument* document =
        test_.session().Documents().OpenDocument(IDFile::FromUtf8(ExamplePath("Links.indd")));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(BuildToIdle("Sample.txt", 0, c.record, c.record), 0);
    std::string all;
    for (const std::string& text : StoryTexts(document)) all += text + "|";
    EXPECT_NE(all.find(c.lives), std::string::npos) << all;
    EXPECT_NE(all.find(c.visit), std::string::npos) << all;
    test_.session().Documents().CloseDocument(document);
  }
}

}  // namespace
