/*
 * Checks that a test session sets up its own user folder, current session and manual clock, and
 * that its end undoes these and resets platform state changed in between.
 */
#include "host/testing/test_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace {

bool IsNativeFolder(const std::string& path) {
  struct stat info {};
  // A path that cannot be examined counts as no folder, which is what the check after the
  // session's end relies on.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(TestSessionTest, GivesAFreshSessionOnAManualClock) {
  const std::string outerFolder = platform::UserFolder();
  std::string folder;
  {
    host::testing::TestSession test;
    folder = test.userFolder();
    EXPECT_TRUE(IsNativeFolder(folder));
    EXPECT_EQ(platform::UserFolder(), folder);
    EXPECT_EQ(host::Session::Current(), &test.session());
    EXPECT_EQ(&test.memory(), &test.session().Memory());
    EXPECT_TRUE(platform::IsManualClock());
    EXPECT_EQ(platform::NowMilliseconds(), host::testing::TestSession::kStartTime);
    EXPECT_EQ(platform::LocalTimeOffsetSeconds(), 0);

    // Changed here and left so: the session's end has to put the offset and the key state back.
    platform::SetLocalTimeOffsetSeconds(3600);
    platform::SetKeyDown(platform::kVkShift, true);
  }
  EXPECT_FALSE(IsNativeFolder(folder));
  EXPECT_EQ(host::Session::Current(), nullptr);
  EXPECT_EQ(GetExecutionContextSession(), nullptr);
  EXPECT_EQ(platform::LocalTimeOffsetSeconds(), 0);
  EXPECT_EQ(platform::GetAsyncKeyState(platform::kVkShift), 0);
  EXPECT_EQ(platform::UserFolder(), outerFolder);
}

TEST(TestSessionTest, EachSessionHasItsOwnFolder) {
  host::testing::TestSession first;
  host::testing::TestSession second;
  EXPECT_NE(first.userFolder(), second.userFolder());
  // The session made last is the current one while both are alive.
  EXPECT_EQ(host::Session::Current(), &second.session());
}

}  // namespace
