#pragma once
// The saved field: one record per ball in play, kept as JSON in the game state's sceneData.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct Item {
    int64_t value = 0;
    engine::Vector3 pos;
    engine::Vector3 rot;
    int lockLevel = 0;
    int trailIndex = -1;
    bool burning = false;
    int64_t lastValue = 0;
    bool coinBall = false;
};

struct ItemData {
    // No field comes near this many balls; a saved one that holds more was not written by the game.
    static constexpr size_t MaxBalls = 400;

    std::string version;
    std::vector<Item> data;

    // {"version":…,"data":[{"value":8,"pos":{"x":…,"y":…,"z":…},"rot":{…},"lockLevel":0,…}]}
    std::string ToJson() const;
    // Reads what is valid: an item that is not a record of the right kinds (a value that is not a
    // whole number, a position that is not finite) is skipped with a log line, and so is a value that
    // is no ball value (numbered: a power of two up to PropParam3d::LargestValue; 0, -1 boosters; -2
    // chained over a numbered lastValue) and every ball past MaxBalls; a lock level outside 0..3 is
    // clamped; text that is not JSON gives an empty field. Either way the damaged text is
    // kept aside.
    static ItemData FromJson(const std::string& text);
};
