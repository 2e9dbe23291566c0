#pragma once

#include <cstdint>

namespace hx {

// A calendar date and time with 100 ns resolution, counted from
// 0001-01-01 00:00:00 (the earliest date). `kind` says how to read it:
// a local time carries its offset from UTC in minutes.
struct DateTime {
    enum class Kind { Unspecified, Utc, Local };

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;

    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
    int offsetMinutes = 0;  // only meaningful for Kind::Local

    static DateTime Min() { return {}; }
    // Builds a date from its parts; false when a part is out of range.
    static bool FromParts(int year, int month, int day, int hour, int minute, int second,
                          std::int64_t fractionTicks, DateTime& out);
    void ToParts(int& year, int& month, int& day, int& hour, int& minute, int& second,
                 std::int64_t& fractionTicks) const;

    // Seconds added, clamped to the representable range.
    DateTime AddSeconds(double seconds) const;
    // (this - other) in seconds, comparing the instants the two denote.
    double SecondsSince(const DateTime& other) const;
    // UTC ticks of the instant (local times minus their offset).
    std::int64_t UtcTicks() const;

    bool operator==(const DateTime&) const = default;
};

}  // namespace hx
