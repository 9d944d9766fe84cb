// What the file chooser tests share: the file kinds of a text filter, an agent that records
// what it was asked, and a session whose user answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"

namespace chooser_test {

constexpr std::uint32_t kCreator = 0x562A697A;  // 'V*iz'
constexpr std::uint32_t kText = 0x54455854;     // 'TEXT'

inline PMString Untranslatable(const char* text) {
  PMString s(text);
  s.SetTranslatable(false);
  return s;
}

// Keeps every request and gives one answer to all of them.
class RecordingAgent : public host::UserAgent {
 public:
  explicit RecordingAgent(host::UserAnswer answer) : answer_(std::move(answer)) {}
  host::UserAnswer Answer(const host::UserRequest& request) override {
    requests.push_back(request);
    return answer_;
  }
  std::vector<host::UserRequest> requests;

 private:
  host::UserAnswer answer_;
};

class ChooserFixture : public ::testing::Test {
 protected:
  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

}  // namespace chooser_test
