#include "core/sibling_modules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"

namespace {

TEST(SiblingModulesTest, RoutesAreDistinctAndNamedOnce) {
  std::set<std::uint32_t> codes;
  std::set<InterfaceID> interfaces;
  for (const ModuleRoute& route : ModuleCodeTable) {
    codes.insert(route.moduleCode);
    interfaces.insert(route.interfaceID);
    EXPECT_EQ(ModuleInterfaceID(route.moduleCode), route.interfaceID);
  }
  EXPECT_EQ(codes.size(), kRoutedModuleCount);
  EXPECT_EQ(interfaces.size(), kRoutedModuleCount);
}

TEST(SiblingModulesTest, EachSiblingHasItsRoute) {
  struct Case {
    std::uint32_t code;
    std::uint32_t interfaceID;  // 0: unrouted
  };
  const Case cases[] = {
      {kModuleRulesEngine, 0},
      {kModuleServiceV, 0},
      {kModuleServiceP, 0},
      {kModuleServiceO, 0},
      {kModuleVariableDataOptimizer, 0},
      {kModuleVersionListener, 0x1BD400},
      {kModuleVersionListenerAlt, 0x1BD300},
      {kModuleCopyFit, 0xF4B06},
      {kModuleBarcode, 0x122100},
      {kModule2DBarcode, 0x169B00},
      {kModuleGroupPicture, 0x129A00},
      {kModuleFrameTagger, 0x182900},
      {kModuleIndexBuilder, 0x13C700},
      {kModuleScripting, 0x12D800},
      {kModuleOdbcData, 0x126B00},
      {kModuleHttpData, 0x1DB100},
      {kModuleHttpTransfer, 0xFA406},
      {kModuleReport, 0x12E100},
      {kModuleStylesEnabler, 0x16EE00},
      {kModuleZRKp, 0x14D100},
      {kModuleZRKf, 0x101E06},
      {kModuleZRKh, 0x10FD06},
      {kModuleZrkC, 0xF1D06},
      {kModuleZrkD, 0x183706},
      {kModuleZrkF, 0x178C06},
      {kModuleZrkW, 0xE6506},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(ModuleInterfaceID(c.code), InterfaceID{c.interfaceID});
  }
  // Codes are big-endian characters: 'Zrk6' and 'ZRK6' are different modules.
  EXPECT_EQ(kModule2DBarcode, 0x5A726B36u);
  EXPECT_EQ(ModuleInterfaceID(FourCharCode("ZRK6")), kInvalidInterfaceID);
}

TEST(SiblingModulesTest, CallerRecordNamesThisPlugInAtByte360) {
  ModuleCallerRecord record;
  std::memset(&record, 0xAB, sizeof record);
  InitModuleCallerRecord(&record);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  std::uint32_t atCallerOffset = 0;
  std::memcpy(&atCallerOffset, bytes + 360, 4);
  EXPECT_EQ(atCallerOffset, FourCharCode("ZRK8"));
  for (std::size_t i = 0; i < sizeof record; ++i) {
    if (i < 360 || i >= 364) {
      ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
  }
}

// A sibling answering the way the 2D-barcode operations are laid out: a caller record in
// `params`, the arguments in the slots of an argument block in `extra`, one of them a
// variable of the sender that the sibling writes back.
TEST(SiblingModulesTest, SiblingReadsSlotsAndAnswersInTheCallerRecord) {
  host::testing::TestSession test;
  host::testing::FakeModules modules(test.session());
  modules.Install(ModuleInterfaceID(kModule2DBarcode))
      .On(k2DBarcodeOpGenerate, [](ModuleMessage& message) {
        auto* caller = static_cast<ModuleCallerRecord*>(message.params);
        auto* block = static_cast<ModuleArgumentBlock*>(message.extra);
        if (caller->callerModule != kModuleSelf) return -1;
        *static_cast<std::int32_t*>(block->slots[1].pointer) =
            static_cast<std::int32_t>(block->slots[0].value) + 1;
        caller->answer = 7;
        return 0;
      });

  ModuleCallerRecord caller;
  InitModuleCallerRecord(&caller);
  ModuleArgumentBlock block{};
  std::int32_t writtenBack = 0;
  block.slots[0].value = 41;
  block.slots[1].pointer = &writtenBack;
  ModuleMessage message =
      MakeModuleMessage(k2DBarcodeOpGenerate, &caller, &block, kModuleResultUnanswered);

  ASSERT_EQ(VORACallModule(kModule2DBarcode, &message), 0);
  EXPECT_EQ(message.result, 0);
  EXPECT_EQ(caller.answer, 7);
  EXPECT_EQ(writtenBack, 42);
}

}  // namespace
