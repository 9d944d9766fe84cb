#include "run/sibling_module_clients.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "data/ddf_records.h"
#include "host/base/idfile.h"
#include "host/db/database.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "run/asset_location.h"
#include "tests/core/pstr.h"

namespace {

using host::testing::FakeModule;
using host::testing::FakeModules;

class SiblingModuleClientsTest : public ::testing::Test {
 protected:
  FakeModule& Install(std::uint32_t moduleCode) {
    return modules_.Install(ModuleInterfaceID(moduleCode));
  }
  static ModuleArgumentBlock& Arguments(const ModuleMessage& message) {
    return *static_cast<ModuleArgumentBlock*>(message.extra);
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
  FakeModules modules_{test_.session()};
  // The clients only hand references on, so any two distinct ones do.
  UIDRef item_{nullptr, UID{7}};
  UIDRef other_{nullptr, UID{8}};
};

// --- Copy fitting ---------------------------------------------------------------------------

TEST_F(SiblingModuleClientsTest, MethodNameIsEmptyAndMinusOneWithoutTheModule) {
  PStr name("stale");
  EXPECT_EQ(VORACopyFitGetMethodName(name, 1), -1);
  EXPECT_EQ(name.Text(), "");

  // A module that does not know the message leaves its preset: that is no answer either.
  FakeModule& module = Install(kModuleCopyFit);
  name = PStr("stale");
  EXPECT_EQ(VORACopyFitGetMethodName(name, 1), -1);
  EXPECT_EQ(name.Text(), "");
  EXPECT_EQ(module.Received(), std::vector<std::int32_t>{kCopyFitOpMethodName});
}

TEST_F(SiblingModuleClientsTest, MethodNameComesFromTheBlockWithItsResultWord) {
  struct Case {
    std::int16_t resultWord;
    std::int32_t expect;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{-2, 65534}}) {
    SCOPED_TRACE(c.resultWord);
    std::int32_t preset = 0;
    std::uint16_t asked = 0;
    Install(kModuleCopyFit).On(kCopyFitOpMethodName, [&](ModuleMessage& message) {
      preset = message.result;
      EXPECT_EQ(message.extra, nullptr);
      auto* block = static_cast<CopyFitBlock*>(message.params);
      asked = block->number;
      PStrCopy(block->name, PStr("Fit by size"));
      block->result = c.resultWord;
      return 0;
    });
    PStr name;
    EXPECT_EQ(VORACopyFitGetMethodName(name, 4), c.expect);
    EXPECT_EQ(name.Text(), "Fit by size");
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(preset, kModuleResultUnanswered);
  }
}

TEST_F(SiblingModuleClientsTest, AFitFrameIsOneTheModuleAnswersForWithAWordNotNegative) {
  EXPECT_FALSE(VORACopyFitIsFitFrame(item_));
  struct Case {
    std::int32_t messageResult;
    std::int16_t resultWord;
    bool expect;
  };
  for (const Case& c : {Case{0, 0, true}, Case{0, 5, true}, Case{0, -1, false}, Case{-1, 0, false},
                        Case{2, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.messageResult << " " << c.resultWord);
    UIDRef asked;
    Install(kModuleCopyFit).On(kCopyFitOpIsFitFrame, [&](ModuleMessage& message) {
      auto* block = static_cast<CopyFitBlock*>(message.params);
      asked = block->item;
      block->result = c.resultWord;
      return c.messageResult;
    });
    EXPECT_EQ(VORACopyFitIsFitFrame(item_), c.expect);
    EXPECT_EQ(asked, item_);
  }
}

TEST_F(SiblingModuleClientsTest, FitAndPrepareAnswerTheResultWordOrWhatTheirAbsenceGives) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  EXPECT_EQ(VORACopyFitFrame(frame), -1);
  EXPECT_EQ(VORACopyFitPrepareFrame(frame), 0xFFFF);
  struct Case {
    std::int32_t opcode;
    std::int16_t resultWord;
    std::int32_t fitAnswer, prepareAnswer;
  };
  // The fake knows one of the two messages; the other keeps its preset, which is no answer.
  for (const Case& c :
       {Case{kCopyFitOpFitFrame, 4, 4, 0xFFFF}, Case{kCopyFitOpFitFrame, -3, -3, 0xFFFF},
        Case{kCopyFitOpPrepareFrame, 2, -1, 2}, Case{kCopyFitOpPrepareFrame, -2, -1, 65534}}) {
    SCOPED_TRACE(testing::Message() << c.opcode << " " << c.resultWord);
    UIDRef asked;
    std::int32_t preset = 0;
    FakeModule& module = Install(kModuleCopyFit);
    module.On(c.opcode, [&](ModuleMessage& message) {
      preset = message.result;
      auto* block = static_cast<CopyFitBlock*>(message.params);
      asked = block->item;
      block->result = c.resultWord;
      return 0;
    });
    EXPECT_EQ(VORACopyFitFrame(frame), c.fitAnswer);
    EXPECT_EQ(VORACopyFitPrepareFrame(frame), c.prepareAnswer);
    EXPECT_EQ(asked, frame);
    EXPECT_EQ(preset, kModuleResultUnanswered);
  }
}

TEST_F(SiblingModuleClientsTest, APrepareIsSentOnlyForAnItemTheHostHas) {
  FakeModule& module = Install(kModuleCopyFit);
  module.On(kCopyFitOpPrepareFrame, [](ModuleMessage&) { return 0; });
  const UIDRef gone = doc_.AddFrame(PMRect(0, 0, 50, 50));
  doc_.database()->DeleteUID(gone.GetUID());
  for (const UIDRef& item : {kInvalidUIDRef, item_, gone}) {
    EXPECT_EQ(VORACopyFitPrepareFrame(item), -1);
  }
  EXPECT_TRUE(module.Received().empty());
}

// --- Scripting ------------------------------------------------------------------------------

TEST_F(SiblingModuleClientsTest, TheItemLabelComesInA2WithTheFurtherValuesPassedOn) {
  PStr label("as it was");
  int values[5] = {};
  EXPECT_EQ(VORAScriptGetItemLabel(&item_, label, &values[0], &values[1], &values[2], &values[3],
                                   &values[4]),
            kModuleResultAbsent);
  EXPECT_EQ(label.Text(), "as it was");

  std::uint32_t caller = 0;
  Install(kModuleScripting).On(kScriptingOpItemLabel, [&](ModuleMessage& message) {
    caller = static_cast<ModuleCallerRecord*>(message.params)->callerModule;
    const ModuleArgumentBlock& a = Arguments(message);
    EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), item_);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.slots[2 + i].pointer, &values[i]);
    PStrCopy(static_cast<StringPtr>(a.slots[1].pointer), PStr("SEQ-12"));
    return 0;
  });
  EXPECT_EQ(VORAScriptGetItemLabel(&item_, label, &values[0], &values[1], &values[2], &values[3],
                                   &values[4]),
            0);
  EXPECT_EQ(label.Text(), "SEQ-12");
  EXPECT_EQ(caller, kModuleSelf);
}

TEST_F(SiblingModuleClientsTest, TheLabelWriteCarriesTheFlagAsACopyAndTheRestAsGiven) {
  PStr label("SEQ-9");
  int c = 18, e = 0, f = 0, g = 0;
  EXPECT_EQ(VORAScriptSetItemLabel(&item_, label, &c, 7, &e, &f, &g), kModuleResultAbsent);

  Install(kModuleScripting).On(kScriptingOpWriteItemLabel, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), item_);
    EXPECT_EQ(PStr(std::string_view(static_cast<const char*>(a.slots[1].pointer) + 1, 5)).Text(),
              "SEQ-9");
    EXPECT_EQ(a.slots[2].pointer, &c);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(a.slots[3].pointer), 7);
    EXPECT_EQ(a.slots[4].pointer, &e);
    EXPECT_EQ(a.slots[5].pointer, &f);
    EXPECT_EQ(a.slots[6].pointer, &g);
    return 0;
  });
  EXPECT_EQ(VORAScriptSetItemLabel(&item_, label, &c, 7, &e, &f, &g), 0);
}

// --- Group pictures -------------------------------------------------------------------------

TEST_F(SiblingModuleClientsTest, GroupPictureMessagesCarryTheirTenArguments) {
  const IDFile file = IDFile::FromUtf8("C:\\art\\group.indd");
  PStr path("C:\\art\\group.indd");
  int first = 0;
  int second = 0;
  struct Case {
    std::int32_t opcode;
    const void* source;
  };
  for (const Case& c : {Case{kGroupPictureOp56, &file}, Case{kGroupPictureOp57, path.bytes}}) {
    SCOPED_TRACE(c.opcode);
    const UIDRef document(nullptr, UID{1});
    UIDRef frame = item_;
    const std::int16_t absent =
        c.opcode == kGroupPictureOp56
            ? VORAGroupPictureMsg56(&document, &frame, &first, &second, &file, 2, 1, 3, 0, 0)
            : VORAGroupPictureMsg57(&document, &frame, &first, &second, path, 2, 1, 3, 0, 0);
    EXPECT_EQ(absent, kModuleResultAbsent);

    std::vector<std::int64_t> scalars;
    Install(kModuleGroupPicture).On(c.opcode, [&](ModuleMessage& message) {
      EXPECT_EQ(message.params, nullptr);
      const ModuleArgumentBlock& a = Arguments(message);
      EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), document);
      EXPECT_EQ(a.slots[2].pointer, &first);
      EXPECT_EQ(a.slots[3].pointer, &second);
      EXPECT_EQ(a.slots[4].pointer, c.source);
      scalars = {*static_cast<const std::int16_t*>(a.slots[5].pointer),
                 *static_cast<const std::uint8_t*>(a.slots[6].pointer),
                 *static_cast<const std::int16_t*>(a.slots[7].pointer), a.slots[8].value,
                 a.slots[9].value};
      // The module places its own item in the frame's place.
      *static_cast<UIDRef*>(a.slots[1].pointer) = other_;
      return 12;
    });
    const std::int16_t answer =
        c.opcode == kGroupPictureOp56
            ? VORAGroupPictureMsg56(&document, &frame, &first, &second, &file, 2, 1, 3, 4, 5)
            : VORAGroupPictureMsg57(&document, &frame, &first, &second, path, 2, 1, 3, 4, 5);
    EXPECT_EQ(answer, 12);
    EXPECT_EQ(scalars, (std::vector<std::int64_t>{2, 1, 3, 4, 5}));
    EXPECT_EQ(frame, other_);
    modules_.Uninstall(ModuleInterfaceID(kModuleGroupPicture));
  }
}

// --- Frame tagging --------------------------------------------------------------------------

TEST_F(SiblingModuleClientsTest, FrameTaggerPairsMessageHandsOnItsFourArguments) {
  void* pairs = nullptr;
  int d = 0;
  EXPECT_EQ(VORAFrameTaggerMsg1353(&item_, 6, &pairs, &d), kModuleResultAbsent);

  static int block = 0;
  std::uint16_t n = 0;
  Install(kModuleFrameTagger).On(kFrameTaggerOp1353, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), item_);
    n = *static_cast<const std::uint16_t*>(a.slots[1].pointer);
    EXPECT_EQ(a.slots[3].pointer, &d);
    *static_cast<void**>(a.slots[2].pointer) = &block;
    return 0;
  });
  EXPECT_EQ(VORAFrameTaggerMsg1353(&item_, 6, &pairs, &d), 0);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(pairs, &block);
}

}  // namespace

// --- 2D barcodes, group picture 59, module link data -----------------------------------------

namespace {

TEST_F(SiblingModuleClientsTest, TwoDBarcodeMessagesCarryTheirArgumentsAndTheCallerAnswer) {
  std::uint8_t is2D = 0;
  std::int32_t passThrough = 4;
  EXPECT_EQ(VORA2DBarcodeQuery(&item_, 1, 0, nullptr, 5, &is2D, &passThrough, nullptr), -1708);
  EXPECT_EQ(VORA2DBarcodeGenerateText(&item_, PMString("Caf\xC3\xA9")), -1708);
  // The asset location's question: without the module no item is a 2D barcode.
  EXPECT_EQ(VORAIs2DBarcodeItem(item_, 4), 0);

  FakeModule& module = Install(kModule2DBarcode);
  module.On(k2DBarcodeOp1330, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), item_);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(a.slots[1].pointer), 0);
    EXPECT_EQ(*static_cast<const std::int32_t*>(a.slots[6].pointer), 4);
    *static_cast<std::uint8_t*>(a.slots[5].pointer) = 1;
    static_cast<ModuleCallerRecord*>(message.params)->answer = 0;
    return 0;
  });
  EXPECT_EQ(VORAIs2DBarcodeItem(item_, 4), 1);

  std::string bytes;
  std::uint64_t lengths[4] = {};
  module.On(k2DBarcodeOpGenerate, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    for (int i = 0; i < 4; ++i)
      lengths[i] = *static_cast<const std::uint64_t*>(a.slots[2 + i].pointer);
    bytes.assign(static_cast<const char*>(a.slots[1].pointer), lengths[0]);
    static_cast<ModuleCallerRecord*>(message.params)->answer = 12;
    return 0;
  });
  EXPECT_EQ(VORA2DBarcodeGenerateText(&item_, PMString("Caf\xC3\xA9")), 12);
  EXPECT_EQ(bytes, "Caf\xE9");
  EXPECT_EQ(lengths[1], 0u);
  EXPECT_EQ(lengths[2], 0u);
  EXPECT_EQ(lengths[3], 1u);

  std::uint32_t length = 0;
  std::uint8_t flag = 0;
  module.On(k2DBarcodeOpGenerate, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    length = *static_cast<const std::uint32_t*>(a.slots[2].pointer);
    flag = *static_cast<const std::uint8_t*>(a.slots[3].pointer);
    return 3;  // the message failed
  });
  EXPECT_EQ(VORA2DBarcodeGenerate(&item_, "data", 4, 1, 0, 0), -1708);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(flag, 1);
}

TEST_F(SiblingModuleClientsTest, GroupPicture58AsksAboutTheItemWithTwoFlagsOut) {
  std::uint8_t first = 9;
  std::uint8_t second = 9;
  EXPECT_EQ(VORAGroupPictureMsg58(&item_, &first, &second), kModuleResultAbsent);
  EXPECT_EQ(first, 9);
  Install(kModuleGroupPicture).On(kGroupPictureOp58, [&](ModuleMessage& message) {
    const ModuleArgumentBlock& a = Arguments(message);
    EXPECT_EQ(*static_cast<const UIDRef*>(a.slots[0].pointer), item_);
    *static_cast<std::uint8_t*>(a.slots[1].pointer) = 1;
    *static_cast<std::uint8_t*>(a.slots[2].pointer) = 0;
    return 3;
  });
  EXPECT_EQ(VORAGroupPictureMsg58(&item_, &first, &second), 3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(SiblingModuleClientsTest, GroupPicture59AndModuleLinkDataHandTheirArgumentsOn) {
  EXPECT_EQ(VORAGroupPictureMsg59(&item_), kModuleResultAbsent);
  int values[9] = {};
  EXPECT_EQ(VORAModuleLinkDataMsg1320(&values[0], &values[1], &values[2], &values[3], &values[4],
                                      &values[5], &values[6], &values[7], &values[8]),
            kModuleResultAbsent);
  Install(kModuleGroupPicture).On(kGroupPictureOpPageItem, [&](ModuleMessage& message) {
    EXPECT_EQ(*static_cast<const UIDRef*>(Arguments(message).slots[0].pointer), item_);
    return 5;
  });
  EXPECT_EQ(VORAGroupPictureMsg59(&item_), 5);
  Install(kModuleZRKp).On(kModuleZRKpOp1320, [&](ModuleMessage& message) {
    // The arguments go as the parameter block.
    const auto* a = static_cast<const ModuleArgumentBlock*>(message.params);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a->slots[i].pointer, &values[i]);
    return 0;
  });
  EXPECT_EQ(VORAModuleLinkDataMsg1320(&values[0], &values[1], &values[2], &values[3], &values[4],
                                      &values[5], &values[6], &values[7], &values[8]),
            0);
}

// --- Probes, run notices and scripts ---------------------------------------------------------

// Every client of a message that hands its arguments on: where it sends (routed code and
// opcode), with which preset, how its blocks are laid out, what it answers without the
// module and what it makes of the module's answer.
class ClientTableTest : public SiblingModuleClientsTest {
 protected:
  void SetUp() override {
    DDF* ddf = nullptr;
    ASSERT_EQ(NewDDF(PStr("Test.ddf"), &ManagerDDFList(), &ddf, 0), 0);
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf, PStr("Prices"), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                     PStr(""), &node, 0),
              0);
    body_ = &node->definition->body;
    std::memcpy(body_->odbcDataSourceName, PStr("Sales"), 6);
    std::memcpy(body_->odbcUserId, PStr("ann"), 4);
    std::memcpy(body_->odbcPassword, PStr("secret"), 7);
    std::memcpy(body_->httpDataSourceName, PStr("https://prices"), 15);
    std::memcpy(body_->httpUserId, PStr("web"), 4);
    std::memcpy(body_->httpPassword, PStr("token"), 6);
    std::memcpy(Globals().currentDefName, PStr("Prices"), 7);
  }
  void TearDown() override {
    DisposeDDFs(0);
    Globals() = EngineGlobals{};
  }

  // The module's side of a message with the given number of leading argument pointers, all
  // further slots null, and no caller record unless asked.
  static void ExpectArguments(const ModuleArgumentBlock& a,
                              std::initializer_list<const void*> slots) {
    std::size_t i = 0;
    for (const void* slot : slots) EXPECT_EQ(a.slots[i++].pointer, slot) << "A" << i;
    for (; i < kModuleArgumentSlotCount; ++i)
      ASSERT_EQ(a.slots[i].pointer, nullptr) << "A" << i + 1;
  }
  static void ExpectCaller(const ModuleMessage& message) {
    ASSERT_NE(message.params, nullptr);
    EXPECT_EQ(static_cast<const ModuleCallerRecord*>(message.params)->callerModule, kModuleSelf);
  }
  template <typename Block>
  static void ExpectSetupTexts(const ModuleMessage& message,
                               std::initializer_list<const unsigned char*> texts) {
    EXPECT_EQ(message.extra, nullptr);
    const auto* block = static_cast<const Block*>(message.params);
    std::size_t i = 0;
    for (const unsigned char* text : texts) {
      std::uint64_t length = 0;
      const unsigned char* bytes = nullptr;
      const auto* raw = reinterpret_cast<const std::uint8_t*>(block);
      std::memcpy(&bytes, raw + 24 + 16 * i, sizeof bytes);
      std::memcpy(&length, raw + 32 + 16 * i, sizeof length);
      EXPECT_EQ(bytes, text + 1) << i;
      EXPECT_EQ(length, text[0]) << i;
      ++i;
    }
  }

  RecordDefinitionBody* body_ = nullptr;
};

TEST_F(ClientTableTest, EachClientSendsItsMessageAndAnswersTheModuleOrItsAbsence) {
  using Check = std::function<std::int32_t(ModuleMessage&)>;
  const Check noBlocks = [](ModuleMessage& message) {
    EXPECT_EQ(message.params, nullptr);
    EXPECT_EQ(message.extra, nullptr);
    return 7;
  };
  // A copy-fit message: its block, method number and the result word the module writes.
  const auto copyFit = [](std::uint16_t number, std::int16_t word) -> Check {
    return [=](ModuleMessage& message) {
      EXPECT_EQ(message.extra, nullptr);
      auto* block = static_cast<CopyFitBlock*>(message.params);
      EXPECT_EQ(block->number, number);
      EXPECT_EQ(block->item, UIDRef());
      block->result = word;
      return 0;
    };
  };
  const auto emptyArguments = [](bool caller, std::int32_t answer) -> Check {
    return [=](ModuleMessage& message) {
      if (caller) {
        ExpectCaller(message);
      } else {
        EXPECT_EQ(message.params, nullptr);
      }
      ExpectArguments(Arguments(message), {});
      return answer;
    };
  };
  const Check twoD = [this](ModuleMessage& message) {
    ExpectCaller(message);
    ExpectArguments(Arguments(message), {&item_});
    static_cast<ModuleCallerRecord*>(message.params)->answer = 12;
    return 0;
  };
  int values[5] = {};
  PStr name("as it was");
  const Check version = [](ModuleMessage& message) {
    EXPECT_EQ(message.extra, nullptr);
    const auto* a = static_cast<const ModuleArgumentBlock*>(message.params);
    EXPECT_STREQ(static_cast<const char*>(a->slots[0].pointer), "17.7.5.2");
    EXPECT_EQ(a->slots[1].pointer, nullptr);
    return 0;
  };

  struct Case {
    const char* what;
    std::uint32_t module;
    std::int32_t opcode;
    std::int32_t preset;
    std::function<std::int32_t()> client;
    std::int32_t absent;
    Check module_side;  // null: the module answers 0 to a message it does not look into
    std::int32_t present;
    bool routed = true;
  } cases[] = {
      {"barcode probe", kModuleBarcode, kBarcodeOpPresence, kModuleResultAbsent,
       [] { return VORABarcodeModuleProbe(); }, 64518, nullptr, 0},
      {"styles probe", kModuleStylesEnabler, kStylesEnablerOpPresence, kModuleResultAbsent,
       [] { return VORAStylesEnablerProbe(); }, kModuleResultAbsent, nullptr, 0},
      {"group-picture probe", kModuleGroupPicture, kGroupPictureOpQuery, kModuleResultAbsent,
       [] { return VORAGroupPictureProbe(nullptr, nullptr, nullptr, nullptr); },
       kModuleResultAbsent, nullptr, 0},
      {"select method", kModuleCopyFit, kCopyFitOpSelectMethod, kModuleResultUnanswered,
       [] { return VORACopyFitSelectMethod(3); }, -1, copyFit(3, 5), 5},
      {"turn on", kModuleCopyFit, kCopyFitOpTurnOn, kModuleResultUnanswered,
       [] { return VORACopyFitTurnOn(); }, -1, copyFit(0, -4), -4},
      {"turn off", kModuleCopyFit, kCopyFitOpTurnOff, kModuleResultUnanswered,
       [] { return VORACopyFitTurnOff(); }, -1, copyFit(0, 2), 2},
      {"is on", kModuleCopyFit, kCopyFitOpIsOn, kModuleResultUnanswered,
       [] { return VORACopyFitIsOn(); }, 0, copyFit(0, 0), 1},
      {"is on, negative word", kModuleCopyFit, kCopyFitOpIsOn, kModuleResultUnanswered,
       [] { return VORACopyFitIsOn(); }, 0, copyFit(0, -1), 0},
      {"is available", kModuleCopyFit, kCopyFitOpIsAvailable, kModuleResultUnanswered,
       [] { return VORACopyFitIsAvailable(); }, -1, copyFit(0, 1), 1},
      {"barcode name", kModuleBarcode, kBarcodeOpTypeName, kModuleResultAbsent,
       [&] { return VORABarcodeGetName(3, name); }, kModuleResultAbsent,
       [](ModuleMessage& message) {
         EXPECT_EQ(message.extra, nullptr);
         auto* raw = static_cast<std::uint8_t*>(message.params);
         std::uint16_t n = 0;
         std::memcpy(&n, raw + 20, sizeof n);
         EXPECT_EQ(n, 3);
         std::memcpy(raw + 904, PStr("EAN-13"), 7);
         return 0;
       },
       0},
      {"barcode dialog", kModuleBarcode, kBarcodeOpOpenDialog, kModuleResultAbsent,
       [] { return VORABarcodeModuleDialog(); }, 64518, noBlocks, 7},
      {"2D create", kModule2DBarcode, k2DBarcodeOpCreate, kModuleResultUnanswered,
       [this] { return VORA2DBarcodeCreate(&item_); }, k2DBarcodeFailed, twoD, 12},
      {"2D edit", kModule2DBarcode, k2DBarcodeOpEdit, kModuleResultUnanswered,
       [this] { return VORA2DBarcodeEdit(&item_); }, k2DBarcodeFailed, twoD, 12},
      {"group picture 61", kModuleGroupPicture, 61, kModuleResultAbsent,
       [] { return VORAGroupPictureMsg61(); }, kModuleResultAbsent, emptyArguments(false, 9), 9},
      {"group picture 62", kModuleGroupPicture, 62, kModuleResultAbsent,
       [] { return VORAGroupPictureMsg62(); }, kModuleResultAbsent, emptyArguments(false, 9), 9},
      {"group picture 63", kModuleGroupPicture, 63, kModuleResultAbsent,
       [] { return VORAGroupPictureMsg63(); }, kModuleResultAbsent, emptyArguments(false, 9), 9},
      {"group picture 64", kModuleGroupPicture, 64, kModuleResultAbsent,
       [] { return VORAGroupPictureMsg64(); }, kModuleResultAbsent, emptyArguments(false, 9), 9},
      {"group picture 65", kModuleGroupPicture, 65, kModuleResultAbsent,
       [] { return VORAGroupPictureMsg65(); }, kModuleResultAbsent, emptyArguments(false, 9), 9},
      {"tag frame", kModuleFrameTagger, kFrameTaggerOpTagFrame, kModuleResultAbsent,
       [this] { return VORAFrameTaggerTagFrame(&item_); }, kModuleResultAbsent,
       [this](ModuleMessage& message) {
         ExpectCaller(message);
         ExpectArguments(Arguments(message), {&item_});
         return 4;
       },
       4},
      {"index menu state", kModuleIndexBuilder, kIndexBuilderOpMenuState, kModuleResultAbsent,
       [&] {
         return VORAIndexBuilderMenuState(&values[0], &values[1], &values[2], &values[3],
                                          &values[4]);
       },
       kModuleResultAbsent,
       [&](ModuleMessage& message) {
         EXPECT_EQ(message.params, nullptr);
         ExpectArguments(Arguments(message),
                         {&values[0], &values[1], &values[2], &values[3], &values[4]});
         return 3;
       },
       3},
      {"page proof", kModuleIndexBuilder, kIndexBuilderOpPageProof, kModuleResultAbsent,
       [] { return VORAIndexBuilderPageProof(); }, kModuleResultAbsent, emptyArguments(false, 2),
       2},
      {"build index", kModuleIndexBuilder, kIndexBuilderOpBuildIndex, kModuleResultAbsent,
       [] { return VORAIndexBuilderBuildIndex(); }, kModuleResultAbsent, emptyArguments(false, 2),
       2},
      {"palette", kModuleIndexBuilder, kIndexBuilderOpPalette, kModuleResultAbsent,
       [] { return VORAIndexBuilderTogglePalette(); }, kModuleResultAbsent,
       emptyArguments(false, 2), 2},
      {"import tags", kModuleIndexBuilder, kIndexBuilderOpImportTags, kModuleResultAbsent,
       [] { return VORAIndexBuilderImportTags(); }, kModuleResultAbsent, emptyArguments(false, 2),
       2},
      {"index preferences", kModuleIndexBuilder, kIndexBuilderOpPrefs, kModuleResultAbsent,
       [] { return VORAIndexBuilderPreferences(); }, kModuleResultAbsent, emptyArguments(false, 2),
       2},
      {"ODBC setup", kModuleOdbcData, kOdbcDataOp812, kModuleResultAbsent,
       [] { return VORAOdbcDataSourceDialog(); }, 64518,
       [this](ModuleMessage& message) {
         ExpectSetupTexts<OdbcSetupBlock>(
             message, {body_->odbcDataSourceName, body_->odbcUserId, body_->odbcPassword});
         return -2;
       },
       65534},
      {"HTTP setup", kModuleHttpData, kHttpDataOp862, kModuleResultAbsent,
       [] { return VORAHttpDataSourceDialog(); }, 64518,
       [this](ModuleMessage& message) {
         ExpectSetupTexts<HttpSetupBlock>(
             message, {body_->httpDataSourceName, body_->httpUserId, body_->httpPassword});
         return 1;
       },
       1},
      {"report probe", kModuleReport, kReportOpPresence, kModuleResultAbsent,
       [] { return VORAProbeReportModule(); }, kModuleResultAbsent, noBlocks, 7},
      {"version, pricing", kModuleVersionListener, kVersionListenerOpVersion, kModuleResultAbsent,
       [] { return VORASendVersion(kProductModePricing); }, kModuleResultAbsent, version, 0},
      {"version, variable data", kModuleVersionListenerAlt, kVersionListenerOpVersion,
       kModuleResultAbsent, [] { return VORASendVersion(kProductModeVariableData); },
       kModuleResultAbsent, version, 0},
      {"optimizer", kModuleVariableDataOptimizer, kOptimizerOpMenuAction, kModuleResultAbsent,
       [] { return VORAVdpOptimizerMsg578(); }, kModuleResultAbsent, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name = PStr("as it was");
    EXPECT_EQ(c.client(), c.absent);
    EXPECT_EQ(name.Text(), "as it was");
    if (!c.routed) continue;

    std::int32_t preset = 0;
    FakeModule& module = Install(c.module).On(c.opcode, [&](ModuleMessage& message) {
      preset = message.result;
      return c.module_side ? c.module_side(message) : 0;
    });
    EXPECT_EQ(c.client(), c.present);
    EXPECT_EQ(preset, c.preset);
    EXPECT_EQ(module.Received(), std::vector<std::int32_t>{c.opcode});
    EXPECT_EQ(name.Text(), c.opcode == kBarcodeOpTypeName ? "EAN-13" : "as it was");
    modules_.Uninstall(ModuleInterfaceID(c.module));
  }
}

// The setup dialogs hand over no texts without a definition or a data-source name.
TEST_F(ClientTableTest, SetupBlocksGoOutEmptyWithoutConnectionTexts) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no data-source name",
       [this] {
         body_->odbcDataSourceName[0] = 0;
         body_->httpDataSourceName[0] = 0;
       }},
      {"no such definition", [] { std::memcpy(Globals().currentDefName, PStr("Other"), 6); }},
      {"an error pending", [] { Globals().errorWord = 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    std::vector<std::uint8_t> sent;
    const auto record = [&](std::size_t size) {
      return [&sent, size](ModuleMessage& message) {
        const auto* raw = static_cast<const std::uint8_t*>(message.params);
        sent.assign(raw, raw + size);
        return 0;
      };
    };
    Install(kModuleOdbcData).On(kOdbcDataOp812, record(sizeof(OdbcSetupBlock)));
    Install(kModuleHttpData).On(kHttpDataOp862, record(sizeof(HttpSetupBlock)));
    EXPECT_EQ(VORAOdbcDataSourceDialog(), 0);
    EXPECT_EQ(sent, std::vector<std::uint8_t>(sizeof(OdbcSetupBlock), 0));
    EXPECT_EQ(VORAHttpDataSourceDialog(), 0);
    EXPECT_EQ(sent, std::vector<std::uint8_t>(sizeof(HttpSetupBlock), 0));
    TearDown();
    SetUp();
  }
}

TEST_F(SiblingModuleClientsTest, BarcodeAndStylesProbesCarryNoBlocks) {
  for (std::uint32_t code : {kModuleBarcode, kModuleStylesEnabler}) {
    Install(code).OnEvery([](ModuleMessage& message) {
      EXPECT_EQ(message.params, nullptr);
      EXPECT_EQ(message.extra, nullptr);
      return 7;
    });
  }
  EXPECT_EQ(VORABarcodeModuleProbe(), 7);
  EXPECT_EQ(VORAStylesEnablerProbe(), 7);
}

TEST_F(SiblingModuleClientsTest, GroupPictureProbeHandsItsFourArgumentsOn) {
  int values[4] = {};
  Install(kModuleGroupPicture).On(kGroupPictureOpQuery, [&](ModuleMessage& message) {
    EXPECT_EQ(message.params, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Arguments(message).slots[i].pointer, &values[i]);
    EXPECT_EQ(Arguments(message).slots[4].pointer, nullptr);
    return 3;
  });
  EXPECT_EQ(VORAGroupPictureProbe(&values[0], &values[1], &values[2], &values[3]), 3);
}

TEST_F(SiblingModuleClientsTest, RunNoticeAnswersTheCallerRecordOrAFailure) {
  EXPECT_EQ(VORA2DBarcodeRunNotice(), k2DBarcodeFailed);
  struct Case {
    std::int32_t result;
    std::int16_t answer;
    std::int32_t expect;
  } cases[] = {{0, 0, 0}, {0, 12, 12}, {5, 12, k2DBarcodeFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    std::int32_t preset = 0;
    Install(kModule2DBarcode).On(k2DBarcodeOp1331, [&](ModuleMessage& message) {
      preset = message.result;
      auto* caller = static_cast<ModuleCallerRecord*>(message.params);
      EXPECT_EQ(caller->callerModule, kModuleSelf);
      for (const ModuleArgumentSlot& slot : Arguments(message).slots) {
        EXPECT_EQ(slot.pointer, nullptr);
      }
      caller->answer = c.answer;
      return c.result;
    });
    EXPECT_EQ(VORA2DBarcodeRunNotice(), c.expect);
    EXPECT_EQ(preset, kModuleResultUnanswered);
  }
}

TEST_F(SiblingModuleClientsTest, ScriptRunFileSendsThePathAndTheFolder) {
  const IDFile folder = IDFile::FromUtf8("C:\\Scripts\\Session");
  EXPECT_EQ(VORAScriptRunFile(folder, PMString("a.jsx")), 65535);
  std::string path;
  std::string folderPath;
  FakeModule& module =
      Install(kModuleScripting).On(kScriptingOpRunScriptFile, [&](ModuleMessage& message) {
        EXPECT_EQ(static_cast<ModuleCallerRecord*>(message.params)->callerModule, kModuleSelf);
        path = static_cast<const char*>(Arguments(message).slots[0].pointer);
        folderPath = static_cast<const char*>(Arguments(message).slots[3].pointer);
        EXPECT_EQ(Arguments(message).slots[1].pointer, nullptr);
        EXPECT_EQ(Arguments(message).slots[2].pointer, nullptr);
        return kScriptFileNotFound;
      });
  EXPECT_EQ(VORAScriptRunFile(folder, PMString("a.jsx")), kScriptFileNotFound);
  EXPECT_EQ(path, "C:\\Scripts\\Session\\a.jsx");
  EXPECT_EQ(folderPath, "C:\\Scripts\\Session");
  EXPECT_EQ(module.Received(), std::vector<std::int32_t>{kScriptingOpRunScriptFile});
}

}  // namespace
