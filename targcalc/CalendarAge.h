// Today's date and the age group of a client, counted from the real age.
#pragma once

#include <cstdint>

namespace orvalis::targcalc {

// Today's local calendar date as year*10000 + month*100 + day. A date fixed
// with setTodayOverride wins over the system clock.
int32_t todayDate();

// Fixes today's date (yyyymmdd) for every later call; 0 returns to the system
// clock.
void setTodayOverride(int32_t yyyymmdd);

// Age group 0..5 of a client born on birthDate (yyyymmdd) on the day today:
// up to 3 months, 6 months, 1 year, 2 years, 5 years, and older. An age that
// ends exactly on a bound belongs to the younger group. A birth date later than
// today counts as the youngest group. Month and day outside the calendar are
// held to the nearest valid ones.
int ageGroupOn(int32_t birthDate, int32_t today);

// Age group of birthDate on today's date.
int ageGroup(int32_t birthDate);

}  // namespace orvalis::targcalc
