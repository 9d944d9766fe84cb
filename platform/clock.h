// The one platform clock. Time, ticks and delays all come from it: the real clock in vtd,
// a manual clock in tests that moves only when a test or a wait moves it.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since 1 January 1970, UTC.
std::uint64_t NowMilliseconds();

// Milliseconds since the clock started, as Windows' GetTickCount (wraps at 2^32). On the
// manual clock they are the manual time cut to 32 bits, so setting the time sets them.
std::uint32_t GetTickCount();

// Waits for the given milliseconds. On the manual clock this moves the clock on instead,
// so that nothing spins on a clock that does not move.
void Sleep(std::uint32_t milliseconds);

// Switches to a manual clock that stands at the given time; AdvanceClock moves it.
void UseManualClock(std::uint64_t millisecondsSince1970);
void AdvanceClock(std::uint64_t milliseconds);
void UseRealClock();
bool IsManualClock();

// Local time is UTC plus this offset: the machine's zone in vtd, 0 in tests unless a test
// sets it.
std::int32_t LocalTimeOffsetSeconds();
void SetLocalTimeOffsetSeconds(std::int32_t seconds);
// Takes the offset from the machine's zone, as vtd does at start. The offset is the zone's
// at the moment of the call; a later change to or from summer time is not followed.
void UseMachineTimeZone();

// Windows' SYSTEMTIME.
struct SystemTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;      // 1..12
  std::uint16_t dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  std::uint16_t day = 0;        // 1..31
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;
};
SystemTime GetSystemTime();  // now, UTC
SystemTime GetLocalTime();   // now, local
// Calendar parts of a time in seconds since 1970 (UTC), shifted by the local offset when
// asked; milliseconds 0. False when the time, before or after the shift, lies outside the
// years 1601 to 30827 (a SYSTEMTIME's range on Windows).
bool SecondsToSystemTime(std::int64_t secondsSince1970, bool local, SystemTime& out);

}  // namespace platform
