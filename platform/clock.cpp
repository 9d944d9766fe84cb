/*
 * Serves time, ticks and waits from one switchable source and turns second counts into calendar
 * parts. The functions share a single ClockState; in manual mode the time is a stored number that
 * moves only when it is set or advanced. Calendar conversion splits a count into whole days and a
 * second of the day, using integer arithmetic alone. The local offset is held apart from the mode,
 * so switching clocks does not change it.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

struct ClockState {
  bool manual = false;
  std::uint64_t manualMilliseconds = 0;
  std::int32_t localOffsetSeconds = 0;
};

// The state is built on first use, so a caller that runs during static initialisation still finds
// it ready.
ClockState& State() {
  static ClockState state;
  return state;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's
// algorithms), exact over the whole range of the types.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day at the end of the year. For 1 January
  // 1970 the year becomes 1969, the era 4, the year of the era 369 and the day of the year 306;
  // the sum 719468 less the constant gives day 0.
  year -= month <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are shifted first to get the floor; year -1
  // belongs to era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Month index 0 is March and 10 is January. Day 306 of the year gives index 10 and day 1, so
  // January, and the year is then raised by one to undo the March start.
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  return {year, month, day};
}

constexpr std::int64_t kSecondsPerDay = 86400;
// The range of a Windows SYSTEMTIME that FileTimeToSystemTime fills: 1601 to 30827.
constexpr std::int64_t kFirstConvertible = DaysFromCivil(1601, 1, 1) * kSecondsPerDay;
// One second before the start of 30828, so the bound itself is still convertible.
constexpr std::int64_t kLastConvertible = DaysFromCivil(30828, 1, 1) * kSecondsPerDay - 1;
static_assert(kFirstConvertible == -11644473600);
static_assert(CivilFromDays(DaysFromCivil(2000, 2, 29)).day == 29);

SystemTime MillisecondsToSystemTime(std::uint64_t milliseconds, bool local) {
  SystemTime time;
  // The clock cannot stand outside the convertible range but for an absurd manual time;
  // the zeroed answer then shows it.
  if (milliseconds / 1000 > static_cast<std::uint64_t>(kLastConvertible)) return time;
  if (SecondsToSystemTime(static_cast<std::int64_t>(milliseconds / 1000), local, time)) {
    time.milliseconds = static_cast<std::uint16_t>(milliseconds % 1000);
  }
  return time;
}

}  // namespace

std::uint64_t NowMilliseconds() {
  if (State().manual) return State().manualMilliseconds;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  // A machine clock set before 1970 reads as 0 instead of wrapping to a huge unsigned number.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint32_t GetTickCount() {
  // On the manual clock the ticks are the manual time cut to 32 bits, so a test that sets
  // the time sets the ticks as well (and can stand just before their wrap).
  if (State().manual) return static_cast<std::uint32_t>(State().manualMilliseconds);
  // Real ticks come from the steady clock, so setting the machine's time does not make them jump.
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void Sleep(std::uint32_t milliseconds) {
  if (State().manual) {
    AdvanceClock(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void UseManualClock(std::uint64_t millisecondsSince1970) {
  State().manual = true;
  State().manualMilliseconds = millisecondsSince1970;
}

void AdvanceClock(std::uint64_t milliseconds) {
  if (State().manual) State().manualMilliseconds += milliseconds;
}

void UseRealClock() {
  State().manual = false;
}

bool IsManualClock() {
  return State().manual;
}

std::int32_t LocalTimeOffsetSeconds() {
  return State().localOffsetSeconds;
}

void SetLocalTimeOffsetSeconds(std::int32_t seconds) {
  State().localOffsetSeconds = seconds;
}

void UseMachineTimeZone() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // If the conversion fails, the offset set earlier stays. tm_gmtoff counts seconds east of UTC,
  // so 3600 means one hour ahead and is added as it stands.
  if (localtime_r(&now, &parts) != nullptr) {
    State().localOffsetSeconds = static_cast<std::int32_t>(parts.tm_gmtoff);
  }
}

SystemTime GetSystemTime() {
  return MillisecondsToSystemTime(NowMilliseconds(), false);
}

SystemTime GetLocalTime() {
  return MillisecondsToSystemTime(NowMilliseconds(), true);
}

bool SecondsToSystemTime(std::int64_t secondsSince1970, bool local, SystemTime& out) {
  std::int64_t seconds = secondsSince1970;
  if (seconds < kFirstConvertible || seconds > kLastConvertible) return false;
  if (local) seconds += State().localOffsetSeconds;  // cannot overflow within the bounds
  // The second test catches a time that the offset pushed over a bound; out is written only on
  // success.
  if (seconds < kFirstConvertible || seconds > kLastConvertible) return false;

  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t secondOfDay = seconds % kSecondsPerDay;
  // Second -1 divides into day 0 and remainder -1; the correction makes it day -1 and second
  // 86399, which is 23:59:59 on 31 December 1969.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  SystemTime time;
  time.year = static_cast<std::uint16_t>(date.year);
  time.month = static_cast<std::uint16_t>(date.month);
  time.day = static_cast<std::uint16_t>(date.day);
  // 1 January 1970 was a Thursday.
  time.dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 11) % 7);
  time.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
  time.minute = static_cast<std::uint16_t>(secondOfDay % 3600 / 60);
  time.second = static_cast<std::uint16_t>(secondOfDay % 60);
  time.milliseconds = 0;
  out = time;
  return true;
}

}  // namespace platform
