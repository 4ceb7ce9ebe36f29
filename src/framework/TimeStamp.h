#pragma once
// Wall-clock stamps the saved game keeps (days played, save times, damaged-copy names). Tests replace
// the clock to cross days and noons on purpose.
#include <chrono>
#include <cstdint>
#include <functional>

class TimeStamp {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Seconds since 2020-01-01 00:00:00 UTC, rounded (halves to even).
    static int64_t Seconds();
    // Days since 2020-01-01 00:00:00 UTC, rounded (halves to even): the stamp moves on at 12:00 UTC.
    static int64_t Days();
    // Seconds since 1970-01-01 00:00:00 UTC, rounded.
    static int64_t UnixSeconds();

    // The current time every stamp above is taken from. Null restores the real clock.
    static void SetClock(Clock clock);
    static std::chrono::system_clock::time_point Now();
};
