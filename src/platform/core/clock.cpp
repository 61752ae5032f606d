/*
 * Runs an adjustable clock on top of the host's steady clock, and converts between host time and
 * local calendar seconds counted from 1904. `UpTime` is computed from three shared variables,
 * which `AdvanceClock` and `SetClockRate` change; `TickCount` follows it, and `Delay` shortens its
 * sleep by the same rate. The calendar functions use the host's real time and ignore the rate. A
 * `MacDate` already includes the zone's offset, so it is split into fields as if it were UTC.
 */
#include "platform/core/clock.h"

#include <algorithm>
#include <array>
#include <thread>

#include "platform/core/host_clock.h"

namespace {

using std::chrono::nanoseconds;
using TickDuration = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;

constexpr time_t kSecondsFrom1904To1970 = 2'082'844'800;
constexpr int kFirstYearOfTm = 1900;

// The clock showed `gClockBase` when the host's showed `gHostBase`, and has run at `gRate` since.
nanoseconds gClockBase;
// Both bases start at zero, so until a control is used the clock equals the host's steady clock.
nanoseconds gHostBase;
int gRate = 1;

nanoseconds HostUpTime() { return std::chrono::steady_clock::now().time_since_epoch(); }

// Rounds up, because a tick is not a whole number of nanoseconds: one tick becomes 16,666,667,
// which converts back to 1, where 16,666,666 would give 0.
nanoseconds LengthOf(Ticks ticks) { return std::chrono::ceil<nanoseconds>(TickDuration(ticks)); }

MacDate ClampedDate(time_t localSeconds) {
  // Added and clamped as `time_t` before narrowing, so a moment before 1904 gives 0 instead of
  // wrapping to a late date.
  return std::clamp<time_t>(localSeconds + kSecondsFrom1904To1970, 0, UINT32_MAX);
}

time_t ZoneOffsetAt(time_t time) {
  tm fields{};
  return localtime_r(&time, &fields) ? fields.tm_gmtoff : 0;
}

tm FieldsOf(MacDate date) {
  const time_t localSeconds = date - kSecondsFrom1904To1970;
  tm fields{};
  gmtime_r(&localSeconds, &fields);
  return fields;
}

}  // namespace

nanoseconds UpTime() { return gClockBase + (HostUpTime() - gHostBase) * gRate; }

Ticks TickCount() { return std::chrono::duration_cast<TickDuration>(UpTime()).count(); }

void Delay(Ticks ticks) { std::this_thread::sleep_for(host::RealDuration(LengthOf(ticks))); }

MacDate GetDateTime() { return host::ToMacDate(time(nullptr)); }

DateTimeRec SecondsToDate(MacDate date) {
  const tm fields = FieldsOf(date);
  return {fields.tm_year + kFirstYearOfTm,
          fields.tm_mon + 1,
          fields.tm_mday,
          fields.tm_hour,
          fields.tm_min,
          fields.tm_sec};
}

MacDate DateToSeconds(const DateTimeRec& date) {
  tm fields{.tm_sec = date.second,
            .tm_min = date.minute,
            .tm_hour = date.hour,
            .tm_mday = date.day,
            .tm_mon = date.month - 1,
            .tm_year = date.year - kFirstYearOfTm};
  // `timegm` applies no zone and carries fields that are out of range: 31 April becomes 1 May.
  return ClampedDate(timegm(&fields));
}

std::string DateString(MacDate date) {
  static constexpr std::array kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  static constexpr std::array kMonths = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
  const tm fields = FieldsOf(date);
  return std::string(kDays[fields.tm_wday]) + ", " + kMonths[fields.tm_mon] + " " +
         std::to_string(fields.tm_mday) + ", " + std::to_string(fields.tm_year + kFirstYearOfTm);
}

std::string TimeString(MacDate date) {
  const tm fields = FieldsOf(date);
  // Maps hours 0 and 12 to 12, and 13 to (13 + 11) % 12 + 1 = 1.
  return std::to_string((fields.tm_hour + 11) % 12 + 1) + (fields.tm_min < 10 ? ":0" : ":") +
         std::to_string(fields.tm_min) + (fields.tm_hour < 12 ? " AM" : " PM");
}

namespace host {

MacDate ToMacDate(time_t time) { return ClampedDate(time + ZoneOffsetAt(time)); }

// Not `mktime`, which looks at the zone's file on every call.
time_t FromMacDate(MacDate date) {
  const time_t localSeconds = date - kSecondsFrom1904To1970;
  // The offset depends on the UTC moment being sought, so a first guess is refined once. Where
  // clocks go from UTC-5 to UTC-4 at 2:00, local 3:30 that day first gives 8:30 UTC with the old
  // offset; the offset at that moment is -4, which gives 7:30.
  return localSeconds - ZoneOffsetAt(localSeconds - ZoneOffsetAt(localSeconds));
}

void AdvanceClock(Ticks ticks) { gClockBase += LengthOf(ticks); }

// `rate` must be positive, as `RealDuration` divides by it and a negative one would run the clock
// backwards.
void SetClockRate(int rate) {
  // Read before the other two change, since `UpTime` uses all three; this way the clock goes on
  // from its present value without a jump.
  gClockBase = UpTime();
  gHostBase = HostUpTime();
  gRate = rate;
}

nanoseconds RealDuration(nanoseconds duration) { return duration / gRate; }

}  // namespace host
