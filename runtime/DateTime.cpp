/*
 * Gives the local time from a replaceable source, or from the system clock while none is set.
 */
#include "runtime/DateTime.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace hx {
namespace {

LocalClock::Source& ClockSource() {
    static LocalClock::Source source;
    return source;
}

}  // namespace

DateTime LocalClock::SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
    // The remainder is negative for times before 1970: -1 becomes 999,999,999.
    if (sub < 0) sub += 1'000'000'000;
    DateTime d;
    // Dividing by 100 turns nanoseconds into steps of 100 ns, and a leap second, 60, is entered as
    // 59.
    DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59, sub / 100, d);
    d.kind = DateTime::Kind::Local;
    d.offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    return d;
}

DateTime LocalClock::Now() {
    return ClockSource() ? ClockSource()() : SystemNow();
}

void LocalClock::Set(Source source) {
    ClockSource() = std::move(source);
}

}  // namespace hx
