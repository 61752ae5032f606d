// Elapsed time, and the calendar in local time.
#pragma once

#include <chrono>

#include "platform/core/types.h"

constexpr Ticks kTicksPerSecond = 60;

// Both count from the start of the machine, and never go back.
std::chrono::nanoseconds UpTime();
Ticks TickCount();

void Delay(Ticks ticks);

MacDate GetDateTime();

struct DateTimeRec {
  int year = 1904;
  int month = 1;  // from 1
  int day = 1;    // from 1
  int hour = 0;
  int minute = 0;
  int second = 0;
};

DateTimeRec SecondsToDate(MacDate date);
// A moment outside the range of a `MacDate` gives the nearer end of it.
MacDate DateToSeconds(const DateTimeRec& date);

std::string DateString(MacDate date);  // "Monday, January 5, 2004"
std::string TimeString(MacDate date);  // "3:07 PM"
