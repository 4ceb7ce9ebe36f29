#pragma once
// Small helpers other parts share: ball value labels, time stamps, percentage dice, the store page.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class GameTool {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The label of a ball value: 4096, 8k, 65k, 1m, 549b, 1t, 1aa …
    static std::string FormatNumber(int64_t value);

    // Seconds since 2020-01-01 00:00:00 UTC, rounded (halves to even).
    static int64_t GetTimeStamp();
    // Days since 2020-01-01 00:00:00 UTC, rounded (halves to even): the stamp moves on at 12:00 UTC.
    static int64_t GetTimeStampDay();
    // Seconds since 1970-01-01 00:00:00 UTC, rounded.
    static int64_t GetUnixTimeStamp();

    // True with a chance of `percent` in 100.
    static bool RandomOk(int percent);
    static void OpenGooglePlay();

    // The current time every stamp above is taken from; tests replace it. Null restores the real clock.
    static void SetClock(Clock clock);
    static std::chrono::system_clock::time_point Now();
};
