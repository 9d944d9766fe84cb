#include "walk/group_picture_callback.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "dialogs/delete_group_picture_dialog.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/ui/widgets.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DialogScript;
using host::testing::DocumentBuilder;

enum class Module { kAbsent, kOther, kGroupPicture, kFails };
enum class Answer { kNone, kDelete, kStop, kDeleteForAll, kStopForAll, kClosed };

DialogScript Script(Answer answer) {
  const bool all = answer == Answer::kDeleteForAll || answer == Answer::kStopForAll;
  DialogScript script;
  if (all) script.SetCheckBox(kVORADeleteGpAskNoMoreWidgetID, ITriStateControlData::kSelected);
  switch (answer) {
    case Answer::kDelete:
    case Answer::kDeleteForAll:
      return script.Press(kVORADeleteGpDeleteWidgetID);
    case Answer::kStop:
    case Answer::kStopForAll:
      return script.Press(kVORADeleteGpStopWidgetID);
    default:
      return script.Cancel();
  }
}

// Linked graphic frames whose extraction records and link flags a case sets, and a
// group-picture module that knows them as its pictures and logs what it deletes.
class GroupPictureTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    doc_.emplace();
  }
  void TearDown() override {
    modules_.reset();
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  UIDRef Linked(std::uint16_t nodata, std::uint8_t lk, std::uint8_t locked) {
    const std::string name = "E" + std::to_string(++records_);
    ExtractionRecord* record = AddExtraction(name, "Name");
    record->nodata = nodata;
    record->locked = locked;
    const UIDRef frame = doc_->AddFrame(PMRect(36, 36.0 * records_, 86, 36.0 * records_ + 30));
    doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBytes("1", name, lk)}});
    return frame;
  }
  void InstallModule(Module module) {
    modules_.emplace(test_.session());
    if (module == Module::kAbsent) return;
    modules_->Install(ModuleInterfaceID(kModuleGroupPicture))
        .On(kGroupPictureOp58,
            [module](ModuleMessage& m) {
              auto* args = static_cast<ModuleArgumentBlock*>(m.extra);
              const std::uint8_t flag = module == Module::kOther ? 0 : 1;
              *static_cast<std::uint8_t*>(args->slots[1].pointer) = 1;
              *static_cast<std::uint8_t*>(args->slots[2].pointer) = flag;
              return module == Module::kFails ? 1 : 0;
            })
        .On(kGroupPictureOpPageItem, [this](ModuleMessage& m) {
          auto* args = static_cast<ModuleArgumentBlock*>(m.extra);
          deleted_.insert(static_cast<const UIDRef*>(args->slots[0].pointer)->GetUID().Get());
          return 0;
        });
  }
  std::int16_t Walk() {
    std::int16_t abort = 0;
    VORADeleteGroupPictureCallback callback(0, 0, PMString(), kFrameKindAllFrames);
    EXPECT_EQ(callback.GetStatus(), 0);
    WalkDocument(doc_->document(), &callback, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, &abort, 0);
    return abort;
  }
  bool Deleted(const UIDRef& frame) const { return deleted_.count(frame.GetUID().Get()) != 0; }

  std::optional<DocumentBuilder> doc_;
  std::optional<host::testing::FakeModules> modules_;
  std::set<UID::ValueType> deleted_;
  int records_ = 0;
};

TEST_F(GroupPictureTest, OnlyUnlockedGroupPicturesAreDeletedAskingWhereAnEmptyFieldKeepsThem) {
  struct Case {
    const char* what;
    std::uint16_t nodata;
    std::uint8_t lk;
    std::uint8_t locked;
    Module module;
    Answer answer;
    bool deleted;
    std::int16_t aborted;
  } cases[] = {
      {"deleted without asking", 0, 0, 0, Module::kGroupPicture, Answer::kNone, true, 0},
      {"asked, delete", 1, 0, 0, Module::kGroupPicture, Answer::kDelete, true, 0},
      {"asked, stop", 1, 0, 0, Module::kGroupPicture, Answer::kStop, false, 1},
      {"asked, closed", 1, 0, 0, Module::kGroupPicture, Answer::kClosed, true, 0},
      {"locked link", 1, 1, 0, Module::kGroupPicture, Answer::kNone, false, 0},
      {"locked record", 0, 0, 1, Module::kGroupPicture, Answer::kNone, false, 0},
      {"not its picture", 1, 0, 0, Module::kOther, Answer::kNone, false, 0},
      {"module failing", 1, 0, 0, Module::kFails, Answer::kNone, false, 0},
      {"no module", 0, 0, 0, Module::kAbsent, Answer::kNone, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_.emplace();
    deleted_.clear();
    InstallModule(c.module);
    const UIDRef frame = Linked(c.nodata, c.lk, c.locked);
    if (c.answer != Answer::kNone) user_.Dialog(kVORADeleteGpDialogViewId, Script(c.answer));
    EXPECT_EQ(Walk(), c.aborted);
    EXPECT_EQ(Deleted(frame), c.deleted);
    user_.VerifyAllConsumed();
  }
}

TEST_F(GroupPictureTest, TheCheckBoxAnswersForTheRestOfTheWalk) {
  struct Case {
    Answer answer;
    std::size_t deleted;
    std::int16_t aborted;
  } cases[] = {{Answer::kDeleteForAll, 3, 0}, {Answer::kStopForAll, 0, 1}};
  for (const Case& c : cases) {
    doc_.emplace();
    deleted_.clear();
    InstallModule(Module::kGroupPicture);
    for (int i = 0; i < 3; ++i) Linked(1, 0, 0);
    user_.Dialog(kVORADeleteGpDialogViewId, Script(c.answer));
    EXPECT_EQ(Walk(), c.aborted);
    EXPECT_EQ(deleted_.size(), c.deleted);
    user_.VerifyAllConsumed();
  }
}

TEST_F(GroupPictureTest, TheCallbackNeedsADefinition) {
  SetCurrentDbDefName(PStr("Nothing"));
  VORADeleteGroupPictureCallback callback(0, 0, PMString(), kFrameKindAllFrames);
  EXPECT_EQ(callback.GetStatus(), 1);
}

}  // namespace
