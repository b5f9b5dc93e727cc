/*
 * Sorts a client into an age group by comparing calendar dates packed as yyyymmdd numbers. Birth
 * date and today are unpacked and held to valid days, the birth date is moved on by each bound in
 * months, and the packed results are compared. Today comes from the system clock unless the file's
 * one piece of state, the override, is set.
 */
#include "targcalc/CalendarAge.h"

#include <ctime>

namespace orvalis::targcalc {

namespace {

int32_t g_todayOverride = 0;

struct Date {
    int64_t year;
    int month;  // 1..12
    int day;    // 1..length of the month
};

bool isLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division rounds toward zero, so a negative inexact quotient is lowered by one: -1 / 12 gives
    // -1, which keeps the remainder in fromNumber and addMonths from going negative.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

Date fromNumber(int32_t yyyymmdd) {
    const int64_t n = yyyymmdd;
    Date d;
    d.year = floorDiv(n, 10000);
    const int64_t rest = n - d.year * 10000;  // 0..9999
    int month = static_cast<int>(rest / 100);
    int day = static_cast<int>(rest % 100);
    month = month < 1 ? 1 : (month > 12 ? 12 : month);
    // The month is held first because the day's limit depends on it: 19990231 becomes 28 February
    // 1999.
    const int last = daysInMonth(d.year, month);
    d.month = month;
    d.day = day < 1 ? 1 : (day > last ? last : day);
    return d;
}

// The same day of the month `months` later, or the month's last day when the
// later month is shorter (31 January + 1 month is the end of February).
Date addMonths(const Date& d, int months) {
    const int64_t index = d.year * 12 + (d.month - 1) + months;
    Date r;
    r.year = floorDiv(index, 12);
    r.month = static_cast<int>(index - r.year * 12) + 1;
    const int last = daysInMonth(r.year, r.month);
    r.day = d.day > last ? last : d.day;
    return r;
}

int64_t key(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

}  // namespace

int32_t todayDate() {
    if (g_todayOverride != 0) return g_todayOverride;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void setTodayOverride(int32_t yyyymmdd) { g_todayOverride = yyyymmdd; }

int ageGroupOn(int32_t birthDate, int32_t today) {
    const Date birth = fromNumber(birthDate);
    const int64_t now = key(fromNumber(today));
    static constexpr int kBoundsInMonths[] = {3, 6, 12, 24, 60};
    int group = 0;
    for (int bound : kBoundsInMonths) {
        // Born 20200115, a client is in group 0 through 20200415 and in group 1 from 20200416.
        if (now <= key(addMonths(birth, bound))) return group;
        ++group;
    }
    return group;
}

int ageGroup(int32_t birthDate) { return ageGroupOn(birthDate, todayDate()); }

}  // namespace orvalis::targcalc
