#include "game/GameTool.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/BigNumber.h"
#include "sdk/store/StorePage.h"

std::string GameTool::FormatNumber(int64_t value) {
    if (value <= 4096) return std::to_string(value);
    if (value <= 999'999) return std::to_string(value / 1'000) + "k";
    if (value <= 999'999'999) return std::to_string(value / 1'000'000) + "m";
    if (value <= 999'999'999'999) return std::to_string(value / 1'000'000'000) + "b";
    // From a trillion on: no decimals, halves away from zero. Rounded once, from the whole value, so
    // that 1,499,999,999,999 is 1t and not 2t through an intermediate six-decimal text.
    auto magnitude = static_cast<uint64_t>(value);
    uint64_t power = 1;
    int64_t unit = 0;
    while (magnitude / power >= 1000) {
        power *= 1000;
        ++unit;
    }
    uint64_t whole = magnitude / power, rest = magnitude % power;
    if (rest >= power - rest) ++whole;
    if (whole == 1000) {
        whole = 1;
        ++unit;
    }
    return std::to_string(whole) + BigNumber::GetUnitString(unit);
}

bool GameTool::RandomOk(int percent) {
    engine::Log::Info("rok:" + std::to_string(percent));
    int roll = engine::Random::Range(1, 101);
    return percent >= roll;
}

void GameTool::OpenGooglePlay() {
    sdk::StorePage::Open();
}
