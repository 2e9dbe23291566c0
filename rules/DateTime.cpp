/*
 * Turns calendar parts into one count of 100 ns ticks and back by Gregorian leap-year arithmetic.
 * FromParts checks its input, while ToParts trusts that ticks lies between 0 and kMaxTicks.
 * Differences are taken after UtcTicks has removed a local offset, so times of different zones
 * compare as instants.
 */
#include "rules/DateTime.h"

namespace hx {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to the first of January of `year`.
std::int64_t DaysBeforeYear(int year) {
    // Counts the leap days of the full years before: for 2001, y is 2000 and the sum is 730000 +
    // 500 - 20 + 5 = 730485.
    std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                         std::int64_t fractionTicks, DateTime& out) {
    // The month is checked before the day, since DaysInMonth indexes its table with it. On failure
    // `out` stays untouched; on success only its ticks change, not its kind or offset.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    if (fractionTicks < 0 || fractionTicks >= kTicksPerSecond) return false;
    std::int64_t days = DaysBeforeYear(year);
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    days += day - 1;
    out.ticks = days * kTicksPerDay +
                (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond +
                fractionTicks;
    return true;
}

void DateTime::ToParts(int& year, int& month, int& day, int& hour, int& minute, int& second,
                       std::int64_t& fractionTicks) const {
    std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    // Walk 400-year cycles first, then single years; the range is small.
    int y = 1 + static_cast<int>(days / 146097) * 400;
    days %= 146097;
    // Cycles start at years 1, 401, 801 and so on, so the leap pattern is the same in each and at
    // most 399 steps remain.
    while (true) {
        int len = IsLeap(y) ? 366 : 365;
        if (days < len) break;
        days -= len;
        ++y;
    }
    int m = 1;
    while (days >= DaysInMonth(y, m)) {
        days -= DaysInMonth(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = static_cast<int>(days) + 1;
    std::int64_t secs = rest / kTicksPerSecond;
    fractionTicks = rest % kTicksPerSecond;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

DateTime DateTime::AddSeconds(double seconds) const {
    DateTime r = *this;
    double t = static_cast<double>(ticks) + seconds * static_cast<double>(kTicksPerSecond);
    // Clamped while still a double, because casting a value outside the 64-bit range is undefined.
    // Kind and offset come from the copy.
    if (t <= 0.0) {
        r.ticks = 0;
    } else if (t >= static_cast<double>(kMaxTicks)) {
        r.ticks = kMaxTicks;
    } else {
        r.ticks = static_cast<std::int64_t>(t);
    }
    return r;
}

std::int64_t DateTime::UtcTicks() const {
    // An Unspecified time counts as UTC. Local 12:00 with an offset of 120 gives 10:00; near
    // either end of the range the result can fall outside 0..kMaxTicks.
    if (kind != Kind::Local) return ticks;
    return ticks - static_cast<std::int64_t>(offsetMinutes) * 60 * kTicksPerSecond;
}

double DateTime::SecondsSince(const DateTime& other) const {
    return static_cast<double>(UtcTicks() - other.UtcTicks()) /
           static_cast<double>(kTicksPerSecond);
}

}  // namespace hx
