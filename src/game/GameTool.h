#pragma once
// Small helpers other parts share: ball value labels, time stamps, percentage dice, the store page.
#include <cstdint>
#include <string>

#include "framework/TimeStamp.h"

class GameTool {
public:
    // The label of a ball value: 4096, 8k, 65k, 1m, 549b, 1t, 1aa …
    static std::string FormatNumber(int64_t value);

    // The stamps of TimeStamp, under the names the game calls them by.
    static int64_t GetTimeStamp() { return TimeStamp::Seconds(); }
    static int64_t GetTimeStampDay() { return TimeStamp::Days(); }
    static int64_t GetUnixTimeStamp() { return TimeStamp::UnixSeconds(); }

    // True with a chance of `percent` in 100.
    static bool RandomOk(int percent);
    static void OpenGooglePlay();
};
