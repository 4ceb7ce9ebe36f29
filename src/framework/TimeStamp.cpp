/*
 * Derives every stamp from a reading of Now, so a clock given to SetClock moves them all together.
 */
#include "framework/TimeStamp.h"

namespace {

TimeStamp::Clock& CurrentClock() {
    static TimeStamp::Clock clock;
    return clock;
}

// 2020-01-01 00:00:00 UTC.
constexpr std::chrono::sys_seconds kEpoch2020{std::chrono::seconds(1577836800)};

}  // namespace

int64_t TimeStamp::Seconds() {
    return std::chrono::round<std::chrono::seconds>(Now() - kEpoch2020).count();
}

// 36 hours after the epoch is 1.5 days and gives 2, while exactly 12 hours is 0.5 and gives 0.
int64_t TimeStamp::Days() {
    return std::chrono::round<std::chrono::days>(Now() - kEpoch2020).count();
}

int64_t TimeStamp::UnixSeconds() {
    return std::chrono::round<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void TimeStamp::SetClock(Clock clock) {
    CurrentClock() = std::move(clock);
}

std::chrono::system_clock::time_point TimeStamp::Now() {
    const Clock& clock = CurrentClock();
    return clock ? clock() : std::chrono::system_clock::now();
}
