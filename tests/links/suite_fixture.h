// What the selection-suite tests share: the plug-in attached to a test session, a document
// at the front with its selection manager, the abstract suites taken from it, and story and
// frame callbacks that stand in for the suites' own and log what they were built with and
// what they were run over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/link_record.h"
#include "links/selection_suites.h"
#include "links/suite_callbacks.h"
#include "tests/links/link_fields.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

namespace suite_testing {

// One build of a stand-in callback and the walks it ran.
struct Build {
  SuiteWalk walk;
  std::uint16_t progress;
  std::uint32_t total;
  std::string taskText;
  std::string key;
};
struct StoryRun {
  std::int32_t start;
  std::int32_t length;
  const FirstOnLinkTracker* tracker;
  std::uint8_t secondCycle;
};

struct Log {
  std::vector<Build> builds;
  std::vector<StoryRun> runs;
  std::vector<UID> frames;
  // The first pass over a range defers a link, asking for one more.
  bool deferFirstPass = false;
  // The frame callback answers this for the frame of this UID.
  UID failingFrame = kInvalidUID;
  std::int32_t frameFailure = 0;
};
inline Log& TheLog() {
  static Log log;
  return log;
}

class LoggingStoryCallback : public VORAStoryCallback {
 public:
  std::int32_t ProcessStory(ITextModel*, std::int32_t* start, std::int32_t* length, const UIDRef*,
                            std::int16_t*) override {
    TheLog().runs.push_back(
        {*start, *length, Globals().firstOnLinkTracker, Globals().secondCycleFlag});
    if (TheLog().deferFirstPass && Globals().secondCycleFlag == 0)
      Globals().anotherCycleWanted += 1;
    return 0;
  }
};

class LoggingFrameCallback : public VORAFrameCallback {
 public:
  std::int32_t ProcessFrame(UIDRef* item, std::int16_t*) override {
    TheLog().frames.push_back(item->GetUID());
    return item->GetUID() == TheLog().failingFrame ? TheLog().frameFailure : 0;
  }
};

inline std::string KeyText(ConstStr255Param key) {
  return key ? std::string(reinterpret_cast<const char*>(key + 1), key[0]) : std::string();
}

class SuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    CAlert::SetShowAlerts(false);
    TheLog() = Log();
    SetSuiteStoryCallbackForTesting([](SuiteWalk walk, std::uint16_t progress, std::uint32_t total,
                                       const PMString& text, ConstStr255Param key) {
      TheLog().builds.push_back({walk, progress, total, text.GetUtf8String(), KeyText(key)});
      return std::unique_ptr<IStoryCallback>(new LoggingStoryCallback);
    });
    SetSuiteFramePullCallbackForTesting(
        [](std::uint16_t progress, std::int32_t total, const PMString& text) {
          TheLog().builds.push_back({SuiteWalk::kPull, progress, static_cast<std::uint32_t>(total),
                                     text.GetUtf8String(), ""});
          return std::unique_ptr<IFrameCallback>(new LoggingFrameCallback);
        });
    SetSuiteProofCallbacksForTesting([] {
      SuiteProofCallbacks pair;
      pair.frame = std::make_unique<LoggingFrameCallback>();
      pair.story = std::make_unique<LoggingStoryCallback>();
      return pair;
    });
    savedShowProgress_ = Prefs().showProgress;
    savedTrim_ = Prefs().trimLinkSelection;
  }
  void TearDown() override {
    SetSuiteStoryCallbackForTesting({});
    SetSuiteFramePullCallbackForTesting({});
    SetSuiteProofCallbacksForTesting({});
    Prefs().showProgress = savedShowProgress_;
    Prefs().trimLinkSelection = savedTrim_;
    Globals().productMode = kProductModeVariableData;
    Globals().errorWord = 0;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    CAlert::SetShowAlerts(true);
  }

  ISelectionManager* Manager() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  template <class Suite>
  InterfacePtr<Suite> AbstractSuite() {
    return InterfacePtr<Suite>(
        static_cast<Suite*>(Manager()->QueryIntegratorSuite(Suite::kDefaultIID)));
  }

  std::vector<std::string> TakeAlerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    test_.session().Alerts().ClearLog();
    return texts;
  }

  // How many sequences of the name (a string key) the commands ran since the log was last
  // cleared.
  int SequencesNamed(const std::string& key) {
    int count = 0;
    for (const host::SequenceRecord& record : test_.session().Commands().SequenceLog())
      count += record.name == PMString(key.c_str()) ? 1 : 0;
    return count;
  }

  static dbLinkRec Link(const std::string& key) {
    dbLinkRec link{};
    SetField(link.key, key);
    SetField(link.extractionRecord, "Rec");
    return link;
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  std::uint8_t savedShowProgress_ = 0;
  std::uint8_t savedTrim_ = 0;
};

}  // namespace suite_testing
