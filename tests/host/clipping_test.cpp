#include "host/layout/clipping.h"

#include <gtest/gtest.h>

#include <string>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class ClippingTest : public ::testing::Test {
 protected:
  ClippingTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(100, 100, 300, 200));
    content_ = doc_.AddContent(frame_, PMRect(0, 0, 100, 50));
    doc_.Clean();
  }
  ErrorCode SetSettings(const UIDList& items, std::uint32_t type, std::uint16_t index) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetClipSettingsCmdBoss));
    InterfacePtr<IClipSettingsCmdData>(command, IID_ICLIPSETTINGSCMDDATA)
        ->Set(type, index, 25, 2, 1, 1, 0, 1, 0);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }
  void ClearError() { test_.session().Commands().SetGlobalErrorCode(kSuccess); }
  // The document's file read back into a new database.
  std::unique_ptr<host::Database> Reread() {
    std::string text, error;
    EXPECT_TRUE(host::WriteDocumentJson(*doc_.document()->GetDocumentDataBase(), text, error));
    auto read = host::ReadDocumentJson(text, "again", error);
    EXPECT_TRUE(read) << error;
    return read;
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
  UIDRef content_;
};

TEST_F(ClippingTest, TheSettingsCommandStoresTheIndexWhereTheTypeUsesIt) {
  struct Case {
    std::uint32_t type;
    std::uint16_t alpha;
    std::uint16_t path;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 7, 0}, Case{3, 0, 7}, Case{4, 0, 0}}) {
    ASSERT_EQ(SetSettings(UIDList(content_), c.type, 7), kSuccess);
    const ClipSettings& settings = InstantiateUID<IClipSettings>(content_)->Get();
    EXPECT_EQ(settings.type, c.type);
    EXPECT_EQ(settings.alphaIndex, c.alpha) << c.type;
    EXPECT_EQ(settings.pathIndex, c.path) << c.type;
    EXPECT_EQ(settings.threshold, 25);
    EXPECT_EQ(settings.inset, 2);
    EXPECT_EQ(settings.invert, 1);
    EXPECT_EQ(settings.optionBits, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
  }
  const auto read = Reread();
  EXPECT_EQ(InstantiateUID<IClipSettings>(UIDRef(read.get(), content_.GetUID()))->GetType(), 4u);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(InstantiateUID<IClipSettings>(content_)->Get(), ClipSettings());

  // A frame is no graphic: nothing changes.
  UIDList both(content_);
  both.Append(frame_.GetUID());
  EXPECT_EQ(SetSettings(both, 1, 0), kFailure);
  ClearError();
  EXPECT_EQ(InstantiateUID<IClipSettings>(content_)->Get(), ClipSettings());
}

TEST_F(ClippingTest, AClippingPathIsMadeOffsetStoredAndUndone) {
  InterfacePtr<IClippingPathMaker> maker(static_cast<IClippingPathMaker*>(
      ::CreateObject(kClippingPathMakerBoss, IID_ICLIPPINGPATHMAKER)));
  ASSERT_TRUE(maker);
  InterfacePtr<ICommand> clip(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
  InterfacePtr<IPathGeometry> path(clip, IID_IPATHGEOMETRY);
  ASSERT_EQ(
      maker->MakeClippingPath(content_, path.get(), {.index = 1, .kind = 96, .threshold = 25}),
      kSuccess);
  EXPECT_EQ(maker->GetLastRequest().kind, 96);
  EXPECT_EQ(maker->MakeClippingPath(frame_, path.get(), {}), kFailure);

  InterfacePtr<IPathOffset> offset(
      static_cast<IPathOffset*>(::CreateObject(kPathOffsetBoss, IID_IPATHOFFSET)));
  ASSERT_EQ(offset->OffsetPath(path.get(), -5), kSuccess);
  const PathGeometryState::Path inset{
      {PMPoint(5, 5), PMPoint(95, 5), PMPoint(95, 45), PMPoint(5, 45)}, true};
  ASSERT_EQ(path->GetNumPaths(), 1);
  EXPECT_EQ(path->Get().paths[0], inset);
  // An offset that takes the whole area fails and leaves the path.
  EXPECT_EQ(offset->OffsetPath(path.get(), -30), kFailure);
  EXPECT_EQ(path->Get().paths[0], inset);

  clip->SetItemList(UIDList(content_));
  ASSERT_EQ(CmdUtils::ProcessCommand(clip), kSuccess);
  InterfacePtr<IPathGeometry> stored = InstantiateUID<IPathGeometry>(content_);
  EXPECT_TRUE(stored->Get().clips);
  EXPECT_EQ(stored->Get().paths, std::vector<PathGeometryState::Path>{inset});
  const auto read = Reread();
  EXPECT_EQ(InstantiateUID<IPathGeometry>(UIDRef(read.get(), content_.GetUID()))->Get(),
            stored->Get());
  InterfacePtr<ICommand> off(
      Utils<IGraphicAttributeUtils>()->CreateClippingPathUseCommand(0, content_));
  ASSERT_EQ(CmdUtils::ProcessCommand(off), kSuccess);
  EXPECT_FALSE(stored->Get().clips);
  EXPECT_EQ(stored->Get().paths.size(), 1u);
  ASSERT_TRUE(doc_.database()->Undo());
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(stored->Get(), PathGeometryState());

  // A frame's outline is its path box and cannot be changed.
  InterfacePtr<IPathGeometry> outline = InstantiateUID<IPathGeometry>(frame_);
  EXPECT_EQ(
      outline->Get().paths[0].points,
      (std::vector<PMPoint>{PMPoint(0, 0), PMPoint(200, 0), PMPoint(200, 100), PMPoint(0, 100)}));
  EXPECT_FALSE(outline->Clear(0));
}

TEST_F(ClippingTest, AdornmentsAndNonPrintingAreCommandsThatUndo) {
  constexpr ClassID kAdornment{0xE2C18};
  auto run = [&](ClassID commandClass) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IClassIDData>(command, IID_ICLASSIDDATA)->Set(kAdornment);
    command->SetItemList(UIDList(frame_));
    return CmdUtils::ProcessCommand(command);
  };
  InterfacePtr<IPageItemAdornmentList> adornments = InstantiateUID<IPageItemAdornmentList>(frame_);
  ASSERT_EQ(run(kAddPageItemAdornmentCmdBoss), kSuccess);
  ASSERT_EQ(run(kAddPageItemAdornmentCmdBoss), kSuccess);
  EXPECT_EQ(adornments->GetAdornments(), std::vector<ClassID>{kAdornment});
  const auto read = Reread();
  EXPECT_TRUE(InstantiateUID<IPageItemAdornmentList>(UIDRef(read.get(), frame_.GetUID()))
                  ->HasAdornment(kAdornment));
  ASSERT_EQ(run(kRemovePageItemAdornmentCmdBoss), kSuccess);
  EXPECT_FALSE(adornments->HasAdornment(kAdornment));
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_TRUE(adornments->HasAdornment(kAdornment));

  InterfacePtr<ICommand> nonPrint(
      Utils<IGraphicAttributeUtils>()->CreateNonPrintCommand(true, UIDList(frame_), true, true));
  ASSERT_TRUE(nonPrint);
  EXPECT_EQ(InterfacePtr<IIntData>(nonPrint, IID_IINTDATA)->Get(),
            kNonPrintApplyToItems | kNonPrintSetDefaults);
  ASSERT_EQ(CmdUtils::ProcessCommand(nonPrint), kSuccess);
  InterfacePtr<IGraphicAttributes> attributes = InstantiateUID<IGraphicAttributes>(frame_);
  EXPECT_TRUE(attributes->Get().nonPrinting);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_FALSE(attributes->Get().nonPrinting);
}

}  // namespace
