#include "links/rules_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/pstring.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"

namespace {

template <typename T>
T SlotAt(const void* block, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}

class RulesClientTest : public ::testing::Test {
 protected:
  void TearDown() override { SetRulesModuleForTesting(nullptr); }
  host::testing::TestSession session_;
};

TEST_F(RulesClientTest, WithoutTheRulesModuleTheInitialisationAnswersItsPreset) {
  EXPECT_EQ(RulesMsg2015Init(PStr("Prices"), nullptr, 0), -1018);
  EXPECT_EQ(RulesMsg2015Init(nullptr, nullptr, 0), -1018);
}

TEST_F(RulesClientTest, TheInitialisationCarriesTheNameTheRuleSetAndItsSize) {
  unsigned char ruleSet[12] = {1, 2, 3};
  const PStr name("Prices");
  bool seen = false;
  SetRulesModuleForTesting([&](ModuleMessage& message) {
    seen = true;
    EXPECT_EQ(message.opcode, 2015);
    EXPECT_EQ(message.result, -1018);  // preset by the sender
    EXPECT_EQ(message.extra, nullptr);
    ASSERT_NE(message.params, nullptr);
    void** block = SlotAt<void**>(message.params, 0);
    std::uint32_t* size = SlotAt<std::uint32_t*>(message.params, 8);
    const unsigned char* passed = SlotAt<const unsigned char*>(message.params, 48);
    EXPECT_EQ(*block, ruleSet);
    EXPECT_EQ(*size, sizeof ruleSet);
    EXPECT_EQ(passed, name.bytes);
    // The rest of the block is zero.
    for (std::size_t at = 16; at < 48; ++at) {
      EXPECT_EQ(static_cast<const unsigned char*>(message.params)[at], 0) << at;
    }
    message.result = -108;
  });
  EXPECT_EQ(RulesMsg2015Init(name, ruleSet, sizeof ruleSet), -108);
  EXPECT_TRUE(seen);
}

}  // namespace
