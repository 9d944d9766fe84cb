#include "platform/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace platform {
namespace {

// 29 February 2000, 13:45:30.250 UTC, a Tuesday.
constexpr std::uint64_t kLeapDayMs = 951831930250;

class ClockTest : public testing::Test {
 protected:
  void SetUp() override { UseManualClock(kLeapDayMs); }
  void TearDown() override {
    UseRealClock();
    SetLocalTimeOffsetSeconds(0);
  }
};

TEST_F(ClockTest, ManualClockMovesOnlyWhenMoved) {
  EXPECT_TRUE(IsManualClock());
  EXPECT_EQ(NowMilliseconds(), kLeapDayMs);
  EXPECT_EQ(NowMilliseconds(), kLeapDayMs);
  Sleep(1500);
  EXPECT_EQ(NowMilliseconds(), kLeapDayMs + 1500);
  AdvanceClock(250);
  EXPECT_EQ(NowMilliseconds(), kLeapDayMs + 1750);
  UseManualClock(5);
  EXPECT_EQ(NowMilliseconds(), 5u);
}

TEST_F(ClockTest, TicksAreTheManualTimeCutTo32BitsAndWrap) {
  EXPECT_EQ(GetTickCount(), static_cast<std::uint32_t>(kLeapDayMs));
  UseManualClock((std::uint64_t{7} << 32) - 10);
  const std::uint32_t before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  Sleep(25);
  EXPECT_EQ(GetTickCount(), 15u);
  EXPECT_EQ(static_cast<std::uint32_t>(GetTickCount() - before), 25u);
}

TEST_F(ClockTest, RealClockFollowsTheMachine) {
  UseRealClock();
  EXPECT_FALSE(IsManualClock());
  AdvanceClock(1000000000);  // no effect on the real clock
  const auto machine = static_cast<std::uint64_t>(std::time(nullptr));
  const std::uint64_t now = NowMilliseconds() / 1000;
  EXPECT_GE(now + 1, machine);
  EXPECT_LE(now, machine + 60);
}

struct DateCase {
  std::int64_t seconds;
  SystemTime expected;  // year, month, dayOfWeek, day, hour, minute, second
};

void ExpectDate(const SystemTime& t, const SystemTime& e) {
  EXPECT_EQ(t.year, e.year);
  EXPECT_EQ(t.month, e.month);
  EXPECT_EQ(t.day, e.day);
  EXPECT_EQ(t.dayOfWeek, e.dayOfWeek);
  EXPECT_EQ(t.hour, e.hour);
  EXPECT_EQ(t.minute, e.minute);
  EXPECT_EQ(t.second, e.second);
  EXPECT_EQ(t.milliseconds, e.milliseconds);
}

TEST_F(ClockTest, ConvertsSecondsToCalendarParts) {
  const DateCase cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 3, 31, 23, 59, 59, 0}},
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},
      {951782400 + 86400, {2000, 3, 3, 1, 0, 0, 0, 0}},
      {1709164800, {2024, 2, 4, 29, 0, 0, 0, 0}},
      {-2203891200, {1900, 3, 4, 1, 0, 0, 0, 0}},  // 1900 is no leap year
      {4102444800, {2100, 1, 5, 1, 0, 0, 0, 0}},
      {4294967295, {2106, 2, 0, 7, 6, 28, 15, 0}},        // the last u32 second
      {-11644473600, {1601, 1, 1, 1, 0, 0, 0, 0}},        // the first convertible second
      {910670515199, {30827, 12, 5, 31, 23, 59, 59, 0}},  // the last
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    SystemTime t;
    ASSERT_TRUE(SecondsToSystemTime(c.seconds, false, t));
    ExpectDate(t, c.expected);
  }
}

TEST_F(ClockTest, TimesOutsideTheRangeDoNotConvert) {
  for (std::int64_t seconds :
       {std::int64_t{-11644473601}, std::int64_t{910670515200}, INT64_MIN, INT64_MAX}) {
    SCOPED_TRACE(seconds);
    SystemTime t;
    t.year = 77;
    EXPECT_FALSE(SecondsToSystemTime(seconds, false, t));
    EXPECT_EQ(t.year, 77);  // left as it was
  }
  // The shift to local time can carry a time over the edge.
  SetLocalTimeOffsetSeconds(-1);
  SystemTime t;
  EXPECT_TRUE(SecondsToSystemTime(-11644473600, false, t));
  EXPECT_FALSE(SecondsToSystemTime(-11644473600, true, t));
}

TEST_F(ClockTest, LocalTimeIsShiftedByTheOffset) {
  SystemTime t;
  EXPECT_EQ(LocalTimeOffsetSeconds(), 0);
  ASSERT_TRUE(SecondsToSystemTime(0, true, t));
  ExpectDate(t, {1970, 1, 4, 1, 0, 0, 0, 0});

  SetLocalTimeOffsetSeconds(5 * 3600 + 30 * 60);
  ASSERT_TRUE(SecondsToSystemTime(0, true, t));
  ExpectDate(t, {1970, 1, 4, 1, 5, 30, 0, 0});
  ASSERT_TRUE(SecondsToSystemTime(0, false, t));
  ExpectDate(t, {1970, 1, 4, 1, 0, 0, 0, 0});

  SetLocalTimeOffsetSeconds(-3600);
  ASSERT_TRUE(SecondsToSystemTime(0, true, t));
  ExpectDate(t, {1969, 12, 3, 31, 23, 0, 0, 0});
}

TEST_F(ClockTest, SystemAndLocalTimeOfTheClock) {
  ExpectDate(GetSystemTime(), {2000, 2, 2, 29, 13, 45, 30, 250});
  SetLocalTimeOffsetSeconds(11 * 3600);  // past midnight there
  ExpectDate(GetLocalTime(), {2000, 3, 3, 1, 0, 45, 30, 250});
  ExpectDate(GetSystemTime(), {2000, 2, 2, 29, 13, 45, 30, 250});
}

// Restores the TZ variable after a test sets it.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneScope() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(ClockTest, TakesTheOffsetFromTheMachineZone) {
  {
    TimeZoneScope zone("XST-3:30");  // POSIX signs: 3:30 east of UTC, no summer time
    UseMachineTimeZone();
    EXPECT_EQ(LocalTimeOffsetSeconds(), 3 * 3600 + 30 * 60);
  }
  {
    TimeZoneScope zone("YST5");
    UseMachineTimeZone();
    EXPECT_EQ(LocalTimeOffsetSeconds(), -5 * 3600);
  }
}

}  // namespace
}  // namespace platform
